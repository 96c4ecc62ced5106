/*
 * Runs three one-shot commands, each in a GameSession of its own that lives until the function
 * returns. Results go to out as lines of text, while a failure goes to err behind the "quenvale: "
 * prefix. The value returned is the exit code, 0 or 1.
 */
#include "app/Tools.h"

#include "app/GameSession.h"
#include "app/Validator.h"
#include "engine/core/Log.h"
#include "engine/content/ContentPath.h"
#include "game/audio/SoundExport.h"
#include "game/levels/LevelProgress.h"
#include "game/levels/SceneLoader.h"

namespace app {

int ExportSounds(const std::string& dir, std::ostream& out, std::ostream& err) {
    GameSession session(engine::EngineConfig{});
    try {
        auto files = ExportSoundLibrary(dir);
        // The names are printed after the whole export has returned, so one that throws halfway
        // lists none of its files.
        for (auto& f : files) out << f.string() << '\n';
        out << files.size() << " sounds written to " << dir << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "quenvale: " << e.what() << '\n';
        return 1;
    }
}

int ValidateLevel(const std::string& level, std::ostream& out, std::ostream& err) {
    // The level builder logs its findings as warnings, as the game does: here they are lines.
    engine::Log::SetConsoleEnabled(false);
    GameSession session(engine::EngineConfig{});
    auto resolved = SceneArgumentToContentPath(level);
    if (!resolved) {
        err << "quenvale: " << resolved.error().Message() << '\n';
        return 1;
    }
    // A reference into resolved, which has to stay in scope for as long as path is used.
    const std::string& path = *resolved;
    const std::vector<ValidationLine> lines = ValidateContentFile(session, path);
    std::size_t errors = 0;
    for (const ValidationLine& line : lines) {
        out << (line.IsError() ? "" : "warning: ") << line.text << '\n';
        // Warnings are printed but not counted: two errors and one warning give three lines, "2
        // finding(s)" and exit 1, while a lone warning still ends in "valid" and 0.
        errors += line.IsError() ? 1 : 0;
    }
    if (errors > 0) {
        err << "quenvale: " << path << ": " << errors << " finding(s); the game would refuse it or it cannot be finished\n";
        return 1;
    }
    out << path << ": valid\n";
    return 0;
}

int ShowProgress(std::ostream& out, std::ostream& err) {
    GameSession session(engine::EngineConfig{});
    engine::Engine::Scope current(session.engine());
    // The main menu brings the loader, which holds the levels in play order.
    if (engine::Status loaded = session.LoadFirstScene(); !loaded) {
        err << "quenvale: " << loaded.error().Message() << '\n';
        return 1;
    }
    const SceneLoader* loader = SceneLoader::Instance();
    if (!loader) {
        err << "quenvale: the main menu has no scene loader, so no levels\n";
        return 1;
    }
    std::size_t levels = 0, finished = 0;
    for (const auto& level : loader->Levels()) {
        // Empty entries are passed over before the count, so they are not part of the M in
        // "finished N of M".
        if (!level) continue;
        ++levels;
        out << level->LevelName() << ": ";
        if (LevelProgress::IsFinished(*level)) {
            ++finished;
            out << "finished, best " << LevelProgress::BestMoves(*level);
        } else {
            out << "not finished";
        }
        // A par of 0 or less is left off the line.
        if (level->Par() > 0) out << ", par " << level->Par();
        out << '\n';
    }
    out << "finished " << finished << " of " << levels << '\n';
    return 0;
}

}  // namespace app
