#include "DeferredIterationCall.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/abstract/ASDataScan.h"

#include <QObject>
#include <utility>

namespace Controller {

DeferredIterationCall::DeferredIterationCall(Action action)
    : _action(std::move(action))
    , _connection(std::make_unique<QMetaObject::Connection>())
{
}

DeferredIterationCall::~DeferredIterationCall() = default;

void DeferredIterationCall::connect(ZData::Abstract::ASDataScan* data_scan, QObject* context, Action action)
{
    if (!Z_ASSERT_PTR(data_scan) || !Z_ASSERT_PTR(context))
        return;
    DeferredIterationCall call(std::move(action));
    QMetaObject::Connection* held = call._connection.get();
    *held = QObject::connect(data_scan, &ZData::Abstract::ASDataScan::signalFinishedIteration, context,
                             std::move(call));
}

void DeferredIterationCall::restartWbqScan(ZData::WBQ::SWBQDataScan* data_scan, QObject* context, Action action)
{
    if (!Z_ASSERT_PTR(data_scan))
        return;
    connect(data_scan, context, std::move(action));
    data_scan->restartScan();
}

void DeferredIterationCall::operator()()
{
    // One call only, also when the action makes the scan finish again.
    if (!_connection || !*_connection)
        return;
    QObject::disconnect(*_connection);
    *_connection = QMetaObject::Connection();
    if (_action)
        _action();
}

} // namespace Controller
