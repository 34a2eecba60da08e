#include "SWBQSettingsUpgrader.h"

namespace ZCore {
namespace WBQ {

SWBQSettingsUpgrader::SWBQSettingsUpgrader() {}

SWBQSettingsUpgrader::~SWBQSettingsUpgrader() {}

QString SWBQSettingsUpgrader::tag() const
{
    static const QString the_tag = QStringLiteral("SWBQSettingsUpgrader");
    return the_tag;
}

} // namespace WBQ
} // namespace ZCore
