// Opens a real window and draws into it. Without a display these tests skip; CI runs them
// under Xvfb with Mesa's software renderer.
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/Window.h"

#include "engine/core/Log.h"
#include "png_reader.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::PrimitiveMesh;

namespace {

constexpr glm::vec4 kBackground{0.2f, 0.3f, 0.4f, 1.0f};
constexpr glm::vec3 kEye{0.0f, 6.0f, -5.0f};
constexpr glm::vec3 kTarget{0.0f, 0.5f, 0.0f};

glm::mat4 At(glm::vec3 p, float scale = 1.0f) { return glm::scale(glm::translate(glm::mat4(1.0f), p), glm::vec3(scale)); }

engine::DrawItem Item(PrimitiveMesh mesh, glm::vec3 position, glm::vec4 color, bool isStatic = false) {
    engine::DrawItem item;
    item.mesh = mesh;
    item.model = At(position);
    item.color = color;
    item.isStatic = isStatic;
    return item;
}

// A 5x5 floor of tiles (tops at y = 0.5), a red cube in the middle, a green sphere to the
// East and a blue cone to the West, seen from the South-West-ish above.
engine::RenderList Scene() {
    engine::RenderList list;
    list.clearColor = kBackground;
    list.camera.worldToCamera = glm::lookAtLH(kEye, kTarget, glm::vec3(0, 1, 0));
    list.camera.position = kEye;
    list.staticVersion = 1;
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z)
            list.items.push_back(Item(PrimitiveMesh::Cube, {x, 0, z}, {0.55f, 0.6f, 0.5f, 1.0f}, true));
    list.items.push_back(Item(PrimitiveMesh::Cube, {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1.0f}));
    list.items.push_back(Item(PrimitiveMesh::Sphere, {2, 1, 0}, {0.1f, 0.8f, 0.1f, 1.0f}));
    list.items.push_back(Item(PrimitiveMesh::Cone, {-2, 1, 0}, {0.1f, 0.2f, 0.9f, 1.0f}));
    for (float x : {-2.0f, 0.0f, 2.0f}) list.shadows.push_back({{x, 0.5f, 0.0f}, 0.5f, 0.6f});
    return list;
}

const engine::ShadowBlob kLoneShadow{{1.0f, 0.5f, -1.0f}, 0.45f, 0.7f};  // on an empty tile

class WindowedTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        platform::WindowOptions options;
        options.title = "Quenvale window test";
        options.width = 480;
        options.height = 320;
        try {
            window = std::make_unique<platform::Window>(options);
        } catch (const platform::NoDisplayError& e) {
            GTEST_SKIP() << "windowed test skipped: " << e.what();
        }
        renderer = std::make_unique<platform::GlRenderer>(platform::Font::Load(platform::LocateDefaultFont()));
        size = window->DrawableSize();
    }
    void TearDown() override {
        renderer.reset();  // GL objects go before the context
        window.reset();
    }

    platform::Image Render(const engine::RenderList& list) {
        renderer->Draw(list, size.x, size.y);
        platform::Image image = platform::ReadFramePixels(size.x, size.y);
        window->SwapBuffers();
        return image;
    }

    // Column and row (from the top) where a world point lands.
    glm::ivec2 PixelOf(const engine::RenderList& list, glm::vec3 world) const {
        const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
        const glm::vec4 clip = platform::GlProjectionMatrix(list.camera, aspect) * platform::GlViewMatrix(list.camera) * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(size.x)),
                static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(size.y))};
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
    glm::ivec2 size{0};
};

int Brightness(glm::ivec3 c) { return c.r + c.g + c.b; }

// Mean column of the pixels where `channel` clearly dominates; -1 if there are none.
float MeanColumnWhereDominant(const platform::Image& image, int channel) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const glm::ivec3 c = PixelAt(image, x, y);
            if (c[channel] > 90 && c[channel] > 2 * c[(channel + 1) % 3] && c[channel] > 2 * c[(channel + 2) % 3]) {
                sum += x;
                ++count;
            }
        }
    return count ? static_cast<float>(sum / count) : -1.0f;
}

}  // namespace

