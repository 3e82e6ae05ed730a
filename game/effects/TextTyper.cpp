#include "game/effects/TextTyper.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

using namespace sky;

SKY_DESCRIBE(TextTyper) {
    c.field("letterPause", &TextTyper::letterPause)
        .field("message", &TextTyper::message)
        .field("textComp", &TextTyper::textComp);
}

namespace {
// Bytes in the UTF-8 sequence that starts with `lead`; a stray byte counts as one, so a
// broken label still types to its end.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

void TextTyper::onEnable() {
    textComp = &object().require<Text>();
    message = textComp->text;
    textComp->text.clear();
    typing_ = startRoutine(TypeText());
}

void TextTyper::onDisable() {
    // Hiding the object stops the routine already; a disabled typer must stop as well.
    stopRoutine(typing_);
    typing_ = 0;
}

Routine TextTyper::TypeText() {
    // Works on its own copy: the message may be changed from outside while typing.
    const std::string text = message;
    for (size_t i = 0; i < text.size();) {
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        textComp->text.append(text, i, n);
        i += n;
        co_await waitSeconds(letterPause);
    }
}
