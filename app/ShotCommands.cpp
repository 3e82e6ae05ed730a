// Driver command of the window.
//   shot NAME   draws the current frame to DIR/NAME.png (DIR from --screenshot-dir)
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/Window.h"

namespace sky::app {
namespace {

void shotCommand(Driver& d, const std::vector<std::string>& a) {
    if (a.size() != 1) d.fail("usage: shot NAME");
    GameWindow* w = GameWindow::current();
    if (!w) d.fail("shot needs the window: run without --headless, on a display, with --screenshot-dir DIR");
    std::string error;
    if (!w->screenshot(a[0], error)) d.fail("shot " + a[0] + ": " + error);
    d.print("shot " + (w->screenshotDir() / (a[0] + ".png")).string());
}

[[maybe_unused]] const bool registered = (registerDriverCommand("shot", "shot NAME", shotCommand), true);

}  // namespace
}  // namespace sky::app
