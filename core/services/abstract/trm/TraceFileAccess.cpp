/*
 * Guards the reading and saving of trace files with checks that return false and, in nearly every
 * case, show a warning box under the owner's tag. Around a read, openForReading() comes first and
 * holdsAllPoints() judges the result once the points are counted. For a save, bandwidthHz() and
 * hasPoints() test the input, and write() then replaces the file. The class keeps no state: what a
 * call needs comes in through its arguments.
 */
#include "TraceFileAccess.h"

#include "core/common/ITaggable.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/SafeWrite.h"

#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>

namespace ZData {
namespace TrM {

namespace {

void report(const ZCore::ITaggable& owner, const QString& message)
{
    ZCore::UtilityModules::Dialogs::warning(owner.tag() + QStringLiteral(" >> ") + message);
}

void reportCantCreate(const ZCore::ITaggable& owner, const QString& path)
{
    report(owner, qtTrId("ql_err_trace_cant_create_file").arg(path));
}

} // namespace

bool TraceFileAccess::openForReading(const ZCore::ITaggable& owner, const QString& path, qint64 max_bytes,
                                     QFile& file)
{
    if (!ZCore::UtilityModules::Path::isFile(path)) {
        qWarning().noquote() << owner.tag() << ">> tried to open missing trace file: " + path;
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report(owner, qtTrId("ql_err_trace_cant_open_file").arg(path));
        return false;
    }
    // A file of exactly max_bytes still passes. A larger one is closed again, so the caller's
    // QFile is not left open after a refusal.
    if (file.size() > max_bytes) {
        file.close();
        report(owner, qtTrId("ql_err_trace_file_too_large").arg(path, QString::number(max_bytes)));
        return false;
    }
    return true;
}

bool TraceFileAccess::bandwidthHz(const ZCore::ITaggable& owner, const QVector<float>& bandwidths, int idx,
                                 quint32& hz)
{
    if (bandwidths.isEmpty()) {
        qWarning().noquote() << owner.tag() << ">> failed to get BW values";
        report(owner, qtTrId("ql_err_trace_save_no_bandwidths"));
        return false;
    }
    if (idx < 0 || idx >= bandwidths.size()) {
        qWarning().noquote() << owner.tag()
                             << QStringLiteral(">> bandwidth index %1 is beyond the %2 known BW values")
                                    .arg(idx)
                                    .arg(bandwidths.size());
        // Counted from 1, as the bandwidth list shows them.
        report(owner, qtTrId("ql_err_trace_save_bandwidth_index").arg(idx + 1).arg(bandwidths.size()));
        return false;
    }
    // The range test below is negated on purpose: NaN fails both comparisons and is refused with
    // the rest. The upper bound is 2^31, itself excluded.
    const float bandwidth = bandwidths.at(idx);
    // Written as a signed 32-bit number by some readers.
    if (!(bandwidth >= 0.0f && bandwidth < 2147483648.0f)) {
        const QString value = QString::number(static_cast<double>(bandwidth));
        qWarning().noquote() << owner.tag() << ">> invalid BW value: " + value;
        report(owner, qtTrId("ql_err_trace_save_bandwidth_invalid").arg(value));
        return false;
    }
    // The cast drops the fraction, so 999.9 becomes 999. hz is written only here; after a refusal
    // it keeps the caller's value.
    hz = static_cast<quint32>(bandwidth);
    return true;
}

void TraceFileAccess::reportNoScanRange(const ZCore::ITaggable& owner)
{
    report(owner, qtTrId("ql_err_trace_save_no_scan_range"));
}

bool TraceFileAccess::hasPoints(const ZCore::ITaggable& owner, int points, const QString& path)
{
    if (points > 0)
        return true;
    qWarning().noquote() << owner.tag() << ">> trace holds no points for: " + path;
    report(owner, qtTrId("ql_err_trace_save_no_points").arg(path));
    return false;
}

bool TraceFileAccess::holdsAllPoints(const ZCore::ITaggable& owner, int held, int counted, const QString& path)
{
    // Tested before the comparison, because a header that counts 0 points with none held would
    // pass held < counted.
    if (held <= 0) {
        qWarning().noquote() << owner.tag() << ">> no trace points in file: " + path;
        report(owner, qtTrId("ql_err_trace_no_points").arg(path));
        return false;
    }
    // With 150 points held of 201 counted the file is refused; holding more than the header counts
    // is accepted.
    if (held < counted) {
        qWarning().noquote() << owner.tag()
                             << QStringLiteral(">> trace file holds %1 of its %2 points: %3")
                                    .arg(held)
                                    .arg(counted)
                                    .arg(path);
        report(owner, qtTrId("ql_err_trace_cut_short").arg(path).arg(held).arg(counted));
        return false;
    }
    return true;
}

void TraceFileAccess::reportDamagedHeader(const ZCore::ITaggable& owner, int max_points, const QString& path)
{
    qWarning().noquote() << owner.tag() << ">> trace file header refused: " + path;
    report(owner, qtTrId("ql_err_trace_header_damaged").arg(path).arg(max_points));
}

bool TraceFileAccess::write(const ZCore::ITaggable& owner, const QString& path, QIODevice::OpenMode extra,
                           const std::function<void(QIODevice*)>& write, const std::function<void()>& undo)
{
    // A path that does not exist yet passes; only an existing directory, device or other non-file
    // is turned away.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        reportCantCreate(owner, path);
        return false;
    }
    // QSaveFile collects the output apart from the target, which is replaced only on a successful
    // commit.
    QSaveFile file(path);
    // When opening fails, neither callback runs, so there is nothing to undo.
    if (!file.open(QIODevice::WriteOnly | extra)) {
        reportCantCreate(owner, path);
        return false;
    }
    // The callback returns no result; a failed device write shows up in the commit below.
    write(&file);
    QString error;
    if (!ZCore::UtilityModules::SafeWrite::commit(file, error)) {
        qWarning().noquote() << owner.tag() << ">> failed to write trace file: " + path + " (" + error + ")";
        // Runs before the warning box, so the trace is already restored while the user reads the
        // message.
        undo();
        reportCantCreate(owner, path);
        return false;
    }
    return true;
}

} // namespace TrM
} // namespace ZData
