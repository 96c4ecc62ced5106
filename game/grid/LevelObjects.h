#pragma once
// What a level source's placed objects mean for the grid and for the validator: the stops of
// each moving platform (its carried tiles are derived and checked at every stop), and the
// checks of the objects themselves: platform and lava points off the grid or into a tile,
// levers that move no platform or link to an unknown name, checkpoint indices that repeat or
// do not grow along the level. A placed copy of a template is read as the template's root
// with the entry's components laid over it.
#include "game/grid/LevelGrid.h"

#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <vector>

struct PlacedObjects {
    std::vector<MovingGroup> groups;
    std::vector<GridFinding> findings;
};

// objects: the scene document's object entries (tiles included); static: the tile cells of
// the layers; carriedBy: for each carried tile, its cell and the id of the object carrying it.
PlacedObjects ReadPlacedObjects(const nlohmann::json& objects, const LevelGrid& grid,
                                const std::vector<std::pair<glm::ivec3, std::string>>& carriedBy);
