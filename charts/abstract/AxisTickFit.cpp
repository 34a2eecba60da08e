#include "AxisTickFit.h"

#include <QChart>
#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QRegularExpression>
#include <QTextDocument>
#include <QValueAxis>
#include <QtGlobal>

#include <cmath>

namespace ZChart {
namespace Abstract {

namespace {

// What a family asked of an axis, kept on the axis so that it dies with it.
constexpr char ASKED_TICKS[] = "tessalyAskedTicks";
constexpr char ASKED_FORMAT[] = "tessalyAskedFormat";
constexpr char ASKED_TITLE_PIXELS[] = "tessalyAskedTitlePixels";
constexpr char ASKED_LABEL_PIXELS[] = "tessalyAskedLabelPixels";
constexpr char ASKED_MARGIN[] = "tessalyAskedMargin";
constexpr char WATCHED[] = "tessalyTickFitWatched";

// The size at which a chart shows its fonts and margins as asked; smaller
// charts scale them down, as far as the least sizes below.
constexpr qreal FULL_FONT_HEIGHT = 360.0;
constexpr qreal FULL_FONT_WIDTH = 480.0;
constexpr int MIN_CHART_TITLE_PIXELS = 9;
constexpr int MIN_MARGIN = 4;
// A chart lower than this gives its title's line to the plot: its axes
// tell what it shows, the title only repeats it.
constexpr qreal TITLED_CHART_HEIGHT = 130.0;
constexpr char ASKED_TITLE[] = "tessalyAskedTitle";

int pixelsOf(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return qRound(font.pointSizeF() * 96.0 / 72.0);
}

QFont withPixels(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

int scaled(int asked, qreal scale, int least)
{
    return qBound(qMin(least, asked), qRound(asked * scale), asked);
}

// What was asked of a font size, a margin or a title: the current one,
// unless it is the one the fit showed last. The fit marks what it shows.
QVariant askedOf(QObject* holder, const char* key, const QVariant& current)
{
    const QByteArray shown_key = QByteArray(key) + "Shown";
    const QVariant asked = holder->property(key);
    if (asked.isValid() && holder->property(shown_key.constData()) == current)
        return asked;
    holder->setProperty(key, current);
    return current;
}

void markShown(QObject* holder, const char* key, const QVariant& shown)
{
    holder->setProperty((QByteArray(key) + "Shown").constData(), shown);
}

// From pixels down to the least title size, the first at which the text is
// no wider than room.
int shrunkToFit(const QFont& font, const QString& text, int pixels, qreal room)
{
    while (pixels > AxisTickFit::MIN_TITLE_PIXELS
           && AxisTickFit::textBox(withPixels(font, pixels), text).width() > room)
        --pixels;
    return pixels;
}

// The unit of a "Name (unit)" title, which alone still tells what the axis
// shows; empty for a title of another form.
QString unitOf(const QString& title)
{
    static const QRegularExpression unit(QStringLiteral("\\(([^()]+)\\)\\s*$"));
    const QRegularExpressionMatch match = unit.match(title);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

AxisTickFit::AxisTickFit(QtCharts::QChart* chart)
    : QObject(chart)
    , _chart(chart)
{
    connect(_chart, &QtCharts::QChart::plotAreaChanged, this, &AxisTickFit::refit);
}

void AxisTickFit::askTickCount(QtCharts::QValueAxis* axis, int count)
{
    if (!axis)
        return;
    axis->setProperty(ASKED_TICKS, count);
    axis->setTickCount(count);
}

void AxisTickFit::askLabelFormat(QtCharts::QValueAxis* axis, const QString& format)
{
    if (!axis)
        return;
    axis->setProperty(ASKED_FORMAT, format);
    axis->setLabelFormat(format);
}

int AxisTickFit::askedTickCount(const QtCharts::QValueAxis* axis)
{
    const QVariant asked = axis->property(ASKED_TICKS);
    return asked.isValid() ? asked.toInt() : axis->tickCount();
}

QString AxisTickFit::askedLabelFormat(const QtCharts::QValueAxis* axis)
{
    const QVariant asked = axis->property(ASKED_FORMAT);
    return asked.isValid() ? asked.toString() : axis->labelFormat();
}

int AxisTickFit::fittedTicks(int asked, qreal length, const std::function<qreal(int)>& extent,
                             const std::function<int(int)>& decimals)
{
    asked = qMax(2, asked);
    const auto fits = [&](int ticks) { return length / ticks - 2.0 * LABEL_PADDING >= extent(ticks); };
    int most = 2;
    for (int ticks = asked; ticks > 2; --ticks) {
        if (fits(ticks)) {
            most = ticks;
            break;
        }
    }
    if (most == asked)
        return asked;
    // Every k-th of the asked ticks keeps the family's grid, when that
    // leaves at least half the steps that would fit.
    for (int ticks = most; ticks > 2; --ticks) {
        if ((asked - 1) % (ticks - 1) != 0)
            continue;
        if (2 * (ticks - 1) >= most - 1)
            return ticks;
        break;
    }
    // Else the most ticks whose labels are as round as the asked ones.
    if (decimals) {
        const int round = decimals(asked);
        for (int ticks = most; ticks > 2; --ticks) {
            if (decimals(ticks) <= round)
                return ticks;
        }
    }
    return most;
}

int AxisTickFit::decimalsFor(double min, double max, int ticks, int most)
{
    if (most <= 0 || ticks < 2 || !std::isfinite(min) || !std::isfinite(max) || max <= min)
        return qMax(0, most);
    const double step = (max - min) / (ticks - 1);
    const double tolerance = step / 100.0;
    for (int decimals = 0; decimals < most; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        bool close = true;
        for (int i = 0; i < ticks && close; ++i) {
            const double value = min + i * step;
            close = std::abs(std::round(value * scale) / scale - value) <= tolerance;
        }
        if (close)
            return decimals;
    }
    return most;
}

int AxisTickFit::decimalsOf(const QString& format)
{
    static const QRegularExpression fixed(QStringLiteral("^%\\.(\\d)f$"));
    const QRegularExpressionMatch match = fixed.match(format);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList AxisTickFit::tickLabels(double min, double max, int ticks, const QString& format)
{
    // As Qt Charts makes them: integer conversions take the value as an
    // integer, any other one the double.
    const QByteArray printf_format = format.toLatin1();
    const bool integer = format.endsWith(QLatin1Char('i')) || format.endsWith(QLatin1Char('d'));
    QStringList labels;
    for (int i = 0; i < ticks; ++i) {
        const double value = ticks > 1 ? min + i * (max - min) / (ticks - 1) : min;
        labels << (integer ? QString::asprintf(printf_format.constData(), int(qint64(value)))
                           : QString::asprintf(printf_format.constData(), value));
    }
    return labels;
}

QSizeF AxisTickFit::textBox(const QFont& font, const QString& text)
{
    // Measured as Qt Charts measures its labels, with a text item's box.
    static QGraphicsTextItem* probe = [] {
        auto* item = new QGraphicsTextItem();
        item->document()->setDocumentMargin(TEXT_MARGIN);
        return item;
    }();
    probe->setFont(font);
    probe->setHtml(text);
    return probe->boundingRect().size();
}

qreal AxisTickFit::minPlotHeight(const QtCharts::QValueAxis* y_axis)
{
    // Two ticks' room, and a label's height more for the grid between them;
    // and the title whole in its least size.
    const qreal label = textBox(y_axis->labelsFont(), QStringLiteral("0")).height();
    const qreal title = y_axis->titleText().isEmpty()
        ? 0.0
        : textBox(withPixels(y_axis->titleFont(), MIN_TITLE_PIXELS), y_axis->titleText()).width();
    return qMax(2.0 * (label + 2.0 * LABEL_PADDING) + label, title);
}

void AxisTickFit::refit()
{
    if (_fitting || !_chart)
        return;
    _fitting = true;
    watchAxes();
    const QRectF plot = _chart->plotArea();
    if (plot.width() > 0.0 && plot.height() > 0.0) {
        fitFonts(plot);
        for (QtCharts::QAbstractAxis* axis : _chart->axes()) {
            auto* value_axis = qobject_cast<QtCharts::QValueAxis*>(axis);
            if (!value_axis || !value_axis->isVisible())
                continue;
            const bool horizontal = value_axis->orientation() == Qt::Horizontal;
            fitTicks(value_axis, horizontal ? plot.width() : plot.height(), horizontal);
        }
    }
    _fitting = false;
    keepWithinView();
}

void AxisTickFit::keepWithinView()
{
    // A view resized while the chart's fonts were larger than the fit left
    // them got a chart as large as those needed, cut at the view's edge; the
    // view's next resize alone would have given it its room.
    const QGraphicsScene* scene = _chart->scene();
    if (!scene || scene->views().isEmpty())
        return;
    const QSizeF room = scene->views().constFirst()->size();
    const QSizeF size = _chart->size();
    if (size.width() > room.width() || size.height() > room.height())
        _chart->resize(size.boundedTo(room));
}

void AxisTickFit::watchAxes()
{
    for (QtCharts::QAbstractAxis* axis : _chart->axes()) {
        auto* value_axis = qobject_cast<QtCharts::QValueAxis*>(axis);
        if (!value_axis || value_axis->property(WATCHED).toBool())
            continue;
        value_axis->setProperty(WATCHED, true);
        // A count or format set straight on the axis is what is asked.
        connect(value_axis, &QtCharts::QValueAxis::tickCountChanged, this, [this, value_axis](int count) {
            if (!_fitting)
                value_axis->setProperty(ASKED_TICKS, count);
            refit();
        });
        connect(value_axis, &QtCharts::QValueAxis::labelFormatChanged, this,
                [this, value_axis](const QString& format) {
                    if (!_fitting)
                        value_axis->setProperty(ASKED_FORMAT, format);
                    refit();
                });
        connect(value_axis, &QtCharts::QValueAxis::rangeChanged, this, &AxisTickFit::refit);
        connect(value_axis, &QtCharts::QAbstractAxis::visibleChanged, this, &AxisTickFit::refit);
        connect(value_axis, &QtCharts::QAbstractAxis::titleTextChanged, this, &AxisTickFit::refit);
    }
}

void AxisTickFit::fitTicks(QtCharts::QValueAxis* axis, qreal length, bool horizontal)
{
    const int asked_ticks = askedTickCount(axis);
    const QString asked_format = askedLabelFormat(axis);
    const int most_decimals = decimalsOf(asked_format);
    const double min = axis->min();
    const double max = axis->max();
    const QFont font = axis->labelsFont();
    const auto decimals = [&](int ticks) {
        return most_decimals < 0 ? 0 : decimalsFor(min, max, ticks, most_decimals);
    };
    const auto format_for = [&](int ticks) {
        return most_decimals < 0 ? asked_format : QStringLiteral("%.%1f").arg(decimals(ticks));
    };
    const qreal label_height = textBox(font, QStringLiteral("0")).height();
    const auto extent = [&](int ticks) {
        if (!horizontal)
            return label_height;
        qreal widest = 0.0;
        for (const QString& label : tickLabels(min, max, ticks, format_for(ticks)))
            widest = qMax(widest, textBox(font, label).width());
        return widest;
    };
    const int ticks = fittedTicks(asked_ticks, length, extent, decimals);
    const QString format = format_for(ticks);
    if (axis->tickCount() != ticks)
        axis->setTickCount(ticks);
    if (axis->labelFormat() != format)
        axis->setLabelFormat(format);
}

void AxisTickFit::fitFonts(const QRectF& plot)
{
    const QSizeF size = _chart->size();
    const qreal scale = qMin(qreal(1.0), qMin(size.height() / FULL_FONT_HEIGHT, size.width() / FULL_FONT_WIDTH));

    const QMargins margins = _chart->margins();
    const int asked_margin = askedOf(_chart, ASKED_MARGIN, margins.top()).toInt();
    // Margins give way faster than text: on a small view the plot needs the room.
    const int margin = scaled(asked_margin, scale * scale, MIN_MARGIN);
    markShown(_chart, ASKED_MARGIN, margin);
    if (margins != QMargins(margin, margin, margin, margin))
        _chart->setMargins(QMargins(margin, margin, margin, margin));

    const QString asked_title = askedOf(_chart, ASKED_TITLE, _chart->title()).toString();
    const QString title = size.height() < TITLED_CHART_HEIGHT ? QString() : asked_title;
    markShown(_chart, ASKED_TITLE, title);
    if (_chart->title() != title)
        _chart->setTitle(title);

    // The chart's title shrinks until it fits the chart's width.
    const int asked_title_pixels = askedOf(_chart, ASKED_TITLE_PIXELS, pixelsOf(_chart->titleFont())).toInt();
    const int title_pixels = shrunkToFit(_chart->titleFont(), title,
                                         scaled(asked_title_pixels, scale, MIN_CHART_TITLE_PIXELS),
                                         size.width() - 2 * margin);
    markShown(_chart, ASKED_TITLE_PIXELS, title_pixels);
    if (pixelsOf(_chart->titleFont()) != title_pixels)
        _chart->setTitleFont(withPixels(_chart->titleFont(), title_pixels));

    for (QtCharts::QAbstractAxis* axis : _chart->axes()) {
        auto* value_axis = qobject_cast<QtCharts::QValueAxis*>(axis);
        if (!value_axis || !value_axis->isVisible())
            continue;
        const int asked_labels = askedOf(value_axis, ASKED_LABEL_PIXELS, pixelsOf(value_axis->labelsFont())).toInt();
        const int label_pixels = scaled(asked_labels, scale, MIN_LABEL_PIXELS);
        markShown(value_axis, ASKED_LABEL_PIXELS, label_pixels);
        if (pixelsOf(value_axis->labelsFont()) != label_pixels)
            value_axis->setLabelsFont(withPixels(value_axis->labelsFont(), label_pixels));

        // A title longer than its plot side is cut: it shrinks first, and
        // where even the least size is too wide its unit alone is shown.
        const int asked_axis_title
            = askedOf(value_axis, ASKED_TITLE_PIXELS, pixelsOf(value_axis->titleFont())).toInt();
        const QString asked_text = askedOf(value_axis, ASKED_TITLE, value_axis->titleText()).toString();
        const qreal side = value_axis->orientation() == Qt::Horizontal ? plot.width() : plot.height();
        const int start = scaled(asked_axis_title, scale, MIN_TITLE_PIXELS);
        QString text = asked_text;
        int pixels = shrunkToFit(value_axis->titleFont(), text, start, side);
        const QString unit = unitOf(asked_text);
        if (!unit.isEmpty() && textBox(withPixels(value_axis->titleFont(), pixels), text).width() > side) {
            text = unit;
            pixels = shrunkToFit(value_axis->titleFont(), text, start, side);
        }
        markShown(value_axis, ASKED_TITLE, text);
        if (value_axis->titleText() != text)
            value_axis->setTitleText(text);
        markShown(value_axis, ASKED_TITLE_PIXELS, pixels);
        if (pixelsOf(value_axis->titleFont()) != pixels)
            value_axis->setTitleFont(withPixels(value_axis->titleFont(), pixels));
    }
}

} // namespace Abstract
} // namespace ZChart