TEST_F(WindowedTest, ScreenshotShowsLitShapesShadowsRectsAndText) {
    engine::RenderList list = Scene();
    list.shadows.push_back(kLoneShadow);
    const float textSize = 28.0f;
    const glm::vec2 textAt{12.0f, 14.0f};
    list.texts.push_back({"Quenvale 42", textAt, textSize, {1, 1, 1, 1}});
    list.rects.push_back({{0.0f, static_cast<float>(size.y) - 20.0f}, {40.0f, static_cast<float>(size.y)}, {1, 0, 1, 1}});

    renderer->Draw(list, size.x, size.y);
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "quenvale_window_test.png").string();
    std::string error;
    ASSERT_TRUE(platform::SaveScreenshot(path, size.x, size.y, error)) << error;
    window->SwapBuffers();
    std::cout << "screenshot: " << path << "\n";
    const platform::Image shot = ReadPng(path);
    ASSERT_EQ(shot.width, size.x);
    ASSERT_EQ(shot.height, size.y);

    // Few draw calls: static tiles, the red cube, the sphere, the cone, shadows, overlay.
    EXPECT_EQ(renderer->LastFrame().drawCalls, 6);

    // Background in the corner nothing covers.
    const glm::ivec3 corner = PixelAt(shot, size.x - 2, 1);
    EXPECT_NEAR(corner.r, 255 * kBackground.r, 2);
    EXPECT_NEAR(corner.g, 255 * kBackground.g, 2);
    EXPECT_NEAR(corner.b, 255 * kBackground.b, 2);

    // The red cube where the camera maths puts it, lit (neither black nor washed out).
    const glm::ivec2 cube = PixelOf(list, {0.0f, 1.5f, 0.0f});  // middle of its top face
    const glm::ivec3 red = PixelAt(shot, cube.x, cube.y);
    EXPECT_GT(red.r, 120);
    EXPECT_GT(red.r, 2 * red.g);
    EXPECT_GT(red.r, 2 * red.b);

    // Not mirrored: East (the green sphere) right of the middle, West (the blue cone) left.
    const float green = MeanColumnWhereDominant(shot, 1), blue = MeanColumnWhereDominant(shot, 2);
    ASSERT_GE(green, 0.0f);
    ASSERT_GE(blue, 0.0f);
    EXPECT_GT(green, size.x * 0.6f);
    EXPECT_LT(blue, size.x * 0.4f);

    // The rect at the top-left: the saved image's first rows are the top of the screen.
    EXPECT_EQ(PixelAt(shot, 5, 3), glm::ivec3(255, 0, 255));
    EXPECT_NE(PixelAt(shot, 5, 25), glm::ivec3(255, 0, 255));

    // Text: bright pixels inside its measured box, none just right of it.
    const float width = renderer->TextFont().MeasureWidth("Quenvale 42", textSize);
    const int top = size.y - static_cast<int>(textAt.y + textSize), bottom = size.y - static_cast<int>(textAt.y) + 6;
    auto brightIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = x0; x < x1; ++x) n += Brightness(PixelAt(shot, x, y)) > 600 ? 1 : 0;
        return n;
    };
    const int inside = brightIn(static_cast<int>(textAt.x), static_cast<int>(textAt.x + width));
    EXPECT_GT(inside, static_cast<int>(0.08f * width * textSize)) << "text too faint";
    EXPECT_EQ(brightIn(static_cast<int>(textAt.x + width) + 4, static_cast<int>(textAt.x + width) + 60), 0);
}

TEST_F(WindowedTest, ShadowDarkensTheGroundSoftlyAndOnlyUnderItself) {
    engine::RenderList list = Scene();
    const platform::Image without = Render(list);
    list.shadows.push_back(kLoneShadow);
    const platform::Image with = Render(list);

    auto ratioAt = [&](glm::vec3 offset) {
        const glm::ivec2 p = PixelOf(list, kLoneShadow.position + offset * kLoneShadow.radius);
        return static_cast<float>(Brightness(PixelAt(with, p.x, p.y))) / static_cast<float>(Brightness(PixelAt(without, p.x, p.y)));
    };
    const float centre = ratioAt({0, 0, 0}), halfway = ratioAt({0.6f, 0, 0}), outside = ratioAt({1.3f, 0, 0});
    EXPECT_LT(centre, 0.55f);        // clearly dark in the middle
    EXPECT_GT(halfway, centre + 0.05f);  // lighter towards the rim: soft, not a hard disc
    EXPECT_LT(halfway, 0.95f);
    EXPECT_NEAR(outside, 1.0f, 0.02f);   // and nothing beyond its radius
}

