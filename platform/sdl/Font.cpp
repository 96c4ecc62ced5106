/*
 * Turns a TrueType file into a glyph atlas and lays text out as quads that sample it. Load reads
 * the file, has stb_truetype bake a fixed set of characters into the smallest of three atlas sizes
 * that holds them, and stores the results in a Data block that copies of the font share. Measuring
 * and layout both go through Walk, which decodes UTF-8, applies kerning and scales the baked
 * metrics to the requested size. The Locate functions find a font file on disk and fall back to
 * asking fontconfig.
 */
#include "platform/sdl/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC  // private to this file, so no other copy of stb_truetype can clash
#include <stb_truetype.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

namespace platform {

// info keeps raw pointers into the bytes of file, so file must not be resized or replaced once
// stbtt_InitFont has run. glyphs and glyphIndex are filled together and hold the same keys, which
// Walk relies on when it looks up the second after finding the first.
struct Font::Data {
    std::string path;
    std::vector<unsigned char> file;  // stbtt_fontinfo points into it (kerning at layout time)
    stbtt_fontinfo info{};
    float unitsToBaked = 0.0f;        // font units to pixels at kBakedPixelHeight
    float ascent = 0.0f, lineHeight = 0.0f;  // at kBakedPixelHeight
    std::unordered_map<char32_t, stbtt_packedchar> glyphs;
    std::unordered_map<char32_t, int> glyphIndex;
    std::vector<std::uint8_t> atlas;
    int atlasWidth = 1024, atlasHeight = 0;
    glm::vec2 solidUv{0.0f};
};

namespace {

constexpr int kPadding = 4;   // keeps neighbours apart in the first mip levels
constexpr int kSolidSize = 4;

// Printable ASCII, Latin-1 and the punctuation that dialogue text tends to use.
std::vector<int> BakedCodepoints() {
    std::vector<int> codepoints;
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    // U+FFFD is baked because NextCodepoint returns it for malformed input. If the font lacks it,
    // Walk shows '?' instead.
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0xFFFD})
        codepoints.push_back(c);
    return codepoints;
}

// Next code point of a UTF-8 string; malformed bytes read as U+FFFD, one byte at a time.
char32_t NextCodepoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // The high bits of the lead byte give the sequence length, and 0 marks a byte that cannot
    // start one. For E2 80 94 the lead gives 3; its low four bits leave 2, and adding six bits
    // from each following byte gives 0x80 and then 0x2014, the em dash.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text is treated as malformed too, so the reads below
    // stay inside the string.
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = length == 1 ? lead : (lead & (0x7F >> length));
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a possible lead. E2 followed by "AB" gives U+FFFD, then 'A', then 'B'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("Cannot load font {}: {}", path, std::strerror(errno)));
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error(fmt::format("Cannot load font {}: read error", path));
    return bytes;
}

}  // namespace

