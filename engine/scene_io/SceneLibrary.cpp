/*
 * Indexes the scene and template files of an asset folder by name, parses them on request and
 * hands out sprite and clip refs. The constructor builds the whole index: templates go by file
 * name, scenes by the name a light scanner finds in their text, and folder problems are collected
 * for the caller. Lookups then go from name to path to parse(), which keeps each good document in
 * a cache. The folders are listed only once, so a file added later is not found.
 */
#include "engine/scene_io/SceneLibrary.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "engine/Engine.h"
#include "engine/core/Log.h"

namespace sky {

namespace fs = std::filesystem;

namespace {

// What a scene file's top level says its name is, read without building the document:
// the start-up index only needs that one string of every file.
struct NameScan {
    // NotAnObject is also the result for an unreadable file and for text that breaks off or goes
    // wrong before a name is found.
    enum Result { NotAnObject, NoName, Named } result = NotAnObject;
    std::string name;
};

// A cursor over the text. It checks only as much syntax as it needs to step over values, and stops
// at the first top-level name, so errors after that go unnoticed until the full parse. It holds a
// view: the text must outlive it.
class TopLevelScanner {
  public:
    explicit TopLevelScanner(std::string_view text) : s_(text) {}

    NameScan scan() {
        NameScan out;
        space();
        if (!eat('{')) return out;
        space();
        if (eat('}')) {
            out.result = NameScan::NoName;
            return out;
        }
        for (;;) {
            space();
            size_t keyStart = i_;
            if (!skipString()) return out;
            // The key keeps its quotes and escapes, which is why it is compared with a quoted name
            // below.
            std::string_view key = s_.substr(keyStart, i_ - keyStart);
            space();
            if (!eat(':')) return out;
            space();
            size_t valueStart = i_;
            bool isString = i_ < s_.size() && s_[i_] == '"';
            if (!skipValue(0)) return out;
            if (key == "\"name\"") {
                if (!isString) break;  // a name that is not text: known by its file name
                auto v = nlohmann::json::parse(s_.substr(valueStart, i_ - valueStart), nullptr, false);
                if (!v.is_string()) return out;
                out.result = NameScan::Named;
                out.name = v.get<std::string>();
                return out;
            }
            space();
            // After a comma another key must follow: {"a":1,} fails at the next skipString and
            // counts as NotAnObject.
            if (eat(',')) continue;
            if (eat('}')) break;
            return out;
        }
        out.result = NameScan::NoName;
        return out;
    }

  private:
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    bool eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool skipString() {
        if (!eat('"')) return false;
        while (i_ < s_.size()) {
            char c = s_[i_++];
            // Steps over the escaped character, so the inner quote in "a\"b" does not end the
            // string. A backslash at the very end moves i_ past the text, which the loop condition
            // catches.
            if (c == '\\')
                ++i_;
            else if (c == '"')
                return true;
        }
        return false;
    }
    bool skipValue(int depth) {
        // Each nested array or object recurses once, so the limit keeps a deeply nested file from
        // exhausting the stack.
        if (depth > 512 || i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '"') return skipString();
        if (c == '{' || c == '[') {
            char close = c == '{' ? '}' : ']';
            ++i_;
            space();
            if (eat(close)) return true;
            for (;;) {
                space();
                // Objects and arrays share this loop; only an object has a key and colon before
                // each value.
                if (c == '{') {
                    if (!skipString()) return false;
                    space();
                    if (!eat(':')) return false;
                    space();
                }
                if (!skipValue(depth + 1)) return false;
                space();
                if (eat(',')) continue;
                return eat(close);
            }
        }
        // A number, true, false or null: up to the next delimiter.
        size_t start = i_;
        while (i_ < s_.size() && std::string_view(",}] \n\r\t").find(s_[i_]) == std::string_view::npos) ++i_;
        // An empty token is an error: in [1,] the value after the comma starts at the bracket, so
        // nothing is consumed and the scan fails.
        return i_ > start;
    }

