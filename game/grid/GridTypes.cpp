/*
 * Ties each grid type to the name string it is looked up by, then registers the level source
 * builder; changing a string changes the name content must use.
 */
#include "game/grid/GridTypes.h"

#include "engine/content/TypeRegistry.h"
#include "game/grid/GridEntity.h"
#include "game/grid/LevelSettings.h"
#include "game/grid/LevelSource.h"
#include "game/grid/Tile.h"
#include "game/grid/TileMaterials.h"

void RegisterGridTypes() {
    engine::RegisterComponent<Tile>("Tile");
    engine::RegisterComponent<GridEntity>("GridEntity");
    engine::RegisterComponent<LevelSettings>("LevelSettings");
    engine::RegisterAsset<TileMaterials>("TileMaterials");
    RegisterLevelSourceBuilder();
}
