/*
 * Turns the options an instrument reports into typed limits, lists and a multi-scan flag. parse
 * hashes the option key, picks a parser by that hash and lets it write straight into the matching
 * member, which the getters then expose. The parsers live from loadResources to unloadResources,
 * and unloading also clears the values, so a later load starts without them.
 */
#include "SKHMDeviceParams.h"

#include "core/common/ZAssert.h"
#include "core/common/modules/OptionKeyHash.h"

#include <QDebug>

namespace ZData {
namespace KHM {

using ZData::DP::DPResult;

SKHMDeviceParams::SKHMDeviceParams()
{
    // The qualified call makes it plain that no override in a derived class can run from a
    // constructor.
    SKHMDeviceParams::unloadResources();
    clearData();
}

SKHMDeviceParams::~SKHMDeviceParams() {}

QString SKHMDeviceParams::tag() const
{
    static const QString the_tag = QStringLiteral("SKHMDeviceParams");
    return the_tag;
}

void SKHMDeviceParams::loadResources()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMDeviceParams::loadResources..";
    _p_sr = std::make_unique<ZData::DP::DPParseSR>();
    _p_pc = std::make_unique<ZData::DP::DPParsePC>();
    _p_bw = std::make_unique<ZData::DP::DPParseBW>();
    _p_rfi = std::make_unique<ZData::DP::DPParseRFI>();
    _p_rfo = std::make_unique<ZData::DP::DPParseRFO>();
    _khm_p_mscan = std::make_unique<DP::KHMDPParseMScan>();
}

void SKHMDeviceParams::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMDeviceParams::unloadResources..";
    _p_sr.reset();
    _p_pc.reset();
    _p_bw.reset();
    _p_rfi.reset();
    _p_rfo.reset();
    _khm_p_mscan.reset();
    clearData();
}

void SKHMDeviceParams::clearData()
{
    qDebug().noquote() << tag() << ">> ZData::KHM::SKHMDeviceParams::clearData..";
    // Reset rather than zeroed, so a limit not reported yet stays distinct from a reported number.
    _scan_range_min.reset();
    _scan_range_max.reset();
    _max_slice_points.reset();
    _bandwidths.clear();
    _rf_inputs.clear();
    _rf_outputs.clear();
    _rf_input_numbers.clear();
    _multi_scan = false;
}

// A missing parser is only reported: the parsers hold no state, so the
// option is parsed all the same.
DPResult SKHMDeviceParams::parse(const QStringRef& key, const QVector<QStringRef>& values)
{
    if (key.isEmpty())
        return DPResult();
    const quint32 id = ZCore::UtilityModules::Generics::optionKeyHash(key);
    // Compared as a raw hash before the cast, because the switch has no case for this list. It
    // shares the RF-input parser but fills its own member.
    if (id == RF_INPUT_NUMBERS_OPTION) {
        Z_ASSERT_PTR(_p_rfi);
        return ZData::DP::DPParseRFI::parse(values, _rf_input_numbers);
    }
    switch (EDeviceOptions(id)) {
    case EDeviceOptions::SCAN_RANGE:
        Z_ASSERT_PTR(_p_sr);
        return ZData::DP::DPParseSR::parse(values, _scan_range_min, _scan_range_max);
    case EDeviceOptions::MAX_SLICE_POINTS:
        Z_ASSERT_PTR(_p_pc);
        return ZData::DP::DPParsePC::parse(values, _max_slice_points);
    case EDeviceOptions::BANDWIDTH:
        Z_ASSERT_PTR(_p_bw);
        return ZData::DP::DPParseBW::parse(values, _bandwidths);
    case EDeviceOptions::RF_INPUT:
        Z_ASSERT_PTR(_p_rfi);
        return ZData::DP::DPParseRFI::parse(values, _rf_inputs);
    case EDeviceOptions::RF_OUTPUT:
        Z_ASSERT_PTR(_p_rfo);
        return ZData::DP::DPParseRFO::parse(values, _rf_outputs);
    case EDeviceOptions::MSCAN:
        Z_ASSERT_PTR(_khm_p_mscan);
        return DP::KHMDPParseMScan::parse(values, _multi_scan);
    // Accepted without storing anything: it ends in the same default result as an empty or
    // unmatched key.
    case EDeviceOptions::PRESETS_COUNT:
        break;
    }
    return DPResult();
}

} // namespace KHM
} // namespace ZData
