#include "SKHMSettingsUpgrader.h"

#include "core/services/khm/su/KHMStTransform_2_9_82.h"

#include <QDebug>

namespace ZCore {
namespace KHM {

SKHMSettingsUpgrader::SKHMSettingsUpgrader()
{
    ASSettingsUpgrader::unloadResources();
}

SKHMSettingsUpgrader::~SKHMSettingsUpgrader() {}

QString SKHMSettingsUpgrader::tag() const
{
    static const QString the_tag = QStringLiteral("SKHMSettingsUpgrader");
    return the_tag;
}

void SKHMSettingsUpgrader::loadResources()
{
    qDebug().noquote() << tag() << ">> ZCore::KHM::SKHMSettingsUpgrader::loadResources..";
    setTransforms({
        new SU::KHMStTransform_2_9_82(),
    });
    ASSettingsUpgrader::loadResources();
}

} // namespace KHM
} // namespace ZCore
