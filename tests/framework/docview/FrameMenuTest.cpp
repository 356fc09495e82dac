// The frame's menu bar, status-bar prompts, mnemonics and accelerators, driven by keys.
#include "TestShell.h"

#include "framework/dialogs/TestSeams_p.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace testshell;

namespace {

// Each test gets a fresh shell with its frame shown, and works it through key events. What
// happened is read from the status pane, the Qt menus and the shared log.
class FrameKeys : public ::testing::Test {
protected:
    CString Pane() const { return shell.Frame()->m_wndStatusBar.GetPaneText(0); }
    // Null when no popup is open, or when the active popup is not a menu.
    QMenu* OpenMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go where a user's keys would: the open menu, else the focus.
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        // The frame itself is the last resort, for when no widget has the focus.
        QTest::keyClick(target ? target : shell.FramePeer(), key, modifiers);
    }
    // One Escape closes the popup and leaves the menu bar focused, a second leaves the bar. The
    // limit of four presses ends the loop even if a menu refuses to close.
    void CloseMenus()
    {
        auto inMenuMode = [this] {
            return QApplication::activePopupWidget() || shell.Frame()->GetMenuBarPeer()->hasFocus();
        };
        for (int guard = 0; guard < 4 && inMenuMode(); ++guard)
            Key(Qt::Key_Escape);
    }
    // Runs after a failed assertion too, while shell still exists, so no popup stays open when the
    // frame is destroyed.
    void TearDown() override { CloseMenus(); }

    ShellFixture shell;
};

TEST_F(FrameKeys, MenuBarHoldsThePopupsAndItemsOfTheResource)
{
    QMenuBar* bar = shell.Frame()->GetMenuBarPeer();
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> popups = bar->actions();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(popups[0]->text(), "&Alpha");
    EXPECT_EQ(popups[1]->text(), "&Beta");
    const QList<QAction*> items = popups[0]->menu()->actions();
    ASSERT_EQ(items.size(), 4);
    // Same order as the Alpha popup in TestResources; the empty text is the separator.
    const char* texts[] = {"One", "No string", "", "Nobody"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i]->text(), texts[i]);
        EXPECT_FALSE(items[i]->isCheckable());
        EXPECT_TRUE(items[i]->shortcut().isEmpty());  // no accelerator texts
    }
    EXPECT_TRUE(items[2]->isSeparator());
}

TEST_F(FrameKeys, StatusLineStartsReadyAndHasASizeGrip)
{
    EXPECT_EQ(Pane(), "Ready");
    ASSERT_NE(shell.Frame()->GetStatusBarPeer(), nullptr);
    EXPECT_TRUE(shell.Frame()->GetStatusBarPeer()->isSizeGripEnabled());
    // The single pane is the one that Pane reads at index 0.
    EXPECT_EQ(shell.Frame()->m_wndStatusBar.GetCount(), 1);
}

TEST_F(FrameKeys, MnemonicsOpenTheirMenu)
{
    const std::pair<Qt::Key, QString> cases[] = {{Qt::Key_A, "&Alpha"}, {Qt::Key_B, "&Beta"}};
    for (const auto& [key, title] : cases) {
        Key(key, Qt::AltModifier);
        // The popup may appear after the key call has returned, so the test waits up to 1000 ms
        // for it.
        ASSERT_TRUE(WaitFor([&] { return OpenMenu() != nullptr; }, 1000)) << title.toStdString();
        EXPECT_EQ(OpenMenu()->title(), title);
        // Without this the next Alt key would go to the open menu and not to the frame.
        CloseMenus();
    }
}

