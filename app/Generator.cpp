/*
 * Draws random puzzle levels from a seed and keeps the best one the solver can prove. Each
 * candidate starts as a sketch of cubes and objects, is written out as level text to a scratch
 * file, and is validated, with unreachable tiles dropped. It is then solved once as it stands and
 * once more for each featured mechanic, to show that the mechanic matters. Draws come from one
 * stream per candidate in a fixed order, so adding, removing or moving a draw changes the levels
 * that seeds give. The daily puzzle and the command line both run this same loop, with different
 * limits and different places to keep the result.
 */
#include "app/Generator.h"

#include "app/GameSession.h"
#include "app/Solver.h"
#include "app/Validator.h"
#include "engine/content/ContentPath.h"
#include "engine/core/Log.h"
#include "game/levels/DailyPuzzle.h"

#include <fmt/format.h>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

namespace app {
namespace fs = std::filesystem;
using engine::Json;

namespace {

bool Has(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// std::mt19937 is the same on every machine; the standard distributions are not, so draws are
// made from its raw output.
struct Draw {
    std::mt19937 rng;
    // A range of one or less returns 0 without taking a number from the stream, so how many draws
    // a step uses can depend on how many choices it had.
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(rng() % static_cast<std::uint32_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T>
    void Shuffle(std::vector<T>& items) {
        // Fisher-Yates from the back: each slot swaps with one at or below it. Written out here
        // because std::shuffle may give different orders with different standard libraries.
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(Below(i + 1))]);
    }
};

// One stream per (seed, candidate): splitmix64 spreads neighbouring seeds apart.
std::uint32_t StreamSeed(std::uint32_t seed, int index) {
    // Seed and index fill separate halves of the 64-bit input, so no two pairs share an input. An
    // index of -1 becomes all ones in the low half, a stream no candidate uses, since those count
    // up from 0; DailyMechanics relies on this.
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | static_cast<std::uint32_t>(index)) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

// The array form in which the level source names a cell. Sketch::Carries compares against it too,
// so both must keep the same order of x, y, z.
Json Cell(glm::ivec3 c) { return Json::array({c.x, c.y, c.z}); }

// A generated level dresses as a chapter does: the palette and the music of that chapter's level.
constexpr const char* kLooks[] = {"assets/levels/vales_gate.json", "assets/levels/hanging_stair.json",
                                  "assets/levels/hand_lever.json", "assets/levels/soul_ferry.json"};
// Must match the number of entries in kLooks: DrawLayout draws a look below it and LevelObject
// indexes with it.
constexpr int kLookCount = 4;

// Copies only the components of the chapter's "level" object. A file that cannot be read and one
// with no "objects" both end in the catch, leaving an object with just its id and name. Text calls
// this each time, so the chapter file is read again for every text written.
Json LevelObject(int look) {
    Json level = {{"id", "level"}, {"name", "Level"}};
    try {
        const Json chapter = engine::ReadContentJson(kLooks[look % kLookCount]);
        for (const Json& o : chapter.at("objects"))
            if (o.value("id", "") == "level" && o.contains("components")) level["components"] = o["components"];
    } catch (const std::exception&) {
        // Without it the level keeps the default look.
    }
    return level;
}

// Positive z is north, in line with Text, which writes the row of highest z first. Callers pass 1
// or -1; 0 would give South.
const char* Facing(int dz) { return dz > 0 ? "North" : "South"; }

// A level as it is being drawn: the cubes by cell, and what stands on them.
struct Sketch {
    // Height counts layers, with layer 0 the base floor. The cells hold no mark for the start or
    // the goal; those live in their own fields and become letters only in Text, so code looking
    // for free cells has to compare against them as well.
    int width = 0, height = 0, depth = 0;
    std::vector<char> cells;   // '.', '#', 'C'
    glm::ivec3 start{0}, end{0};
    Json tiles = Json::array(), objects = Json::array(), enemies = Json::array();
    int charges = 0;
    int look = 0;   // kLooks
    std::vector<std::uint32_t> forbids;   // each must leave the level without a solution
    std::vector<std::string> removable;   // "cracked", "demon": taken out, the level gets easier

