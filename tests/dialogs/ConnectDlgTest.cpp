/*
 * Drives the connect dialog by keys and checks what it leaves in m_nPortIndex and m_nBaudIndex.
 * Each test sets or omits the presets, queues a script with m_driver.Then() and then calls
 * DoModal(), during which the script runs, reads the controls into locals and closes the dialog.
 * The results are checked once DoModal() has returned. OK writes the lists' selections back to the
 * two members; cancelling leaves them as they were.
 */
#include "DialogFixture.h"

#include "dialogs/ConnectDlg.h"
#include "res/DialogIds.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

class ConnectDlgTest : public AppDialogTest {
protected:
    QComboBox* PortList() { return qobject_cast<QComboBox*>(m_dlg.GetDlgItemPeer(IDC_PORT)); }
    QComboBox* BaudList() { return qobject_cast<QComboBox*>(m_dlg.GetDlgItemPeer(IDC_BAUD)); }
    // Which control has the keyboard, while the dialog is open.
    QString FocusRole()
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return "nothing";
        if (focus == m_dlg.GetDlgItemPeer(IDOK))
            return "OK";
        if (focus == m_dlg.GetDlgItemPeer(IDCANCEL))
            return "Cancel";
        if (focus == PortList())
            return "port list";
        if (focus == BaudList())
            return "baud list";
        return "another widget";
    }

    // As the Connect command opens it.
    void Preset()
    {
        // Indexes count from 0 in list order: port 0 is COM1 and baud 1 is 19200, since the rates
        // are listed as 9600, 19200.
        m_dlg.m_nPortIndex = 0;
        m_dlg.m_nBaudIndex = 1;
    }

    CConnectDlg m_dlg;
};

