#include "app/Tools.h"

#include "app/GameSession.h"
#include "engine/content/ContentPath.h"
#include "game/audio/SoundExport.h"
#include "game/grid/LevelSource.h"

namespace app {

int ExportSounds(const std::string& dir, std::ostream& out, std::ostream& err) {
    GameSession session(engine::EngineConfig{});
    try {
        auto files = ExportSoundLibrary(dir);
        for (auto& f : files) out << f.string() << '\n';
        out << files.size() << " sounds written to " << dir << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "quenvale: " << e.what() << '\n';
        return 1;
    }
}

int ValidateLevel(const std::string& level, std::ostream& out, std::ostream& err) {
    GameSession session(engine::EngineConfig{});
    try {
        auto resolved = SceneArgumentToContentPath(level);
        if (!resolved) {
            err << "quenvale: " << resolved.error().Message() << '\n';
            return 1;
        }
        const std::string& path = *resolved;
        auto findings = ValidateLevelSource(path);
        for (auto& f : findings) out << path << ": " << f.text << '\n';
        if (!findings.empty()) {
            err << "quenvale: " << path << ": " << findings.size() << " finding(s)\n";
            return 1;
        }
        out << path << ": valid\n";
        return 0;
    } catch (const std::exception& e) {
        err << "quenvale: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace app
