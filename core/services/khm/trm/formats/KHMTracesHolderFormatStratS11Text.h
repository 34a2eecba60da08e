#pragma once

#include "core/common/IFormatScanPointText.h"

class QIODevice;

namespace ZData {
namespace KHM {
namespace TrM {

class KHMTraceHolderData;

namespace Formats {

// The holder snapshot in the KHM trace text; it reads back as an ordinary
// trace.
class KHMTracesHolderFormatStratS11Text : public ZCore::IFormatScanPointText {
public:
    ~KHMTracesHolderFormatStratS11Text() override;

    // Takes a fresh snapshot and writes it.
    void write(KHMTraceHolderData* holder, QIODevice* device);

    void writePoint(QTextStream& stream, const ZData::TScanPoint& point) override;
    void readPoint(QTextStream& stream, ZData::TScanPoint& point) override;
};

} // namespace Formats
} // namespace TrM
} // namespace KHM
} // namespace ZData
