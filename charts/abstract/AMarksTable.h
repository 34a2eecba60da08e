#pragma once

#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QRect>
#include <QWidget>

class QLabel;

namespace ZChart {
namespace Abstract {

// The read-out panel every family's chart view shows in the top-right
// corner of its plot: a scroll area with one label in the fixed-width font,
// black on the light theme and white otherwise, over a half-transparent
// panel of the plot's colour, and the point size kept in the view's
// settings (`marks_table_font_size`; a plot too narrow for the read-outs
// shows them smaller, down to MIN_FIT_FONT_SIZE, and a line still too wide
// there ends in "…" instead of losing digits unseen). It lies above the
// marks, so no triangle covers a read-out, and keeps to at most half the
// plot's height, so the plot stays in sight; what does not fit scrolls, and
// a panel lower than its text shows whole lines only.
class AMarksTable : public QWidget, public ZCore::ITaggable, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    static constexpr quint16 DEFAULT_FONT_SIZE = 9;
    // The least point size a narrow plot brings the read-outs down to.
    static constexpr int MIN_FIT_FONT_SIZE = 6;
    // The point sizes a profile may keep; a size outside is taken to the
    // nearer end.
    static constexpr quint16 MIN_FONT_SIZE = MIN_FIT_FONT_SIZE;
    static constexpr quint16 MAX_FONT_SIZE = 24;
    // The most layouts of the text one fit to the plot does, whatever the
    // size asked.
    static constexpr int MAX_FIT_LAYOUTS = 4;
    // Above every mark (40, 42 selected).
    static constexpr qreal Z_VALUE = 50.0;

    // The panel's place for a plot area (view pixels) and a text of that
    // size: the plot's top-right corner, no wider than the plot, and no
    // higher than half of it unless one line needs more.
    static QRect placeInPlot(const QRectF& plot, const QSize& text, int line_height);

    // The class's qualified name starts its settings log lines.
    explicit AMarksTable(const QString& qualified_name);
    ~AMarksTable() override;

    // 0 light (black text), any other dark (white text).
    void applyTheme(int theme_index);
    int getThemeIndex() const { return _theme_index; }

    QLabel* label() const { return _label; }
    // The read-outs in full; the label shows them fitted to the plot.
    const QString& readouts() const { return _readouts; }
    // Layouts of the text the last fit did.
    int lastFitLayouts() const { return _fit_layouts; }
    quint16 getFontSize() const { return _font_size; }
    const QFont& getFont() const { return _font; }

    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

protected:
    // The scroll area with its label; content_margins around the label.
    void buildLayout(const QMargins& content_margins);
    // Keeps the read-outs; the next fitToPlot shows them.
    void setReadouts(const QString& text) { _readouts = text; }
    // Sizes and moves the panel to its place in the plot area (view
    // pixels) for its current text.
    void fitToPlot(const QRectF& plot);
    void paintEvent(QPaintEvent* event) override;
    // The label takes the font at the font size.
    virtual void applyFontSize();

    int _right_margin = 10;
    int _vertical_margin = 10;

private:
    // The widest line of the read-outs at a point size; one layout.
    int textWidth(int points);
    // The largest size up to the one asked at which the read-outs fit the
    // room, or the least size; at most MAX_FIT_LAYOUTS layouts.
    int fittingPointSize(int room);

    QString _qualified_name;
    QString _readouts;
    int _fit_layouts = 0;
    QLabel* _label = nullptr;
    QMargins _content_margins;
    quint16 _font_size = DEFAULT_FONT_SIZE;
    QFont _font;
    int _theme_index = 1;
};

} // namespace Abstract
} // namespace ZChart
