#include "WBQCalibFormatStratOldBin.h"

#include "WBQCalibBinLayout.h"
#include "core/common/modules/Path.h"

#include <QFileDevice>

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

// The version stays 1.0.0 and the description empty: the layout has neither.
WBQCalibFormatStratOldBin::WBQCalibFormatStratOldBin()
    : AWBQCalibFormatStratBin(QStringLiteral("WBQCalibFormatStratOldBin"))
{
}

bool WBQCalibFormatStratOldBin::write(QIODevice* device, WBQCalibData* calib_data)
{
    Q_UNUSED(calib_data);
    auto* file = qobject_cast<QFileDevice*>(device);
    const QString suffix = file ? ZCore::UtilityModules::Path::suffix(file->fileName()) : QString();
    WBQCalibBinLayout::report(tag(), qtTrId("ql_err_calib_save_unsupported_file_format") + suffix);
    return false;
}

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
