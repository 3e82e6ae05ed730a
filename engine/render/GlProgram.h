#pragma once
// Compiles and links a vertex and a fragment shader; the world and UI passes share it.
// Shader texts carry no version line: `shaderSource` puts the one header of this GL
// dialect in front, so another dialect needs a change in one place.
#include <string>

namespace sky {

// The text the driver compiles: the dialect's header, `defines` (lines of #define), then
// `body`.
std::string shaderSource(const char* body, bool fragment, const std::string& defines = "");

// The program's name, or 0 with `err` set to the driver's reason.
unsigned buildGlProgram(const char* vertexBody, const char* fragmentBody, std::string& err,
                        const std::string& defines = "");

}  // namespace sky
