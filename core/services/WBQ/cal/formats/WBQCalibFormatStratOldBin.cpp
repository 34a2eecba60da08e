#include "WBQCalibFormatStratOldBin.h"

namespace ZData {
namespace WBQ {
namespace CAL {
namespace Formats {

// The version stays 1.0.0 and the description empty: the layout has neither.
WBQCalibFormatStratOldBin::WBQCalibFormatStratOldBin()
    : TCalibFormatStratBin(QStringLiteral("WBQCalibFormatStratOldBin"), true)
{
}

} // namespace Formats
} // namespace CAL
} // namespace WBQ
} // namespace ZData
