#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// Types its label's text anew, one character at a time, every time it becomes active.
// Whatever the label holds at that moment is the message, so a typer stopped half-way
// types only the part it had shown.
class TextTyper : public sky::Component {
    SKY_COMPONENT(TextTyper)
  public:
    float letterPause = 0.2f;  // game seconds after each character
    std::string message;
    sky::Ref<sky::Text> textComp;

    void onEnable() override;
    void onDisable() override;

  private:
    sky::Routine TypeText();
    sky::RoutineId typing_ = 0;
};