TEST_F(WindowedTest, ALevelsAirShowsItsSkyFogLightAndLanterns) {
    engine::RenderList list = Scene();
    const platform::Image plain = Render(list);
    const glm::ivec2 floor = PixelOf(list, {1.0f, 0.5f, -1.0f});

    // The sky: its top colour at the top of the screen, its bottom colour at the bottom,
    // where no tile covers it; without one the clear colour shows.
    list.atmosphere.skyTop = {1.0f, 0.0f, 0.0f, 1.0f};
    list.atmosphere.skyBottom = {0.0f, 0.0f, 1.0f, 1.0f};
    const platform::Image sky = Render(list);
    const glm::ivec3 top = PixelAt(sky, 2, 1), bottom = PixelAt(sky, 2, size.y - 2);
    EXPECT_GT(top.r, 230);
    EXPECT_LT(top.b, 25);
    EXPECT_GT(bottom.b, 230);
    EXPECT_LT(bottom.r, 25);
    EXPECT_EQ(PixelAt(sky, floor.x, floor.y), PixelAt(plain, floor.x, floor.y)) << "the sky stays behind the board";

    // Thick fog turns the board toward its colour; a coloured sun tints what it lights.
    engine::RenderList foggy = Scene();
    foggy.atmosphere.fogColor = {1.0f, 1.0f, 1.0f, 1.0f};
    foggy.atmosphere.fogDensity = 0.5f;
    EXPECT_GT(Brightness(PixelAt(Render(foggy), floor.x, floor.y)), Brightness(PixelAt(plain, floor.x, floor.y)) + 150);
    engine::RenderList red = Scene();
    red.atmosphere.lightColor = {1.0f, 0.0f, 0.0f};
    const glm::ivec3 redFloor = PixelAt(Render(red), floor.x, floor.y), plainFloor = PixelAt(plain, floor.x, floor.y);
    EXPECT_GT(redFloor.r - redFloor.b, plainFloor.r - plainFloor.b + 20);

    // A lantern over that tile brightens it, and only near itself.
    engine::RenderList lit = Scene();
    lit.lights.push_back({{1.0f, 1.0f, -1.0f}, 1.5f, glm::vec3(0.0f, 0.0f, 1.0f)});
    const platform::Image lantern = Render(lit);
    const glm::ivec3 near = PixelAt(lantern, floor.x, floor.y);
    EXPECT_GT(near.b, plainFloor.b + 30);
    const glm::ivec2 far = PixelOf(lit, {-2.0f, 0.5f, 2.0f});
    EXPECT_EQ(PixelAt(lantern, far.x, far.y), PixelAt(plain, far.x, far.y));
}

TEST_F(WindowedTest, StaticCacheIsRebuiltWhenItsVersionChangesAndOnlyThen) {
    engine::RenderList list;
    list.clearColor = kBackground;
    list.camera.worldToCamera = glm::lookAtLH(glm::vec3(0, 3, -3), glm::vec3(0), glm::vec3(0, 1, 0));
    list.staticVersion = 7;
    list.items.push_back(Item(PrimitiveMesh::Cube, {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1.0f}, true));
    const glm::ivec2 middle = size / 2;

    Render(list);
    EXPECT_TRUE(renderer->LastFrame().staticUploaded);
    const platform::Image same = Render(list);
    EXPECT_FALSE(renderer->LastFrame().staticUploaded);
    EXPECT_GT(PixelAt(same, middle.x, middle.y).r, 2 * PixelAt(same, middle.x, middle.y).b);

    list.items[0].color = {0.1f, 0.1f, 0.9f, 1.0f};
    list.staticVersion = 8;
    const platform::Image changed = Render(list);
    EXPECT_TRUE(renderer->LastFrame().staticUploaded);
    EXPECT_GT(PixelAt(changed, middle.x, middle.y).b, 2 * PixelAt(changed, middle.x, middle.y).r);
}

