/*
 * Turns a point in time into a playable scene. Open derives the date and seed, has the installed
 * maker produce the level source, checks that it can be read, and only then changes the engine's
 * build list and starts the load. A failure on the way returns an error with the build list
 * untouched. SetMaker has to be called before Open can succeed.
 */
#include "game/levels/DailyPuzzle.h"

#include "engine/content/ContentPath.h"
#include "engine/core/Errors.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/grid/LevelSource.h"
#include "game/levels/SceneLoader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <utility>

namespace DailyPuzzle {

namespace {
// A function-local static is built on first use, so a maker can be installed even while other
// globals are still being initialized.
Maker& TheMaker() {
    static Maker maker;
    return maker;
}
}  // namespace

std::string DateOf(std::chrono::system_clock::time_point when) {
    // Floor, unlike a plain duration cast, also puts times before 1970 in the right day, since it
    // rounds down and not toward zero.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(when)};
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                       static_cast<unsigned>(day.day()));
}

std::uint32_t SeedOf(const std::string& date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return 0;
    std::uint32_t seed = 0;
    for (std::size_t i = 0; i < date.size(); ++i) {
        if (i == 4 || i == 7) continue;
        if (date[i] < '0' || date[i] > '9') return 0;
        // Eight digits give at most 99999999, which fits in 32 bits.
        seed = seed * 10 + static_cast<std::uint32_t>(date[i] - '0');
    }
    return seed;
}

void SetMaker(Maker maker) { TheMaker() = std::move(maker); }
bool HasMaker() { return static_cast<bool>(TheMaker()); }

engine::Status Open(std::chrono::system_clock::time_point now) {
    if (!HasMaker()) return engine::Error{.reason = "this build makes no daily puzzle"};
    const std::string date = DateOf(now);
    engine::Result<Made> made = TheMaker()(date, SeedOf(date));
    if (!made) return made.error();
    // The name its messages go by; the level is built from what was made, not read again.
    const std::string name = made->contentPath.empty() ? "daily/" + date + ".json" : made->contentPath;
    // Shared because the scene entry's builder below keeps the document after this call returns
    // and reads it each time the scene is built.
    auto doc = std::make_shared<engine::Json>();
    // A trial read whose result is dropped: it brings errors out here, before the build list
    // changes, and not during the scene load.
    try {
        *doc = engine::Json::parse(made->source);
        (void)ReadLevelSource(*doc, name);
    } catch (const engine::ContentError& e) {
        return e.error();
    } catch (const engine::Json::exception& e) {
        return engine::Error{.file = name, .reason = e.what()};
    }
    engine::Engine& engine = engine::Engine::Current();
    std::vector<engine::SceneEntry> list = engine.buildList();
    engine::SceneEntry entry{"Daily puzzle", name,
                             [doc, name](engine::Scene& scene) { BuildLevel(scene, ReadLevelSource(*doc, name), name); }, "level"};
    // One daily entry at most, after the shipped scenes, so a restart reloads it by index.
    auto found = std::find_if(list.begin(), list.end(), [](const engine::SceneEntry& e) { return e.name == "Daily puzzle"; });
    // Taken before the push_back, which may invalidate the iterator. When no daily entry exists,
    // found is the end, so the index is the old size: with 12 scenes it is 12, the slot the new
    // entry then fills.
    const int index = static_cast<int>(found - list.begin());
    if (found != list.end()) *found = std::move(entry);
    else list.push_back(std::move(entry));
    // The list has to be in place before either load below, as both refer to the scene by its
    // index in it.
    engine.SetBuildList(std::move(list));
    engine::Log::Info("Daily puzzle: {}", date);
    if (SceneLoader* loader = SceneLoader::Instance()) loader->PlayUnlisted(index);
    else (void)engine.LoadSceneAsync(index);
    return {};
}

}  // namespace DailyPuzzle
