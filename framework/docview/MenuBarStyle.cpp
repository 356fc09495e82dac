#include "framework/docview/MenuBarStyle_p.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QWidget>

namespace {

constexpr int kIconSize = 16;

// Two chevrons pointing the way the bar's hidden menus lie.
QIcon OverflowIcon(const QWidget* widget)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
    QPixmap pixmap(QSize(kIconSize, kIconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    painter.setPen(QPen(palette.color(QPalette::ButtonText), 1.5));
    const bool leftward = widget ? widget->layoutDirection() == Qt::RightToLeft : QApplication::isRightToLeft();
    for (int x : {4, 9}) {
        const qreal tip = leftward ? kIconSize - x - 3 : x + 3;
        const qreal back = leftward ? kIconSize - x : x;
        painter.drawPolyline(QPolygonF({{back, 4.5}, {tip, 8}, {back, 11.5}}));
    }
    return QIcon(pixmap);
}

class OverflowIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        if (icon == SP_ToolBarHorizontalExtensionButton)
            return OverflowIcon(widget);
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

}  // namespace

void AfxPrepareMenuBars()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The style chosen for the application (by platform, -style or
    // QT_STYLE_OVERRIDE), with its one file-borne icon the bar uses replaced.
    QApplication::setStyle(new OverflowIconStyle(QApplication::style()->name()));
}
