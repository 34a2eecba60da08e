#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/EWBQDTFDomain.h"
#include "charts/WBQ/EWBQLossType.h"
#include "charts/WBQ/EWBQMarkType.h"
#include "core/common/IFactoryMethod.h"
#include "core/common/TScanPoint.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>

namespace ZData {
namespace WBQ {
class SWBQDataScan;
}
}

namespace ZChart {
namespace WBQ {

class ZWBQChartView;

inline uint qHash(EWBQMarkType type, uint seed = 0) noexcept
{
    return ::qHash(uint(type), seed);
}

// Turns the scan point under a mark into its numbers and those numbers, or
// the mark's chart point, into the 20-character lines of its read-out. The
// static functions hold all the math and text so they need no chart; the
// tables bind them to the owning view's chart type, configuration and the
// data scan's reference impedance.
class WBQDataMarkProcessor : public ZCore::IFactoryMethod {
public:
    using ValueFunction = std::function<QVector<float>(const ZData::TScanPoint&)>;
    using LabelFunction = std::function<QString(const QVector<float>&, const QPointF&, bool)>;

    static constexpr int LINE_WIDTH = 20;
    // Chart points at or left of this x carry no data.
    static constexpr double NO_POINT_X = -1000000000.0;

    explicit WBQDataMarkProcessor(ZWBQChartView* chart_view);
    ~WBQDataMarkProcessor() override;

    void create() override;

    QVector<float> values(const ZData::TScanPoint& point, EWBQMarkType type) const;
    QVector<float> deltaValues(const ZData::TScanPoint& point, const ZData::TScanPoint& reference,
                               EWBQMarkType type) const;
    QString label(const QVector<float>& values, const QPointF& chart_point, bool is_delta,
                  EWBQMarkType type) const;

    static QString noDataText();

    static QVector<float> dataReIm(const ZData::TScanPoint& point);
    static QVector<float> dataMagPhase(const ZData::TScanPoint& point);
    static QVector<float> dataLogMagPhase(const ZData::TScanPoint& point);
    static QVector<float> dataSWR(const ZData::TScanPoint& point);
    static QVector<float> dataImpedance(const ZData::TScanPoint& point, float ref_impedance);
    static QVector<float> dataAdmittance(const ZData::TScanPoint& point, float ref_impedance);
    static QVector<float> dataTrace(EWBQChartType chart_type, const ZData::TScanPoint& point,
                                   float ref_impedance);

    static QString labelReIm(const QVector<float>& values, bool is_delta);
    static QString labelMagPhase(const QVector<float>& values, bool is_delta);
    static QString labelLogMagPhase(const QVector<float>& values, bool is_delta);
    static QString labelSWR(const QVector<float>& values, bool is_delta);
    static QString labelImpedance(const QVector<float>& values, bool is_delta);
    static QString labelAdmittance(const QVector<float>& values, bool is_delta);
    static QString labelCapacitance(double pico_farad, bool is_delta);
    static QString labelInductance(double nano_henry, bool is_delta);
    static QString labelLoss(const QPointF& chart_point, bool is_delta, EWBQLossType loss_type);
    static QString labelDTFPoint(const QPointF& chart_point, bool is_delta, EWBQDTFDomain domain);
    static QString labelTrace(EWBQChartType chart_type, const QVector<float>& values, const QPointF& chart_point,
                              bool is_delta, EWBQLossType loss_type, EWBQDTFDomain domain);

private:
    float refImpedance() const;
    EWBQChartType chartType() const;
    EWBQLossType lossType() const;
    EWBQDTFDomain dtfDomain() const;

    ZWBQChartView* _chart_view = nullptr;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    QHash<EWBQMarkType, ValueFunction> _value_table;
    QHash<EWBQMarkType, LabelFunction> _label_table;
};

} // namespace WBQ
} // namespace ZChart
