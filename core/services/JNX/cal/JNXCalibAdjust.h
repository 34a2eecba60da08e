#pragma once

#include "core/common/ITaggable.h"
#include "core/services/WBQ/cal/WBQCalibKit.h"

#include <QObject>
#include <QString>
#include <memory>

namespace ZData {
namespace JNX {

class SJNXCalibration;

namespace CAL {

// Holds the one-port calibration kit in use (the groups Short, Open and
// Load; no Through). Kits are files in the "standards" directory under the
// calibration store's base directory.
class JNXCalibAdjust : public QObject, public ZCore::ITaggable {
    Q_OBJECT
public:
    using TKit = ZData::WBQ::CAL::WBQCalibKit;

    // calib_base_dir is the calibration store's base directory; the
    // standards directory is created inside it.
    JNXCalibAdjust(ZData::JNX::SJNXCalibration* jnx_calib, const QString& calib_base_dir, QObject* parent = nullptr);
    ~JNXCalibAdjust() override;

    QString tag() const override;

    bool isActive() const;
    // The kit in use, or null.
    const TKit* getKit() const;
    // Path of the kit file in use; empty when none.
    QString getKitName() const;
    QString getStandardsDir() const;

    // Replaces the kit by the one read from the path; no kit in use when the
    // file is missing or does not parse (missing keys read as 0, logged).
    // Emits signalLoadedNewStandards either way; true when a kit is in use.
    bool loadCalibKitFile(const QString& path);
    // Loads "<standards dir>/<kit_name>.yaml"; a name that is not a bare file
    // name inside the standards directory is refused and no kit is in use.
    bool loadLocalCalibKitFile(const QString& kit_name);

    // Writes a one-port kit with every value 0 to the path.
    static bool createStandardsFile(const QString& path);

signals:
    void signalLoadedNewStandards();

private:
    bool useKit(std::unique_ptr<TKit> kit);

    ZData::JNX::SJNXCalibration* _jnx_calib = nullptr;
    std::unique_ptr<TKit> _kit;
    bool _is_active = false;
    const QString _standards_dir_name = QStringLiteral("standards");
    QString _standards_dir;
};

} // namespace CAL
} // namespace JNX
} // namespace ZData
