#include "DataStreamSetup.h"

namespace ZCore {
namespace UtilityModules {
namespace Generics {

void setSinglePrecision(QDataStream& stream)
{
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

void setByteOrder(QDataStream& stream, QDataStream::ByteOrder order)
{
    stream.setByteOrder(order);
}

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
