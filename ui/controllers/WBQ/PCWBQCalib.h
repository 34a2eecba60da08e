/*
 * Fits the shared network analyzer calibration page to the WBQ services. The base class works
 * through the protected overrides: some answer questions about calibration, device and slots,
 * others carry out setup, removal, reset and file work. Service pointers start as null, and the
 * three inline checks report whether their service is there.
 */
#pragma once

#include "core/services/WBQ/EWBQScanChannels.h"
#include "ui/controllers/abstract/APgVnaCalib.h"

namespace ZData {
namespace WBQ {
// Forward declarations are enough here because the class holds only pointers to these types; code
// that calls into them needs the full headers.
class SWBQCalibration;
class SWBQDataScan;
class SWBQDeviceParams;
namespace CAL {
class WBQCalibAdjust;
class WBQCalibTransfer;
} // namespace CAL
} // namespace WBQ
} // namespace ZData

namespace Controller {
namespace WBQ {

// The WBQ calibration page: a two-port calibration with a THROUGH step;
// only the step buttons of the active scan channel are shown, slots are
// read and never written, and one model has no slots at all.
class PCWBQCalib : public Controller::Abstract::APgVnaCalib {
    Q_OBJECT
public:
    PCWBQCalib(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQCalib() override;

    void initDependencies() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

public slots:
    // The channel is passed by value, which is why its enum header is included above.
    void slotChangedActiveScanChannel(ZData::WBQ::EWBQScanChannels new_channel);

protected:
    Widgets pageWidgets() const override;
    QWidget* createCalibIndicator() override;
    bool hidesDeviceSection() const override;
    QString typeText(int calib_type) const override;
    ZData::Abstract::ASDataScan* dataScan() const override;
    // Takes two callbacks: the change itself, and what to do when that change is dropped.
    void restartScan(DeferredIterationCall::Action action, DeferredIterationCall::Action dropped) override;
    bool hasCalibration() const override { return _wbq_calib != nullptr; }
    void setupCalibration(quint8 calib_type) override;
    void removeCalibration(quint8 calib_type) override;
    void resetCalibration() override;
    void readCalibrationFile(const QString& path) override;
    void saveCalibrationFile(const QString& path) override;
    // An empty optional means there is no answer, which differs from an empty string.
    std::optional<QString> calibDir() const override;
    std::optional<QString> loadedSlotText() const override;
    bool factoryCalibrationInUse() const override;
    QString calibDescription() const override;
    bool hasCalibrationType(int calib_type) const override;
    bool hasDeviceParams() const override { return _wbq_dp != nullptr; }
    std::optional<quint32> presetsCount() const override;
    bool hasCalibAdjust() const override { return _wbq_calib_adjust != nullptr; }
    QString standardsDir() const override;
    bool createStandardsFile(const QString& path) const override;
    void loadCalibKitFile(const QString& path) override;
    QString loadedKitPath() const override;
    bool requestSlot(quint16 slot) override;

private:
    // These stay null until they are set, so hasCalibration(), hasDeviceParams() and
    // hasCalibAdjust() answer false before then.
    ZData::WBQ::SWBQCalibration* _wbq_calib = nullptr;
    ZData::WBQ::CAL::WBQCalibAdjust* _wbq_calib_adjust = nullptr;
    ZData::WBQ::CAL::WBQCalibTransfer* _calib_transfer = nullptr;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQDeviceParams* _wbq_dp = nullptr;
};

} // namespace WBQ
} // namespace Controller
