#include "WBQCircularLayout.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace ZChart {
namespace WBQ {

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

QImage WBQCircularLayout::backgroundImage(const QIcon& picture, const QSize& widget_size, const QRectF& plot_area,
                                          double zoom)
{
    if (picture.isNull() || !(plot_area.width() > 0.0) || widget_size.isEmpty())
        return QImage();
    const QRectF rect = pictureRect(plot_area, zoom);
    const int a = int(rect.width());
    if (a <= 0)
        return QImage();
    const QImage rendered = picture.pixmap(QSize(a, a)).toImage();
    QImage image(widget_size,
                 rendered.hasAlphaChannel() ? rendered.format() : QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(rect.topLeft(), rendered);
    return image;
}

} // namespace WBQ
} // namespace ZChart
