#include "platform/sdl/GlObjects.h"

#include <gtest/gtest.h>

namespace {

// The browser build's WebGL 2 compiles GLSL ES 3.00: the desktop's 3.30 sources are given its
// version line and the default precisions ES fragment shaders must have.
TEST(ShaderTranslation, TheDesktopVersionLineBecomesEsWithPrecisionsAndTheRestStays) {
    const std::string body = "\nlayout(location = 0) in vec3 aPosition;\nvoid main() { gl_Position = vec4(aPosition, 1.0); }\n";
    const std::string es = platform::TranslateShaderForGles("#version 330 core" + body);
    ASSERT_TRUE(es.starts_with("#version 300 es\n")) << es;
    EXPECT_NE(es.find("precision highp float;"), std::string::npos);
    EXPECT_NE(es.find("precision mediump sampler2D;"), std::string::npos);
    EXPECT_NE(es.find("precision highp sampler2DShadow;"), std::string::npos);
    EXPECT_TRUE(es.ends_with(body));
    EXPECT_EQ(es.find("330"), std::string::npos);
}

TEST(ShaderTranslation, ASourceWithoutTheDesktopVersionLineIsLeftAlone) {
    for (const char* source : {"", "#version 300 es\nvoid main() {}", "void main() {}", " #version 330 core\n"})
        EXPECT_EQ(platform::TranslateShaderForGles(source), source);
}

}  // namespace
