#pragma once
// Small shared asset records: sprites and audio clips are named in scene files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sky {

struct Sprite {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // empty for a sprite known by name only (headless, no image file)
};
using SpriteRef = std::shared_ptr<const Sprite>;

struct AudioClip {
    std::string name;
    double length = 1.0;  // seconds
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// The name of an object template under assets/templates/.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

}  // namespace sky
