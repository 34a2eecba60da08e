// Feeds arbitrary text to a settings document as a profile would reach it
// (loaded from raw text, or read from its file), reads it the way the
// components read their sections, then writes it and reads it back.
//
// Properties:
// - text that does not load leaves the document as it was;
// - a file that does not parse is never overwritten by the document;
// - a document that flush() reports written reads back as the same tree:
//   a profile that loads must not be written so that it never loads again.

#include "FuzzSupport.h"
#include "YamlTree.h"
#include "core/managers/stm/ZSettings.h"

#include <QDir>
#include <QStringList>

#include <string>

using ZCore::ZSettings;

namespace {

constexpr int MAX_KEYS_READ = 16;

QString keyText(const YAML::Node& key)
{
    return key.IsScalar() ? QString::fromStdString(key.Scalar()) : QString();
}

// Reads every scalar of the current group with each typed reader, and
// enters its sub-groups and arrays as the components do.
void readGroup(ZSettings& doc, int depth)
{
    const YAML::Node group = doc.snapshot();
    if (!group.IsMap())
        return;
    int seen = 0;
    for (const auto& entry : group) {
        if (++seen > MAX_KEYS_READ)
            break;
        const QString key = keyText(entry.first);
        (void)doc.contains(key);
        (void)doc.value(key);
        (void)doc.value<QString>(key, QStringLiteral("x"));
        (void)doc.value<double>(key, 0.0);
        (void)doc.value<qint32>(key, 0);
        (void)doc.value<quint64>(key, 0);
        (void)doc.value<bool>(key, false);
        if (depth >= 3)
            continue;
        if (entry.second.IsMap()) {
            const int count = doc.beginReadArray(key);
            for (int i = 0; i < count && i < 4; ++i) {
                doc.setArrayIndex(unsigned(i));
                readGroup(doc, depth + 2);
            }
            doc.endArray();
            doc.beginGroup(key);
            readGroup(doc, depth + 1);
            doc.endGroup();
        }
    }
}

void clearDir(const QString& path)
{
    QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const QString dir = FuzzSupport::scratchDir();
    const QString path = dir + QStringLiteral("/current.yaml");

    // From raw text: refused text leaves the document as it was.
    {
        ZSettings doc;
        doc.setValue(QStringLiteral("kept"), QStringLiteral("yes"));
        if (!doc.loadFromRaw(text)) {
            FUZZ_CHECK(doc.value<QString>(QStringLiteral("kept"), QString()) == QLatin1String("yes"));
            FUZZ_CHECK(doc.fileName().isEmpty());
            return 0;
        }
        FUZZ_CHECK(doc.fileName().isEmpty());
        readGroup(doc, 0);
        doc.endAllGroups();
    }

    // From its file, as a profile is read at start.
    clearDir(dir);
    FUZZ_CHECK(FuzzSupport::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), int(size))));
    {
        ZSettings doc(path);
        if (doc.fileName().isEmpty()) {
            // Not read: the file is left alone.
            FUZZ_CHECK(FuzzSupport::readFile(path) == QByteArray(reinterpret_cast<const char*>(data), int(size)));
            clearDir(dir);
            return 0;
        }
        readGroup(doc, 0);
        const bool written = doc.flush();
        if (written) {
            ZSettings back(path);
            FUZZ_CHECK(back.fileName() == path);
            FUZZ_CHECK(FuzzSupport::sameYamlTree(doc.snapshot(), back.snapshot()));
            back.unbindFile();
        }
        doc.unbindFile();
    }
    clearDir(dir);
    return 0;
}
