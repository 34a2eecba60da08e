#pragma once

#include "core/services/khm/ds/KHMScanPoint.h"

#include <QColor>
#include <QImage>
#include <QVector>

namespace ZChart {
namespace KHM {

// The arithmetic of a KHM view's waterfall: rows per speed, the colour map,
// the x of a point and one update of the history image.
class KHMWaterfall {
public:
    static constexpr int LEFT_MARGIN = 92;
    static constexpr int RIGHT_MARGIN = 42;
    static constexpr int POINT_WIDTH = 9;
    static constexpr int SKIP_WARNING_INTERVAL_MS = 2000;
    static constexpr int TIME_STAMP_EVERY = 17;
    // The right-margin band of every new row.
    static constexpr QRgb BAND_COLOR = 0xFF000001u;

    struct TBounds {
        float min_freq = 12000.0f;
        float max_freq = -3.4028235e38f;
        float floor = 150.0f;
    };

    static int rowsForSpeed(quint8 speed);
    static int scaleForIndex(quint8 scale_index);
    // palette 0 standard (and any value but 1, 2), 1 high contrast, 2 green.
    static QColor color(float level, float floor, int scale, quint8 palette);
    static TBounds bounds(const QVector<ZData::KHM::DS::KHMScanPoint>& points);
    // Truncated toward zero; outside [LEFT_MARGIN, width - RIGHT_MARGIN] the
    // point is not drawn (-1 for a frequency that gives no x).
    static int pointX(float freq, const TBounds& bounds, int width);

    // The next image: the history moved down by rows in one block, row 0
    // black, rows 1 .. rows carrying the scan. Returns the number of points
    // outside the plotting band.
    static int nextImage(const QImage& history, QImage& next, const QVector<ZData::KHM::DS::KHMScanPoint>& points,
                         const TBounds& bounds, int rows, int scale, quint8 palette);

    // Process-wide, for every view: the skip warning is due (at most every
    // 2000 ms from the first update), and the time stamp of every 17th
    // update.
    static void startSkipTimer();
    static bool takeSkipWarning();
    static bool takeTimeStamp();
    static void drawTimeStamp(QImage& image);
};

} // namespace KHM
} // namespace ZChart
