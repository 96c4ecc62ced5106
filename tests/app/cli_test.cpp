#include "app/Cli.h"

#include <gtest/gtest.h>

using app::Mode;

TEST(CliTest, ParsesTheModes) {
    auto h = app::ParseCommandLine({"run", "--headless", "--scene", "s.json", "--input", "in.txt", "--trace"});
    EXPECT_EQ(h.mode, Mode::Headless);
    EXPECT_EQ(h.scene, "s.json");
    EXPECT_EQ(h.input, "in.txt");
    EXPECT_TRUE(h.trace);
    auto w = app::ParseCommandLine({"--scene", "s.json", "--input", "in.txt", "--screenshot", "o.png", "--no-vsync"});
    EXPECT_EQ(w.mode, Mode::Window);
    EXPECT_EQ(w.screenshot, "o.png");
    EXPECT_EQ(app::ParseCommandLine({"--screenshot", "shots/O.PNG"}).screenshot, "shots/O.PNG");
    EXPECT_TRUE(app::ParseCommandLine({"--verbose"}).verbose);
    EXPECT_FALSE(w.vsync);
    EXPECT_EQ(app::ParseCommandLine({}).mode, Mode::Window);
    EXPECT_EQ(app::ParseCommandLine({"export-sounds", "out"}).target, "out");
    EXPECT_EQ(app::ParseCommandLine({"validate", "l.json"}).mode, Mode::Validate);
}

TEST(CliTest, RefusesWhatDoesNotFit) {
    for (auto args : std::vector<std::vector<std::string>>{
             {"run", "--scene", "s"},            // no --headless
             {"run", "--headless"},              // no scene
             {"--headless", "--scene", "s"},     // headless without run
             {"--trace"},
             {"--scene"},
             {"--bogus"},
             {"export-sounds"},
             {"run", "--headless", "--scene", "s", "--screenshot", "o.png"},
             {"--screenshot", "o.jpg"},          // written as PNG, so named so
             {"--screenshot", "o"},
             {"--screenshot", ".png"}}) {
        EXPECT_THROW(app::ParseCommandLine(args), app::UsageError) << args.size();
    }
}
