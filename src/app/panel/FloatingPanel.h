#pragma once

#include "core/MainLoop.h"

#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

namespace clarivo {

// The panel's window: frameless, always on top, on every workspace, never taking keyboard
// focus from the application being typed in, and dragged by its background. Its corners are round
// only where a compositor blends them: a window shape has no partial pixels, so without one the
// rounded edge would be jagged and the window stays a rectangle.
class FloatingPanel final : public QWidget {
public:
    // How long after showing a move by the window manager is undone.
    static constexpr std::chrono::seconds settleTime{1};

    // Takes ownership of `content`.
    FloatingPanel(QWidget* content, MainLoop& loop);

    // Told after every change of position or size, whoever made it.
    std::function<void()> onFrameChanged;
    // Told when the pointer comes over the window (true) and when it leaves or the window hides.
    std::function<void(bool)> onPointerInside;

    // Moves the window and remembers the position as the one asked for.
    void moveTo(QPoint topLeft);
    // Shows the window or brings it to the front, without activating this application.
    void showWithoutActivating();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void undoWindowManagerMove();
    void frameChanged() const;
    void pointerInside(bool inside);

    MainLoop& loop_;
    QPoint requested_;
    std::optional<MainLoop::Clock::time_point> shownAt_;
    std::optional<QPoint> dragOffset_;
    bool pointerInside_ = false;
};

} // namespace clarivo
