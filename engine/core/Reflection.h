#pragma once
// Field tables and operation tables of component classes. Each class describes its fields
// (name, type, member) and operations once; the scene loader, the automation driver
// (get, dump, --set, call, press) and the scene checker all use the same tables.
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectionFwd.h"

namespace sky {

// What a field reader needs from the file being loaded.
class ReadContext {
  public:
    virtual ~ReadContext() = default;
    // Path from the top of the file ("Canvas/Panel/Bar"); nullptr when nothing is there.
    virtual Object* resolve(const std::string& path) = 0;
    virtual SpriteRef sprite(const std::string& name) = 0;
    virtual AudioClipRef clip(const std::string& name) = 0;
    virtual bool templateExists(const std::string& name) = 0;
};

struct FieldInfo {
    std::string name;
    std::string type;
    // For fields that refer to an object or a component: the object they name now.
    std::function<Object*(const Component&)> object;
    // For lists of objects or components: the objects they name now, in order.
    std::function<std::vector<Object*>(const Component&)> objects;
    // Reads a JSON value into the field; false with `err` set when the value does not fit.
    std::function<bool(Component&, const Json&, ReadContext&, std::string& err)> read;
    std::function<Json(const Component&)> write;
    // A reference the component reads at start: the scene checker reports it left null.
    bool required = false;
    // Numbers the component can work with (each number of a vector): the scene checker
    // reports a value outside them.
    bool bounded = false;
    double lowest = 0, highest = 0;
    // A template the component instantiates at its start: a background load builds one
    // copy during its loading frames, which that instantiation takes.
    bool builtWhileLoading = false;
};

struct OpInfo {
    std::string name;
    size_t arity = 0;
    // Parses text arguments without calling; throws std::invalid_argument when they do not fit.
    std::function<void(const std::vector<std::string>&)> check;
    std::string signature;  // for messages: "LoadLevel(string)"
    // Calls the operation with text arguments; throws std::invalid_argument when they do not parse.
    std::function<void(Component&, const std::vector<std::string>&)> call;
};

struct ClassInfo {
    std::string name;
    std::string cppName;  // the C++ type, for messages: "sky::Button"
    std::string source;   // the file that describes it, from the top of the tree
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    uint8_t hooks = 0xff;  // the per-frame hooks the class overrides, by FrameHook bit
    bool starts = true;    // overrides onStart: a class that does not has no first frame to wait for
    // The class's bit in an object's summary of what it carries (several classes share each).
    uint64_t summaryBit = ~uint64_t(0);

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

// The classes scene files and the driver can name. Each layer registers its own list
// (registerEngineClasses, kit::registerKitClasses, registerGameClasses); app/ calls them.
class ClassRegistry {
  public:
    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // The registry the running program uses.
    static ClassRegistry& get();
    const ClassInfo* find(std::string_view name) const;
    // Registering the same class again does nothing; a different class under a name
    // already taken throws DuplicateClassError naming both.
    void add(const ClassInfo& info);
    template <class C>
    void add() {
        add(C::staticClassInfo());
    }
    std::vector<const ClassInfo*> all() const;

    // A layer's class statics (the `instance` of a service and the like) name objects or
    // facts of one running game: each engine calls these as it starts.
    void addStaticReset(std::function<void()> reset) { statics_.push_back(std::move(reset)); }
    void resetStatics() const {
        for (auto& r : statics_) r();
    }

  private:
    std::map<std::string, const ClassInfo*, std::less<>> classes_;
    std::vector<std::function<void()>> statics_;
};

struct DuplicateClassError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- field codecs (FieldCodec is declared in ReflectionFwd.h) ------------------------

template <>
struct FieldCodec<bool> {
    static std::string typeName() { return "bool"; }
    static bool read(const Json& j, bool& v, ReadContext&, std::string& err) {
        if (!j.is_boolean()) return (err = "expected true or false"), false;
        v = j.get<bool>();
        return true;
    }
    static Json write(bool v) { return v; }
};

template <>
struct FieldCodec<int32_t> {
    static std::string typeName() { return "int"; }
    static bool read(const Json& j, int32_t& v, ReadContext&, std::string& err) {
        if (!j.is_number_integer()) return (err = "expected a whole number"), false;
        if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT32_MAX))
            return (err = "out of the 32-bit range"), false;
        int64_t x = j.get<int64_t>();
        if (x < INT32_MIN || x > INT32_MAX) return (err = "out of the 32-bit range"), false;
        v = int32_t(x);
        return true;
    }
    static Json write(int32_t v) { return v; }
};

