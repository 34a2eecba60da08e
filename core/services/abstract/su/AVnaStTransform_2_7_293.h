#pragma once

#include "core/services/abstract/su/AStTransform.h"

namespace ZCore {
namespace Abstract {
namespace SU {

// 2.7.293 to the running version for the network-analyzer families, which
// differ only in how their profile is told apart: the two-port chart views
// write a scan channel, the reflectometer's do not. Checks the profile is
// the family's, records its device class and adds the reference-resistance
// keys.
class AVnaStTransform_2_7_293 : public AStTransform {
public:
    ~AVnaStTransform_2_7_293() override;

protected:
    explicit AVnaStTransform_2_7_293(bool two_port);

    // The whole step, for the families' transform() after their log line.
    qint16 transformProfile(ZSettings* settings);
    // A profile without an upper-left chart group; the family reports it.
    virtual void reportMissingChart() {}

private:
    bool _two_port;
};

} // namespace SU
} // namespace Abstract
} // namespace ZCore
