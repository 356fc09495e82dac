// The log of the path a view's pictures take: silent unless asked for, and
// then each reason told once.
#include "TestShell.h"

#include <QLoggingCategory>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class CPlainView : public CView {
public:
    void OnDraw(CDC*) override {}
};

std::vector<QString> g_said;

void Collect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QString(context.category) == QStringLiteral("ostrel2.surface"))
        g_said.push_back(text);
}

// Makes a top-level view and lets it go again.
void MakeView()
{
    auto view = std::make_unique<CPlainView>();
    ASSERT_TRUE(view->Create(nullptr, CRect(0, 0, 40, 30)));
    view->DestroyWindow();
}

class SurfaceLog : public testing::Test {
protected:
    void SetUp() override { m_previous = qInstallMessageHandler(Collect); }
    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        g_said.clear();
    }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(SurfaceLog, SaysOnceWhyViewsPaintThroughQtAndNothingUnlessAskedTo)
{
    MakeView();
    EXPECT_TRUE(g_said.empty()) << "the log is off by default";

    QLoggingCategory::setFilterRules(QStringLiteral("ostrel2.surface.info=true"));
    MakeView();
    MakeView();
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_TRUE(g_said[0].contains(QStringLiteral("through Qt"))) << g_said[0].toStdString();
    EXPECT_TRUE(g_said[0].contains(QStringLiteral("offscreen"))) << g_said[0].toStdString();
}

}  // namespace
