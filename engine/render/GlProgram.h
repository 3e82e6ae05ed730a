#pragma once
// Compiles and links a vertex and a fragment shader; the world and UI passes share it.
#include <string>

namespace sky {

// The program's name, or 0 with `err` set to the driver's reason.
unsigned buildGlProgram(const char* vertexSource, const char* fragmentSource, std::string& err);

}  // namespace sky
