#include "JNXCalibFormatter.h"

#include "JNXCalibAdjust.h"
#include "JNXCalibData.h"
#include "core/common/ZAssert.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/cal/formats/JNXCalibFormatStratBin.h"
#include "core/services/JNX/cal/formats/JNXCalibFormatStratOldBin.h"

namespace ZData {
namespace JNX {
namespace CAL {

namespace {

// The layout is known before anything is opened, and an unknown suffix is
// told with the whole path.
constexpr bool kStrategyBeforeOpen = true;
constexpr bool kUnsupportedNamesPath = true;

} // namespace

JNXCalibFormatter::JNXCalibFormatter(SJNXCalibration* jnx_calib, SJNXDataScan* jnx_ds)
    : TCalibFormatter(new Formats::JNXCalibFormatStratBin(), new Formats::JNXCalibFormatStratOldBin(),
                      TRules{kStrategyBeforeOpen, kUnsupportedNamesPath})
    , _jnx_calib(jnx_calib)
    , _jnx_ds(jnx_ds)
{
    Z_ASSERT_PTR(_jnx_calib);
    Z_ASSERT_PTR(_jnx_ds);
}

JNXCalibFormatter::~JNXCalibFormatter() {}

QString JNXCalibFormatter::tag() const
{
    static const QString the_tag = QStringLiteral("JNXCalibFormatter");
    return the_tag;
}

bool JNXCalibFormatter::save(const QString& path)
{
    if (!Z_ASSERT_PTR(_jnx_calib))
        return false;
    return save(path, _jnx_calib->getCalibData(), _jnx_calib->getCalibAdjust());
}

} // namespace CAL
} // namespace JNX
} // namespace ZData
