// Message tables, enabling rules and the command route view, document, frame, application.
#include "TestShell.h"

#include <gtest/gtest.h>

using namespace testshell;

namespace {

// Written by the handlers below and cleared by a test before it dispatches. Still empty afterwards
// means that no handler ran.
std::string g_lastHandler;

// Command 1 has a handler and no rule, command 2 a handler and a rule that disables it, and 3
// appears in no table. The dispatch and enabling tests rest on these three situations.
class CBaseTarget : public CCmdTarget {
public:
    void OnFirstInBase() { g_lastHandler = "base:1"; }
    void OnSecondInBase() { g_lastHandler = "base:2"; }
    void OnUpdateSecond(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
    ON_COMMAND(1, OnFirstInBase)
    ON_COMMAND(2, OnSecondInBase)
    ON_UPDATE_COMMAND_UI(2, OnUpdateSecond)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
public:
    void OnFirstInDerived() { g_lastHandler = "derived:1"; }
    DECLARE_MESSAGE_MAP()
};
// Only command 1 is overridden. Command 2 is not in this table, so the search goes on to the one
// of CBaseTarget.
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
    ON_COMMAND(1, OnFirstInDerived)
END_MESSAGE_MAP()

struct DispatchCase {
    UINT nID;
    BOOL found;
    const char* handler;
};

class MessageTableDispatch : public ::testing::TestWithParam<DispatchCase> {};

// The null last argument makes OnCmdMsg run what it finds. For command 2 that is base:2, although
// its rule disables it: rules play no part in plain dispatch.
TEST_P(MessageTableDispatch, FindsTheMostDerivedEntryThenTheBaseTables)
{
    const DispatchCase& c = GetParam();
    CDerivedTarget target;
    g_lastHandler.clear();
    EXPECT_EQ(target.OnCmdMsg(c.nID, CN_COMMAND, nullptr), c.found);
    EXPECT_EQ(g_lastHandler, c.handler);
}

INSTANTIATE_TEST_SUITE_P(Chain, MessageTableDispatch,
                         ::testing::Values(DispatchCase{1, TRUE, "derived:1"}, DispatchCase{2, TRUE, "base:2"},
                                           DispatchCase{3, FALSE, ""}));

// A non-null last argument turns the call into a question: the result still tells whether a
// handler exists, but g_lastHandler stays empty.
TEST(MessageTable, AskingWhetherAHandlerExistsRunsNothing)
{
    CDerivedTarget target;
    g_lastHandler.clear();
    int probe = 0;
    EXPECT_TRUE(target.OnCmdMsg(1, CN_COMMAND, &probe));
    EXPECT_FALSE(target.OnCmdMsg(3, CN_COMMAND, &probe));
    EXPECT_EQ(g_lastHandler, "");
}

struct UpdateCase {
    const char* name;
    UINT nID;
    BOOL bDisableIfNoHandler;
    BOOL enabled;
};

class EnablingRules : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(EnablingRules, RuleFirstElseEnabledExactlyWhenHandled)
{
    const UpdateCase& c = GetParam();
    CDerivedTarget target;
    CCmdUI state;
    state.m_nID = c.nID;
    state.DoUpdate(&target, c.bDisableIfNoHandler);
    EXPECT_EQ(state.m_bEnabled, c.enabled) << c.name;
}

// The two rows for command 3 differ only in bDisableIfNoHandler: TRUE greys the item, FALSE leaves
// it enabled as it was. For command 2 the rule decides, even though a handler exists.
INSTANTIATE_TEST_SUITE_P(
    DoUpdate, EnablingRules,
    ::testing::Values(UpdateCase{"handler, no rule", 1, TRUE, TRUE},
                      UpdateCase{"rule disables", 2, TRUE, FALSE},
                      UpdateCase{"no handler greyed", 3, TRUE, FALSE},
                      UpdateCase{"no handler, left alone", 3, FALSE, TRUE}),
    [](const auto& info) {
        // Every character other than a letter or digit becomes an underscore, so "handler, no
        // rule" turns into handler__no_rule. The cast is needed because isalnum is undefined for
        // negative char values.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(RuntimeClasses, CreateByNameAndKnowTheirBases)
{
    const CRuntimeClass* pClass = CRuntimeClass::FromName("CTestView");
    // The lookup must return the very object that RUNTIME_CLASS names, so pointers are compared
    // and not names.
    ASSERT_EQ(pClass, RUNTIME_CLASS(CTestView));
    EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CView)));
    EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(pClass->IsDerivedFrom(RUNTIME_CLASS(CDocument)));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CFrameWnd)->CreateObject(), nullptr);  // not dynamically creatable

    // The caller owns what CreateObject returns, hence the delete at the end.
    CObject* pObject = RUNTIME_CLASS(CTestDoc)->CreateObject();
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CDocument)));
    EXPECT_FALSE(pObject->IsKindOf(RUNTIME_CLASS(CView)));
    delete pObject;
}

struct RouteCase {
    UINT nID;
    const char* ranBy;
};

class CommandRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(CommandRoute, FirstTargetOnTheRouteCarriesTheCommandOut)
{
    ShellFixture shell;
    const RouteCase& c = GetParam();
    ASSERT_NE(shell.View(), nullptr);
    EXPECT_TRUE(shell.Frame()->ExecuteCommand(c.nID));
    // Comparing with a one-entry list also proves that no later target on the route ran the
    // command as well.
    EXPECT_EQ(Log(), std::vector<std::string>{std::string(c.ranBy) + ":" + std::to_string(c.nID)});
}

INSTANTIATE_TEST_SUITE_P(ViewDocFrameApp, CommandRoute,
                         ::testing::Values(RouteCase{ID_ALL, "view"}, RouteCase{ID_DOC_FRAME_APP, "doc"},
                                           RouteCase{ID_FRAME_APP, "frame"}, RouteCase{ID_APP_ONLY, "app"}));

TEST(CommandExecution, RuleIsAskedBeforeTheCommandAndADisabledOneDoesNotRun)
{
    ShellFixture shell;
    EXPECT_TRUE(shell.Frame()->ExecuteCommand(ID_ONE));
    EXPECT_EQ(Log(), (std::vector<std::string>{"rule:100", "view:100"}));

    // Without clearing, the entries of the first run would still be there. The second run must
    // leave the rule's entry alone, which shows that the handler was not reached.
    Log().clear();
    g_bDisableOne = true;
    EXPECT_FALSE(shell.Frame()->ExecuteCommand(ID_ONE));
    EXPECT_EQ(Log(), (std::vector<std::string>{"rule:100"}));
}

TEST(CommandExecution, CommandWithoutHandlerIsDisabledAndDoesNothing)
{
    ShellFixture shell;
    EXPECT_FALSE(shell.Frame()->IsCommandEnabled(ID_NO_HANDLER));
    EXPECT_FALSE(shell.Frame()->ExecuteCommand(ID_NO_HANDLER));
    // The log also records rules, so an empty one means that neither a rule nor a handler ran.
    EXPECT_TRUE(Log().empty());
}

}  // namespace
