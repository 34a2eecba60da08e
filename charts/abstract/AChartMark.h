#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QRectF>
#include <QString>
#include <QTimer>

namespace ZChart {
namespace Abstract {

// What every family's mark looks like and how it takes the keyboard: a
// hollow triangle whose tip is the mark's point, its label above it, arrow
// keys that move it faster while held, and Backspace or Delete asking for
// its removal. Where it sits and what it reads is the family's.
class AChartMark : public QGraphicsObject {
    Q_OBJECT
public:
    static constexpr quint16 MOD_NONE = 0xFFFF;
    static constexpr quint16 MOD_REFERENCE = 0;
    static constexpr quint16 MOD_DELTA = 1;

    explicit AChartMark(QGraphicsItem* parent_item = nullptr);
    ~AChartMark() override;

    QString getLabelText() const { return _label_text; }
    QRectF getLabelRect() const { return _label_rect; }
    const QFont& getFont() const { return _font; }
    int getStep() const { return _step; }
    const QTimer& getStepTimer() const { return _step_timer; }

    // "M" and index + 1 without modifier, "R" for the reference, "D" and
    // delta number + 1 for a delta mark; empty for any other modifier.
    static QString labelFor(quint16 mod_type, int index, int delta_number);
    // A stored modifier as the markers page sets one: none, reference or
    // delta; any other is none, with one warning under tag.
    static quint16 restoredModType(const QString& tag, int stored);
    // The colour a mark is drawn in: a valid custom colour wins over the
    // default one while custom colours are used.
    static QColor outlineColorFor(bool selected, const QColor& default_color, const QColor& selected_color,
                                  bool use_custom, const QColor& custom_default, const QColor& custom_selected);
    // The "Marks" section's outline colours of the current profile; each
    // replaces its argument only when it names a valid colour.
    static void readProfileOutlineColors(QColor& default_color, QColor& selected_color);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    // Stores the text and centres its box 35 pixels above the point.
    void setLabelText(const QString& text);
    // Whether the triangle is traced once more, antialiased, over its wide
    // outline (the WBQ marks' look).
    void setSmoothOutlinePass(bool on) { _smooth_outline_pass = on; }

    virtual QColor currentOutlineColor() const = 0;
    virtual bool isMovableByUser() const = 0;
    // An arrow key moved the mark by steps points (signed).
    virtual void stepBy(int steps) = 0;
    // Backspace or Delete; the mark may be gone when this returns.
    virtual void requestRemoval() = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool _arrow_held = false;
    QTimer _step_timer;
    int _step_interval = 1250;
    int _step = 1;
    QFont _font;
    QString _label_text;
    QRectF _label_rect;
    bool _smooth_outline_pass = false;
};

} // namespace Abstract
} // namespace ZChart
