#include "platform/sdl/GlRenderer.h"

#include "engine/core/Errors.h"
#include "platform/sdl/GlObjects.h"
#include "platform/sdl/PrimitiveMeshes.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

glm::mat4 GlViewMatrix(const engine::CameraView& camera) {
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * camera.worldToCamera;
}

glm::mat4 GlProjectionMatrix(const engine::CameraView& camera, float aspect) {
    return glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip);
}

namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 iEmission;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vColor;
out vec3 vEmission;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(iModel))) * aNormal;
    vLocal = aPosition;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

// Sun, sky-and-ground ambient and a little rim, in linear light, encoded for display at
// the end. Cubes get slightly darkened edges so neighbouring tiles read as separate blocks.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uToLight;
uniform vec3 uEye;
uniform bool uCubeEdges;
out vec4 fragColor;
const vec3 kSun = vec3(1.0, 0.93, 0.82) * 0.72;
const vec3 kSky = vec3(0.30, 0.34, 0.43);
const vec3 kGround = vec3(0.15, 0.13, 0.12);
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEye - vWorld);
    float sun = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(kGround, kSky, 0.5 + 0.5 * n.y);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.3;
    vec3 color = vColor.rgb * (ambient + kSun * sun) + rim * mix(kSky, vColor.rgb, 0.5);
    if (uCubeEdges) {
        vec3 d = 0.5 - abs(vLocal);
        float nearest = min(min(max(d.x, d.y), max(d.y, d.z)), max(d.x, d.z));
        color *= mix(0.72, 1.0, smoothstep(0.0, 0.05, nearest));
    }
    color += vEmission;
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), vColor.a);
}
)";

constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iBlob;     // ground point, radius
layout(location = 2) in float iStrength;
uniform mat4 uViewProjection;
out vec2 vOffset;
out float vStrength;
void main() {
    vOffset = aCorner * 2.0 - 1.0;
    vStrength = iStrength;
    // Lifted a little off the ground it lies on, so the two never fight over depth.
    vec3 p = iBlob.xyz + vec3(vOffset.x * iBlob.w, 0.01, vOffset.y * iBlob.w);
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

constexpr const char* kShadowFragment = R"(#version 330 core
in vec2 vOffset;
in float vStrength;
out vec4 fragColor;
void main() {
    float d = length(vOffset);
    float a = vStrength * (1.0 - smoothstep(0.1, 1.0, d));
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iRect;   // min xy, max xy in pixels
layout(location = 2) in vec4 iUv;     // atlas coordinates of min and max
layout(location = 3) in vec4 iColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec2 p = mix(iRect.xy, iRect.zw, aCorner);
    vUv = mix(iUv.xy, iUv.zw, aCorner);
    vColor = iColor;
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

struct MeshInstance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 emission;  // xyz used
};

struct ShadowInstance {
    glm::vec4 blob;
    float strength;
};

struct OverlayInstance {
    glm::vec4 rect;
    glm::vec4 uv;
    glm::vec4 color;
};

// Makes room for `data`, growing geometrically, then replaces the buffer's contents;
// orphaning the old storage lets the driver keep drawing from it without a stall.
template <class T>
void Upload(GLuint buffer, std::size_t& capacity, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (data.size() > capacity) capacity = std::max<std::size_t>({data.size(), capacity * 2, 16});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(T)), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data());
}

void FloatAttribute(GLuint location, GLint components, GLsizei stride, std::size_t offset, bool perInstance) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, perInstance ? 1 : 0);
}

// A vertex array whose per-instance attributes come from its own buffer: one per mesh kind
// and source (static cache, this frame's opaque items, this frame's translucent items), one
// for the shadows and one for the overlay.
struct InstanceStream {
    GlVertexArray vao = MakeGlVertexArray();
    GlBuffer instances = MakeGlBuffer();
    std::size_t capacity = 0;
    GLsizei count = 0;

    template <class T>
    void Fill(const std::vector<T>& data) {
        count = static_cast<GLsizei>(data.size());
        if (count > 0) Upload(instances.Id(), capacity, data);
    }
};

struct MeshGpu {
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei indexCount = 0;
    bool cubeEdges = false;
    std::array<InstanceStream, 3> batches;  // static, dynamic, translucent
};
enum BatchSlot { kStatic, kDynamic, kTranslucent };

