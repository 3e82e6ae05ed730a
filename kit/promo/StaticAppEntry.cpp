/*
 * Converts one app entry between JSON and its struct, leaving the icon to the SpriteRef codec.
 * Reading demands a string name and a non-empty string id, and reports the first problem in err.
 */
#include "kit/promo/StaticAppEntry.h"

#include "engine/core/Reflection.h"

namespace sky {

bool FieldCodec<kit::StaticAppEntry>::read(const Json& j, kit::StaticAppEntry& v, ReadContext& ctx,
                                           std::string& err) {
    if (!j.is_object()) return (err = "an app entry is {\"icon\", \"name\", \"id\"}"), false;
    for (const char* key : {"name", "id"})
        if (!j.contains(key) || !j[key].is_string())
            return (err = std::string("\"") + key + "\" must be a string"), false;
    // Filled aside and moved into v at the end, so a failed read leaves v as it was.
    kit::StaticAppEntry e;
    e.name = j["name"].get<std::string>();
    e.id = j["id"].get<std::string>();
    if (e.id.empty()) return (err = "\"id\" must not be empty"), false;
    // The icon may be left out, but a bad one fails the entry.
    if (j.contains("icon") && !FieldCodec<SpriteRef>::read(j["icon"], e.icon, ctx, err))
        return (err = "icon: " + err), false;
    v = std::move(e);
    return true;
}

Json FieldCodec<kit::StaticAppEntry>::write(const kit::StaticAppEntry& v) {
    return Json{{"icon", FieldCodec<SpriteRef>::write(v.icon)}, {"name", v.name}, {"id", v.id}};
}

}  // namespace sky
