#include "WBQCalibFormatter.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/cal/WBQCalibAdjust.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/formats/WBQCalibFormatStratBin.h"
#include "core/services/WBQ/cal/formats/WBQCalibFormatStratOldBin.h"

namespace ZData {
namespace WBQ {
namespace CAL {

namespace {

// The file is opened first, so a missing file is told as such whatever its
// suffix; an unknown suffix is told by itself.
constexpr bool kStrategyBeforeOpen = false;
constexpr bool kUnsupportedNamesPath = false;

} // namespace

WBQCalibFormatter::WBQCalibFormatter(SWBQCalibration* wbq_calib, SWBQDataScan* wbq_ds)
    : TCalibFormatter(new Formats::WBQCalibFormatStratBin(), new Formats::WBQCalibFormatStratOldBin(),
                      TRules{kStrategyBeforeOpen, kUnsupportedNamesPath})
    , _wbq_calib(wbq_calib)
    , _wbq_ds(wbq_ds)
{
    // Loading and saving do not use the data scan; it stays a required link
    // of the formatter.

    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
}

WBQCalibFormatter::~WBQCalibFormatter() {}

QString WBQCalibFormatter::tag() const
{
    static const QString the_tag = QStringLiteral("WBQCalibFormatter");
    return the_tag;
}

bool WBQCalibFormatter::save(const QString& path)
{
    if (!Z_ASSERT_PTR(_wbq_calib))
        return false;
    return save(path, _wbq_calib->getCalibData(), _wbq_calib->getCalibAdjust());
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
