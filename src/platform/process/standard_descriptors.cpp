// standard_descriptors.cpp -- /dev/null on whichever standard descriptor the caller left closed;
// no death by a closed pipe.
#include "platform/process/standard_descriptors.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace fw {

void openStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open takes the lowest free descriptor, which is this one: those below it are open by
        // now, and a failure leaves the rest closed too.
        if (open("/dev/null", O_RDWR) < 0)
            return;
    }
}

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace fw
