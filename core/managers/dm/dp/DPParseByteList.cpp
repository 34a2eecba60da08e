#include "DPParseByteList.h"

namespace ZData {
namespace DP {

DPResult DPParseByteList::parse(const QVector<QStringRef>& values, QVector<qint8>& settings, EDeviceOptions option)
{
    if (values.isEmpty())
        return {};
    settings.clear();
    QVector<qint8> parsed;
    parsed.reserve(values.size());
    for (const QStringRef& value : values) {
        bool ok = false;
        const short number = value.toShort(&ok, 10);
        if (!ok)
            return {};
        // Only the low byte is kept: 128..255 read as -128..-1.
        parsed.append(static_cast<qint8>(static_cast<quint8>(number & 0xFF)));
    }
    settings = parsed;
    return {option, true};
}

} // namespace DP
} // namespace ZData
