#pragma once

#include "app/panel/PanelModel.h"

#include <QColor>
#include <QFont>
#include <QPalette>

// The panel's metrics, text styles and colours, in one place. Sizes are logical pixels.
namespace clarivo::PanelStyle {

inline constexpr int width = 340;
inline constexpr int inset = 10;
inline constexpr int textWidth = width - 2 * inset;
inline constexpr int rowSpacing = 6;
inline constexpr int headSpacing = 6;
inline constexpr int chipSpacing = 4;
inline constexpr int chipDotSize = 7;
inline constexpr int minimumHeadGap = 4;
inline constexpr int buttonSpacing = 8;
inline constexpr int cornerRadius = 12;
inline constexpr double outlineOpacity = 0.1;
inline constexpr double capsuleOpacity = 0.4;
inline constexpr int capsulePaddingX = 6;
inline constexpr int capsulePaddingY = 2;
// The close button's cross is drawn at the caption 2 line height, its hit area at least this wide.
inline constexpr int closeTarget = 24;

enum class TextStyle { caption, caption2, callout, suggestion, control };
QFont font(TextStyle style, bool bold = false);

struct Colours {
    QColor background;
    QColor primary;
    QColor secondary;
    QColor accent;
    QColor blue;
    QColor green;
    QColor orange;
    QColor red;
};

// Taken from the widget's palette, so the panel follows the desktop's light or dark theme.
Colours colours(const QPalette& palette);
QColor chipColour(PanelModel::Chip chip, const Colours& colours);
// The dark teal of a changed sentence, the same in both appearances.
QColor changedTeal();

// A complete palette for rendering in a given appearance without a desktop theme.
QPalette palette(bool dark);

} // namespace clarivo::PanelStyle
