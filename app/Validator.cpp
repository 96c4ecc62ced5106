/*
 * Reads a level or scene document, builds it into a throwaway scene and turns what goes wrong into
 * lines of text. An object with a "layers" key is treated as a level and gets the play checks;
 * anything else is only built. Reading and building run under CollectRefusals, and one that throws
 * ends the check there, so later steps never work on a half-read level. The lines gather in one
 * vector handed down by reference and are put errors first at the end.
 */
#include "app/Validator.h"

#include "engine/content/ContentPath.h"
#include "engine/content/SceneFile.h"
#include "engine/core/GameObject.h"
#include "game/grid/GridGeometry.h"
#include "game/grid/LevelSource.h"
#include "game/grid/Tile.h"
#include "game/level/MovingPlatform.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <tuple>

namespace app {
namespace {

using Places = std::set<std::tuple<int, int, int, int>>;

// Every place the hero can walk and climb to from the top of a starting tile, tiles at rest.
Places OnFoot(const LevelGrid& grid) {
    Places seen;
    std::deque<GridPlace> open;
    // A place is marked as it is queued, not as it is taken out, so it is queued once however many
    // neighbours lead to it. The face is part of the key: two faces of one cell are two places.
    auto visit = [&](GridPlace p) {
        if (seen.insert({p.cell.x, p.cell.y, p.cell.z, static_cast<int>(p.face)}).second) open.push_back(p);
    };
    for (const glm::ivec3& cell : grid.Cells())
        if (grid.Find(cell)->isStartingTile) visit({cell, EntityOrientation::OnTile});
    while (!open.empty()) {
        const GridPlace p = open.front();
        open.pop_front();
        // Allows is asked first because the result of StepTarget is dereferenced without a test of
        // its own.
        for (InputDirections d : GridGeometry::allDirections)
            if (grid.Allows(p, d)) visit(*grid.StepTarget(p, d));
    }
    return seen;
}

// The face is ignored, so standing on any face of the cell counts.
bool Reaches(const Places& places, glm::ivec3 cell) {
    return std::any_of(places.begin(), places.end(), [&](const auto& p) {
        return std::get<0>(p) == cell.x && std::get<1>(p) == cell.y && std::get<2>(p) == cell.z;
    });
}

// The build's refusals, as the collector saw them; the one it ended with when it saw none.
template <class Build>
bool CollectRefusals(const std::string& file, std::vector<ValidationLine>& lines, Build&& build) {
    engine::RefusalCollector collector;
    std::optional<engine::Error> ended;
    try {
        build();
    } catch (const engine::ContentError& e) {
        ended = e.error();
    } catch (const std::exception& e) {
        ended = engine::Error{.file = file, .reason = e.what()};   // as the engine's load reports it
    }
    for (const engine::Error& refusal : collector.Refusals())
        lines.push_back({ValidationLine::Kind::Refusal, refusal.Message()});
    // A build that throws after three collected refusals adds no fourth line; one that throws with
    // none collected still gets its reason printed.
    if (ended && collector.Refusals().empty()) lines.push_back({ValidationLine::Kind::Refusal, ended->Message()});
    // False only when the build threw: refusals collected by a build that returns normally do not
    // stop the caller.
    return !ended;
}

void CheckLevel(const std::string& file, const engine::Json& doc, std::vector<ValidationLine>& lines) {
    LevelSource level;
    if (!CollectRefusals(file, lines, [&] { level = ReadLevelSource(doc, file); })) return;
    std::vector<GridFinding> findings = level.Findings();

    engine::Scene scene(std::filesystem::path(file).stem().string(), -1, false);
    if (!CollectRefusals(file, lines, [&] { BuildLevel(scene, level, file); })) return;

    std::vector<glm::ivec3> endings;
    bool movingHelp = !level.groups.empty();
    for (engine::GameObject* object : scene.objects()) {
        // Rounded, as a quotient of 2.9999 must give cell 3 where plain truncation gives 2.
        if (const Tile* tile = object->GetComponent<Tile>(); tile && tile->IsEndingTile())
            endings.push_back(glm::ivec3(glm::round(object->transform().position() / GridGeometry::tileSize)));
        movingHelp = movingHelp || object->GetComponent<MovingPlatform>() != nullptr;
    }

    // Held apart so these lines follow the grid's findings, which may still lose entries below.
    std::vector<ValidationLine> checks;
    // Without a starting tile the walk would be empty and report the same cause twice.
    const bool hasStart = std::none_of(findings.begin(), findings.end(),
                                       [](const GridFinding& f) { return f.kind == GridFinding::Kind::NoStartingTile; });
    if (endings.empty()) {
        checks.push_back({ValidationLine::Kind::Finding,
                          fmt::format("{}: layers: the level has no ending tile ('E'), so it can never be won", file)});
    } else if (hasStart) {
        const Places walked = OnFoot(level.grid);
        // One ending tile within reach is enough; when none is, the message names the first in
        // scene order.
        if (std::none_of(endings.begin(), endings.end(), [&](glm::ivec3 cell) { return Reaches(walked, cell); })) {
            const std::string where = fmt::format("{}: tile {}: no path on foot from a starting tile to the ending tile", file,
                                                  CellText(endings.front()));
            if (movingHelp) {
                // Riding may still get there: the grid's own reach, platforms moved, judges that.
                checks.push_back({ValidationLine::Kind::Warning, where + " (platforms may carry the hero there)"});
            } else {
                // Said once here, rather than again as an unreachable ending tile.
                std::erase_if(findings, [&](const GridFinding& f) {
                    return f.kind == GridFinding::Kind::Unreachable &&
                           std::find(endings.begin(), endings.end(), f.cell) != endings.end();
                });
                checks.push_back({ValidationLine::Kind::Finding, where});
            }
        }
    }
    for (const GridFinding& finding : findings)
        lines.push_back({ValidationLine::Kind::Finding, fmt::format("{}: {}", file, finding.text)});
    lines.insert(lines.end(), checks.begin(), checks.end());
}

}  // namespace

std::vector<ValidationLine> ValidateContentFile(GameSession&, const std::string& contentPath) {
    std::vector<ValidationLine> lines;
    engine::Json doc;
    if (!CollectRefusals(contentPath, lines, [&] { doc = engine::ReadContentJson(contentPath); })) return lines;
    if (doc.is_object() && doc.contains("layers")) {
        CheckLevel(contentPath, doc, lines);
    } else {
        engine::Scene scene(std::filesystem::path(contentPath).stem().string(), -1, false);
        CollectRefusals(contentPath, lines, [&] { engine::BuildSceneDocument(scene, doc, contentPath); });
    }
    // Stable, so errors and warnings each keep the order they were met in.
    std::stable_partition(lines.begin(), lines.end(), [](const ValidationLine& l) { return l.IsError(); });
    return lines;
}

}  // namespace app