constexpr std::size_t kMeshKinds = kAllPrimitiveMeshes.size();
constexpr float kResortDistance = 2.0f;

float DistanceSquared(const glm::mat4& model, glm::vec3 eye) {
    const glm::vec3 d = glm::vec3(model[3]) - eye;
    return glm::dot(d, d);
}

std::size_t MeshSlot(engine::PrimitiveMesh mesh) {
    const auto slot = static_cast<std::size_t>(mesh);
    if (slot >= kMeshKinds) throw engine::ArgumentOutOfRange("mesh");
    return slot;
}

}  // namespace

struct GlRenderer::Impl {
    Font font;
    GlTexture atlas;
    GlProgram meshProgram, shadowProgram, overlayProgram;
    GLint meshViewProjection = -1, meshToLight = -1, meshEye = -1, meshCubeEdges = -1;
    GLint shadowViewProjection = -1, overlayScreen = -1;
    std::array<MeshGpu, kMeshKinds> meshes;
    GlBuffer unitQuad;
    InstanceStream shadows, overlay;

    std::optional<std::uint64_t> cachedStaticVersion;
    std::size_t cachedStaticCount = 0;
    glm::vec3 staticSortEye{0.0f};
    RenderStats stats;

    std::array<std::vector<MeshInstance>, kMeshKinds> staticInstances;  // the static cache's CPU copy
    // Per-frame scratch, kept to avoid reallocating every frame.
    std::array<std::vector<MeshInstance>, kMeshKinds> dynamicScratch, translucentScratch;
    std::vector<std::pair<float, std::size_t>> translucentOrder;
    std::vector<ShadowInstance> shadowScratch;
    std::vector<OverlayInstance> overlayScratch;
    std::vector<GlyphQuad> glyphScratch;

    explicit Impl(Font f) : font(std::move(f)) {
        meshProgram = BuildGlProgram("mesh", kMeshVertex, kMeshFragment);
        shadowProgram = BuildGlProgram("shadow", kShadowVertex, kShadowFragment);
        overlayProgram = BuildGlProgram("overlay", kOverlayVertex, kOverlayFragment);
        meshViewProjection = glGetUniformLocation(meshProgram.Id(), "uViewProjection");
        meshToLight = glGetUniformLocation(meshProgram.Id(), "uToLight");
        meshEye = glGetUniformLocation(meshProgram.Id(), "uEye");
        meshCubeEdges = glGetUniformLocation(meshProgram.Id(), "uCubeEdges");
        shadowViewProjection = glGetUniformLocation(shadowProgram.Id(), "uViewProjection");
        overlayScreen = glGetUniformLocation(overlayProgram.Id(), "uScreen");
        glUseProgram(overlayProgram.Id());
        glUniform1i(glGetUniformLocation(overlayProgram.Id(), "uAtlas"), 0);
        glUseProgram(0);

        CreateAtlas();
        for (engine::PrimitiveMesh kind : kAllPrimitiveMeshes) CreateMesh(kind);
        CreateQuadPasses();
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        CheckGlError("renderer setup");
    }

