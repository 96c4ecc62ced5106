#pragma once
// Concise level sources: the grid drawn as text, one layer of strings per height, plus the
// things placed on it. Building one makes a tile object per cube (a box collider on the
// "Tiles" layer, a cube renderer, a Tile whose face lists are derived from its neighbours
// unless the source sets them) followed by the placed objects. Plain tiles (the bulk of a
// level) are made directly from a compact record; tiles with a template, components or a
// parent, and the placed objects, go through the scene-file loader.
//
//   {"legend": {"L": {"fields": {"m_IsCrackedTile": true}, "components": [...]}},
//    "layers": [["##E",           <- y = 0, first row northmost (z = rows - 1), x = column
//                "S.#"],
//               ["...",           <- y = 1
//                "..#"]],
//    "tiles": [{"at": [2, 0, 0], "fields": {"m_topDirections": ["North"]}, "parent": "platform"}],
//    "objects": [{"id": "hero", "tag": "Player", "on": [0, 0, 0], "components": [...]}],
//    "enemies": [{"kind": "demon", "on": [2, 0, 1], "facing": "West", "name": "Demon A"},
//                {"kind": "soul", "on": [0, 0, 1], "facing": "East", "fields": {"m_detectionRange": 2}}]}
//
// Characters: '.' or ' ' empty, '#' a tile, 'S' starting tile, 'E' ending tile, 'C' cracked
// tile, and whatever the legend adds (a legend entry may redefine '#', 'S', 'E', 'C'). Every
// layer has the same number of rows. A tile entry refines the tile in its cell: its fields
// and components are added to the legend's; a face whose direction list appears in either is
// taken as written. A legend or tile entry may name a "template": the tile object is then a
// copy of it (a cracking floor with its looks), the tile's own components laid over its root.
// Tile objects have the id "tile_x_y_z" for references. A placed object is a scene-file
// object; "on" stands it on top of the tile in that cell. Tiles carried by a moving platform
// get their faces derived at every stop of the platform. An enemy is a copy of
// its kind's template standing on the top face of the tile in its cell ("face" may only be
// "OnTile": a grid entity finds its tile by looking down), heading "facing" (North by
// default; a soul watches the spot ahead of it); "fields" set its MovingEnemy or SoulEnemy.
// A cell without a tile, or a top face disabled or covered by a tile above, fails the load.
#include "engine/content/ContentPath.h"
#include "engine/core/Scene.h"
#include "game/grid/LevelGrid.h"

#include <nlohmann/json.hpp>   // a built level carries its scene document

#include <string>
#include <string_view>
#include <vector>

// A tile made of nothing but its cell, its flags and the grid's faces for it (no template, no
// components, no parent): the builder makes its object directly.
struct PlainTile {
    glm::ivec3 cell{0};
    bool isStartingTile = false;
    bool isEndingTile = false;
    bool isCrackedTile = false;
};

struct LevelSource {
    LevelGrid grid;           // derived faces filled in
    // The plain tiles, in the order the layers draw them; built before the document.
    std::vector<PlainTile> plainTiles;
    // The scene document of everything else: the other tiles, then the placed objects.
    engine::Json document;
    std::vector<glm::ivec3> carriedTiles;   // tiles given a parent object
    // The carried tiles' entries in the document: their index there and their cell.
    std::vector<std::pair<std::size_t, glm::ivec3>> carriedEntries;
    std::vector<MovingGroup> groups;        // the tiles moving platforms carry, and their stops
    std::vector<GridFinding> objectFindings;   // what the placed objects say (LevelObjects.h)

    // Everything the validator finds: the tiles' faces and reach, then the placed objects.
    std::vector<GridFinding> Findings() const;
};

// Throws engine::ContentError naming the file and the place.
LevelSource ReadLevelSource(const engine::Json& source, std::string_view file);
LevelSource LoadLevelSource(std::string_view contentPath);

// Findings of the validator on the level's tiles and objects (LevelSource::Findings).
std::vector<GridFinding> ValidateLevelSource(std::string_view contentPath);

// The "level" scene builder: builds the scene and logs each finding as a warning.
void BuildLevelSource(engine::Scene& scene, const std::string& contentPath);
// The same for a source already read; file names it in errors and warnings.
void BuildLevel(engine::Scene& scene, const LevelSource& level, std::string_view file);
// The same, handing the level's grid to the board instead of a copy of it.
void BuildLevel(engine::Scene& scene, LevelSource&& level, std::string_view file);
void RegisterLevelSourceBuilder();

// The id a tile object has in the scene document, and its name.
std::string TileId(glm::ivec3 cell);
std::string TileName(glm::ivec3 cell);
