/*
 * Turns a level's JSON into a grid, compact records for plain tiles and a scene document for the
 * rest, then builds scene objects from them. Reading turns layer characters into tile recipes,
 * lets tile entries refine them by cell, and puts the tiles in the grid. Only then are placed
 * objects and enemies read, because their cells are checked against that grid. Platform stops come
 * next, then face derivation, and last the tile output, which copies the derived faces. Building
 * makes the plain tiles before the document and hands the grid to the board at the end.
 */
#include "game/grid/LevelSource.h"

#include "engine/content/BuildList.h"
#include "engine/content/Fields.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/Board.h"
#include "game/grid/DirectionNames.h"
#include "game/grid/GridGeometry.h"
#include "game/grid/LevelObjects.h"
#include "game/grid/Tile.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <unordered_map>

using engine::Json;

namespace {

// The key lists are closed: CheckKeys fails on a key that is not listed, so a new key has to be
// added here as well as read.
constexpr std::array kSourceKeys = {"legend", "layers", "tiles", "objects", "enemies"};
constexpr std::array kEnemyKeys = {"kind", "id", "name", "on", "face", "facing", "fields"};

// The enemies a level places by kind: the template copied and the component its fields set.
struct EnemyKind {
    const char* kind;
    const char* templatePath;
    const char* component;
    float yawOffset;   // the model's front relative to its heading: a soul looks along its -x
};
// A new kind needs a row here; the error texts in EnemyObject spell out the kinds by hand and have
// to follow.
constexpr std::array kEnemyKinds = {
    EnemyKind{"demon", "templates/demon.json", "MovingEnemy", 0.0f},
    EnemyKind{"soul", "templates/soul.json", "SoulEnemy", 90.0f},
};
// There is no "parent" here: a parent belongs to one cell, so only a tile entry can give it.
constexpr std::array kSpecKeys = {"fields", "components", "template"};
constexpr std::array kTileKeys = {"at", "fields", "components", "parent", "template"};

// What one tile is made of before its faces are derived.
struct TileRecipe {
    Json fields = Json::object();
    Json components = Json::array();
    // Set only by a tile entry; its presence is what makes the tile a carried one in
    // ReadLevelSource.
    std::optional<std::string> parent;
    std::optional<std::string> templatePath;
};

// Errors name the file and the place in the source; the source itself holds no references.
class SourceContext final : public engine::ReadContext {
public:
    explicit SourceContext(std::string_view file) : ReadContext(engine::Place{.file = std::string(file)}) {}
    // There is no return because Fail throws. The readers below rely on that too: after a failed
    // check they would otherwise go on to use the value they have just rejected.
    engine::Object* ResolveReference(const std::string& text) override {
        Fail(fmt::format("'{}': a level source refers to nothing outside its scene", text));
    }

