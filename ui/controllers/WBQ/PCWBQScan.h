#pragma once

#include "core/services/WBQ/EWBQScanPP.h"
#include "ui/controllers/abstract/APgVnaScan.h"

namespace ZData {
namespace WBQ {
class SWBQCalibration;
class SWBQDataScan;
class SWBQDeviceParams;
} // namespace WBQ
} // namespace ZData

namespace Controller {
namespace WBQ {

// The WBQ scan page. Its CW switch waits for the request to go out, and CW
// mode also locks the time averaging.
class PCWBQScan : public Controller::Abstract::APgVnaScan {
    Q_OBJECT
public:
    PCWBQScan(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQScan() override;

    void initDependencies() override;
    bool loadConnections() override;
    bool unloadConnections() override;

public slots:
    void slotScanChangedPostProcess(ZData::WBQ::EWBQScanPP changing_pp);
    void slotCWModeEnabledSent();

protected:
    Widgets pageWidgets() const override;
    QWidget* createScanParamsIndicator() override;
    QWidget* createProcessIndicator() override;
    ZData::Abstract::ASDataScan* dataScan() const override;
    ZData::Abstract::ARangeSliced* scanRange() const override;
    void restartScan(DeferredIterationCall::Action action, DeferredIterationCall::Action dropped) override;
    int bandwidthIdx() const override;
    void setBandwidthIdx(quint8 index) override;
    bool hasDeviceParams() const override { return _wbq_dp != nullptr; }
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
    ZData::WBQ::SWBQCalibration* _wbq_calib = nullptr;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQDeviceParams* _wbq_dp = nullptr;
};

} // namespace WBQ
} // namespace Controller
