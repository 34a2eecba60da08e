#pragma once

namespace UI {
namespace Ntf {

// Payload of the UI notification that asks the main window for another
// chart arrangement.
struct UIUpdateChartArrange {
    int arrangement_idx = 0;
};

} // namespace Ntf
} // namespace UI
