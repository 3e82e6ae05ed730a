#pragma once
// Every progress-store key the game uses, in one place. Keys are case-sensitive literals;
// the per-vehicle families are the prefix followed by the vehicle index ("Vehicle3").
#include <string>

namespace keys {

inline constexpr const char* TotalEarning = "TotalEarning";
inline constexpr const char* DefaultEarning = "DefaultEarning";
inline constexpr const char* SelectedMode = "SelectedMode";
inline constexpr const char* Tutorial = "Tutorial";
inline constexpr const char* SelectedVehicleIndex = "SelectedVehicleIndex";
inline constexpr const char* Vehicle = "Vehicle";
inline constexpr const char* VehiclePrefix = "Vehicle";      // "Vehicle0".."Vehicle4"
inline constexpr const char* WingsPrefix = "wings";          // "wings0".."wings4"
inline constexpr const char* PropellerPrefix = "propeller";  // "propeller0".."propeller4"
inline constexpr const char* HeliPrefix = "heli";            // "heli0".."heli4"
inline constexpr const char* PartAttached = "PartAttached";
inline constexpr const char* selectedLevelNumber = "selectedLevelNumber";
inline constexpr const char* careerModeLevelsCompleted = "careerModeLevelsCompleted";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Music = "Music";
inline constexpr const char* Graphics = "Graphics";
inline constexpr const char* Difficulity = "Difficulity";
inline constexpr const char* Controls = "Controls";
inline constexpr const char* PrivacyPolicy = "PrivacyPolicy";
inline constexpr const char* FreeCash = "FreeCash";
// Our own settings, beyond the ones above: 1 turns the aircraft's pitch keys and stick
// round (back pushes the nose down); 1 once the first flight has shown the pitch keys.
inline constexpr const char* InvertPitch = "InvertPitch";
inline constexpr const char* PitchKeysShown = "PitchKeysShown";
// Our own: 1 (the default) shows the best run of a career level as a ghost beside the player.
inline constexpr const char* ShowGhost = "ShowGhost";

inline std::string perVehicle(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

// The remote switch that turns the ad placements and the free-cash video off.
inline constexpr const char* AdsStatus = "AdsStatus";
inline constexpr bool AdsStatusDefault = true;

}  // namespace keys

// Values stored in the keys.
namespace modes {
inline constexpr int Tutorial = 0, Free = 1, Career = 2;
}
namespace parts {
inline constexpr int Wings = 0, Propeller = 1, Heli = 2;
}
namespace settings {
inline constexpr int On = 0, Off = 1;
inline constexpr int Low = 0, Medium = 1, High = 2;
}  // namespace settings