TEST_F(ConnectDlgTest, OpensOnThePresetsAndEnterConfirmsThem)
{
    Preset();
    QString port, baud;
    QString focus;
    m_driver.Then([&](QDialog* window) {
        port = PortList()->currentText();
        baud = BaudList()->currentText();
        focus = FocusRole();
        PressKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(m_dlg.DoModal(), IDOK);
    EXPECT_EQ(port, "COM1");
    EXPECT_EQ(baud, "19200");
    EXPECT_EQ(focus, "OK");
    EXPECT_EQ(m_dlg.m_nPortIndex, 0);
    EXPECT_EQ(m_dlg.m_nBaudIndex, 1);
}

TEST_F(ConnectDlgTest, KeysChooseCom12And9600)
{
    Preset();
    QString port, baud;
    m_driver.Then([&](QDialog* window) {
        // Focus starts on OK; the first Tab reaches Cancel, the second the port list.
        PressKeys(window, Qt::Key_Tab, 2);
        // From index 0, eleven presses reach index 11, which is COM12 because port n sits at index
        // n - 1.
        PressKeys(window, Qt::Key_Down, 11);
        PressKey(window, Qt::Key_Tab);
        // From the preset 19200 at index 1 up to 9600 at index 0.
        PressKey(window, Qt::Key_Up);
        port = PortList()->currentText();
        baud = BaudList()->currentText();
        PressKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(m_dlg.DoModal(), IDOK);
    EXPECT_EQ(port, "COM12");
    EXPECT_EQ(baud, "9600");
    EXPECT_EQ(m_dlg.m_nPortIndex, 11);
    EXPECT_EQ(m_dlg.m_nBaudIndex, 0);
}

struct CancelCase {
    const char* name;
    void (*cancel)(QDialog*);
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class ConnectDlgCancelTest : public ConnectDlgTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ConnectDlgCancelTest, CancelAfterChangesKeepsThePresets)
{
    Preset();
    // -1 cannot pass for the expected 3, so the check also fails if the script never ran.
    int changedPort = -1;
    m_driver.Then([&](QDialog* window) {
        PressKeys(window, Qt::Key_Tab, 2);
        PressKeys(window, Qt::Key_Down, 3);
        PressKey(window, Qt::Key_Tab);
        PressKey(window, Qt::Key_Up);
        changedPort = PortList()->currentIndex();
        GetParam().cancel(window);
    });
    EXPECT_EQ(m_dlg.DoModal(), IDCANCEL);
    // Proves the list really moved, from 0 to 3 in three presses; without it unchanged members
    // would say nothing about cancelling.
    EXPECT_EQ(changedPort, 3);
    EXPECT_EQ(m_dlg.m_nPortIndex, 0);
    EXPECT_EQ(m_dlg.m_nBaudIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ConnectDlgCancelTest,
    ::testing::Values(CancelCase{"Esc", [](QDialog* window) { PressKey(window, Qt::Key_Escape); }},
                      CancelCase{"CloseBox", [](QDialog* window) { ClickCloseBox(window); }},
                      CancelCase{"CancelButton",
                                 [](QDialog* window) {
                                     // Tab back to Cancel; Space presses the focused button.
                                     PressKey(window, Qt::Key_Tab, Qt::ShiftModifier);
                                     // The script left the focus on the baud list: the first
                                     // Shift+Tab goes to the port list and this one to Cancel.
                                     PressKey(window, Qt::Key_Tab, Qt::ShiftModifier);
                                     PressKey(window, Qt::Key_Space);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectDlgTest, WithoutPresetsNothingIsSelectedAndOkGivesMinusOne)
{
    EXPECT_EQ(m_dlg.m_nPortIndex, -1);
    EXPECT_EQ(m_dlg.m_nBaudIndex, -1);
    EXPECT_EQ(m_dlg.GetParent(), nullptr);
    // Starting values that differ from the expected -1 and empty text, so a script that never ran
    // cannot pass.
    int port = 0, baud = 0;
    QString portText = "?", baudText = "?";
    m_driver.Then([&](QDialog* window) {
        port = PortList()->currentIndex();
        baud = BaudList()->currentIndex();
        portText = PortList()->currentText();
        baudText = BaudList()->currentText();
        PressKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(m_dlg.DoModal(), IDOK);
    EXPECT_EQ(port, -1);
    EXPECT_EQ(baud, -1);
    EXPECT_EQ(portText, "");
    EXPECT_EQ(baudText, "");
    EXPECT_EQ(m_dlg.m_nPortIndex, -1);
    EXPECT_EQ(m_dlg.m_nBaudIndex, -1);
}

QStringList ItemsOf(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

TEST_F(ConnectDlgTest, ListsHoldFifteenPortsInNumericOrderAndTwoRates)
{
    QStringList ports, rates;
    m_driver.Then([&](QDialog* window) {
        ports = ItemsOf(PortList());
        rates = ItemsOf(BaudList());
        PressKey(window, Qt::Key_Escape);
    });
    m_dlg.DoModal();
    QStringList expected;
    // Built by number, because sorting as text would put COM10 before COM2.
    for (int n = 1; n <= 15; ++n)
        expected << QString("COM%1").arg(n);
    EXPECT_EQ(ports, expected);
    EXPECT_EQ(rates, (QStringList{"9600", "19200"}));
}

TEST_F(ConnectDlgTest, TabVisitsOkCancelPortListBaudListAndBackToOk)
{
    Preset();
    QStringList visited;
    QString backFromOk;
    m_driver.Then([&](QDialog* window) {
        // The starting focus is recorded before any Tab, so four presses give five entries and the
        // last shows the wrap to OK.
        visited << FocusRole();
        for (int i = 0; i < 4; ++i) {
            PressKey(window, Qt::Key_Tab);
            visited << FocusRole();
        }
        // Focus is on OK again here, so going back wraps to the last stop, the baud list.
        PressKey(window, Qt::Key_Tab, Qt::ShiftModifier);
        backFromOk = FocusRole();
        PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(m_dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(visited, (QStringList{"OK", "Cancel", "port list", "baud list", "OK"}));
    EXPECT_EQ(backFromOk, "baud list");
}

}  // namespace
