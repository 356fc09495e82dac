// Our own client that holds a compositor's input for the tests.
#include "InputClient.h"

#include "FdLines.h"

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// A compositor on a loaded machine may take a while over a command.
constexpr int kReplyTimeoutMs = 10000;

}  // namespace

CInputClient::~CInputClient()
{
    // Closing our ends first gives the client end of input before it is stopped.
    for (int fd : {m_commands, m_replies})
        if (fd >= 0)
            ::close(fd);
    m_process.Stop();
}

std::optional<std::string> CInputClient::Start(ChildLaunch launch)
{
    int commands[2], replies[2];
    // Close-on-exec keeps these ends out of other children: a stray copy of the write end would
    // keep the client from ever seeing end of input.
    if (::pipe2(commands, O_CLOEXEC) != 0)
        return std::nullopt;
    if (::pipe2(replies, O_CLOEXEC) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return std::nullopt;
    }
    launch.inputFd = commands[0];
    launch.stdoutFd = replies[1];
    // Our copies of the client's ends are closed whether or not it started; with the write end of
    // replies still open here, a client that ended would look merely silent.
    const bool started = m_process.Start(launch);
    ::close(commands[0]);
    ::close(replies[1]);
    m_commands = commands[1];
    m_replies = replies[0];
    return started ? Reply() : std::nullopt;
}

bool CInputClient::Send(const std::string& line) const
{
    return m_commands >= 0 && WriteAll(m_commands, line + '\n');
}

std::optional<std::string> CInputClient::Reply() const
{
    return m_replies >= 0 ? ReadLine(m_replies, kReplyTimeoutMs) : std::nullopt;
}

bool CInputClient::Ask(const std::string& line) const
{
    // A missing reply is an empty optional, which is unequal to "ok", so silence counts as a
    // refusal.
    return Send(line) && Reply() == "ok";
}

std::string CopyForUser(const std::string& program, const std::string& folder)
{
    const std::string copy = folder + "/" + std::filesystem::path(program).filename().string();
    std::error_code error;
    // Overwriting lets the same program be copied into the folder more than once.
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing, error);
    return error ? std::string() : copy;
}
