#pragma once

#include "core/managers/dm/DPResult.h"
#include "core/services/abstract/AService.h"

#include <QObject>
#include <QStringRef>
#include <QVector>

namespace ZData {
namespace Abstract {

// Device-parameters role of a device class: keeps the options the connected
// device reports.
class ASDeviceParams : public QObject, public ZCore::Abstract::AService {
    Q_OBJECT
public:
    ~ASDeviceParams() override;

    // Forgets every parameter parsed so far.
    virtual void clearData() = 0;
    // key and values point into one "key=v1,v2" part of the options reply.
    virtual DP::DPResult parse(const QStringRef& key, const QVector<QStringRef>& values) = 0;

protected:
    explicit ASDeviceParams(QObject* parent = nullptr);
};

} // namespace Abstract
} // namespace ZData
