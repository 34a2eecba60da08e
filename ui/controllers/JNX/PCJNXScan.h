#pragma once

#include "core/services/JNX/EJNXScanPP.h"
#include "ui/controllers/abstract/APgVnaScan.h"

namespace ZData {
namespace JNX {
class SJNXCalibration;
class SJNXDataScan;
class SJNXDeviceParams;
} // namespace JNX
} // namespace ZData

namespace Controller {
namespace JNX {

// The JNX scan page: the WBQ scan page on the JNX services. Its CW switch
// does not wait for the device, and CW mode leaves the time averaging alone.
class PCJNXScan : public Controller::Abstract::APgVnaScan {
    Q_OBJECT
public:
    PCJNXScan(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCJNXScan() override;

    void initDependencies() override;
    bool loadConnections() override;
    bool unloadConnections() override;

public slots:
    void slotScanChangedPostProcess(ZData::JNX::EJNXScanPP changing_pp);

protected:
    Widgets pageWidgets() const override;
    QWidget* createScanParamsIndicator() override;
    QWidget* createProcessIndicator() override;
    ZData::Abstract::ASDataScan* dataScan() const override;
    ZData::Abstract::ARangeSliced* scanRange() const override;
    void restartScan(DeferredIterationCall::Action action, DeferredIterationCall::Action dropped) override;
    int bandwidthIdx() const override;
    void setBandwidthIdx(quint8 index) override;
    bool hasDeviceParams() const override { return _jnx_dp != nullptr; }
    QVector<float> bandwidths() const override;
    std::optional<quint64> scanRangeMin() const override;
    std::optional<quint64> scanRangeMax() const override;
    bool isElDelayApplied() const override;
    bool isRefResistApplied() const override;
    bool isTimeAvgEnabled() const override;
    bool isUseCWMode() const override;
    quint16 getTimeAvgWindowSize() const override;
    qint32 getElDelayValue() const override;
    quint16 getRefResistValue() const override;
    std::optional<double> getCWModeHz() const override;
    void setElDelayApplied(bool enabled) override;
    void setRefResistApplied(bool enabled) override;
    void setTimeAvgEnabled(bool enabled) override;
    void setElDelayValue(qint32 picoseconds) override;
    void setRefResistValue(quint16 ohms) override;
    void setTimeAvgWindowSize(quint16 passes) override;
    void setCWModeHz(double hz) override;
    void setUseCWMode(bool enabled) override;

private:
    ZData::JNX::SJNXCalibration* _jnx_calib = nullptr;
    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
    ZData::JNX::SJNXDeviceParams* _jnx_dp = nullptr;
};

} // namespace JNX
} // namespace Controller