TEST_F(WindowedTest, TranslucentItemsBlendOverWhatIsBehindThem) {
    engine::RenderList list;
    list.clearColor = {0, 0, 0, 1};
    list.camera.worldToCamera = glm::lookAtLH(glm::vec3(0, 0, -4), glm::vec3(0), glm::vec3(0, 1, 0));
    list.items.push_back(Item(PrimitiveMesh::Cube, {0, 0, 1}, {0.9f, 0.1f, 0.1f, 1.0f}));
    list.items.push_back(Item(PrimitiveMesh::Quad, {0, 0, -1}, {0.1f, 0.1f, 0.9f, 0.5f}));  // faces the camera
    const glm::ivec3 c = PixelAt(Render(list), size.x / 2, size.y / 2);
    EXPECT_GT(c.r, 60);
    EXPECT_GT(c.b, 60);
}

namespace {

struct Recorder : platform::WindowEvents {
    std::vector<std::string> lines;
    void OnFingerDown(std::int64_t id, glm::vec2 p) override { Add("finger down", id, p); }
    void OnFingerMove(std::int64_t id, glm::vec2 p) override { Add("finger move", id, p); }
    void OnFingerUp(std::int64_t id, glm::vec2 p) override { Add("finger up", id, p); }
    void OnMouseButtonDown(int button, glm::vec2 p) override { Add("mouse down", button, p); }
    void OnMouseButtonUp(int button, glm::vec2 p) override { Add("mouse up", button, p); }
    void OnMouseMove(glm::vec2 p) override { Add("mouse move", 0, p); }
    void OnKeyDown(SDL_Keycode key, bool repeat) override { lines.push_back(fmt::format("key down {}{}", SDL_GetKeyName(key), repeat ? " repeat" : "")); }
    void OnKeyUp(SDL_Keycode key) override { lines.push_back(fmt::format("key up {}", SDL_GetKeyName(key))); }
    void OnQuit() override { lines.push_back("quit"); }
    void Add(const char* what, std::int64_t id, glm::vec2 p) { lines.push_back(fmt::format("{} {} {:.1f},{:.1f}", what, id, p.x, p.y)); }
};

void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Button(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

}  // namespace

TEST_F(WindowedTest, EventsReachTheListenerInPixelsFromTheBottomLeft) {
    Recorder recorder;
    window->PumpEvents(recorder);  // whatever the window manager sent on opening
    recorder.lines.clear();
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);

    Push(Finger(SDL_FINGERDOWN, 3, 0.25f, 0.75f));
    Push(Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f));
    Push(Finger(SDL_FINGERUP, 3, 1.0f, 0.0f));
    Push(Button(SDL_MOUSEBUTTONDOWN, 0, 10, 20));
    Push(Button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 10, 20));  // SDL's echo of a finger: dropped
    Push(Key(SDL_KEYDOWN, SDLK_a));
    Push(Key(SDL_KEYUP, SDLK_a));
    Push(Key(SDL_KEYDOWN, SDLK_F11));  // fullscreen shortcut: not the game's key
    Push(Key(SDL_KEYUP, SDLK_F11));
    Push(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    Push(Key(SDL_KEYUP, SDLK_RETURN));
    Push(Key(SDL_KEYDOWN, SDLK_RETURN));  // plain Enter is the game's
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    window->PumpEvents(recorder);

    // Whatever the fullscreen toggles did to the size, the finger positions were taken
    // before; drop resize notifications the window manager may have added.
    const glm::ivec2 scale = window->DrawableSize() / glm::max(window->WindowSize(), glm::ivec2(1));
    ASSERT_EQ(scale, glm::ivec2(1)) << "this check assumes no high-DPI scaling";
    const std::vector<std::string> expected = {
        fmt::format("finger down 3 {:.1f},{:.1f}", 0.25f * w, 0.25f * h),
        fmt::format("finger move 3 {:.1f},{:.1f}", 0.5f * w, 0.5f * h),
        fmt::format("finger up 3 {:.1f},{:.1f}", w, h),
        fmt::format("mouse down 1 10.5,{:.1f}", h - 20.5f),
        "key down A",
        "key up A",
        "key down Return",
        "quit",
    };
    EXPECT_EQ(recorder.lines, expected);
    EXPECT_TRUE(window->QuitRequested());
}

