// New, Open, Save and Exit on the one document, by their keys, with the file
// dialogs answered by the test; the recent-file list as the profile holds it.
#include "AppShell.h"

#include "framework/docview/DocTemplate.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <sstream>

namespace {

class DocumentFilesTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(Doc(), nullptr);
    }

    // Ctrl+O with the Open dialog answered by path.
    void OpenByKeys(const std::string& path)
    {
        // The answer must be queued before the key: the dialog is requested while the key press is
        // being handled, and an empty queue would cancel it.
        Then(ChooseFile(path));
        Key(Qt::Key_O, Qt::ControlModifier);
    }

    // Connection > Exit, by keys.
    void ExitByKeys()
    {
        Key(Qt::Key_C, Qt::AltModifier);
        // The popup has to be up before HighlightItem, which gives up at once when no menu is
        // open.
        ASSERT_TRUE(WaitFor([this] { return OpenMenu() != nullptr; }, 1000));
        ASSERT_TRUE(HighlightItem("E&xit"));
        Key(Qt::Key_Return);
        // The test runs no message loop, so a window scheduled for deletion by Exit would linger
        // without this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // One value of the profile file as written, or nullopt.
    std::optional<std::string> ProfileValue(const std::string& section, const std::string& entry) const
    {
        // Reads the file afresh on each call, so the result is what the application has written so
        // far, not what it holds in memory.
        const std::optional<std::string> text = ReadWholeFile(ProfilePath());
        if (!text)
            return std::nullopt;
        std::istringstream lines(*text);
        std::string line;
        bool inSection = false;
        while (std::getline(lines, line)) {
            // Each header line decides anew whether its section is the wanted one, so an entry of
            // the same name in a later section is not returned. The "=" in the prefix keeps
            // "File1" from matching "File10=...". For "File1=/a" the cut is at 5 + 1, which leaves
            // "/a".
            if (!line.empty() && line.front() == '[')
                inSection = line == "[" + section + "]";
            else if (inSection && line.rfind(entry + "=", 0) == 0)
                return line.substr(entry.size() + 1);
        }
        return std::nullopt;
    }

    // A missing file gives the largest uintmax_t value, so a comparison with 0 passes only for a
    // file that exists and is empty.
    std::uintmax_t SizeOf(const std::string& path) const
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? std::uintmax_t(-1) : size;
    }
};

// The list runs from the latest file to the oldest: after opening first and then second, File1
// holds second, File2 holds first, and there is no File3.
TEST_F(DocumentFilesTest, AFileOpenedWithCtrlOIsFirstInTheRecentFileListAfterExit)
{
    const std::string first = FilePath("first.ost");
    const std::string second = FilePath("second.ost");
    ASSERT_TRUE(WriteWholeFile(first, "one"));
    ASSERT_TRUE(WriteWholeFile(second, "two"));
    OpenByKeys(first);
    OpenByKeys(second);
    // Fatal, because the next lines index the list of requests.
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[0].caption, "Open");
    EXPECT_FALSE(Requests()[0].bSave);
    EXPECT_EQ(Doc()->GetTitle(), "second.ost");
    EXPECT_EQ(Frame()->GetWindowText(), "second.ost - Ostrel2");

    ExitByKeys();
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    // The profile is checked after the exit steps, so they are run here instead of being left to
    // TearDown, which comes after the body.
    Shutdown();
    EXPECT_EQ(ProfileValue("Recent File List", "File1"), second);
    EXPECT_EQ(ProfileValue("Recent File List", "File2"), first);
    EXPECT_EQ(ProfileValue("Recent File List", "File3"), std::nullopt);
    // The distinct contents "one" and "two" show that neither opening nor exiting wrote to the
    // files or mixed them up.
    EXPECT_EQ(ReadWholeFile(first), "one");
    EXPECT_EQ(ReadWholeFile(second), "two");
}

TEST_F(DocumentFilesTest, CtrlSOnANewDocumentAsksForANameAndWritesZeroBytes)
{
    const std::string path = FilePath("saved.ost");
    Then(ChooseFile(path));
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].kind, CModalRequest::Kind::FileDialog);
    EXPECT_TRUE(Requests()[0].bSave);
    EXPECT_EQ(Requests()[0].caption, "Save As");
    // The name the dialog proposed, noted before the queued answer replaced it with path.
    EXPECT_EQ(Requests()[0].fileName, "Untitled");
    EXPECT_EQ(SizeOf(path), 0u);
    EXPECT_EQ(Doc()->GetPathName(), path);
    EXPECT_EQ(Frame()->GetWindowText(), "saved.ost - Ostrel2");

    Key(Qt::Key_S, Qt::ControlModifier);  // the file is the document's own now
    // Had the second save asked again, its request would have been recorded and the count would be
    // 2.
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(SizeOf(path), 0u);
    Shutdown();
    EXPECT_EQ(ProfileValue("Recent File List", "File1"), path);
}

TEST_F(DocumentFilesTest, CancellingSaveAsWritesNothing)
{
    Key(Qt::Key_S, Qt::ControlModifier);  // the request is cancelled
    ASSERT_EQ(Requests().size(), 1u);
    // The folder starts out empty and this test puts nothing in it, so a single entry would mean
    // that the cancelled save created a file.
    EXPECT_TRUE(std::filesystem::is_empty(files.path()));
    EXPECT_EQ(Doc()->GetTitle(), "Untitled");
    EXPECT_TRUE(Doc()->GetPathName().IsEmpty());
}