    template <std::size_t N>
    void CheckKeys(const Json& object, const std::array<const char*, N>& allowed) {
        if (!object.is_object()) Fail(fmt::format("expected an object, got {}", engine::DescribeJson(object)));
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
                Fail(fmt::format("unknown key '{}'", it.key()));
    }
    // Returns nullptr when the key is absent and fails when it holds another type, so an explicit
    // null is an error and not a missing key. The pointer leads into object and lasts only as long
    // as that does.
    const Json* Member(const Json& object, const char* key, Json::value_t type, const char* what) {
        auto it = object.find(key);
        if (it == object.end()) return nullptr;
        if (it->type() != type) {
            engine::FieldScope scope(*this, key);
            Fail(fmt::format("expected {}, got {}", what, engine::DescribeJson(*it)));
        }
        return &*it;
    }
};

// Reads a legend entry or the body of a tile entry into recipe, on top of what it holds.
void ReadRecipe(const Json& entry, TileRecipe& recipe, SourceContext& ctx) {
    // Fields are replaced whole, key by key: if the legend gives m_topDirections ["North"] and the
    // tile entry ["West"], the result is ["West"], not both.
    if (auto* fields = ctx.Member(entry, "fields", Json::value_t::object, "an object of Tile fields"))
        for (auto it = fields->begin(); it != fields->end(); ++it) recipe.fields[it.key()] = it.value();
    // Components add up instead: one from the legend and one from the tile entry make two, the
    // legend's first, even when both have the same type.
    if (auto* components = ctx.Member(entry, "components", Json::value_t::array, "an array of components"))
        for (const Json& c : *components) recipe.components.push_back(c);
    // The last template read wins; an entry without one keeps the path already in the recipe.
    if (auto* path = ctx.Member(entry, "template", Json::value_t::string, "a template path"))
        recipe.templatePath = path->get<std::string>();
}

std::map<char, TileRecipe> ReadLegend(const Json& source, SourceContext& ctx) {
    std::map<char, TileRecipe> legend;
    // Indexing alone inserts an empty recipe, which is all a '#' needs; without it the character
    // would be unknown.
    legend['#'];
    legend['S'].fields["m_isStartingTile"] = true;
    legend['E'].fields["m_isEndingTile"] = true;
    legend['C'].fields["m_IsCrackedTile"] = true;
    const Json* entries = ctx.Member(source, "legend", Json::value_t::object, "an object of characters");
    if (!entries) return legend;
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        engine::FieldScope scope(ctx, fmt::format("legend.{}", it.key()));
        // The size counts bytes, so a character that takes several bytes in UTF-8 is refused, in
        // line with ReadLayers, which looks at a row byte by byte. '.' and ' ' are refused because
        // ReadLayers skips them before it asks the legend.
        if (it.key().size() != 1 || it.key() == "." || it.key() == " ")
            ctx.Fail("a legend key is one character other than '.' and ' '");
        ctx.CheckKeys(it.value(), kSpecKeys);
        TileRecipe recipe;
        ReadRecipe(it.value(), recipe, ctx);
        // Replaces a built-in recipe instead of adding to it: an "S" entry that gives only
        // components no longer sets m_isStartingTile unless its own fields do.
        legend[it.key()[0]] = std::move(recipe);
    }
    return legend;
}

// Callers open a scope for the key first, so that a failure names "at" or "on" along with the
// entry.
glm::ivec3 ReadCell(const Json& j, SourceContext& ctx) {
    glm::ivec3 cell;
    engine::ReadValue(j, cell, ctx);
    return cell;
}

// Tiles in the order the layers draw them: bottom layer first, each north to south, west to east.
std::vector<std::pair<glm::ivec3, TileRecipe>> ReadLayers(const Json& source, SourceContext& ctx) {
    auto legend = ReadLegend(source, ctx);
    const Json* layers = ctx.Member(source, "layers", Json::value_t::array, "an array of layers");
    if (!layers) ctx.Fail("missing \"layers\"");
    std::vector<std::pair<glm::ivec3, TileRecipe>> tiles;
    std::size_t rows = 0;
    for (std::size_t y = 0; y < layers->size(); ++y) {
        engine::FieldScope layerScope(ctx, fmt::format("layers[{}]", y));
        const Json& layer = (*layers)[y];
        if (!layer.is_array()) ctx.Fail(fmt::format("expected an array of rows, got {}", engine::DescribeJson(layer)));
        // The first layer sets the row count for all. z is counted from the last row, so a layer
        // with another count would be shifted against the ones below it.
        if (y == 0) rows = layer.size();
        if (layer.size() != rows)
            ctx.Fail(fmt::format("has {} rows, but the first layer has {}; every layer has the same rows", layer.size(), rows));
        for (std::size_t r = 0; r < rows; ++r) {
            engine::FieldScope rowScope(ctx, r);
            if (!layer[r].is_string()) ctx.Fail(fmt::format("expected a row of characters, got {}", engine::DescribeJson(layer[r])));
            const std::string& row = layer[r].get_ref<const std::string&>();
            // Rows may differ in length; the cells past the end of a short row are simply empty.
            for (std::size_t x = 0; x < row.size(); ++x) {
                char ch = row[x];
                if (ch == '.' || ch == ' ') continue;
                auto it = legend.find(ch);
                if (it == legend.end()) ctx.Fail(fmt::format("unknown tile character '{}' at column {}", ch, x));
                // The first row is the northmost and gets the highest z: with 2 rows, r = 0 gives
                // z = 1 and r = 1 gives z = 0. The '#' in a second row "S.#" of the bottom layer
                // is therefore cell (2, 0, 0).
                glm::ivec3 cell(static_cast<int>(x), static_cast<int>(y), static_cast<int>(rows - 1 - r));
                // Each tile gets its own copy of the recipe, so a tile entry can later change one
                // cell without touching others drawn with the same character.
                tiles.emplace_back(cell, it->second);
            }
        }
    }
    return tiles;
}

