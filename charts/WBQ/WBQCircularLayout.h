#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace ZChart {
namespace WBQ {

// Geometry of the Smith and polar charts: the chart picture centred in the
// plot area, the axis extent that makes one unit the picture's radius, and
// the circle of a constant SWR.
class WBQCircularLayout {
public:
    // The side of the picture: zoom times the smaller side of the plot.
    static double pictureSide(const QRectF& plot_area, double zoom);
    // The picture's rectangle at a whole number of pixels, centred.
    static QRectF pictureRect(const QRectF& plot_area, double zoom);
    // Half-ranges of the axes in picture radii.
    static QSizeF circularExtent(const QRectF& plot_area, double zoom);
    // The circle of the given SWR, centred in the plot area.
    static QRectF swrCircleRect(const QRectF& plot_area, double zoom, double swr);
    // A transparent image of the widget's size with the picture in place;
    // a null image when the picture or the plot area is empty.
    static QImage backgroundImage(const QIcon& picture, const QSize& widget_size, const QRectF& plot_area,
                                  double zoom);
};

} // namespace WBQ
} // namespace ZChart
