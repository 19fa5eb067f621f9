#include "app/panel/PanelStyle.h"

#include <QGuiApplication>

namespace clarivo::PanelStyle {
namespace {

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor mixed(const QColor& foreground, const QColor& background, double foregroundShare) {
    auto channel = [foregroundShare](double front, double back) {
        return front * foregroundShare + back * (1.0 - foregroundShare);
    };
    return QColor::fromRgbF(static_cast<float>(channel(foreground.redF(), background.redF())),
                            static_cast<float>(channel(foreground.greenF(), background.greenF())),
                            static_cast<float>(channel(foreground.blueF(), background.blueF())));
}

} // namespace

QFont font(TextStyle style, bool bold) {
    QFont font = QGuiApplication::font();
    switch (style) {
    case TextStyle::caption:
        font.setPixelSize(11);
        break;
    case TextStyle::caption2:
        font.setPixelSize(10);
        break;
    case TextStyle::callout:
        font.setPixelSize(12);
        break;
    case TextStyle::suggestion:
        font.setPixelSize(15);
        font.setWeight(QFont::Medium);
        break;
    case TextStyle::control:
        font.setPixelSize(11);
        break;
    }
    if (bold)
        font.setBold(true);
    return font;
}

Colours colours(const QPalette& palette) {
    const bool dark = isDark(palette);
    const QColor background = palette.color(QPalette::Window);
    const QColor primary = palette.color(QPalette::WindowText);
    return {
        .background = background,
        .primary = primary,
        .secondary = mixed(primary, background, 0.55),
        .accent = palette.color(QPalette::Highlight),
        .blue = dark ? QColor(10, 132, 255) : QColor(0, 122, 255),
        .green = dark ? QColor(48, 209, 88) : QColor(40, 167, 69),
        .orange = dark ? QColor(255, 159, 10) : QColor(255, 149, 0),
        .red = dark ? QColor(255, 69, 58) : QColor(255, 59, 48),
    };
}

QColor changedTeal() {
    return QColor::fromRgbF(0.06f, 0.46f, 0.43f);
}

QColor chipColour(PanelModel::Chip chip, const Colours& colours) {
    switch (chip) {
    case PanelModel::Chip::idle:
        return colours.secondary;
    case PanelModel::Chip::busy:
        return colours.blue;
    case PanelModel::Chip::good:
        return colours.green;
    case PanelModel::Chip::changed:
        return changedTeal();
    case PanelModel::Chip::warn:
        return colours.orange;
    case PanelModel::Chip::error:
        return colours.red;
    }
    return colours.secondary;
}

QPalette palette(bool dark) {
    const QColor window = dark ? QColor(44, 44, 46) : QColor(251, 251, 251);
    const QColor text = dark ? QColor(245, 245, 247) : QColor(29, 29, 31);
    const QColor button = dark ? QColor(72, 72, 74) : QColor(255, 255, 255);
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
    palette.setColor(QPalette::Highlight, dark ? QColor(10, 132, 255) : QColor(0, 122, 255));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    return palette;
}

} // namespace clarivo::PanelStyle