// The face data the grid needs, read from the tile's fields as the Tile will read them.
TileFaces ReadFaces(const Json& fields, SourceContext& ctx) {
    TileFaces faces;
    // Tells whether the key was there, and leaves the default in place when it was not.
    auto read = [&](const char* key, auto& value) {
        auto it = fields.find(key);
        if (it == fields.end()) return false;
        engine::FieldScope scope(ctx, key);
        engine::ReadValue(*it, value, ctx);
        return true;
    };
    read("m_isStartingTile", faces.isStartingTile);
    read("m_topEnabled", faces.topEnabled);
    read("m_rightEnabled", faces.rightEnabled);
    read("m_backEnabled", faces.backEnabled);
    // Presence alone makes a list explicit, so an empty list in the source still counts as written
    // and is not the same as leaving the key out.
    faces.topExplicit = read("m_topDirections", faces.topDirections);
    faces.rightExplicit = read("m_rightDirections", faces.rightDirections);
    faces.backExplicit = read("m_backDirections", faces.backDirections);
    return faces;
}

Json DirectionsJson(const std::vector<InputDirections>& list) {
    Json out = Json::array();
    for (InputDirections d : list) out.push_back(GridGeometry::Name(d));
    return out;
}

Json Vec3Json(glm::vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Needs the faces after DeriveFaces. The base components and placement mirror BuildPlainTile; a
// change to what every tile has belongs in both.
Json TileObject(glm::ivec3 cell, const TileRecipe& recipe, const TileFaces& faces) {
    Json tileFields = recipe.fields;
    // All three lists are written from the grid, derived or explicit, over whatever the recipe's
    // fields held; the other fields pass through unchanged.
    tileFields["m_topDirections"] = DirectionsJson(faces.topDirections);
    tileFields["m_rightDirections"] = DirectionsJson(faces.rightDirections);
    tileFields["m_backDirections"] = DirectionsJson(faces.backDirections);

    Json components = Json::array({
        {{"type", "BoxCollider"}},
        {{"type", "MeshRenderer"}, {"fields", {{"m_Mesh", "Cube"}, {"m_Static", true}}}},
        {{"type", "Tile"}, {"fields", tileFields}},
    });
    // The recipe's own components follow the three base ones.
    for (const Json& c : recipe.components) components.push_back(c);

    Json object = {{"id", TileId(cell)},
                   {"name", TileName(cell)},
                   {"layer", "Tiles"},
                   {"transform", {{"position", Vec3Json(glm::vec3(cell) * GridGeometry::tileSize)}}}};
    if (recipe.parent) object["parent"] = *recipe.parent;
    if (recipe.templatePath) object["template"] = *recipe.templatePath;
    object["components"] = std::move(components);
    return object;
}

// A tile made of its cell, its flags and its faces alone, or nullopt when the scene-file loader
// has more to read for it (a template, components, a parent, fields it checks itself). The
// face fields were read and checked with the faces.
std::optional<PlainTile> AsPlainTile(glm::ivec3 cell, const TileRecipe& recipe) {
    // Any of these needs the loader, whatever the fields say.
    if (recipe.templatePath || recipe.parent || !recipe.components.empty()) return std::nullopt;
    PlainTile tile{cell};
    for (auto it = recipe.fields.begin(); it != recipe.fields.end(); ++it) {
        const std::string& key = it.key();
        if (key == "m_isStartingTile" || key == "m_isEndingTile" || key == "m_IsCrackedTile") {
            // A flag that is not a boolean goes to the loader with its tile instead of being
            // converted here.
            if (!it->is_boolean()) return std::nullopt;
            (key == "m_isStartingTile" ? tile.isStartingTile
             : key == "m_isEndingTile" ? tile.isEndingTile
                                       : tile.isCrackedTile) = it->get<bool>();
        } else if (key != "m_topEnabled" && key != "m_rightEnabled" && key != "m_backEnabled" &&
                   key != "m_topDirections" && key != "m_rightDirections" && key != "m_backDirections") {
            // The face keys skipped above reach the tile through the grid. Any other field has no
            // place in PlainTile and would be lost, so the whole tile goes to the loader.
            return std::nullopt;
        }
    }
    return tile;
}

// The object the scene-file loader makes of a tile entry without a template, components or
// a parent: named, on the "Tiles" layer, in its cell, with a box collider, a static cube
// renderer and its Tile.
engine::GameObject& BuildPlainTile(engine::Scene& scene, const PlainTile& tile, const TileFaces& faces, int layer) {
    // The object gets a name but no document id; references to "tile_x_y_z" are answered by the
    // lookup in BuildObjects.
    engine::GameObject& object = scene.CreateObject(TileName(tile.cell));
    object.SetLayer(layer);
    object.transform().SetLocalPosition(glm::vec3(tile.cell) * GridGeometry::tileSize);
    // Matches the three components added below; keep the count in step with them.
    object.ReserveComponents(3);
    object.AddComponent<engine::BoxCollider>();
    object.AddComponent<engine::MeshRenderer>().SetStatic(true);
    Tile& made = object.AddComponent<Tile>();
    made.SetFlags(tile.isStartingTile, tile.isEndingTile, tile.isCrackedTile);
    made.SetFaces(faces);
    return object;
}

// The cell of a tile id ("tile_2_0_1"); nullopt for any other text.
std::optional<glm::ivec3> TileIdCell(std::string_view id) {
    constexpr std::string_view prefix = "tile_";
    if (!id.starts_with(prefix)) return std::nullopt;
    glm::ivec3 cell;
    const char* p = id.data() + prefix.size();
    const char* end = id.data() + id.size();
    for (int i = 0; i < 3; ++i) {
        // Before the second and third number an underscore has to follow. The test for the end
        // comes first, so that p is never read past the text.
        if (i > 0 && (p == end || *p++ != '_')) return std::nullopt;
        // Takes a minus sign as well, and reports through ec when there is no number or it does
        // not fit an int.
        auto [next, ec] = std::from_chars(p, end, cell[i]);
        if (ec != std::errc()) return std::nullopt;
        p = next;
    }
    // Nothing may follow the third number, and writing the cell back has to give the same text.
    // "tile_02_0_1" parses to (2, 0, 1) but is written "tile_2_0_1", so it is refused and each
    // cell has exactly one id.
    if (p != end || TileId(cell) != id) return std::nullopt;
    return cell;
}

// A placed enemy as a copy of its kind's template, standing on the face of a tile and facing
// the heading. Fails naming the place when there is no tile or no face to stand on.
Json EnemyObject(const Json& entry, std::size_t index, const LevelGrid& grid, SourceContext& ctx) {
    // The grid must already hold the tiles of all layers, since both the tile and what lies on top
    // of it are checked here. The index serves only for the default id.
    ctx.CheckKeys(entry, kEnemyKeys);
    const Json* kindText = ctx.Member(entry, "kind", Json::value_t::string, "\"demon\" or \"soul\"");
    if (!kindText) ctx.Fail("missing \"kind\" (\"demon\" or \"soul\")");
    auto kind = std::find_if(kEnemyKinds.begin(), kEnemyKinds.end(),
                             [&](const EnemyKind& k) { return *kindText == k.kind; });
    if (kind == kEnemyKinds.end()) {
        engine::FieldScope at(ctx, "kind");
        ctx.Fail(fmt::format("unknown enemy kind {} (\"demon\" or \"soul\")", kindText->dump()));
    }
    if (!entry.contains("on")) ctx.Fail("missing \"on\": the cell of the tile the enemy stands on");
    GridPlace place;
    {
        engine::FieldScope at(ctx, "on");
        place.cell = ReadCell(entry["on"], ctx);
        if (!grid.Has(place.cell)) ctx.Fail(fmt::format("no tile at {} for the {} to stand on", CellText(place.cell), kind->kind));
    }
    if (auto it = entry.find("face"); it != entry.end()) {
        engine::FieldScope at(ctx, "face");
        engine::ReadValue(*it, place.face, ctx);
        // A grid entity finds its tile at start-up by looking straight down from where it stands.
        if (place.face != EntityOrientation::OnTile)
            ctx.Fail(fmt::format("an enemy starts on the top of a tile, not on its {} face",
                                 GridGeometry::Name(place.face)));
    }
    // Runs after the face check, so the place tested is the top of the tile, as the message says.
    if (!grid.IsStandable(place))
        ctx.Fail(fmt::format("the top of the tile at {} cannot be stood on (disabled, or a tile lies on it)",
                             CellText(place.cell)));
    InputDirections facing = InputDirections::North;
    if (auto it = entry.find("facing"); it != entry.end()) {
        engine::FieldScope at(ctx, "facing");
        engine::ReadValue(*it, facing, ctx);
    }

    const glm::vec3 position = glm::vec3(place.cell) * GridGeometry::tileSize + GridGeometry::FaceOffset(place.face);
    // Heading is in radians and the transform's rotation in degrees. A heading of a quarter turn
    // gives a yaw of 90 for a demon and 90 + 90 = 180 for a soul.
    const float yaw = glm::degrees(GridGeometry::Heading(place.face, facing)) + kind->yawOffset;
    Json fields = Json::object();
    if (auto* given = ctx.Member(entry, "fields", Json::value_t::object, "an object of fields")) fields = *given;
    // The default id is the entry's place in the source, such as "enemies[2]"; the loop below
    // replaces it when the entry has an id of its own. A name is written only if the entry gives
    // one.
    Json object = {{"id", fmt::format("enemies[{}]", index)},
                   {"template", kind->templatePath},
                   {"transform", {{"position", Vec3Json(position)}, {"rotation", Vec3Json({0.0f, yaw, 0.0f})}}},
                   {"components", Json::array({{{"type", kind->component}, {"fields", std::move(fields)}}})}};
    for (const char* key : {"id", "name"})
        if (auto* text = ctx.Member(entry, key, Json::value_t::string, "a text")) object[key] = *text;
    return object;
}

}  // namespace

