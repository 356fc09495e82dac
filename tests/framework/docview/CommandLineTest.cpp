// The command line: what each form asks for, and what start-up then does.
#include "TestShell.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace testshell;

namespace {

struct ParseCase {
    std::vector<std::string> arguments;  // after the program's name
    int shellCommand;
    const char* fileName;
};

class CommandLineParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParsing, GivesTheShellCommandAndFileName)
{
    const ParseCase& c = GetParam();
    std::vector<std::string> argv{"ostrel2"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    CCommandLineInfo info;
    AfxParseCommandLine(info, argv);
    EXPECT_EQ(info.m_nShellCommand, c.shellCommand);
    EXPECT_EQ(info.m_strFileName, c.fileName);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLineParsing,
    ::testing::Values(ParseCase{{}, CCommandLineInfo::FileNew, ""},
                      ParseCase{{"doc.txt"}, CCommandLineInfo::FileOpen, "doc.txt"},
                      ParseCase{{"/home/user/doc.txt"}, CCommandLineInfo::FileOpen, "/home/user/doc.txt"},
                      ParseCase{{"/p", "doc.txt"}, CCommandLineInfo::FilePrint, "doc.txt"},
                      ParseCase{{"-p"}, CCommandLineInfo::FilePrint, ""},
                      ParseCase{{"/pt", "doc.txt", "printer"}, CCommandLineInfo::FilePrintTo, "doc.txt"},
                      ParseCase{{"/dde"}, CCommandLineInfo::FileDDE, ""},
                      ParseCase{{"-dde"}, CCommandLineInfo::FileDDE, ""},
                      ParseCase{{"/Unregister"}, CCommandLineInfo::AppUnregister, ""},
                      ParseCase{{"-unregserver"}, CCommandLineInfo::AppUnregister, ""},
                      ParseCase{{"/Embedding"}, CCommandLineInfo::FileNew, ""},
                      ParseCase{{"-Automation", "x.txt"}, CCommandLineInfo::FileOpen, "x.txt"},
                      ParseCase{{"/unknown"}, CCommandLineInfo::FileNew, ""}));

TEST(CommandLineParsing, EmbeddingAndAutomationOnlySetTheirFlags)
{
    CCommandLineInfo info;
    AfxParseCommandLine(info, {"ostrel2", "/Embedding", "-Automation"});
    EXPECT_TRUE(info.m_bRunEmbedded);
    EXPECT_TRUE(info.m_bRunAutomated);
    EXPECT_FALSE(info.m_bShowSplash);
}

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
    if (c.fileExists)
        std::ofstream(file) << "x";
    size_t boxes = 0;
    AfxModalHook previous = AfxSetModalHook([&](CModalRequest&) -> INT_PTR {
        ++boxes;
        return IDOK;
    });
    AfxSetResources(&TestResources());
    {
        CTestApp app;
        app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                                  RUNTIME_CLASS(CTestView)));
        CCommandLineInfo info;
        info.m_nShellCommand = c.shellCommand;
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
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

}  // namespace
