#pragma once
// Small pieces every menu screen shares: the cash label, the open-dialog record, stored
// values read within their range, and the build settings of the menus.
#include <set>
#include <string>

#include "engine/core/Ref.h"

namespace sky {
class Engine;
class Object;
class AudioSource;
}  // namespace sky

namespace frontend {

// The cash as the menus show it: "250 XP".
std::string cashLabel(int cash);

// Shows or hides a scene-set object; an unset reference is a scene error like any other.
void show(const sky::Ref<sky::Object>& o);
void hide(const sky::Ref<sky::Object>& o);
bool shown(const sky::Ref<sky::Object>& o);  // unset reads as not shown

// The back key closes the recorded dialog only while that dialog is still on screen: one
// closed by another screen's button leaves a record behind that must not eat a press.
bool recordedDialogShown(bool flag, const sky::Ref<sky::Object>& dialog);

// The open-dialog record a menu screen keeps in two fields of its own (whether a dialog is
// open, and which): a view over them, so every screen records, clears and closes alike.
class DialogRecord {
  public:
    DialogRecord(bool& open, sky::Ref<sky::Object>& dialog) : open_(open), dialog_(dialog) {}
    void open(sky::Object* dialog) {
        dialog_ = dialog;
        open_ = true;
    }
    void clear() {
        open_ = false;
        dialog_ = nullptr;
    }
    // Whether the back key should close the recorded dialog (see recordedDialogShown).
    bool shown() const { return recordedDialogShown(open_, dialog_); }
    // Hides the recorded dialog and clears the record.
    void close() {
        hide(dialog_);
        clear();
    }

  private:
    bool& open_;
    sky::Ref<sky::Object>& dialog_;
};

// Reads stored values that index lists or choose states. A value outside [lo, hi] (a
// broken or hand-edited store) is used as its nearest valid value and logged once per key
// for the screen that reads it; the stored value itself is left alone.
class StoredValues {
  public:
    explicit StoredValues(const char* screen) : screen_(screen) {}
    int read(sky::Engine& engine, const std::string& key, int lo, int hi);
    // A yes/no key (ownership, a switch of our own): only 1 means yes; any other value reads
    // as 0, and a value other than 0 is reported like any out-of-range one.
    bool flag(sky::Engine& engine, const std::string& key);

  private:
    void report(const std::string& key, int stored, int used);

    const char* screen_;
    std::set<std::string> reported_;
};

// Build settings of the menus (assets/config/frontend.json).
struct MenuConfig {
    std::string privacyPolicyUrl;
    std::string makerStorePageUrl;
    std::string storeIdentifier;

    // Missing or broken settings log one line and leave the field empty (the store
    // identifier then falls back to the platform's own).
    static MenuConfig load(sky::Engine& engine);
};

// The store app's details link of this app: market://details?id=ID.
std::string storeDetailsLink(const std::string& storeIdentifier);

}  // namespace frontend
