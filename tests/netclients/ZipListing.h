/*
 * Checks and lists a zip archive held in memory by writing it to a temporary file and running
 * python3 on it: first the integrity test, then the listing and, on request, the bytes of one
 * entry. The first step that fails ends read() with ok false and a text in error. python3 has to
 * be on the search path.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>
#include <QtGlobal>

// Reads a zip archive with Python's zipfile, as a receiver of the archive
// would: entry names and sizes in archive order, the integrity test and
// the bytes of one entry.
struct ZipListing {
    struct Entry {
        QString name;
        qint64 size = 0;
    };

    bool ok = false;           // the archive opened and every CRC matched
    QString error;
    QList<Entry> entries;

    // Sets *ok only for a normal exit with code 0 within 30 s. On success standard output comes
    // back alone, so an entry's bytes stay unmixed; on failure the error output is appended for
    // the message.
    static QByteArray python(const QStringList& arguments, bool* ok)
    {
        QProcess process;
        process.start(QStringLiteral("python3"), arguments);
        *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
              && process.exitCode() == 0;
        return process.readAllStandardOutput() + (*ok ? QByteArray() : process.readAllStandardError());
    }

    static ZipListing read(const QByteArray& archive, const QString& content_of = QString(),
                           QByteArray* content = nullptr)
    {
        ZipListing out;
        QTemporaryFile file;
        if (!file.open()) {
            out.error = QStringLiteral("no temporary file");
            return out;
        }
        file.write(archive);
        // Python opens the file by name and would miss bytes still in the write buffer.
        file.flush();
        bool ok = false;
        const QByteArray tested = python({QStringLiteral("-m"), QStringLiteral("zipfile"), QStringLiteral("-t"),
                                          file.fileName()},
                                         &ok);
        if (!ok) {
            out.error = QString::fromUtf8(tested);
            return out;
        }
        const QByteArray listed = python(
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile\n"
                            "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.file_size, i.filename)"),
             file.fileName()},
            &ok);
        if (!ok) {
            out.error = QString::fromUtf8(listed);
            return out;
        }
        // Splits at the first blank only, so names may hold blanks: "12 a b.txt" gives size 12 and
        // "a b.txt". The empty piece after the last line feed has none and is skipped.
        for (const QByteArray& line : listed.split('\n')) {
            const int blank = line.indexOf(' ');
            if (blank > 0)
                out.entries.append({QString::fromUtf8(line.mid(blank + 1)), line.left(blank).toLongLong()});
        }
        if (content) {
            *content = python({QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile\n"
                                              "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                               file.fileName(), content_of},
                              &ok);
            if (!ok) {
                out.error = QString::fromUtf8(*content);
                return out;
            }
        }
        // Set last, so each early return leaves it false, even with entries already filled.
        out.ok = true;
        return out;
    }

    QStringList names() const
    {
        QStringList out;
        for (const Entry& entry : entries)
            out << entry.name;
        return out;
    }
};
