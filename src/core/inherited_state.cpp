#include "core/inherited_state.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

void reserveStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is taken, which is this one: the lower
        // ones are open by now.
        int taken = open("/dev/null", O_RDONLY);
        if (taken < 0) taken = open("/", O_RDONLY | O_DIRECTORY);
        if (taken >= 0 && taken != fd) {
            dup2(taken, fd);
            close(taken);
        }
    }
}
