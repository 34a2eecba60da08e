#pragma once

#include <QProxyStyle>

namespace Controller {
namespace Shared {

// Fusion for the dark theme. Fusion outlines a check box's square in a
// shade darker than the window, which on a dark window leaves an unchecked
// box all but invisible; here the square gets an outline light enough to
// read as a control.
class DarkThemeStyle : public QProxyStyle {
    Q_OBJECT

public:
    DarkThemeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace Shared
} // namespace Controller
