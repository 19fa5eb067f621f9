#include "app/panel/PanelPlacement.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

using PanelPlacement::Point;
using PanelPlacement::Rect;
using PanelPlacement::Size;

const Rect laptop{{0, 0}, {1440, 875}};
const Rect rightScreen{{1440, -100}, {1920, 1040}};
const Size panel{340, 60};

TEST(PanelPlacementTest, Origins) {
    struct Case {
        const char* name;
        std::optional<Point> stored;
        std::vector<Rect> frames;
        std::optional<Rect> main;
        std::optional<Point> expected;
    } cases[] = {
        {"firstLaunch", std::nullopt, {laptop}, laptop, Point{550, 807}},
        {"storedOnScreen", Point{100, 200}, {laptop}, laptop, Point{100, 200}},
        {"storedBarelyOverlapping", Point{-339, 874}, {laptop}, laptop, Point{-339, 874}},
        {"storedTouchingOnly", Point{1440, 200}, {laptop}, laptop, Point{550, 807}},
        {"storedFarAway", Point{5000, 5000}, {laptop}, laptop, Point{550, 807}},
        {"storedOnSecondScreen", Point{2000, 0}, {laptop, rightScreen}, laptop, Point{2000, 0}},
        {"noScreen", std::nullopt, {}, std::nullopt, std::nullopt},
        {"storedWithoutScreens", Point{100, 200}, {}, std::nullopt, std::nullopt},
        {"offsetMainFrame", std::nullopt, {rightScreen}, rightScreen, Point{1440 + 960 - 170, 940 - 60 - 8}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(PanelPlacement::origin(test.stored, panel, test.frames, test.main), test.expected)
            << test.name;
}

TEST(PanelPlacementTest, TextForm) {
    EXPECT_EQ(PanelPlacement::format({550, 807}), "{550, 807}");
    EXPECT_EQ(PanelPlacement::format({-1.5, 0}), "{-1.5, 0}");
    struct Case {
        const char* text;
        Point expected;
    } cases[] = {
        {"{550, 807}", {550, 807}}, {"{-1.5,2}", {-1.5, 2}}, {" { 3 , 4 } ", {3, 4}},
        {"550, 807", {0, 0}},       {"{a, b}", {0, 0}},      {"", {0, 0}},
        {"{1e999, 2}", {0, 0}},     {"{nan, 2}", {0, 0}},    {"{1, 2, 3}", {0, 0}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(PanelPlacement::parse(test.text), test.expected) << test.text;
}

} // namespace
} // namespace clarivo
