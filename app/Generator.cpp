#include "app/Generator.h"

#include "app/Solver.h"
#include "app/Tools.h"
#include "engine/content/ContentPath.h"
#include "engine/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

namespace app {
namespace fs = std::filesystem;

namespace {

bool Has(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// std::mt19937 is the same on every machine; the standard distributions are not, so draws are
// made from its raw output.
struct Draw {
    std::mt19937 rng;
    int Below(int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
};

const char* kObjects = R"(  "objects": [
    {"id": "level", "name": "Level"},
    {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [7, 7.5, -7], "rotation": [35.26, -45, 0]},
     "components": [{"type": "Camera", "fields": {"m_FieldOfView": 35}},
                    {"type": "FollowCamera", "fields": {"m_Follow": "hero", "m_FollowOffset": [7, 7.5, -7], "m_Damping": 0.25}},
                    {"type": "PlayerCameraManager"}]},
    {"id": "goal", "name": "Goal marker", "on": [@E],
     "components": [{"type": "MeshRenderer",
                     "fields": {"m_Material": "assets/materials/goal.json",
                                "m_Parts": [{"mesh": "Cylinder", "offset": [0, 0.02, 0], "scale": [0.7, 0.02, 0.7]}]}}]},
    {"id": "start", "name": "Player Start", "on": [@S], "components": [{"type": "PlayerStart"}]},
    {"id": "hud", "template": "templates/HeadsUpDisplay.json"},
    {"id": "hero", "template": "templates/hero.json", "on": [@S]}
  ]
}
)";

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string CellText(int x, int y, int z) { return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z); }

struct Scratch {
    fs::path file;
    std::string contentPath;
    ~Scratch() {
        std::error_code ec;
        fs::remove(file, ec);
    }
};

std::optional<SolveResult> SolveText(const Scratch& scratch, const std::string& text, std::int64_t maxPositions) {
    std::ofstream(scratch.file, std::ios::binary | std::ios::trunc) << text;
    auto solved = Solve(SolveOptions{.level = scratch.contentPath, .maxPositions = maxPositions});
    if (!solved || !solved->solved) return std::nullopt;
    return *solved;
}

}  // namespace

std::vector<std::string> GeneratorMechanics() { return {"cracked"}; }

std::string DrawCandidate(std::uint32_t seed, int index, const std::vector<std::string>& mechanics) {
    Draw d{std::mt19937(seed * 7919u + static_cast<std::uint32_t>(index))};
    const int width = 4 + d.Below(3);
    const int depth = 3 + d.Below(2);
    const int startZ = d.Below(depth), endZ = d.Below(depth);
    // rows[y][row] with row 0 northmost: cell z sits in row depth - 1 - z.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(depth, std::string(width, '.')));
    auto at = [&](int y, int x, int z) -> char& { return rows[y][depth - 1 - z][x]; };
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z) at(0, x, z) = d.Chance(18) ? '.' : '#';
    if (Has(mechanics, "cracked")) {
        const int cracks = 2 + d.Below(3);
        for (int i = 0; i < cracks; ++i) at(0, 1 + d.Below(width - 2), d.Below(depth)) = 'C';
    }
    at(0, 0, startZ) = 'S';
    at(0, width - 1, endZ) = 'E';

    std::ostringstream text;
    text << "{\n  \"legend\": {\"C\": {\"template\": \"templates/cracking_floor.json\", \"fields\": {\"m_IsCrackedTile\": true}}},\n"
         << "  \"layers\": [\n";
    for (std::size_t y = 0; y < rows.size(); ++y) {
        text << "    [";
        for (int r = 0; r < depth; ++r) text << (r ? ",\n     " : "") << '"' << rows[y][r] << '"';
        text << "]" << (y + 1 < rows.size() ? ",\n" : "\n");
    }
    text << "  ],\n";
    return text.str() + Replace(Replace(kObjects, "@E", CellText(width - 1, 0, endZ)), "@S", CellText(0, 0, startZ));
}

int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err) {
    engine::Log::SetConsoleEnabled(false);
    for (const std::string& m : options.mechanics)
        if (!Has(GeneratorMechanics(), m)) {
            err << "quenvale: generate: unknown mechanic '" << m << "' (cracked)\n";
            return 2;
        }
    std::error_code ec;
    Scratch scratch;
    scratch.contentPath = "generated/.candidate-" + std::to_string(::getpid()) + ".json";
    scratch.file = engine::ContentRoot() / scratch.contentPath;
    fs::create_directories(scratch.file.parent_path(), ec);

    std::optional<GenerateResult> best;
    int proven = 0;
    for (int i = 0; i < options.candidates; ++i) {
        const std::string text = DrawCandidate(options.seed, i, options.mechanics);
        auto solved = SolveText(scratch, text, options.maxPositions);
        if (!solved || solved->solution.empty()) continue;
        const int length = static_cast<int>(solved->solution.size());
        std::ostringstream quiet;
        bool needed = ValidateLevel(scratch.contentPath, quiet, quiet) == 0;
        if (needed && Has(options.mechanics, "cracked")) {
            // Made whole, the level is shorter or has fewer positions it can no longer be won from: the
            // cracks are what the route works around.
            std::string whole = text;
            const std::size_t from = whole.find("\"layers\""), to = whole.find("\"objects\"");
            std::replace(whole.begin() + static_cast<std::ptrdiff_t>(from), whole.begin() + static_cast<std::ptrdiff_t>(to), 'C', '#');
            auto easier = SolveText(scratch, whole, options.maxPositions);
            needed = !easier || static_cast<int>(easier->solution.size()) < length || easier->dead < solved->dead;
        }
        if (!needed) continue;
        ++proven;
        GenerateResult r{.source = text, .length = length, .positions = solved->positions, .dead = solved->dead};
        if (!best || std::tie(r.length, r.dead) > std::tie(best->length, best->dead)) best = r;
    }
    if (!best) {
        err << "quenvale: generate: no candidate of seed " << options.seed << " was proven in " << options.candidates << " tries\n";
        return 1;
    }
    best->tried = options.candidates;
    best->proven = proven;
    const fs::path target = options.out.empty()
        ? engine::ContentRoot() / ("generated/seed-" + std::to_string(options.seed) + ".json")
        : fs::path(options.out);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path partial = fs::path(target.string() + ".part");
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << best->source;
        if (!file.flush()) {
            err << "quenvale: " << target.string() << ": cannot be written\n";
            return 1;
        }
    }
    fs::rename(partial, target, ec);
    if (ec) {
        err << "quenvale: " << target.string() << ": cannot be written: " << ec.message() << '\n';
        return 1;
    }
    out << "level " << target.string() << "\n"
        << "length " << best->length << "\n"
        << "positions " << best->positions << "\n"
        << "dead " << best->dead << "\n"
        << "candidates " << best->tried << "\n"
        << "proven " << best->proven << "\n";
    return 0;
}

}  // namespace app
