#include "JNXCalibFormatStratOldBin.h"

namespace ZData {
namespace JNX {
namespace CAL {
namespace Formats {

JNXCalibFormatStratOldBin::JNXCalibFormatStratOldBin()
    : TCalibFormatStratBin(QStringLiteral("JNXCalibFormatStratOldBin"), true)
{
}

JNXCalibFormatStratOldBin::~JNXCalibFormatStratOldBin() {}

} // namespace Formats
} // namespace CAL
} // namespace JNX
} // namespace ZData