    Sketch(int w, int h, int d) : width(w), height(h), depth(d), cells(static_cast<std::size_t>(w * h * d), '.') {}
    bool Inside(int x, int y, int z) const { return x >= 0 && x < width && y >= 0 && y < height && z >= 0 && z < depth; }
    // Outside the box everything reads as empty, and Set ignores writes there, so callers may
    // probe or draw past an edge without checking first.
    char Get(int x, int y, int z) const { return Inside(x, y, z) ? cells[Index(x, y, z)] : '.'; }
    void Set(int x, int y, int z, char c) {
        if (Inside(x, y, z)) cells[Index(x, y, z)] = c;
    }
    bool Solid(int x, int y, int z) const { return Get(x, y, z) != '.'; }
    // The height of the column's top tile, or -1 for a hole.
    int Top(int x, int z) const {
        for (int y = height - 1; y >= 0; --y)
            if (Solid(x, y, z)) return y;
        return -1;
    }
    // Something stands on the tile, or it is the start, the goal or a platform's.
    bool Carries(glm::ivec3 c) const {
        // Objects and enemies name their cell under "on", platform tiles under "at", hence both
        // keys over all three lists. Validated asks this before it takes a tile away, as the thing
        // standing there would lose its floor.
        if (c == start || c == end) return true;
        for (const Json* list : {&objects, &enemies, &tiles})
            for (const Json& o : *list)
                for (const char* key : {"on", "at"})
                    if (o.contains(key) && o[key] == Cell(c)) return true;
        return false;
    }
    // Layers, then rows, then columns. For a width of 5 and a depth of 3, cell (2, 1, 1) is (1 * 3
    // + 1) * 5 + 2 = 22. It checks no bounds; Get and Set do that first.
    std::size_t Index(int x, int y, int z) const { return static_cast<std::size_t>((y * depth + z) * width + x); }

