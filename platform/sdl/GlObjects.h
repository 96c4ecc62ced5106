#pragma once
// Owning handles for OpenGL objects. Each frees its object when it goes out of scope, so a
// renderer that declares them in creation order releases them in reverse, before the context.
#include "platform/sdl/Gl.h"

#include <string>
#include <string_view>
#include <utility>

namespace platform {

void DeleteGlBuffer(GLuint id);
void DeleteGlVertexArray(GLuint id);
void DeleteGlTexture(GLuint id);
void DeleteGlProgram(GLuint id);

template <void (*Delete)(GLuint)>
class GlHandle {
public:
    GlHandle() = default;
    explicit GlHandle(GLuint id) : m_id(id) {}
    ~GlHandle() { Reset(); }
    GlHandle(GlHandle&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;

    GLuint Id() const { return m_id; }
    explicit operator bool() const { return m_id != 0; }

private:
    void Reset() {
        if (m_id != 0) Delete(std::exchange(m_id, 0));
    }
    GLuint m_id = 0;
};

using GlBuffer = GlHandle<&DeleteGlBuffer>;
using GlVertexArray = GlHandle<&DeleteGlVertexArray>;
using GlTexture = GlHandle<&DeleteGlTexture>;
using GlProgram = GlHandle<&DeleteGlProgram>;

GlBuffer MakeGlBuffer();
GlVertexArray MakeGlVertexArray();
GlTexture MakeGlTexture();

// Compiles and links a vertex + fragment program. A compile or link failure throws
// std::runtime_error naming the program, the stage and the driver's log on one line.
GlProgram BuildGlProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);

// A shader written for GLSL 3.30 core as GLSL ES 3.00 (WebGL 2): the version line becomes
// "#version 300 es" followed by default precisions; any other source is returned unchanged.
std::string TranslateShaderForGles(std::string_view source);

// Throws std::runtime_error naming `where` if the GL error flag is set.
void CheckGlError(std::string_view where);

}  // namespace platform
