#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The settings' "Keys" panel (desktop): a button per action showing its keys. Clicking one
// waits for a key or pad button, which then does that action instead (and no other of the
// same vehicle form); the back key cancels the wait, or closes the panel when nothing waits.
// Every change is saved to the bindings file at once.
class KeysPanel : public sky::Component {
    SKY_COMPONENT(KeysPanel)
  public:
    std::vector<sky::Ref<sky::Text>> keyLabels;  // one per action, in the bindings' order
    sky::Ref<sky::Text> statusText;
    int waiting = -1;  // the action waiting for its new key, or -1

    void Open();
    void Close();
    void Capture(int index);
    void ResetKeys();

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

  private:
    void refresh();
    void rebind(const std::string& name);
};