// TileIdCell parses this format and compares against it, so the two have to change together.
std::string TileId(glm::ivec3 cell) { return fmt::format("tile_{}_{}_{}", cell.x, cell.y, cell.z); }
std::string TileName(glm::ivec3 cell) { return fmt::format("Tile {}", CellText(cell)); }

// The order of the steps matters: each one reads what the earlier ones have put into tiles, the
// grid or the groups.
LevelSource ReadLevelSource(const Json& source, std::string_view file) {
    SourceContext ctx(file);
    ctx.CheckKeys(source, kSourceKeys);
    auto tiles = ReadLayers(source, ctx);
    // Maps a cell to its position in tiles, so tiles must not be reordered while tile entries are
    // being read. The layers draw a cell at most once, so no two tiles compete for a key.
    std::unordered_map<glm::ivec3, std::size_t, CellHash> index;
    for (std::size_t i = 0; i < tiles.size(); ++i) index[tiles[i].first] = i;

    if (const Json* entries = ctx.Member(source, "tiles", Json::value_t::array, "an array of tile entries")) {
        for (std::size_t i = 0; i < entries->size(); ++i) {
            engine::FieldScope scope(ctx, fmt::format("tiles[{}]", i));
            const Json& entry = (*entries)[i];
            ctx.CheckKeys(entry, kTileKeys);
            if (!entry.contains("at")) ctx.Fail("missing \"at\"");
            glm::ivec3 cell;
            {
                engine::FieldScope at(ctx, "at");
                cell = ReadCell(entry["at"], ctx);
            }
            auto it = index.find(cell);
            // A tile entry can only refine a tile the layers draw; it cannot add one.
            if (it == index.end()) ctx.Fail(fmt::format("no tile in the layers at {}", CellText(cell)));
            TileRecipe& recipe = tiles[it->second].second;
            // Two entries for the same cell both apply, in source order: the later one wins field
            // by field, and their components add up.
            ReadRecipe(entry, recipe, ctx);
            if (auto* parent = ctx.Member(entry, "parent", Json::value_t::string, "an object id"))
                recipe.parent = parent->get<std::string>();
        }
    }

    LevelSource level;
    for (auto& [cell, recipe] : tiles) {
        engine::FieldScope scope(ctx, fmt::format("tile {}", CellText(cell)));
        // Stores the faces as the source gives them; lists that are not explicit are filled in by
        // DeriveFaces further down. All tiles have to be in before the loops below ask the grid
        // about a cell.
        level.grid.Add(cell) = ReadFaces(recipe.fields, ctx);
    }

    Json placedObjects = Json::array();
    if (const Json* placed = ctx.Member(source, "objects", Json::value_t::array, "an array of scene objects")) {
        for (std::size_t i = 0; i < placed->size(); ++i) {
            engine::FieldScope scope(ctx, fmt::format("objects[{}]", i));
            // A copy, since the source is const and the entry is rewritten below.
            Json object = (*placed)[i];
            if (!object.is_object()) ctx.Fail(fmt::format("expected an object entry, got {}", engine::DescribeJson(object)));
            if (auto on = object.find("on"); on != object.end()) {
                glm::ivec3 cell;
                {
                    engine::FieldScope at(ctx, "on");
                    cell = ReadCell(*on, ctx);
                    if (!level.grid.Has(cell)) ctx.Fail(fmt::format("no tile at {} to stand on", CellText(cell)));
                    if (object.contains("parent")) ctx.Fail("an object with a parent is placed by its transform");
                }
                // The level's own key is turned into a transform position and taken out. The cell
                // has been read by now; erasing makes the iterator on invalid.
                object.erase("on");
                // Indexing inserts a null when there is no transform, which the next line turns
                // into an object. A transform of another wrong type is left as it stands for the
                // loader.
                Json& transform = object["transform"];
                if (transform.is_null()) transform = Json::object();
                if (transform.is_object() && transform.contains("position"))
                    ctx.Fail("\"on\" and a transform position both place the object");
                // Half a tile above the cell's centre: cell (2, 1, 0) puts the object at a height
                // of 1.5 tile sizes.
                glm::vec3 top = glm::vec3(cell) * GridGeometry::tileSize + glm::vec3(0, 0.5f * GridGeometry::tileSize, 0);
                if (transform.is_object()) transform["position"] = Vec3Json(top);
            }
            // Tiles come first in the document (their colliders must be in place before a
            // placed entity looks for its tile), so an object is named by its place in the
            // source for the loader's errors.
            if (!object.contains("id")) {
                // Applies only to an entry without an id; one with an id but no name goes on as
                // written.
                if (!object.contains("name") && !object.contains("template")) object["name"] = "GameObject";
                object["id"] = fmt::format("objects[{}]", i);
            }
            placedObjects.push_back(std::move(object));
        }
    }
    // Enemies join the same list behind the objects, so both are read by ReadPlacedObjects and end
    // up after the tiles in the document.
    if (const Json* enemies = ctx.Member(source, "enemies", Json::value_t::array, "an array of enemies"))
        for (std::size_t i = 0; i < enemies->size(); ++i) {
            engine::FieldScope scope(ctx, fmt::format("enemies[{}]", i));
            placedObjects.push_back(EnemyObject((*enemies)[i], i, level.grid, ctx));
        }

    // Platforms carry their tiles to other cells: the faces are derived for every stop.
    std::vector<std::pair<glm::ivec3, std::string>> carriedBy;
    for (auto& [cell, recipe] : tiles)
        if (recipe.parent) {
            level.carriedTiles.push_back(cell);
            carriedBy.emplace_back(cell, *recipe.parent);
        }
    // Has to come before DeriveFaces, which needs the groups and their stops, and before
    // placedObjects is moved into the document.
    PlacedObjects objectsRead = ReadPlacedObjects(placedObjects, level.grid, carriedBy);
    level.groups = std::move(objectsRead.groups);
    level.objectFindings = std::move(objectsRead.findings);
    level.grid.DeriveFaces(level.groups);

    // From here on the faces are final; a tile written out earlier would carry underived lists.
    Json objects = Json::array();
    for (auto& [cell, recipe] : tiles) {
        if (auto plain = AsPlainTile(cell, recipe)) {
            level.plainTiles.push_back(*plain);
            continue;
        }
        // Taken before the push, so the size is the index the tile is about to get. Plain tiles do
        // not count: a carried tile after two plain ones is entry 0.
        if (recipe.parent) level.carriedEntries.emplace_back(objects.size(), cell);
        // Find can be dereferenced because every cell in tiles was added to the grid above.
        objects.push_back(TileObject(cell, recipe, *level.grid.Find(cell)));
    }
    // Appended after the tiles, which keeps the indices in carriedEntries valid.
    for (Json& object : placedObjects) objects.push_back(std::move(object));
    level.document = {{"objects", std::move(objects)}};
    return level;
}

