#pragma once

#include "WBQCalibKit.h"
#include "core/common/ITaggable.h"

#include <QObject>
#include <QString>
#include <memory>

namespace ZData {
namespace WBQ {

class SWBQCalibration;

namespace CAL {

// Holds the calibration kit in use. Kits are files in the "standards"
// directory under the calibration root directory.
class WBQCalibAdjust : public QObject, public ZCore::ITaggable {
    Q_OBJECT
public:
    // calib_root_dir is the calibration store's root directory; the
    // standards directory is created inside it.
    WBQCalibAdjust(ZData::WBQ::SWBQCalibration* wbq_calib, const QString& calib_root_dir,
                   QObject* parent = nullptr);
    ~WBQCalibAdjust() override;

    QString tag() const override;

    // A kit is in use; the corrections then take the kit's models.
    bool isActive() const;
    // The kit in use, or null.
    const WBQCalibKit* getKit() const;
    // Path of the kit file in use; empty when none.
    QString getKitName() const;
    QString getStandardsDir() const;

    // Replaces the kit by the one read from the path; no kit when the read
    // fails. Emits signalLoadedNewStandards either way; true when a kit is
    // in use.
    bool loadCalibKitFile(const QString& path);
    // Loads "<standards dir>/<kit_name>.yaml". The name may come from a
    // calibration file, so it must be a bare file name that stays inside
    // the standards directory; otherwise it is refused and no kit is in use.
    bool loadLocalKitFile(const QString& kit_name);

    // Writes a kit with every value 0 to the path.
    static bool createStandardsFile(const QString& path);

    // "<standards_dir>/<kit_name>.yaml" when the name is a bare file name
    // that stays inside the standards directory (it may come from a
    // calibration file); empty otherwise, the refusal logged under the tag.
    // An empty name gives an empty path without a log line.
    static QString localKitPath(const QString& standards_dir, const QString& kit_name, const QString& tag);

signals:
    void signalLoadedNewStandards();

private:
    void initDirs(const QString& calib_root_dir);
    bool useKit(std::unique_ptr<WBQCalibKit> kit);

    ZData::WBQ::SWBQCalibration* _wbq_calib = nullptr;
    std::unique_ptr<WBQCalibKit> _kit;
    bool _is_active = false;
    const QString _standards_dir_name = QStringLiteral("standards");
    QString _standards_dir;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