    // The level source: rows of each layer on a line of their own, then one object a line.
    std::string Text() const {
        // The cells' 'C' is written to the rows as it is, and this legend entry is what gives it a
        // meaning to the loader. A new cell letter needs an entry here too.
        Json legend = {{"C", {{"template", "templates/cracking_floor.json"}, {"fields", {{"m_IsCrackedTile", true}}}}}};
        Json startFields = {{"m_PlayerHasSoulLantern", true}};
        // One charge for each fiend gap, counted by AddPlatformGap; without such a gap the field
        // is left out.
        if (charges > 0) startFields["m_CompanionCharges"] = charges;
        Json all = Json::array({
            LevelObject(look),
            {{"id", "camera"}, {"name", "Main Camera"}, {"tag", "MainCamera"},
             {"transform", {{"position", {7, 7.5, -7}}, {"rotation", {35.26, -45, 0}}}},
             {"components", Json::array({{{"type", "Camera"}, {"fields", {{"m_FieldOfView", 35}}}},
                                         {{"type", "FollowCamera"},
                                          {"fields", {{"m_Follow", "hero"}, {"m_FollowOffset", {7, 7.5, -7}}, {"m_Damping", 0.25}}}},
                                         {{"type", "PlayerCameraManager"}}})}},
            {{"id", "goal"}, {"name", "Goal marker"}, {"on", Cell(end)},
             {"components", Json::array({{{"type", "MeshRenderer"},
                                          {"fields", {{"m_Material", "assets/materials/goal.json"},
                                                      {"m_Parts", Json::array({{{"mesh", "Cylinder"}, {"offset", {0, 0.02, 0}}, {"scale", {0.7, 0.02, 0.7}}}})}}}}})}},
            {{"id", "start"}, {"name", "Player Start"}, {"on", Cell(start)},
             {"components", Json::array({{{"type", "PlayerStart"}, {"fields", startFields}}})}},
            {{"id", "hud"}, {"template", "templates/HeadsUpDisplay.json"}},
            {{"id", "hero"}, {"template", "templates/hero.json"}, {"on", Cell(start)}},
        });
        for (const Json& o : objects) all.push_back(o);

        std::string text = "{\n  \"legend\": " + legend.dump() + ",\n  \"layers\": [\n";
        for (int y = 0; y < height; ++y) {
            text += "    [";
            // Rows run from the highest z down to 0, so the text reads like a map with north at
            // the top. Start and goal override whatever the cell holds.
            for (int z = depth - 1; z >= 0; --z) {
                std::string row;
                for (int x = 0; x < width; ++x) {
                    const glm::ivec3 c{x, y, z};
                    row += c == start ? 'S' : c == end ? 'E' : Get(x, y, z);
                }
                text += Json(row).dump() + (z > 0 ? ",\n     " : "");
            }
            text += y + 1 < height ? "],\n" : "]\n";
        }
        text += "  ],\n";
        if (!tiles.empty()) text += "  \"tiles\": " + tiles.dump() + ",\n";
        text += "  \"objects\": [\n";
        for (std::size_t i = 0; i < all.size(); ++i) text += "    " + all[i].dump() + (i + 1 < all.size() ? ",\n" : "\n");
        text += "  ]";
        if (!enemies.empty()) {
            text += ",\n  \"enemies\": [\n";
            for (std::size_t i = 0; i < enemies.size(); ++i) text += "    " + enemies[i].dump() + (i + 1 < enemies.size() ? ",\n" : "\n");
            text += "  ]";
        }
        return text + "\n}\n";
    }
};

// Column by column from the west: a start, each featured crossing with floor after it, the goal.
struct Layout {
    // The reserved grid has one entry per column of cells, whatever its height. A cell is reserved
    // once something depends on it, which keeps later holes, cracks, levers, pickups and demons
    // off it.
    Sketch sketch;
    std::vector<int> floorColumns;    // plain floor, where cracks, demons and pickups may go
    std::vector<char> reserved;       // cells (x, z) of layer 0 that the crossings need as they are
};

// Needs x and z inside the sketch, unlike Reserve, which ignores cells outside it.
bool Reserved(const Layout& l, int x, int z) { return l.reserved[static_cast<std::size_t>(z * l.sketch.width + x)] != 0; }
void Reserve(Layout& l, int x, int z) {
    if (x >= 0 && x < l.sketch.width && z >= 0 && z < l.sketch.depth) l.reserved[static_cast<std::size_t>(z * l.sketch.width + x)] = 1;
}

// A plain top-of-floor cell west of column `before` (all columns when negative) that nothing else uses.
std::optional<glm::ivec3> FreeFloor(Layout& l, Draw& d, int before) {
    // Gathers every candidate first and draws once among them, so each is equally likely. Only '#'
    // tops count, so a cracked tile is not chosen again. The chosen cell is reserved at once, so
    // two calls cannot return the same one; with nothing free it returns nullopt and takes no
    // draw.
    std::vector<glm::ivec3> cells;
    for (int x : l.floorColumns) {
        if (before >= 0 && x >= before) continue;
        for (int z = 0; z < l.sketch.depth; ++z) {
            const int top = l.sketch.Top(x, z);
            const glm::ivec3 c{x, top, z};
            if (top < 0 || Reserved(l, x, z) || l.sketch.Get(x, top, z) != '#' || c == l.sketch.end || c == l.sketch.start) continue;
            cells.push_back(c);
        }
    }
    if (cells.empty()) return std::nullopt;
    const glm::ivec3 c = cells[static_cast<std::size_t>(d.Below(static_cast<int>(cells.size())))];
    Reserve(l, c.x, c.z);
    return c;
}

// A column emptied but for a platform away from both banks, and a lever that brings it across.
void AddPlatformGap(Layout& l, Draw& d, int x, bool fiend, int n) {
    Sketch& s = l.sketch;
    // Adding 1 to depth - 1 before the wrap makes across differ from rest. With depth 3, rest 2
    // and a draw of 1, across is (2 + 1 + 1) % 3 = 1.
    const int rest = d.Below(s.depth), across = (rest + 1 + d.Below(s.depth - 1)) % s.depth;
    for (int z = 0; z < s.depth; ++z) {
        s.Set(x, 0, z, '.');
        Reserve(l, x, z);
    }
    s.Set(x, 0, rest, '#');
    // Both banks lose their tile beside the resting place and get one beside the far end. The
    // platform so touches neither bank until it has moved, and then joins both. Setting the tile
    // also undoes a hole drawn there earlier.
    for (int side : {x - 1, x + 1}) {
        s.Set(side, 0, rest, '.');
        Reserve(l, side, rest);
        Reserve(l, side, across);
        s.Set(side, 0, across, '#');
    }
    const std::string id = fmt::format("{}{}", fiend ? "far_bridge" : "bridge", n);
    // The platform's cube is an ordinary '#' in the cells; this entry ties that cell to the moving
    // object by its id, so the two must name the same cell and id.
    s.tiles.push_back({{"at", Cell({x, 0, rest})}, {"parent", id}});
    s.objects.push_back({{"id", id}, {"name", fiend ? "Far Bridge" : "Bridge"}, {"template", "templates/moving_platform.json"},
                         {"transform", {{"position", Cell({x, 0, rest})}}},
                         {"components", Json::array({{{"type", "MovingPlatform"},
                                                      {"fields", {{"waypoints", Json::array({Cell({x, 0, across})})}, {"loop", false}}}}})}});
    std::optional<glm::ivec3> at;
    if (fiend) {
        // Beyond the gap, in line with a bank tile within the fiend's reach, out of the hand's.
        const int lz = (rest + 1 + d.Below(s.depth - 1)) % s.depth;
        // The offset keeps lz away from the resting row, whose bank tiles were just removed,
        // though it may equal the across row. Both banks get a tile there, so the lever on the
        // east side has a standing place straight opposite on the west.
        s.Set(x + 1, 0, lz, '#');
        s.Set(x - 1, 0, lz, '#');
        at = glm::ivec3{x + 1, 0, lz};
        s.charges += 1;
    } else {
        // West of the gap, because a lever on the far side could not be used by hand before the
        // platform has come across. When no floor is free there, the gap stays without a lever and
        // the later solve judges the sketch as it is.
        at = FreeFloor(l, d, x);
    }
    if (!at) return;
    // FreeFloor has already reserved its cell; the fiend's lever cell is reserved only here.
    Reserve(l, at->x, at->z);
    s.objects.push_back({{"id", fmt::format("lever{}", n)}, {"name", fiend ? "Far Lever" : "Lever"}, {"template", "templates/lever.json"},
                         {"on", Cell(*at)},
                         {"components", Json::array({{{"type", "Lever_Manager"}, {"fields", {{"m_movingPlatforms", Json::array({id})}}}}})}});
}

// The one way across column x passes the square a soul watches; its spur is reached only there.
void AddSoulCrossing(Layout& l, Draw& d, int x) {
    Sketch& s = l.sketch;
    const int step = d.Chance(50) ? 1 : -1;
    // Leaves room for the two spur tiles on the side that step points to. With depth 4 a step of 1
    // gives a choke of 0 or 1, so the spur ends at 3 at most; a step of -1 gives 2 or 3, so it
    // ends at 0 at least.
    const int choke = step > 0 ? d.Below(s.depth - 2) : 2 + d.Below(s.depth - 2);
    for (int z = 0; z < s.depth; ++z) {
        s.Set(x, 0, z, '.');
        Reserve(l, x, z);
    }
    s.Set(x, 0, choke, '#');
    s.Set(x - 1, 0, choke, '#');
    s.Set(x + 1, 0, choke, '#');
    Reserve(l, x - 1, choke);
    Reserve(l, x + 1, choke);
    // The spur's neighbours on both banks are emptied, so it can be entered only from the choke.
    // Reserving them keeps later placements from using them.
    for (int k = 1; k <= 2; ++k) {
        s.Set(x, 0, choke + k * step, '#');
        for (int side : {x - 1, x + 1}) {
            s.Set(side, 0, choke + k * step, '.');
            Reserve(l, side, choke + k * step);
        }
    }
    // The soul stands at the end of the spur and faces back along it. With a choke of 1 and a step
    // of 1 it stands at z 3 facing South, and its range of 2 just covers the choke.
    s.enemies.push_back({{"kind", "soul"}, {"name", "Soul of the Crossing"}, {"on", Cell({x, 0, choke + 2 * step})},
                         {"facing", Facing(-step)}, {"fields", {{"m_detectionRange", 2}}}});
    // The arrow lies west of the crossing, where it can be picked up before the choke has to be
    // passed. The fixed id is enough, as DrawLayout plans at most one soul crossing.
    if (auto at = FreeFloor(l, d, x)) s.objects.push_back({{"id", "arrow"}, {"template", "templates/arrow_pickup.json"}, {"on", Cell(*at)}});
}

// From column x on the floor stands `rise` tiles higher; overhangs jut out over the foot of the cliff.
void AddCliff(Layout& l, Draw& d, int x, int rise) {
    // Copies the base layer upward, so a hole in layer 0 stays a hole through the full height. It
    // therefore has to run after the crossings and holes are in place, and before the goal's
    // height is read.
    Sketch& s = l.sketch;
    for (int cx = x; cx < s.width; ++cx)
        for (int z = 0; z < s.depth; ++z)
            if (s.Solid(cx, 0, z))
                for (int y = 1; y <= rise; ++y) s.Set(cx, y, z, '#');
    // Only a rise of 2 or more leaves an empty layer under the overhang; at a rise of 1 the
    // jutting tile would lie directly on the floor tile and bury it.
    if (rise >= 2)
        for (int z = 0; z < s.depth; ++z)
            if (s.Solid(x, rise, z) && d.Chance(40)) s.Set(x - 1, rise, z, '#');
}

// Tiles that no face of the hero's can reach (buried under others, cut off by holes) are
// dropped: the level loader counts each as a fault, and nothing on them could be used.
std::vector<glm::ivec3> UnreachedTiles(const std::vector<ValidationLine>& lines, std::string& otherError) {
    // Tied to the validator's wording: if that message changes, such tiles count as other errors
    // and their candidates are thrown out instead of mended.
    static const std::regex unreached(R"(tile \((\d+), (\d+), (\d+)\) cannot be reached from a starting tile)");
    std::vector<glm::ivec3> cells;
    otherError.clear();
    for (const ValidationLine& line : lines) {
        // Warnings do not count against a candidate. Of the errors that are not about reach, only
        // the first is reported, without its prefix up to the colon.
        if (!line.IsError()) continue;
        std::smatch m;
        if (std::regex_search(line.text, m, unreached)) cells.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])});
        else if (otherError.empty()) otherError = line.text.substr(line.text.find(": ") + 2);
    }
    return cells;
}

