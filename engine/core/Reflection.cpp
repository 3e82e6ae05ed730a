/*
 * Holds the parts of the reflection tables that need no templates: lookup by name, the class
 * registry, and conversion of JSON and text into values. Two error styles meet here. JSON readers
 * return false and fill in a message, while parseArg throws std::invalid_argument, which operation
 * checks and calls pass on to their caller.
 */
#include "engine/core/Reflection.h"

#include <cxxabi.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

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
    // Built at the first call, so it exists whenever the first class is registered.
    static ClassRegistry registry;
    return registry;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

void ClassRegistry::add(const ClassInfo& info) {
    // The map keeps the address, not a copy, so the record must outlive the registry. The same
    // address again is accepted silently.
    auto [it, inserted] = classes_.emplace(info.name, &info);
    if (inserted || it->second == &info) return;
    const ClassInfo& first = *it->second;
    throw DuplicateClassError("two component classes are named '" + info.name + "': " + first.cppName + " (" +
                              first.source + ") and " + info.cppName + " (" + info.source + ")");
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& [_, c] : classes_) out.push_back(c);
    return out;
}

std::optional<std::pair<std::string, std::string>> splitClassMember(std::string_view text) {
    // Only the first dot splits: "A.b.c" gives "A" and "b.c".
    auto dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) return std::nullopt;
    return std::pair{std::string(text.substr(0, dot)), std::string(text.substr(dot + 1))};
}

Json parseJsonOrWord(const std::string& text) {
    // With exceptions off, bad JSON comes back as a discarded value. So 12 becomes a number, while
    // Garage stays a string.
    Json j = Json::parse(text, nullptr, false);
    return j.is_discarded() ? Json(text) : j;
}

uint64_t nextSummaryBit() {
    static std::atomic<unsigned> next{0};
    // The 65th class shares the first one's bit. That costs only a wasted search, since
    // Object::get() still compares class records.
    return uint64_t(1) << (next++ % 64);
}

std::string describedIn(const char* file) {
    // The build names the tree by a fixed path (-ffile-prefix-map): keep the part below it.
    std::string_view f = file, top = SKY_TREE_AS;
    if (f.substr(0, top.size()) == top) f.remove_prefix(top.size());
    return std::string(f);
}

std::string cppTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates the buffer with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// out needs room for maxCount numbers. Entries the list does not reach keep the caller's values,
// which is how a three-number colour keeps alpha 1. A failure can leave out partly filled, so the
// codecs read into a local array first.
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
    // Parsing must use up the whole text: "12abc" stops after 12 and is refused, as are empty text
    // and values beyond 32 bits.
    if (ec != std::errc() || p != s.data() + s.size())
        throw std::invalid_argument("'" + s + "' is not a whole number");
    return v;
}

template <>
double parseArg<double>(const std::string& s) {
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod by itself would skip leading spaces, stop early at trailing text and accept "inf" or
    // "nan"; these tests refuse all of that. errno was cleared above because strtod sets it on a
    // range error but does not reset it on success.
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
