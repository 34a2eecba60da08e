#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDataScan.h"

namespace ZData {
namespace NullImpl {

// Data scan of a device class that has none: it never scans.
class SNullDataScan : public ZData::Abstract::ASDataScan,
                      public ZCore::TSingleton<SNullDataScan> {
    Q_OBJECT
    friend class ZCore::TSingleton<SNullDataScan>;

public:
    ~SNullDataScan() override;

    QString tag() const override;

public slots:
    void slotStart() override;
    void slotStop() override;
    void slotResetScan() override;

private:
    SNullDataScan();
};

} // namespace NullImpl
} // namespace ZData
