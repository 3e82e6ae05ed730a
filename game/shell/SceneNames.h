/*
 * Gives other code one spelling for each scene name and object tag. The text must match what the
 * scenes themselves carry, and it can differ from the identifier, as with GamePlay and "Game
 * Play", so renaming a constant is harmless but editing its text is not.
 */
#pragma once
// The scenes the game loads by name, and the tags by which components find scene objects.

namespace scenes {
inline constexpr const char* MainMenu = "Main Menu";
inline constexpr const char* Garage = "Garage";
inline constexpr const char* LevelSelection = "Level Selection";
// installRideRecorder() compares the swapped-in scene's name with this one to decide whether a
// ride starts.
inline constexpr const char* GamePlay = "Game Play";
inline constexpr const char* Pause = "Pause";
inline constexpr const char* GameOver = "Game Over";
}  // namespace scenes

namespace tags {
inline constexpr const char* Player = "Player";
inline constexpr const char* Stunt = "Stunt";
inline constexpr const char* coin = "coin";
inline constexpr const char* water = "water";
inline constexpr const char* TrafficCar = "TrafficCar";
inline constexpr const char* Untagged = "Untagged";
inline constexpr const char* floor = "floor";
inline constexpr const char* arrow = "arrow";
inline constexpr const char* takeoffarrow = "takeoffarrow";
// RideRecorder::frameEnded() looks this tag up by its own literal, so a changed text has to be
// changed there as well.
inline constexpr const char* gameManager = "gameManager";
inline constexpr const char* tutorialMode = "tutorialMode";
inline constexpr const char* freeMode = "freeMode";
inline constexpr const char* careerMode = "careerMode";
inline constexpr const char* jetControl = "jetControl";
inline constexpr const char* propellerControl = "propellerControl";
inline constexpr const char* heliControl = "heliControl";
inline constexpr const char* checkPointStatus = "checkPointStatus";
inline constexpr const char* veloCanvas = "veloCanvas";
inline constexpr const char* MainCamera = "MainCamera";
inline constexpr const char* control = "control";
inline constexpr const char* jetCam = "jetCam";
}  // namespace tags