// Builds a candidate in steps that rely on each other: plan the columns, lay a full floor, cut
// holes, add the crossings, raise the cliff, place the goal, then scatter cracks and a demon on
// what is still free. Mechanics are only tested for presence, so their order and any duplicates in
// the list change nothing.
Layout DrawLayout(std::uint32_t seed, int index, const std::vector<std::string>& mechanics) {
    Draw d{std::mt19937(StreamSeed(seed, index))};
    std::vector<std::string> crossings;
    for (const char* m : {"soul", "lever", "fiend"})
        if (Has(mechanics, m)) crossings.push_back(m);
    d.Shuffle(crossings);
    const bool climbing = Has(mechanics, "climbing");
    const int depth = 3 + d.Below(2);
    // Start columns, then each crossing and the floor after it, then the cliff, then the goal.
    std::vector<std::pair<std::string, int>> plan;
    // Crossings keep a column apart: each rewrites the columns beside it.
    int width = 2 + d.Below(2);
    // Starting at width 2 with smallest gaps, two crossings stand at columns 2 and 5. The first
    // touches 1 to 3 and the second 4 to 6, so neither undoes the other, and the start in column 0
    // stays untouched.
    for (const std::string& c : crossings) {
        plan.emplace_back(c, width);
        width += 3 + d.Below(2);
    }
    // The cliff stands at least three columns past the last crossing, so its overhangs stay clear
    // of that crossing's banks. The width leaves at least one more column beyond the cliff for the
    // goal.
    const int cliff = climbing ? width + d.Below(2) : -1;
    width = std::max(climbing ? cliff + 2 : width + 1, 4 + d.Below(3));
    const int rise = climbing ? 1 + d.Below(2) : 0;

    Layout l{Sketch(width, 1 + rise, depth), {}, std::vector<char>(static_cast<std::size_t>(width * depth), 0)};
    Sketch& s = l.sketch;
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z) s.Set(x, 0, z, '#');
    s.start = {0, 0, d.Below(depth)};
    Reserve(l, s.start.x, s.start.z);
    // Leaves out the crossing columns and the cliff's first column. Banks stay in the list, and
    // their needed cells are shielded by the reserved grid instead.
    for (int x = 0; x < width; ++x) {
        bool plain = true;
        for (const auto& [kind, at] : plan) plain = plain && x != at;
        if (plain && x != cliff) l.floorColumns.push_back(x);
    }
    // Holes in the plain floor (never the start's).
    for (int x : l.floorColumns)
        for (int z = 0; z < depth; ++z)
            if (!Reserved(l, x, z) && x != width - 1 && d.Chance(16)) s.Set(x, 0, z, '.');
    int n = 0;
    for (const auto& [kind, at] : plan) {
        if (kind == "soul") AddSoulCrossing(l, d, at);
        else AddPlatformGap(l, d, at, kind == "fiend", ++n);
    }
    const int endZ = d.Below(depth);
    s.Set(width - 1, 0, endZ, '#');
    if (climbing) AddCliff(l, d, cliff, rise);
    // Read after AddCliff, so that the goal sits on the raised shelf and not on the layer 0 tile
    // buried inside it.
    s.end = {width - 1, s.Top(width - 1, endZ), endZ};
    Reserve(l, s.end.x, s.end.z);

    // Two or three cracks, fewer if free floor runs out. The mechanic is listed as removable even
    // when none was placed: taking it out then changes nothing in the text, and Prove turns the
    // candidate down.
    if (Has(mechanics, "cracked")) {
        const int cracks = 2 + d.Below(2);
        for (int i = 0; i < cracks; ++i)
            if (auto at = FreeFloor(l, d, -1)) s.Set(at->x, at->y, at->z, 'C');
        s.removable.push_back("cracked");
    }
    if (Has(mechanics, "demon")) {
        if (auto at = FreeFloor(l, d, -1)) {
            static const char* kFacings[] = {"West", "North", "South", "East"};
            s.enemies.push_back({{"kind", "demon"}, {"name", "Demon of the Floor"}, {"on", Cell(*at)}, {"facing", kFacings[d.Below(4)]}});
        }
        s.removable.push_back("demon");
    }
    s.look = d.Below(kLookCount);
    // One entry for each mechanic that is proven by forbidding an action. Cracks and demons are
    // not actions of the player, so they go through removable instead.
    if (climbing) s.forbids.push_back(static_cast<std::uint32_t>(Forbid::Climb));
    if (Has(mechanics, "soul")) s.forbids.push_back(static_cast<std::uint32_t>(Forbid::Shoot));
    if (Has(mechanics, "lever")) s.forbids.push_back(static_cast<std::uint32_t>(Forbid::TapLever));
    if (Has(mechanics, "fiend")) s.forbids.push_back(static_cast<std::uint32_t>(Forbid::Fiend));
    return l;
}

