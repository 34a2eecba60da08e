// Feeds arbitrary text to the calibration store as its table file
// (calib_table.yaml, the last used calibration file per device).
//
// Properties:
// - a recorded entry is handed out only as an absolute path, cleaned;
// - an entry recorded and reported written reads back after the table is
//   read again, and the table keeps its "desc" stamp.

#include "FuzzSupport.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/cal/WBQCalibStore.h"

#include <QDir>
#include <QFileInfo>

using ZData::WBQ::CAL::WBQCalibStore;

namespace {

// Never destroyed: its table would be written during static destruction.
WBQCalibStore* store()
{
    static WBQCalibStore* const the_store = new WBQCalibStore;
    return the_store;
}

QString tablePath()
{
    return store()->getRootDir() + QStringLiteral("/calib_table.yaml");
}

// Leaves only the table's folder: files set aside by earlier runs go.
void clearRoot()
{
    QDir dir(store()->getRootDir());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

void checkEntry(const QString& id)
{
    const QString path = store()->lastUsedCalibFile(id);
    if (path.isEmpty())
        return;
    FUZZ_CHECK(QFileInfo(path).isAbsolute());
    FUZZ_CHECK(QDir::cleanPath(path) == path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::sandboxHome();
    FuzzSupport::startApplication(argc, argv);
    FUZZ_CHECK(!store()->getRootDir().isEmpty());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    clearRoot();
    FUZZ_CHECK(FuzzSupport::writeFile(tablePath(), QByteArray(reinterpret_cast<const char*>(data), int(size))));
    store()->loadTable();
    ZCore::ZSettings* table = store()->calibTable();
    FUZZ_CHECK(table != nullptr);

    // Every key of the file as a device id, and a few usual ones.
    QStringList ids{QStringLiteral("1-2-3"), QStringLiteral("desc"), QStringLiteral("A")};
    const YAML::Node root = table->snapshot();
    if (root.IsMap()) {
        for (const auto& entry : root) {
            if (entry.first.IsScalar() && ids.size() < 32)
                ids.append(QString::fromStdString(entry.first.Scalar()));
        }
    }
    for (const QString& id : ids)
        checkEntry(id);

    const QString id = QStringLiteral("dev-1");
    const QString recorded = QStringLiteral("/calibs/dev-1/autosave.cbinx");
    if (store()->setLastUsedCalibFile(id, recorded)) {
        store()->loadTable();
        FUZZ_CHECK(store()->lastUsedCalibFile(id) == recorded);
        ZCore::ZSettings* again = store()->calibTable();
        again->endAllGroups();
        FUZZ_CHECK(again->value<QString>(QStringLiteral("desc"), QString()) == QLatin1String("device_id = path of last used calib file"));
    }
    return 0;
}
