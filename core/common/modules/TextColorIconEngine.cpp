#include "TextColorIconEngine.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace ZCore {
namespace UtilityModules {

TextColorIconEngine::TextColorIconEngine(const QIcon& source)
    : _source(source)
{
}

TextColorIconEngine::~TextColorIconEngine() = default;

void TextColorIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, drawn);
}

QPixmap TextColorIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap glyph = _source.pixmap(size, QIcon::Normal, state);
    if (glyph.isNull())
        return glyph;
    const QPalette palette = QApplication::palette();
    const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    QPainter painter(&glyph);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(glyph.rect(), palette.color(group, QPalette::ButtonText));
    return glyph;
}

QSize TextColorIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return _source.actualSize(size, mode, state);
}

QIconEngine* TextColorIconEngine::clone() const
{
    return new TextColorIconEngine(_source);
}

QString TextColorIconEngine::key() const
{
    return engineKey();
}

QString TextColorIconEngine::engineKey()
{
    return QStringLiteral("TextColorIconEngine");
}

} // namespace UtilityModules
} // namespace ZCore
