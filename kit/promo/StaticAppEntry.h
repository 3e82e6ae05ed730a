#pragma once
// One app of the built-in more-apps list, as a scene file writes it:
//   {"icon": "sprite name", "name": "Rooftop Runner", "id": "com.example.app"}
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectionFwd.h"

namespace sky::kit {

struct StaticAppEntry {
    SpriteRef icon;
    std::string name;
    std::string id;  // store id (package name)
};

}  // namespace sky::kit

namespace sky {

template <>
struct FieldCodec<kit::StaticAppEntry> {
    static std::string typeName() { return "app entry"; }
    static bool read(const Json& j, kit::StaticAppEntry& v, ReadContext& ctx, std::string& err);
    static Json write(const kit::StaticAppEntry& v);
};

}  // namespace sky
