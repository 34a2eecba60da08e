#pragma once

#include "charts/JNX/EJNXChartType.h"
#include "charts/JNX/EJNXDTFDomain.h"
#include "charts/JNX/EJNXLossType.h"
#include "charts/JNX/EJNXMarkType.h"
#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "core/common/IFactoryMethod.h"
#include "core/common/TScanPoint.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>

namespace ZData {
namespace JNX {
class SJNXDataScan;
}
}

namespace ZChart {
namespace JNX {

class IJNXChartHost;

// The numbers of a JNX mark's scan point and the 20-character lines of its
// read-out. The values and lines are the WBQ ones (its static functions),
// bound to the JNX view's chart type and configuration; the impedance
// values are the plain formula, without the WBQ pull-back from |Γ| = 1, so
// a full reflection reads as no data.
class JNXDataMarkProcessor : public ZCore::IFactoryMethod {
public:
    using ValueFunction = WBQ::WBQDataMarkProcessor::ValueFunction;
    using LabelFunction = WBQ::WBQDataMarkProcessor::LabelFunction;

    explicit JNXDataMarkProcessor(IJNXChartHost* chart_view);
    ~JNXDataMarkProcessor() override;

    void create() override;

    // Empty for a type without values (loss, DTF point and peak).
    QVector<float> values(const ZData::TScanPoint& point, EJNXMarkType type) const;
    QVector<float> deltaValues(const ZData::TScanPoint& point, const ZData::TScanPoint& reference,
                               EJNXMarkType type) const;
    QString label(const QVector<float>& values, const QPointF& chart_point, bool is_delta, EJNXMarkType type) const;
    static QString noValueText();

    // ---- values and lines without a chart ----
    // Re Z, Im Z and the frequency; Z = Z0 (1 + Γ) / (1 - Γ).
    static QVector<float> dataImpedance(const ZData::TScanPoint& point, float ref_impedance);
    // The values of a trace, minimum or maximum mark on the chart type.
    static QVector<float> dataTrace(EJNXChartType chart_type, const ZData::TScanPoint& point, float ref_impedance);
    static QString labelTrace(EJNXChartType chart_type, const QVector<float>& values, const QPointF& chart_point,
                              bool is_delta, EJNXLossType loss_type, EJNXDTFDomain domain);

private:
    float refImpedance() const;
    EJNXChartType chartType() const;
    EJNXLossType lossType() const;
    EJNXDTFDomain dtfDomain() const;

    IJNXChartHost* _chart_view = nullptr;
    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
    QHash<EJNXMarkType, ValueFunction> _value_table;
    QHash<EJNXMarkType, LabelFunction> _label_table;
};

} // namespace JNX
} // namespace ZChart
