#include "game/level/LevelSupport.h"

#include "engine/core/Reflection.h"

using namespace sky;

namespace level {

namespace {
// Resolves whatever path the field reader asks for to the one object we mean.
class OneObject : public ReadContext {
  public:
    explicit OneObject(Object* o) : o_(o) {}
    Object* resolve(const std::string&) override { return o_; }
    SpriteRef sprite(const std::string&) override { return nullptr; }
    AudioClipRef clip(const std::string&) override { return nullptr; }
    bool templateExists(const std::string&) override { return false; }

  private:
    Object* o_;
};

const FieldInfo& fieldOf(const Component& c, const char* name) {
    const FieldInfo* f = c.classInfo().field(name);
    if (!f || !f->read || !f->write) throw SceneError(c.className() + " has no field " + name);
    return *f;
}
}  // namespace

Text& firstChildLabel(Object& panel) {
    Object* first = panel.child(0);
    if (!first) throw SceneError("'" + panel.path() + "' has no child to carry its text label");
    return first->require<Text>();
}

Text& labelAmong(Object& panel) {
    if (Text* t = panel.getInChildren<Text>(true)) return *t;
    throw SceneError("no text label on or below '" + panel.path() + "'");
}

Component* foreign(Object& o, const char* className) {
    if (!ClassRegistry::get().find(className)) return nullptr;
    if (Component* c = o.getByClass(className)) return c;
    throw SceneError("missing component " + std::string(className) + " on '" + o.path() + "'");
}

void setForeignRef(Component& c, const char* field, Object* value) {
    const FieldInfo& f = fieldOf(c, field);
    OneObject ctx(value);
    std::string err;
    Json j = value ? Json(value->path()) : Json();
    if (!f.read(c, j, ctx, err)) throw SceneError(c.className() + "." + field + ": " + err);
}

int foreignInt(const Component& c, const char* field) {
    Json j = fieldOf(c, field).write(c);
    if (!j.is_number_integer()) throw SceneError(c.className() + "." + field + " is not a whole number");
    return j.get<int>();
}

void setForeignInt(Component& c, const char* field, int value) {
    const FieldInfo& f = fieldOf(c, field);
    OneObject ctx(nullptr);
    std::string err;
    if (!f.read(c, Json(value), ctx, err)) throw SceneError(c.className() + "." + field + ": " + err);
}

}  // namespace level

#include <algorithm>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/platform/ProgressStore.h"
#include "game/shell/Keys.h"

namespace level {

int addCash(sky::Engine& engine, long long delta) {
    long long now = engine.prefs().read(keys::TotalEarning);
    int next = int(std::clamp(now + delta, 0LL, (long long)INT32_MAX));
    engine.prefs().write(keys::TotalEarning, next);
    return next;
}

std::string cashLabel(int cash) {
    return "$ " + std::to_string(cash);
}

}  // namespace level

#include "engine/ui/Button.h"
#include "game/effects/bubbleEffect.h"

namespace level {

void typeLetter(char letter, sky::Text& label, int32_t& typed, int32_t total, sky::Button& ok) {
    label.text += letter;
    ++typed;
    if (typed == total - 1) {
        ok.interactable = true;
        ok.object().require<bubbleEffect>().setEnabled(true);
    }
}

}  // namespace level
