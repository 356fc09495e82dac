// New, Open and Save of the one document, through the file dialogs and message boxes.
#include "TestShell.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace testshell;

namespace {

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class Documents : public ::testing::Test {
protected:
    Documents()
    {
        setenv("XDG_CONFIG_HOME", folder.path().toStdString().c_str(), 1);
        shell.app.SetRegistryKey("Test Company");
        shell.app.LoadStdProfileSettings(4);
        previousHook = AfxSetModalHook([this](CModalRequest& request) -> INT_PTR {
            requests.push_back(request);
            if (request.kind != CModalRequest::Kind::FileDialog)
                return IDOK;
            if (answer.empty())
                return IDCANCEL;
            request.fileName = CString(answer);
            return IDOK;
        });
    }
    ~Documents() override
    {
        AfxSetModalHook(previousHook);
        unsetenv("XDG_CONFIG_HOME");
    }
    std::string Path(const char* name) const { return folder.filePath(name).toStdString(); }

    QTemporaryDir folder;
    ShellFixture shell;
    AfxModalHook previousHook;
    std::vector<CModalRequest> requests;
    std::string answer;  // the file the dialog returns; empty cancels it
};

TEST_F(Documents, OpenOfAMissingFileReportsTheErrorAndKeepsTheDocument)
{
    for (const char* name : {"missing.dat", ""}) {  // "" is the folder itself, no document file
        requests.clear();
        answer = Path(name);
        EXPECT_TRUE(shell.Frame()->ExecuteCommand(ID_FILE_OPEN));
        ASSERT_EQ(requests.size(), 2u) << name;
        EXPECT_EQ(requests[1].kind, CModalRequest::Kind::MessageBox);
        EXPECT_EQ(requests[1].text, "Failed to open document.");
        EXPECT_EQ(shell.Doc()->GetTitle(), "Untitled");
        EXPECT_TRUE(shell.Doc()->GetPathName().IsEmpty());
        EXPECT_TRUE(shell.app.GetRecentFileList().empty());
    }
}

TEST_F(Documents, OnOpenDocumentOfAMissingFileIsFalse)
{
    EXPECT_FALSE(shell.Doc()->OnOpenDocument(Path("nothing-here").c_str()));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "Failed to open document.");
}

TEST_F(Documents, OpenOffersAllFilesAndTakesNameAndPath)
{
    WriteAll(Path("board.log"), "some bytes");
    answer = Path("board.log");
    EXPECT_TRUE(shell.Frame()->ExecuteCommand(ID_FILE_OPEN));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].bSave);
    EXPECT_EQ(requests[0].caption, "Open");
    EXPECT_EQ(requests[0].filter, "All Files (*.*)");
    EXPECT_EQ(shell.Doc()->GetTitle(), "board.log");
    EXPECT_EQ(shell.Doc()->GetPathName(), CString(answer));
    EXPECT_EQ(shell.Frame()->GetWindowText(), "board.log - Tester");
    ASSERT_FALSE(shell.app.GetRecentFileList().empty());
    EXPECT_EQ(shell.app.GetRecentFileList()[0], CString(answer));
    EXPECT_EQ(ReadAll(answer), "some bytes");
}

TEST_F(Documents, SaveOfANewDocumentAsksForANameAndWritesZeroBytes)
{
    answer = Path("new.dat");
    EXPECT_TRUE(shell.Frame()->ExecuteCommand(ID_FILE_SAVE));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].bSave);
    EXPECT_EQ(requests[0].caption, "Save As");
    std::ifstream saved(answer, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(saved.is_open());
    EXPECT_EQ(saved.tellg(), 0);
    EXPECT_EQ(shell.Doc()->GetTitle(), "new.dat");
    EXPECT_EQ(shell.app.GetRecentFileList().at(0), CString(answer));

    // Its own file is saved again without a question.
    requests.clear();
    EXPECT_TRUE(shell.Frame()->ExecuteCommand(ID_FILE_SAVE));
    EXPECT_TRUE(requests.empty());
}

TEST_F(Documents, SaveOfAnOpenedFileNeverWritesOverItUnasked)
{
    struct Case {
        const char* name;
        const char* saveAs;  // nullptr cancels the dialog
    } cases[] = {{"cancelled", nullptr}, {"another name", "copy.dat"}};
    for (const Case& c : cases) {
        WriteAll(Path("precious.txt"), "content of the user");
        answer = Path("precious.txt");
        ASSERT_NE(shell.app.OpenDocumentFile(answer.c_str()), nullptr);
        requests.clear();
        answer = c.saveAs ? Path(c.saveAs) : std::string();
        shell.Frame()->ExecuteCommand(ID_FILE_SAVE);
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_TRUE(requests[0].bSave) << "Save goes through Save As";
        EXPECT_EQ(ReadAll(Path("precious.txt")), "content of the user") << c.name;
        if (c.saveAs) {
            EXPECT_EQ(ReadAll(Path(c.saveAs)), "") << c.name;
        }
    }
}

TEST_F(Documents, NewReusesTheDocumentAndForgetsItsPath)
{
    WriteAll(Path("a.txt"), "x");
    CDocument* opened = shell.app.OpenDocumentFile(Path("a.txt").c_str());
    ASSERT_EQ(opened, shell.Doc());
    CTestView* view = shell.View();
    shell.Frame()->ExecuteCommand(ID_FILE_NEW);
    EXPECT_EQ(shell.Doc(), opened);
    EXPECT_EQ(shell.View(), view);
    EXPECT_EQ(shell.Doc()->GetTitle(), "Untitled");
    EXPECT_TRUE(shell.Doc()->GetPathName().IsEmpty());
    EXPECT_TRUE(requests.empty());  // nothing is asked
}

TEST_F(Documents, RecentFilesAreWrittenToTheProfileAtExit)
{
    for (const char* name : {"one.txt", "two.txt", "one.txt"})
        WriteAll(Path(name), "x");
    for (const char* name : {"one.txt", "two.txt", "one.txt"})
        ASSERT_NE(shell.app.OpenDocumentFile(Path(name).c_str()), nullptr);
    shell.app.ExitInstance();
    const std::string profile = ReadAll(Path("Test Company/TestApp.ini"));
    EXPECT_EQ(profile, "[Recent File List]\nFile1=" + Path("one.txt") + "\nFile2=" + Path("two.txt") + "\n");
}

}  // namespace
