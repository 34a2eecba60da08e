#include "SNullSettingsUpgrader.h"

namespace ZCore {
namespace NullImpl {

SNullSettingsUpgrader::SNullSettingsUpgrader() {}

SNullSettingsUpgrader::~SNullSettingsUpgrader() {}

QString SNullSettingsUpgrader::tag() const
{
    static const QString the_tag = QStringLiteral("SNullSettingsUpgrader");
    return the_tag;
}

bool SNullSettingsUpgrader::upgrade(ZSettings*, const TVersion&)
{
    return true;
}

} // namespace NullImpl
} // namespace ZCore
