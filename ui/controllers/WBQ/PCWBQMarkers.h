#pragma once

#include "ui/components/WBQ/WBQMarkToolBox.h"
#include "ui/controllers/abstract/TPgMarkers.h"

namespace Controller {
namespace WBQ {

using WBQMarkersBase =
    Abstract::TPgMarkers<Ui::Components::WBQ::WBQMarkToolbox, Ui::Components::WBQ::WBQMarkToolboxFamily>;

// The markers page: adds marks at a typed value to the selected chart view,
// picks the series for new marks, shows or removes all marks and lists one
// toolbox per mark of the view's store. The store keeps the marks; the page
// follows it.
class PCWBQMarkers : public WBQMarkersBase {
    Q_OBJECT
public:
    PCWBQMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQMarkers() override;

protected:
    PageWidgets pageWidgets() const override;
};

} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TPgMarkers<Ui::Components::WBQ::WBQMarkToolbox, Ui::Components::WBQ::WBQMarkToolboxFamily>;
}
} // namespace Controller
