#include "SKHMSettingsUpgrader.h"

namespace ZCore {
namespace KHM {

SKHMSettingsUpgrader::SKHMSettingsUpgrader() {}

SKHMSettingsUpgrader::~SKHMSettingsUpgrader() {}

QString SKHMSettingsUpgrader::tag() const
{
    static const QString the_tag = QStringLiteral("SKHMSettingsUpgrader");
    return the_tag;
}

} // namespace KHM
} // namespace ZCore