Font Font::Load(const std::string& path) {
    auto data = std::make_shared<Data>();
    data->path = path;
    data->file = ReadFile(path);
    auto fail = [&](std::string_view why) { return std::runtime_error(fmt::format("Cannot load font {}: {}", path, why)); };

    // stb_truetype trusts its input, so reject what is obviously not a font before parsing.
    if (data->file.size() < 12) throw fail("file too short to be a TrueType font");
    int offset = stbtt_GetFontOffsetForIndex(data->file.data(), 0);
    if (offset < 0 || static_cast<std::size_t>(offset) >= data->file.size()) throw fail("not a TrueType font");
    if (!stbtt_InitFont(&data->info, data->file.data(), offset)) throw fail("not a TrueType font (tables missing)");

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&data->info, &ascent, &descent, &lineGap);
    // The scale makes ascent minus descent equal kBakedPixelHeight; descent is negative in font
    // units. With ascent 1900, descent -500 and no line gap, the scale is 48 / 2400 = 0.02, the
    // ascent 38 pixels and the line height 48.
    data->unitsToBaked = stbtt_ScaleForPixelHeight(&data->info, kBakedPixelHeight);
    data->ascent = static_cast<float>(ascent) * data->unitsToBaked;
    data->lineHeight = static_cast<float>(ascent - descent + lineGap) * data->unitsToBaked;

    std::vector<int> codepoints = BakedCodepoints();
    // Parallel to codepoints: packed[k] describes codepoints[k], and the loop that fills the glyph
    // map depends on it.
    std::vector<stbtt_packedchar> packed(codepoints.size());
    bool fitted = false;
    for (int height : {512, 1024, 2048}) {
        data->atlasHeight = height;
        // Each attempt starts from a zeroed atlas, since a failed one may have left some glyphs
        // drawn at positions that no longer apply.
        data->atlas.assign(static_cast<std::size_t>(data->atlasWidth) * static_cast<std::size_t>(height), 0);
        // The bottom rows hold the solid patch; glyphs go above it.
        const int packHeight = height - 2 * kSolidSize;
        stbtt_pack_context context;
        if (!stbtt_PackBegin(&context, data->atlas.data(), data->atlasWidth, packHeight, data->atlasWidth, kPadding, nullptr))
            throw fail("cannot start baking glyphs");
        stbtt_pack_range range{};
        range.font_size = kBakedPixelHeight;
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = packed.data();
        fitted = stbtt_PackFontRanges(&context, data->file.data(), 0, &range, 1) != 0;
        stbtt_PackEnd(&context);
        if (fitted) break;
    }
    if (!fitted) throw fail("glyphs do not fit a 1024x2048 atlas");

    // In a 512-row atlas the glyphs end at row 503 and the patch fills rows 506 to 509, columns 4
    // to 7. Its centre is texel position (6, 508), far enough from the patch's edges that linear
    // filtering at full size reads only covered texels.
    const int solidX = kSolidSize, solidY = data->atlasHeight - 2 * kSolidSize + kSolidSize / 2;
    for (int y = solidY; y < solidY + kSolidSize; ++y)
        std::fill_n(data->atlas.begin() + y * data->atlasWidth + solidX, kSolidSize, std::uint8_t{255});
    data->solidUv = {(solidX + kSolidSize * 0.5f) / static_cast<float>(data->atlasWidth),
                     (solidY + kSolidSize * 0.5f) / static_cast<float>(data->atlasHeight)};

    for (std::size_t k = 0; k < codepoints.size(); ++k) {
        auto cp = static_cast<char32_t>(codepoints[k]);
        int index = stbtt_FindGlyphIndex(&data->info, codepoints[k]);
        // Index 0 is the font's missing-glyph entry. Space is kept even then, because text needs
        // its advance.
        if (index == 0 && cp != U' ') continue;  // the font lacks it: drawn as '?'
        data->glyphs.emplace(cp, packed[k]);
        data->glyphIndex.emplace(cp, index);
    }
    // Walk replaces unknown characters with '?' without checking that lookup, so a font without
    // one has to be refused here.
    if (!data->glyphs.contains(U'?')) throw fail("font has no '?' glyph");
    return Font(std::move(data));
}

const std::string& Font::Path() const { return m_data->path; }
float Font::LineHeight(float pixelHeight) const { return m_data->lineHeight * pixelHeight / kBakedPixelHeight; }
float Font::Ascent(float pixelHeight) const { return m_data->ascent * pixelHeight / kBakedPixelHeight; }
const std::vector<std::uint8_t>& Font::AtlasPixels() const { return m_data->atlas; }
int Font::AtlasWidth() const { return m_data->atlasWidth; }
int Font::AtlasHeight() const { return m_data->atlasHeight; }
glm::vec2 Font::SolidUv() const { return m_data->solidUv; }

float Font::MeasureWidth(std::string_view utf8, float pixelHeight) const { return Walk(utf8, {0.0f, 0.0f}, pixelHeight, nullptr); }

void Font::Layout(std::string_view utf8, glm::vec2 origin, float pixelHeight, std::vector<GlyphQuad>& out) const {
    Walk(utf8, origin, pixelHeight, &out);
}

