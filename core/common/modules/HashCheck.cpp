#include "HashCheck.h"

#include "core/common/ZAssert.h"

#include <QDebug>
#include <QIODevice>

namespace ZCore {
namespace UtilityModules {
namespace Generics {

namespace {

bool compareDigest(const QByteArray& digest_hex, const QByteArray& expected_hex, const char* what)
{
    if (digest_hex == expected_hex)
        return true;
    qWarning().noquote() << "Utility"
                         << QStringLiteral(">> %1 hash mismatch.\nData hash:     %2\nExpected hash: %3")
                                .arg(QLatin1String(what), QString::fromLatin1(digest_hex),
                                     QString::fromLatin1(expected_hex));
    return false;
}

} // namespace

bool checkDataHash(const QByteArray& data, const QByteArray& expected_hex,
                   QCryptographicHash::Algorithm algorithm)
{
    const QByteArray digest_hex = QCryptographicHash::hash(data, algorithm).toHex();
    return compareDigest(digest_hex, expected_hex, "raw data");
}

bool checkDigest(const QByteArray& digest_hex, const QByteArray& expected_hex)
{
    return compareDigest(digest_hex, expected_hex, "downloaded data");
}

bool checkDeviceHash(QIODevice* device, const QByteArray& expected_hex,
                     QCryptographicHash::Algorithm algorithm)
{
    if (!Z_ASSERT_PTR(device))
        return false;
    QCryptographicHash hash(algorithm);
    hash.addData(device);
    return compareDigest(hash.result().toHex(), expected_hex, "IO device");
}

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