    std::string_view s_;
    size_t i_ = 0;
};

NameScan scanSceneName(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return TopLevelScanner(text).scan();
}

}  // namespace

SceneLibrary::SceneLibrary(fs::path assetDir, std::vector<FieldOverride> overrides)
    : assetDir_(std::move(assetDir)), overrides_(std::move(overrides)) {
    // Passing an error code makes a missing or unreadable folder give false or an empty listing
    // here instead of an exception.
    std::error_code ec;
    for (const char* sub : {"scenes", "templates"}) {
        fs::path dir = assetDir_ / sub;
        if (!fs::is_directory(dir, ec)) {
            // A game may well have no templates; without scenes nothing can start.
            if (std::string(sub) == "scenes") {
                problems_.push_back("no scenes folder at " + dir.string());
                log::warning("No scenes folder at " + dir.string());
            }
            continue;
        }
        for (auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.path().extension() != ".json") continue;
            if (std::string(sub) == "templates") {
                templates_[entry.path().stem().string()] = entry.path();
                continue;
            }
            // A scene is known by the "name" inside its file, falling back to the file name.
            // The file is parsed when the scene is loaded; a broken one is reported then.
            NameScan scan = scanSceneName(entry.path());
            std::string name = entry.path().stem().string();
            // NotAnObject falls through both branches: the file name is used without a warning,
            // since loading the scene will report the broken file.
            if (scan.result == NameScan::Named)
                name = scan.name;
            else if (scan.result == NameScan::NoName)
                log::warning("Scene file " + entry.path().filename().string() +
                             " has no text \"name\"; it is known as '" + name + "'");
            if (auto it = scenes_.find(name); it != scenes_.end()) {
                // Directory order is arbitrary: keep the first name in file-name order, and say so.
                fs::path keep = std::min(it->second, entry.path()), drop = std::max(it->second, entry.path());
                problems_.push_back("two scenes are named '" + name + "': " + keep.filename().string() +
                                    " and " + drop.filename().string() + " (using " +
                                    keep.filename().string() + ")");
                log::error("Two scenes are named '" + name + "'; using " + keep.filename().string());
                // Storing the smaller path makes the result independent of listing order: with
                // a.json and b.json of one name, a.json wins whichever comes first.
                it->second = keep;
                continue;
            }
            scenes_[name] = entry.path();
        }
    }
}

// Defined here because destroying the overrides needs FieldOverride complete, and the header only
// declares it.
SceneLibrary::~SceneLibrary() = default;

std::vector<std::string> SceneLibrary::sceneNames() const {
    std::vector<std::string> out;
    // The map is sorted, so names come out in alphabetical order, not folder order.
    for (auto& [n, _] : scenes_) out.push_back(n);
    return out;
}

std::vector<std::string> SceneLibrary::templateNames() const {
    std::vector<std::string> out;
    for (auto& [n, _] : templates_) out.push_back(n);
    return out;
}

std::optional<fs::path> SceneLibrary::sceneFile(const std::string& name) const {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return std::nullopt;
    return it->second;
}

std::optional<fs::path> SceneLibrary::templateFile(const std::string& name) const {
    auto it = templates_.find(name);
    if (it == templates_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<const nlohmann::json> SceneLibrary::parse(const fs::path& file, std::string& err) {
    // Only successful parses are stored. A file that failed is read again on the next request, so
    // it can be corrected while the program runs; a good one keeps its first contents.
    if (auto it = parsed_.find(file); it != parsed_.end()) return it->second;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err = "cannot read " + file.string();
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, bad JSON comes back as a discarded value.
    auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) {
        err = file.filename().string() + " is not valid JSON";
        return nullptr;
    }
    // Shared and const: callers and the cache hold the same document, so nobody may change it.
    auto shared = std::make_shared<const nlohmann::json>(std::move(doc));
    parsed_[file] = shared;
    return shared;
}

std::shared_ptr<const nlohmann::json> SceneLibrary::sceneJson(const std::string& name, std::string& err) {
    auto file = sceneFile(name);
    if (!file) {
        err = "no scene named '" + name + "'";
        return nullptr;
    }
    return parse(*file, err);
}

std::shared_ptr<const nlohmann::json> SceneLibrary::templateJson(const std::string& name, std::string& err) {
    auto file = templateFile(name);
    if (!file) {
        err = "no template named '" + name + "'";
        return nullptr;
    }
    return parse(*file, err);
}

SpriteRef SceneLibrary::sprite(const std::string& name) {
    // operator[] adds an empty ref for a new name, which is then filled in. Any name succeeds,
    // with no check that a file exists, and later requests share the same sprite.
    auto& s = sprites_[name];
    if (!s) {
        auto sp = std::make_shared<Sprite>();
        sp->name = name;
        s = sp;
    }
    return s;
}

std::vector<std::string> SceneLibrary::clipNames() const {
    std::vector<std::string> names;
    for (auto& [name, _] : clips_) names.push_back(name);
    return names;
}

AudioClipRef SceneLibrary::clip(const std::string& name) {
    // Works as sprite() does. The entries left in this map are also what clipNames() lists.
    auto& c = clips_[name];
    if (!c) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        c = clip;
    }
    return c;
}

}  // namespace sky
