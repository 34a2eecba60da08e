#include "SNullTraces.h"

namespace ZData {
namespace NullImpl {

SNullTraces::SNullTraces() {}

SNullTraces::~SNullTraces() {}

QString SNullTraces::tag() const
{
    static const QString the_tag = QStringLiteral("SNullTraces");
    return the_tag;
}

} // namespace NullImpl
} // namespace ZData
