// The menu bar the main frame built from menu 128, its prompts in the status
// pane, its mnemonics, and the enabling rules, all driven by keys and the mouse.
#include "AppShell.h"

#include "framework/windows/TestSeams_p.h"
#include "res/resource.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

struct ExpectedItem {
    UINT nID;  // 0 for a separator
    const char* text;
};

struct ExpectedPopup {
    const char* title;
    std::vector<ExpectedItem> items;
};

const std::vector<ExpectedPopup>& ExpectedMenu()
{
    // Built on the first call and shared by later ones. Titles and texts keep their "&", since
    // QAction::text() returns it too.
    static const std::vector<ExpectedPopup> menu = {
        {"&Connection", {{32771, "Connect"}, {32772, "Disconnect"}, {0, ""}, {57665, "E&xit"}}},
        {"Channels",
         {{32780, "0"}, {32773, "1"}, {32774, "2"}, {32775, "3"}, {32776, "4"}, {32777, "5"}, {32778, "6"},
          {32779, "7"}}},
        {"Commands", {{32781, "Start Sampling"}, {32782, "Pause Sampling"}}},
        {"&Help", {{57664, "&About Ostrel..."}}},
    };
    return menu;
}

// Moves the pointer onto target as a mouse does, in several steps from the
// menu's left edge: newer Qts let a freshly opened menu ignore its first
// moves, so a single jump would not count as a hover.
void HoverTo(QMenu* menu, QPoint target)
{
    const int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step)
        QTest::mouseMove(menu, QPoint(target.x() * step / kSteps, target.y()));
}

// The command an item sends, as the frame tagged it when it built the menu.
UINT CommandOf(const QAction* action)
{
    // An action without the property gives an invalid QVariant, whose toUInt() is 0, the same
    // value the expected table uses for a separator.
    return action->property("afxCommandId").toUInt();
}

class MenuBarTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(Frame(), nullptr);
        bar = Frame()->GetMenuBarPeer();
        ASSERT_NE(bar, nullptr);
    }

    // The popup index must be valid, as it is not checked; text is compared with its "&" included,
    // and an unknown text gives nullptr.
    QAction* Item(int popup, const char* text) const
    {
        for (QAction* action : bar->actions()[popup]->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // Belongs to the frame, so it must not be used once the main window is closed.
    QMenuBar* bar = nullptr;
};

TEST_F(MenuBarTest, HoldsTheFourPopupsWithEveryItemInOrder)
{
    const QList<QAction*> popups = bar->actions();
    // The sizes are asserted before the loops, because popups and items are indexed by the
    // positions of the expected table.
    ASSERT_EQ(popups.size(), qsizetype(ExpectedMenu().size()));
    for (size_t p = 0; p < ExpectedMenu().size(); ++p) {
        const ExpectedPopup& expected = ExpectedMenu()[p];
        SCOPED_TRACE(expected.title);
        EXPECT_EQ(popups[p]->text(), expected.title);
        ASSERT_NE(popups[p]->menu(), nullptr);
        const QList<QAction*> items = popups[p]->menu()->actions();
        ASSERT_EQ(items.size(), qsizetype(expected.items.size()));
        for (size_t i = 0; i < expected.items.size(); ++i) {
            SCOPED_TRACE(expected.items[i].text);
            EXPECT_EQ(items[i]->isSeparator(), expected.items[i].nID == 0);
            // Null means the item opens no submenu, so the menu is exactly two levels deep.
            EXPECT_EQ(items[i]->menu(), nullptr);
            EXPECT_EQ(items[i]->text(), expected.items[i].text);
            EXPECT_EQ(CommandOf(items[i]), expected.items[i].nID);
            EXPECT_FALSE(items[i]->isCheckable());
            EXPECT_FALSE(items[i]->isChecked());
            EXPECT_TRUE(items[i]->shortcut().isEmpty());  // no accelerator text beside the item
            EXPECT_FALSE(items[i]->text().contains('\t'));
        }
    }
}

TEST_F(MenuBarTest, MnemonicsOpenTheirMenus)
{
    const std::pair<Qt::Key, QString> cases[] = {{Qt::Key_C, "&Connection"}, {Qt::Key_H, "&Help"}};
    for (const auto& [key, title] : cases) {
        SCOPED_TRACE(title.toStdString());
        Key(key, Qt::AltModifier);
        ASSERT_TRUE(WaitFor([&] { return OpenMenu() != nullptr; }, 1000));
        EXPECT_EQ(OpenMenu()->title(), title);
        // The menu has to be closed before the next round, because Key sends to an open popup
        // first and Alt+H would not reach the frame.
        CloseMenus();
        EXPECT_EQ(OpenMenu(), nullptr);
    }
}

TEST_F(MenuBarTest, ConnectShowsItsPromptAndReadyReturnsWhenTheMenuCloses)
{
    EXPECT_EQ(Pane(), "Ready");
    Key(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return OpenMenu() != nullptr; }, 1000));
    // A popup opened by key highlights its first item at once, so the prompt is there without a
    // further key.
    EXPECT_EQ(OpenMenu()->activeAction(), Item(0, "Connect"));
    EXPECT_EQ(Pane(), "Connects to the Zorvik");
    ASSERT_TRUE(HighlightItem("E&xit"));
    EXPECT_EQ(Pane(), "Quit the application");
    // Walks back up from Exit. The guard bounds the loop if Connect is never reached, and the
    // assertion after it tells the two endings apart.
    for (int guard = 0; guard < 6 && OpenMenu()->activeAction() != Item(0, "Connect"); ++guard)
        Key(Qt::Key_Up);
    ASSERT_EQ(OpenMenu()->activeAction(), Item(0, "Connect"));
    EXPECT_EQ(Pane(), "Connects to the Zorvik");
    Key(Qt::Key_Escape);  // the popup closes; the highlight rests on its title
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_TRUE(bar->hasFocus());
    // With the highlight on a title no command is selected, so the pane is empty; "Ready" comes
    // back only when the second Escape leaves the menu bar.
    EXPECT_EQ(Pane(), "");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(bar->hasFocus());
    EXPECT_EQ(Pane(), "Ready");
}

