#include "KHMWaterfall.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTime>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace ZChart {
namespace KHM {

using ZData::KHM::DS::KHMScanPoint;

namespace {

// One for all views, touched from the GUI thread only.
QElapsedTimer& skipTimer()
{
    static QElapsedTimer timer;
    return timer;
}

int& stampCounter()
{
    static int counter = 0;
    return counter;
}

// x limited to lo .. hi before it becomes an int.
int column(double x, int lo, int hi)
{
    return int(qBound(double(lo), x, double(hi)));
}

QColor rgb(double r, double g, double b)
{
    return QColor(int(r), int(g), int(b), 255);
}

} // namespace

int KHMWaterfall::rowsForSpeed(quint8 speed)
{
    switch (speed) {
    case 1: return 5;
    case 2: return 25;
    default: return 1;
    }
}

int KHMWaterfall::scaleForIndex(quint8 scale_index)
{
    switch (scale_index) {
    case 0: return 20;
    case 1: return 30;
    case 2: return 40;
    default: return 50;
    }
}

QColor KHMWaterfall::color(float level, float floor, int scale, quint8 palette)
{
    float t = (level - floor) / float(scale);
    if (std::isnan(t))
        t = 0.0f;
    t = qBound(0.0f, t, 1.0f);
    const double v = double(t);
    const double blue = 255.0 / 0.28;
    const double green = 255.0 / 0.44;
    const double yellow = 255.0 / 0.6;
    if (palette == 2)
        return t < 0.28f ? rgb(0, 0, 0) : rgb(0, 255.0 * v, 0);
    if (t >= 0.6f)
        return rgb(255.0 * v, 0, 255.0 * (1.0 - v));
    if (t > 0.44f)
        return rgb(yellow * v, yellow * v, 0);
    if (palette == 1)
        return t <= 0.28f ? rgb(0, 0, 0) : rgb(0, green * v, 0);
    if (t == 0.44f)
        return rgb(yellow * v, yellow * v, 0);
    return t <= 0.28f ? rgb(0, 0, blue * v) : rgb(0, green * v, 0);
}

KHMWaterfall::TBounds KHMWaterfall::bounds(const QVector<KHMScanPoint>& points)
{
    TBounds b;
    for (const KHMScanPoint& point : points) {
        b.floor = qMin(b.floor, point.level);
        b.min_freq = qMin(b.min_freq, point.frequency);
        b.max_freq = qMax(b.max_freq, point.frequency);
    }
    return b;
}

double KHMWaterfall::pointX(double freq, const TColumns& columns)
{
    return columns.left
        + (freq - columns.min_freq) / (columns.max_freq - columns.min_freq) * (columns.right - columns.left);
}

int KHMWaterfall::nextImage(const QImage& history, QImage& next, const QVector<KHMScanPoint>& points,
                            const TBounds& bounds, const TColumns& columns, int rows, int scale, quint8 palette)
{
    const int w = history.width();
    const int h = history.height();
    if (next.size() != history.size() || next.format() != QImage::Format_ARGB32)
        next = QImage(w, h, QImage::Format_ARGB32);
    // The history moves down in one block; what falls off the bottom is lost.
    rows = qBound(0, rows, h - 1);
    const int bpl = int(history.bytesPerLine());
    std::memcpy(next.scanLine(rows), history.constScanLine(0), size_t(bpl) * size_t(h - rows));
    for (int y = 0; y < rows; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(next.scanLine(y));
        std::fill(line, line + w, qRgb(0, 0, 0));
    }
    if (rows < 1)
        return 0;
    // Many points can share a column of a narrow view and one point can
    // span several of a wide one: each column keeps the highest level on
    // it, so a tone one point wide is never painted over by its neighbours.
    const bool axis = std::isfinite(pointX(columns.max_freq, columns)) && columns.max_freq > columns.min_freq
        && columns.right > columns.left;
    const int first_column = axis ? qMax(0, int(std::floor(columns.left))) : 0;
    const int last_column = axis ? qMin(w - 1, int(std::floor(columns.right))) : -1;
    const bool mapped = axis && first_column <= last_column;
    const double half_step = std::isfinite(columns.step) && columns.step > 0.0 ? columns.step / 2.0 : 0.0;
    std::vector<float> highest(size_t(qMax(0, w)), std::numeric_limits<float>::quiet_NaN());
    int skipped = 0;
    for (const KHMScanPoint& point : points) {
        const double freq = double(point.frequency);
        const double x = mapped && std::isfinite(freq) ? pointX(freq, columns) : -1.0;
        if (!mapped || !std::isfinite(x) || x < columns.left || x > columns.right) {
            ++skipped;
            continue;
        }
        if (std::isnan(point.level))
            continue;
        const int own = column(std::floor(x), first_column, last_column);
        const int from = column(std::floor(pointX(freq - half_step, columns)), first_column, own);
        const int to = column(std::ceil(pointX(freq + half_step, columns)) - 1.0, own, last_column);
        for (int c = from; c <= to; ++c) {
            float& level = highest[size_t(c)];
            if (std::isnan(level) || point.level > level)
                level = point.level;
        }
    }
    // Row 1 is drawn column by column, the other new rows are copies of it.
    QRgb* first = reinterpret_cast<QRgb*>(next.scanLine(1));
    for (int c = first_column; c <= last_column; ++c) {
        const float level = highest[size_t(c)];
        if (!std::isnan(level))
            first[c] = color(level, bounds.floor, scale, palette).rgba();
    }
    if (axis)
        std::fill(first + qBound(0, last_column + 1, w), first + w, BAND_COLOR);
    for (int y = 2; y <= rows; ++y)
        std::memcpy(next.scanLine(y), first, size_t(w) * sizeof(QRgb));
    return skipped;
}

void KHMWaterfall::startSkipTimer()
{
    if (!skipTimer().isValid())
        skipTimer().start();
}

bool KHMWaterfall::takeSkipWarning()
{
    if (!skipTimer().isValid() || skipTimer().elapsed() <= SKIP_WARNING_INTERVAL_MS)
        return false;
    skipTimer().restart();
    return true;
}

bool KHMWaterfall::takeTimeStamp()
{
    if (++stampCounter() < TIME_STAMP_EVERY)
        return false;
    stampCounter() = 0;
    return true;
}

void KHMWaterfall::drawTimeStamp(QImage& image)
{
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(5, 15), QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

} // namespace KHM
} // namespace ZChart
