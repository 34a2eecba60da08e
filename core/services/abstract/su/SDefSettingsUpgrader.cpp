/*
 * Supplies the default upgrader with its chain of steps and then hands over to the base class's
 * loading.
 */
#include "SDefSettingsUpgrader.h"

#include "core/services/abstract/su/DefStTransform_2_6_208.h"
#include "core/services/abstract/su/DefStTransform_2_7_293.h"

#include <QDebug>

namespace ZCore {
namespace Default {

SDefSettingsUpgrader::SDefSettingsUpgrader() {}

SDefSettingsUpgrader::~SDefSettingsUpgrader() {}

QString SDefSettingsUpgrader::tag() const
{
    static const QString the_tag = QStringLiteral("SDefSettingsUpgrader");
    return the_tag;
}

void SDefSettingsUpgrader::loadResources()
{
    qDebug().noquote() << tag() << ">> ZCore::Default::SDefSettingsUpgrader::loadResources..";
    // Listed oldest first: the first step's target, 2.7.293, is the second one's base. The list is
    // set before the base loadResources() runs.
    setTransforms({
        new SU::DefStTransform_2_6_208(),
        new SU::DefStTransform_2_7_293(),
    });
    ASSettingsUpgrader::loadResources();
}

} // namespace Default
} // namespace ZCore
