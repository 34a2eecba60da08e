/*
 * Supplies the shared settings upgrader with the JNX profile transforms. They are created on each
 * loadResources() call and handed over before the base class does its own loading.
 */
#include "SJNXSettingsUpgrader.h"

#include "core/services/JNX/su/JNXStTransform_2_6_208.h"
#include "core/services/JNX/su/JNXStTransform_2_7_293.h"

#include <QDebug>

namespace ZCore {
namespace JNX {

SJNXSettingsUpgrader::SJNXSettingsUpgrader()
{
    ASSettingsUpgrader::unloadResources();
}

SJNXSettingsUpgrader::~SJNXSettingsUpgrader() {}

QString SJNXSettingsUpgrader::tag() const
{
    static const QString the_tag = QStringLiteral("SJNXSettingsUpgrader");
    return the_tag;
}

void SJNXSettingsUpgrader::loadResources()
{
    qDebug().noquote() << tag() << ">> ZCore::JNX::SJNXSettingsUpgrader::loadResources..";
    // Listed in version order: the first transform ends at 2.7.293, where the second starts.
    setTransforms({
        new SU::JNXStTransform_2_6_208(),
        new SU::JNXStTransform_2_7_293(),
    });
    ASSettingsUpgrader::loadResources();
}

} // namespace JNX
} // namespace ZCore
