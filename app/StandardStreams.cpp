#include "app/StandardStreams.h"

#include "base/TerminalReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

bool IsOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

void OpenNullAs(int fd, int flags)
{
    int opened;
    do {
        opened = ::open("/dev/null", flags | O_CLOEXEC);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0 || opened == fd)
        return;
    ::dup2(opened, fd);
    ::close(opened);
}

}  // namespace

void KeepStandardStreamsOpen()
{
    // In order: each missing one then takes the lowest free number, its own.
    if (!IsOpen(STDIN_FILENO))
        OpenNullAs(STDIN_FILENO, O_RDONLY);
    if (!IsOpen(STDOUT_FILENO))
        OpenNullAs(STDOUT_FILENO, O_RDONLY);  // read-only: a write fails with EBADF
    if (!IsOpen(STDERR_FILENO))
        OpenNullAs(STDERR_FILENO, O_WRONLY);
}

int FinishStandardOutput(int status)
{
    errno = 0;
    std::cout.flush();  // through to stdout's own buffer, and that to the file
    bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    int error = errno;
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (!failed)
        return status;
    Report(error == 0 ? std::string("write error") : std::string("write error: ") + std::strerror(error));
    return 1;
}
