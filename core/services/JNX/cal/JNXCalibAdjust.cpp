/*
 * Loads one-port kit files and holds at most one kit at a time. Every load, by path or by local
 * name, ends in useKit, which swaps the kit, updates the active flag and tells listeners. A failed
 * load therefore also drops the kit that was in use before.
 */
#include "JNXCalibAdjust.h"

#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Path.h"
#include "core/services/WBQ/cal/WBQCalibAdjust.h"

#include <QDebug>

namespace ZData {
namespace JNX {
namespace CAL {

namespace {

constexpr bool kOnePort = false;

} // namespace

JNXCalibAdjust::JNXCalibAdjust(ZData::JNX::SJNXCalibration* jnx_calib, const QString& calib_base_dir,
                               QObject* parent)
    : QObject(parent)
    , _jnx_calib(jnx_calib)
{
    qDebug().noquote() << tag() << ">> ZData::JNX::CAL::JNXCalibAdjust::JNXCalibAdjust..";
    Z_ASSERT_PTR(_jnx_calib);
    qDebug().noquote() << tag() << ">> ZData::JNX::CAL::JNXCalibAdjust::initDirs..";
    // Without a base directory the standards directory stays empty, and nothing is created on
    // disk.
    if (!Z_ASSERT(!calib_base_dir.isEmpty()))
        return;
    _standards_dir = QString(ZCore::Constants::FMT_DIR_NAME).arg(calib_base_dir, _standards_dir_name);
    // A failure here is only logged; the path is kept and the object can still load kits from
    // other paths.
    if (!ZCore::UtilityModules::Path::createDir(_standards_dir, QStringLiteral("CALIB_WBQ_STANDARDS_DIR")))
        qCritical().noquote() << tag()
                              << QStringLiteral(">> ") + qtTrId("ql_err_calib_cant_create_standards_dirs")
                                     + _standards_dir;
}

JNXCalibAdjust::~JNXCalibAdjust() {}

QString JNXCalibAdjust::tag() const
{
    return QStringLiteral("JNXCalibAdjust");
}

bool JNXCalibAdjust::isActive() const
{
    return _is_active;
}

const JNXCalibAdjust::TKit* JNXCalibAdjust::getKit() const
{
    return _kit.get();
}

QString JNXCalibAdjust::getKitName() const
{
    return _kit ? _kit->name : QString();
}

QString JNXCalibAdjust::getStandardsDir() const
{
    return _standards_dir;
}

bool JNXCalibAdjust::loadCalibKitFile(const QString& path)
{
    qInfo().noquote() << tag() << ">> loading calib kit file from: " + path;
    // The file is parsed into a fresh kit, so a half-read one never becomes the kit in use.
    std::unique_ptr<TKit> kit(new TKit);
    if (!kit->readFromFile(path, kOnePort))
        kit.reset();
    return useKit(std::move(kit));
}

bool JNXCalibAdjust::loadLocalCalibKitFile(const QString& kit_name)
{
    // Only the logged copy is cut to 80 characters and stripped of unprintable ones, so a name
    // with line breaks cannot split the log line. The lookup below uses the full name.
    QString shown = kit_name.left(80);
    for (QChar& c : shown) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    qWarning().noquote() << tag() << ">> loading local calib kit file: " + shown;
    const QString path = ZData::WBQ::CAL::WBQCalibAdjust::localKitPath(_standards_dir, kit_name, tag());
    if (path.isEmpty())
        return useKit(nullptr);
    return loadCalibKitFile(path);
}

bool JNXCalibAdjust::createStandardsFile(const QString& path)
{
    TKit zero_kit;
    return zero_kit.writeToFile(path, kOnePort);
}

bool JNXCalibAdjust::useKit(std::unique_ptr<TKit> kit)
{
    if (!kit)
        qWarning().noquote() << tag() << ">> failed to load calib kit file";
    // The previous kit is destroyed here, so pointers from getKit end with it. Kit and flag are
    // both set before the signal, so directly connected slots see the new state.
    _kit = std::move(kit);
    _is_active = _kit != nullptr;
    emit signalLoadedNewStandards();
    return _is_active;
}

} // namespace CAL
} // namespace JNX
} // namespace ZData
