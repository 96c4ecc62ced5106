/*
 * Checks a font's text measuring, glyph layout, atlas and file loading. The fixture loads the
 * default font once for its suite, and its tests reach it through a const reference, measuring
 * strings against each other or against bounds derived from the font size. The FontFiles tests
 * work without the fixture and expect failures to arrive as one-line std::runtime_error messages
 * that name the paths involved.
 */
#include "platform/sdl/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::Font;
using platform::GlyphQuad;

namespace {

class FontTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The tests only read the font, so one instance
    // can serve them.
    static void SetUpTestSuite() { s_font = new Font(Font::Load(platform::LocateDefaultFont())); }
    static void TearDownTestSuite() {
        delete s_font;
        s_font = nullptr;
    }
    const Font& font() const { return *s_font; }
    static Font* s_font;
};
Font* FontTest::s_font = nullptr;

// Font::Layout writes into a vector the caller supplies; a fresh one per call means the result
// holds the quads of this text alone.
std::vector<GlyphQuad> Layout(const Font& font, std::string_view text, glm::vec2 origin, float size) {
    std::vector<GlyphQuad> quads;
    font.Layout(text, origin, size, quads);
    return quads;
}

}  // namespace

TEST_F(FontTest, WidthGrowsWithTextAndScalesWithSize) {
    EXPECT_EQ(font().MeasureWidth("", 24.0f), 0.0f);
    const float w24 = font().MeasureWidth("Quenvale", 24.0f);
    EXPECT_GT(w24, 24.0f * 3);  // eight letters are far wider than three ems... of height
    // Width is linear in size to within 1e-3, which rounding each advance to whole pixels would
    // normally break.
    EXPECT_NEAR(font().MeasureWidth("Quenvale", 48.0f), 2.0f * w24, 1e-3f);
    EXPECT_GT(font().MeasureWidth("WWW", 24.0f), font().MeasureWidth("iii", 24.0f));
    EXPECT_GT(font().MeasureWidth("ab", 24.0f), font().MeasureWidth("a", 24.0f));
}

TEST_F(FontTest, MultiLineTextMeasuresItsWidestLine) {
    // The widest line sits in the middle, so measuring just the first or last line, or adding the
    // lines up, would fail here.
    EXPECT_FLOAT_EQ(font().MeasureWidth("short\nmuch longer line\nmid", 20.0f), font().MeasureWidth("much longer line", 20.0f));
}

TEST_F(FontTest, LayoutPutsGlyphsOnTheBaselineLeftToRightAndLinesBelow) {
    const glm::vec2 origin(100.0f, 200.0f);
    const auto quads = Layout(font(), "Hg x", origin, 32.0f);
    ASSERT_EQ(quads.size(), 3u);  // the space draws nothing
    const GlyphQuad& h = quads[0];
    const GlyphQuad& g = quads[1];
    EXPECT_NEAR(h.min.y, origin.y, 1.5f);                // H sits on the baseline
    EXPECT_GT(h.max.y, origin.y + 0.5f * 32.0f);         // and rises above it
    EXPECT_LE(h.max.y, origin.y + font().Ascent(32.0f) + 1.0f);
    EXPECT_LT(g.min.y, origin.y - 3.0f);                 // g descends below it
    EXPECT_GE(h.min.x, origin.x - 1.0f);
    EXPECT_GT(g.min.x, h.min.x);
    EXPECT_GT(quads[2].min.x, g.max.x);                  // the space advanced the pen
    // Atlas rows grow downwards while screen y grows upwards: the top of a glyph has the smaller v.
    EXPECT_LT(h.uvMax.y, h.uvMin.y);

    const auto twoLines = Layout(font(), "H\nH", origin, 32.0f);
    ASSERT_EQ(twoLines.size(), 2u);
    // A newline takes the pen back to the origin's x. Screen y grows upwards, so the second line
    // has the smaller y and first minus second is a positive line height.
    EXPECT_FLOAT_EQ(twoLines[1].min.x, twoLines[0].min.x);
    EXPECT_NEAR(twoLines[0].min.y - twoLines[1].min.y, font().LineHeight(32.0f), 1e-3f);
}

TEST_F(FontTest, UnknownAndMalformedCharactersStillTakeOneGlyph) {
    const float question = font().MeasureWidth("?", 24.0f);
    // A well-formed character counts once however many bytes encode it: these three bytes are as
    // wide as one question mark, not three.
    EXPECT_FLOAT_EQ(font().MeasureWidth("\xe4\xb8\xad", 24.0f), question);  // U+4E2D is not baked
    const float replacement = font().MeasureWidth("\xef\xbf\xbd", 24.0f);  // U+FFFD
    EXPECT_FLOAT_EQ(font().MeasureWidth("\xff", 24.0f), replacement);
    // Malformed input is replaced byte by byte, so the two bytes of this truncated sequence give
    // two replacement glyphs.
    EXPECT_FLOAT_EQ(font().MeasureWidth("\xe2\x82", 24.0f), 2 * replacement);  // cut off at the end
    EXPECT_EQ(Layout(font(), "\xe2\x82", {0, 0}, 24.0f).size(), 2u);
    EXPECT_GT(font().MeasureWidth("caf\xc3\xa9 \xe2\x80\xa6", 24.0f), font().MeasureWidth("caf", 24.0f));
}

TEST_F(FontTest, AtlasHasASolidPatchForUntexturedQuads) {
    const glm::vec2 uv = font().SolidUv();
    const int x = static_cast<int>(uv.x * static_cast<float>(font().AtlasWidth()));
    const int y = static_cast<int>(uv.y * static_cast<float>(font().AtlasHeight()));
    // The texels around the chosen one must be solid too, so linear filtering at that point cannot
    // blend in a darker neighbour.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(font().AtlasPixels()[static_cast<std::size_t>((y + dy) * font().AtlasWidth() + x + dx)], 255);
}

TEST(FontFiles, MissingFontNamesEveryPlaceTried) {
    try {
        platform::LocateFont({"/nonexistent/one.ttf", "/nonexistent/two.ttf"}, "");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("/nonexistent/one.ttf"), std::string::npos) << message;
        EXPECT_NE(message.find("/nonexistent/two.ttf"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // A missing candidate is not an error while a later one exists: the search moves on and
    // returns that path.
    EXPECT_EQ(platform::LocateFont({"/nonexistent/one.ttf", platform::LocateDefaultFont()}, ""), platform::LocateDefaultFont());
}

TEST(FontFiles, UnreadableOrBrokenFilesAreOneLineErrorsNamingTheFile) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "font_files_test";
    std::filesystem::create_directories(dir);
    const std::string garbage = (dir / "garbage.ttf").string(), tiny = (dir / "tiny.ttf").string();
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before Load opens it.
    std::ofstream(garbage) << std::string(4096, 'x');
    std::ofstream(tiny) << "ttf";
    // Covers a file of ample size without font data, one too short for a font header, and one that
    // does not exist.
    for (const std::string& path : {garbage, tiny, (dir / "absent.ttf").string()}) {
        try {
            Font::Load(path);
            // ADD_FAILURE records the failure without leaving the test, so the remaining paths are
            // still tried.
            ADD_FAILURE() << "loaded " << path;
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}
