#include "WBQCalibAdjust.h"

#include "core/common/ZAssert.h"
#include "core/common/ZConstants.h"
#include "core/common/modules/Path.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace ZData {
namespace WBQ {
namespace CAL {

namespace {

// Longest file name most file systems accept.
constexpr int kMaxKitNameLength = 255;

// The name as it may appear in a log line: no control characters, bounded.
QString printableName(const QString& name)
{
    QString text = name.left(80);
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('?');
    if (name.size() > text.size())
        text += QStringLiteral("...");
    return text;
}

} // namespace

WBQCalibAdjust::WBQCalibAdjust(ZData::WBQ::SWBQCalibration* wbq_calib, const QString& calib_root_dir,
                               QObject* parent)
    : QObject(parent)
    , _wbq_calib(wbq_calib)
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::CAL::WBQCalibAdjust::WBQCalibAdjust..";
    Z_ASSERT_PTR(_wbq_calib);
    initDirs(calib_root_dir);
}

WBQCalibAdjust::~WBQCalibAdjust() {}

QString WBQCalibAdjust::tag() const
{
    return QStringLiteral("WBQCalibAdjust");
}

void WBQCalibAdjust::initDirs(const QString& calib_root_dir)
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::CAL::WBQCalibAdjust::initDirs..";
    if (!Z_ASSERT(!calib_root_dir.isEmpty()))
        return;
    _standards_dir = QString(ZCore::Constants::FMT_DIR_NAME).arg(calib_root_dir, _standards_dir_name);
    if (!ZCore::UtilityModules::Path::createDir(_standards_dir, QStringLiteral("CALIB_WBQ_STANDARDS_DIR")))
        qCritical().noquote() << tag()
                              << QStringLiteral(">> ") + qtTrId("ql_err_calib_cant_create_standards_dirs")
                                     + _standards_dir;
}

bool WBQCalibAdjust::isActive() const
{
    return _is_active;
}

const WBQCalibKit* WBQCalibAdjust::getKit() const
{
    return _kit.get();
}

QString WBQCalibAdjust::getKitName() const
{
    return _kit ? _kit->name : QString();
}

QString WBQCalibAdjust::getStandardsDir() const
{
    return _standards_dir;
}

bool WBQCalibAdjust::loadCalibKitFile(const QString& path)
{
    qInfo().noquote() << tag() << ">> loading calib kit file from: " + path;
    std::unique_ptr<WBQCalibKit> kit(new WBQCalibKit);
    if (!kit->readFromFile(path))
        kit.reset();
    return useKit(std::move(kit));
}

bool WBQCalibAdjust::loadLocalKitFile(const QString& kit_name)
{
    qWarning().noquote() << tag() << ">> loading local calib kit file: " + printableName(kit_name);
    const QString path = localKitPath(_standards_dir, kit_name, tag());
    if (path.isEmpty())
        return useKit(nullptr);
    return loadCalibKitFile(path);
}

bool WBQCalibAdjust::createStandardsFile(const QString& path)
{
    WBQCalibKit zero_kit;
    return zero_kit.writeToFile(path);
}

QString WBQCalibAdjust::localKitPath(const QString& standards_dir, const QString& kit_name, const QString& tag)
{
    // An empty name is a calibration saved without a kit: nothing to load.
    if (kit_name.isEmpty())
        return QString();
    auto refuse = [&](const QString& why) {
        qWarning().noquote() << tag
                             << QStringLiteral(">> refused calib kit name \"%1\": %2")
                                    .arg(printableName(kit_name), why);
        return QString();
    };
    if (kit_name.size() > kMaxKitNameLength)
        return refuse(QStringLiteral("longer than %1 characters").arg(kMaxKitNameLength));
    for (const QChar c : kit_name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return refuse(QStringLiteral("a kit name must be a bare file name without directory separators"));
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return refuse(QStringLiteral("a kit name must not hold control characters"));
    }
    if (kit_name.contains(QStringLiteral("..")) || kit_name == QStringLiteral("."))
        return refuse(QStringLiteral("a kit name must not hold \"..\""));
    if (standards_dir.isEmpty())
        return refuse(QStringLiteral("there is no standards directory"));

    const QString path = QString(ZCore::Constants::FMT_DIR_NAME_EXT)
                             .arg(standards_dir, kit_name, ZCore::Constants::EXT_YAML);
    // A link in the standards directory must not lead the read elsewhere.
    const QFileInfo info(path);
    if (info.exists()) {
        const QString dir = QFileInfo(standards_dir).canonicalFilePath();
        const QString target = info.canonicalFilePath();
        if (dir.isEmpty() || !target.startsWith(dir + QLatin1Char('/')))
            return refuse(QStringLiteral("the kit file resolves outside the standards directory"));
    }
    return path;
}

bool WBQCalibAdjust::useKit(std::unique_ptr<WBQCalibKit> kit)
{
    if (!kit)
        qWarning().noquote() << tag() << ">> failed to load calib kit file";
    _kit = std::move(kit);
    _is_active = _kit != nullptr;
    emit signalLoadedNewStandards();
    return _is_active;
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
