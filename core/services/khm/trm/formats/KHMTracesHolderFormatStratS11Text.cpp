/*
 * Writes a holder through the shared trace text writer, passing itself as the point writer called
 * back once per point.
 */
#include "KHMTracesHolderFormatStratS11Text.h"

#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/formats/KHMTracesFormatStratS11Text.h"

namespace ZData {
namespace KHM {
namespace TrM {
namespace Formats {

KHMTracesHolderFormatStratS11Text::~KHMTracesHolderFormatStratS11Text() {}

void KHMTracesHolderFormatStratS11Text::write(KHMTraceHolderData* holder, QIODevice* device)
{
    // Null arguments are caught there, before anything is written.
    KHMTracesFormatStratS11Text::writeTrace(holder, device, *this);
}

// The points are those of the trace text.
void KHMTracesHolderFormatStratS11Text::writePoint(QTextStream& stream, const ZData::TScanPoint& point)
{
    // writeTrace has already put the frequency and a tab in the stream.
    KHMTracesFormatStratS11Text().writePoint(stream, point);
}

void KHMTracesHolderFormatStratS11Text::readPoint(QTextStream& stream, ZData::TScanPoint& point)
{
    // Takes frequency and level together; if either fails to parse, the point stays unchanged.
    KHMTracesFormatStratS11Text().readPoint(stream, point);
}

} // namespace Formats
} // namespace TrM
} // namespace KHM
} // namespace ZData
