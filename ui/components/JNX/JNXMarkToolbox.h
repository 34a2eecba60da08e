#pragma once

#include "charts/JNX/EJNXMarkType.h"
#include "ui/components/TMarkToolbox.h"

namespace ZData {
namespace JNX {
class SJNXDataScan;
class SJNXTraces;
namespace TrM {
class JNXTracesStore;
}
}
}

namespace ZChart {
namespace JNX {
class ZJNXChartView;
class ZJNXMark;
class ZJNXMarkState;
class ZJNXMarksStore;
class ZJNXMarksTable;
}
}

namespace Ui {
namespace Components {
namespace JNX {

// The JNX classes the mark toolbox works with.
struct JNXMarkToolboxFamily
    : TChainedMarkCalls<ZChart::JNX::ZJNXChartView, ZChart::JNX::ZJNXMark, ZChart::JNX::ZJNXMarkState,
                        ZChart::JNX::ZJNXMarksStore> {
    using View = ZChart::JNX::ZJNXChartView;
    using Mark = ZChart::JNX::ZJNXMark;
    using State = ZChart::JNX::ZJNXMarkState;
    using Store = ZChart::JNX::ZJNXMarksStore;
    using Table = ZChart::JNX::ZJNXMarksTable;
    using MarkType = ZChart::JNX::EJNXMarkType;
    using DataScan = ZData::JNX::SJNXDataScan;
    using Traces = ZData::JNX::SJNXTraces;
    using TracesStore = ZData::JNX::TrM::JNXTracesStore;
    static DataScan* dataScan();
    static Traces* traces();
    static ZData::Abstract::ARangeSliced* rangeOf(DataScan* data_scan, const View& view);
    static QVector<MarkType> markTypes(const View& view);
    static QString markTypeText(MarkType type);
    static QString unitText(const View& view);
};

// The control panel of one JNX chart mark on the markers page.
class JNXMarkToolbox : public TMarkToolbox<JNXMarkToolbox, JNXMarkToolboxFamily> {
    Q_OBJECT
public:
    explicit JNXMarkToolbox(int pool_index);
    ~JNXMarkToolbox() override;
};

} // namespace JNX

// Built once, in the source, where every class it uses is known.
extern template class TMarkToolbox<JNX::JNXMarkToolbox, JNX::JNXMarkToolboxFamily>;

} // namespace Components
} // namespace Ui
