#pragma once
// A vertical scrolling list of apps: icon, name and a click action per item. The items
// are the model; when `content` is set each item also gets a row object below it
// (image, label, button) that the UI draws and the driver can press.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky::kit {

class ScrollListView : public Component {
    SKY_COMPONENT(ScrollListView)
  public:
    struct Item {
        SpriteRef icon;
        std::string name;
        std::function<void()> action;
    };

    Ref<Object> content;     // parent of the row objects; optional
    float rowHeight = 140;   // distance between rows
    float scrollOffset = 0;  // how far the rows are scrolled up

    void addItem(SpriteRef icon, std::string name, std::function<void()> action);
    // Removes every item with its click action (and its row).
    void clear();
    size_t count() const { return items_.size(); }
    const Item& item(size_t index) const { return items_.at(index); }

    // Runs an item's action; false for an index outside the list.
    bool ClickItem(int index);
    void ScrollBy(float delta);

  private:
    void placeRows();

    std::vector<Item> items_;
    std::vector<Handle<Object>> rows_;
};

}  // namespace sky::kit
