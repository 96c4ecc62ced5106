/*
 * Turns a JSON list of scenes into SceneEntry values, each carrying a callback that builds its
 * scene later. Kinds are looked up in a process-wide table of builders, so a kind has to be
 * registered before a list that uses it is read. Every entry is checked while reading, and the
 * first bad one ends the read with a ContentError.
 */
#include "engine/content/BuildList.h"

#include "engine/content/Fields.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>

namespace engine {
namespace {

// Created on first use, so a registration made during static initialisation still finds a live
// map. std::less<> lets find take a string_view without building a string.
std::map<std::string, SceneBuilder, std::less<>>& Builders() {
    static std::map<std::string, SceneBuilder, std::less<>> builders{
        {"scene", [](Scene& scene, const std::string& path) { BuildSceneFile(scene, path); }}};
    return builders;
}

class ListContext final : public ReadContext {
public:
    using ReadContext::ReadContext;
    // ListEntry has only string fields, so reading one never gets here; the base class requires
    // the override.
    Object* ResolveReference(const std::string&) override { Fail("a build list holds no references"); }
};

struct ListEntry {
    std::string path;
    std::string kind = "scene";
    std::string name;
    template <class F>
    void Fields(F& f) {
        f("path", path);
        f("kind", kind);
        f("name", name);
    }
};

}  // namespace

void RegisterSceneBuilder(std::string kind, SceneBuilder builder) { Builders()[std::move(kind)] = std::move(builder); }

// The pointer stays valid while other kinds are added, since map nodes don't move; registering the
// same kind again changes the builder it points to.
const SceneBuilder* FindSceneBuilder(std::string_view kind) {
    auto it = Builders().find(kind);
    return it == Builders().end() ? nullptr : &it->second;
}

std::vector<SceneEntry> ReadBuildList(std::string_view contentPath) {
    std::string file = NormalizeContentPath(contentPath);
    Json doc = ReadContentJson(file);
    ListContext ctx(Place{.file = file});
    if (!doc.is_object() || !doc.contains("scenes"))
        ctx.Fail(fmt::format("expected {{\"scenes\": [...]}}, got {}", DescribeJson(doc)));
    const Json& scenes = doc["scenes"];
    FieldScope scope(ctx, "scenes");
    if (!scenes.is_array()) ctx.Fail(fmt::format("expected an array, got {}", DescribeJson(scenes)));

    std::vector<SceneEntry> entries;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // A failure in the second entry is reported at field 'scenes[1]'.
        FieldScope at(ctx, i);
        ListEntry e;
        if (scenes[i].is_string()) e.path = scenes[i].get<std::string>();
        else ReadFields(e, scenes[i], ctx);
        if (e.path.empty()) ctx.Fail("missing \"path\"");
        const SceneBuilder* builder = FindSceneBuilder(e.kind);
        if (!builder) ctx.Fail(fmt::format("no builder for scenes of kind '{}'", e.kind));
        // Caught and failed again through ctx so that the error names the list and the entry, not
        // just the scene path.
        try {
            e.path = NormalizeContentPath(e.path);
            ResolveContentPath(e.path);
        } catch (const ContentError& error) {
            ctx.Fail(error.what());
        }
        // "assets/levels/cave.v2.json" gives "cave"; a file name without a dot is kept whole.
        if (e.name.empty()) {
            e.name = std::filesystem::path(e.path).filename().string();
            e.name = e.name.substr(0, e.name.find('.'));
        }
        // The builder is copied into the callback, so replacing the kind later does not affect
        // entries already read.
        entries.push_back(SceneEntry{e.name, e.path, [builder = *builder, path = e.path](Scene& scene) { builder(scene, path); }, e.kind});
    }
    return entries;
}

Status LoadBuildList(Engine& engine, std::string_view contentPath) {
    try {
        // The list is read completely before the engine is touched, so a throw leaves the engine's
        // list alone. Only ContentError becomes a Status; other exceptions pass through.
        engine.SetBuildList(ReadBuildList(contentPath));
        return {};
    } catch (const ContentError& e) {
        return e.error();
    }
}

}  // namespace engine
