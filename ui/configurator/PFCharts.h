#pragma once

#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"

#include <QHash>
#include <QVector>

namespace ZChart {
namespace Abstract {
class AChartView;
}
}

namespace UI {
namespace UIConfig {

// Creates the four chart views of every device class, each told its grid
// position. The views live until the process ends; the main window adopts
// those it places.
class PFCharts : public ZCore::TSingleton<PFCharts>, public ZCore::IInitializable {
    friend class ZCore::TSingleton<PFCharts>;

public:
    static constexpr int VIEWS_PER_CLASS = 4;

    QString tag() const override;
    bool init() override;

    // The first max(1, min(n, size)) views under the key (key 0's for an
    // unknown key).
    QVector<ZChart::Abstract::AChartView*> charts(quint16 key, int n) const;

private:
    PFCharts() = default;
    ~PFCharts() override = default;

    QHash<quint16, QVector<ZChart::Abstract::AChartView*>> _charts;
};

} // namespace UIConfig
} // namespace UI