template <>
struct FieldCodec<float> {
    static std::string typeName() { return "float"; }
    static bool read(const Json& j, float& v, ReadContext&, std::string& err) {
        if (!j.is_number()) return (err = "expected a number"), false;
        v = j.get<float>();
        return true;
    }
    static Json write(float v) { return v; }
};

template <>
struct FieldCodec<double> {
    static std::string typeName() { return "float"; }
    static bool read(const Json& j, double& v, ReadContext&, std::string& err) {
        if (!j.is_number()) return (err = "expected a number"), false;
        v = j.get<double>();
        return true;
    }
    static Json write(double v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string typeName() { return "string"; }
    static bool read(const Json& j, std::string& v, ReadContext&, std::string& err) {
        if (!j.is_string()) return (err = "expected a string"), false;
        v = j.get<std::string>();
        return true;
    }
    static Json write(const std::string& v) { return v; }
};

bool readFloats(const Json& j, float* out, size_t minCount, size_t maxCount, std::string& err);

template <>
struct FieldCodec<Vec2> {
    static std::string typeName() { return "vec2"; }
    static bool read(const Json& j, Vec2& v, ReadContext&, std::string& err) {
        float f[2] = {0, 0};
        if (!readFloats(j, f, 2, 2, err)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
    static std::string typeName() { return "vec3"; }
    static bool read(const Json& j, Vec3& v, ReadContext&, std::string& err) {
        float f[3] = {0, 0, 0};
        if (!readFloats(j, f, 3, 3, err)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Color> {
    static std::string typeName() { return "color"; }
    static bool read(const Json& j, Color& v, ReadContext&, std::string& err) {
        float f[4] = {1, 1, 1, 1};
        if (!readFloats(j, f, 3, 4, err)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <>
struct FieldCodec<SpriteRef> {
    static std::string typeName() { return "sprite"; }
    static bool read(const Json& j, SpriteRef& v, ReadContext& ctx, std::string& err) {
        if (j.is_null()) return v = nullptr, true;
        if (!j.is_string()) return (err = "expected a sprite name"), false;
        v = ctx.sprite(j.get<std::string>());
        return true;
    }
    static Json write(const SpriteRef& v) { return v ? Json(v->name) : Json(); }
};

template <>
struct FieldCodec<AudioClipRef> {
    static std::string typeName() { return "clip"; }
    static bool read(const Json& j, AudioClipRef& v, ReadContext& ctx, std::string& err) {
        if (j.is_null()) return v = nullptr, true;
        if (!j.is_string()) return (err = "expected a clip name"), false;
        v = ctx.clip(j.get<std::string>());
        if (!v) return (err = "no audio clip named '" + j.get<std::string>() + "'"), false;
        return true;
    }
    static Json write(const AudioClipRef& v) { return v ? Json(v->name) : Json(); }
};

template <>
struct FieldCodec<TemplateRef> {
    static std::string typeName() { return "template"; }
    static bool read(const Json& j, TemplateRef& v, ReadContext& ctx, std::string& err) {
        if (j.is_null()) return v = {}, true;
        if (!j.is_string()) return (err = "expected a template name"), false;
        if (!ctx.templateExists(j.get<std::string>()))
            return (err = "no template named '" + j.get<std::string>() + "'"), false;
        v.name = j.get<std::string>();
        return true;
    }
    static Json write(const TemplateRef& v) { return v.empty() ? Json() : Json(v.name); }
};

// Object references are written as paths inside the same file.
template <>
struct FieldCodec<Ref<Object>> {
    static std::string typeName() { return "object"; }
    static bool read(const Json& j, Ref<Object>& v, ReadContext& ctx, std::string& err) {
        if (j.is_null()) return v = nullptr, true;
        if (!j.is_string()) return (err = "expected an object path"), false;
        Object* o = ctx.resolve(j.get<std::string>());
        if (!o) return (err = "unresolved reference '" + j.get<std::string>() + "'"), false;
        v = o;
        return true;
    }
    static Json write(const Ref<Object>& v) { return v.get() ? Json(v.get()->path()) : Json(); }
};

// Component references name the object that carries the component.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string typeName() { return T::staticClassInfo().name; }
    static bool read(const Json& j, Ref<T>& v, ReadContext& ctx, std::string& err) {
        if (j.is_null()) return v = nullptr, true;
        if (!j.is_string()) return (err = "expected an object path"), false;
        Object* o = ctx.resolve(j.get<std::string>());
        if (!o) return (err = "unresolved reference '" + j.get<std::string>() + "'"), false;
        T* c = o->get<T>();
        if (!c) return (err = "'" + j.get<std::string>() + "' has no " + typeName()), false;
        v = c;
        return true;
    }
    static Json write(const Ref<T>& v) { return v.get() ? Json(v.get()->object().path()) : Json(); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static std::string typeName() { return "list of " + FieldCodec<E>::typeName(); }
    static bool read(const Json& j, std::vector<E>& v, ReadContext& ctx, std::string& err) {
        if (!j.is_array()) return (err = "expected a list"), false;
        std::vector<E> out;
        for (size_t i = 0; i < j.size(); ++i) {
            E e{};
            if (!FieldCodec<E>::read(j[i], e, ctx, err))
                return (err = "[" + std::to_string(i) + "] " + err), false;
            out.push_back(std::move(e));
        }
        v = std::move(out);
        return true;
    }
    static Json write(const std::vector<E>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<E>::write(e));
        return a;
    }
};

// ---- operation arguments ------------------------------------------------------------

template <class T>
T parseArg(const std::string& s);

template <>
inline std::string parseArg<std::string>(const std::string& s) {
    return s;
}
template <>
int32_t parseArg<int32_t>(const std::string& s);
template <>
float parseArg<float>(const std::string& s);
template <>
double parseArg<double>(const std::string& s);
template <>
bool parseArg<bool>(const std::string& s);

template <class T>
std::string argTypeName() {
    if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_integral_v<T>)
        return "int";
    else
        return "float";
}

// ---- class builder ---------------------------------------------------------------------

template <class T>
struct IsComponentRef : std::false_type {};
template <class T>
struct IsComponentRef<Ref<T>> : std::bool_constant<std::is_base_of_v<Component, T>> {};

template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {};

template <class R>
Object* objectOf(const R& ref) {
    if constexpr (std::is_same_v<R, Ref<Object>>) {
        return ref.get();
    } else {
        auto* target = ref.get();
        return target ? &target->object() : nullptr;
    }
}

template <class C>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // `member` may belong to a base class of C (components built on a shared template).
    template <class T, class B>
    requires std::is_base_of_v<B, C> ClassBuilder& field(std::string name, T B::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldCodec<T>::typeName();
        f.read = [member](Component& c, const Json& j, ReadContext& ctx, std::string& err) {
            return FieldCodec<T>::read(j, static_cast<C&>(c).*member, ctx, err);
        };
        f.write = [member](const Component& c) {
            return FieldCodec<T>::write(static_cast<const C&>(c).*member);
        };
        if constexpr (std::is_same_v<T, Ref<Object>> || IsComponentRef<T>::value) {
            f.object = [member](const Component& c) { return objectOf(static_cast<const C&>(c).*member); };
        } else if constexpr (IsRefList<T>::value) {
            f.objects = [member](const Component& c) {
                std::vector<Object*> out;
                for (auto& r : static_cast<const C&>(c).*member) out.push_back(objectOf(r));
                return out;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Marks the field described last as a reference the component cannot start without.
    ClassBuilder& required() {
        if (!info_.fields.empty()) info_.fields.back().required = true;
        return *this;
    }

    // Marks the number (or each number of the vector) described last as usable only from
    // lowest to highest.
    ClassBuilder& within(double lowest, double highest) {
        if (!info_.fields.empty()) {
            info_.fields.back().bounded = true;
            info_.fields.back().lowest = lowest;
            info_.fields.back().highest = highest;
        }
        return *this;
    }

    // Marks the template field described last as one the component instantiates at its start.
    ClassBuilder& builtWhileLoading() {
        if (!info_.fields.empty()) info_.fields.back().builtWhileLoading = true;
        return *this;
    }

    // A value that can be read (get, dump) but is not set from scene files: statics, state.
    ClassBuilder& readOnly(std::string name, std::function<Json(const C&)> get) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = "read-only";
        f.write = [get](const Component& c) { return get(static_cast<const C&>(c)); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A reference that is state, not scene data: shown as the object's path (or null) and
    // usable as a driver designator.
    ClassBuilder& readOnlyObject(std::string name, std::function<Object*(const C&)> get) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = "read-only";
        f.object = [get](const Component& c) { return get(static_cast<const C&>(c)); };
        f.write = [get](const Component& c) {
            Object* o = get(static_cast<const C&>(c));
            return o ? Json(o->path()) : Json();
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The class's static `instance`, for the few services the game reaches by name.
    template <class R>
    ClassBuilder& instance(const R& ref) {
        return readOnlyObject("instance", [&ref](const C&) { return objectOf(ref); });
    }

    template <class R, class B, class... A>
    requires std::is_base_of_v<B, C> ClassBuilder& op(std::string name, R (B::*fn)(A...)) {
        OpInfo o;
        o.name = name;
        o.arity = sizeof...(A);
        o.signature = name + "(" + joinTypes<std::decay_t<A>...>() + ")";
        o.check = [](const std::vector<std::string>& args) {
            if (args.size() != sizeof...(A))
                throw std::invalid_argument("takes " + std::to_string(sizeof...(A)) + " argument(s)");
            checkArgs<std::decay_t<A>...>(args, std::index_sequence_for<A...>{});
        };
        o.call = [fn](Component& c, const std::vector<std::string>& args) {
            if (args.size() != sizeof...(A))
                throw std::invalid_argument("takes " + std::to_string(sizeof...(A)) + " argument(s)");
            invoke(static_cast<C&>(c), fn, args, std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

  private:
    template <class... A, size_t... I>
    static void checkArgs(const std::vector<std::string>& args, std::index_sequence<I...>) {
        (void(parseArg<A>(args[I])), ...);
    }
    template <class... A>
    static std::string joinTypes() {
        std::string s;
        ((s += (s.empty() ? "" : ", ") + argTypeName<A>()), ...);
        return s;
    }
    template <class R, class B, class... A, size_t... I>
    static void invoke(C& c, R (B::*fn)(A...), const std::vector<std::string>& args,
                       std::index_sequence<I...>) {
        if constexpr (std::is_same_v<R, Routine>) {
            c.startRoutine((c.*fn)(parseArg<std::decay_t<A>>(args[I])...));
        } else {
            (c.*fn)(parseArg<std::decay_t<A>>(args[I])...);
        }
    }

    ClassInfo& info_;
};

// "Comp.member" as buttons, the driver and --set write it: {"Comp", "member"}, split at
// the first dot; nullopt when either side is empty or there is no dot.
std::optional<std::pair<std::string, std::string>> splitClassMember(std::string_view text);

// A value written as text (--set, driver arguments): JSON when it parses, else the bare
// word as a string ("Garage" needs no quotes).
Json parseJsonOrWord(const std::string& text);

std::string describedIn(const char* file);
uint64_t nextSummaryBit();
std::string cppTypeName(const std::type_info& type);

// The per-frame hooks a class overrides (itself or through a parent), by FrameHook bit. A
// hook the class only inherits from Component still names Component's member.
template <class C>
constexpr uint8_t overriddenHooks() {
    using Plain = void (Component::*)();
    uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&C::onUpdate), Plain>) h |= uint8_t(1u << int(FrameHook::Update));
    if constexpr (!std::is_same_v<decltype(&C::onFixedUpdate), Plain>)
        h |= uint8_t(1u << int(FrameHook::FixedUpdate));
    if constexpr (!std::is_same_v<decltype(&C::onLateUpdate), Plain>)
        h |= uint8_t(1u << int(FrameHook::LateUpdate));
    return h;
}

// Fills a class's information once; called from the class's own staticClassInfo().
template <class C>
void describeClass(ClassInfo& info, const char* name, const char* file, void (*describe)(ClassBuilder<C>&)) {
    info.name = name;
    info.cppName = cppTypeName(typeid(C));
    info.source = describedIn(file);
    info.hooks = overriddenHooks<C>();
    info.starts = !std::is_same_v<decltype(&C::onStart), void (Component::*)()>;
    info.summaryBit = nextSummaryBit();
    if constexpr (!std::is_abstract_v<C>) info.create = [] { return std::make_unique<C>(); };
    ClassBuilder<C> b(info);
    describe(b);
}

}  // namespace sky
