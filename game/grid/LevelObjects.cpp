/*
 * Turns the level's JSON object entries into moving groups and findings. Components merges each
 * entry with its template, and component fields are read from that merged view. One pass over the
 * entries turns platform and lava points into cell offsets and checks lever links; checkpoints are
 * only collected there and compared afterwards, one against another. A problem becomes a finding
 * and reading goes on, so one call can report several. Entries must be JSON objects, because value
 * throws on anything else.
 */
#include "game/grid/LevelObjects.h"

#include "engine/content/ContentPath.h"
#include "game/grid/GridGeometry.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

using nlohmann::json;

namespace {

// A placed object's components by type (the first of each type), the template's root first.
std::map<std::string, json> Components(const json& object) {
    std::map<std::string, json> out;
    auto lay = [&](const json& components) {
        if (!components.is_array()) return;
        for (const json& c : components) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
            json& fields = out[c["type"].get<std::string>()];
            // A new entry starts as null. Making it an object even without fields lets callers
            // test for the component's presence and call value, which throws on null.
            if (!fields.is_object()) fields = json::object();
            // update replaces whole values key by key: template {a: 1, b: 2} under entry {b: 3}
            // gives {a: 1, b: 3}, and an array in the entry replaces the template's array
            // entirely.
            if (auto f = c.find("fields"); f != c.end() && f->is_object()) fields.update(*f);
        }
    };
    if (auto t = object.find("template"); t != object.end() && t->is_string()) {
        // A template that does not read is the scene loader's to report.
        try {
            json doc = engine::ReadContentJson(engine::NormalizeContentPath(t->get<std::string>()));
            for (const json& o : doc.value("objects", json::array()))
                if (o.is_object() && !o.contains("parent")) lay(o.value("components", json::array()));
        } catch (const std::exception&) {
        }
    }
    lay(object.value("components", json::array()));
    return out;
}

std::optional<glm::vec3> Vec3(const json& j) {
    if (!j.is_array() || j.size() != 3) return std::nullopt;
    for (const json& v : j)
        if (!v.is_number()) return std::nullopt;
    return glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

std::optional<glm::ivec3> Cell(glm::vec3 p) {
    const glm::vec3 cells = p / GridGeometry::tileSize;
    const glm::vec3 rounded = glm::round(cells);
    // Measured in tiles: 2.0005 is taken as cell 2, while 2.01 is off the grid. The margin absorbs
    // float rounding in the division.
    if (glm::any(glm::greaterThan(glm::abs(cells - rounded), glm::vec3(1e-3f)))) return std::nullopt;
    return glm::ivec3(rounded);
}

std::string PointText(glm::vec3 p) { return fmt::format("({}, {}, {})", p.x, p.y, p.z); }

// "bridge" of "bridge" or "bridge/MovingPlatform"; empty for what is not a name in the file.
std::string LinkedId(const json& link) {
    if (!link.is_string()) return {};
    std::string text = link.get<std::string>();
    if (text.find(".json") != std::string::npos) return {};   // a file, not an object of the level
    return text.substr(0, text.find('/'));
}

}  // namespace

