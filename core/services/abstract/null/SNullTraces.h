#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASTraces.h"

namespace ZData {
namespace NullImpl {

// Traces of a device class that has none.
class SNullTraces : public ZData::Abstract::ASTraces,
                    public ZCore::TSingleton<SNullTraces> {
    Q_OBJECT
    friend class ZCore::TSingleton<SNullTraces>;

public:
    ~SNullTraces() override;

    QString tag() const override;

private:
    SNullTraces();
};

} // namespace NullImpl
} // namespace ZData
