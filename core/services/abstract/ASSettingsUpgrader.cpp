#include "ASSettingsUpgrader.h"

#include "core/common/AppVersions.h"
#include "core/common/EnumPrinter.h"
#include "core/common/TVersion.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/abstract/su/AStTransform.h"

#include <QDebug>

namespace ZCore {
namespace Abstract {

ASSettingsUpgrader::ASSettingsUpgrader(QObject* parent)
    : QObject(parent)
{
}

ASSettingsUpgrader::~ASSettingsUpgrader()
{
    // Upgraders are singletons: a preset still loaded at exit keeps its
    // chain until here.
    qDeleteAll(_transforms);
    _transforms.clear();
}

void ASSettingsUpgrader::loadResources()
{
    if (_transforms.isEmpty())
        return;
    SU::AStTransform* last = _transforms.last();
    if (Z_ASSERT_PTR(last) && last->targetVersion() == AppVersions::latest())
        last->setTargetVersion(AppVersions::appVersion());
}

void ASSettingsUpgrader::unloadResources()
{
    qDebug().noquote() << tag() << ">> ZCore::Abstract::ASSettingsUpgrader::unloadResources..";
    qDeleteAll(_transforms);
    _transforms.clear();
}

const QVector<SU::AStTransform*>& ASSettingsUpgrader::transforms() const
{
    return _transforms;
}

void ASSettingsUpgrader::setTransforms(const QVector<SU::AStTransform*>& transforms)
{
    qDeleteAll(_transforms);
    _transforms = transforms;
}

bool ASSettingsUpgrader::upgrade(ZSettings* settings, const TVersion& target)
{
    if (!settings) {
        qWarning().noquote() << tag() << ">> target settings is null";
        return false;
    }

    const QString app_ver_text = profileVersionText(settings);
    if (app_ver_text.isEmpty()) {
        qWarning().noquote()
            << tag()
            << ">> could not find app ver in given settings object, thus it is not possible to upgrade its data";
        return false;
    }

    const TVersion version(app_ver_text);
    qDebug().noquote() << tag() << ">> extracted app version from given settings object: " + version.toString();

    if (version == target) {
        qInfo().noquote() << tag() << ">> data of given settings object is already at target version, no upgrade required";
        return true;
    }

    if (version > AppVersions::appVersion()) {
        qWarning().noquote()
            << tag()
            << QStringLiteral(">> it is not possible to upgrade settings from newer version of software using older "
                              "software.\nApp version: %1\nVersion of given settings object: %2")
                   .arg(AppVersions::appVersion().toString(), version.toString());
        return false;
    }

    if (_transforms.isEmpty()) {
        qWarning().noquote() << tag() << ">> transforms list is empty, thus can not transform given settings at all";
        return false;
    }

    int start = -1;
    int end = -1;
    if (!findTransformRange(version, target, start, end))
        return false;
    if (!runTransforms(settings, start, end))
        return false;

    qInfo().noquote() << tag() << ">> successfully upgraded given settings object to version: " + target.toString();
    return true;
}

QString ASSettingsUpgrader::profileVersionText(ZSettings* settings)
{
    settings->endAllGroups();
    settings->beginGroup(EnumPrinter<ESettingsGroups>::toString(ESettingsGroups::General));
    const YAML::Node app_ver_node = settings->value(QStringLiteral("app_ver"));
    settings->endGroup();
    return app_ver_node.IsScalar() ? QString::fromStdString(app_ver_node.Scalar()) : QString();
}

bool ASSettingsUpgrader::findTransformRange(const TVersion& version, const TVersion& target, int& start,
                                            int& end) const
{
    qInfo().noquote() << tag() << ">> computing range of transforms for given settings object..";
    start = -1;
    end = -1;
    for (int idx = 0; idx < _transforms.size(); ++idx) {
        SU::AStTransform* target_transformer = _transforms.at(idx);
        if (!Z_ASSERT_PTR(target_transformer))
            continue;
        if (target_transformer->baseVersion() <= version)
            start = idx;
        if (target_transformer->targetVersion() == target)
            end = idx;
    }

    if (start < 0) {
        qWarning().noquote() << tag()
                             << ">> could not find appropriate start transform for given target version: " +
                                    target.toString();
        return false;
    }
    if (end < 0) {
        qWarning().noquote() << tag()
                             << ">> could not find appropriate end transform for given target version: " +
                                    target.toString();
        return false;
    }
    return true;
}

bool ASSettingsUpgrader::runTransforms(ZSettings* settings, int start, int end)
{
    for (int idx = start; idx <= end; ++idx) {
        SU::AStTransform* target_transformer = _transforms.at(idx);
        if (!Z_ASSERT_PTR(target_transformer))
            return false;
        const qint16 result = target_transformer->transform(settings);
        if (result == SU::AStTransform::ResultDone)
            continue;
        qWarning().noquote() << tag()
                             << QStringLiteral(">> transform failed for given settings object.\nBase version: "
                                               "%1\nTarget version: %2")
                                    .arg(target_transformer->baseVersion().toString(),
                                         target_transformer->targetVersion().toString());
        if (result == SU::AStTransform::ResultModuleMismatch)
            UtilityModules::Dialogs::warning(tag() + " >> " + qtTrId("ql_err_load_settings_upgrade_module_mismatch"),
                                             nullptr);
        return false;
    }
    return true;
}

} // namespace Abstract
} // namespace ZCore
