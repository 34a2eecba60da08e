#pragma once

#include "charts/JNX/EJNXMarkType.h"
#include "charts/JNX/ZJNXMarkState.h"
#include "charts/abstract/TChartMark.h"

namespace ZChart {
namespace JNX {

class AJNXMarkMove;
class AJNXMarkProcess;
class AJNXMarkSource;
class ZJNXChartView;
class ZJNXMark;

namespace MarkMove {
class SJNXMarkMoveDTF;
class SJNXMarkMoveFreq;
}
namespace MarkProcess {
class SJNXMarkProcessDTF;
class SJNXMarkProcessFreq;
}
namespace MarkSource {
class SJNXMarkSourceScan;
class SJNXMarkSourceTrace;
}
namespace Ntf {
struct MarkChainMove;
struct MarkSyncPosRequest;
}

// The classes a JNX mark is made of.
struct JNXMarkFamily {
    using View = ZJNXChartView;
    using State = ZJNXMarkState;
    using Move = AJNXMarkMove;
    using Process = AJNXMarkProcess;
    using Source = AJNXMarkSource;
    using MoveFreq = MarkMove::SJNXMarkMoveFreq;
    using MoveDTF = MarkMove::SJNXMarkMoveDTF;
    using ProcessFreq = MarkProcess::SJNXMarkProcessFreq;
    using ProcessDTF = MarkProcess::SJNXMarkProcessDTF;
    using SourceScan = MarkSource::SJNXMarkSourceScan;
    using SourceTrace = MarkSource::SJNXMarkSourceTrace;
    using ChainMove = Ntf::MarkChainMove;
    using SyncPosRequest = Ntf::MarkSyncPosRequest;
    static bool isDTF(const ZJNXChartView& view);
    static QVector<EJNXMarkType> markTypes(const ZJNXChartView& view);
    static QString className() { return QStringLiteral("ZChart::JNX::ZJNXMark"); }
};

// A hollow triangle with its label, sitting on one point of one series of a
// JNX chart view. It follows the view's chart type.
class ZJNXMark : public Abstract::TChartMark<ZJNXMark, JNXMarkFamily> {
    Q_OBJECT
public:
    explicit ZJNXMark(ZJNXChartView* chart_view);
    ~ZJNXMark() override;

signals:
    void signalUpdated(ZChart::JNX::ZJNXMark* target_mark);
    void signalUpdatedSeriesIdx(ZChart::JNX::ZJNXMark* target_mark);
    void signalChangedPos();
    void signalRequestingRemove(ZChart::JNX::ZJNXMark* target_mark);

public slots:
    void slotChangedChartType() { onChartTypeChanged(); }
};

} // namespace JNX

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TChartMark<JNX::ZJNXMark, JNX::JNXMarkFamily>;
}
} // namespace ZChart