TEST_F(MenuBarTest, ChannelItemsShowNoPrompt)
{
    ASSERT_NE(OpenPopup(1), nullptr);
    // First, second and last channel, listed in menu order because HighlightItem moves only
    // downwards.
    const char* channels[] = {"0", "1", "7"};
    for (const char* channel : channels) {
        SCOPED_TRACE(channel);
        ASSERT_TRUE(HighlightItem(channel));
        EXPECT_EQ(Pane(), "");
    }
}

TEST_F(MenuBarTest, TheMouseOnTheSeparatorEmptiesThePane)
{
    QMenu* menu = OpenPopup(0);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_TRUE(items[2]->isSeparator());
    HoverTo(menu, menu->actionGeometry(items[3]).center());
    ASSERT_TRUE(WaitFor([&] { return Pane() == "Quit the application"; }, 1000)) << Pane().str();
    HoverTo(menu, menu->actionGeometry(items[2]).center());
    EXPECT_TRUE(WaitFor([&] { return Pane().IsEmpty(); }, 1000)) << Pane().str();
}

// Opening a menu asks the rules: what is greyed follows the view's state.
TEST_F(MenuBarTest, RulesAreAskedWhenAMenuOpens)
{
    struct Case {
        BOOL connected;
        int popup;
        const char* item;
        bool enabled;
    };
    // Connect and Disconnect swap with the connection, and Start Sampling follows it. No row
    // starts sampling, and Pause Sampling is expected to be disabled in both states. The last
    // three items are enabled without a connection.
    const Case cases[] = {
        {FALSE, 0, "Connect", true},          {FALSE, 0, "Disconnect", false},
        {FALSE, 2, "Start Sampling", false},  {FALSE, 2, "Pause Sampling", false},
        {TRUE, 0, "Connect", false},          {TRUE, 0, "Disconnect", true},
        {TRUE, 2, "Start Sampling", true},    {TRUE, 2, "Pause Sampling", false},
        {FALSE, 1, "0", true},                {FALSE, 3, "&About Ostrel...", true},
        {FALSE, 0, "E&xit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.connected ? " connected" : " not connected"));
        // Must be set before the popup opens, since that is when the rules are asked. The rows
        // share one window, so CloseMenus at the end of each lets the next begin outside the
        // menus.
        View()->m_bConnected = c.connected;  // the state the rules read, without a board
        ASSERT_NE(OpenPopup(c.popup), nullptr);
        EXPECT_EQ(Item(c.popup, c.item)->isEnabled(), c.enabled);
        CloseMenus();
    }
    // Put back so that the exit steps in TearDown do not meet a view that claims a connection.
    View()->m_bConnected = FALSE;
}

TEST_F(MenuBarTest, RulesAreAskedAgainBeforeACommandRuns)
{
    COstrel2View* view = View();
    QAction* start = Item(2, "Start Sampling");
    // Not connected: the rule disables Start Sampling, so triggering the item runs nothing.
    start->setEnabled(true);
    start->trigger();
    EXPECT_FALSE(view->m_bSampling);
    EXPECT_FALSE(CWndTestSeams::IsTimerRunning(*view, 1));

    // Enabled while the menu opened, disabled by the time the user chooses it.
    view->m_bConnected = TRUE;
    ASSERT_NE(OpenPopup(2), nullptr);
    ASSERT_TRUE(start->isEnabled());
    ASSERT_TRUE(HighlightItem("Start Sampling"));
    view->m_bConnected = FALSE;
    Key(Qt::Key_Return);
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_FALSE(view->m_bSampling);
    EXPECT_FALSE(CWndTestSeams::IsTimerRunning(*view, 1));

    // The same choice with the rule satisfied does run.
    view->m_bConnected = TRUE;
    ASSERT_NE(OpenPopup(2), nullptr);
    ASSERT_TRUE(HighlightItem("Start Sampling"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(view->m_bSampling);
    EXPECT_TRUE(CWndTestSeams::IsTimerRunning(*view, 1));
    view->OnPauseSampling();
    view->m_bConnected = FALSE;
    EXPECT_TRUE(Requests().empty());
}

}  // namespace
