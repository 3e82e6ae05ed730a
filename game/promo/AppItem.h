#pragma once
#include <string>

// One promoted app of a downloaded descriptor.
struct AppItem {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;  // store id (package name)

    void Print() const;
};