    void CreateAtlas() {
        atlas = MakeGlTexture();
        glBindTexture(GL_TEXTURE_2D, atlas.Id());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font.AtlasPixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void CreateMesh(engine::PrimitiveMesh kind) {
        const MeshData data = BuildPrimitiveMesh(kind);
        MeshGpu& mesh = meshes[MeshSlot(kind)];
        mesh.indexCount = static_cast<GLsizei>(data.indices.size());
        mesh.cubeEdges = kind == engine::PrimitiveMesh::Cube;
        mesh.vertices = MakeGlBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.Id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        mesh.indices = MakeGlBuffer();
        for (InstanceStream& batch : mesh.batches) {
            glBindVertexArray(batch.vao.Id());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.Id());  // recorded in the VAO
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.Id());
            FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), false);
            FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), false);
            glBindBuffer(GL_ARRAY_BUFFER, batch.instances.Id());
            for (GLuint column = 0; column < 4; ++column)
                FloatAttribute(2 + column, 4, sizeof(MeshInstance), offsetof(MeshInstance, model) + column * sizeof(glm::vec4), true);
            FloatAttribute(6, 4, sizeof(MeshInstance), offsetof(MeshInstance, color), true);
            FloatAttribute(7, 3, sizeof(MeshInstance), offsetof(MeshInstance, emission), true);
        }
        glBindVertexArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.Id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    // A stream drawing the unit quad once per instance; the caller adds its instance attributes.
    void QuadStream(const InstanceStream& stream) {
        glBindVertexArray(stream.vao.Id());
        glBindBuffer(GL_ARRAY_BUFFER, unitQuad.Id());
        FloatAttribute(0, 2, sizeof(glm::vec2), 0, false);
        glBindBuffer(GL_ARRAY_BUFFER, stream.instances.Id());
    }

    void CreateQuadPasses() {
        const std::array<glm::vec2, 4> corners = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)};
        unitQuad = MakeGlBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, unitQuad.Id());
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);

        QuadStream(shadows);
        FloatAttribute(1, 4, sizeof(ShadowInstance), offsetof(ShadowInstance, blob), true);
        FloatAttribute(2, 1, sizeof(ShadowInstance), offsetof(ShadowInstance, strength), true);
        QuadStream(overlay);
        FloatAttribute(1, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, rect), true);
        FloatAttribute(2, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, uv), true);
        FloatAttribute(3, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, color), true);
    }

    // Sorts the items into per-mesh instance lists. The static lists are rebuilt only when the
    // list says its static set changed, and kept near-to-far from the eye: on a software
    // rasteriser shading hidden tile faces is the main cost, and drawing the nearest first lets
    // the depth test reject them. A re-sort follows the eye once it has moved a few metres.
    void Gather(const engine::RenderList& list, glm::vec3 eye) {
        std::size_t staticCount = 0;
        for (const engine::DrawItem& item : list.items) staticCount += item.isStatic ? 1 : 0;
        const bool rebuildStatic = cachedStaticVersion != list.staticVersion || cachedStaticCount != staticCount;
        const bool resortStatic = rebuildStatic || glm::distance(eye, staticSortEye) > kResortDistance;

        for (auto* lists : {&dynamicScratch, &translucentScratch}) for (auto& v : *lists) v.clear();
        if (rebuildStatic) for (auto& v : staticInstances) v.clear();
        translucentOrder.clear();

        for (std::size_t i = 0; i < list.items.size(); ++i) {
            const engine::DrawItem& item = list.items[i];
            const std::size_t slot = MeshSlot(item.mesh);
            if (item.color.a <= 0.0f) continue;
            if (item.color.a < 1.0f) {
                translucentOrder.emplace_back(DistanceSquared(item.model, eye), i);
                continue;
            }
            const MeshInstance instance{item.model, item.color, glm::vec4(item.emission, 0.0f)};
            if (!item.isStatic) dynamicScratch[slot].push_back(instance);
            else if (rebuildStatic) staticInstances[slot].push_back(instance);
        }
        // Far to near, so nearer glass blends over what is behind it.
        std::sort(translucentOrder.begin(), translucentOrder.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [distance, i] : translucentOrder) {
            const engine::DrawItem& item = list.items[i];
            translucentScratch[MeshSlot(item.mesh)].push_back({item.model, item.color, glm::vec4(item.emission, 0.0f)});
        }

        for (std::size_t slot = 0; slot < kMeshKinds; ++slot) {
            if (resortStatic) {
                std::sort(staticInstances[slot].begin(), staticInstances[slot].end(), [eye](const MeshInstance& a, const MeshInstance& b) {
                    return DistanceSquared(a.model, eye) < DistanceSquared(b.model, eye);
                });
                meshes[slot].batches[kStatic].Fill(staticInstances[slot]);
            }
            meshes[slot].batches[kDynamic].Fill(dynamicScratch[slot]);
            meshes[slot].batches[kTranslucent].Fill(translucentScratch[slot]);
        }
        stats.staticUploaded = resortStatic;
        if (resortStatic) staticSortEye = eye;
        cachedStaticVersion = list.staticVersion;
        cachedStaticCount = staticCount;
    }

    void DrawMeshes(std::initializer_list<BatchSlot> slots) {
        for (const MeshGpu& mesh : meshes) {
            for (BatchSlot slot : slots) {
                const InstanceStream& batch = mesh.batches[slot];
                if (batch.count == 0) continue;
                glUniform1i(meshCubeEdges, mesh.cubeEdges ? 1 : 0);
                glBindVertexArray(batch.vao.Id());
                glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
                ++stats.drawCalls;
                stats.meshInstances += static_cast<std::size_t>(batch.count);
            }
        }
    }

    void DrawShadows(const engine::RenderList& list, const glm::mat4& viewProjection) {
        if (list.shadows.empty()) return;
        shadowScratch.clear();
        for (const engine::ShadowBlob& blob : list.shadows)
            shadowScratch.push_back({glm::vec4(blob.position, blob.radius), glm::clamp(blob.strength, 0.0f, 1.0f)});
        shadows.Fill(shadowScratch);
        glUseProgram(shadowProgram.Id());
        glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glBindVertexArray(shadows.vao.Id());
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, shadows.count);
        ++stats.drawCalls;
    }

    void DrawOverlay(const engine::RenderList& list, int width, int height) {
        overlayScratch.clear();
        const glm::vec2 solid = font.SolidUv();
        for (const engine::RectItem& rect : list.rects)
            overlayScratch.push_back({glm::vec4(rect.min, rect.max), glm::vec4(solid, solid), rect.color});
        for (const engine::TextItem& text : list.texts) {
            glyphScratch.clear();
            font.Layout(text.text, text.position, text.size, glyphScratch);
            for (const GlyphQuad& glyph : glyphScratch)
                overlayScratch.push_back({glm::vec4(glyph.min, glyph.max), glm::vec4(glyph.uvMin, glyph.uvMax), text.color});
        }
        stats.overlayQuads = overlayScratch.size();
        if (overlayScratch.empty()) return;
        overlay.Fill(overlayScratch);
        glUseProgram(overlayProgram.Id());
        glUniform2f(overlayScreen, static_cast<float>(width), static_cast<float>(height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas.Id());
        glBindVertexArray(overlay.vao.Id());
        // One draw in list order: rectangles first, texts over them.
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, overlay.count);
        ++stats.drawCalls;
    }

    void Draw(const engine::RenderList& list, int width, int height) {
        stats = RenderStats{};
        glViewport(0, 0, std::max(width, 0), std::max(height, 0));
        glDepthMask(GL_TRUE);  // glClear honours the depth mask
        glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (width <= 0 || height <= 0) return;  // minimised

        const glm::mat4 view = GlViewMatrix(list.camera);
        const glm::mat4 viewProjection =
            GlProjectionMatrix(list.camera, static_cast<float>(width) / static_cast<float>(height)) * view;
        // The eye from the matrix itself, so lighting can never disagree with the picture.
        const glm::vec3 eye(glm::inverse(list.camera.worldToCamera)[3]);
        const float lightLength = glm::length(list.lightDirection);
        const glm::vec3 toLight = lightLength > 1e-6f ? -list.lightDirection / lightLength : glm::vec3(0.0f, 1.0f, 0.0f);
        Gather(list, eye);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(kFrontFacesClockwise ? GL_CW : GL_CCW);
        glDisable(GL_BLEND);
        glUseProgram(meshProgram.Id());
        glUniformMatrix4fv(meshViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(meshToLight, 1, glm::value_ptr(toLight));
        glUniform3fv(meshEye, 1, glm::value_ptr(eye));
        DrawMeshes({kStatic, kDynamic});

        // Blended passes test against the opaque depth but leave it alone.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        DrawShadows(list, viewProjection);
        glDisable(GL_POLYGON_OFFSET_FILL);

        glEnable(GL_CULL_FACE);
        glUseProgram(meshProgram.Id());
        DrawMeshes({kTranslucent});

        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        DrawOverlay(list, width, height);

        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        glUseProgram(0);
    }
};

GlRenderer::GlRenderer(Font font) : m_impl(std::make_unique<Impl>(std::move(font))) {}
GlRenderer::~GlRenderer() = default;

void GlRenderer::Draw(const engine::RenderList& list, int drawableWidth, int drawableHeight) {
    m_impl->Draw(list, drawableWidth, drawableHeight);
}

const Font& GlRenderer::TextFont() const { return m_impl->font; }
const RenderStats& GlRenderer::LastFrame() const { return m_impl->stats; }

}  // namespace platform
