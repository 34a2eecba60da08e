#pragma once

#include "charts/JNX/EJNXDTFDomain.h"
#include "charts/WBQ/config/WBQConfigDTF.h"

namespace ZData {
namespace JNX {
class SJNXDataScan;
}
}

namespace ZChart {
namespace JNX {
namespace Config {

// The distance-to-fault window over the JNX data scan's sweep: the WBQ
// window, with its time range (N - 1) / (2 span).
class JNXConfigDTF : public WBQ::Config::WBQConfigDTF {
public:
    explicit JNXConfigDTF(const QString& name);
    ~JNXConfigDTF() override;

protected:
    const ZData::Abstract::ARangeSliced* scanRange() const override;

private:
    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
};

} // namespace Config
} // namespace JNX
} // namespace ZChart
