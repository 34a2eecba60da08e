/*
 * Moves a calibration kit between a YAML file and the SI-unit fields of the object. Both
 * directions walk the same table of groups, keys, scales and fields, so a key's spelling, unit and
 * order are set in one place. Reading checks the file, parses it into a separate kit and replaces
 * the object's contents after everything has passed. Writing builds a settings document group by
 * group and flushes it to the path. Failures on the reading side, apart from an empty path, are
 * logged with the path and end in false.
 */
#include "WBQCalibKit.h"

#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <yaml-cpp/yaml.h>

namespace ZData {
namespace WBQ {
namespace CAL {

namespace {

// A kit file is a few hundred bytes; anything far beyond is not a kit.
constexpr qint64 kMaxKitFileSize = 1024 * 1024;

// Ties one file key to one field. Rows of the same group must stay next to each other, because
// writeToFile closes a group as soon as the group name changes.
struct TKitKey {
    const char* group;
    const char* key;
    // Reading multiplies by this and writing divides by it: 5 under "Offset delay (ps)" is held as
    // 5e-12 s and written as 5 again.
    double scale; // file unit in SI units
    // A pointer to member, so that one loop can reach the matching field of whichever kit it is
    // given.
    double WBQCalibKit::*field;
};

// File order: groups, then keys inside each group.
const TKitKey kKitKeys[] = {
    {"Short", "L0 (E-12) H", 1e-12, &WBQCalibKit::short_l0},
    {"Short", "L1 (E-24) H", 1e-24, &WBQCalibKit::short_l1},
    {"Short", "L2 (E-33) H", 1e-33, &WBQCalibKit::short_l2},
    {"Short", "L3 (E-42) H", 1e-42, &WBQCalibKit::short_l3},
    {"Short", "Offset delay (ps)", 1e-12, &WBQCalibKit::short_delay},
    {"Open", "C0 (E-15) F", 1e-15, &WBQCalibKit::open_c0},
    {"Open", "C1 (E-27) F", 1e-27, &WBQCalibKit::open_c1},
    {"Open", "C2 (E-36) F", 1e-36, &WBQCalibKit::open_c2},
    {"Open", "C3 (E-45) F", 1e-45, &WBQCalibKit::open_c3},
    {"Open", "Offset delay (ps)", 1e-12, &WBQCalibKit::open_delay},
    {"Load", "Resistance (Ohm)", 1.0, &WBQCalibKit::load_r},
    {"Load", "Inductance (E-12) H", 1e-12, &WBQCalibKit::load_l},
    {"Load", "Offset delay (ps)", 1e-12, &WBQCalibKit::load_delay},
    {"Through", "Offset delay (ps)", 1e-12, &WBQCalibKit::through_delay},
};

void logKitProblem(const QString& path, const QString& problem)
{
    // The two-argument form of arg fills both places in one pass, so a "%1" or "%2" inside the
    // path is left as it is.
    qWarning().noquote() << "WBQCalibKit" << QStringLiteral(">> calib kit file %1: %2").arg(path, problem);
}

QString keyPath(const char* group, const char* key = nullptr)
{
    return key ? QStringLiteral("'%1/%2'").arg(QLatin1String(group), QLatin1String(key))
               : QStringLiteral("'%1'").arg(QLatin1String(group));
}

QString describe(const YAML::Node& node)
{
    switch (node.Type()) {
    case YAML::NodeType::Map: return QStringLiteral("a map");
    case YAML::NodeType::Sequence: return QStringLiteral("a sequence");
    case YAML::NodeType::Scalar: {
        QString text = QString::fromStdString(node.Scalar());
        // Keeps a log line short when a long text stands where a number belongs: 100 characters
        // are shown as the first 40 and three dots.
        if (text.size() > 40)
            text = text.left(40) + QStringLiteral("...");
        return QStringLiteral("\"%1\"").arg(text);
    }
    // Covers null and undefined nodes; an empty file parses to a null document and is reported
    // this way.
    default: return QStringLiteral("nothing");
    }
}

// Fills kit from the parsed document; false with problem set when a group or
// a value is of the wrong kind. Missing keys are collected, not refused.
bool isThroughKey(const TKitKey& entry)
{
    // Compares the text and not the pointers, since equal string literals need not share one
    // address.
    return qstrcmp(entry.group, "Through") == 0;
}

// The caller judges the outcome by problem and not by the returned value, so each path that
// returns false has to set problem first.
bool readKeys(const YAML::Node& root, WBQCalibKit& kit, QString& problem, QStringList& missing, bool with_through)
{
    for (const TKitKey& entry : kKitKeys) {
        if (!with_through && isThroughKey(entry))
            continue;
        // A missing key gives an invalid node, which only IsDefined may touch.
        const YAML::Node group = root[entry.group];
        // A group written without contents, such as a bare "Open:", counts as absent, and its keys
        // are then listed as missing one by one.
        const bool has_group = group.IsDefined() && !group.IsNull();
        if (has_group && !group.IsMap()) {
            problem = QStringLiteral("group %1 holds %2 instead of a map").arg(keyPath(entry.group), describe(group));
            return false;
        }
        // The default-constructed node is null, which sends every key of an absent group into the
        // missing branch below.
        const YAML::Node value = has_group ? group[entry.key] : YAML::Node();
        if (!value.IsDefined() || value.IsNull()) {
            missing.append(keyPath(entry.group, entry.key));
            kit.*entry.field = 0.0;
            continue;
        }
        double number = 0.0;
        // decode reports failure by its return value where as<double>() would throw, so the
        // message can name the key. A number with a unit behind it, like "12 pF", is refused.
        if (!value.IsScalar() || !YAML::convert<double>::decode(value, number)) {
            problem = QStringLiteral("key %1 holds %2, not a number").arg(keyPath(entry.group, entry.key),
                                                                          describe(value));
            return false;
        }
        // YAML has its own spellings for infinity and not-a-number, and decode accepts them as
        // doubles; one such value would spread through every term computed from the kit.
        if (!std::isfinite(number)) {
            problem = QStringLiteral("key %1 holds %2, not a finite number")
                          .arg(keyPath(entry.group, entry.key), describe(value));
            return false;
        }
        kit.*entry.field = number * entry.scale;
    }
    return true;
}

} // namespace

bool WBQCalibKit::readFromFile(const QString& path, bool with_through)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists()) {
        logKitProblem(path, QStringLiteral("no such file"));
        return false;
    }
    if (!info.isFile()) {
        logKitProblem(path, QStringLiteral("not a regular file"));
        return false;
    }
    // Tested before readAll, so an oversized file is never loaded into memory.
    if (info.size() > kMaxKitFileSize) {
        logKitProblem(path, QStringLiteral("the file is too large (%1 bytes, at most %2 expected)")
                                .arg(info.size())
                                .arg(kMaxKitFileSize));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logKitProblem(path, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    // readAll cannot report a failure itself and may return part of the data, so the file's error
    // state has to be asked.
    if (file.error() != QFileDevice::NoError) {
        logKitProblem(path, file.errorString());
        return false;
    }

    // A kit is a hand-edited file: every fault is reported here, and the kit
    // is taken only when the whole file reads.
    WBQCalibKit read_kit;
    // Doubles as the failure flag: empty after the try block means that the document was accepted.
    QString problem;
    QStringList missing;
    try {
        const YAML::Node root = YAML::Load(data.toStdString());
        if (!root.IsMap())
            problem = QStringLiteral("the document holds %1 instead of a map of the groups %2")
                          .arg(describe(root), with_through ? QStringLiteral("Short, Open, Load, Through")
                                                            : QStringLiteral("Short, Open, Load"));
        else
            readKeys(root, read_kit, problem, missing, with_through);
    } catch (const YAML::Exception& error) {
        // YAML::Exception derives from std::runtime_error, so this handler has to stand before the
        // general one.
        problem = QStringLiteral("not valid YAML: %1").arg(QString::fromStdString(error.what()));
    } catch (const std::exception& error) {
        problem = QString::fromStdString(error.what());
    }
    if (!problem.isEmpty()) {
        logKitProblem(path, problem);
        return false;
    }
    if (!missing.isEmpty())
        logKitProblem(path, QStringLiteral("missing keys read as 0: %1").arg(missing.join(QStringLiteral(", "))));

    // Set on the new kit because the assignment below replaces every field. After a one-port read
    // through_delay is therefore 0, whatever it was before.
    read_kit.name = path;
    *this = read_kit;
    return true;
}

bool WBQCalibKit::writeToFile(const QString& path, bool with_through)
{
    if (path.isEmpty())
        return false;
    ZCore::ZSettings document;
    const char* open_group = nullptr;
    for (const TKitKey& entry : kKitKeys) {
        if (!with_through && isThroughKey(entry))
            continue;
        // Opens a group at its first row. The previous group is closed first, otherwise the new
        // one would be nested inside it.
        if (open_group == nullptr || qstrcmp(open_group, entry.group) != 0) {
            if (open_group != nullptr)
                document.endGroup();
            document.beginGroup(QLatin1String(entry.group));
            open_group = entry.group;
        }
        // Written as the settings documents write numbers (17 significant
        // digits), so that the kit reads back exactly as it was.
        document.setValue(QLatin1String(entry.key), this->*entry.field / entry.scale);
    }
    document.endAllGroups();
    document.setFileName(path);
    const bool written = document.flush();
    // Released unbound, so a failed write is not retried and logged twice.
    document.unbindFile();
    // A failed write leaves the name of the file last read or written.
    if (written)
        name = path;
    return written;
}

} // namespace CAL
} // namespace WBQ
} // namespace ZData
