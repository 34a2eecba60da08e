#include "ASSettingsUpgrader.h"

namespace ZCore {
namespace Abstract {

ASSettingsUpgrader::ASSettingsUpgrader(QObject* parent)
    : QObject(parent)
{
}

ASSettingsUpgrader::~ASSettingsUpgrader() {}

} // namespace Abstract
} // namespace ZCore
