/*
 * Converts vehicle stats between JSON and VehicleInfo. Reading is strict about names and types,
 * and one table of numeric fields serves both directions, so they cannot drift apart.
 */
#include "game/frontend/VehicleInfo.h"

#include "engine/core/Reflection.h"

namespace sky {

namespace {
// Pairs a JSON key with a pointer to the member it fills. A new numeric stat needs a row in the
// table below to be read and written.
struct NumberField {
    const char* name;
    float VehicleInfo::*member;
};
constexpr NumberField kNumbers[] = {
    {"price", &VehicleInfo::price},
    {"stars", &VehicleInfo::stars},
    {"handling", &VehicleInfo::handling},
    {"control", &VehicleInfo::control},
    {"fuel", &VehicleInfo::fuel},
    {"speed", &VehicleInfo::speed},
    {"acceleration", &VehicleInfo::acceleration},
};
}  // namespace

bool FieldCodec<VehicleInfo>::read(const Json& j, VehicleInfo& v, ReadContext&, std::string& err) {
    if (!j.is_object()) return (err = "expected a vehicle info object"), false;
    // Filled separately and copied to v only at the end, so an error halfway leaves the caller's
    // value unchanged.
    VehicleInfo out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "name") {
            if (!it->is_string()) return (err = "vehicle info \"name\" must be a string"), false;
            out.name = it->get<std::string>();
            continue;
        }
        const NumberField* f = nullptr;
        for (auto& n : kNumbers)
            if (it.key() == n.name) f = &n;
        // An unknown key is an error rather than ignored, so a misspelled stat does not silently
        // read as 0.
        if (!f) return (err = "vehicle info has no field '" + it.key() + "'"), false;
        if (!it->is_number()) return (err = "vehicle info \"" + it.key() + "\" must be a number"), false;
        out.*(f->member) = it->get<float>();
    }
    v = out;
    return true;
}

Json FieldCodec<VehicleInfo>::write(const VehicleInfo& v) {
    Json j = {{"name", v.name}};
    for (auto& n : kNumbers) j[n.name] = v.*(n.member);
    return j;
}

}  // namespace sky
