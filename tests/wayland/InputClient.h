#pragma once
// Our own client that holds a compositor's input for the tests: commands in
// lines on its stdin, replies in lines on its stdout.
#include "ChildProcess.h"

#include <optional>
#include <string>

class CInputClient {
public:
    CInputClient() = default;
    ~CInputClient();
    CInputClient(const CInputClient&) = delete;
    CInputClient& operator=(const CInputClient&) = delete;

    // Starts launch with its stdin and stdout on pipes of ours; its greeting,
    // the first line it writes, or nullopt where it did not start or greet in
    // time. The launch's own stdin and stdout are replaced.
    std::optional<std::string> Start(ChildLaunch launch);
    bool Send(const std::string& line) const;
    // The next line it writes; nullopt once it has ended or stayed silent.
    std::optional<std::string> Reply() const;
    // Sends line and is true where the reply is "ok".
    bool Ask(const std::string& line) const;

private:
    CChildProcess m_process;
    int m_commands = -1;  // our end of its stdin
    int m_replies = -1;   // and of its stdout
};

// A copy of program in folder, for a compositor's user who may not reach the
// build tree (a clone under a private folder); its path, or empty on failure.
std::string CopyForUser(const std::string& program, const std::string& folder);
