/*
 * Opens real message boxes under a ModalDriver and compares the request the driver records, the
 * state of the QMessageBox on screen and the value the call returns. A test queues its script with
 * Then before calling AfxMessageBox, because the call returns only when the box has been closed.
 * Record's script copies the widget's state into a ShownBox that outlives the box, and the test
 * reads that copy afterwards. The fixture lends the framework a string table holding the title;
 * the caption test at the end goes without one to reach the fallback.
 */
#include "ModalDriver.h"

#include "framework/core/Resources.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/dialogs/TestSeams_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_resources.strings[AFX_IDS_APP_TITLE] = "Ostrel2";
        AfxSetResources(&m_resources);
    }
    // The framework holds a pointer to m_resources, so it is cleared before the fixture, and the
    // table with it, is destroyed.
    void TearDown() override { AfxSetResources(nullptr); }

    ResourceSet m_resources;
};

// What the real box showed.
struct ShownBox {
    QString caption;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString informative;
};

// The script keeps a reference to shown, so the caller's ShownBox must live until the modal call
// has returned.
ModalDriver::Script Record(ShownBox& shown, Qt::Key closingKey)
{
    return [&shown, closingKey](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // A failed ASSERT leaves only this lambda: the closing key is then not pressed, and the
        // test body goes on once the modal call ends.
        ASSERT_NE(box, nullptr);
        shown.caption = box->windowTitle();
        shown.text = box->text();
        // Qt marks a button's shortcut letter with '&', so "&OK" is recorded as "OK".
        for (QAbstractButton* button : box->buttons())
            shown.buttons << button->text().remove('&');
        shown.icon = box->icon();
        shown.informative = box->informativeText();
        // The key comes last because it closes the box whose state is read above.
        PressKey(dialog, closingKey);
    };
}

