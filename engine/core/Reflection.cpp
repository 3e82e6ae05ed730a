#include "engine/core/Reflection.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sky {

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

ClassRegistry& ClassRegistry::get() {
    static ClassRegistry registry;
    return registry;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

ClassInfo& ClassRegistry::add(std::string name) {
    auto& slot = classes_[name];
    if (!slot) slot = std::make_unique<ClassInfo>();
    slot->name = std::move(name);
    return *slot;
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& [_, c] : classes_) out.push_back(c.get());
    return out;
}

bool readFloats(const Json& j, float* out, size_t minCount, size_t maxCount, std::string& err) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        err = minCount == maxCount ? "expected a list of " + std::to_string(minCount) + " numbers"
                                   : "expected a list of " + std::to_string(minCount) + " to " +
                                         std::to_string(maxCount) + " numbers";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            err = "expected numbers";
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

template <>
int32_t parseArg<int32_t>(const std::string& s) {
    int32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        throw std::invalid_argument("'" + s + "' is not a whole number");
    return v;
}

template <>
double parseArg<double>(const std::string& s) {
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])) || errno != 0 ||
        end != s.c_str() + s.size() || !std::isfinite(v))
        throw std::invalid_argument("'" + s + "' is not a number");
    return v;
}

template <>
float parseArg<float>(const std::string& s) {
    return float(parseArg<double>(s));
}

template <>
bool parseArg<bool>(const std::string& s) {
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    throw std::invalid_argument("'" + s + "' is not true or false");
}

}  // namespace sky
