#pragma once

#include "ChartArrangement.h"
#include "core/common/EDeviceClasses.h"
#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"

#include <QHash>
#include <QMap>
#include <QVector>

namespace UI {
namespace UIConfig {

// The catalogue of chart arrangements and the set that each device class
// offers. Filled once at start-up, read-only afterwards.
class ChartsRepo : public ZCore::TSingleton<ChartsRepo>, public ZCore::IInitializable {
    friend class ZCore::TSingleton<ChartsRepo>;

public:
    QString tag() const override;
    bool init() override;

    // 0 for a class outside the map.
    quint16 arrangementSet(ZData::EDeviceClasses device_class) const;
    // A copy of the set's list; set 0's for an unknown id.
    QVector<ChartArrangement> arrangements(quint16 set_id) const;

private:
    ChartsRepo() = default;
    ~ChartsRepo() override = default;

    void populateArrangements();

    QMap<ZData::EDeviceClasses, quint16> _class_sets;
    QHash<quint16, QVector<ChartArrangement>> _arrangement_sets;
};

} // namespace UIConfig
} // namespace UI
