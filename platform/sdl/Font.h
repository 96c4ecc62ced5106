#pragma once
// A TrueType font baked into a single-channel atlas when it is loaded, with text layout and
// measurement. Nothing here touches OpenGL: the renderer uploads the atlas and draws the
// quads this class lays out, so measurement always agrees with what is drawn.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One glyph on screen: pixels with the origin bottom-left, and the atlas coordinates of
// the two corners.
struct GlyphQuad {
    glm::vec2 min;
    glm::vec2 max;
    glm::vec2 uvMin;
    glm::vec2 uvMax;
};

class Font {
public:
    // Glyphs are rasterised at this height; other sizes scale them (the atlas has mipmaps).
    static constexpr float kBakedPixelHeight = 48.0f;

    // Reads and bakes a TrueType file. Failure throws std::runtime_error naming the file and why.
    static Font Load(const std::string& path);

    const std::string& Path() const;

    // Width of the widest line of `utf8` at `pixelHeight`, in pixels, as Layout advances it.
    float MeasureWidth(std::string_view utf8, float pixelHeight) const;
    // Distance from one baseline to the next.
    float LineHeight(float pixelHeight) const;
    // Height above the baseline that the tallest glyphs reach.
    float Ascent(float pixelHeight) const;

    // Appends one quad per visible glyph. The first baseline starts at `origin` (pixels,
    // origin bottom-left); '\n' starts the next line below. A character the font lacks is
    // drawn as '?'.
    void Layout(std::string_view utf8, glm::vec2 origin, float pixelHeight, std::vector<GlyphQuad>& out) const;

    // The atlas: AtlasWidth() * AtlasHeight() coverage bytes, first row at v = 0.
    const std::vector<std::uint8_t>& AtlasPixels() const;
    int AtlasWidth() const;
    int AtlasHeight() const;
    // Atlas coordinates of a fully covered patch, so untextured rectangles can share the
    // text pass.
    glm::vec2 SolidUv() const;

private:
    struct Data;
    explicit Font(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}
    float Walk(std::string_view utf8, glm::vec2 origin, float pixelHeight, std::vector<GlyphQuad>* out) const;

    std::shared_ptr<const Data> m_data;  // immutable once baked, so copies share it
};

// The first of `paths` that exists; failing that, the file fontconfig's fc-match names for
// `fontconfigPattern` (skipped when empty or when fc-match is not installed). Nothing found
// throws std::runtime_error listing every place tried.
std::string LocateFont(const std::vector<std::string>& paths, const std::string& fontconfigPattern);

// DejaVuSans from fonts-dejavu-core.
std::string LocateDefaultFont();

}  // namespace platform
