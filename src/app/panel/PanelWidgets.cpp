#include "app/panel/PanelWidgets.h"

#include "app/panel/PanelStyle.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace clarivo {

ChipDot::ChipDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(PanelStyle::chipDotSize, PanelStyle::chipDotSize);
}

void ChipDot::setColour(const QColor& colour) {
    if (colour != colour_) {
        colour_ = colour;
        update();
    }
}

void ChipDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(QRectF(rect()));
}

PlainButton::PlainButton(Look look, QWidget* parent) : QAbstractButton(parent), look_(look) {
    setFont(PanelStyle::font(PanelStyle::TextStyle::caption2));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize PlainButton::sizeHint() const {
    const QFontMetrics metrics(font());
    if (look_ == Look::cross) {
        const int side = std::max(metrics.height(), PanelStyle::closeTarget);
        return {side, side};
    }
    return {metrics.horizontalAdvance(text()) + 2 * PanelStyle::capsulePaddingX,
            metrics.height() + 2 * PanelStyle::capsulePaddingY};
}

void PlainButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PanelStyle::Colours colours = PanelStyle::colours(palette());
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (look_ == Look::cross) {
        // Sized by the text, not the hit area, so that the larger target keeps the small cross.
        const double arm = QFontMetrics(font()).height() * 0.22;
        const QPointF centre = bounds.center();
        painter.setPen(
            QPen(isDown() ? colours.primary : colours.secondary, 1.3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
        return;
    }
    QColor outline = colours.secondary;
    outline.setAlphaF(static_cast<float>(PanelStyle::capsuleOpacity));
    painter.setPen(QPen(outline, 1.0));
    painter.setBrush(Qt::NoBrush);
    const double radius = bounds.height() / 2.0;
    painter.drawRoundedRect(bounds, radius, radius);
    painter.setPen(isDown() ? colours.secondary : colours.primary);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace clarivo
