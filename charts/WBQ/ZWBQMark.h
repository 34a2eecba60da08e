#pragma once

#include "charts/WBQ/EWBQMarkType.h"
#include "charts/WBQ/ZWBQMarkState.h"
#include "charts/abstract/TChartMark.h"

namespace ZChart {
namespace WBQ {

class AWBQMarkMove;
class AWBQMarkProcess;
class AWBQMarkSource;
class ZWBQChartView;
class ZWBQMark;

namespace MarkMove {
class SWBQMarkMoveDTF;
class SWBQMarkMoveFreq;
}
namespace MarkProcess {
class SWBQMarkProcessDTF;
class SWBQMarkProcessFreq;
}
namespace MarkSource {
class SWBQMarkSourceScan;
class SWBQMarkSourceTrace;
}
namespace Ntf {
struct MarkChainMove;
struct MarkSyncPosRequest;
}

// The classes a WBQ mark is made of.
struct WBQMarkFamily {
    using View = ZWBQChartView;
    using State = ZWBQMarkState;
    using Move = AWBQMarkMove;
    using Process = AWBQMarkProcess;
    using Source = AWBQMarkSource;
    using MoveFreq = MarkMove::SWBQMarkMoveFreq;
    using MoveDTF = MarkMove::SWBQMarkMoveDTF;
    using ProcessFreq = MarkProcess::SWBQMarkProcessFreq;
    using ProcessDTF = MarkProcess::SWBQMarkProcessDTF;
    using SourceScan = MarkSource::SWBQMarkSourceScan;
    using SourceTrace = MarkSource::SWBQMarkSourceTrace;
    using ChainMove = Ntf::MarkChainMove;
    using SyncPosRequest = Ntf::MarkSyncPosRequest;
    static bool isDTF(const ZWBQChartView& view);
    static QVector<EWBQMarkType> markTypes(const ZWBQChartView& view);
    static QString className() { return QStringLiteral("ZChart::WBQ::ZWBQMark"); }
};

// A hollow triangle with its label, sitting on one point of one series of a
// WBQ chart view. It follows the view's chart type and scan channel.
class ZWBQMark : public Abstract::TChartMark<ZWBQMark, WBQMarkFamily> {
    Q_OBJECT
public:
    explicit ZWBQMark(ZWBQChartView* chart_view);
    ~ZWBQMark() override;

signals:
    void signalUpdated(ZChart::WBQ::ZWBQMark* target_mark);
    void signalUpdatedSeriesIdx(ZChart::WBQ::ZWBQMark* target_mark);
    void signalChangedPos();
    void signalRequestingRemove(ZChart::WBQ::ZWBQMark* target_mark);

public slots:
    void slotChangedScanChannel() { onChartTypeChanged(); }
};

} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TChartMark<WBQ::ZWBQMark, WBQ::WBQMarkFamily>;
}
} // namespace ZChart
