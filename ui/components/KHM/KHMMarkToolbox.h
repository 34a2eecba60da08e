#pragma once

#include "charts/KHM/EKHMMarkType.h"
#include "ui/components/TMarkToolbox.h"

#include <QLatin1String>

namespace ZData {
namespace KHM {
class SKHMDataScan;
class SKHMTraces;
namespace TrM {
class KHMTraceHolderData;
class KHMTracesStore;
}
}
}

namespace ZChart {
namespace KHM {
class AKHMMarkMove;
class ZKHMChartView;
class ZKHMMark;
class ZKHMMarkState;
class ZKHMMarksStore;
class ZKHMMarksTable;
}
}

namespace Ui {
namespace Components {
namespace KHM {

// The KHM classes the mark toolbox works with: no chained marks, no
// selected-colour picker, the trace holder as the last series, and an x
// axis that is always a frequency in MHz.
struct KHMMarkToolboxFamily {
    using View = ZChart::KHM::ZKHMChartView;
    using Mark = ZChart::KHM::ZKHMMark;
    using State = ZChart::KHM::ZKHMMarkState;
    using Store = ZChart::KHM::ZKHMMarksStore;
    using Table = ZChart::KHM::ZKHMMarksTable;
    using MarkType = ZChart::KHM::EKHMMarkType;
    using DataScan = ZData::KHM::SKHMDataScan;
    using Traces = ZData::KHM::SKHMTraces;
    using TracesStore = ZData::KHM::TrM::KHMTracesStore;
    using TraceHolder = ZData::KHM::TrM::KHMTraceHolderData;

    static constexpr bool CHAINED_MARKS = false;
    static constexpr bool SELECTED_COLOR_PICKER = false;
    static constexpr bool TRACE_HOLDER = true;
    // The series entry of the trace holder, in the toolbox and on the
    // markers page; the chart view knows the holder by this name.
    static constexpr QLatin1String HOLDER_SERIES_NAME = QLatin1String("Holder");

    static DataScan* dataScan();
    static Traces* traces();
    static ZData::Abstract::ARangeSliced* rangeOf(DataScan* data_scan, const View& view);
    static QVector<MarkType> markTypes(const View& view);
    static QString markTypeText(MarkType type);
    static QString unitText(const View& view);

    static State* state(const Mark& mark);
    static ZChart::KHM::AKHMMarkMove* move(const Mark& mark);
    static void applyOutlineColor(Mark& mark);
    static bool customColorsUsed(const State& state);
    static void setCustomColorsUsed(State& state, bool used);
    static const QVector<MarkType>& autoPositionedTypes();
    static void setReference(Store& store, Mark* mark, bool on);
    static void xRange(const View& view, double& min, double& max);
    static void nameSeries(View& view, const QString& name);
};

// The control panel of one KHM spectrum mark on the markers page: its
// series are the live scan, the stored traces and the trace holder.
class KHMMarkToolbox : public TMarkToolbox<KHMMarkToolbox, KHMMarkToolboxFamily> {
    Q_OBJECT
public:
    static constexpr QLatin1String HOLDER_SERIES_NAME = KHMMarkToolboxFamily::HOLDER_SERIES_NAME;

    explicit KHMMarkToolbox(int pool_index);
    ~KHMMarkToolbox() override;
};

} // namespace KHM

// Built once, in the source, where every class it uses is known.
extern template class TMarkToolbox<KHM::KHMMarkToolbox, KHM::KHMMarkToolboxFamily>;

} // namespace Components
} // namespace Ui
