#pragma once
// The build list: content/scenes/build.json names the scenes in build-index order, the main
// menu first, then the levels.
//
//   {"scenes": ["scenes/MainMenu.json",
//               {"path": "assets/levels/sandbox.json", "kind": "level", "name": "Sandbox"}]}
//
// A plain path is a scene file (kind "scene"); "kind" picks another builder, such as the
// game's concise level sources. "name" defaults to the file name up to its first dot.
#include "engine/content/ContentPath.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Builds a scene (not live yet) from a content file; throws ContentError to fail the load.
using SceneBuilder = std::function<void(Scene& scene, const std::string& contentPath)>;

// "scene" (scene files) is built in; registering a kind again replaces its builder.
void RegisterSceneBuilder(std::string kind, SceneBuilder builder);
const SceneBuilder* FindSceneBuilder(std::string_view kind);

inline constexpr std::string_view kBuildListPath = "scenes/build.json";

// Every listed file must exist and every kind be registered. Throws ContentError.
std::vector<SceneEntry> ReadBuildList(std::string_view contentPath = kBuildListPath);

// Hands the list to the engine. The error (not printed) when it cannot be read; the engine
// keeps the list it had.
Status LoadBuildList(Engine& engine, std::string_view contentPath = kBuildListPath);

}  // namespace engine
