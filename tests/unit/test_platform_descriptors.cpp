// Descriptors 0, 1 and 2 that a program was started without are opened on /dev/null; the open
// ones stay as they were. The launch does it before the app's first hook runs.
#include "platform/process/app_basic.h"
#include "platform/process/standard_descriptors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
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

// What the child saw before it closed its descriptors (a forked child has its own copy).
struct Start {
    std::vector<int> closed;
    struct stat null {};
    struct stat before[3] = {};
} start;

constexpr int kNoCheck = 8; // the child's status when it never reached the check

// Ends the child with a bit per descriptor that is not what it should be now.
[[noreturn]] void checkDescriptorsAndExit() {
    int wrong = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        bool wasClosed = false;
        for (int c : start.closed)
            wasClosed = wasClosed || c == fd;
        struct stat now {};
        const bool open = fstat(fd, &now) == 0;
        if (!open || !sameFile(now, wasClosed ? start.null : start.before[fd]))
            wrong |= 1 << fd;
    }
    _exit(wrong);
}

// Its first hook checks the descriptors: nothing of the app has run yet, no window is open.
class ProbeApp : public fw::AppBasic {
public:
    void prepareSettings(fw::Settings*) override { checkDescriptorsAndExit(); }
};

void callDirectly() {
    fw::openStandardDescriptors();
    checkDescriptorsAndExit();
}

void launchAnApp() {
    fw::launch(std::make_shared<ProbeApp>(), std::make_shared<fw::RendererGl>(), "probe");
}

// In a child with the given descriptors closed: starts as `begin` does and returns a bit per
// descriptor that is not what it should be afterwards (kNoCheck: the check never ran).
int wrongDescriptorsAfterStart(const std::vector<int>& closed, void (*begin)()) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        start.closed = closed;
        if (stat("/dev/null", &start.null) != 0)
            _exit(kNoCheck);
        for (int fd = 0; fd <= 2; ++fd)
            fstat(fd, &start.before[fd]);
        for (int fd : closed)
            close(fd);
        begin();
        _exit(kNoCheck);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : kNoCheck;
}

TEST(StandardDescriptors, ClosedOnesGetDevNullAndOpenOnesStay) {
    const std::vector<std::vector<int>> cases = {
        {}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2},
    };
    const struct {
        const char* name;
        void (*begin)();
    } starts[] = {{"called directly", callDirectly}, {"through the launch", launchAnApp}};
    for (const auto& s : starts) {
        for (const auto& closed : cases) {
            std::string name;
            for (int fd : closed)
                name += std::to_string(fd) + " ";
            EXPECT_EQ(wrongDescriptorsAfterStart(closed, s.begin), 0)
                << s.name << ", closed: " << name
                << "(bit n set: descriptor n is wrong afterwards)";
        }
    }
}

} // namespace
