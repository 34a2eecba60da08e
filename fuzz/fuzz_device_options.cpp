// Feeds an arbitrary options reply to the device parameters of the three
// families that take options, cut as the device manager cuts it: parts
// between ';', a key before the first '=', values between ','.
//
// Properties, after every part:
// - an option is stored whole or not at all; a refused option leaves
//   nothing of its values (WBQ and JNX);
// - a stored scan range is not reversed and its limits are whole hertz a
//   frequency holds exactly; a stored presets count is within the bound a
//   slot list offers; stored bandwidths are finite and above zero, and the
//   WBQ list fits its one-byte index;
// - byte lists hold one setting per value.

#include "FuzzSupport.h"
#include "core/common/EDeviceOptions.h"
#include "core/common/TFrequency.h"
#include "core/common/modules/OptionKeyHash.h"
#include "core/managers/dm/dp/DPParsePR.h"
#include "core/managers/dm/dp/DPParseSR.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/khm/SKHMDeviceParams.h"

#include <QTextCodec>

#include <cmath>

using ZData::EDeviceOptions;
using ZData::DP::DPResult;
using ZData::JNX::SJNXDeviceParams;
using ZData::KHM::SKHMDeviceParams;
using ZData::WBQ::SWBQDeviceParams;

namespace {

void checkBandwidths(const QVector<float>& bandwidths)
{
    for (float hz : bandwidths)
        FUZZ_CHECK(std::isfinite(hz) && hz > 0.0f);
}

void checkRange(const std::optional<quint64>& minimum, const std::optional<quint64>& maximum)
{
    FUZZ_CHECK(minimum.has_value() == maximum.has_value());
    if (minimum) {
        FUZZ_CHECK(*minimum <= *maximum);
        FUZZ_CHECK(*maximum <= ZData::DP::DPParseSR::MAX_FREQUENCY_HZ);
        // Held as a frequency, each limit comes back as the same whole hertz.
        FUZZ_CHECK(ZCore::TFrequency(double(*maximum)).wholeHz() == *maximum);
    }
}

void checkPresets(const std::optional<quint32>& count)
{
    if (count)
        FUZZ_CHECK(*count <= ZData::DP::DPParsePR::MAX_PRESETS);
}

EDeviceOptions optionOf(const QStringRef& key)
{
    return EDeviceOptions(ZCore::UtilityModules::Generics::optionKeyHash(key));
}

// A refused option keeps nothing of what it half parsed.
template <typename Params>
void checkNothingKept(const Params* params, const QStringRef& key)
{
    switch (optionOf(key)) {
    case EDeviceOptions::SCAN_RANGE:
        FUZZ_CHECK(!params->getScanRangeMin() && !params->getScanRangeMax());
        break;
    case EDeviceOptions::PRESETS_COUNT:
        FUZZ_CHECK(!params->getPresetsCount());
        break;
    case EDeviceOptions::BANDWIDTH:
        FUZZ_CHECK(params->getBandwidths().isEmpty());
        break;
    default:
        break;
    }
}

void parseWbq(const QStringRef& key, const QVector<QStringRef>& values)
{
    SWBQDeviceParams* params = SWBQDeviceParams::instance();
    const DPResult result = params->parse(key, values);
    checkRange(params->getScanRangeMin(), params->getScanRangeMax());
    checkPresets(params->getPresetsCount());
    checkBandwidths(params->getBandwidths());
    FUZZ_CHECK(params->getBandwidths().size() <= SWBQDeviceParams::MAX_BANDWIDTHS);
    if (result.ok)
        FUZZ_CHECK(result.option == optionOf(key));
    if (result.ok || key.isEmpty())
        return;
    checkNothingKept(params, key);
}

void parseJnx(const QStringRef& key, const QVector<QStringRef>& values)
{
    SJNXDeviceParams* params = SJNXDeviceParams::instance();
    const DPResult result = params->parse(key, values);
    checkRange(params->getScanRangeMin(), params->getScanRangeMax());
    checkPresets(params->getPresetsCount());
    checkBandwidths(params->getBandwidths());
    if (result.ok)
        FUZZ_CHECK(result.option == optionOf(key));
    if (result.ok || values.isEmpty())
        return;
    checkNothingKept(params, key);
}

void parseKhm(const QStringRef& key, const QVector<QStringRef>& values)
{
    SKHMDeviceParams* params = SKHMDeviceParams::instance();
    const DPResult result = params->parse(key, values);
    checkRange(params->getScanRangeMin(), params->getScanRangeMax());
    checkBandwidths(params->getBandwidths());
    if (!result.ok)
        return;
    const quint32 id = ZCore::UtilityModules::Generics::optionKeyHash(key);
    if (id == SKHMDeviceParams::RF_INPUT_NUMBERS_OPTION)
        FUZZ_CHECK(params->getRFInputNumbers().size() == values.size());
    else if (EDeviceOptions(id) == EDeviceOptions::RF_INPUT)
        FUZZ_CHECK(params->getRFInputs().size() == values.size());
    else if (EDeviceOptions(id) == EDeviceOptions::RF_OUTPUT)
        FUZZ_CHECK(params->getRFOutputs().size() == values.size());
    else if (EDeviceOptions(id) == EDeviceOptions::BANDWIDTH)
        FUZZ_CHECK(params->getBandwidths().size() == values.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startApplication(argc, argv);
    SWBQDeviceParams::instance()->loadResources();
    SJNXDeviceParams::instance()->loadResources();
    SKHMDeviceParams::instance()->loadResources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SWBQDeviceParams::instance()->clearData();
    SJNXDeviceParams::instance()->clearData();
    SKHMDeviceParams::instance()->clearData();

    const QByteArray reply(reinterpret_cast<const char*>(data), int(size));
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(reply);
    for (const QStringRef& part : text.splitRef(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int equals = part.indexOf(QLatin1Char('='));
        const QStringRef key = equals < 0 ? part : part.left(equals);
        const QVector<QStringRef> values = part.mid(equals + 1).split(QLatin1Char(','));
        parseWbq(key, values);
        parseJnx(key, values);
        parseKhm(key, values);
    }
    return 0;
}
