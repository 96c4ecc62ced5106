/*
 * Draws an engine render list with OpenGL: opaque meshes, sky, blob shadows, translucent meshes
 * and finally the 2D overlay. Draw has Gather sort the items into instance lists per mesh kind,
 * uploads them, and then issues one instanced call for each non-empty list. Opaque static
 * instances stay on the GPU between frames and are refilled only when the set changes or the eye
 * has moved far enough; the other lists are rebuilt each frame. Impl owns the GL objects and
 * scratch vectors, so a current context is needed from its construction to its destruction.
 */
#include "platform/sdl/GlRenderer.h"

#include "engine/core/Errors.h"
#include "engine/ui/TextMarkup.h"
#include "platform/sdl/GlObjects.h"
#include "platform/sdl/PrimitiveMeshes.h"

#define STB_IMAGE_RESIZE_STATIC  // private to this file
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

// The engine's camera looks along +z and OpenGL's along -z, so z is negated after the
// world-to-camera transform: a point 5 units ahead moves from z = 5 to z = -5. This mirrors the
// scene and so reverses the winding of triangles on screen, which the glFrontFace setting in Draw
// has to match.
glm::mat4 GlViewMatrix(const engine::CameraView& camera) {
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * camera.worldToCamera;
}

// fieldOfView is the vertical angle in degrees; a wider window therefore shows more at the sides
// rather than less at the top.
glm::mat4 GlProjectionMatrix(const engine::CameraView& camera, float aspect) {
    return glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip);
}

namespace {

// Locations 0 and 1 advance per vertex, 2 to 7 per instance; iModel takes locations 2 to 5, one
// per column. The inverse transpose keeps normals perpendicular under uneven scaling. The fog
// share is 1 - exp(-density * distance): density 0.02 at 50 units gives about 0.63. The foot
// factor runs from 0.62 at the bottom of a cube's side to 1 at its top and stays 1 on horizontal
// faces. uEyeAt and uCubeEdgesAt must carry the same values as the fragment stage's uEye and
// uCubeEdges.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;   // w: 1 for things that move (characters)
uniform mat4 uViewProjection;
uniform vec3 uEyeAt;
uniform float uFogDensityAt;
uniform bool uCubeEdgesAt;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vColor;
out vec3 vEmission;
out vec3 vShade;   // rim strength, fog share, foot darkening
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // Per vertex: fog changes slowly over a tile, and a software rasteriser pays per pixel.
    float fog = 1.0 - exp(-uFogDensityAt * length(uEyeAt - world.xyz));
    vNormal = transpose(inverse(mat3(iModel))) * aNormal;
    vLocal = aPosition;
    vColor = iColor;
    vEmission = iEmission.xyz;
    // A cube's sides darken toward their feet; linear over the face is enough, so per vertex.
    float foot = uCubeEdgesAt ? mix(1.0, mix(0.62, 1.0, clamp(aPosition.y + 0.5, 0.0, 1.0)), 1.0 - abs(aNormal.y)) : 1.0;
    vShade = vec3(mix(0.3, 0.75, iEmission.w), fog, foot);
    gl_Position = uViewProjection * world;
}
)";

// Sun, sky-and-ground ambient, a little rim and (in the LANTERNS variant, used only while a
// frame has lights, so the rest pay nothing for them) up to four point lights, in linear
// light, then fog toward the level's fog colour by distance, encoded for display at the end.
// Cubes get soft ambient occlusion: darker toward their edges and, on their sides, toward
// their feet, so neighbouring tiles read as separate blocks standing on each other.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec4 vColor;
in vec3 vEmission;
in vec3 vShade;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uEye;
uniform bool uCubeEdges;
uniform vec3 uFogColor;
#ifdef LANTERNS
uniform int uLightCount;
uniform vec4 uLights[4];        // position, range
uniform vec3 uLightColors[4];
#endif
out vec4 fragColor;
const vec3 kSky = vec3(0.30, 0.34, 0.43);
const vec3 kGround = vec3(0.15, 0.13, 0.12);
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEye - vWorld);
    float sun = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(kGround, kSky, 0.5 + 0.5 * n.y);
    if (uCubeEdges) {
        vec3 d = 0.5 - abs(vLocal);
        float nearest = min(min(max(d.x, d.y), max(d.y, d.z)), max(d.x, d.z));
        float occlusion = mix(0.55, 1.0, smoothstep(0.0, 0.16, nearest)) * vShade.z;
        ambient *= occlusion;
        sun *= mix(1.0, occlusion, 0.6);
    }
    vec3 lamp = vec3(0.0);
#ifdef LANTERNS
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLamp = uLights[i].xyz - vWorld;
        float fall = clamp(1.0 - length(toLamp) / uLights[i].w, 0.0, 1.0);
        lamp += uLightColors[i] * fall * fall * (0.35 + 0.65 * max(dot(n, normalize(toLamp)), 0.0));
    }
