#pragma once

#include "core/services/abstract/AService.h"

#include <QObject>

namespace ZData {
namespace Abstract {

// Traces role of a device class.
class ASTraces : public QObject, public ZCore::Abstract::AService {
    Q_OBJECT
public:
    ~ASTraces() override;

protected:
    explicit ASTraces(QObject* parent = nullptr);
};

} // namespace Abstract
} // namespace ZData
