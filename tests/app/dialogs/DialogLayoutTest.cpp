/*
 * Runs the real Connect and About dialogs modally and compares their controls with a table written
 * in dialog units. For each row of the table the test builds the dialog and hands the driver a
 * callback before DoModal starts; the callback measures the open window, converts the expected
 * units to pixels with the window's own font, and presses Escape, which makes DoModal return
 * IDCANCEL. Rows and controls are matched by position alone, so the table must keep the template's
 * order.
 */
#include "DialogFixture.h"

#include "app/AboutBox.h"
#include "app/ConnectDlg.h"
#include "res/Maker.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <memory>

namespace {

enum class Control { Button, Text, List, Frame, Icon };

// The text is compared for every kind of control, so lists and icons carry an empty one. For an
// icon, cx and cy are not checked.
struct ExpectedItem {
    Control control;
    std::string text;
    int x, y, cx, cy;  // dialog units
};

// The dialog comes from a factory because the table is built at program start, before SetUp has
// installed the resources.
struct ExpectedLayout {
    const char* name;
    std::function<std::unique_ptr<CDialog>()> make;
    const char* caption;
    int cx, cy;
    std::vector<ExpectedItem> items;
};

// Compared character for character, spacing included. It must stand before kLayouts, which copies
// it during initialization.
const std::string kDescription =
    "Plots the graphs of data value received from Serial Port. Microcontroller converts an analog value read "
    "from a  sensor and send them via serial port. This data is nicly ploted by the software.";

const ExpectedLayout kLayouts[] = {
    {"Connect", [] { return std::make_unique<CConnectDlg>(); }, "Connect to Zorvik(TM)", 201, 110,
     {{Control::Button, "OK", 88, 79, 50, 14},
      {Control::Button, "Cancel", 144, 78, 50, 14},
      {Control::Text, "Port", 15, 26, 28, 14},
      {Control::List, "", 78, 25, 103, 97},
      {Control::Text, "Baud Rate", 15, 46, 37, 22},
      {Control::List, "", 78, 46, 103, 91},
      {Control::Frame, std::string("Connect to Zorvik(TM) - ") + kMakerWebAddress, 7, 7, 187, 63},
      {Control::Icon, "", 7, 71, 20, 20}}},
    {"About", [] { return std::make_unique<CAboutBox>(); }, "About Ostrel", 235, 126,
     {{Control::Icon, "", 11, 19, 21, 20},
      {Control::Text, kDescription, 40, 22, 188, 31},
      {Control::Text, kMakerCopyright, 7, 100, 221, 8},
      {Control::Button, "OK", 171, 71, 50, 14},
      {Control::Text, kMakerWebAddress, 40, 58, 168, 12},
      {Control::Frame, "Ostrel", 7, 7, 221, 88}}},
};

// The original platform's arithmetic, from the font the dialog shows.
struct Units {
    explicit Units(const QFont& font)
    {
        const QFontMetrics metrics(font);
        // The average is rounded to a whole pixel before any scaling, so an advance of 333 over
        // the 52 letters (6.4) counts as 6 everywhere.
        avgWidth = int(std::lround(metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0));
        height = metrics.height();
    }
    // Multiplies before dividing and rounds once, halves upward: with an average width of 6, 50
    // units give 75 pixels and 201 units (301.5) give 302.
    int X(int du) const { return int(std::lround(du * avgWidth / 4.0)); }
    int Y(int du) const { return int(std::lround(du * height / 8.0)); }
    int avgWidth = 0;
    int height = 0;
};

// A combo box matches none of the casts and yields an empty string, as the list rows expect.
QString TextOf(QWidget* control)
{
    if (auto* button = qobject_cast<QPushButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    return {};
}

// Texts and icons are both QLabel, so the content tells them apart: a non-empty text or a non-null
// pixmap.
bool IsControl(QWidget* widget, Control control)
{
    switch (control) {
    case Control::Button: return qobject_cast<QPushButton*>(widget);
    case Control::Text: return qobject_cast<QLabel*>(widget) && !qobject_cast<QLabel*>(widget)->text().isEmpty();
    case Control::List: return qobject_cast<QComboBox*>(widget);
    case Control::Frame: return qobject_cast<QGroupBox*>(widget);
    case Control::Icon: return qobject_cast<QLabel*>(widget) && !qobject_cast<QLabel*>(widget)->pixmap().isNull();
    }
    return false;
}

void ExpectPlaced(QWidget* widget, const ExpectedItem& item, const Units& u)
{
    const QRect at = widget->geometry();
    EXPECT_EQ(at.x(), u.X(item.x));
    EXPECT_EQ(at.y(), u.Y(item.y));
    if (item.control == Control::Icon) {
        // An icon control takes the size of its icon, the standard 32 x 32 image.
        EXPECT_EQ(at.size(), QSize(32, 32));
    } else if (item.control == Control::List) {
        // The template height includes the dropped-down list; closed, the box is shorter.
        EXPECT_EQ(at.width(), u.X(item.cx));
        // The closed height is not derived from the template, so it is only bounded.
        EXPECT_GT(at.height(), 0);
        EXPECT_LT(at.height(), u.Y(item.cy));
    } else if (item.control == Control::Text) {
        // A text keeps its template box unless that cuts its last line: then
        // the box holds every line, descenders included.
        const int needed = qobject_cast<QLabel*>(widget)->heightForWidth(at.width());
        EXPECT_EQ(at.width(), u.X(item.cx));
        EXPECT_EQ(at.height(), std::max(u.Y(item.cy), needed));
        // A floor independent of heightForWidth: the check above would still pass if both of its
        // values were too small for one line.
        EXPECT_GE(at.height(), QFontMetrics(widget->font()).lineSpacing());
    } else {
        EXPECT_EQ(at.size(), QSize(u.X(item.cx), u.Y(item.cy)));
    }
}

// GoogleTest finds this by the argument's namespace and prints the name instead of the object's
// raw bytes.
void PrintTo(const ExpectedLayout& layout, std::ostream* os) { *os << layout.name; }

class DialogLayoutTest : public AppDialogTest, public ::testing::WithParamInterface<ExpectedLayout> {};

TEST_P(DialogLayoutTest, ControlsStandAtTheTemplatePositionsInPixels)
{
    const ExpectedLayout& layout = GetParam();
    std::unique_ptr<CDialog> dlg = layout.make();
    // The captured references stay valid because the callback runs inside DoModal below, while
    // these locals are alive.
    m_driver.Then([&](QDialog* window) {
        EXPECT_EQ(window->windowTitle().toStdString(), layout.caption);
        EXPECT_EQ(window->font().pointSize(), 8);
        const Units u(window->font());
        EXPECT_EQ(window->size(), QSize(u.X(layout.cx), u.Y(layout.cy)));
        for (std::size_t i = 0; i < layout.items.size(); ++i) {
            SCOPED_TRACE("template item " + std::to_string(i + 1));
            const ExpectedItem& item = layout.items[i];
            QWidget* widget = dlg->GetItemPeer(int(i));
            // ExpectPlaced dereferences the widget, so a missing one must end the callback here.
            ASSERT_NE(widget, nullptr);
            EXPECT_TRUE(IsControl(widget, item.control));
            EXPECT_EQ(TextOf(widget).toStdString(), item.text);
            ExpectPlaced(widget, item, u);
        }
        // One past the last row must be empty; otherwise an extra control in the template would go
        // unnoticed.
        EXPECT_EQ(dlg->GetItemPeer(int(layout.items.size())), nullptr);
        auto* ok = qobject_cast<QPushButton*>(dlg->GetDlgItemPeer(IDOK));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
}

// The row name becomes the test name's suffix, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Templates, DialogLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
