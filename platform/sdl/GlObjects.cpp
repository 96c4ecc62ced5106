/*
 * Creates and frees OpenGL objects for the owning handles and builds shader programs.
 * BuildGlProgram compiles both stages through ShaderStage, links them and turns a failure into an
 * exception carrying the driver's log. In the browser build each source is first translated to
 * GLSL ES. These calls need a current OpenGL context, and so does the destruction of a non-empty
 * handle.
 */
#include "platform/sdl/GlObjects.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>

namespace platform {

void DeleteGlBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void DeleteGlVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void DeleteGlTexture(GLuint id) { glDeleteTextures(1, &id); }
void DeleteGlProgram(GLuint id) { glDeleteProgram(id); }

GlBuffer MakeGlBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return GlBuffer(id);
}

GlVertexArray MakeGlVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return GlVertexArray(id);
}

GlTexture MakeGlTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return GlTexture(id);
}

namespace {

// Driver logs come in several lines; keep the error to one.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\0')) text.pop_back();
    // Carriage returns are dropped and inner line ends become "; ", so "a\r\nb\n" comes out as "a;
    // b".
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "; ";
        else if (c != '\r') out += c;
    }
    return out.empty() ? "no log" : out;
}

}  // namespace

std::string TranslateShaderForGles(std::string_view source) {
    constexpr std::string_view kDesktop = "#version 330 core";
    // The version line must be the very first text of the source; even a leading newline makes it
    // pass through untranslated.
    if (!source.starts_with(kDesktop)) return std::string(source);
    // ES gives fragment shaders no default precision for floats nor for these samplers.
    std::string out =
        "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n"
        "precision highp sampler2DShadow;\nprecision mediump sampler3D;\nprecision mediump sampler2DArray;";
    out += source.substr(kDesktop.size());
    return out;
}

namespace {

// Owns one shader object for the length of a program build, so a stage that compiled is still
// deleted when the other stage or the link throws.
class ShaderStage {
public:
    ShaderStage(GLenum type, const char* desktopSource) : m_id(glCreateShader(type)) {
#ifdef __EMSCRIPTEN__
        const std::string translated = TranslateShaderForGles(desktopSource);
        // Points into translated, which has to live until glShaderSource has copied the text.
        const char* source = translated.c_str();
#else
        const char* source = desktopSource;
#endif
        glShaderSource(m_id, 1, &source, nullptr);
        glCompileShader(m_id);
    }
    ~ShaderStage() { glDeleteShader(m_id); }
    ShaderStage(const ShaderStage&) = delete;
    ShaderStage& operator=(const ShaderStage&) = delete;

    GLuint Id() const { return m_id; }
    bool Compiled() const {
        GLint ok = GL_FALSE;
        glGetShaderiv(m_id, GL_COMPILE_STATUS, &ok);
        return ok == GL_TRUE;
    }
    std::string Log() const {
        GLint length = 0;
        glGetShaderiv(m_id, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating null, which therefore ends up in the string;
        // OneLine strips it.
        std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        if (length > 0) glGetShaderInfoLog(m_id, length, nullptr, log.data());
        return log;
    }

private:
    GLuint m_id;
};

}  // namespace

GlProgram BuildGlProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    ShaderStage vertex(GL_VERTEX_SHADER, vertexSource);
    if (!vertex.Compiled())
        throw std::runtime_error(fmt::format("Shader program '{}': vertex stage failed to compile: {}", name, OneLine(vertex.Log())));
    ShaderStage fragment(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment.Compiled())
        throw std::runtime_error(fmt::format("Shader program '{}': fragment stage failed to compile: {}", name, OneLine(fragment.Log())));

    // The handle owns the program before linking, so the throw below also deletes it.
    GlProgram program(glCreateProgram());
    glAttachShader(program.Id(), vertex.Id());
    glAttachShader(program.Id(), fragment.Id());
    glLinkProgram(program.Id());
    // A linked program no longer needs its shaders. Detaching them lets the ShaderStage
    // destructors free them at once rather than when the program goes.
    glDetachShader(program.Id(), vertex.Id());
    glDetachShader(program.Id(), fragment.Id());

    GLint ok = GL_FALSE;
    glGetProgramiv(program.Id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program.Id(), GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        if (length > 0) glGetProgramInfoLog(program.Id(), length, nullptr, log.data());
        throw std::runtime_error(fmt::format("Shader program '{}' failed to link: {}", name, OneLine(log)));
    }
    return program;
}

void CheckGlError(std::string_view where) {
    // glGetError reports and clears an earlier error too, so `where` names the point of detection,
    // which may lie after the faulty call.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) throw std::runtime_error(fmt::format("OpenGL error 0x{:04X} during {}", error, where));
}

}  // namespace platform