// The candidate's text with a removable mechanic taken out.
std::string Without(Sketch s, const std::string& mechanic) {
    if (mechanic == "cracked") std::replace(s.cells.begin(), s.cells.end(), 'C', '#');
    if (mechanic == "demon") {
        Json kept = Json::array();
        for (const Json& e : s.enemies)
            if (e.value("kind", "") != "demon") kept.push_back(e);
        s.enemies = kept;
    }
    return s.Text();
}

// Each text a file of its own name in the content folder (an engine may keep what it read of a
// path), the one before removed.
struct Scratch {
    std::string stem;
    fs::path file;
    int written = 0;
    ~Scratch() { Remove(); }
    void Remove() {
        std::error_code ec;
        if (!file.empty()) fs::remove(file, ec);
    }
    // Returns the path relative to the content folder, while the member keeps the full path for
    // removal. The path returned by the previous call is dead once this runs, so a caller must be
    // done loading it. The last file goes with the destructor.
    std::string Write(const std::string& text) {
        Remove();
        const std::string contentPath = fmt::format("{}-{}.json", stem, ++written);
        file = engine::ContentRoot() / contentPath;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return contentPath;
    }
};

// Validated clean, with buried tiles out of every reach taken away; nullopt (and the first
// finding in why) when it cannot be.
std::optional<Sketch> Validated(GameSession& session, Scratch& scratch, Sketch s, std::string& why) {
    // Validates again after each removal, since the level has changed. Three rounds bound the
    // work; a sketch that still had unreached tiles in the third is given up. On success, why is
    // empty.
    for (int round = 0; round < 3; ++round) {
        const std::string path = scratch.Write(s.Text());
        const std::vector<glm::ivec3> unreached = UnreachedTiles(ValidateContentFile(session, path), why);
        if (!why.empty()) return std::nullopt;
        if (unreached.empty()) return s;
        for (const glm::ivec3& c : unreached) {
            if (s.Carries(c)) {
                why = fmt::format("tile ({}, {}, {}) cannot be reached", c.x, c.y, c.z);
                return std::nullopt;
            }
            s.Set(c.x, c.y, c.z, '.');
        }
    }
    why = "tiles still out of reach";
    return std::nullopt;
}

