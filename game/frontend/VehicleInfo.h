#pragma once
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectionFwd.h"

// The stat values of one vehicle, set in the garage scene; the garage's bars show them.
struct VehicleInfo {
    std::string name;
    float price = 0;  // wing-span bar fill, not the amount charged
    float stars = 0;
    float handling = 0;
    float control = 0;
    float fuel = 0;
    float speed = 0;
    float acceleration = 0;

    void SetVehiclesDetails(const VehicleInfo& info) { *this = info; }
};

namespace sky {
// In scene files a record is an object with the fields above; missing fields read 0.
template <>
struct FieldCodec<VehicleInfo> {
    static std::string typeName() { return "vehicle info"; }
    static bool read(const Json& j, VehicleInfo& v, ReadContext& ctx, std::string& err);
    static Json write(const VehicleInfo& v);
};
}  // namespace sky
