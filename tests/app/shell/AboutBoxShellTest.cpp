// The About box reached through the Help menu by keys, closed in each of the
// ways a user closes it; the application carries on the same afterwards.
#include "AppShell.h"

#include "res/DialogIds.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

// The same signature for each way of closing lets the test pass any of them on to
// ShowAboutAndClose.
struct CloseWay {
    const char* name;
    void (*close)(QWidget* dialog);
};

void PrintTo(const CloseWay& c, std::ostream* os) { *os << c.name; }

// Finds the button by its label, as a user would. If no button reads OK, nothing is clicked and
// the dialog stays open.
void ClickOk(QWidget* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "OK")
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

// Sent to the window and not to a widget, so the key goes to whatever has the focus, as a real key
// press does.
void PressEnter(QWidget* dialog) { QTest::keyClick(dialog->windowHandle(), Qt::Key_Return); }
void PressEsc(QWidget* dialog) { QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape); }
void ClickCloseBox(QWidget* dialog) { dialog->windowHandle()->close(); }

class AboutFromHelpMenu : public AppShellTest, public ::testing::WithParamInterface<CloseWay> {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the body can rely on a
        // started application with a frame.
        ASSERT_TRUE(Start());
        ASSERT_NE(Frame(), nullptr);
    }

    // Alt+H, Enter on the highlighted About item; the box is closed by close().
    void ShowAboutAndClose(void (*close)(QWidget*))
    {
        // Queued before the keys that open the box, because the box is modal and the last key
        // press does not finish until it is closed.
        Then(RunReal([this, close](QWidget* dialog) {
            seenCaption = dialog->windowTitle().toStdString();
            mainEnabledWhileOpen = Frame()->IsWindowEnabled();
            close(dialog);
        }));
        Key(Qt::Key_H, Qt::AltModifier);
        // The menu need not be open as soon as the key is sent, so wait for it before moving the
        // highlight.
        ASSERT_TRUE(WaitFor([this] { return OpenMenu() != nullptr; }, 1000));
        ASSERT_TRUE(HighlightItem("&About Ostrel..."));
        // The status pane must describe the highlighted item while the menu is still open; Return
        // closes it.
        EXPECT_EQ(Pane(), "Display program information, version number and copyright");
        Key(Qt::Key_Return);
    }

    std::string seenCaption;
    // Starts as true, so the check for false fails if the action never ran.
    bool mainEnabledWhileOpen = true;
};

TEST_P(AboutFromHelpMenu, ClosesAndLeavesTheApplicationAsItWas)
{
    const CString captionBefore = Frame()->GetWindowText();
    // The second round shows that the box can be opened again after the first close, and always
    // ends with Esc so that only the first round depends on the parameter.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round == 1 ? "first time" : "again, closed by Esc");
        // Cleared so that the second round can't pass on the caption seen in the first.
        seenCaption.clear();
        ShowAboutAndClose(round == 1 ? GetParam().close : &PressEsc);
        // One request is added per round, so the count equals the round number. An ASSERT inside
        // ShowAboutAndClose leaves only that helper, so this check is what ends the test if no box
        // was requested, before back() is used.
        ASSERT_EQ(Requests().size(), size_t(round));
        EXPECT_EQ(Requests().back().kind, CModalRequest::Kind::Dialog);
        EXPECT_EQ(Requests().back().nIDTemplate, UINT(IDD_ABOUTBOX));
        EXPECT_EQ(seenCaption, "About Ostrel");
        EXPECT_FALSE(mainEnabledWhileOpen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Activation comes back through the window system and may lag behind the closing of the
        // box, hence the wait instead of a direct comparison.
        EXPECT_TRUE(WaitFor([this] { return QApplication::activeWindow() == Frame()->GetPeer(); }, 1000))
            << "the main window has the keyboard again";
        EXPECT_TRUE(Frame()->IsWindowEnabled());
        EXPECT_TRUE(Frame()->IsWindowVisible());
        // Only the main window may be left; a box that was merely hidden from the modal state but
        // still visible would make it 2.
        EXPECT_EQ(VisibleTopLevelWindows(), 1);
        EXPECT_EQ(Pane(), "Ready");
        EXPECT_EQ(Frame()->GetWindowText(), captionBefore);
    }
    // The keys still reach the menus.
    Key(Qt::Key_C, Qt::AltModifier);
    // Fatal, because the next check uses the menu that OpenMenu returns.
    ASSERT_TRUE(WaitFor([this] { return OpenMenu() != nullptr; }, 1000));
    EXPECT_EQ(OpenMenu()->title(), "&Connection");
    EXPECT_EQ(Pane(), "Connects to the Zorvik");
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutFromHelpMenu,
                         ::testing::Values(CloseWay{"OkButton", &ClickOk}, CloseWay{"Enter", &PressEnter},
                                           CloseWay{"Esc", &PressEsc}, CloseWay{"CloseBox", &ClickCloseBox}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