// nType is what the caller passes and nShownIcon what the request must report. They differ where
// the flags name no icon: MB_OK alone has to give MB_ICONEXCLAMATION.
struct IconCase {
    const char* name;
    UINT nType;
    UINT nShownIcon;
    QMessageBox::Icon qtIcon;
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxIconTest : public MessageBoxTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(MessageBoxIconTest, ShowsTitleOneOkButtonAndTheIconTheFlagsAskFor)
{
    const IconCase& c = GetParam();
    ModalDriver driver;
    ShownBox shown;
    driver.Then(Record(shown, Qt::Key_Return));

    EXPECT_EQ(AfxMessageBox("Cannot open port ! COM10", c.nType), IDOK);

    // An ASSERT, since the next line indexes the first request.
    ASSERT_EQ(driver.Requests().size(), 1u);
    const CModalRequest& seen = driver.Requests()[0];
    EXPECT_EQ(seen.kind, CModalRequest::Kind::MessageBox);
    EXPECT_EQ(seen.text, "Cannot open port ! COM10");
    // The flags must arrive unchanged, even when the icon had to be chosen: the "Unknown" case
    // keeps 0x70 here while nIcon is MB_ICONEXCLAMATION.
    EXPECT_EQ(seen.nType, c.nType);
    EXPECT_EQ(seen.nIcon, c.nShownIcon);
    EXPECT_EQ(seen.caption, "Ostrel2");

    EXPECT_EQ(shown.caption, "Ostrel2");
    EXPECT_EQ(shown.text, "Cannot open port ! COM10");
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
    EXPECT_EQ(shown.icon, c.qtIcon);
    EXPECT_EQ(driver.HungDialogs(), 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, MessageBoxIconTest,
                         ::testing::Values(IconCase{"PlainOk", MB_OK, MB_ICONEXCLAMATION, QMessageBox::Warning},
                                           IconCase{"Error", MB_ICONERROR, MB_ICONERROR, QMessageBox::Critical},
                                           IconCase{"Information", MB_ICONINFORMATION, MB_ICONINFORMATION,
                                                    QMessageBox::Information},
                                           IconCase{"Warning", MB_ICONEXCLAMATION, MB_ICONEXCLAMATION,
                                                    QMessageBox::Warning},
                                           // Icon bits that name no icon get the warning icon, like no bits.
                                           IconCase{"Unknown", 0x70, MB_ICONEXCLAMATION, QMessageBox::Warning}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter is the way out: 0 for Enter, 1 for Esc and any other value for the close box.
class MessageBoxCloseTest : public MessageBoxTest, public ::testing::WithParamInterface<int> {};

TEST_P(MessageBoxCloseTest, EveryWayOutOfTheBoxIsOk)
{
    ModalDriver driver;
    const int way = GetParam();
    driver.Then([way](QDialog* dialog) {
        if (way == 0)
            PressKey(dialog, Qt::Key_Return);
        else if (way == 1)
            PressKey(dialog, Qt::Key_Escape);
        else
            ClickCloseBox(dialog);
    });
    // With OK as the sole button there is no cancel answer, so Esc and the close box must give
    // IDOK too.
    EXPECT_EQ(AfxMessageBox("Already connected !!!"), IDOK);
    EXPECT_EQ(driver.HungDialogs(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, MessageBoxCloseTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) {
                             return std::string(info.param == 0 ? "Enter" : info.param == 1 ? "Esc" : "CloseBox");
                         });

TEST_F(MessageBoxTest, DetailShowsBelowTheFixedTextAsPlainText)
{
    ModalDriver driver;
    ShownBox shown;
    driver.Then(Record(shown, Qt::Key_Return));
    // The tags are there to catch conversion: the text read back must equal this string character
    // by character, so escaping or stripping them would fail.
    const char* reason = "/tmp/<b>COM2</b> (/dev/ttyUSB0): permission denied";

    EXPECT_EQ(AfxMessageBoxWithDetail("Cannot open port ! COM2", reason, MB_ICONERROR), IDOK);

    ASSERT_EQ(driver.Requests().size(), 1u);
    EXPECT_EQ(driver.Requests()[0].detail, reason);
    EXPECT_EQ(shown.text, "Cannot open port ! COM2");
    EXPECT_EQ(shown.informative, reason);
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
    EXPECT_EQ(shown.caption, "Ostrel2");
}

TEST_F(MessageBoxTest, HookCanAnswerWithoutShowingAnything)
{
    int nAsked = 0;
    // The hook runs before any box exists, and its 7 is no answer an OK box gives, so getting 7
    // back proves that the caller received the hook's own value.
    AfxModalHook previous = AfxSetModalHook([&nAsked](CModalRequest& request) -> INT_PTR {
        ++nAsked;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return request.kind == CModalRequest::Kind::MessageBox ? 7 : -1;
    });
    EXPECT_EQ(AfxMessageBox("Connected with Zorvik", MB_ICONINFORMATION), 7);
    EXPECT_EQ(nAsked, 1);

    // Setting a hook hands back the one it replaces.
    AfxModalHook mine = AfxSetModalHook(std::move(previous));
    ASSERT_TRUE(mine);
    // Calling the returned hook directly shows that it is the lambda above. The call raises nAsked
    // again, which is why the count is checked earlier.
    CModalRequest request;
    request.kind = CModalRequest::Kind::MessageBox;
    EXPECT_EQ(mine(request), 7);
}

// A plain TEST, because the MessageBoxTest fixture would supply the title string whose absence is
// tested.
TEST(MessageBoxCaption, WithoutATitleStringTheApplicationNameIsTheCaption)
{
    AfxSetResources(nullptr);
    ModalDriver driver;
    ShownBox shown;
    driver.Then(Record(shown, Qt::Key_Return));
    AfxMessageBox("No response from device !", MB_ICONERROR);
    EXPECT_EQ(shown.caption, QApplication::applicationName());
    // Without this check, an empty caption would pass the comparison above if the application name
    // were empty too.
    EXPECT_FALSE(shown.caption.isEmpty());
}

}  // namespace
