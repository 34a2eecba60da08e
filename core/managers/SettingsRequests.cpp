/*
 * Ties the profile's default, save and restore signals to the matching calls on one target and
 * returns the connections in that order. The lambdas hold target as a bare pointer, so it must
 * outlive the connections.
 */
#include "SettingsRequests.h"

#include "core/managers/MSettings.h"

namespace ZCore {

QVector<QMetaObject::Connection> connectSettingsRequests(QObject* context, ISettingsRestorable* target)
{
    MSettings* settings = MSettings::instance();
    return {QObject::connect(settings, &MSettings::signalGenerateDefaultSettings, context,
                             [target] { target->generateDefaultSettings(); }),
            QObject::connect(settings, &MSettings::signalSaveCurrentSettings, context,
                             [target] { target->saveSettings(); }),
            QObject::connect(settings, &MSettings::signalRestoreCurrentSettings, context,
                             [target] { target->restoreSettings(); })};
}

} // namespace ZCore