// Looks the name up by parsing each known word and comparing values, so the names stay those the
// parser accepts. An unknown value is given as its number.
std::string ForbidName(std::uint32_t forbid) {
    for (const char* word : {"climb", "shoot", "tap-lever", "fiend"})
        if (ParseForbid(word) && static_cast<std::uint32_t>(*ParseForbid(word)) == forbid) return word;
    return std::to_string(forbid);
}

// Read failed only when proven is false: it is set ahead of each test, so a proven candidate still
// carries the text of the last one. The explored count is valid either way and is charged to the
// budget.
struct Proof {
    SolveResult solved;
    std::int64_t explored = 0;
    bool proven = false;
    std::string failed;   // why not, for the log
};

Proof Prove(Scratch& scratch, const Sketch& s, std::int64_t maxPositions) {
    Proof p;
    const std::string path = scratch.Write(s.Text());
    auto solved = Solve(SolveOptions{.level = path, .maxPositions = maxPositions});
    p.failed = "unsolved";
    if (!solved) return p;
    p.explored += solved->positions;
    // A search cut short counts no dead positions for sure.
    if (solved->positions >= maxPositions) p.failed = "too large";
    if (!solved->solved || solved->solution.empty() || solved->positions >= maxPositions) return p;
    p.solved = *solved;
    const int length = static_cast<int>(solved->solution.size());
    // The level is loaded once and searched with one action forbidden at a time. This has to come
    // before the removable checks, whose first write deletes the file behind path.
    if (!s.forbids.empty()) {
        auto player = LevelPlayer::Load(path);
        if (!player) return p;
        for (std::uint32_t forbid : s.forbids) {
            SolveResult stats;
            const bool found = ShortestFrom(**player, (*player)->start(), maxPositions, forbid, &stats).has_value();
            p.explored += stats.positions;
            p.failed = "solved without " + ForbidName(forbid);
            // A search that hits the limit has not shown that there is no other way, so it fails
            // the candidate just as a found solution does.
            if (found || stats.positions >= maxPositions) return p;
        }
    }
    for (const std::string& mechanic : s.removable) {
        auto easier = Solve(SolveOptions{.level = scratch.Write(Without(s, mechanic)), .maxPositions = maxPositions});
        if (!easier) return p;
        p.explored += easier->positions;
        p.failed = "no harder with " + mechanic;
        // One improvement is enough. With 12 moves and 40 dead positions, a version without the
        // mechanic at 12 moves and 25 dead shows it was needed; one at 12 and 40 shows it added
        // nothing.
        const bool needed = !easier->solved || static_cast<int>(easier->solution.size()) < length || easier->dead < solved->dead;
        if (!needed) return p;
    }
    p.proven = true;
    return p;
}

}  // namespace

