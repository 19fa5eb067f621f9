#include "app/panel/ScreenLayout.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace clarivo {

ScreenLayout ScreenLayout::current() {
    ScreenLayout layout;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return layout;
    layout.primaryBottom = primary->geometry().y() + primary->geometry().height();
    for (const QScreen* screen : QGuiApplication::screens())
        layout.available.push_back(screen->availableGeometry());
    layout.mainAvailable = primary->availableGeometry();
    return layout;
}

PanelPlacement::Rect ScreenLayout::toBottomUp(const QRect& rect) const {
    return {{static_cast<double>(rect.x()), static_cast<double>(primaryBottom - (rect.y() + rect.height()))},
            {static_cast<double>(rect.width()), static_cast<double>(rect.height())}};
}

QPoint ScreenLayout::topLeft(PanelPlacement::Point origin, int height) const {
    // Only origins that meet a screen come here, so they are well within int range.
    return {static_cast<int>(std::lround(origin.x)),
            primaryBottom - height - static_cast<int>(std::lround(origin.y))};
}

} // namespace clarivo
