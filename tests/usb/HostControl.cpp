/*
 * Sends one request line to the host over a virtio-serial port and turns the one-line reply into a
 * gtest result. Each call opens and closes the port itself, so nothing carries over between
 * requests.
 */
#include "HostControl.h"

#include "FdLines.h"

#include "ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kControlPort[] = "/dev/virtio-ports/org.ostrel2.control";

}  // namespace

::testing::AssertionResult CHostControl::Ask(const std::string& request, int timeoutMs)
{
    const int fd = ::open(kControlPort, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return ::testing::AssertionFailure() << "cannot open " << kControlPort << " to ask the host to " << request;
    std::string answer;
    const bool sent = WriteAll(fd, request + "\n");
    // The predicate holds once a whole line is in. After a failed write nothing is read, and
    // Closed is only a filler, as the check of sent returns first.
    const PipeEnd end = sent ? ReadPipe(fd, timeoutMs, answer, [](const std::string& text) {
        return text.find('\n') != std::string::npos;
    }) : PipeEnd::Closed;
    ::close(fd);
    if (!sent)
        return ::testing::AssertionFailure() << "cannot write to " << kControlPort;
    if (end == PipeEnd::TimedOut)
        return ::testing::AssertionFailure() << "the host did not answer \"" << request << "\" within " << timeoutMs
                                             << " ms";
    // A line closed after a full answer still counts.
    if (end == PipeEnd::Closed && answer.find('\n') == std::string::npos)
        return ::testing::AssertionFailure() << "the host closed the line before it answered \"" << request << "\"";
    answer = answer.substr(0, answer.find('\n'));
    if (answer != "ok")
        return ::testing::AssertionFailure() << "the host could not " << request << ": " << answer;
    return ::testing::AssertionSuccess();
}
