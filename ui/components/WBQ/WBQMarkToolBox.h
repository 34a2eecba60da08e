#pragma once

#include "charts/WBQ/EWBQMarkType.h"
#include "ui/components/TMarkToolbox.h"

namespace ZData {
namespace WBQ {
class SWBQDataScan;
class SWBQTraces;
namespace TrM {
class WBQTracesStore;
}
}
}

namespace ZChart {
namespace WBQ {
class ZWBQChartView;
class ZWBQMark;
class ZWBQMarkState;
class ZWBQMarksStore;
class ZWBQMarksTable;
}
}

namespace Ui {
namespace Components {
namespace WBQ {

// The WBQ classes the mark toolbox works with.
struct WBQMarkToolboxFamily
    : TChainedMarkCalls<ZChart::WBQ::ZWBQChartView, ZChart::WBQ::ZWBQMark, ZChart::WBQ::ZWBQMarkState,
                        ZChart::WBQ::ZWBQMarksStore> {
    using View = ZChart::WBQ::ZWBQChartView;
    using Mark = ZChart::WBQ::ZWBQMark;
    using State = ZChart::WBQ::ZWBQMarkState;
    using Store = ZChart::WBQ::ZWBQMarksStore;
    using Table = ZChart::WBQ::ZWBQMarksTable;
    using MarkType = ZChart::WBQ::EWBQMarkType;
    using DataScan = ZData::WBQ::SWBQDataScan;
    using Traces = ZData::WBQ::SWBQTraces;
    using TracesStore = ZData::WBQ::TrM::WBQTracesStore;
    static DataScan* dataScan();
    static Traces* traces();
    static ZData::Abstract::ARangeSliced* rangeOf(DataScan* data_scan, const View& view);
    static QVector<MarkType> markTypes(const View& view);
    static QString markTypeText(MarkType type);
    static QString unitText(const View& view);
};

// The control panel of one WBQ chart mark on the markers page.
class WBQMarkToolbox : public TMarkToolbox<WBQMarkToolbox, WBQMarkToolboxFamily> {
    Q_OBJECT
public:
    explicit WBQMarkToolbox(int pool_index);
    ~WBQMarkToolbox() override;
};

} // namespace WBQ

// Built once, in the source, where every class it uses is known.
extern template class TMarkToolbox<WBQ::WBQMarkToolbox, WBQ::WBQMarkToolboxFamily>;

} // namespace Components
} // namespace Ui
