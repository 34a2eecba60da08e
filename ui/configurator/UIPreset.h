#pragma once

#include "ChartArrangement.h"

#include <QVector>

namespace ZChart {
namespace Abstract {
class AChartView;
}
}

namespace Controller {
namespace Abstract {
class APgController;
}
}

namespace UI {

// The user interface of one device class: its four chart views, its page
// controllers in menu order and its chart arrangements. Owns none of them.
class UIPreset {
public:
    UIPreset(const QVector<Controller::Abstract::APgController*>& controllers, quint16 arrangement_set_id,
             const QVector<UIConfig::ChartArrangement>& arrangements, int default_arrangement_index);

    // Views first, then controllers; a failure is logged and the rest goes on.
    void load();
    // Controllers first, then views.
    void unload();

    quint16 arrangementSetId() const { return _arrangement_set_id; }
    int defaultArrangementIndex() const { return _default_arrangement_index; }
    const QVector<ZChart::Abstract::AChartView*>& chartViews() const { return _chart_views; }
    const QVector<Controller::Abstract::APgController*>& controllers() const { return _controllers; }
    const QVector<UIConfig::ChartArrangement>& arrangements() const { return _arrangements; }

private:
    quint16 _arrangement_set_id = 0;
    int _default_arrangement_index = 0;
    QVector<ZChart::Abstract::AChartView*> _chart_views;
    QVector<Controller::Abstract::APgController*> _controllers;
    QVector<UIConfig::ChartArrangement> _arrangements;
};

} // namespace UI
