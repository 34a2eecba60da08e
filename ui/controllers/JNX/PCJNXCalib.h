/*
 * Fits the shared calibration page to the JNX services. The page logic sits in the base class, and
 * the protected overrides are where the JNX calibration, its adjustment, the slot transfer, the
 * data scan and the device parameters come in. The service pointers start out null, and the "has"
 * methods report on them directly.
 */
#pragma once

#include "ui/controllers/abstract/APgVnaCalib.h"

namespace ZData {
namespace JNX {
// Pointers are the only use of these classes here, so forward declarations are enough; a source
// file that calls through the pointers must include the full headers.
class SJNXCalibration;
class SJNXDataScan;
class SJNXDeviceParams;
namespace CAL {
class JNXCalibAdjust;
class JNXCalibTransfer;
} // namespace CAL
} // namespace JNX
} // namespace ZData

namespace Controller {
namespace JNX {

// The JNX calibration page: the WBQ calibration page for a one-port
// calibration (open, short, load), with no scan channel, whose complete
// calibrations are also written into the device's slots.
class PCJNXCalib : public Controller::Abstract::APgVnaCalib {
    Q_OBJECT
public:
    PCJNXCalib(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCJNXCalib() override;

    void initDependencies() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

protected:
    Widgets pageWidgets() const override;
    QWidget* createCalibIndicator() override;
    QString typeText(int calib_type) const override;
    ZData::Abstract::ASDataScan* dataScan() const override;
    void restartScan(DeferredIterationCall::Action action, DeferredIterationCall::Action dropped) override;
    // Tells only that the pointer is set. Whether the calibration has all its parts is a separate
    // question, put to isCalibrationComplete.
    bool hasCalibration() const override { return _jnx_calib != nullptr; }
    void setupCalibration(quint8 calib_type) override;
    void removeCalibration(quint8 calib_type) override;
    void resetCalibration() override;
    void readCalibrationFile(const QString& path) override;
    void saveCalibrationFile(const QString& path) override;
    // An empty optional differs from an empty string, so a caller must test for a value before
    // using the path.
    std::optional<QString> calibDir() const override;
    std::optional<QString> loadedSlotText() const override;
    bool factoryCalibrationInUse() const override;
    QString calibDescription() const override;
    bool hasCalibrationType(int calib_type) const override;
    bool isCalibrationComplete() const override;
    bool hasDeviceParams() const override { return _jnx_dp != nullptr; }
    std::optional<quint32> presetsCount() const override;
    bool hasCalibAdjust() const override { return _jnx_calib_adjust != nullptr; }
    QString standardsDir() const override;
    bool createStandardsFile(const QString& path) const override;
    void loadCalibKitFile(const QString& path) override;
    QString loadedKitPath() const override;
    bool requestSlot(quint16 slot) override;
    bool sendSlot(quint16 slot) override;

private:
    // These begin as null so that hasCalibration, hasCalibAdjust and hasDeviceParams answer false
    // until the pointers are assigned.
    ZData::JNX::SJNXCalibration* _jnx_calib = nullptr;
    ZData::JNX::CAL::JNXCalibAdjust* _jnx_calib_adjust = nullptr;
    ZData::JNX::CAL::JNXCalibTransfer* _calib_transfer = nullptr;
    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
    ZData::JNX::SJNXDeviceParams* _jnx_dp = nullptr;
};

} // namespace JNX
} // namespace Controller
