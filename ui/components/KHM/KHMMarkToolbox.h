#pragma once

#include "core/common/IObjectPoolItem.h"
#include "ui/components/MarkToolboxWidgets.h"

#include <QColor>
#include <QLatin1String>
#include <QPointer>
#include <QWidget>

namespace ZData {
namespace KHM {
class SKHMDataScan;
class SKHMTraces;
namespace DS {
class KHMRangeSliced;
}
}
}

namespace ZChart {
namespace KHM {
class ZKHMChartView;
class ZKHMMark;
class ZKHMMarksStore;
class ZKHMMarksTable;
}
}

namespace Ui {
namespace Components {
namespace KHM {

// The control panel of one KHM spectrum mark on the markers page, pooled ten
// to a page: label, type, frequency and colour of the mark, its reference
// and delta modes, its series (the live scan, a stored trace or the trace
// holder) and its removal. It works only through the mark, its move
// strategy, the marks store and table and the chart view, and follows them
// through their signals.
class KHMMarkToolbox : public QWidget, public ZCore::IObjectPoolItem {
    Q_OBJECT
public:
    // The series entry of the trace holder, in this toolbox and on the
    // markers page; the chart view knows the holder by this name.
    static constexpr QLatin1String HOLDER_SERIES_NAME = QLatin1String("Holder");

    explicit KHMMarkToolbox(int pool_index);
    ~KHMMarkToolbox() override;

    void setChartView(ZChart::KHM::ZKHMChartView* chart_view);
    void setMark(ZChart::KHM::ZKHMMark* mark);
    ZChart::KHM::ZKHMMark* getMark() const;

    void setVisible(bool visible) override;
    void resetForReuse() override;

public slots:
    void slotRetranslate();
    void slotLoadedTrace(int new_trace_data_index);
    void slotLoadedTraceHolder(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotRemovingTraceHolder(int removing_trace_data_index);
    void slotClearedTraces();
    void slotRangeUpdated();
    void slotChangedChartType();
    void slotChartConfigChangesApplied();
    void slotSelectedMark(ZChart::KHM::ZKHMMark* new_selected_mark);
    void slotRemovingMark(int removing_mark_index);
    void slotMarkUpdated(ZChart::KHM::ZKHMMark* target_mark);
    void slotMarkUpdatedSeriesIdx(ZChart::KHM::ZKHMMark* target_mark);
    void slotMarkChangedPos();
    void slotEnteredNewMarkPos();
    void slotMarkTypeChanged(int new_comb_index);
    void slotMarkRemovePressed();
    void slotUiChangedSelectMarkSeries(int new_index);
    void slotConfigurePressed();
    void slotSelectMarkPressed();
    void slotUiChangedModRef();
    void slotNewRefMark(ZChart::KHM::ZKHMMark* new_ref_mark);
    void slotRemovedRefMark();
    void slotUiChangedModDelta();
    void slotMarksUpdatedPos();
    void slotPickDefaultColor();
    void slotResetCustomColors();

private:
    void connectTracesStore();
    void connectWidgets();
    void disconnectMark();
    void removeHolderEntries();
    void updateFromMark();
    void updateUnitLabel();
    void updateSeriesSelection();
    void updatePositionRange();
    void updatePositionValue();
    void updatePositionEditEnabled();
    void updateModCheckBoxes();
    void updateSelectButtonColor(bool selected);

    int _pool_index = 0;
    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMTraces* _khm_tr = nullptr;
    // Guarded: a mark, a view's store or a view may go while the page still
    // holds the toolbox.
    QPointer<ZChart::KHM::ZKHMMark> _mark;
    QPointer<ZChart::KHM::ZKHMChartView> _chart_view;
    QPointer<ZChart::KHM::ZKHMMarksStore> _marks_store;
    QPointer<ZChart::KHM::ZKHMMarksTable> _marks_table;
    // The slicer of the range the view showed when it was bound.
    QPointer<ZData::KHM::DS::KHMRangeSliced> _range;
    // 0: the edit holds the mark's frequency; 1: its offset from the
    // reference.
    quint16 _position_mode = 0;
    QColor _neutral_button_color;

    MarkToolboxWidgets _w;
};

} // namespace KHM
} // namespace Components
} // namespace Ui
