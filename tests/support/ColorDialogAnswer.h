#pragma once

#include <QColor>

namespace TestSupport {

// The colour chooser is not behind the Dialogs seam: this answers the next
// one that opens, from the event loop it runs, with the colour, or cancels
// it when the colour is invalid.
class ColorDialogAnswer {
public:
    static void answerNext(const QColor& color);
};

} // namespace TestSupport
