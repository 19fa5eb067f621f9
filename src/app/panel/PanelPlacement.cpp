#include "app/panel/PanelPlacement.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace clarivo::PanelPlacement {
namespace {

bool overlaps(double start, double length, double otherStart, double otherLength) {
    return start < otherStart + otherLength && otherStart < start + length;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::optional<double> number(std::string_view text) {
    text = trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string formatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace

bool Rect::intersects(const Rect& other) const {
    return size.width > 0 && size.height > 0 && other.size.width > 0 && other.size.height > 0 &&
           overlaps(origin.x, size.width, other.origin.x, other.size.width) &&
           overlaps(origin.y, size.height, other.origin.y, other.size.height);
}

std::optional<Point> origin(const std::optional<Point>& stored, Size panel,
                            const std::vector<Rect>& visibleFrames,
                            const std::optional<Rect>& mainVisibleFrame) {
    if (stored) {
        const Rect placed{*stored, panel};
        for (const Rect& frame : visibleFrames)
            if (frame.intersects(placed))
                return stored;
    }
    if (!mainVisibleFrame)
        return std::nullopt;
    const Rect& frame = *mainVisibleFrame;
    return Point{frame.origin.x + frame.size.width / 2 - panel.width / 2,
                 frame.origin.y + frame.size.height - panel.height - topGap};
}

std::string format(Point point) {
    return "{" + formatNumber(point.x) + ", " + formatNumber(point.y) + "}";
}

Point parse(std::string_view text) {
    text = trimmed(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        return {};
    const std::string_view inside = text.substr(1, text.size() - 2);
    const std::size_t comma = inside.find(',');
    if (comma == std::string_view::npos)
        return {};
    const std::optional<double> x = number(inside.substr(0, comma));
    const std::optional<double> y = number(inside.substr(comma + 1));
    if (!x || !y)
        return {};
    return {*x, *y};
}

} // namespace clarivo::PanelPlacement
