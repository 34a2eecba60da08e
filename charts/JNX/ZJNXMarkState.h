#pragma once

#include "charts/JNX/EJNXMarkType.h"
#include "charts/abstract/TMarkState.h"

namespace ZChart {
namespace JNX {

class ZJNXMark;

// Everything one JNX mark knows about itself (see TMarkState).
class ZJNXMarkState : public Abstract::TMarkState<ZJNXMark, EJNXMarkType> {
public:
    explicit ZJNXMarkState(ZJNXMark* target_mark);

    // The types the marks table places; never moved by hand.
    static const QVector<EJNXMarkType>& fixedPositionMarkTypes() { return autoPositionedMarkTypes(); }
};

} // namespace JNX
} // namespace ZChart
