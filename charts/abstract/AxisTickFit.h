#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>

#include <functional>

class QFont;
class QRectF;

namespace QtCharts {
class QChart;
class QValueAxis;
}

namespace ZChart {
namespace Abstract {

// Fits a chart's value axes to the room its plot leaves. Qt Charts gives a
// tick label (plot side / ticks) - 8 px and cuts a larger one to "...", and
// cuts an axis title longer than its plot side; so on a small view the
// asked tick count comes down to what fits (a subset of the asked ticks
// where that keeps enough of them), the labels show the decimals the step
// needs, and the titles shrink with the view. Families say what they want
// with askTickCount / askLabelFormat; the axes show the fitted values. A
// fit sets only what differs, so it never sets off another one.
class AxisTickFit : public QObject {
    Q_OBJECT
public:
    // Qt Charts' padding on either side of a label, and its text items' margin.
    static constexpr qreal LABEL_PADDING = 4.0;
    static constexpr qreal TEXT_MARGIN = 0.5;
    // The smallest title text the fit goes down to.
    static constexpr int MIN_TITLE_PIXELS = 8;
    // The smallest label text, for very small views.
    static constexpr int MIN_LABEL_PIXELS = 8;

    explicit AxisTickFit(QtCharts::QChart* chart);

    // What a family asks of an axis; the fit shows it, or less when it
    // does not fit.
    static void askTickCount(QtCharts::QValueAxis* axis, int count);
    static void askLabelFormat(QtCharts::QValueAxis* axis, const QString& format);
    static int askedTickCount(const QtCharts::QValueAxis* axis);
    static QString askedLabelFormat(const QtCharts::QValueAxis* axis);

    // The most ticks, up to asked (at least 2), whose labels fit a side of
    // length px when extent(ticks) is the largest label's size along it:
    // a subset of the asked ticks where that keeps half of them, else the
    // most whose decimals(ticks) are no more than the asked ticks need.
    static int fittedTicks(int asked, qreal length, const std::function<qreal(int)>& extent,
                           const std::function<int(int)>& decimals = {});
    // The fewest decimals, at most most, that show every tick of [min, max]
    // within a hundredth of a step of its value.
    static int decimalsFor(double min, double max, int ticks, int most);
    // N of "%.Nf"; -1 for any other format, which is shown as asked.
    static int decimalsOf(const QString& format);
    // The labels Qt Charts makes for the ticks of [min, max] with format.
    static QStringList tickLabels(double min, double max, int ticks, const QString& format);
    // A text's box as Qt Charts measures it.
    static QSizeF textBox(const QFont& font, const QString& text);
    // The least plot height a chart keeps: room for two ticks' labels of
    // its y axis and the grid between them, and for the axis title.
    static qreal minPlotHeight(const QtCharts::QValueAxis* y_axis);

    // Fits every visible value axis of the chart to its plot now.
    void refit();

private:
    // The chart no larger than its view.
    void keepWithinView();
    void watchAxes();
    void fitTicks(QtCharts::QValueAxis* axis, qreal length, bool horizontal);
    void fitFonts(const QRectF& plot);

    QtCharts::QChart* _chart = nullptr;
    bool _fitting = false;
};

} // namespace Abstract
} // namespace ZChart