std::vector<std::string> GeneratorMechanics() { return {"cracked", "climbing", "demon", "soul", "lever", "fiend"}; }

int Score(int length, std::int64_t positions, std::int64_t dead) {
    // Integer division drops the fraction: 14 moves with 210 dead of 800 positions give 140 + 26 =
    // 166. Zero positions count as no dead share, which avoids dividing by zero.
    return 10 * length + (positions > 0 ? static_cast<int>(100 * dead / positions) : 0);
}

// This is the text before validation. The level GenerateLevel keeps for the same index may have
// fewer tiles, as Validated removes those out of reach.
std::string DrawCandidate(std::uint32_t seed, int index, const std::vector<std::string>& mechanics) {
    return DrawLayout(seed, index, mechanics).sketch.Text();
}

std::optional<GenerateResult> GenerateLevel(const GenerateOptions& options, std::ostream& notes, std::ostream& err) {
    // Checked before anything is created on disk. DrawLayout would silently ignore a word it does
    // not know.
    for (const std::string& m : options.mechanics)
        if (!Has(GeneratorMechanics(), m)) {
            err << "quenvale: generate: unknown mechanic '" << m << "'\n";
            return std::nullopt;
        }
    const auto began = std::chrono::steady_clock::now();
    std::error_code ec;
    Scratch scratch{.stem = "generated/.candidate-" + std::to_string(::getpid())};
    fs::create_directories(engine::ContentRoot() / "generated", ec);
    GameSession session(engine::EngineConfig{});

    std::optional<GenerateResult> best;
    int tried = 0, proven = 0;
    std::int64_t explored = 0;
    // The budget is checked only between candidates, so the last one may run past it. Candidates
    // that fail validation add nothing to it, but still use up one of the allowed tries.
    for (int i = 0; i < options.candidates && explored < options.budgetPositions; ++i) {
        ++tried;
        std::string why;
        std::optional<Sketch> s = Validated(session, scratch, DrawLayout(options.seed, i, options.mechanics).sketch, why);
        if (!s) {
            notes << "candidate " << i << ": does not validate: " << why << "\n";
            continue;
        }
        Proof p = Prove(scratch, *s, options.maxPositions);
        explored += p.explored;
        if (!p.proven) {
            notes << "candidate " << i << ": " << p.failed << "\n";
            continue;
        }
        ++proven;
        GenerateResult r{.source = s->Text(),
                         .length = static_cast<int>(p.solved.solution.size()),
                         .positions = p.solved.positions,
                         .dead = p.solved.dead,
                         .index = i};
        r.score = Score(r.length, r.positions, r.dead);
        notes << "candidate " << i << ": proven, length " << r.length << ", score " << r.score << "\n";
        // On equal scores the earlier candidate stays, so the choice depends only on the drawing
        // order.
        if (!best || r.score > best->score) best = r;
    }
    if (!best) {
        err << "quenvale: generate: no candidate of seed " << options.seed << " was proven in " << tried << " tries\n";
        return std::nullopt;
    }
    best->tried = tried;
    best->proven = proven;
    best->explored = explored;
    best->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return best;
}

