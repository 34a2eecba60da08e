#pragma once

#include "core/common/TScanPoint.h"

class QTextStream;

namespace ZCore {

// Text codec of one trace point. readPoint leaves the stream's status at
// ReadCorruptData when the text is no point.
class IFormatScanPointText {
public:
    virtual ~IFormatScanPointText() {}
    virtual void writePoint(QTextStream& stream, const ZData::TScanPoint& point) = 0;
    virtual void readPoint(QTextStream& stream, ZData::TScanPoint& point) = 0;
};

} // namespace ZCore
