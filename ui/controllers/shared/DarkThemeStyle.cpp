#include "DarkThemeStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace Controller {
namespace Shared {

namespace {

// 3.6:1 on the dark window; a disabled box's outline dimmed, as its text is.
const QColor OUTLINE(140, 140, 140);
const QColor OUTLINE_DISABLED(95, 95, 95);

} // namespace

DarkThemeStyle::DarkThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void DarkThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox || !option || !painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(option->state & State_Enabled ? OUTLINE : OUTLINE_DISABLED);
    // Where Fusion draws its own outline.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace Shared
} // namespace Controller
