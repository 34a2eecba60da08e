#pragma once

#include "ui/configurator/ChartArrangement.h"

#include <QVector>

namespace TestSupport {

// The index of the first arrangement that shows all four views; -1 when
// none does.
inline int fourViewArrangement(const QVector<UI::UIConfig::ChartArrangement>& arrangements)
{
    for (int i = 0; i < arrangements.size(); ++i) {
        bool all = true;
        for (int view = 0; view < UI::UIConfig::ChartArrangement::VIEW_COUNT; ++view)
            all = all && arrangements.at(i).isShown(view);
        if (all)
            return i;
    }
    return -1;
}

} // namespace TestSupport
