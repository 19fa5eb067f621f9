#pragma once

#include <QWidget>

#include <memory>

namespace clarivo {

// A titled, closable window that is neither resizable nor minimisable, sized by its content.
// Closing only hides it, so that it can be shown again where it was.
class ContentWindow final : public QWidget {
public:
    ContentWindow();

    // Replaces the content; the window keeps its place and takes the new content's size.
    void setContent(std::unique_ptr<QWidget> content);
    QWidget* content() const { return content_; }

    // Centres the window on the screen it is on.
    void centre();
    // Shows the window in front and gives it the keyboard.
    void bringToFront();

private:
    QWidget* content_ = nullptr;
};

} // namespace clarivo
