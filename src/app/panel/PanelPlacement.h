#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the panel goes, in desktop coordinates whose origin is the bottom-left corner of the
// primary screen with y growing upward; a rectangle's origin is its bottom-left corner.
namespace clarivo::PanelPlacement {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;
    // True when the two share any area.
    bool intersects(const Rect& other) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Gap between the top of the visible frame and a panel placed there.
inline constexpr double topGap = 8;

// The stored origin when the panel placed there meets any screen's visible frame; otherwise
// centred at the top of the main screen's visible frame; nothing without a main screen.
std::optional<Point> origin(const std::optional<Point>& stored, Size panel,
                            const std::vector<Rect>& visibleFrames,
                            const std::optional<Rect>& mainVisibleFrame);

// The text form "{x, y}". Reading anything else gives (0, 0).
std::string format(Point point);
Point parse(std::string_view text);

} // namespace clarivo::PanelPlacement
