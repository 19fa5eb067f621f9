#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace clarivo {

// The chip's filled circle.
class ChipDot final : public QWidget {
public:
    explicit ChipDot(QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// A button without a bezel: either a label outlined by a capsule, or a small cross.
class PlainButton final : public QAbstractButton {
public:
    enum class Look { capsule, cross };
    PlainButton(Look look, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

} // namespace clarivo
