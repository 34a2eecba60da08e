#pragma once

#include "ui/components/JNX/JNXMarkToolbox.h"
#include "ui/controllers/abstract/TPgMarkers.h"

namespace Controller {
namespace JNX {

using JNXMarkersBase =
    Abstract::TPgMarkers<Ui::Components::JNX::JNXMarkToolbox, Ui::Components::JNX::JNXMarkToolboxFamily>;

// The JNX markers page: adds marks at a typed value on the selected view's
// x axis (frequency, or time or distance on the DTF chart), picks the series
// for new marks, shows or removes all marks and lists one toolbox per mark
// of the view's store. The store keeps the marks; the page follows it.
class PCJNXMarkers : public JNXMarkersBase {
    Q_OBJECT
public:
    PCJNXMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCJNXMarkers() override;

protected:
    PageWidgets pageWidgets() const override;
};

} // namespace JNX

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TPgMarkers<Ui::Components::JNX::JNXMarkToolbox, Ui::Components::JNX::JNXMarkToolboxFamily>;
}
} // namespace Controller