// Save of a document opened from a file whose content it never read.
struct SaveCase {
    const char* name;
    const char* answer;        // nullptr: cancel; "": the opened file itself; else a new file's name
    bool originalKept;         // the opened file still holds its content
    const char* titleAfter;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveOfAnOpenedFile : public DocumentFilesTest, public ::testing::WithParamInterface<SaveCase> {};

// The Open dialog is request 0 and Save As request 1. With "Cancelled" the file keeps its text and
// the document its path; with "AnotherName" copy.ost is created empty and the document moves to
// it; with "ReplaceConfirmed" the opened file itself ends up empty.
TEST_P(SaveOfAnOpenedFile, KeepsItsContentUnlessTheUserChoseToReplaceIt)
{
    const SaveCase& c = GetParam();
    const std::string original = FilePath("notes.ost");
    const std::string content = "readings kept by the user\n";
    ASSERT_TRUE(WriteWholeFile(original, content));
    OpenByKeys(original);
    ASSERT_EQ(Doc()->GetPathName(), original);

    // The null test must come first, as *c.answer reads the first character to tell "" from a file
    // name.
    const std::string chosen = !c.answer ? "" : *c.answer ? FilePath(c.answer) : original;
    // With nothing queued the request is cancelled, which is how the "Cancelled" case works.
    if (c.answer)
        Then(ChooseFile(chosen));
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Requests().size(), 2u) << "Save asks where to store";
    EXPECT_TRUE(Requests()[1].bSave);
    EXPECT_EQ(Requests()[1].caption, "Save As");
    EXPECT_EQ(Requests()[1].fileName, original);

    EXPECT_EQ(ReadWholeFile(original), c.originalKept ? std::optional<std::string>(content)
                                                      : std::optional<std::string>(""));
    // Only a new name needs this check; when the opened file was chosen, the comparison of its
    // content has covered it.
    if (c.answer && *c.answer) {
        EXPECT_EQ(SizeOf(chosen), 0u);
    }
    EXPECT_EQ(Doc()->GetTitle(), c.titleAfter);
    EXPECT_EQ(Doc()->GetPathName(), c.answer ? chosen : original);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveOfAnOpenedFile,
                         ::testing::Values(SaveCase{"Cancelled", nullptr, true, "notes.ost"},
                                           SaveCase{"AnotherName", "copy.ost", true, "copy.ost"},
                                           SaveCase{"ReplaceConfirmed", "", false, "notes.ost"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Exit never asks anything, whatever the document.
struct ExitCase {
    const char* name;
    bool openFile;
    bool byKeys;  // Connection > Exit; else the command id
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitCloses : public DocumentFilesTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitCloses, TheMainWindowWithoutAQuestion)
{
    if (GetParam().openFile) {
        const std::string path = FilePath("open.ost");
        ASSERT_TRUE(WriteWholeFile(path, "x"));
        OpenByKeys(path);
    }
    // Opening a file is itself a request, so the count is 0 or 1 at this point; Exit must not add
    // to it.
    const size_t asked = Requests().size();
    if (GetParam().byKeys)
        ExitByKeys();
    else
        EXPECT_TRUE(Frame()->ExecuteCommand(ID_APP_EXIT));
    // Needed when Exit was sent as a command; ExitByKeys has already done the same, and a repeat
    // finds nothing left to delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Requests().size(), asked);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(VisibleTopLevelWindows(), 0);
    // The document has to go together with its window, so the template must no longer hold one.
    auto* pTemplate = static_cast<CSingleDocTemplate*>(app->GetFirstDocTemplate());
    EXPECT_EQ(pTemplate->GetOnlyDocument(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Documents, ExitCloses,
                         ::testing::Values(ExitCase{"NewByKeys", false, true}, ExitCase{"OpenedByKeys", true, true},
                                           ExitCase{"OpenedByCommand", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file name is bytes: one that is no UTF-8 goes from the command line
// through the real Save As dialog back to the same file.
using FileNameBytesTest = AppShellTest;

TEST_F(FileNameBytesTest, CtrlSAcceptedInTheRealDialogWritesTheDocumentsOwnFile)
{
    // The bytes FF and FE never occur in valid UTF-8, so a plain conversion to text and back would
    // lose them. The "-" also ends the second hex escape; a "d" in its place would be read as a
    // further hex digit.
    const std::string name = "\xff\xfe-doc.txt";
    const std::string path = FilePath(name);
    ASSERT_TRUE(WriteWholeFile(path, "kept until replaced"));
    // This fixture does not start the application in SetUp, because the file must exist first and
    // be named on the command line.
    ASSERT_TRUE(Start({path}));
    ASSERT_EQ(Doc()->GetPathName(), path);

    bool askedToReplace = false;
    // Repeats every 20 ms rather than firing once, since the moment the question appears is
    // unknown. Ticks that find no message box, such as those while only the file dialog is up, do
    // nothing.
    QTimer answer;  // the question whether to replace the file, answered Yes
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            askedToReplace = true;
            box->button(QMessageBox::Yes)->click();
        }
    });
    answer.start(20);
    Then(RunReal([](QWidget* dialog) {
        QTest::keyClick(dialog, Qt::Key_Return);  // the name proposed: the document's own
    }));
    Key(Qt::Key_S, Qt::ControlModifier);
    // The question about replacing the file is asked inside the real dialog and not through the
    // modal hook, so it adds no request.
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_TRUE(askedToReplace);
    EXPECT_EQ(ReadWholeFile(path), std::optional<std::string>(""));
    // A name changed on its way through the dialog would show up as a second entry in the folder
    // or as a different one.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(files.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{name});
    EXPECT_EQ(Doc()->GetPathName(), path);
}

}  // namespace
