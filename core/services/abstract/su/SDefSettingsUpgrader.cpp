#include "SDefSettingsUpgrader.h"

namespace ZCore {
namespace Default {

SDefSettingsUpgrader::SDefSettingsUpgrader() {}

SDefSettingsUpgrader::~SDefSettingsUpgrader() {}

QString SDefSettingsUpgrader::tag() const
{
    static const QString the_tag = QStringLiteral("SDefSettingsUpgrader");
    return the_tag;
}

} // namespace Default
} // namespace ZCore
