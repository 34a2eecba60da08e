#pragma once

#include "charts/KHM/EKHMMarkType.h"
#include "charts/KHM/ZKHMMarkState.h"
#include "charts/abstract/AChartMark.h"
#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"

#include <memory>

namespace ZChart {
namespace KHM {

class AKHMMarkMove;
class AKHMMarkProcess;
class AKHMMarkSource;
class ZKHMChartView;

// A mark of a KHM spectrum view: the triangle with its label on one point of
// one series, moved along the frequency axis by its move strategy, read out
// by its process strategy, fed by the source of its series. A mark always
// has a source: it starts on the live scan and keeps its last series when a
// new one is refused.
class ZKHMMark : public ZChart::Abstract::AChartMark,
                 public ZCore::ITaggable,
                 public ZCore::IComponentSettings {
    Q_OBJECT
public:
    explicit ZKHMMark(ZKHMChartView* chart_view);
    ~ZKHMMark() override;

    QString tag() const override;

    qint16 getIndex() const { return _state->getIndex(); }
    quint16 getModType() const { return _state->getModType(); }
    quint16 getSeriesIndex() const { return _state->getSeriesIndex(); }
    EKHMMarkType getType() const { return _state->getType(); }
    QPointF getPos() const { return _state->getPos(); }
    QString getName() const { return getLabelText(); }
    ZKHMMarkState* getState() const { return _state.get(); }
    AKHMMarkMove* getMove() const { return _move.get(); }
    AKHMMarkProcess* getProcess() const { return _process.get(); }
    AKHMMarkSource* getSource() const { return _source.get(); }
    ZKHMChartView* getChartView() const { return _chart_view; }
    bool isSameMark(const ZKHMMark* other) const { return other && other->getIndex() == getIndex(); }
    // The delta read-out for a delta mark, the read-out otherwise.
    QString getReadout() const;

    void setIndex(qint16 index);
    void setModType(quint16 mod_type);
    void setDeltaNumber(qint16 number);
    void setSelected(bool selected);
    void setType(EKHMMarkType type);
    // Moves the mark onto another series at its frequency; an index the view
    // does not have is refused with a warning and changes nothing.
    void setSeriesIndex(quint16 series_idx, bool emit_updated);
    // The point in chart values; the graphic follows.
    void setChartPos(const QPointF& chart_pos);
    QPointF chartToScenePos() const;
    void updateOutlineColor();
    void updateLabel();
    void loadOutlineColors();
    void rebuildStrategies();
    void notifyChangedPos();

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalUpdated(ZChart::KHM::ZKHMMark* target_mark);
    void signalUpdatedSeriesIdx(ZChart::KHM::ZKHMMark* target_mark);
    void signalChangedPos();
    void signalRequestingRemove(ZChart::KHM::ZKHMMark* target_mark);

public slots:
    void slotChangedChartType();

protected:
    QColor currentOutlineColor() const override { return _state->getOutlineColor(); }
    bool isMovableByUser() const override { return _state->isMovable(); }
    void stepBy(int steps) override;
    void requestRemoval() override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void updateCursor();
    void setSource(quint16 series_idx);
    // A stored type, or the trace (with a warning) for one not offered.
    EKHMMarkType offeredType(quint16 stored) const;

    ZKHMChartView* _chart_view = nullptr;
    std::unique_ptr<ZKHMMarkState> _state;
    std::unique_ptr<AKHMMarkMove> _move;
    std::unique_ptr<AKHMMarkProcess> _process;
    std::unique_ptr<AKHMMarkSource> _source;
};

} // namespace KHM
} // namespace ZChart
