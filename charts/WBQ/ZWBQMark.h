#pragma once

#include "charts/WBQ/EWBQMarkType.h"
#include "charts/WBQ/ZWBQMarkState.h"
#include "charts/abstract/AChartMark.h"
#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"
#include "core/managers/ntf/ANotificationListener.h"

#include <memory>

namespace ZChart {
namespace WBQ {

class AWBQMarkMove;
class AWBQMarkProcess;
class AWBQMarkSource;
class ZWBQChartView;

// A hollow triangle with its label, sitting on one point of one series of a
// WBQ chart view. Axis work is done by its move, process and source
// strategies; a chained mark keeps one relative place with the marks of its
// index in the other active views.
class ZWBQMark : public ZChart::Abstract::AChartMark,
                 public ZCore::ITaggable,
                 public ZCore::IComponentSettings,
                 public ZCore::ANotificationListener {
    Q_OBJECT
public:
    explicit ZWBQMark(ZWBQChartView* chart_view);
    ~ZWBQMark() override;

    QString tag() const override;

    ZWBQMarkState* state() const { return _state.get(); }
    AWBQMarkMove* moveStrategy() const { return _move.get(); }
    AWBQMarkProcess* processStrategy() const { return _process.get(); }
    AWBQMarkSource* sourceStrategy() const { return _source.get(); }
    ZWBQChartView* chartView() const { return _chart_view; }

    QPointF getPos() const { return _state->getValuePos(); }
    bool isChained() const { return _state->isChained(); }
    quint16 getIndex() const { return _state->getIndex(); }
    quint16 getModType() const { return _state->getModType(); }
    quint16 getSeriesIndex() const { return _state->getSeriesIndex(); }
    EWBQMarkType getType() const { return _state->getType(); }
    bool hasSameIndex(const ZWBQMark* other) const { return other && other->getIndex() == getIndex(); }

    void setValuePos(const QPointF& value_pos);
    void setSeriesIndex(quint16 series_idx, bool emit_updated);
    void setType(EWBQMarkType type);
    void setModType(quint16 mod_type);
    void setIndex(quint16 index);
    void setDeltaNumber(quint16 number);
    void setSelected(bool selected);
    void setChained(bool chained);
    void applyOutlineColor();
    void loadOutlineColors();
    void notifyChangedPos();
    void postChainMove();
    void postSyncPosRequest();
    // The delta read-out for a delta mark, the read-out otherwise.
    QString readoutText() const;

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

    void processNotification(const ZCore::NM::ZNotification& key,
                             std::unique_ptr<ZCore::TSome::Base>& payload) override;

signals:
    void signalUpdated(ZChart::WBQ::ZWBQMark* target_mark);
    void signalUpdatedSeriesIdx(ZChart::WBQ::ZWBQMark* target_mark);
    void signalChangedPos();
    void signalRequestingRemove(ZChart::WBQ::ZWBQMark* target_mark);

public slots:
    void slotChangedScanChannel();

protected:
    QColor currentOutlineColor() const override { return _state->getCurrentOutlineColor(); }
    bool isMovableByUser() const override { return _state->isMovable(); }
    void stepBy(int steps) override;
    void requestRemoval() override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void rebuildStrategies();
    void updateCursor();
    void updateLabel();
    void onRestoreCurrentSettings();
    void processChainMove(std::unique_ptr<ZCore::TSome::Base>& payload);
    void processSyncPosRequest(std::unique_ptr<ZCore::TSome::Base>& payload);

    ZWBQChartView* _chart_view = nullptr;
    std::unique_ptr<ZWBQMarkState> _state;
    std::unique_ptr<AWBQMarkMove> _move;
    std::unique_ptr<AWBQMarkProcess> _process;
    std::unique_ptr<AWBQMarkSource> _source;
};

} // namespace WBQ
} // namespace ZChart
