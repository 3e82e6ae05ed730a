/*
 * Keeps the list's items and, for those added while `content` is set, a row object each. Adding an
 * item stores it first, then builds its row and calls placeRows, which ScrollBy calls too, so
 * positions follow scrollOffset and rowHeight. A row's button holds the action itself, while
 * ClickItem runs the stored copy by index.
 */
#include "kit/promo/ScrollListView.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sky::kit {

SKY_DESCRIBE(ScrollListView) {
    c.field("content", &ScrollListView::content)
        .field("rowHeight", &ScrollListView::rowHeight)
        .field("scrollOffset", &ScrollListView::scrollOffset)
        .readOnly("count", [](const ScrollListView& v) { return Json(v.count()); })
        .readOnly("names",
                  [](const ScrollListView& v) {
                      Json names = Json::array();
                      for (size_t i = 0; i < v.count(); ++i) names.push_back(v.item(i).name);
                      return names;
                  })
        .op("ClickItem", &ScrollListView::ClickItem)
        .op("ScrollBy", &ScrollListView::ScrollBy);
}

void ScrollListView::addItem(SpriteRef icon, std::string name, std::function<void()> action) {
    // Copied, because name and action are moved into the row further down. The item is stored even
    // when there is no parent to hold a row.
    items_.push_back({icon, name, action});
    Object* parent = content.get();
    if (!parent) return;
    Object& row = parent->createChild("Item" + std::to_string(items_.size() - 1));
    row.add<RectTransform>();
    row.add<Image>().sprite = std::move(icon);
    row.add<Button>().setListener(std::move(action));
    Object& label = row.createChild("Name");
    label.add<RectTransform>();
    label.add<Text>().text = std::move(name);
    rows_.push_back(Handle<Object>(&row));
    placeRows();
}

void ScrollListView::clear() {
    items_.clear();
    for (auto& r : rows_)
        if (Object* o = r.get()) {
            o->setName("RemovedItem");  // removal waits for the frame's end; keep Item<n> for new rows
            engine().remove(*o);
        }
    rows_.clear();
}

bool ScrollListView::ClickItem(int index) {
    if (index < 0 || size_t(index) >= items_.size()) return false;
    // A copy: the action may clear this list.
    auto action = items_[size_t(index)].action;
    // An item without an action still counts as clicked.
    if (action) action();
    return true;
}

void ScrollListView::ScrollBy(float delta) {
    // Scrolling stops when the last row stands where the first one started: 5 rows of 140 give at
    // most 560, which puts row 4 at 0. An empty list would give -140, so max keeps the upper bound
    // at 0.
    float maxOffset = std::max(0.0f, float(items_.size()) * rowHeight - rowHeight);
    scrollOffset = std::clamp(scrollOffset + delta, 0.0f, maxOffset);
    placeRows();
}

void ScrollListView::placeRows() {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (Object* o = rows_[i].get())
            if (auto* rt = o->get<RectTransform>())
                rt->setAnchoredPosition({0, scrollOffset - float(i) * rowHeight});
}

}  // namespace sky::kit
