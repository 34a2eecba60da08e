#include "AChartMark.h"

#include <QDebug>

#include "core/common/EnumPrinter.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace ZChart {
namespace Abstract {

AChartMark::AChartMark(QGraphicsItem* parent_item)
    : QGraphicsObject(parent_item)
{
    _font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    _font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    _font.setPointSize(11);
    _font.setBold(true);
    _step_timer.setInterval(_step_interval);
    _step_timer.setSingleShot(false);
    connect(&_step_timer, &QTimer::timeout, this, [this] { ++_step; });
}

AChartMark::~AChartMark() = default;

QString AChartMark::labelFor(quint16 mod_type, int index, int delta_number)
{
    switch (mod_type) {
    case MOD_NONE: return QStringLiteral("M%1").arg(index + 1);
    case MOD_REFERENCE: return QStringLiteral("R");
    case MOD_DELTA: return QStringLiteral("D%1").arg(delta_number + 1);
    default: return QString();
    }
}

quint16 AChartMark::restoredModType(const QString& tag, int stored)
{
    if (stored == MOD_NONE || stored == MOD_REFERENCE || stored == MOD_DELTA)
        return quint16(stored);
    qWarning().noquote() << tag << QStringLiteral(">> mod_type %1 in the profile is not offered, none taken").arg(stored);
    return MOD_NONE;
}

QColor AChartMark::outlineColorFor(bool selected, const QColor& default_color, const QColor& selected_color,
                                   bool use_custom, const QColor& custom_default, const QColor& custom_selected)
{
    if (selected)
        return use_custom && custom_selected.isValid() ? custom_selected : selected_color;
    return use_custom && custom_default.isValid() ? custom_default : default_color;
}

void AChartMark::readProfileOutlineColors(QColor& default_color, QColor& selected_color)
{
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings))
        return;
    settings.beginGroup(ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Marks));
    const QColor default_read(settings.value(QStringLiteral("default_outline_color"), ""));
    if (default_read.isValid())
        default_color = default_read;
    const QColor selected_read(settings.value(QStringLiteral("selected_outline_color"), ""));
    if (selected_read.isValid())
        selected_color = selected_read;
    settings.endGroup();
}

void AChartMark::setLabelText(const QString& text)
{
    prepareGeometryChange();
    _label_text = text;
    const QFontMetrics metrics(_font);
    const int advance = metrics.horizontalAdvance(text);
    _label_rect = QRectF(-((advance + 6) / 2), -35, advance + 6, metrics.height());
    update();
}

QRectF AChartMark::boundingRect() const
{
    const qreal left = qMin(_label_rect.left(), qreal(-7));
    const qreal right = qMax(_label_rect.right(), qreal(7));
    return QRectF(QPointF(left, _label_rect.top()), QPointF(right, 2));
}

void AChartMark::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QPainterPath path(QPointF(0, 0));
    path.lineTo(-5, -15);
    path.lineTo(5, -15);
    path.lineTo(0, 0);
    const QColor color = currentOutlineColor();
    painter->setFont(_font);
    painter->setPen(QPen(color, 3));
    painter->drawPath(path);
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (_smooth_outline_pass) {
        painter->setPen(QPen(color));
        painter->drawPath(path);
    }
    painter->fillRect(_label_rect, QColor(0, 0, 0, 200));
    painter->setPen(QPen(color));
    painter->drawText(_label_rect, Qt::AlignCenter, _label_text);
}

void AChartMark::keyPressEvent(QKeyEvent* event)
{
    if (!isMovableByUser())
        return;
    event->accept();
    int direction = 0;
    if (event->key() == Qt::Key_Left)
        direction = -1;
    else if (event->key() == Qt::Key_Right)
        direction = 1;
    else
        return;
    _arrow_held = true;
    if (event->isAutoRepeat() && !_step_timer.isActive())
        _step_timer.start();
    stepBy(direction * _step);
}

void AChartMark::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        requestRemoval();
        return;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !event->isAutoRepeat())
        _arrow_held = false;
    if (!_arrow_held) {
        _step_timer.stop();
        _step = 1;
    }
}

} // namespace Abstract
} // namespace ZChart
