#pragma once

#include <QByteArray>
#include <QCryptographicHash>

class QIODevice;

namespace ZCore {
namespace UtilityModules {
namespace Generics {

// True when the lower-case hexadecimal digest of the data equals the expected
// text exactly (an upper-case expected digest never matches). A mismatch is
// logged with both digests.
bool checkDataHash(const QByteArray& data, const QByteArray& expected_hex,
                   QCryptographicHash::Algorithm algorithm);

// The same for a digest computed elsewhere, as lower-case hexadecimal.
bool checkDigest(const QByteArray& digest_hex, const QByteArray& expected_hex);

// The same over all remaining bytes of an open device.
bool checkDeviceHash(QIODevice* device, const QByteArray& expected_hex,
                     QCryptographicHash::Algorithm algorithm);

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
