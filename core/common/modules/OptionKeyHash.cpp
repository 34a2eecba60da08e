#include "OptionKeyHash.h"

namespace ZCore {
namespace UtilityModules {
namespace Generics {

quint32 optionKeyHash(const QByteArray& utf8_key)
{
    quint32 h = 0;
    for (const char byte : utf8_key) {
        if (byte == '\0')
            break;
        // Bytes above 0x7F count as negative (sign-extended), which the ids
        // of non-ASCII keys depend on; the sum wraps in 32 bits.
        const quint32 c = static_cast<quint32>(static_cast<qint32>(static_cast<qint8>(byte)));
        const quint32 t = (h << 4) + c;
        h = (t ^ ((t >> 23) & 0x1E0u)) & 0x0FFFFFFFu;
    }
    return h;
}

quint32 optionKeyHash(const QStringRef& key)
{
    return optionKeyHash(key.toUtf8());
}

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
