#include "JNXCalibStore.h"

#include "core/common/ZConstants.h"

#include <QDebug>

namespace ZData {
namespace JNX {
namespace CAL {

JNXCalibStore::JNXCalibStore() {}

JNXCalibStore::~JNXCalibStore() {}

QString JNXCalibStore::tag() const
{
    static const QString the_tag = QStringLiteral("JNXCalibStore");
    return the_tag;
}

bool JNXCalibStore::createDeviceDir(const QString& device_id)
{
    // The id comes from the instrument; only the ids the shared check
    // accepts may become a directory name.
    if (!isSafeDeviceId(device_id)) {
        clearDevice();
        QString shown = QString(ZCore::Constants::FMT_DIR_NAME).arg(getBaseDir(), device_id.left(64));
        for (QChar& c : shown) {
            if (!c.isPrint())
                c = QLatin1Char('?');
        }
        qCritical().noquote() << tag()
                              << QStringLiteral(">> ") + qtTrId("ql_err_calib_cant_create_device_dir") + shown;
        return false;
    }
    return setDevice(device_id);
}

} // namespace CAL
} // namespace JNX
} // namespace ZData
