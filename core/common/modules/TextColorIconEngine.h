#pragma once

#include <QIcon>
#include <QIconEngine>

namespace ZCore {
namespace UtilityModules {

// Draws a one-colour glyph icon in the application palette's button text
// colour at the time it is painted, so that the icon follows a change of
// theme as the button's text does. The source icon gives the shape (its
// alpha); its own colours are not used.
class TextColorIconEngine : public QIconEngine {
public:
    explicit TextColorIconEngine(const QIcon& source);
    ~TextColorIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

    static QString engineKey();

private:
    QIcon _source;
};

} // namespace UtilityModules
} // namespace ZCore