TEST_F(FrameKeys, PromptFollowsTheHighlightedItemAndReadyReturnsWhenTheMenuCloses)
{
    EXPECT_EQ(Pane(), "Ready");
    Key(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return OpenMenu() != nullptr; }, 1000));
    QMenu* menu = OpenMenu();
    const QList<QAction*> items = menu->actions();
    EXPECT_EQ(menu->activeAction(), items[0]) << "a menu opened by key highlights its first item";
    EXPECT_EQ(Pane(), "Does the first thing");
    Key(Qt::Key_Right);  // on to the next popup, first item highlighted again
    // Waits for a popup other than the first, since for a moment the old one may still be open.
    ASSERT_TRUE(WaitFor([&] { return OpenMenu() && OpenMenu() != menu; }, 1000));
    EXPECT_EQ(OpenMenu()->activeAction(), OpenMenu()->actions()[0]);
    EXPECT_EQ(Pane(), "Beta prompt");
    Key(Qt::Key_Left);
    ASSERT_TRUE(WaitFor([&] { return OpenMenu() == menu; }, 1000));
    // Walk to each enabled item in turn and read the pane.
    struct Step {
        QAction* item;
        const char* pane;
    } steps[] = {{items[0], "Does the first thing"}, {items[1], ""}};
    for (const Step& step : steps) {
        // At most six presses: an item that cannot be reached fails the assertion below and does
        // not loop forever.
        for (int guard = 0; menu->activeAction() != step.item && guard < 6; ++guard)
            Key(Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), step.item);
        EXPECT_EQ(Pane(), step.pane);
    }
    Key(Qt::Key_Escape);  // the popup closes; its title stays highlighted
    // A highlighted title has no prompt; "Ready" returns once the menu bar is left as well.
    EXPECT_EQ(Pane(), "");
    Key(Qt::Key_Escape);  // out of the menu bar
    EXPECT_FALSE(shell.Frame()->GetMenuBarPeer()->hasFocus());
    EXPECT_EQ(Pane(), "Ready");
}

TEST_F(FrameKeys, PopupTitlesAndSeparatorsShowNoPrompt)
{
    QMenuBar* bar = shell.Frame()->GetMenuBarPeer();
    Key(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return OpenMenu() != nullptr; }, 1000));
    // Fills the pane first, so that an empty pane afterwards proves it was cleared and was not
    // empty all along.
    shell.Frame()->SetMessageText("something");
    emit bar->hovered(bar->actions()[1]);  // the highlight resting on a popup title
    EXPECT_EQ(Pane(), "");
    QMenu* alpha = bar->actions()[0]->menu();
    shell.Frame()->SetMessageText("something");
    // The signal is sent by hand because arrow keys skip a separator.
    emit alpha->hovered(alpha->actions()[2]);  // the separator
    EXPECT_EQ(Pane(), "");
    emit alpha->hovered(alpha->actions()[3]);  // a string without a second line
    EXPECT_EQ(Pane(), "Nobody does this");
}

TEST_F(FrameKeys, OpeningAMenuAsksTheRulesAndGreysCommandsWithoutHandler)
{
    for (bool disableOne : {false, true}) {
        // Set before the menu opens, as that is when the rule is asked. The value true left by the
        // last pass does no harm to later tests: the shell's constructor resets it.
        g_bDisableOne = disableOne;
        Log().clear();
        Key(Qt::Key_A, Qt::AltModifier);
        ASSERT_TRUE(WaitFor([&] { return OpenMenu() != nullptr; }, 1000));
        const QList<QAction*> items = OpenMenu()->actions();
        // Opening the menu asks the rule of the first item exactly once; the log was cleared just
        // before.
        EXPECT_EQ(CountInLog("rule:100"), 1);
        EXPECT_EQ(items[0]->isEnabled(), !disableOne);
        // Has a handler but no rule, and so stays enabled. The last item has no handler in any
        // message map and is greyed.
        EXPECT_TRUE(items[1]->isEnabled());
        EXPECT_FALSE(items[3]->isEnabled());
        CloseMenus();
    }
}

