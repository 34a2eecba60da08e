#include "WBQCircularLayout.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace ZChart {
namespace WBQ {

namespace {

// Grey g drawn on white has the contrast 255 - g; on a background of
// lightness b the same contrast is b + 255 - g.
void mirrorGreys(QImage& image, int background)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0)
                continue;
            const QRgb colour = qUnpremultiply(line[x]);
            const auto mirrored = [background](int c) { return qBound(0, background + 255 - c, 255); };
            line[x] = qPremultiply(qRgba(mirrored(qRed(colour)), mirrored(qGreen(colour)), mirrored(qBlue(colour)), alpha));
        }
    }
}

} // namespace

double WBQCircularLayout::pictureSide(const QRectF& plot_area, double zoom)
{
    return zoom * std::min(plot_area.width(), plot_area.height());
}

QRectF WBQCircularLayout::pictureRect(const QRectF& plot_area, double zoom)
{
    const double a = double(int(pictureSide(plot_area, zoom)));
    return QRectF(plot_area.left() + (plot_area.width() - a) / 2.0, plot_area.top() + (plot_area.height() - a) / 2.0,
                  a, a);
}

QSizeF WBQCircularLayout::circularExtent(const QRectF& plot_area, double zoom)
{
    const double side = pictureSide(plot_area, zoom);
    if (!(side > 0.0))
        return QSizeF(1.0, 1.0);
    return QSizeF(plot_area.width() / side, plot_area.height() / side);
}

QRectF WBQCircularLayout::swrCircleRect(const QRectF& plot_area, double zoom, double swr)
{
    const double g = (swr - 1.0) / (swr + 1.0);
    const double d = zoom * (std::max(0.01, g) * std::min(plot_area.width(), plot_area.height()) - 4.0);
    return QRectF(plot_area.left() + (plot_area.width() - d) / 2.0, plot_area.top() + (plot_area.height() - d) / 2.0,
                  d, d);
}

QImage WBQCircularLayout::backgroundImage(const QString& picture_file, const QSize& widget_size,
                                          const QRectF& plot_area, double zoom, const QColor& plot_color)
{
    if (!(plot_area.width() > 0.0) || widget_size.isEmpty())
        return QImage();
    const QRectF rect = pictureRect(plot_area, zoom);
    if (!(rect.width() > 0.0))
        return QImage();
    QSvgRenderer renderer(picture_file);
    if (!renderer.isValid())
        return QImage();
    const QRect visible = plot_area.intersected(rect).toAlignedRect().intersected(QRect(QPoint(0, 0), widget_size));
    QImage image(widget_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (visible.isEmpty())
        return image;
    // Only the visible part of the picture is rasterised, however large the
    // zoom makes the whole of it.
    QImage part(visible.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    {
        QPainter painter(&part);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-visible.topLeft());
        renderer.render(&painter, rect);
    }
    if (plot_color.isValid() && plot_color.lightness() < 128)
        mirrorGreys(part, plot_color.lightness());
    QPainter painter(&image);
    if (plot_color.isValid())
        painter.fillRect(plot_area, plot_color);
    painter.drawImage(visible.topLeft(), part);
    return image;
}

} // namespace WBQ
} // namespace ZChart
