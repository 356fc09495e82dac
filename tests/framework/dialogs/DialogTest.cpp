/*
 * Opens dialogs from templates built in memory and checks what they show, what DoModal returns and
 * what is left afterwards. A test usually queues a script with m_driver.Then and then calls
 * DoModal; the script runs while the window is open, notes what it sees and presses the key that
 * ends the loop, and the expectations on those notes follow. Scripts therefore have to be queued
 * before DoModal. The failure and hook tests exchange the driver's modal hook for another and put
 * it back at the end.
 */
#include "ModalDialogTest.h"

#include "framework/core/Resources.h"
#include "framework/dialogs/Dialog.h"
#include "framework/docview/WinApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = DialogItemResource::Kind;

constexpr UINT kPickTemplate = 200;
constexpr UINT kBadListTemplate = 201;
constexpr UINT kMissingIconTemplate = 202;
// This id is never given a template, which makes it the missing one in the failure cases.
constexpr UINT kNoSuchTemplate = 299;
constexpr int kListId = 300;
constexpr int kLabelId = 301;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

DialogResource PickTemplate()
{
    DialogResource dlg{"Pick one", 0, 0, 160, 80, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                       "MS Sans Serif", 8, {}};
    // The order of the items matters to the keyboard tests: the tab stops are OK, Cancel and the
    // list, so two Tabs from OK reach the list.
    dlg.items = {
        {Kind::PushButton, IDOK, "OK", 100, 10, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {Kind::PushButton, IDCANCEL, "Cancel", 100, 30, 50, 14, kChild | WS_TABSTOP, 0},
        {Kind::Static, kLabelId, "&Greek", 10, 10, 40, 10, kChild | SS_LEFT, 0},
        {Kind::ComboBox, kListId, "", 10, 24, 80, 60, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
    };
    return dlg;
}

// Ties m_nIndex to the list's selection and counts the exchanges in both directions, so a test can
// tell a load alone (1) from a load and a save (2).
class CPickDlg : public CDialog {
public:
    explicit CPickDlg(UINT nIDTemplate = kPickTemplate, CWnd* pParent = nullptr) : CDialog(nIDTemplate, pParent) {}
    int m_nIndex = -1;
    int m_nExchanges = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        ++m_nExchanges;
        DDX_CBIndex(pDX, kListId, m_nIndex);
    }
};

class DialogTest : public ModalDialogTest {
protected:
    void SetUp() override
    {
        m_resources.dialogs[kPickTemplate] = PickTemplate();
        // The texts are deliberately out of alphabetical order, so a list that sorted them would
        // show. Index 0 is "gamma", 1 is "alpha" and 2 is "beta".
        m_resources.dialogInit[kPickTemplate] = {
            {kListId, CB_ADDSTRING, "gamma"}, {kListId, CB_ADDSTRING, "alpha"}, {kListId, CB_ADDSTRING, "beta"}};
        // Initial data aimed at a static text, which has no list.
        m_resources.dialogs[kBadListTemplate] = PickTemplate();
        m_resources.dialogInit[kBadListTemplate] = {{kLabelId, CB_ADDSTRING, "alpha"}};
        m_resources.dialogs[kMissingIconTemplate] = PickTemplate();
        // The resource set has no icon 999, so this template is complete except for the picture it
        // refers to.
        m_resources.dialogs[kMissingIconTemplate].items.push_back(
            {Kind::Icon, -1, "", 10, 50, 20, 20, kChild | SS_ICON, 999});
        // The set is passed by address, and a test may still replace a template in m_resources
        // after this, as long as it does so before its dialog opens.
        AfxSetResources(&m_resources);
    }
};

// Gives null when the control is not a combo box or the dialog has no window, so it is of use only
// inside a script, while the dialog is open.
QComboBox* ListOf(CDialog& dlg)
{
    return qobject_cast<QComboBox*>(dlg.GetDlgItemPeer(kListId));
}

TEST_F(DialogTest, ListsKeepTheOrderOfTheInitialDataUnsortedAndUneditable)
{
    CPickDlg dlg;
    QStringList items;
    // Starts with the value the test rejects, so a script that never ran cannot pass for a list
    // that is not editable.
    bool bEditable = true;
    m_driver.Then([&](QDialog* window) {
        QComboBox* list = ListOf(dlg);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        bEditable = list->isEditable();
        PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(items, (QStringList{"gamma", "alpha", "beta"}));
    EXPECT_FALSE(bEditable);
}

// Three items make 0 to 2 the valid presets. Anything outside, such as 3 or -7, opens the list
// with no selection, and OK then stores -1 over the preset.
struct ExchangeCase {
    int preset;
    int shown;  // the selection the list opens with, and what OK reads back
};

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << "preset " << c.preset; }

class DialogExchangeTest : public DialogTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(DialogExchangeTest, PresetSelectsTheItemAndOkReadsTheSelectionBack)
{
    CPickDlg dlg;
    dlg.m_nIndex = GetParam().preset;
    // -1 is a real answer here, meaning no selection, so -2 marks that the script has not run.
    int nShown = -2;
    m_driver.Then([&](QDialog* window) {
        nShown = ListOf(dlg)->currentIndex();
        PressKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(nShown, GetParam().shown);
    EXPECT_EQ(dlg.m_nIndex, GetParam().shown);
    EXPECT_EQ(dlg.m_nExchanges, 2);  // loaded at the start, saved on OK
}

INSTANTIATE_TEST_SUITE_P(Presets, DialogExchangeTest,
                         ::testing::Values(ExchangeCase{-1, -1}, ExchangeCase{0, 0}, ExchangeCase{2, 2},
                                           ExchangeCase{3, -1}, ExchangeCase{-7, -1}));

// The list is moved from 1 to 2 before Escape, so there is a changed selection to discard. The
// member stays 1, and the single exchange counted is the load at the start.
TEST_F(DialogTest, CancelDoesNoExchangeAndKeepsTheMembers)
{
    CPickDlg dlg;
    dlg.m_nIndex = 1;
    m_driver.Then([&](QDialog* window) {
        PressKeys(window, Qt::Key_Tab, 2);
        PressKey(window, Qt::Key_Down);
        // Makes sure the keys did reach the list; otherwise an unchanged member would prove
        // nothing. A failed ASSERT in a script leaves only the script, not the test.
        ASSERT_EQ(ListOf(dlg)->currentIndex(), 2);
        PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nIndex, 1);
    EXPECT_EQ(dlg.m_nExchanges, 1);
}

// The template's text is "&Greek"; the mark is taken out and not shown as a character.
TEST_F(DialogTest, StaticTextShowsItsMnemonicMarkAsNothing)
{
    CPickDlg dlg;
    QString text;
    m_driver.Then([&](QDialog* window) {
        text = qobject_cast<QLabel*>(dlg.GetDlgItemPeer(kLabelId))->text();
        PressKey(window, Qt::Key_Escape);
    });
    dlg.DoModal();
    EXPECT_EQ(text, "Greek");
}

// Texts are UTF-8 whether or not their mnemonic marks are taken out.
TEST_F(DialogTest, StaticTextKeepsCharactersBeyondAsciiWithOrWithoutMnemonicMarks)
{
    constexpr int kMarkedId = 302, kPlainId = 303;
    DialogResource texts = PickTemplate();
    texts.items.push_back({Kind::Static, kMarkedId, "Zorvik\u2122 &Gr\u00fcn", 10, 40, 80, 10, kChild | SS_LEFT, 0});
    // The text is the same as the one above and only SS_NOPREFIX differs: with it the ampersand is
    // an ordinary character and stays.
    texts.items.push_back(
        {Kind::Static, kPlainId, "Zorvik\u2122 &Gr\u00fcn", 10, 52, 80, 10, kChild | SS_LEFT | SS_NOPREFIX, 0});
    // Replaces the fixture's template under the same id before the dialog is made, so CPickDlg
    // needs no other id.
    m_resources.dialogs[kPickTemplate] = texts;
    CPickDlg dlg;
    QString marked, plain;
    m_driver.Then([&](QDialog* window) {
        marked = qobject_cast<QLabel*>(dlg.GetDlgItemPeer(kMarkedId))->text();
        plain = qobject_cast<QLabel*>(dlg.GetDlgItemPeer(kPlainId))->text();
        PressKey(window, Qt::Key_Escape);
    });
    dlg.DoModal();
    EXPECT_EQ(marked.toStdString(), "Zorvik\u2122 Gr\u00fcn");
    EXPECT_EQ(plain.toStdString(), "Zorvik\u2122 &Gr\u00fcn");
}

TEST_F(DialogTest, OwnerIsDisabledWhileOpenAndTheDialogStandsCentredOverIt)
{
    CWnd owner;
    ASSERT_TRUE(owner.Create(nullptr, "Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, CRect(120, 90, 720, 490),
                             nullptr, 0));
    CPickDlg dlg(kPickTemplate, &owner);
    // The owner's state has to be read inside the script, since by the time DoModal returns the
    // owner is enabled again. TRUE is the failing value if the script does not run.
    BOOL bOwnerEnabledMeanwhile = TRUE;
    QPoint dialogCentre, ownerCentre;
    m_driver.Then([&](QDialog* window) {
        bOwnerEnabledMeanwhile = owner.IsWindowEnabled();
        dialogCentre = window->frameGeometry().center();
        ownerCentre = owner.GetPeer()->frameGeometry().center();
        PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(bOwnerEnabledMeanwhile);
    // Centres are whole pixels, so odd and even sizes cannot meet exactly; a combined difference
    // of 2 across both axes is allowed.
    EXPECT_LE((dialogCentre - ownerCentre).manhattanLength(), 2);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

// A child window that owns the dialog can go while its top-level window stays;
// the loop then leaves alone whatever stands in its place.
TEST_F(DialogTest, ChildOwnerThatGoesDuringTheLoopIsNotTouchedAfterIt)
{
    CWnd top;
    ASSERT_TRUE(top.Create(nullptr, "Top", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, CRect(120, 90, 720, 490), nullptr,
                           0));
    CWnd child;
    const CRect childRect(10, 10, 200, 100);
    ASSERT_TRUE(child.Create(nullptr, "Child", WS_CHILD | WS_VISIBLE, childRect, &top, 1));
    CPickDlg dlg(kPickTemplate, &child);
    m_driver.Then([&](QDialog* window) {
        // The owner's window goes and another, disabled, is made in its place.
        child.DestroyWindow();
        // The same CWnd object gets the new window, so the object's address alone does not tell
        // the loop that the window it disabled has gone.
        child.Create(nullptr, "Child again", WS_CHILD | WS_VISIBLE, childRect, &top, 1);
        child.EnableWindow(FALSE);
        PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(child.IsWindowEnabled()) << "the loop enabled a window it had never disabled";
}

// The dialog or box is opened by a function because it must not start until the test has its main
// window in place and its script queued.
struct OwnedCase {
    const char* name;
    std::function<INT_PTR()> open;
    INT_PTR expected;
};

void PrintTo(const OwnedCase& c, std::ostream* os) { *os << c.name; }

class DialogOwnerTest : public DialogTest, public ::testing::WithParamInterface<OwnedCase> {};

// Without a parent of its own, a dialog or box is modal over the main window.
TEST_P(DialogOwnerTest, MainWindowIsTheOwnerWhenNoParentIsGiven)
{
    CWinApp app("Ostrel2");
    CWnd mainWnd;
    ASSERT_TRUE(mainWnd.Create(nullptr, "Main", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, CRect(64, 64, 704, 444),
                               nullptr, 0));
    app.m_pMainWnd = &mainWnd;
    BOOL bMainEnabledMeanwhile = TRUE;
    QPoint dialogCentre, mainCentre;
    m_driver.Then([&](QDialog* window) {
        bMainEnabledMeanwhile = mainWnd.IsWindowEnabled();
        dialogCentre = window->frameGeometry().center();
        mainCentre = mainWnd.GetPeer()->frameGeometry().center();
        // Return presses the default button, which gives IDOK for the dialog and the message box
        // alike, so one script serves both.
        PressKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(GetParam().open(), GetParam().expected);
    EXPECT_FALSE(bMainEnabledMeanwhile);
    EXPECT_LE((dialogCentre - mainCentre).manhattanLength(), 2);
    EXPECT_TRUE(mainWnd.IsWindowEnabled());
    app.m_pMainWnd = nullptr;  // this main window going is not the application ending
}

INSTANTIATE_TEST_SUITE_P(Kinds, DialogOwnerTest,
                         ::testing::Values(OwnedCase{"Dialog", [] { return CPickDlg().DoModal(); }, IDOK},
                                           OwnedCase{"MessageBox",
                                                     [] { return INT_PTR(AfxMessageBox("Connected with Zorvik")); },
                                                     IDOK}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, WindowGoesWhenTheDialogEndsAndTheObjectStays)
{
    CPickDlg dlg;
    // A QPointer turns null when its object is deleted, so it can be asked about the window after
    // the dialog has ended.
    QPointer<QDialog> window;
    m_driver.Then([&](QDialog* open) {
        window = open;
        EXPECT_EQ(dlg.GetDialogPeer(), open);
        PressKey(open, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Windows given to deleteLater go only when deferred deletions are processed. No event loop
    // runs at this point, so they are carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(dlg.HasPeer());
    EXPECT_EQ(dlg.GetDialogPeer(), nullptr);
    EXPECT_EQ(dlg.GetDlgItemPeer(kListId), nullptr);

    // The same object runs again from its members.
    m_driver.Then([](QDialog* open) { PressKey(open, Qt::Key_Escape); });
    // A second run has to build a new window, because the first one's is gone by now.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

struct FailureCase {
    const char* name;
    UINT nIDTemplate;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DialogFailureTest : public DialogTest, public ::testing::WithParamInterface<FailureCase> {};

// Construction succeeds even for a bad template and the failure comes out of DoModal. It comes
// before the first exchange, so the count stays 0 and the preset 1 is untouched.
TEST_P(DialogFailureTest, DialogThatCannotBeBuiltReturnsMinusOneAndShowsNothing)
{
    // The driver's hook is kept so that it can be put back below. With none set, no script would
    // close a dialog that did open.
    AfxModalHook driver = AfxSetModalHook({});  // the real path, without the driver
    CPickDlg dlg(GetParam().nIDTemplate);
    dlg.m_nIndex = 1;
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_nExchanges, 0);
    EXPECT_EQ(dlg.m_nIndex, 1);
    EXPECT_FALSE(dlg.HasPeer());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    AfxSetModalHook(std::move(driver));
}

// The three cases fail at different points: no template at all, initial data for a control that
// cannot take it, and an item whose icon is not in the resources.
INSTANTIATE_TEST_SUITE_P(Templates, DialogFailureTest,
                         ::testing::Values(FailureCase{"MissingTemplate", kNoSuchTemplate},
                                           FailureCase{"ListDataForAControlWithoutList", kBadListTemplate},
                                           FailureCase{"MissingIcon", kMissingIconTemplate}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hook's return value becomes DoModal's result, and what it writes to the dialog object
// remains. Index 2 thus reaches the caller without a selection being made in a list.
TEST_F(DialogTest, HookSeesTheDialogAndCanAnswerForIt)
{
    AfxModalHook driver = AfxSetModalHook([](CModalRequest& request) -> INT_PTR {
        EXPECT_EQ(request.kind, CModalRequest::Kind::Dialog);
        EXPECT_EQ(request.nIDTemplate, kPickTemplate);
        EXPECT_EQ(request.caption, "Pick one");
        // The cast holds because the only dialog this test opens is a CPickDlg.
        static_cast<CPickDlg*>(request.pDialog)->m_nIndex = 2;
        return IDOK;
    });
    CPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nIndex, 2);
    EXPECT_FALSE(dlg.HasPeer());
    AfxSetModalHook(std::move(driver));
}

// Ends itself while it is still being initialised, after the base class has done its part.
class CClosingAtOnceDlg : public CPickDlg {
public:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        EndDialog(IDOK);
        return TRUE;
    }
};

// No script is queued, so a dialog that stayed open would have no key to close it. The request is
// still reported once, because the hook is asked even for a dialog that ends at once.
TEST_F(DialogTest, EndDialogDuringInitialisationReturnsWithoutShowing)
{
    CClosingAtOnceDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(m_driver.Requests().size(), 1u);
    EXPECT_EQ(m_driver.HungDialogs(), 0);
}

}  // namespace
