#include "app/windows/ContentWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace clarivo {

ContentWindow::ContentWindow()
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ContentWindow::setContent(std::unique_ptr<QWidget> content) {
    delete content_;
    content_ = content.release();
    layout()->addWidget(content_);
    layout()->activate();
}

void ContentWindow::centre() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void ContentWindow::bringToFront() {
    show();
    raise();
    activateWindow();
}

} // namespace clarivo
