#pragma once
// Where every UI element lands on the screen and which one a tap reaches. Pure layout:
// the window draws from it, tests read it headless.
#include <vector>

#include "engine/core/Math.h"

namespace sky {

class Engine;
class Object;
class Canvas;

// A rectangle in window pixels, origin top-left, y down.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 centre() const { return {x + w / 2, y + h / 2}; }
};

struct UiElement {
    Object* object = nullptr;
    ScreenRect rect;
    float scale = 1;      // canvas scale times the object's own scales (pulses)
    int canvasOrder = 0;  // the root canvas's sortingOrder
};

// The layout is designed at this size; a canvas scales it to fit the window.
constexpr float kUiReferenceWidth = 1920;
constexpr float kUiReferenceHeight = 1080;

// Every active element under every root canvas of the scene and the kept objects, in
// drawing order (lower sortingOrder first, then scene order, parents before children).
std::vector<UiElement> layoutUi(Engine& engine, Vec2 screen);

// What a tap at `point` reaches: the top-most element that takes touches (a visible
// image, a button or a slider), if it belongs to a live, interactable button (or slider).
// Returns the element's object or null.
struct UiHit {
    Object* top = nullptr;           // what the tap landed on
    class Button* button = nullptr;  // the button it fires, if any
    class Slider* slider = nullptr;  // the slider it moves, if any
    ScreenRect rect;                 // the rect of the button or slider
};
UiHit hitTest(const std::vector<UiElement>& elements, Vec2 point);

// Delivers a tap: fires the button (true when one fired) or moves the slider.
bool tapAt(Engine& engine, Vec2 screen, Vec2 point);

}  // namespace sky
