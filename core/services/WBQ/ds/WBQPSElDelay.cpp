#include "WBQPSElDelay.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQServices.h"

#include <cmath>

namespace ZData {
namespace WBQ {
namespace DS {

namespace {
const float TWO_PI = 6.2831855f;
} // namespace

WBQPSElDelay::WBQPSElDelay()
{
    _wbq_ds = Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
}

WBQPSElDelay::~WBQPSElDelay() {}

void WBQPSElDelay::execute(QVector<ZData::TScanPoint>& points)
{
    if (_wbq_ds == nullptr)
        return;
    // Single precision throughout, like the rest of the point arithmetic.
    const float tau = float(_wbq_ds->getElDelayValue()) / 1e12f;
    const float rad_per_hz = tau * TWO_PI;
    for (ZData::TScanPoint& point : points) {
        const float angle = rad_per_hz * float(point.frequency);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float re = point.value.real();
        const float im = point.value.imag();
        point.value = {c * re - s * im, c * im + s * re};
    }
}

void WBQPSElDelay::attach(ZData::APipeline<ZData::TScanPoint>* pipeline)
{
    _pipeline = pipeline;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
