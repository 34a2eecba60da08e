#pragma once

#include <QPixmap>
#include <array>

namespace UI {
namespace UIConfig {

// How up to four chart views share the main window's chart grid, with the
// picture the charts pages show for it.
struct ChartArrangement {
    static constexpr int VIEW_COUNT = 4;
    static constexpr qint8 HIDDEN_ROW = -1;

    // A grid cell of one view; row -1 leaves the view out.
    struct TCell {
        qint8 row = HIDDEN_ROW;
        qint8 column = 0;
        qint8 row_span = 0;
        qint8 column_span = 0;
    };

    QPixmap icon;
    std::array<TCell, VIEW_COUNT> cells{};

    bool isShown(int view) const { return view >= 0 && view < VIEW_COUNT && cells[view].row != HIDDEN_ROW; }
};

} // namespace UIConfig
} // namespace UI
