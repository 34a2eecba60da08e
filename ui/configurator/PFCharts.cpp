/*
 * Builds the chart views of the device classes in its table at start-up and hands them out by
 * class number. init runs each table entry's view maker and files the results in a hash; charts
 * only reads that hash, so before init it gives an empty list. The hash keeps plain pointers, and
 * every caller of charts gets the same view objects rather than new ones.
 */
#include "PFCharts.h"

#include "charts/JNX/ZJNXChartView.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/abstract/ZNullChartView.h"
#include "core/common/EDeviceClasses.h"

#include <QDebug>
#include <functional>

namespace UI {
namespace UIConfig {

namespace {

using Factory = std::function<ZChart::Abstract::AChartView*()>;

template <typename View>
Factory factory()
{
    return [] { return new View(nullptr); };
}

} // namespace

QString PFCharts::tag() const
{
    return QStringLiteral("PFCharts");
}

bool PFCharts::init()
{
    qDebug().noquote() << tag() << ">> UI::UIConfig::PFCharts::init..";
    // The other families' views join this table with their families; until
    // then their classes get the views of class 0.
    const QVector<QPair<ZData::EDeviceClasses, Factory>> table = {
        {ZData::EDeviceClasses::DEFAULT, factory<ZChart::NullImpl::ZNullChartView>()},
        {ZData::EDeviceClasses::VNA_JNX, factory<ZChart::JNX::ZJNXChartView>()},
        {ZData::EDeviceClasses::VNA_WBQ, factory<ZChart::WBQ::ZWBQChartView>()},
        {ZData::EDeviceClasses::KHM, factory<ZChart::KHM::ZKHMChartView>()},
    };
    for (const auto& entry : table) {
        QVector<ZChart::Abstract::AChartView*> views;
        for (int i = 0; i < VIEWS_PER_CLASS; ++i)
            views.append(entry.second());
        // Positions are handed out only when all four views of the class exist, numbered 0 to 3 in
        // list order.
        for (int i = 0; i < VIEWS_PER_CLASS; ++i)
            views.at(i)->setChartArrange(i);
        _charts.insert(quint16(entry.first), views);
    }
    return true;
}

QVector<ZChart::Abstract::AChartView*> PFCharts::charts(quint16 key, int n) const
{
    const auto it = _charts.constFind(key);
    const QVector<ZChart::Abstract::AChartView*> all = it != _charts.constEnd() ? it.value() : _charts.value(0);
    if (all.isEmpty())
        return all;
    // At least one view is returned even for n of 0 or less: of four views, n = 0 gives 1, n = 3
    // gives 3 and n = 9 gives 4.
    const int count = qMax(1, qMin(n, all.size()));
    return all.mid(0, count);
}

} // namespace UIConfig
} // namespace UI