#endif
    // Characters and pickups get a brighter rim than the tiles: their outline reads on a phone.
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * vShade.x;
    vec3 color = vColor.rgb * (ambient + uSun * sun + lamp) + rim * mix(kSky, vColor.rgb, 0.5);
    color += vEmission;
    color = mix(color, uFogColor, vShade.y);
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), vColor.a);
}
)";

// The sky: a vertical gradient over the whole screen at the far plane, behind everything
// (display values).
constexpr const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 vColor;
void main() {
    vColor = mix(uBottom, uTop, aCorner.y);
    gl_Position = vec4(aCorner * 2.0 - 1.0, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The quad is laid flat in the world's x-z plane around the blob's point, so a shadow stays
// horizontal whatever it lies on. vOffset runs from -1 to 1 across it, which makes the radius the
// unit of distance in the fragment stage.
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

// Full strength holds up to a tenth of the radius, falls to half at 0.55 and reaches zero at the
// radius. The quad's corners lie farther out, at 1.41, so the square never shows.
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

// Pixels become clip coordinates with y pointing up: x 960 on a 1920-wide screen lands at 0.
// vLocal is the pixel offset from the rectangle's centre and vHalf its half size, the two inputs
// the fragment stage needs for its distance shapes. vHalf and vShape are equal at the four
// corners, so they are passed flat.
constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iRect;   // min xy, max xy in pixels
layout(location = 2) in vec4 iUv;     // atlas coordinates of min and max
layout(location = 3) in vec4 iColor;
layout(location = 4) in vec4 iShape;  // kind (0 glyph or solid, 1 box, 2 ellipse, 3 triangle), radius, ring, quarter turns
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec4 vShape;
void main() {
    vec2 p = mix(iRect.xy, iRect.zw, aCorner);
    vUv = mix(iUv.xy, iUv.zw, aCorner);
    vColor = iColor;
    vHalf = (iRect.zw - iRect.xy) * 0.5;
    vLocal = p - (iRect.xy + iRect.zw) * 0.5;
    vShape = iShape;
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are signed distances in pixels, so their edges stay smooth at every size; a ring
// keeps the band between the edge and the ring's width inside it.
constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    if (vShape.x < 0.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
        return;
    }
    vec2 extent = max(vHalf, vec2(0.5));
    float d;
    if (vShape.x < 1.5) {
        float r = min(vShape.y, min(extent.x, extent.y));
        vec2 q = abs(vLocal) - extent + r;
        d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    } else if (vShape.x < 2.5) {
        d = (length(vLocal / extent) - 1.0) * min(extent.x, extent.y);
    } else {
        vec2 u = vLocal / extent;
        for (int i = 0; i < int(vShape.w + 0.5) % 4; ++i) u = vec2(-u.y, u.x);
        float side = (2.0 * abs(u.x) - (1.0 - u.y)) / sqrt(5.0);
        d = max(-1.0 - u.y, side) * min(extent.x, extent.y);
    }
    float alpha = clamp(0.5 - d, 0.0, 1.0);
    if (vShape.z > 0.0) alpha *= clamp(0.5 + d + vShape.z, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

// Copied to the GPU as it is: CreateMesh describes these fields to OpenGL by their offsets, so a
// field added or retyped here needs its attribute changed there and in kMeshVertex.
struct MeshInstance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 emission;  // w: a moving thing's brighter rim
};

struct ShadowInstance {
    glm::vec4 blob;
    float strength;
};

// The default shape of zeros selects the textured path of the overlay shader, which is why AddText
// can leave it out for glyphs.
struct OverlayInstance {
    glm::vec4 rect;
    glm::vec4 uv;
    glm::vec4 color;
    glm::vec4 shape{0.0f};
};

// Makes room for `data`, growing geometrically, then replaces the buffer's contents;
// orphaning the old storage lets the driver keep drawing from it without a stall.
template <class T>
void Upload(GLuint buffer, std::size_t& capacity, const std::vector<T>& data) {
    // capacity counts elements, not bytes, and is updated for the caller. Starting from 0, five
    // elements allocate 16; twenty then allocate 32, twice the old size. The buffer never shrinks.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (data.size() > capacity) capacity = std::max<std::size_t>({data.size(), capacity * 2, 16});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(T)), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data());
}

// Records the attribute in the bound vertex array and ties it to the buffer currently bound to
// GL_ARRAY_BUFFER, so both must be bound first. A divisor of 1 advances the attribute once per
// instance rather than once per vertex.
void FloatAttribute(GLuint location, GLint components, GLsizei stride, std::size_t offset, bool perInstance) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, perInstance ? 1 : 0);
}

// A vertex array whose per-instance attributes come from its own buffer: one per mesh kind
// and source (static cache, this frame's opaque items, this frame's translucent items), one
// for the shadows and one for the overlay.
struct InstanceStream {
    // These initialisers create GL objects as soon as a stream is constructed, so a current
    // context must exist by then.
    GlVertexArray vao = MakeGlVertexArray();
    GlBuffer instances = MakeGlBuffer();
    std::size_t capacity = 0;
    // Instances to draw. It keeps its value until the next Fill, which lets the static batch be
    // drawn frame after frame without another upload.
    GLsizei count = 0;

    template <class T>
    void Fill(const std::vector<T>& data) {
        count = static_cast<GLsizei>(data.size());
        // An empty list leaves the old buffer contents in place; count is what stops them from
        // being drawn.
        if (count > 0) Upload(instances.Id(), capacity, data);
    }
};

struct MeshGpu {
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei indexCount = 0;
    // Turns on the cube shading in both shader stages. With d = 0.5 - abs(vLocal), a face has one
    // component at 0, so the min and max chain yields the distance to the nearest edge of that
    // face: on an x face it is min(d.y, d.z). Occlusion rises from 0.55 at the edge to 1 at 0.16
    // inside. This presumes a cube spanning -0.5 to 0.5 in its own space.
    bool cubeEdges = false;
    std::array<InstanceStream, 3> batches;  // static, dynamic, translucent
};
// The values index MeshGpu::batches, so their order is part of that array's layout.
enum BatchSlot { kStatic, kDynamic, kTranslucent };

// MeshSlot uses the enum value itself as the index, so the kinds in kAllPrimitiveMeshes must be
// numbered from 0 without gaps.
constexpr std::size_t kMeshKinds = kAllPrimitiveMeshes.size();
// World units the eye may move from where the static lists were last sorted before they are sorted
// again.
constexpr float kResortDistance = 2.0f;
// Must equal the size of uLights and uLightColors in kMeshFragment, since SetLighting uploads
// whole arrays of this length.
constexpr std::size_t kMaxLights = 4;

// Measures to the model's origin, held in the matrix's fourth column. The square is enough for
// ordering and saves the root.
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

// The mesh program and where its uniforms are; one without lanterns, one with.
struct MeshPass {
    GlProgram program;
    // -1 means the program has no such uniform, and OpenGL ignores writes to that location. The
    // variant without lanterns keeps -1 for the three light uniforms.
    GLint viewProjection = -1, toLight = -1, eye = -1, cubeEdges = -1, eyeAt = -1, cubeEdgesAt = -1;
    GLint sun = -1, fogColor = -1, fogDensity = -1, lightCount = -1, lights = -1, lightColors = -1;

    void Build(const char* name, const std::string& fragment) {
        program = BuildGlProgram(name, kMeshVertex, fragment.c_str());
        auto at = [this](const char* uniform) { return glGetUniformLocation(program.Id(), uniform); };
        viewProjection = at("uViewProjection");
        toLight = at("uToLight");
        eye = at("uEye");
        cubeEdges = at("uCubeEdges");
        eyeAt = at("uEyeAt");
        cubeEdgesAt = at("uCubeEdgesAt");
        sun = at("uSun");
        fogColor = at("uFogColor");
        fogDensity = at("uFogDensityAt");
        lightCount = at("uLightCount");
        lights = at("uLights");
        lightColors = at("uLightColors");
    }
};

struct GlRenderer::Impl {
    Font font;
    GlTexture atlas;
    MeshPass plainPass, litPass;
    // Points at a member of this same object, so an Impl must not be copied or moved; GlRenderer
    // keeps it in place behind a unique_ptr.
    MeshPass* pass = &plainPass;   // the one drawing this frame
    GlProgram shadowProgram, overlayProgram, skyProgram;
    GLint skyTop = -1, skyBottom = -1;
    GlVertexArray skyQuad;
    GLint shadowViewProjection = -1, overlayScreen = -1;
    std::array<MeshGpu, kMeshKinds> meshes;
    GlBuffer unitQuad;
    InstanceStream shadows, overlay;

    // Empty until the first Gather, which therefore compares unequal to any version and builds the
    // static lists.
    std::optional<std::uint64_t> cachedStaticVersion;
    std::size_t cachedStaticCount = 0;
    glm::vec3 staticSortEye{0.0f};
    RenderStats stats;

    std::array<std::vector<MeshInstance>, kMeshKinds> staticInstances;  // the static cache's CPU copy
    // Per-frame scratch, kept to avoid reallocating every frame.
    std::array<std::vector<MeshInstance>, kMeshKinds> dynamicScratch, translucentScratch;
    // Squared distance from the eye, and the item's index in the render list.
    std::vector<std::pair<float, std::size_t>> translucentOrder;
    std::vector<ShadowInstance> shadowScratch;
    std::vector<OverlayInstance> overlayScratch;
    std::vector<GlyphQuad> glyphScratch;
    // Draw order, kind (0 rectangle, 1 text), and the index within that kind's list.
    std::vector<std::tuple<int, int, std::size_t>> overlayOrder;

    explicit Impl(Font f) : font(std::move(f)) {
        plainPass.Build("mesh", kMeshFragment);
        // The define goes in right after the first line because #version has to stay ahead of
        // everything else in a GLSL source.
        litPass.Build("lit mesh", std::string(kMeshFragment).insert(std::string_view(kMeshFragment).find('\n') + 1, "#define LANTERNS\n"));
        shadowProgram = BuildGlProgram("shadow", kShadowVertex, kShadowFragment);
        overlayProgram = BuildGlProgram("overlay", kOverlayVertex, kOverlayFragment);
        skyProgram = BuildGlProgram("sky", kSkyVertex, kSkyFragment);
        skyTop = glGetUniformLocation(skyProgram.Id(), "uTop");
        skyBottom = glGetUniformLocation(skyProgram.Id(), "uBottom");
        shadowViewProjection = glGetUniformLocation(shadowProgram.Id(), "uViewProjection");
        overlayScreen = glGetUniformLocation(overlayProgram.Id(), "uScreen");
        // glUniform1i writes to the program in use, so the overlay program is made current first.
        // The sampler keeps unit 0 from then on, the unit DrawOverlay binds the atlas to.
        glUseProgram(overlayProgram.Id());
        glUniform1i(glGetUniformLocation(overlayProgram.Id(), "uAtlas"), 0);
        glUseProgram(0);

        CreateAtlas();
        for (engine::PrimitiveMesh kind : kAllPrimitiveMeshes) CreateMesh(kind);
        // Runs last among the creation steps and leaves the overlay's vertex array bound; the
        // unbinding that follows keeps later buffer setup from altering it.
        CreateQuadPasses();
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Any GL error raised during setup surfaces here as an exception, and the members already
        // built release their objects.
        CheckGlError("renderer setup");
    }

    void CreateAtlas() {
        atlas = MakeGlTexture();
        glBindTexture(GL_TEXTURE_2D, atlas.Id());
        // Rows are tightly packed single bytes. Under the default alignment of 4, a level 2 texels
        // wide would be read as if its rows were 4 bytes apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The smaller levels are made here rather than by glGenerateMipmap, which a software
        // driver runs as a shader it first has to compile: a tenth of a second before the
        // first frame.
        int width = font.AtlasWidth(), height = font.AtlasHeight();
        std::vector<unsigned char> level = font.AtlasPixels(), smaller;
        for (int index = 0;; ++index) {
            // The chain has to run down to 1x1, or the mipmapped minification filter would find
            // the texture incomplete. A 1024x512 atlas takes 11 levels, 0 to 10; the height
            // reaches 1 a step before the width and then stays there.
            glTexImage2D(GL_TEXTURE_2D, index, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
            if (width == 1 && height == 1) break;
            const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
            smaller.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            // A box filter averages the texels each smaller one covers, and the linear colour
            // space keeps coverage bytes from being treated as sRGB.
            stbir_resize_uint8_generic(level.data(), width, height, 0, smaller.data(), w, h, 0, 1, STBIR_ALPHA_CHANNEL_NONE,
                                       0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
            level.swap(smaller);
            width = w;
            height = h;
        }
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
        // The three batches share the vertex and index buffers and differ in their instance
        // buffer, so switching batch at draw time takes a single vertex array bind.
        for (InstanceStream& batch : mesh.batches) {
            glBindVertexArray(batch.vao.Id());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.Id());  // recorded in the VAO
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.Id());
            FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), false);
            FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), false);
            glBindBuffer(GL_ARRAY_BUFFER, batch.instances.Id());
            // A mat4 attribute occupies four consecutive vec4 locations; the columns lie 16 bytes
            // apart.
            for (GLuint column = 0; column < 4; ++column)
                FloatAttribute(2 + column, 4, sizeof(MeshInstance), offsetof(MeshInstance, model) + column * sizeof(glm::vec4), true);
            FloatAttribute(6, 4, sizeof(MeshInstance), offsetof(MeshInstance, color), true);
            FloatAttribute(7, 4, sizeof(MeshInstance), offsetof(MeshInstance, emission), true);
        }
        // Leaving the vertex array first keeps the final unbind of the index buffer from being
        // recorded in the last batch, which would then have no indices to draw.
        glBindVertexArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.Id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    // A stream drawing the unit quad once per instance; the caller adds its instance attributes.
    void QuadStream(const InstanceStream& stream) {
        // Leaves the stream's vertex array and instance buffer bound, because the FloatAttribute
        // calls that follow in CreateQuadPasses apply to whatever is bound.
        glBindVertexArray(stream.vao.Id());
        glBindBuffer(GL_ARRAY_BUFFER, unitQuad.Id());
        FloatAttribute(0, 2, sizeof(glm::vec2), 0, false);
        glBindBuffer(GL_ARRAY_BUFFER, stream.instances.Id());
    }

    void CreateQuadPasses() {
        // Triangle-strip order: the first three corners form one triangle and the last three the
        // other.
        const std::array<glm::vec2, 4> corners = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)};
        unitQuad = MakeGlBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, unitQuad.Id());
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);

        skyQuad = MakeGlVertexArray();
        glBindVertexArray(skyQuad.Id());
        glBindBuffer(GL_ARRAY_BUFFER, unitQuad.Id());
        FloatAttribute(0, 2, sizeof(glm::vec2), 0, false);
        QuadStream(shadows);
        FloatAttribute(1, 4, sizeof(ShadowInstance), offsetof(ShadowInstance, blob), true);
        FloatAttribute(2, 1, sizeof(ShadowInstance), offsetof(ShadowInstance, strength), true);
        QuadStream(overlay);
        FloatAttribute(1, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, rect), true);
        FloatAttribute(2, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, uv), true);
        FloatAttribute(3, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, color), true);
        FloatAttribute(4, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, shape), true);
    }

    // Sorts the items into per-mesh instance lists. The static lists are rebuilt only when the
    // list says its static set changed, and kept near-to-far from the eye: on a software
    // rasteriser shading hidden tile faces is the main cost, and drawing the nearest first lets
    // the depth test reject them. A re-sort follows the eye once it has moved a few metres.
    void Gather(const engine::RenderList& list, glm::vec3 eye) {
        std::size_t staticCount = 0;
        // Counts static items whatever their alpha. Together with the version this catches a
        // static item added or removed while the version stayed the same.
        for (const engine::DrawItem& item : list.items) staticCount += item.isStatic ? 1 : 0;
        const bool rebuildStatic = cachedStaticVersion != list.staticVersion || cachedStaticCount != staticCount;
        // The distance is taken from the eye of the last sort, not of the last frame, so slow
        // movement adds up. At 0.5 units per frame the fourth frame reaches 2.0 and keeps the
        // order, and the fifth, at 2.5, sorts again.
        const bool resortStatic = rebuildStatic || glm::distance(eye, staticSortEye) > kResortDistance;

        for (auto* lists : {&dynamicScratch, &translucentScratch}) for (auto& v : *lists) v.clear();
        // Without a rebuild the CPU copies stay filled, so that a re-sort can work on them without
        // reading the items again.
        if (rebuildStatic) for (auto& v : staticInstances) v.clear();
        translucentOrder.clear();

        for (std::size_t i = 0; i < list.items.size(); ++i) {
            const engine::DrawItem& item = list.items[i];
            const std::size_t slot = MeshSlot(item.mesh);
            // Fully transparent items are dropped, though their mesh kind has already been
            // checked. Partly transparent ones, static or not, go through the per-frame
            // translucent list.
            if (item.color.a <= 0.0f) continue;
            if (item.color.a < 1.0f) {
                translucentOrder.emplace_back(DistanceSquared(item.model, eye), i);
                continue;
            }
            const MeshInstance instance{item.model, item.color, glm::vec4(item.emission, item.isStatic ? 0.0f : 1.0f)};
            if (!item.isStatic) dynamicScratch[slot].push_back(instance);
            else if (rebuildStatic) staticInstances[slot].push_back(instance);
        }
        // Far to near, so nearer glass blends over what is behind it.
        std::sort(translucentOrder.begin(), translucentOrder.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // Pushing in sorted order carries the far-to-near order into each mesh kind's list, and
        // the instances of one draw call are blended in that order.
        for (const auto& [distance, i] : translucentOrder) {
            const engine::DrawItem& item = list.items[i];
            translucentScratch[MeshSlot(item.mesh)].push_back({item.model, item.color, glm::vec4(item.emission, 0.0f)});
        }

        for (std::size_t slot = 0; slot < kMeshKinds; ++slot) {
            if (resortStatic) {
                std::sort(staticInstances[slot].begin(), staticInstances[slot].end(), [eye](const MeshInstance& a, const MeshInstance& b) {
                    return DistanceSquared(a.model, eye) < DistanceSquared(b.model, eye);
                });
                // Sorting changes the order of the instances, so the buffer is uploaded again even
                // when the set itself is unchanged.
                meshes[slot].batches[kStatic].Fill(staticInstances[slot]);
            }
            meshes[slot].batches[kDynamic].Fill(dynamicScratch[slot]);
            meshes[slot].batches[kTranslucent].Fill(translucentScratch[slot]);
        }
        stats.staticUploaded = resortStatic;
        // Updated only together with the sort, or the distance test would compare against an eye
        // the lists were never sorted for.
        if (resortStatic) staticSortEye = eye;
        cachedStaticVersion = list.staticVersion;
        cachedStaticCount = staticCount;
    }

    // Expects the caller to have made the current pass's program active and set its frame-wide
    // uniforms; here only the cube switches vary, written for both shader stages before each draw.
    void DrawMeshes(std::initializer_list<BatchSlot> slots) {
        for (const MeshGpu& mesh : meshes) {
            for (BatchSlot slot : slots) {
                const InstanceStream& batch = mesh.batches[slot];
                if (batch.count == 0) continue;
                glUniform1i(pass->cubeEdges, mesh.cubeEdges ? 1 : 0);
                glUniform1i(pass->cubeEdgesAt, mesh.cubeEdges ? 1 : 0);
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
        // Clamping the strength keeps the shader's alpha within 0 to 1, whatever the list holds.
        for (const engine::ShadowBlob& blob : list.shadows)
            shadowScratch.push_back({glm::vec4(blob.position, blob.radius), glm::clamp(blob.strength, 0.0f, 1.0f)});
        shadows.Fill(shadowScratch);
        glUseProgram(shadowProgram.Id());
        glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glBindVertexArray(shadows.vao.Id());
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, shadows.count);
        ++stats.drawCalls;
    }

    // The vertex stage puts the quad at depth 1, the value the depth buffer was cleared to, so it
    // passes only under GL_LEQUAL. Draw sets that, and switches culling off, before calling this.
    // A sky whose top colour has no alpha is skipped and leaves the clear colour visible.
    void DrawSky(const engine::Atmosphere& air) {
        if (air.skyTop.a <= 0.0f) return;
        glUseProgram(skyProgram.Id());
        glUniform4fv(skyTop, 1, glm::value_ptr(air.skyTop));
        glUniform4fv(skyBottom, 1, glm::value_ptr(air.skyBottom));
        glBindVertexArray(skyQuad.Id());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats.drawCalls;
    }

    // The light, fog and lanterns every mesh pass shares.
    void SetLighting(const engine::RenderList& list) {
        const engine::Atmosphere& air = list.atmosphere;
        const float lightLength = glm::length(air.lightDirection);
        // lightDirection is the way the light travels, so it is negated to point back at the
        // source. A direction of nearly zero length cannot be normalised, and the light then comes
        // from straight above.
        const glm::vec3 toLight = lightLength > 1e-6f ? -air.lightDirection / lightLength : glm::vec3(0.0f, 1.0f, 0.0f);
        glUniform3fv(pass->toLight, 1, glm::value_ptr(toLight));
        glUniform3fv(pass->sun, 1, glm::value_ptr(air.lightColor));
        // The fog colour is given as a display value while the shader mixes in linear light and
        // encodes with 1/2.2 at the end. Raising it to 2.2 here makes full fog come out as the
        // colour that was given.
        const glm::vec3 fog = glm::pow(glm::clamp(glm::vec3(air.fogColor), 0.0f, 1.0f), glm::vec3(2.2f));
        glUniform3fv(pass->fogColor, 1, glm::value_ptr(fog));
        glUniform1f(pass->fogDensity, std::max(air.fogDensity, 0.0f));
        // The plain program has no light uniforms to fill.
        if (pass != &litPass) return;
        std::array<glm::vec4, kMaxLights> lights{};
        std::array<glm::vec3, kMaxLights> colors{};
        // Lights beyond the fourth are left out, so the order of the list decides which ones
        // shine.
        const int count = static_cast<int>(std::min(list.lights.size(), kMaxLights));
        for (int i = 0; i < count; ++i) {
            const engine::LightItem& light = list.lights[static_cast<std::size_t>(i)];
            // The shader divides by the range, hence the small floor. Brightness falls with the
            // square of the remaining share: halfway out it is 0.5 * 0.5 = 0.25 of the full value
            // before the angle term.
            lights[i] = glm::vec4(light.position, std::max(light.range, 1e-3f));
            colors[i] = light.color;
        }
        glUniform1i(pass->lightCount, count);
        glUniform4fv(pass->lights, kMaxLights, glm::value_ptr(lights[0]));
        glUniform3fv(pass->lightColors, kMaxLights, glm::value_ptr(colors[0]));
    }

    // A plain box has kind 0 and is drawn through the atlas like a glyph, with both corners at the
    // centre of the solid patch so that each pixel reads full coverage. Rounded or outlined boxes,
    // ellipses and triangles take the distance path. There an outline of 2 keeps a pixel 1 inside
    // the edge (d = -1) at full alpha and drops one 3 inside to zero.
    void AddRect(const engine::RectItem& rect) {
        const glm::vec2 solid = font.SolidUv();
        const float kind = rect.shape == engine::RectShape::Box ? (rect.radius > 0.0f || rect.outline > 0.0f ? 1.0f : 0.0f)
                         : rect.shape == engine::RectShape::Ellipse ? 2.0f : 3.0f;
        overlayScratch.push_back({glm::vec4(rect.min, rect.max), glm::vec4(solid, solid), rect.color,
                                  glm::vec4(kind, rect.radius, rect.outline, static_cast<float>(rect.rotation))});
    }

    // Pieces of text between which a line may break: words, runs of spaces, line ends.
    struct Piece {
        // Whole words or runs of spaces. A line end is a piece of its own with empty text and no
        // width.
        std::string text;
        glm::vec4 color;
        float width;
        bool space;
        bool newline;
    };

    // Works in three steps: cut the coloured runs into measured pieces, group the pieces into
    // lines, then place each line and append its glyph quads. Without a box, position is the start
    // of the first baseline, and wrapping and alignment do not apply.
    void AddText(const engine::TextItem& item) {
        std::vector<engine::TextRun> runs;
        if (item.markup) {
            runs = engine::ParseColorMarkup(item.text, item.color);
            for (engine::TextRun& run : runs)
                if (run.color != item.color) run.color.a *= item.color.a;   // a fading text fades its colours too
        } else {
            runs.push_back({item.text, item.color});
        }
        std::vector<Piece> pieces;
        for (const engine::TextRun& run : runs) {
            std::size_t i = 0;
            while (i < run.text.size()) {
                // Comparing bytes is enough for UTF-8, because no byte of a multi-byte character
                // equals a space or a line end; the cuts therefore never split a character.
                const char c = run.text[i];
                if (c == '\n') {
                    pieces.push_back({"", run.color, 0.0f, false, true});
                    ++i;
                    continue;
                }
                const bool space = c == ' ';
                std::size_t j = i;
                while (j < run.text.size() && run.text[j] != '\n' && (run.text[j] == ' ') == space) ++j;
                std::string part = run.text.substr(i, j - i);
                // Kerning starts afresh in each piece. Drawing lays out the same pieces
                // separately, so the widths summed here match what appears on screen.
                const float w = font.MeasureWidth(part, item.size);
                pieces.push_back({std::move(part), run.color, w, space, false});
                i = j;
            }
        }
        const bool boxed = item.boxMax.x > item.boxMin.x;
        const float boxWidth = item.boxMax.x - item.boxMin.x;
        // Lines as ranges of pieces, with their widths (trailing spaces not counted).
        std::vector<std::pair<std::size_t, std::size_t>> lines;
        std::vector<float> widths;
        std::size_t start = 0;
        // width includes spaces already passed, while solid stops at the last word. In a box 40
        // wide, a word of 20, a space of 5 and another word of 20 would reach 45, so the line ends
        // with solid 20 and the second word opens the next line.
        float width = 0.0f, solid = 0.0f;
        auto endLine = [&](std::size_t end) {
            lines.emplace_back(start, end);
            widths.push_back(solid);
            width = solid = 0.0f;
        };
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Piece& p = pieces[k];
            if (p.newline) {
                // The range stops before the line end and the next one starts after it, so the
                // newline piece belongs to neither line. Two in a row give an empty line that
                // still takes up height.
                endLine(k);
                start = k + 1;
                continue;
            }
            // Requiring k > start lets a word wider than the box stand on its line and overflow
            // rather than break again and again. Spaces never cause a break; they may hang past
            // the edge.
            if (item.wrap && boxed && !p.space && k > start && width + p.width > boxWidth) {
                endLine(k);
                start = k;
            }
            if (p.space && k == start && !lines.empty() && !pieces[k - 1].newline) {
                start = k + 1;   // a wrapped line does not start with the space it broke at
                continue;
            }
            width += p.width;
            if (!p.space) solid = width;
        }
        // Closes the last line, which no line end terminates. Empty text therefore yields one
        // empty line.
        endLine(pieces.size());

        const float lineHeight = font.LineHeight(item.size), ascent = font.Ascent(item.size);
        float baseline = item.position.y;
        if (boxed) {
            // y grows upward, so the first line sits at the top of the block. In a box from 0 to
            // 100, two lines of 20 make a block of 40; centred, its top is (0 + 100 + 40) / 2 = 70
            // and the text fills 30 to 70. End hangs the block from boxMax.y and Start rests it on
            // boxMin.y.
            const float block = static_cast<float>(lines.size()) * lineHeight;
            const float top = item.vertical == engine::TextAlign::End      ? item.boxMax.y
                            : item.vertical == engine::TextAlign::Center ? (item.boxMin.y + item.boxMax.y + block) * 0.5f
                                                                          : item.boxMin.y + block;
            // The line box reaches above capitals by the accent room: centred text is lifted by
            // half of it so that it looks centred.
            baseline = top - ascent + (item.vertical == engine::TextAlign::Center ? 0.08f * item.size : 0.0f);
        }
        for (std::size_t l = 0; l < lines.size(); ++l) {
            // Alignment uses widths[l], which leaves out trailing spaces, so a space left at a
            // wrap point does not push a centred or end-aligned line aside.
            float x = item.position.x;
            if (boxed) {
                x = item.horizontal == engine::TextAlign::Start  ? item.boxMin.x
                  : item.horizontal == engine::TextAlign::Center ? (item.boxMin.x + item.boxMax.x - widths[l]) * 0.5f
                                                                  : item.boxMax.x - widths[l];
            }
            for (std::size_t k = lines[l].first; k < lines[l].second; ++k) {
                const Piece& p = pieces[k];
                if (!p.space) {
                    glyphScratch.clear();
                    font.Layout(p.text, {x, baseline}, item.size, glyphScratch);
                    for (const GlyphQuad& glyph : glyphScratch)
                        overlayScratch.push_back({glm::vec4(glyph.min, glyph.max), glm::vec4(glyph.uvMin, glyph.uvMax), p.color});
                }
                // Spaces advance x by their measured width without producing quads.
                x += p.width;
            }
            baseline -= lineHeight;
        }
    }

    void DrawOverlay(const engine::RenderList& list, int width, int height) {
        overlayScratch.clear();
        // Rects and texts interleave by order, so a panel drawn over a label hides it.
        overlayOrder.clear();
        for (std::size_t i = 0; i < list.rects.size(); ++i) overlayOrder.push_back({list.rects[i].order, 0, i});
        for (std::size_t i = 0; i < list.texts.size(); ++i) overlayOrder.push_back({list.texts[i].order, 1, i});
        // Equal orders put rectangles beneath texts, and within one kind the stable sort keeps the
        // order in which the list holds them.
        std::stable_sort(overlayOrder.begin(), overlayOrder.end(), [](const auto& a, const auto& b) {
            return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
        });
        for (const auto& [order, kind, index] : overlayOrder) {
            if (kind == 0) AddRect(list.rects[index]);
            else AddText(list.texts[index]);
        }
        stats.overlayQuads = overlayScratch.size();
        if (overlayScratch.empty()) return;
        // The overlay goes out in a single draw call. Instances are blended in buffer order, so
        // the order built above becomes the layering on screen.
        overlay.Fill(overlayScratch);
        glUseProgram(overlayProgram.Id());
        glUniform2f(overlayScreen, static_cast<float>(width), static_cast<float>(height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas.Id());
        glBindVertexArray(overlay.vao.Id());
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, overlay.count);
        ++stats.drawCalls;
    }

    void Draw(const engine::RenderList& list, int width, int height) {
        // Reset first, so a frame that returns early for an empty window reports zeros rather than
        // the previous frame's figures.
        stats = RenderStats{};
        glViewport(0, 0, std::max(width, 0), std::max(height, 0));
        glDepthMask(GL_TRUE);  // glClear honours the depth mask
        glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Returning before the aspect ratio is computed avoids a division by zero, and the static
        // cache is left as it was.
        if (width <= 0 || height <= 0) return;  // minimised

        const glm::mat4 view = GlViewMatrix(list.camera);
        const glm::mat4 viewProjection =
            GlProjectionMatrix(list.camera, static_cast<float>(width) / static_cast<float>(height)) * view;
        // The eye from the matrix itself, so lighting can never disagree with the picture.
        const glm::vec3 eye(glm::inverse(list.camera.worldToCamera)[3]);
        Gather(list, eye);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(kFrontFacesClockwise ? GL_CW : GL_CCW);
        glDisable(GL_BLEND);
        // Chosen before SetLighting and DrawMeshes, which both write through pass. The two
        // programs keep separate uniform values, so the whole set is written again each frame for
        // the one in use.
        pass = list.lights.empty() ? &plainPass : &litPass;
        glUseProgram(pass->program.Id());
        glUniformMatrix4fv(pass->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(pass->eye, 1, glm::value_ptr(eye));
        glUniform3fv(pass->eyeAt, 1, glm::value_ptr(eye));
        SetLighting(list);
        // Opaque meshes come first because they write the depth that the sky, shadows and
        // translucent meshes are tested against.
        DrawMeshes({kStatic, kDynamic});

        // The sky last among the opaque, at the far plane: only the pixels nothing covers pay for it.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        DrawSky(list.atmosphere);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);

        // Blended passes test against the opaque depth but leave it alone.
        glEnable(GL_BLEND);
        // Alpha uses its own factors so that the target's alpha builds up correctly: 0.5 drawn
        // over an opaque 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 =
        // 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the shadows toward the eye in depth, which adds to the small lift
        // in their vertex shader and helps where the ground is seen at a shallow angle.
        glPolygonOffset(-1.0f, -1.0f);
        DrawShadows(list, viewProjection);
        glDisable(GL_POLYGON_OFFSET_FILL);

        glEnable(GL_CULL_FACE);
        // The sky and shadow passes switch programs, so the mesh program is made current again.
        // Its uniforms belong to the program object and still hold this frame's values.
        glUseProgram(pass->program.Id());
        DrawMeshes({kTranslucent});

        // Overlay quads have their own winding and sit on top of the scene, so neither culling nor
        // the depth test may reject them.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        DrawOverlay(list, width, height);

        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        glUseProgram(0);
    }
};

// Compiles the shaders and uploads the atlas and meshes at once, so the context has to be current
// here, and a failure leaves the constructor as an exception.
GlRenderer::GlRenderer(Font font) : m_impl(std::make_unique<Impl>(std::move(font))) {}
// Defined here because destroying the unique_ptr needs the complete Impl type, which exists only
// in this file.
GlRenderer::~GlRenderer() = default;

void GlRenderer::Draw(const engine::RenderList& list, int drawableWidth, int drawableHeight) {
    m_impl->Draw(list, drawableWidth, drawableHeight);
}

// This reference and the one from LastFrame point into Impl and stay valid as long as the renderer
// does; the statistics are overwritten by the next Draw.
const Font& GlRenderer::TextFont() const { return m_impl->font; }
const RenderStats& GlRenderer::LastFrame() const { return m_impl->stats; }

}  // namespace platform
