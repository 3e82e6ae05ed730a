#include "engine/render/GlProgram.h"

#include "engine/render/Gl.h"

namespace sky {
namespace {

// Shaders are written for GL 3.3 core; WebGL2 wants its own version line and default
// precisions in their place.
std::string forThisGl(const char* src) {
    std::string text = src;
#if defined(__EMSCRIPTEN__)
    const std::string desktop = "#version 330 core";
    if (text.compare(0, desktop.size(), desktop) == 0)
        text.replace(
            0, desktop.size(),
            "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;");
#endif
    return text;
}

unsigned compile(unsigned kind, const char* src, std::string& err) {
    unsigned s = glCreateShader(kind);
    std::string text = forThisGl(src);
    const char* source = text.c_str();
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        err = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned buildGlProgram(const char* vs, const char* fs, std::string& err) {
    unsigned v = compile(GL_VERTEX_SHADER, vs, err);
    if (!v) return 0;
    unsigned f = compile(GL_FRAGMENT_SHADER, fs, err);
    if (!f) return 0;
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        err = buf;
        return 0;
    }
    return p;
}

}  // namespace sky