TEST_F(WindowedTest, ShortcutKeysToggleFullscreen) {
    Recorder recorder;
    const bool before = window->IsFullscreen();
    Push(Key(SDL_KEYDOWN, SDLK_F11));
    Push(Key(SDL_KEYUP, SDLK_F11));
    window->PumpEvents(recorder);
    EXPECT_NE(window->IsFullscreen(), before);
    Push(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT));
    Push(Key(SDL_KEYUP, SDLK_RETURN, KMOD_RALT));
    window->PumpEvents(recorder);
    EXPECT_EQ(window->IsFullscreen(), before);
}

// With vsync off the window reports its frame time in the log; with vsync on it keeps quiet.
class WindowFrameTime : public ::testing::Test {
protected:
    void Open(bool vsync) {
        engine::Log::SetConsoleEnabled(false);
        platform::WindowOptions options;
        options.width = 160;
        options.height = 120;
        options.vsync = vsync;
        options.reportIntervalSeconds = 0.02;
        try {
            window = std::make_unique<platform::Window>(options);
        } catch (const platform::NoDisplayError& e) {
            GTEST_SKIP() << "windowed test skipped: " << e.what();
        }
    }
    void Run(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            glClear(GL_COLOR_BUFFER_BIT);
            window->SwapBuffers();
        }
    }
    engine::LogCapture log;
    std::unique_ptr<platform::Window> window;
};

TEST_F(WindowFrameTime, ReportedWhenVsyncIsOff) {
    Open(false);
    if (IsSkipped()) return;   // GTEST_SKIP in a helper only leaves the helper
    Run(0.15);
    EXPECT_TRUE(log.Contains("Frame time: median ")) << "no report in " << log.Entries().size() << " lines";
    EXPECT_GT(window->Frames().LastFrameSeconds(), 0.0);
}

// Also where the driver refuses vsync (Xvfb) and the window paces frames itself.
TEST_F(WindowFrameTime, QuietWhenVsyncIsOn) {
    Open(true);
    if (IsSkipped()) return;
    Run(0.15);
    EXPECT_FALSE(log.Contains("Frame time"));
    EXPECT_GT(window->Frames().LastFrameSeconds(), 0.0);
}

namespace {

// Sets or clears environment variables for one scope.
class ScopedEnv {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

}  // namespace

// SDL would quietly fall back to drawing off screen; the game must say there is no display,
// in its own one line: no library probing for a display prints anything of its own (libwayland
// did, without XDG_RUNTIME_DIR).
TEST(WindowWithoutDisplay, IsAOneLineErrorUnlessOffscreenIsAskedFor) {
    ScopedEnv env;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"})
        env.Set(name, nullptr);
    testing::internal::CaptureStderr();
    try {
        platform::Window window;
        testing::internal::GetCapturedStderr();
        GTEST_SKIP() << "a display was found without DISPLAY or WAYLAND_DISPLAY (a console driver?)";
    } catch (const platform::NoDisplayError& e) {
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::string message = e.what();
        EXPECT_NE(message.find("no display available"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);

    env.Set("SDL_VIDEODRIVER", "offscreen");
    try {
        platform::Window window;
        EXPECT_GT(window.DrawableWidth(), 0);
    } catch (const platform::NoDisplayError& e) {
        GTEST_SKIP() << "SDL cannot draw off screen here: " << e.what();
    }
}

TEST(WindowPixels, PointsMapToDrawablePixelCentresFromTheBottomLeft) {
    struct Case {
        glm::vec2 point;
        glm::ivec2 window, drawable;
        glm::vec2 pixel;
    };
    const Case cases[] = {
        {{0, 0}, {640, 480}, {640, 480}, {0.5f, 479.5f}},        // top-left pixel
        {{639, 479}, {640, 480}, {640, 480}, {639.5f, 0.5f}},    // bottom-right pixel
        {{0, 0}, {640, 480}, {1280, 960}, {1.0f, 959.0f}},       // high DPI: two pixels per point
        {{320, 240}, {640, 480}, {1280, 960}, {641.0f, 479.0f}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::Window::WindowPointToPixel(c.point, c.window, c.drawable), c.pixel);
    EXPECT_EQ(platform::Window::NormalizedToPixel({0.0f, 0.0f}, {1280, 960}), glm::vec2(0.0f, 960.0f));
    EXPECT_EQ(platform::Window::NormalizedToPixel({0.5f, 1.0f}, {1280, 960}), glm::vec2(640.0f, 0.0f));
}

