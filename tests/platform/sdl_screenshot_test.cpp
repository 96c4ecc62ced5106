/*
 * Checks that saving a PNG loses no pixel data and that a failed save gives its reason without
 * touching what is already on disk. A small image with known pixels is written by SavePng and read
 * back through ReadPng. Each test works in its own emptied directory.
 */
#include "platform/sdl/Screenshot.h"

#include "png_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path TempDir(const char* name) {
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    // Removes what an earlier run left, so the existence checks see only this run's files.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

platform::Image TwoByThree() {
    platform::Image image{2, 3, {}};
    // The six pixels all differ: i = 1 gives red 40 and green 215, i = 5 gives 200 and 55. Swapped
    // rows, columns or channels would therefore show.
    for (int i = 0; i < 6; ++i) image.rgba.insert(image.rgba.end(), {std::uint8_t(40 * i), std::uint8_t(255 - 40 * i), 7, 255});
    return image;
}

}  // namespace

TEST(Screenshot, SavedPngReadsBackPixelForPixel) {
    const std::string path = (TempDir("screenshot_roundtrip") / "shot.png").string();
    std::string error;
    ASSERT_TRUE(platform::SavePng(TwoByThree(), path, error)) << error;
    const platform::Image back = ReadPng(path);
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, TwoByThree().rgba);
    EXPECT_FALSE(fs::exists(path + ".part"));
}

TEST(Screenshot, FailuresSayWhyAndLeaveAnEarlierFileAlone) {
    const fs::path dir = TempDir("screenshot_failures");
    const std::string existing = (dir / "earlier.png").string();
    std::ofstream(existing) << "earlier picture";

    struct Case {
        platform::Image image;
        std::string path;
        const char* reason;
    };
    platform::Image wrongSize = TwoByThree();
    // Leaves 23 bytes where 2 * 3 * 4 = 24 are needed.
    wrongSize.rgba.pop_back();
    const Case cases[] = {
        {TwoByThree(), (dir / "missing" / "shot.png").string(), "No such file or directory"},
        {platform::Image{}, existing, "empty"},
        {wrongSize, existing, "does not match"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::SavePng(c.image, c.path, error));
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::ifstream in(existing);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "earlier picture");
    // A failed save must not create the directory it lacked.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}
