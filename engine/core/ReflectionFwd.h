#pragma once
// What a component header needs to name the field tables without their weight: the JSON
// type, the read context and the codec template, declared only. Sources that describe a
// class (SKY_DESCRIBE) or read fields include engine/core/Reflection.h.
#include <nlohmann/json_fwd.hpp>

namespace sky {

using Json = nlohmann::json;

class ReadContext;
struct ClassInfo;
class ClassRegistry;

// How a field of type T is read from and written to a scene file. Specialised next to a
// type that scene files carry (typeName, read, write).
template <class T, class = void>
struct FieldCodec;

}  // namespace sky
