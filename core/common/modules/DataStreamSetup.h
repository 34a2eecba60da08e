#pragma once

#include <QDataStream>

namespace ZCore {
namespace UtilityModules {
namespace Generics {

// Every binary reader and writer of device payloads and calibration files
// sets its stream up with these before it touches floats.
void setSinglePrecision(QDataStream& stream);
void setByteOrder(QDataStream& stream, QDataStream::ByteOrder order);

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