PlacedObjects ReadPlacedObjects(const json& objects, const LevelGrid& grid,
                                const std::vector<std::pair<glm::ivec3, std::string>>& carriedBy) {
    PlacedObjects out;
    // Records a finding rather than searching. The cell stays (0, 0, 0), so the text has to name
    // the place.
    auto find = [&](GridFinding::Kind kind, std::string text) { out.findings.push_back({kind, {}, std::move(text)}); };

    // Built before the main pass so that a lever can link to an object placed after it. For a
    // repeated id the last object wins.
    std::map<std::string, const json*> byId;
    for (const json& o : objects)
        if (o.contains("id") && o["id"].is_string()) byId[o["id"].get<std::string>()] = &o;

    struct Checkpoint {
        std::string id;
        int index;
    };
    std::vector<Checkpoint> checkpoints;
    for (const json& object : objects) {
        const std::string id = object.value("id", std::string("?"));
        const auto components = Components(object);
        // Without a readable position in the entry itself, home is the origin; the template's
        // transform is not consulted.
        glm::vec3 home(0.0f);
        if (auto t = object.find("transform"); t != object.end() && t->is_object())
            if (auto p = Vec3(t->value("position", json())); p) home = *p;

        for (const char* type : {"MovingPlatform", "ShootingLava"}) {
            auto c = components.find(type);
            if (c == components.end()) continue;
            const json& points = c->second.value(type == std::string("MovingPlatform") ? "waypoints" : "positions", json::array());
            if (!points.is_array()) continue;
            MovingGroup group;
            for (const auto& [cell, carrier] : carriedBy)
                if (carrier == id) group.cells.push_back(cell);
            const std::optional<glm::ivec3> homeCell = Cell(home);
            for (std::size_t i = 0; i < points.size(); ++i) {
                auto p = Vec3(points[i]);
                if (!p) continue;   // the scene loader reports a malformed point
                auto cell = Cell(*p);
                if (!cell || !homeCell) {
                    find(GridFinding::Kind::PointOffGrid,
                         fmt::format("{} '{}' point {} {} is not on the grid (whole tiles from {})", type, id, i + 1,
                                     PointText(*p), PointText(home)));
                    continue;
                }
                // Points are absolute positions while groups want offsets: home cell (2, 0, 0) and
                // point cell (5, 0, 0) give (3, 0, 0).
                const glm::ivec3 offset = *cell - *homeCell;
                // A group's own cells are no obstacle, since they move along: with tiles at x 0
                // and 1 and offset 1, only the second tile's target at 2 is looked up in the grid.
                for (const glm::ivec3& tile : group.cells)
                    if (std::find(group.cells.begin(), group.cells.end(), tile + offset) == group.cells.end() &&
                        grid.Has(tile + offset))
                        find(GridFinding::Kind::PointOffGrid,
                             fmt::format("{} '{}' point {} {} puts its tile {} into tile {}", type, id, i + 1,
                                         PointText(*p), CellText(tile), CellText(tile + offset)));
                group.offsets.push_back(offset);
            }
            // Lava points are checked above but form no group, and a platform that carries no tile
            // gives the grid nothing to move.
            if (type == std::string("MovingPlatform") && !group.cells.empty()) out.groups.push_back(std::move(group));
        }

        if (auto c = components.find("Lever_Manager"); c != components.end()) {
            const json platforms = c->second.value("m_movingPlatforms", json::array());
            if (!platforms.is_array() || platforms.empty())
                find(GridFinding::Kind::LeverWithoutPlatforms, fmt::format("lever '{}' moves no platform", id));
            else
                for (const json& link : platforms) {
                    if (link.is_null()) continue;
                    const std::string linked = LinkedId(link);
                    // The target's components are merged again below, so a platform that gets its
                    // MovingPlatform from a template counts as one.
                    auto target = byId.find(linked);
                    if (target == byId.end())
                        find(GridFinding::Kind::UnknownLink,
                             fmt::format("lever '{}' links to '{}', which is not in the level", id,
                                         link.is_string() ? link.get<std::string>() : link.dump()));
                    else if (!Components(*target->second).count("MovingPlatform"))
                        find(GridFinding::Kind::UnknownLink,
                             fmt::format("lever '{}' links to '{}', which is no moving platform", id, linked));
                }
        }

        if (auto c = components.find("Checkpoint"); c != components.end()) {
            // A missing index counts as 1; one that is not an integer leaves the checkpoint out of
            // the checks.
            const json index = c->second.value("m_checkpointIndex", json(1));
            if (index.is_number_integer()) checkpoints.push_back({id, index.get<int>()});
        }
    }

    // In the order the level places them, which is the order along the level.
    std::map<int, std::string> seen;
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        const Checkpoint& c = checkpoints[i];
        // A checkpoint gets one finding at most, and a repeat is tested first. Indices 1, 3, 2, 3
        // report the third as not above 3 and the fourth as a repeat. The comparison is with the
        // one just before, not the highest so far: in 1, 5, 2, 3 only the 2 is reported.
        if (auto it = seen.find(c.index); it != seen.end())
            find(GridFinding::Kind::CheckpointOrder,
                 fmt::format("checkpoint '{}' has index {}, as '{}' does", c.id, c.index, it->second));
        else if (i > 0 && c.index <= checkpoints[i - 1].index)
            find(GridFinding::Kind::CheckpointOrder,
                 fmt::format("checkpoint '{}' has index {}, not above the {} of '{}' before it", c.id, c.index,
                             checkpoints[i - 1].index, checkpoints[i - 1].id));
        else if (c.index < 1)
            find(GridFinding::Kind::CheckpointOrder,
                 fmt::format("checkpoint '{}' has index {}; checkpoints count from 1 (0 is the level's start)", c.id,
                             c.index));
        seen.emplace(c.index, c.id);
    }
    return out;
}
