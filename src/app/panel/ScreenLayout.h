#pragma once

#include "app/panel/PanelPlacement.h"

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace clarivo {

// The connected screens in Qt's coordinates (top-left origin, y downward), and the conversion to
// and from the bottom-up coordinates that placement speaks.
struct ScreenLayout {
    // Qt's y of the primary screen's bottom edge: bottom-up y = primaryBottom - Qt y.
    int primaryBottom = 0;
    // Each screen's available geometry (without panels and docks), in screen order.
    std::vector<QRect> available;
    // The available geometry of the screen a new panel goes on, when there is one.
    std::optional<QRect> mainAvailable;

    static ScreenLayout current();

    PanelPlacement::Rect toBottomUp(const QRect& rect) const;
    // The top-left corner of a window of this height whose bottom-left corner is `origin`.
    QPoint topLeft(PanelPlacement::Point origin, int height) const;
};

} // namespace clarivo
