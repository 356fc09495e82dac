// The command line: what each form asks for, and what start-up then does.
#include "TestShell.h"

#include "base/TerminalReport.h"
#include "framework/app/WinMain.h"
#include "framework/dialogs/TestSeams_p.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace testshell;

namespace {

// The expected result of one command line; fileName is "" where no word is taken as a file.
struct ParseCase {
    std::vector<std::string> arguments;  // after the program's name
    int shellCommand;
    const char* fileName;
};

class CommandLineParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParsing, GivesTheShellCommandAndFileName)
{
    const ParseCase& c = GetParam();
    // The parser expects the program's name first, as in main's argv, so the case's words follow
    // it.
    std::vector<std::string> argv{"ostrel2"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    CCommandLineInfo info;
    AfxParseCommandLine(info, argv);
    EXPECT_EQ(info.m_nShellCommand, c.shellCommand);
    EXPECT_EQ(info.m_strFileName, c.fileName);
}

// A file name turns the default FileNew into FileOpen, but leaves a command set by a flag alone:
// "-dde -- -x.txt" stays FileDDE and still records "-x.txt". Of several plain words the first is
// the file, so "-pt doc.txt printer" gives "doc.txt".
INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLineParsing,
    ::testing::Values(ParseCase{{}, CCommandLineInfo::FileNew, ""},
                      ParseCase{{"doc.txt"}, CCommandLineInfo::FileOpen, "doc.txt"},
                      ParseCase{{"/home/user/doc.txt"}, CCommandLineInfo::FileOpen, "/home/user/doc.txt"},
                      // Only '-' begins a flag here: a word after '/' is an absolute file name.
                      ParseCase{{"/.dockerenv"}, CCommandLineInfo::FileOpen, "/.dockerenv"},
                      ParseCase{{"/p", "doc.txt"}, CCommandLineInfo::FileOpen, "/p"},
                      ParseCase{{"/dde"}, CCommandLineInfo::FileOpen, "/dde"},
                      ParseCase{{"-p", "doc.txt"}, CCommandLineInfo::FilePrint, "doc.txt"},
                      ParseCase{{"-p"}, CCommandLineInfo::FilePrint, ""},
                      ParseCase{{"-pt", "doc.txt", "printer"}, CCommandLineInfo::FilePrintTo, "doc.txt"},
                      ParseCase{{"-dde"}, CCommandLineInfo::FileDDE, ""},
                      ParseCase{{"-Unregister"}, CCommandLineInfo::AppUnregister, ""},
                      ParseCase{{"-unregserver"}, CCommandLineInfo::AppUnregister, ""},
                      ParseCase{{"-Embedding"}, CCommandLineInfo::FileNew, ""},
                      ParseCase{{"-Automation", "x.txt"}, CCommandLineInfo::FileOpen, "x.txt"},
                      ParseCase{{"-unknown"}, CCommandLineInfo::FileNew, ""},
                      // After "--" every word is a file name, as the shell's tools have it.
                      ParseCase{{"--", "-p"}, CCommandLineInfo::FileOpen, "-p"},
                      ParseCase{{"-dde", "--", "-x.txt"}, CCommandLineInfo::FileDDE, "-x.txt"}));

// The table above compares only command and file name, so the flags these two words set, and the
// splash they turn off, are checked here.
TEST(CommandLineParsing, EmbeddingAndAutomationOnlySetTheirFlags)
{
    CCommandLineInfo info;
    AfxParseCommandLine(info, {"ostrel2", "-Embedding", "-Automation"});
    EXPECT_TRUE(info.m_bRunEmbedded);
    EXPECT_TRUE(info.m_bRunAutomated);
    EXPECT_FALSE(info.m_bShowSplash);
}

// The result and the main window are separate columns because success does not imply a window:
// "dde" and "nothing" return TRUE without one.
struct ProcessCase {
    const char* name;
    int shellCommand;
    bool fileExists;
    BOOL result;
    bool mainWindow;
    int cmdShow;
    size_t boxes;
};

