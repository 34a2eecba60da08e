#include "SJNXSettingsUpgrader.h"

namespace ZCore {
namespace JNX {

SJNXSettingsUpgrader::SJNXSettingsUpgrader() {}

SJNXSettingsUpgrader::~SJNXSettingsUpgrader() {}

QString SJNXSettingsUpgrader::tag() const
{
    static const QString the_tag = QStringLiteral("SJNXSettingsUpgrader");
    return the_tag;
}

} // namespace JNX
} // namespace ZCore
