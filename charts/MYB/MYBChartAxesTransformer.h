#pragma once

#include "charts/MYB/EMYBChartType.h"
#include "core/common/IFactoryMethod.h"

#include <QHash>
#include <QString>
#include <functional>

namespace ZChart {
namespace MYB {

class ZMYBChartView;

// Fixed axes and titles of each MYB chart type. The altitude type keeps
// whatever range and formats the axes had.
class MYBChartAxesTransformer : public ZCore::IFactoryMethod {
public:
    struct TAxes {
        double x_min;
        double x_max;
        const char* x_format;
        double y_min;
        double y_max;
        const char* y_format;
    };

    explicit MYBChartAxesTransformer(ZMYBChartView* chart_view);
    ~MYBChartAxesTransformer() override;

    void create() override;
    void applyAxes();
    void applyTitles();

    // The axes of a type; false for a type that sets none.
    static bool axesOf(EMYBChartType chart_type, TAxes& axes);
    // "title (unit)" of both axes; false for an unknown type.
    static bool titlesOf(EMYBChartType chart_type, QString& x_title, QString& y_title);

private:
    ZMYBChartView* _chart_view = nullptr;
    QHash<EMYBChartType, std::function<void()>> _axes;
    QHash<EMYBChartType, std::function<void()>> _titles;
};

} // namespace MYB
} // namespace ZChart