class ShellCommands : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(ShellCommands, StartUpOutcome)
{
    const ProcessCase& c = GetParam();
    QTemporaryDir folder;
    const std::string file = folder.filePath("doc.txt").toStdString();
    // The temporary stream closes at the end of its statement, so the "x" is on disk before the
    // application opens the file.
    if (c.fileExists)
        std::ofstream(file) << "x";
    size_t boxes = 0;
    // Answering here keeps a box from waiting for a user. The lambda refers to the local counter,
    // so the former hook has to be back before the test returns.
    AfxModalHook previous = AfxSetModalHook([&](CModalRequest&) -> INT_PTR {
        ++boxes;
        return IDOK;
    });
    AfxSetResources(&TestResources());
    {
        // The inner scope destroys the application while the resource table is still set; the
        // table is cleared only after the deferred deletions have run as well.
        CTestApp app;
        app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                                  RUNTIME_CLASS(CTestView)));
        CCommandLineInfo info;
        info.m_nShellCommand = c.shellCommand;
        // The path is given in every case, so "new" also shows that FileNew opens no error box
        // over a file that does not exist.
        info.m_strFileName = CString(file);
        EXPECT_EQ(app.ProcessShellCommand(info), c.result) << c.name;
        EXPECT_EQ(app.m_pMainWnd != nullptr, c.mainWindow) << c.name;
        EXPECT_EQ(app.m_nCmdShow, c.cmdShow) << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        app.CloseAllDocuments();
    }
    FlushDeferredDeletes();
    AfxSetResources(nullptr);
    AfxSetModalHook(previous);
}

