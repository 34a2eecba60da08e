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
    static constexpr int SKIP_WARNING_INTERVAL_MS = 2000;
    static constexpr int TIME_STAMP_EVERY = 17;
    // The band right of the plot area in every new row.
    static constexpr QRgb BAND_COLOR = 0xFF000001u;

    // Where the chart above draws frequencies: its plot area's left and
    // right edge in image columns, the frequency axis's range over it and
    // the step between scan points (MHz), half of which a point covers on
    // either side.
    struct TColumns {
        double left = 0.0;
        double right = 0.0;
        double min_freq = 0.0;
        double max_freq = 0.0;
        double step = 0.0;
    };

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
    // The image x of a frequency, as the chart maps it; a point whose x lies
    // outside [left, right] is not drawn.
    static double pointX(double freq, const TColumns& columns);

    // The next image: the history moved down by rows in one block, row 0
    // black, rows 1 .. rows carrying the scan, each column in the colour of
    // the highest level of the points on it. Returns the number of points
    // outside the plot area.
    static int nextImage(const QImage& history, QImage& next, const QVector<ZData::KHM::DS::KHMScanPoint>& points,
                         const TBounds& bounds, const TColumns& columns, int rows, int scale, quint8 palette);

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
