#include "ASTraces.h"

namespace ZData {
namespace Abstract {

ASTraces::ASTraces(QObject* parent)
    : QObject(parent)
{
}

ASTraces::~ASTraces() {}

} // namespace Abstract
} // namespace ZData