// "print" has an existing file, so its FALSE comes from the command and not from a failed open.
// Only "open missing" reports its failure in a box.
INSTANTIATE_TEST_SUITE_P(
    Forms, ShellCommands,
    ::testing::Values(ProcessCase{"new", CCommandLineInfo::FileNew, false, TRUE, true, SW_SHOWNORMAL, 0},
                      ProcessCase{"open", CCommandLineInfo::FileOpen, true, TRUE, true, SW_SHOWNORMAL, 0},
                      ProcessCase{"open missing", CCommandLineInfo::FileOpen, false, FALSE, false, SW_SHOWNORMAL, 1},
                      ProcessCase{"dde", CCommandLineInfo::FileDDE, false, TRUE, false, SW_HIDE, 0},
                      ProcessCase{"print", CCommandLineInfo::FilePrint, true, FALSE, false, SW_HIDE, 0},
                      ProcessCase{"unregister", CCommandLineInfo::AppUnregister, false, FALSE, false, SW_SHOWNORMAL,
                                  0},
                      ProcessCase{"nothing", CCommandLineInfo::FileNothing, false, TRUE, false, SW_SHOWNORMAL, 0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "open
        // missing" becomes "open_missing".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// The whole start-up as main() runs it, for command lines that end it
// without a window: the reason in one line on stderr, and status 1.
class StartsAsMainDoes : public CTestApp {
public:
    BOOL InitInstance() override
    {
        AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                              RUNTIME_CLASS(CTestView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        if (!ProcessShellCommand(info))
            return FALSE;
        // "-dde" gets this far with no window, since ProcessShellCommand returns TRUE for it. The
        // pointer is therefore tested, and the status of 1 expected for that case must come from
        // AfxWinMain after this function has succeeded.
        if (m_pMainWnd)
            m_pMainWnd->ShowWindow(SW_SHOW);
        return TRUE;
    }
};

// What fd 2 receives while it lives.
class StderrCapture {
public:
    StderrCapture() : m_file(std::tmpfile())
    {
        // Text still buffered from before goes to the old stderr, not into the capture.
        std::fflush(stderr);
        // The duplicate keeps the original stderr open while fd 2 points at the temporary file.
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        // Fd 2 is put back before the file is closed. After Text() this call does nothing, because
        // Release has already run.
        Release();
        std::fclose(m_file);
    }
    // Ends the capture: what is written to stderr after this call goes to the original stderr.
    std::string Text()
    {
        Release();
        // Fd 2 was a duplicate of the file's descriptor and shares its offset, which now stands at
        // the end of what was written.
        std::rewind(m_file);
        std::string text;
        // An int holds EOF apart from the byte 0xFF, which a char could confuse with it.
        for (int ch; (ch = std::fgetc(m_file)) != EOF;)
            text += char(ch);
        return text;
    }

private:
    void Release()
    {
        // A negative m_saved means that stderr is already restored, which lets both Text() and the
        // destructor call this.
        if (m_saved < 0)
            return;
        // The flush must precede dup2, or buffered text would reach the restored stderr and be
        // missing from the capture.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    std::FILE* m_file;
    int m_saved = -1;
};

// "MISSING" in the arguments and the reason stands for a path in the test's temporary folder,
// known only at run time.
struct NoWindowCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;  // what the one line says, after the program's name
    size_t boxes;
};

class StartUpWithoutAWindow : public ::testing::TestWithParam<NoWindowCase> {};

TEST_P(StartUpWithoutAWindow, SaysWhyInOneLineAndEndsWithStatusOne)
{
    const NoWindowCase& c = GetParam();
    QTemporaryDir folder;
    std::vector<std::string> words{"ostrel2"};
    for (const std::string& argument : c.arguments)
        words.push_back(argument == "MISSING" ? folder.filePath("missing.txt").toStdString() : argument);
    // These pointers lead into the strings of words, so words must not grow or change from here
    // until AfxWinMain has returned.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // The closing null follows main's convention and is not counted: "-p doc.txt" makes three
    // words and four pointers, and argc is 3.
    argv.push_back(nullptr);
    size_t boxes = 0;
    AfxModalHook previous = AfxSetModalHook([&](CModalRequest&) -> INT_PTR {
        ++boxes;
        return IDOK;
    });
    AfxSetResources(&TestResources());
    int status;
    std::string said;
    {
        StartsAsMainDoes app;
        // Declared after the application, so it is destroyed first. The text is taken before
        // either goes, so nothing written while the application is destroyed counts.
        StderrCapture capture;
        status = AfxWinMain(int(words.size()), argv.data());
        said = capture.Text();
    }
    FlushDeferredDeletes();
    AfxSetResources(nullptr);
    AfxSetModalHook(previous);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(boxes, c.boxes);
    std::string reason = c.reason;
    const size_t at = reason.find("MISSING");
    // An argument must be exactly "MISSING" to be replaced, but here it is found inside the
    // sentence; 7 is its length. Reasons without it stay as they are.
    if (at != std::string::npos)
        reason.replace(at, 7, folder.filePath("missing.txt").toStdString());
    // The whole output is compared, so a second line or a stray warning on stderr fails the case
    // too.
    EXPECT_EQ(said, ReportLine(reason));
}

// The missing file is the one case that also asks for a box; the refused commands report on stderr
// alone.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartUpWithoutAWindow,
    ::testing::Values(
        NoWindowCase{"print", {"-p", "doc.txt"}, "printing (-p, -pt) is not offered here, so no window was opened", 0},
        NoWindowCase{"print_to", {"-pt", "doc.txt", "printer"},
                     "printing (-p, -pt) is not offered here, so no window was opened", 0},
        NoWindowCase{"dde", {"-dde"}, "no DDE service is offered here (-dde), so no window was opened", 0},
        NoWindowCase{"unregister", {"-Unregister"},
                     "no file types were registered, so there is nothing to remove (-unregister)", 0},
        NoWindowCase{"missing_file", {"MISSING"}, "cannot open MISSING as the document, so no window was opened",
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
