#pragma once

#include "core/common/ISettingsRestorable.h"

#include <QMetaObject>
#include <QObject>
#include <QVector>

namespace ZCore {

// The profile's default, save and restore requests to target, made with
// context so that they end with it; the caller undoes them on unload.
QVector<QMetaObject::Connection> connectSettingsRequests(QObject* context, ISettingsRestorable* target);

} // namespace ZCore
