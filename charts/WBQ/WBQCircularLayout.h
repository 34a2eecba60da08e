#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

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
    // An image of the widget's size with the picture (an SVG file) in place,
    // drawn only inside the plot area, so that its cost does not grow with
    // the zoom. The plot area is filled with plot_color when that is valid;
    // on a dark one the picture's greys are mirrored, to keep the contrast
    // they have on white. Outside the plot area the image is transparent; a
    // null image when the picture or the plot area is empty.
    static QImage backgroundImage(const QString& picture_file, const QSize& widget_size, const QRectF& plot_area,
                                  double zoom, const QColor& plot_color = QColor());
};

} // namespace WBQ
} // namespace ZChart
