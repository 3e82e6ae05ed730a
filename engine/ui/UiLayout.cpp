#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace sky {
namespace {

// y-up rectangle while laying out, as anchors are given.
struct UpRect {
    float x0, y0, x1, y1;
};

struct Layouter {
    Vec2 screen;
    int order;
    std::vector<UiElement>& out;

    void visit(Object& o, const UpRect& parent, float scale) {
        if (!o.activeInHierarchy()) return;
        UpRect r = parent;
        float s = scale;
        if (auto* rt = o.get<RectTransform>()) {
            float pw = parent.x1 - parent.x0, ph = parent.y1 - parent.y0;
            float ax0 = parent.x0 + rt->anchorMin.x * pw, ay0 = parent.y0 + rt->anchorMin.y * ph;
            float ax1 = parent.x0 + rt->anchorMax.x * pw, ay1 = parent.y0 + rt->anchorMax.y * ph;
            Vec3 ls = o.transform().localScale;
            float w = (ax1 - ax0) + rt->sizeDelta.x * scale;
            float h = (ay1 - ay0) + rt->sizeDelta.y * scale;
            Vec2 pos = rt->anchoredPosition();
            float px = ax0 + (ax1 - ax0) * rt->pivot.x + pos.x * scale;
            float py = ay0 + (ay1 - ay0) * rt->pivot.y + pos.y * scale;
            // The object's own scale (a pulse) grows the rect about its pivot.
            w *= ls.x;
            h *= ls.y;
            r = {px - w * rt->pivot.x, py - h * rt->pivot.y, px - w * rt->pivot.x + w,
                 py - h * rt->pivot.y + h};
            s = scale * std::max(0.0f, (ls.x + ls.y) / 2);
        }
        out.push_back({&o, {r.x0, screen.y - r.y1, r.x1 - r.x0, r.y1 - r.y0}, s, order});
        for (auto& c : o.children()) visit(*c, r, s);
    }
};

bool takesTouches(Object& o) {
    if (o.get<Button>() || o.get<Slider>()) return true;
    if (auto* img = o.get<Image>(); img && img->enabled() && img->color.a >= 0.01f) return true;
    return false;
}

// Where an object comes in a walk of its scene: its and each ancestor's index among its
// siblings, the root's first.
std::vector<size_t> placeInScene(const Object& o) {
    std::vector<size_t> path;
    for (const Object* c = &o; c; c = c->parent()) {
        const auto& siblings = c->parent() ? c->parent()->children() : c->scene().roots();
        size_t i = 0;
        while (i < siblings.size() && siblings[i].get() != c) ++i;
        path.push_back(i);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

std::vector<UiElement> layoutUi(Engine& engine, Vec2 screen) {
    struct Root {
        Object* o;
        int order;
        std::vector<size_t> place;  // the scene (0 the active one, 1 the kept objects), then placeInScene
    };
    // The live canvases, not a walk of the level's thousands of objects (every frame, and
    // at every tap), put in the order the walk would meet them.
    std::vector<Root> roots;
    Canvas::forEach([&](Canvas& canvas) {
        if (!canvas.hasObject()) return;
        Object& o = canvas.object();
        size_t scene = &o.scene() == &engine.scene() ? 0 : &o.scene() == &engine.keptObjects() ? 1 : 2;
        if (scene == 2 || o.get<Canvas>() != &canvas) return;  // another scene, or not the object's first
        for (Object* p = o.parent(); p; p = p->parent())
            if (p->get<Canvas>()) return;  // nested canvases draw with their root
        if (!o.activeInHierarchy() || !canvas.enabled()) return;
        std::vector<size_t> place = placeInScene(o);
        place.insert(place.begin(), scene);
        roots.push_back({&o, canvas.sortingOrder, std::move(place)});
    });
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.place < b.place; });
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Root& a, const Root& b) { return a.order < b.order; });
    float scale = std::min(screen.x / kUiReferenceWidth, screen.y / kUiReferenceHeight);
    std::vector<UiElement> out;
    for (auto& r : roots) {
        // A root canvas spans the window unless its own rect transform places it.
        Layouter l{screen, r.order, out};
        l.visit(*r.o, {0, 0, screen.x, screen.y}, scale);
    }
    return out;
}

UiHit hitTest(const std::vector<UiElement>& elements, Vec2 point) {
    UiHit hit;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        Object& o = *it->object;
        if (!takesTouches(o) || !it->rect.contains(point)) continue;
        hit.top = &o;
        // The tap belongs to the nearest button or slider at or above what it landed on.
        for (Object* p = &o; p; p = p->parent()) {
            if (auto* b = p->get<Button>()) {
                if (b->interactable && b->activeAndEnabled()) hit.button = b;
                break;
            }
            if (auto* s = p->get<Slider>()) {
                if (s->interactable && s->activeAndEnabled()) hit.slider = s;
                break;
            }
            if (p->get<Canvas>()) break;
        }
        if (hit.button || hit.slider) {
            Object* owner = hit.button ? &hit.button->object() : &hit.slider->object();
            for (auto& e : elements)
                if (e.object == owner) hit.rect = e.rect;
        }
        return hit;
    }
    return hit;
}

bool tapAt(Engine& engine, Vec2 screen, Vec2 point) {
    auto elements = layoutUi(engine, screen);
    UiHit hit = hitTest(elements, point);
    if (hit.button) return hit.button->click();
    if (hit.slider && hit.rect.w > 0) {
        float t = clamp01((point.x - hit.rect.x) / hit.rect.w);
        hit.slider->setValue(hit.slider->minValue + t * (hit.slider->maxValue - hit.slider->minValue));
    }
    return false;
}

}  // namespace sky