bool WriteFileAtomically(const std::string& file, const std::string& text, std::ostream& err) {
    const fs::path target(file);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The partial file lies beside the target so that the rename stays within one file system and
    // replaces the old file in a single step.
    const fs::path partial = fs::path(target.string() + ".part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        // Failures to create the folder or open the file were not checked above; they show up
        // here, as the stream is then in a failed state. The block closes the file before it is
        // renamed.
        if (!out.flush()) {
            err << "quenvale: " << target.string() << ": cannot be written\n";
            return false;
        }
    }
    fs::rename(partial, target, ec);
    if (ec) {
        err << "quenvale: " << target.string() << ": cannot be written: " << ec.message() << '\n';
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

std::vector<std::string> DailyMechanics(std::uint32_t seed) {
    // Demons are left out: their levels take the solver many times as long.
    static const std::vector<std::vector<std::string>> kPairs = {
        {"climbing", "cracked"}, {"soul", "lever"}, {"fiend", "cracked"}, {"climbing", "soul"},
        {"lever", "fiend"},      {"climbing", "lever"}, {"soul", "cracked"}, {"climbing", "fiend"},
    };
    // The pick depends on the order and number of the pairs, so editing the list changes which
    // mechanics a date gets.
    return kPairs[StreamSeed(seed, -1) % kPairs.size()];
}

GenerateOptions DailyOptions(std::uint32_t seed) {
    // A proven pair takes three searches: the level itself and one check per mechanic. If each
    // comes near 1,500 positions, that is about 4,500 a candidate, and the budget of 8,000 is
    // spent after two.
    return GenerateOptions{.seed = seed, .mechanics = DailyMechanics(seed), .candidates = 8, .maxPositions = 1'500,
                           .budgetPositions = 8'000};
}

fs::path DailyFolder() {
    // A relative XDG_DATA_HOME is ignored, as the XDG convention asks. With no HOME either, the
    // folder lies under the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "quenvale" / "daily";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "quenvale" / "daily";
}

// The date serves as the file name, and the seed matters only when no usable kept copy exists. A
// copy counts as a level if it parses as an object with "layers"; no deeper check is made, and its
// text is returned as it was read.
engine::Result<std::string> DailyLevel(const std::string& date, std::uint32_t seed) {
    const fs::path kept = DailyFolder() / (date + ".json");
    if (std::ifstream in{kept, std::ios::binary}) {
        std::string text{std::istreambuf_iterator<char>(in), {}};
        // A kept copy that is not a level (cut short, edited) is made again.
        const Json doc = Json::parse(text, nullptr, false);
        if (!doc.is_discarded() && doc.is_object() && doc.contains("layers")) return text;
        engine::Log::Warning("{}: not a level; the day's puzzle is made again", kept.string());
    }
    std::ostringstream notes, err;
    // The candidates' loads would warn of what the generator mends or throws away.
    engine::Log::SetConsoleEnabled(false);
    std::optional<GenerateResult> made = GenerateLevel(DailyOptions(seed), notes, err);
    engine::Log::SetConsoleEnabled(true);
    if (!made) return engine::Error{.file = kept.string(), .reason = "no puzzle could be made for " + date};
    engine::Log::Info("Daily puzzle {}: length {}, score {}, {:.2f} s", date, made->length, made->score, made->seconds);
    // Not kept, it is made again next time: the same level, only slower.
    if (!WriteFileAtomically(kept.string(), made->source, err)) engine::Log::Warning("{}", err.str().substr(0, err.str().find('\n')));
    return made->source;
}

void InstallDailyPuzzle() {
    // A maker already set stays in place, so calling this twice does no harm.
    if (DailyPuzzle::HasMaker()) return;
    DailyPuzzle::SetMaker([](const std::string& date, std::uint32_t seed) -> engine::Result<DailyPuzzle::Made> {
        auto source = DailyLevel(date, seed);
        if (!source) return source.error();
        // The hint loads a level by its content path: a copy goes where generated levels go.
        DailyPuzzle::Made made{.source = std::move(*source), .contentPath = "generated/daily-" + date + ".json"};
        std::ostringstream err;
        // If the copy cannot be written, the path is cleared while the source is still handed
        // over, so an empty path means that no file stands behind the level.
        if (!WriteFileAtomically((engine::ContentRoot() / made.contentPath).string(), made.source, err)) made.contentPath.clear();
        return made;
    });
}

int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err) {
    // Log lines stay off the console so that the output holds just the candidate notes and the
    // summary, one name and value a line. A failed write also returns 1, before any of the summary
    // is printed.
    engine::Log::SetConsoleEnabled(false);
    std::optional<GenerateResult> best = GenerateLevel(options, out, err);
    if (!best) return 1;
    const fs::path target = options.out.empty()
        ? engine::ContentRoot() / ("generated/seed-" + std::to_string(options.seed) + ".json")
        : fs::path(options.out);
    if (!WriteFileAtomically(target.string(), best->source, err)) return 1;
    out << "level " << target.string() << "\n"
        << "length " << best->length << "\n"
        << "positions " << best->positions << "\n"
        << "dead " << best->dead << "\n"
        << "score " << best->score << "\n"
        << "candidates " << best->tried << "\n"
        << "proven " << best->proven << "\n"
        << "explored " << best->explored << "\n"
        << fmt::format("time {:.3f}\n", best->seconds);
    return 0;
}

}  // namespace app
