#pragma once

#include "core/common/IComponentSettings.h"
#include "core/services/abstract/ASwitchable.h"

#include <QObject>

namespace ZData {
namespace WBQ {
class SWBQDataScan;
class SWBQTraces;
}
}

namespace ZChart {
namespace WBQ {

class ZWBQChartView;

// The marks of one WBQ chart view, switched on and off with the view, with
// their visibility and read-out precision kept in the view's settings group.
class ZWBQMarksStore : public QObject, public ZCore::IComponentSettings, public ZCore::Abstract::ASwitchable {
    Q_OBJECT
public:
    static constexpr int MAX_MARKS = 10;

    explicit ZWBQMarksStore(ZWBQChartView* chart_view);
    ~ZWBQMarksStore() override;

    QString tag() const override;

    bool isVisible() const { return _marks_visible; }
    bool isEmpty() const { return true; }
    bool isFull() const { return false; }
    quint8 getFreqDecimalPrecision() const { return _freq_precision; }

    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalCreated(int new_mark_index);
    void signalRemoving(int removing_mark_index);
    void signalCleared();
    void signalVisibilityChanged(bool is_visible);
    void signalBecameFull();
    void signalBecameEmpty();

private:
    ZWBQChartView* _chart_view = nullptr;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_tr = nullptr;
    bool _marks_visible = true;
    quint8 _freq_precision = 2;
};

} // namespace WBQ
} // namespace ZChart
