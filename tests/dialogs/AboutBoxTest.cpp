/*
 * Checks the result the about box gives for each way of closing it: IDOK from the OK button and
 * Enter, IDCANCEL from Esc and the close box. Each case carries a function that closes the dialog;
 * the test queues it with the driver, and it runs while DoModal() blocks.
 */
#include "DialogFixture.h"

#include "dialogs/AboutBox.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

struct CloseCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*close)(CAboutBox&, QDialog*);
    INT_PTR expected;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class AboutBoxTest : public AppDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AboutBoxTest, ClosesAsTheFrameworkDialogDoes)
{
    CAboutBox box;
    m_driver.Then([&box](QDialog* window) { GetParam().close(box, window); });
    EXPECT_EQ(box.DoModal(), GetParam().expected);
    EXPECT_FALSE(box.HasPeer());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutBoxTest,
    ::testing::Values(CloseCase{"OkButton",
                                [](CAboutBox& box, QDialog*) {
                                    QTest::mouseClick(box.GetDlgItemPeer(IDOK), Qt::LeftButton);
                                },
                                IDOK},
                      CloseCase{"Enter", [](CAboutBox&, QDialog* window) { PressKey(window, Qt::Key_Return); },
                                IDOK},
                      CloseCase{"Esc", [](CAboutBox&, QDialog* window) { PressKey(window, Qt::Key_Escape); },
                                IDCANCEL},
                      CloseCase{"CloseBox", [](CAboutBox&, QDialog* window) { ClickCloseBox(window); }, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
