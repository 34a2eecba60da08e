#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDataScan.h"

namespace ZData {
namespace FQT {

// Data scan of the FQT test analyzer.
class SFQTDataScan : public ZData::Abstract::ASDataScan,
                     public ZCore::TSingleton<SFQTDataScan> {
    Q_OBJECT
    friend class ZCore::TSingleton<SFQTDataScan>;

public:
    ~SFQTDataScan() override;

    QString tag() const override;

public slots:
    void slotStart() override;
    void slotStop() override;
    void slotResetScan() override;

private:
    SFQTDataScan();
};

} // namespace FQT
} // namespace ZData
