#include "app/FrameCheck.h"

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "engine/content/BuildList.h"
#include "engine/content/ContentPath.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "game/camera/FramingCheck.h"
#include "game/camera/PlayerCameraManager.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <set>

namespace app {
namespace {

constexpr int kFrameLimit = 60 * 600;   // ten minutes of play: a script that never ends

std::string HeroPlace() {
    engine::GameObject* hero = engine::FindWithTag("Player");
    auto* grid = hero ? hero->GetComponent<GridEntity>() : nullptr;
    const Tile* tile = grid ? grid->CurrentTile() : nullptr;
    if (!tile) return "hero nowhere";
    const glm::ivec3 c(glm::round(tile->transform().position()));
    return fmt::format("hero on [{}, {}, {}]", c.x, c.y, c.z);
}

// One level: the positions checked, the findings on each shape, and whether it could be played.
struct LevelResult {
    int positions = 0;
    std::map<std::string, int> offByShape;
    bool failed = false;
};

LevelResult CheckLevel(const std::string& level, std::ostream& out, std::ostream& err) {
    LevelResult result;
    const std::string stem = std::filesystem::path(level).stem().string();
    const std::string scriptPath = "scripts/" + stem + "_win.txt";
    auto scriptFile = ResolveCommandLinePath(scriptPath);
    std::vector<Command> script;
    if (!scriptFile) {
        err << "quenvale: " << level << ": no winning script (" << scriptPath << "): " << scriptFile.error().Message() << '\n';
        result.failed = true;
        return result;
    }
    try {
        script = LoadScript(*scriptFile, scriptPath);
    } catch (const ScriptError& e) {
        err << "quenvale: " << e.what() << '\n';
        result.failed = true;
        return result;
    }
    GameSession session(engine::EngineConfig{kHeadlessFrameLength, false});
    if (engine::Status loaded = session.LoadScene(level); !loaded) {
        err << "quenvale: " << loaded.error().Message() << '\n';
        result.failed = true;
        return result;
    }
    engine::Engine& engine = session.engine();
    engine.GetService<engine::Screen>().SetSize(kHeadlessScreenWidth, kHeadlessScreenHeight);
    engine.Step();
    ScriptPlayer player(std::move(script), scriptPath);
    bool wasSettled = false;
    int position = -1;
    std::set<std::string> reported;
    // Judged again only when what lies over the board changed, not on every frame it lasts.
    std::vector<engine::ScreenRect> judgedFurniture;
    auto* manager = engine::FindObjectOfType<PlayerCameraManager>();
    const engine::Scene* levelScene = &engine.activeScene();   // compared only, never followed
    bool judged = false;
    for (int frame = 0; frame < kFrameLimit; ++frame) {
        const bool settled = session.IsSettled();
        const bool arrived = settled && !wasSettled;
        if (arrived) {
            ++position;
            ++result.positions;
        }
        const glm::vec2 landscape(kHeadlessScreenWidth, kHeadlessScreenHeight);
        std::vector<engine::ScreenRect> furniture = manager ? manager->Furniture(landscape) : std::vector<engine::ScreenRect>{};
        const bool same = judged && furniture.size() == judgedFurniture.size() &&
                          std::equal(furniture.begin(), furniture.end(), judgedFurniture.begin(),
                                     [](auto& a, auto& b) { return a.min == b.min && a.max == b.max; });
        // Each settled position, and whenever a dialogue, message or hint comes or goes (a
        // dialogue that holds the hero never lets the game settle under it).
        if (arrived || !same) {
            judgedFurniture = std::move(furniture);
            judged = true;
            for (const ScreenShape& shape : CheckedScreenShapes()) {
                for (const FramingFinding& f : CheckFraming(shape.size)) {
                    const std::string line = fmt::format("{}: position {} ({}): {} {}x{}: '{}' {}", level, std::max(position, 0),
                                                         HeroPlace(), shape.name, shape.size.x, shape.size.y, f.object, f.why);
                    if (!reported.insert(line).second) continue;
                    out << line << '\n';
                    ++result.offByShape[shape.name];
                }
            }
        }
        wasSettled = settled;
        const ScriptPlayer::State state = player.Frame(session);
        if (state == ScriptPlayer::State::Failed) {
            err << "quenvale: " << player.Error() << '\n';
            result.failed = true;
            return result;
        }
        if (state != ScriptPlayer::State::Running) break;
        engine.Step();
        // A level opened alone leads on at its end: the next scene is not this level's to judge
        // (and the camera manager went with the old one).
        if (&engine.activeScene() != levelScene) break;
        if (!manager) manager = engine::FindObjectOfType<PlayerCameraManager>();
    }
    return result;
}

}  // namespace

int FrameCheck(const std::vector<std::string>& levels, std::ostream& out, std::ostream& err) {
    engine::Log::SetConsoleEnabled(false);   // the levels' own log lines are not the report
    std::vector<std::string> names = levels;
    if (names.empty()) {
        try {
            GameSession listing(engine::EngineConfig{kHeadlessFrameLength, false});   // knows the level builder
            const std::vector<engine::SceneEntry> list = engine::ReadBuildList();
            for (std::size_t i = 1; i < list.size(); ++i) names.push_back(list[i].path);   // after the main menu
        } catch (const std::exception& e) {
            err << "quenvale: " << e.what() << '\n';
            return 1;
        }
    }
    bool ok = true;
    for (const std::string& level : names) {
        const LevelResult r = CheckLevel(level, out, err);
        std::string shapes;
        for (const ScreenShape& shape : CheckedScreenShapes()) {
            const auto it = r.offByShape.find(shape.name);
            const int n = it == r.offByShape.end() ? 0 : it->second;
            shapes += fmt::format(", {} {}", shape.name, n == 0 ? std::string("framed") : fmt::format("{} off", n));
        }
        out << level << ": " << (r.failed ? "not played" : fmt::format("{} positions", r.positions)) << shapes << '\n';
        ok = ok && !r.failed && r.offByShape.empty();
    }
    return ok ? 0 : 1;
}

}  // namespace app