LevelSource LoadLevelSource(std::string_view contentPath) {
    // The normalized path both opens the file and names it in errors.
    std::string path = engine::NormalizeContentPath(contentPath);
    return ReadLevelSource(engine::ReadContentJson(path), path);
}

std::vector<GridFinding> LevelSource::Findings() const {
    // Expects a grid whose faces are derived, as ReadLevelSource leaves it.
    std::vector<GridFinding> findings = grid.Validate(groups);
    findings.insert(findings.end(), objectFindings.begin(), objectFindings.end());
    return findings;
}

std::vector<GridFinding> ValidateLevelSource(std::string_view contentPath) {
    // Builds no scene, but a source that cannot be read still throws instead of giving a finding.
    return LoadLevelSource(contentPath).Findings();
}

void BuildLevelSource(engine::Scene& scene, const std::string& contentPath) {
    std::string path = engine::NormalizeContentPath(contentPath);
    // The loaded source is a temporary, so this picks the overload that moves the grid to the
    // board.
    BuildLevel(scene, LoadLevelSource(path), path);
}

namespace {

// Everything but the grid, which the caller hands to the board.
void BuildObjects(engine::Scene& scene, const LevelSource& level, std::string_view file) {
    // Findings are only logged; the level is built all the same.
    for (const GridFinding& finding : level.Findings()) engine::Log::Warning("{}: {}", file, finding.text);
    const int layer = engine::LayerMask::NameToLayer("Tiles");
    // Runs parallel to level.plainTiles: the same index means the same tile, which the lookup
    // below depends on.
    std::vector<engine::GameObject*> plain;
    plain.reserve(level.plainTiles.size());
    for (const PlainTile& tile : level.plainTiles) plain.push_back(&BuildPlainTile(scene, tile, *level.grid.Find(tile.cell), layer));
    // The document may name a plain tile by its id; the index is made only if it does.
    std::unordered_map<glm::ivec3, engine::GameObject*, CellHash> byCell;
    // Gives nullptr for text that is not a tile id and for a cell without a plain tile; tiles that
    // are not plain have their ids in the document itself.
    auto plainTile = [&](std::string_view id) -> engine::GameObject* {
        const std::optional<glm::ivec3> cell = TileIdCell(id);
        if (!cell) return nullptr;
        if (byCell.empty())
            for (std::size_t i = 0; i < plain.size(); ++i) byCell.emplace(level.plainTiles[i].cell, plain[i]);
        auto it = byCell.find(*cell);
        return it == byCell.end() ? nullptr : it->second;
    };
    // Filled by the document build and indexed like the document's objects, which is how
    // carriedEntries finds its tiles.
    std::vector<engine::GameObject*> entries;
    // Runs after the plain tiles exist, because references in the document may lead to them.
    engine::BuildSceneDocument(scene, level.document, file, nullptr, plainTile, &entries);
    // A tile carried by another object (a platform) still starts in its own cell: the file
    // gives a child's position relative to its parent, the grid gives the world one.
    for (const auto& [index, cell] : level.carriedEntries)
        entries[index]->transform().SetPosition(glm::vec3(cell) * GridGeometry::tileSize);
}

}  // namespace

// Leaves the level intact, so the same source can be built again; the board is passed the grid and
// groups as they are.
void BuildLevel(engine::Scene& scene, const LevelSource& level, std::string_view file) {
    BuildObjects(scene, level, file);
    Board::Current().KeepLevelGrid(level.grid, level.groups);
}

void BuildLevel(engine::Scene& scene, LevelSource&& level, std::string_view file) {
    BuildObjects(scene, level, file);
    // Moved only after BuildObjects has returned, since that still reads the faces and the
    // findings from the grid. The caller's level should not be built again afterwards.
    Board::Current().KeepLevelGrid(std::move(level.grid), std::move(level.groups));
}

void RegisterLevelSourceBuilder() { engine::RegisterSceneBuilder("level", BuildLevelSource); }
