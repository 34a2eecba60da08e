#pragma once

#include "core/common/TSingleton.h"
#include "core/managers/dm/dp/DPParseBW.h"
#include "core/managers/dm/dp/DPParsePC.h"
#include "core/managers/dm/dp/DPParseRFI.h"
#include "core/managers/dm/dp/DPParseRFO.h"
#include "core/managers/dm/dp/DPParseSR.h"
#include "core/services/abstract/ASDeviceParams.h"
#include "core/services/khm/KHMDPParseMScan.h"

#include <QVector>
#include <memory>
#include <optional>

namespace ZData {
namespace KHM {

// Device parameters of the KHM spectrum analyzer, as the connected
// instrument reports them.
class SKHMDeviceParams : public ZData::Abstract::ASDeviceParams,
                         public ZCore::TSingleton<SKHMDeviceParams> {
    Q_OBJECT
    friend class ZCore::TSingleton<SKHMDeviceParams>;

public:
    // Key hash of the RF-input numbers list, an option without a name.
    static constexpr quint32 RF_INPUT_NUMBERS_OPTION = 22192;

    ~SKHMDeviceParams() override;

    QString tag() const override;
    void clearData() override;
    // Knows "SR", "PC", "BW", "RFI", the RF-input numbers, "RFO" and "MSCAN".
    ZData::DP::DPResult parse(const QStringRef& key, const QVector<QStringRef>& values) override;

    void loadResources() override;
    void unloadResources() override;

    const std::optional<quint64>& getScanRangeMin() const { return _scan_range_min; }
    const std::optional<quint64>& getScanRangeMax() const { return _scan_range_max; }
    // Hz; a range's bandwidth index points into this list.
    const QVector<float>& getBandwidths() const { return _bandwidths; }
    const QVector<qint8>& getRFInputs() const { return _rf_inputs; }
    const QVector<qint8>& getRFOutputs() const { return _rf_outputs; }
    const QVector<qint8>& getRFInputNumbers() const { return _rf_input_numbers; }
    bool isMultiScan() const { return _multi_scan; }

private:
    SKHMDeviceParams();

    std::unique_ptr<ZData::DP::DPParseSR> _p_sr;
    std::unique_ptr<ZData::DP::DPParsePC> _p_pc;
    std::unique_ptr<ZData::DP::DPParseBW> _p_bw;
    std::unique_ptr<ZData::DP::DPParseRFI> _p_rfi;
    std::unique_ptr<ZData::DP::DPParseRFO> _p_rfo;
    std::unique_ptr<DP::KHMDPParseMScan> _khm_p_mscan;
    std::optional<quint64> _scan_range_min;
    std::optional<quint64> _scan_range_max;
    std::optional<quint16> _max_slice_points;
    QVector<float> _bandwidths;
    QVector<qint8> _rf_inputs;
    QVector<qint8> _rf_outputs;
    QVector<qint8> _rf_input_numbers;
    bool _multi_scan = false;
};

} // namespace KHM
} // namespace ZData
