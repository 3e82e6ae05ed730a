#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectionFwd.h"

namespace sky {

// One click action set in a scene: an operation of a component, by name, with an optional
// argument. In files: {"target": "Canvas/Menu", "call": "MainMenu.Next", "arg": "x"}.
struct ClickAction {
    Ref<Object> target;
    std::string component;
    std::string op;
    bool hasArg = false;
    std::string arg;

    std::string describe() const { return component + "." + op + (hasArg ? " " + arg : ""); }
};

template <>
struct FieldCodec<ClickAction> {
    static std::string typeName() { return "click action"; }
    static bool read(const Json& j, ClickAction& v, ReadContext& ctx, std::string& err);
    static Json write(const ClickAction& v);
};

// A button. A click runs the scene's click actions and then the listeners code added.
class Button : public Component {
    SKY_COMPONENT(Button)
  public:
    bool interactable = true;
    std::vector<ClickAction> onClick;

    // Replaces every listener added by code (a store link that changes, for example).
    void setListener(std::function<void()> fn);
    void addListener(std::function<void()> fn);
    void clearListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // A touch on the button: ignored (false) when it is not interactable or not shown.
    bool click();
    bool boundTo(const std::string& component, const std::string& op, const std::string* arg) const;

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace sky
