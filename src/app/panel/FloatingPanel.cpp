#include "app/panel/FloatingPanel.h"

#include "app/platform/DesktopWindow.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace clarivo {

FloatingPanel::FloatingPanel(QWidget* content, MainLoop& loop)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus |
                           (DesktopWindow::panelBypassesWindowManager() ? Qt::X11BypassWindowManagerHint
                                                                        : Qt::WindowFlags())),
      loop_(loop) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt shows tooltips only in the active window, and this one never becomes active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_TranslucentBackground, DesktopWindow::compositorRunning());
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The controller sizes the window to the content's height for its width; the layout's own
    // minimum (computed for narrower widths) must not hold it taller.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(content);
}

void FloatingPanel::moveTo(QPoint topLeft) {
    requested_ = topLeft;
    move(topLeft);
}

void FloatingPanel::showWithoutActivating() {
    if (!testAttribute(Qt::WA_WState_Created))
        DesktopWindow::showOnAllWorkspaces(*this);
    requested_ = pos();
    shownAt_ = loop_.now();
    show();
    raise();
}

void FloatingPanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    undoWindowManagerMove();
    frameChanged();
}

// Some window managers put a freshly shown tool window at their own place; the first such move
// shortly after showing is put back once.
void FloatingPanel::undoWindowManagerMove() {
    if (!shownAt_ || pos() == requested_)
        return;
    const bool settling = loop_.now() - *shownAt_ < settleTime;
    shownAt_.reset();
    if (settling && !dragOffset_)
        move(requested_);
}

void FloatingPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frameChanged();
}

void FloatingPanel::frameChanged() const {
    if (onFrameChanged)
        onFrameChanged();
}

void FloatingPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    shownAt_.reset();
    // The window manager moves the window itself where it can; otherwise follow the pointer.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void FloatingPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragOffset_)
        return QWidget::mouseMoveEvent(event);
    moveTo(event->globalPosition().toPoint() - *dragOffset_);
}

void FloatingPanel::mouseReleaseEvent(QMouseEvent* event) {
    dragOffset_.reset();
    QWidget::mouseReleaseEvent(event);
}

void FloatingPanel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    pointerInside(true);
}

void FloatingPanel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    pointerInside(false);
}

void FloatingPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    pointerInside(false);
}

void FloatingPanel::pointerInside(bool inside) {
    if (std::exchange(pointerInside_, inside) != inside && onPointerInside)
        onPointerInside(inside);
}

} // namespace clarivo
