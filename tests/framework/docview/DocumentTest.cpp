// New, Open and Save of the one document, through the file dialogs and message boxes.
#include "EnvironmentOverride.h"
#include "FifoWatchdog.h"
#include "TestShell.h"

#include "framework/dialogs/TestSeams_p.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace testshell;

namespace {

// Creates the file or cuts an existing one to nothing first. The temporary stream closes at the
// end of the statement, so the text is on disk when the function returns. Binary mode keeps the
// bytes as given, which the comparisons with ReadAll rely on.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the shell with its modal requests diverted: the hook records each request and answers it at
// once, so no test waits for a user. A test sets answer, runs a command, then reads requests to
// see what was asked and in which order.
class Documents : public ::testing::Test {
protected:
    Documents()
    {
        // The key becomes the folder of the profile file: with the config home set below, the
        // tests find it at "Test Company/TestApp.ini" inside the temporary folder.
        shell.app.SetRegistryKey("Test Company");
        shell.app.LoadStdProfileSettings(4);
        previousHook = AfxSetModalHook([this](CModalRequest& request) -> INT_PTR {
            // The copy is taken before the answer is filled in, so a recorded fileName is the name
            // the command proposed and not the one the hook returned.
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
        // Put back before the members go, because the hook captures this and writes to requests
        // and answer. Both are destroyed before shell, whose own teardown still closes the frame
        // and the documents.
        AfxSetModalHook(previousHook);
    }
    std::string Path(const char* name) const { return folder.filePath(name).toStdString(); }

    // The order of the next three members matters. The folder must exist before its path goes into
    // the environment, and the environment must be set before the shell's application is built.
    // Destruction runs the other way, so the folder is removed last.
    QTemporaryDir folder;
    EnvironmentOverride configHome{"XDG_CONFIG_HOME", folder.path().toStdString()};
    ShellFixture shell;
    AfxModalHook previousHook;
    std::vector<CModalRequest> requests;
    std::string answer;  // the file the dialog returns; empty cancels it
};

TEST_F(Documents, OpenOfAMissingFileReportsTheErrorAndKeepsTheDocument)
{
    for (const char* name : {"missing.dat", ""}) {  // "" is the folder itself, no document file
        // The count below is for one pass, so the requests of the previous name must go.
        requests.clear();
        answer = Path(name);
        EXPECT_TRUE(shell.Frame()->ExecuteCommand(ID_FILE_OPEN));
        // One file dialog and one message box. The assertion also guards the access to
        // requests[1].
        ASSERT_EQ(requests.size(), 2u) << name;
        EXPECT_EQ(requests[1].kind, CModalRequest::Kind::MessageBox);
        EXPECT_EQ(requests[1].text, "Failed to open document.");
        EXPECT_EQ(shell.Doc()->GetTitle(), "Untitled");
        EXPECT_TRUE(shell.Doc()->GetPathName().IsEmpty());
        EXPECT_TRUE(shell.app.GetRecentFileList().empty());
    }
}

// A document that outlived its frame is given a new one by Open; when the open
// fails, that frame goes again and the document is left as it was.
TEST_F(Documents, AFailedOpenLeavesNoNewFrameBehindForADocumentThatHadNone)
{
    // Fetched first, because shell.Doc() finds the document through the main frame, which the next
    // line destroys.
    CTestDoc* pDoc = shell.Doc();
    shell.Frame()->DestroyWindow();
    FlushDeferredDeletes();
    ASSERT_TRUE(pDoc->GetViews().empty());
    // Asks the template directly, since no frame is left to take a command.
    EXPECT_EQ(shell.app.GetFirstDocTemplate()->OpenDocumentFile(Path("missing.dat").c_str()), nullptr);
    EXPECT_TRUE(pDoc->GetViews().empty()) << "a frame with a view of the document stayed";
    // A frame whose deletion is only posted would still be listed as a top-level widget, so
    // pending deletions are carried out before counting.
    FlushDeferredDeletes();
    int frames = 0;
    // Counts the top-level widgets that belong to a CWnd; plain Qt widgets add 0.
    for (QWidget* window : QApplication::topLevelWidgets())
        frames += CWnd::FromPeer(window) != nullptr;
    EXPECT_EQ(frames, 0);
}

TEST_F(Documents, OnOpenDocumentOfAMissingFileIsFalse)
{
    // Called on the document itself, so no file dialog comes first and the error box is the single
    // request.
    EXPECT_FALSE(shell.Doc()->OnOpenDocument(Path("nothing-here").c_str()));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "Failed to open document.");
}

TEST_F(Documents, ANameThatIsNoRegularFileIsReportedWithoutWaitingOnIt)
{
    // Opening a FIFO blocks until the other end is opened, so a command that simply opened it
    // would hang the test. /dev/null does not block, but is no regular file either and must be
    // refused in the same way.
    const std::string fifo = Path("readings.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        UINT nCommand;
        std::string path;
        FifoWatchdog::End end;  // the end a waiting command would open
        const char* message;
    } cases[] = {
        {ID_FILE_OPEN, fifo, FifoWatchdog::End::Read, "Failed to open document."},
        {ID_FILE_SAVE, fifo, FifoWatchdog::End::Write, "Failed to save document."},
        {ID_FILE_OPEN, "/dev/null", FifoWatchdog::End::Read, "Failed to open document."},
        {ID_FILE_SAVE, "/dev/null", FifoWatchdog::End::Write, "Failed to save document."},
    };
    for (const Case& c : cases) {
        const std::string what = c.path + (c.nCommand == ID_FILE_OPEN ? " opened" : " saved");
        // Gives each case an untitled document without a path, so that Save has to ask for a name
        // and the title checks below start from a known state.
        shell.Frame()->ExecuteCommand(ID_FILE_NEW);
        requests.clear();
        answer = c.path;
        // Must exist before the command runs, since the command itself is what might block. It
        // lives until the end of the pass, so Fired can still be asked afterwards.
        const FifoWatchdog watchdog(c.path, c.end);
        shell.Frame()->ExecuteCommand(c.nCommand);
        EXPECT_FALSE(watchdog.Fired()) << what << ": the command waited on it";
        EXPECT_EQ(requests.size(), 2u) << what;  // the file dialog, then the error
        EXPECT_EQ(requests.back().kind, CModalRequest::Kind::MessageBox) << what;
        EXPECT_EQ(requests.back().text, c.message) << what;
        EXPECT_EQ(shell.Doc()->GetTitle(), "Untitled") << what;
        EXPECT_TRUE(shell.Doc()->GetPathName().IsEmpty()) << what;
        EXPECT_TRUE(shell.app.GetRecentFileList().empty()) << what;
    }
    struct stat info {};
    // Looks at the name itself without following a link: a Save that had put a regular file in
    // place of the FIFO would show here.
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(Documents, OpenOffersAllFilesAndTakesNameAndPath)
{
    WriteAll(Path("board.log"), "some bytes");
    answer = Path("board.log");
    EXPECT_TRUE(shell.Frame()->ExecuteCommand(ID_FILE_OPEN));
    // A successful open asks once; a second request would be the error box.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].bSave);
    EXPECT_EQ(requests[0].caption, "Open");
    EXPECT_EQ(requests[0].filter, "All Files (*.*)");
    EXPECT_EQ(shell.Doc()->GetTitle(), "board.log");
    EXPECT_EQ(shell.Doc()->GetPathName(), CString(answer));
    EXPECT_EQ(shell.Frame()->GetWindowText(), "board.log - Tester");
    ASSERT_FALSE(shell.app.GetRecentFileList().empty());
    EXPECT_EQ(shell.app.GetRecentFileList()[0], CString(answer));
    // Opening must leave the file's bytes alone.
    EXPECT_EQ(ReadAll(answer), "some bytes");
}

TEST_F(Documents, SaveOfANewDocumentAsksForANameAndWritesZeroBytes)
{
    answer = Path("new.dat");
    EXPECT_TRUE(shell.Frame()->ExecuteCommand(ID_FILE_SAVE));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].bSave);
    EXPECT_EQ(requests[0].caption, "Save As");
    // Opened at its end, so tellg gives the size. The is_open check comes first because tellg on a
    // failed stream returns -1.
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

// The file a document saved, changed afterwards by another program.
TEST_F(Documents, SaveAsksAgainOnceItsOwnFileHasChanged)
{
    const std::string own = Path("own.dat");
    // Returns the time with its nanoseconds, since two writes can fall within one second.
    auto modified = [](const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mtim;
    };
    // Each case changes something different: the content and size, the modification time alone, or
    // the file behind the name while size and time stay equal.
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"written into", [&] { WriteAll(own, "lines of another program"); }},
        {"touched",
         [&] {
             // Leaves the access time alone and sets the modification time to 1,000,000,000
             // seconds after the epoch, far from the time of the save just made.
             const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, own.c_str(), times, 0), 0);
         }},
        {"replaced by another empty file of the same time",
         [&] {
             const std::string other = Path("other.dat");
             WriteAll(other, "");
             // The new file takes over the modification time of the old one. Both hold 0 bytes, so
             // neither size nor time gives the exchange away.
             const timespec times[2] = {{0, UTIME_OMIT}, modified(own)};
             ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
             ASSERT_EQ(std::rename(other.c_str(), own.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        // Removes what the previous case left, so that the first Save creates the file anew and
        // the document knows it as its own.
        std::remove(own.c_str());
        shell.Frame()->ExecuteCommand(ID_FILE_NEW);
        answer = own;
        ASSERT_TRUE(shell.Frame()->ExecuteCommand(ID_FILE_SAVE));
        ASSERT_EQ(ReadAll(own), "");
        c.change();
        // Content and time are taken after the change and before the second Save, as the state
        // that Save has to leave untouched.
        const std::string content = ReadAll(own);
        const timespec time = modified(own);

        requests.clear();
        answer.clear();  // the Save As dialog is cancelled
        shell.Frame()->ExecuteCommand(ID_FILE_SAVE);
        EXPECT_EQ(ReadAll(own), content) << c.name;
        // Not an assertion, so that a failing case is reported and the remaining ones still run;
        // the check after it keeps requests[0] from being read when nothing was asked.
        EXPECT_EQ(requests.size(), 1u) << c.name << ": Save wrote without asking";
        if (requests.empty())
            continue;
        EXPECT_TRUE(requests[0].bSave) << c.name;
        EXPECT_EQ(requests[0].fileName, CString(own)) << c.name;
        // Two of the cases leave an empty file, and writing zero bytes over it would not alter the
        // content. The time reveals such a write.
        EXPECT_EQ(modified(own).tv_sec, time.tv_sec) << c.name << ": the file was written";
        EXPECT_EQ(modified(own).tv_nsec, time.tv_nsec) << c.name << ": the file was written";
    }
}

TEST_F(Documents, SaveOfAnOpenedFileNeverWritesOverItUnasked)
{
    struct Case {
        const char* name;
        const char* saveAs;  // nullptr cancels the dialog
    } cases[] = {{"cancelled", nullptr}, {"another name", "copy.dat"}};
    for (const Case& c : cases) {
        // Written again for each pass, so a pass does not depend on what the one before did to the
        // file.
        WriteAll(Path("precious.txt"), "content of the user");
        answer = Path("precious.txt");
        // Goes past the dialog: answer serves here merely as the path.
        ASSERT_NE(shell.app.OpenDocumentFile(answer.c_str()), nullptr);
        requests.clear();
        answer = c.saveAs ? Path(c.saveAs) : std::string();
        shell.Frame()->ExecuteCommand(ID_FILE_SAVE);
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_TRUE(requests[0].bSave) << "Save goes through Save As";
        EXPECT_EQ(ReadAll(Path("precious.txt")), "content of the user") << c.name;
        if (c.saveAs) {
            // The test document saves zero bytes, so the copy is empty; the same write to
            // precious.txt would have wiped it.
            EXPECT_EQ(ReadAll(Path(c.saveAs)), "") << c.name;
        }
    }
}

TEST_F(Documents, ANameWithALineBreakStaysOutOfTheRecentFileList)
{
    // The profile holds one entry per line, as the last check shows, so a path with a line feed or
    // carriage return could not be kept there as one entry. Such a file still opens and gives the
    // document its title; the list alone leaves it out.
    const std::string kept = Path("kept.txt");
    WriteAll(kept, "x");
    ASSERT_NE(shell.app.OpenDocumentFile(kept.c_str()), nullptr);
    for (const char* name : {"two\nlines.txt", "carriage\rreturn.txt"}) {
        WriteAll(Path(name), "x");
        ASSERT_NE(shell.app.OpenDocumentFile(Path(name).c_str()), nullptr) << name;
        EXPECT_EQ(shell.Doc()->GetTitle(), name);
        EXPECT_EQ(shell.app.GetRecentFileList(), std::vector<CString>{CString(kept)}) << name;
    }
    shell.app.ExitInstance();
    EXPECT_EQ(ReadAll(Path("Test Company/TestApp.ini")), "[Recent File List]\nFile1=" + kept + "\n");
}

TEST_F(Documents, NewReusesTheDocumentAndForgetsItsPath)
{
    WriteAll(Path("a.txt"), "x");
    CDocument* opened = shell.app.OpenDocumentFile(Path("a.txt").c_str());
    ASSERT_EQ(opened, shell.Doc());
    // Kept to compare after New: document and view must be the same objects, not equal
    // replacements.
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
    // The latest file goes to the front and is listed once: after one, two, one the list runs from
    // [one] to [two, one] to [one, two], hence File1 is one.txt.
    for (const char* name : {"one.txt", "two.txt", "one.txt"})
        ASSERT_NE(shell.app.OpenDocumentFile(Path(name).c_str()), nullptr);
    // The profile is read after this call, which writes the list.
    shell.app.ExitInstance();
    const std::string profile = ReadAll(Path("Test Company/TestApp.ini"));
    EXPECT_EQ(profile, "[Recent File List]\nFile1=" + Path("one.txt") + "\nFile2=" + Path("two.txt") + "\n");
}

}  // namespace
