/*
 * Turns shader bodies into a linked GL program. buildGlProgram compiles the vertex and then the
 * fragment stage, each through shaderSource for its header, and links the two. A GL context must
 * be current, and the caller owns the program it gets.
 */
#include "engine/render/GlProgram.h"

#include "engine/render/Gl.h"

namespace sky {
namespace {

unsigned compile(unsigned kind, const char* body, const std::string& defines, std::string& err) {
    std::string text = shaderSource(body, kind == GL_FRAGMENT_SHADER, defines);
    const char* src = text.c_str();
    unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    // The driver's log is cut to what the buffer holds, 2047 characters and the closing zero.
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

std::string shaderSource(const char* body, bool fragment, const std::string& defines) {
#if defined(__EMSCRIPTEN__)
    // WebGL2 wants its own version line and default precisions in every stage.
    (void)fragment;
    std::string s =
        "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
        "precision highp sampler2DShadow;\n";
#else
    std::string s = "#version 330 core\n";
    if (fragment) s += "precision highp float;\n";
#endif
    // The version line has to come before any other code, and the defines before the body whose
    // #if lines test them.
    return s + defines + body;
}

unsigned buildGlProgram(const char* vs, const char* fs, std::string& err, const std::string& defines) {
    unsigned v = compile(GL_VERTEX_SHADER, vs, defines, err);
    if (!v) return 0;
    unsigned f = compile(GL_FRAGMENT_SHADER, fs, defines, err);
    if (!f) return 0;
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader just marks it; it lives on until the program lets go of it.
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
