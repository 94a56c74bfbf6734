#include "qdpatcher/threadpriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qdv::patcher {

void RaiseThreadPriority()
{
    // A Linux thread has a nice value of its own; the process's id names its main thread.
    errno = 0;
    const int l_nProcess = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    if (errno != 0) {
        return;
    }
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), std::max(l_nProcess - 2, -20));
}

}  // namespace qdv::patcher
