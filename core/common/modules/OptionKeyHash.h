#pragma once

#include <QByteArray>
#include <QStringRef>
#include <QtGlobal>

namespace ZCore {
namespace UtilityModules {
namespace Generics {

// 28-bit id of a device option key, computed over its UTF-8 bytes up to the
// first zero byte; the ids are the values of ZData::EDeviceOptions.
quint32 optionKeyHash(const QByteArray& utf8_key);
quint32 optionKeyHash(const QStringRef& key);

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