// Moves a pen through the text and returns the widest line's width. With out null it only
// measures, so MeasureWidth and Layout cannot disagree. Glyph metrics are stored at the baked
// height and multiplied by scale; at 24 pixels the scale is 0.5.
float Font::Walk(std::string_view utf8, glm::vec2 origin, float pixelHeight, std::vector<GlyphQuad>* out) const {
    const Data& d = *m_data;
    const float scale = pixelHeight / kBakedPixelHeight;
    const float invW = 1.0f / static_cast<float>(d.atlasWidth), invH = 1.0f / static_cast<float>(d.atlasHeight);
    float widest = 0.0f, pen = 0.0f, baseline = origin.y;
    int previous = -1;  // glyph index of the previous character on this line, for kerning
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodepoint(utf8, i);
        if (cp == U'\n') {
            widest = std::max(widest, pen);
            pen = 0.0f;
            baseline -= LineHeight(pixelHeight);
            previous = -1;
            continue;
        }
        if (cp == U'\r') continue;
        auto found = d.glyphs.find(cp);
        if (found == d.glyphs.end()) {
            cp = U'?';
            found = d.glyphs.find(cp);
        }
        const int index = d.glyphIndex.at(cp);
        // Kerning comes in font units, so it is converted to baked pixels first and then to the
        // requested size. It shifts the pen before the glyph is placed.
        if (previous >= 0) pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&d.info, previous, index)) * d.unitsToBaked * scale;
        const stbtt_packedchar& g = found->second;
        // A glyph without width, such as a space, adds no quad but still moves the pen below.
        if (out && g.x1 > g.x0) {
            const float x = origin.x + pen;
            // The baked offsets grow downward while layout y grows upward, so yoff2 gives the
            // bottom edge and is paired with the atlas row y1. With baseline 100, scale 0.5, yoff
            // -30 and yoff2 5, the quad runs from y 97.5 to 115.
            out->push_back({{x + g.xoff * scale, baseline - g.yoff2 * scale},
                            {x + g.xoff2 * scale, baseline - g.yoff * scale},
                            {g.x0 * invW, g.y1 * invH},
                            {g.x1 * invW, g.y0 * invH}});
        }
        pen += g.xadvance * scale;
        previous = index;
    }
    // The last line has no '\n' to record its width, so the pen is compared once more.
    return std::max(widest, pen);
}

namespace {

// Returns an empty string when the command cannot be run or prints nothing. The shell's own
// complaint about a missing fc-match is discarded, so that case looks like any other without an
// answer.
std::string AskFontconfig(const std::string& pattern) {
    // The pattern is ours, not user text; quotes would break the command, so refuse them.
    if (pattern.find_first_of("'\\") != std::string::npos) return {};
    std::string command = fmt::format("fc-match -f '%{{file}}' '{}' 2>/dev/null", pattern);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string answer;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) answer += buffer.data();
    pclose(pipe);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) answer.pop_back();
    return answer;
}

}  // namespace

std::string LocateFont(const std::vector<std::string>& paths, const std::string& fontconfigPattern) {
    std::vector<std::string> tried;
    std::error_code ec;
    for (const std::string& path : paths) {
        // The error_code overload makes a path that cannot be examined count as missing instead of
        // throwing, so the search goes on.
        if (std::filesystem::is_regular_file(path, ec)) return path;
        tried.push_back(path);
    }
    if (!fontconfigPattern.empty()) {
        std::string answer = AskFontconfig(fontconfigPattern);
        if (!answer.empty() && std::filesystem::is_regular_file(answer, ec)) return answer;
        tried.push_back(answer.empty() ? fmt::format("fc-match '{}' (no answer)", fontconfigPattern)
                                       : fmt::format("fc-match '{}' -> {} (missing)", fontconfigPattern, answer));
    }
    throw std::runtime_error(fmt::format("Font not found; tried: {}", fmt::join(tried, ", ")));
}

std::string LocateDefaultFont() {
    try {
        return LocateFont({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, "DejaVuSans");
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(fmt::format("{} (install the fonts-dejavu-core package)", e.what()));
    }
}

}  // namespace platform
