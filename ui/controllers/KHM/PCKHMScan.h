#pragma once

#include "core/common/EDeviceOptions.h"
#include "ui/controllers/abstract/APgController.h"

#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>

class QComboBox;

namespace ZChart {
namespace KHM {
class ZKHMChartView;
}
} // namespace ZChart

namespace ZData {
namespace KHM {
class SKHMDataScan;
class SKHMDeviceParams;
namespace DS {
class KHMRangeSliced;
}
} // namespace KHM
} // namespace ZData

namespace Ui {
namespace Components {
class ClampedLineEdit;
class ZDoubleValidator;
} // namespace Components
} // namespace Ui

namespace Controller {
namespace KHM {

// The KHM scan page: start, stop, center, span, bandwidth, RF input and
// scan mode of the range the main window's selected chart view shows. It
// follows the selection and keeps no values: frequencies go straight into
// the range; bandwidth, RF input and scan mode wait until the data scan
// has rewound the range at the end of the slice in flight.
class PCKHMScan : public Controller::Abstract::APgController {
    Q_OBJECT
public:
    // Which field a text of slotParseScanRangeOptions belongs to.
    enum EParseScanRangeOptions : quint8 {
        START = 0,
        STOP = 1,
        CENTER = 2,
        SPAN = 3,
    };

    PCKHMScan(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCKHMScan() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;
    void refreshPage() override;

    // The range the page works on; null without a selected KHM view.
    ZData::KHM::DS::KHMRangeSliced* targetRange() const;

public slots:
    void slotRetranslate() override;
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    void slotRangeUpdated();
    void slotParseScanRangeOptions(const QString& source_text, EParseScanRangeOptions option);
    void slotUiBWIndexChanged(int new_index);
    void slotChangedBWIndex();
    void slotUiRFIIndexChanged(int new_index);
    void slotChangedRFIIndex();
    void slotUiScanModeChanged(int new_index);
    void slotChangedScanMode();
    void slotSelectedNewChartView();

private:
    // Which of the range's selections a combo sets.
    enum class ESelection { BANDWIDTH, RF_INPUT, SCAN_MODE };

    void connectScanRange();
    void disconnectScanRange();
    void onSelectedViewDestroyed();
    // The range's selection applied once the data scan has rewound it.
    void deferSelection(ESelection selection, QComboBox* combo, int new_index);
    void fillBandwidthItems();
    void fillRFInputItems();
    void retranslateBandwidthItems();
    void retranslateRFInputItems();
    QString rfInputText(int i) const;
    Ui::Components::ClampedLineEdit* rangeEdit(EParseScanRangeOptions option) const;

    QPointer<ZChart::KHM::ZKHMChartView> _selected_chartview;
    QPointer<ZData::KHM::DS::KHMRangeSliced> _connected_range;
    QMetaObject::Connection _view_destroyed;
    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMDeviceParams* _khm_dp = nullptr;
    Ui::Components::ZDoubleValidator* _start_validator = nullptr;
    Ui::Components::ZDoubleValidator* _stop_validator = nullptr;
    Ui::Components::ZDoubleValidator* _center_validator = nullptr;
    Ui::Components::ZDoubleValidator* _span_validator = nullptr;
    // The RF-input items are the device's input numbers, not its levels.
    bool _rfi_items_numbered = false;
};

} // namespace KHM
} // namespace Controller
