#include "ASSettingsUpgrader.h"

namespace ZCore {
namespace Abstract {

ASSettingsUpgrader::ASSettingsUpgrader(QObject* parent)
    : QObject(parent)
{
}

ASSettingsUpgrader::~ASSettingsUpgrader() {}

bool ASSettingsUpgrader::upgrade(ZSettings*, const TVersion&)
{
    return false;
}

} // namespace Abstract
} // namespace ZCore
