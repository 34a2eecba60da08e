/*
 * Hands the base upgrader the two WBQ settings transforms, one starting from 2.6.208 and one from
 * 2.7.293, and leaves the upgrading itself to that base.
 */
#include "SWBQSettingsUpgrader.h"

#include "core/services/WBQ/su/WBQStTransform_2_6_208.h"
#include "core/services/WBQ/su/WBQStTransform_2_7_293.h"

#include <QDebug>

namespace ZCore {
namespace WBQ {

SWBQSettingsUpgrader::SWBQSettingsUpgrader() {}

SWBQSettingsUpgrader::~SWBQSettingsUpgrader() {}

QString SWBQSettingsUpgrader::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQSettingsUpgrader");
    return the_tag;
}

void SWBQSettingsUpgrader::loadResources()
{
    qDebug().noquote() << tag() << ">> ZCore::WBQ::SWBQSettingsUpgrader::loadResources..";
    setTransforms({
        new SU::WBQStTransform_2_6_208(),
        new SU::WBQStTransform_2_7_293(),
    });
    // Called last, so that the base finds the transforms already set when it loads its resources.
    ASSettingsUpgrader::loadResources();
}

} // namespace WBQ
} // namespace ZCore
