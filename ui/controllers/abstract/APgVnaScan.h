#pragma once

#include "core/common/EDeviceOptions.h"
#include "ui/controllers/DeferredIterationCall.h"
#include "ui/controllers/abstract/APgController.h"

#include <QVector>
#include <QtGlobal>
#include <optional>

class QCheckBox;
class QComboBox;
class QIntValidator;
class QSpinBox;

namespace ZData {
namespace Abstract {
class ARangeSliced;
class ASDataScan;
} // namespace Abstract
} // namespace ZData

namespace Ui {
namespace Components {
class ClampedLineEdit;
class ZDoubleValidator;
} // namespace Components
} // namespace Ui

namespace Controller {
namespace Abstract {

// The scan page of a network-analyzer family: sweep range, points,
// bandwidth, the data scan's processing options and CW mode. Holds no
// values: every change goes straight into the services and every value
// shown is read back from them. Point count and bandwidth change only
// between two slices. A family names its widgets and reaches its services
// through the hooks below; it connects its services' signals itself.
class APgVnaScan : public APgController {
    Q_OBJECT
public:
    // Which field a text of slotParseScanRangeOptions belongs to.
    enum EParseScanRangeOptions : quint8 {
        START = 0,
        STOP = 1,
        CENTER = 2,
        SPAN = 3,
        POINTS = 4,
    };

    // What the families' scan pages do differently.
    struct Behaviour {
        // The CW switch stays disabled until the data scan says the
        // request went out.
        bool cw_switch_waits_for_device = false;
        // CW mode also disables the time-averaging switch.
        bool cw_mode_locks_time_avg = false;
    };

    ~APgVnaScan() override;

    void initPage() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;
    void refreshPage() override;

public slots:
    void slotRetranslate() override;
    void slotGotDeviceParams(ZData::EDeviceOptions option);
    void slotRangeUpdated();
    void slotParseScanRangeOptions(const QString& source_text, EParseScanRangeOptions option);
    void slotChangedBandwidthIndex(int new_index);
    void slotCombBandwidthChanged(int new_index);
    void slotUiChangedElDelayValue();
    void slotUiChangedApplyElDelay();
    void slotUiChangedCWModeValue();
    void slotUiChangedUseCWMode();
    void slotChangedUseCWMode(bool cw_mode_enabled);
    void slotUiChangedTimeAvgWindowSize();
    void slotUiChangedApplyTimeAvg();
    void slotUiChangedRefResistValue();
    void slotUiChangedApplyRefResist();

protected:
    // The page's widgets on the main window form.
    struct Widgets {
        Ui::Components::ClampedLineEdit* start = nullptr;
        Ui::Components::ClampedLineEdit* stop = nullptr;
        Ui::Components::ClampedLineEdit* center = nullptr;
        Ui::Components::ClampedLineEdit* span = nullptr;
        QComboBox* points = nullptr;
        QComboBox* band = nullptr;
        Ui::Components::ClampedLineEdit* el_delay_value = nullptr;
        QCheckBox* el_delay_enabled = nullptr;
        Ui::Components::ClampedLineEdit* cw_value = nullptr;
        QCheckBox* cw_enabled = nullptr;
        QSpinBox* time_avg_value = nullptr;
        QCheckBox* time_avg_enabled = nullptr;
        Ui::Components::ClampedLineEdit* ref_resist_value = nullptr;
        QCheckBox* ref_resist_enabled = nullptr;
    };

    APgVnaScan(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id, Behaviour behaviour);

    virtual Widgets pageWidgets() const = 0;
    // The status-bar indicators, created by loadResources and deleted by
    // unloadResources.
    virtual QWidget* createScanParamsIndicator() = 0;
    virtual QWidget* createProcessIndicator() = 0;

    // ---- The family's services; null while the preset is missing ----
    virtual ZData::Abstract::ASDataScan* dataScan() const = 0;
    virtual ZData::Abstract::ARangeSliced* scanRange() const = 0;
    // Runs action at the end of the data scan's current iteration, or when
    // the link ends before it: a setting is kept for the next link.
    virtual void restartScan(DeferredIterationCall::Action action, DeferredIterationCall::Action dropped) = 0;
    // The calibration service's bandwidth index; -1 without the service.
    virtual int bandwidthIdx() const = 0;
    virtual void setBandwidthIdx(quint8 index) = 0;
    virtual bool hasDeviceParams() const = 0;
    virtual QVector<float> bandwidths() const = 0;
    virtual std::optional<quint64> scanRangeMin() const = 0;
    virtual std::optional<quint64> scanRangeMax() const = 0;
    virtual bool isElDelayApplied() const = 0;
    virtual bool isRefResistApplied() const = 0;
    virtual bool isTimeAvgEnabled() const = 0;
    virtual bool isUseCWMode() const = 0;
    virtual quint16 getTimeAvgWindowSize() const = 0;
    virtual qint32 getElDelayValue() const = 0;
    virtual quint16 getRefResistValue() const = 0;
    // Hertz; empty while the data scan has none.
    virtual std::optional<double> getCWModeHz() const = 0;
    virtual void setElDelayApplied(bool enabled) = 0;
    virtual void setRefResistApplied(bool enabled) = 0;
    virtual void setTimeAvgEnabled(bool enabled) = 0;
    virtual void setElDelayValue(qint32 picoseconds) = 0;
    virtual void setRefResistValue(quint16 ohms) = 0;
    virtual void setTimeAvgWindowSize(quint16 passes) = 0;
    virtual void setCWModeHz(double hz) = 0;
    virtual void setUseCWMode(bool enabled) = 0;

    void updateElDelayControls();
    void updateCWModeControls();
    void updateTimeAvgControls();
    void updateRefResistControls();
    // Gives the CW switch back once the data scan has sent the request.
    void enableCWSwitch();

private:
    void fillBandwidthItems();
    void retranslateBandwidthItems();
    void applyFrequencyLimits();
    // The text as the field's validator reads it, in MHz; false when it is
    // no number.
    static bool readMhz(const Ui::Components::ClampedLineEdit* edit, const QString& text, double& mhz);
    Ui::Components::ClampedLineEdit* rangeEdit(EParseScanRangeOptions option) const;

    const Behaviour _behaviour;
    Widgets _w;
    Ui::Components::ZDoubleValidator* _start_validator = nullptr;
    Ui::Components::ZDoubleValidator* _stop_validator = nullptr;
    Ui::Components::ZDoubleValidator* _center_validator = nullptr;
    Ui::Components::ZDoubleValidator* _span_validator = nullptr;
    QIntValidator* _el_delay_validator = nullptr;
    Ui::Components::ZDoubleValidator* _cw_validator = nullptr;
    QIntValidator* _ref_resist_validator = nullptr;
    QWidget* _scan_params_indicator = nullptr;
    QWidget* _process_indicator = nullptr;
};

} // namespace Abstract
} // namespace Controller
