// kit/ holds our own stand-ins for the ready-made packages a game like this is built from.
namespace sky::kit {
const char* kitName() {
    return "skyshift-kit";
}
}  // namespace sky::kit
