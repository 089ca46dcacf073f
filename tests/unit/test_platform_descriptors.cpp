// Descriptors 0, 1 and 2 that a program was started without are opened on /dev/null; the open
// ones stay as they were.
#include "platform/standard_descriptors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// In a child with the given descriptors closed: runs the call and returns a bit per descriptor
// that is not what it should be afterwards (bit 3: the call could not run at all).
int wrongDescriptorsAfterStart(const std::vector<int>& closed) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        struct stat null {};
        struct stat before[3] = {};
        if (stat("/dev/null", &null) != 0)
            _exit(8);
        for (int fd = 0; fd <= 2; ++fd)
            fstat(fd, &before[fd]);
        for (int fd : closed)
            close(fd);
        fw::openStandardDescriptors();
        int wrong = 0;
        for (int fd = 0; fd <= 2; ++fd) {
            bool wasClosed = false;
            for (int c : closed)
                wasClosed = wasClosed || c == fd;
            struct stat now {};
            const bool open = fstat(fd, &now) == 0;
            if (!open || !sameFile(now, wasClosed ? null : before[fd]))
                wrong |= 1 << fd;
        }
        _exit(wrong);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 8;
}

TEST(StandardDescriptors, ClosedOnesGetDevNullAndOpenOnesStay) {
    const std::vector<std::vector<int>> cases = {
        {}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2},
    };
    for (const auto& closed : cases) {
        std::string name;
        for (int fd : closed)
            name += std::to_string(fd) + " ";
        EXPECT_EQ(wrongDescriptorsAfterStart(closed), 0)
            << "closed: " << name << "(bit n set: descriptor n is wrong afterwards)";
    }
}

} // namespace