TEST_F(FrameKeys, ChoosingAnItemAsksItsRuleAgainBeforeItRuns)
{
    Key(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return OpenMenu() != nullptr; }, 1000));
    QMenu* menu = OpenMenu();
    for (int guard = 0; menu->activeAction() != menu->actions()[0] && guard < 6; ++guard)
        Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    // The first rule entry comes from opening the menu, the second from choosing the item, and
    // then the view's handler runs.
    EXPECT_EQ(Log(), (std::vector<std::string>{"rule:100", "rule:100", "view:100"}));
    EXPECT_EQ(Pane(), "Ready");
}

struct AccelCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The complete log expected after the key, in order; empty means that no handler and no rule
    // ran.
    std::vector<std::string> log;
};

TEST_F(FrameKeys, AcceleratorsReachTheirCommandAndThoseWithoutHandlerDoNothing)
{
    // Ctrl+K logs the rule before the handler because its command has an update handler. The
    // command behind 105 has none, so the handler's entry stands alone. Alt+Backspace and Shift+F6
    // lead to a command that nobody handles.
    const AccelCase cases[] = {
        {"Ctrl+K", Qt::Key_K, Qt::ControlModifier, {"rule:100", "view:100"}},
        {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier, {}},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, {"view:105"}},
        {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, {"view:105"}},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, {"view:105"}},
        {"F6", Qt::Key_F6, Qt::NoModifier, {"view:105"}},
        {"Shift+F6", Qt::Key_F6, Qt::ShiftModifier, {}},
    };
    for (const AccelCase& c : cases) {
        Log().clear();
        Key(c.key, c.modifiers);
        EXPECT_EQ(Log(), c.log) << c.name;
    }
    // With the command disabled, the key still asks the rule but goes no further.
    g_bDisableOne = true;
    Log().clear();
    Key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(Log(), (std::vector<std::string>{"rule:100"})) << "a disabled command is not carried out";
}

TEST_F(FrameKeys, CaptionIsTheDocumentTitleThenTheWindowTitle)
{
    EXPECT_EQ(shell.Frame()->GetWindowText(), "Untitled - Tester");
    shell.Doc()->SetTitle("other.txt");
    EXPECT_EQ(shell.Frame()->GetWindowText(), "other.txt - Tester");
    // Spoils the caption, so the last check passes only if New builds it again.
    shell.Frame()->SetWindowText("anything");
    EXPECT_TRUE(shell.Frame()->ExecuteCommand(ID_FILE_NEW));  // New sets the title again
    EXPECT_EQ(shell.Frame()->GetWindowText(), "Untitled - Tester");
}

// Builds its shell inside the test, because the frame does not outlive it. The shell's destructor
// copes with a main window that is already gone.
TEST(FrameLife, ClosingTheMainWindowClosesTheDocumentAndEndsTheApplication)
{
    ShellFixture shell;
    CTestView* view = shell.View();
    ASSERT_NE(view, nullptr);
    shell.Frame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(shell.app.m_pMainWnd, nullptr);
    auto* pTemplate = static_cast<CSingleDocTemplate*>(shell.app.GetFirstDocTemplate());
    // The template has let go of its document too, so closing the frame did not leave it behind.
    EXPECT_EQ(pTemplate->GetOnlyDocument(), nullptr);
}

TEST(FrameLife, ExitFromItsKeyClosesWithoutAsking)
{
    ShellFixture shell;
    QWidget* peer = shell.FramePeer();
    int asked = 0;
    // Counts every modal request and answers OK, so an unexpected question would fail the test and
    // not block it.
    AfxModalHook previous = AfxSetModalHook([&](CModalRequest&) -> INT_PTR {
        ++asked;
        return IDOK;
    });
    // A modified document is the usual reason for a save question on closing; none may appear
    // here.
    shell.Doc()->SetModifiedFlag(TRUE);
    QTest::keyClick(peer, Qt::Key_Q, Qt::ControlModifier);
    FlushDeferredDeletes();
    EXPECT_EQ(shell.app.m_pMainWnd, nullptr);
    EXPECT_EQ(asked, 0);
    // The hook refers to the local counter, so it must be replaced before the test returns.
    AfxSetModalHook(previous);
}

}  // namespace
