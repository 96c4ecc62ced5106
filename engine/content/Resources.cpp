/*
 * Reads content files by normalized path and keeps the result in an entry that owns either a data
 * asset or a template's scene. LoadObject looks for the entry first, then reads the file and hands
 * it to LoadTemplateTree or LoadAsset. References inside a file come back through ResolveReference
 * into LoadObject, so loads nest. TryLoad turns a thrown failure into a log line and null, and
 * m_paths leads from a loaded object back to its file.
 */
#include "engine/content/Resources.h"

#include "engine/content/ContentPath.h"
#include "engine/content/SceneFile.h"
#include "engine/content/TypeRegistry.h"

#include <fmt/format.h>

namespace engine {
namespace {

// References inside a data asset: other files only, since an asset holds no objects.
class AssetContext final : public ReadContext {
public:
    AssetContext(Place where, Resources& resources) : ReadContext(std::move(where)), m_resources(resources) {}
    Object* ResolveReference(const std::string& text) override {
        if (!Resources::IsContentPath(text))
            Fail(fmt::format("'{}' is not a content path (a data asset refers to files, e.g. \"assets/x.json\")", text));
        return m_resources.ResolveReference(*this, text);
    }

private:
    Resources& m_resources;
};

}  // namespace

Resources::Resources(Engine&) {}

Resources::~Resources() {
    // Templates first: their components may point at assets.
    for (auto& [path, entry] : m_entries) entry.templateScene.reset();
}

Resources& Resources::Current() { return Engine::Current().GetService<Resources>(); }

std::string Resources::ResourceToContentPath(std::string_view resourcePath) {
    return fmt::format("assets/{}.json", resourcePath);
}

Object& Resources::LoadObject(std::string_view contentPath) {
    std::string path = NormalizeContentPath(contentPath);
    if (auto it = m_entries.find(path); it != m_entries.end()) {
        // An asset still being read is handed out as it is (assets may refer to each other);
        // a template cannot contain a copy of itself.
        if (it->second.loading && it->second.templateScene)
            throw ContentError(fmt::format("{}: the template refers to itself", path));
        return *it->second.object;
    }
    Json doc = ReadContentJson(path);
    // A document with both keys passes here and is taken for a template, whose builder then
    // refuses "type" as an unknown key.
    if (!doc.is_object() || (!doc.contains("type") && !doc.contains("objects")))
        throw ContentError(fmt::format("{}: expected a data asset {{\"type\": ...}} or a template {{\"objects\": [...]}}", path));
    // Entered before the content is read, so a nested reference to the same path finds this entry
    // above instead of reading the file again. A std::map keeps slot and the Entry reference valid
    // while nested loads insert others.
    auto slot = m_entries.emplace(path, Entry{}).first;
    slot->second.loading = true;
    try {
        Object& object = doc.contains("objects") ? LoadTemplateTree(path, doc, slot->second)
                                                 : LoadAsset(path, doc, slot->second);
        slot->second.loading = false;
        return object;
    } catch (...) {
        // Removes both records, so a later call reads the file again. The path goes first because
        // the entry supplies its key; if no object was made yet, the key is null and nothing is
        // found.
        m_paths.erase(slot->second.object);
        m_entries.erase(slot);
        throw;
    }
}

GameObject& Resources::LoadTemplate(std::string_view contentPath) {
    Object& object = LoadObject(contentPath);
    auto* root = dynamic_cast<GameObject*>(&object);
    if (!root) throw ContentError(fmt::format("{}: is a data asset, not a template", NormalizeContentPath(contentPath)));
    return *root;
}

// LoadTemplate runs first, so the entry is sure to be there for at(). Its written fields are
// filled by the first copy and reused by later ones, which holds while the template stays
// unchanged.
GameObject& Resources::CopyTemplate(Scene& scene, std::string_view contentPath) {
    GameObject& root = LoadTemplate(contentPath);
    return CopyObjectTree(scene, root, nullptr, &m_entries.at(NormalizeContentPath(contentPath)).written);
}

Object& Resources::LoadAsset(const std::string& path, const Json& doc, Entry& entry) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            throw ContentError(fmt::format("{}: unknown key '{}' (a data asset has \"type\" and \"fields\")", path, it.key()));
    // A const lookup cannot add a missing key. LoadObject has made sure of this one: a document
    // without "objects" gets here only with "type".
    const Json& typeName = doc["type"];
    if (!typeName.is_string()) throw ContentError(fmt::format("{}: \"type\" must be a string, got {}", path, DescribeJson(typeName)));
    const AssetType* type = FindAssetType(typeName.get<std::string>());
    if (!type) throw ContentError(fmt::format("{}: unknown asset type '{}'", path, typeName.get<std::string>()));
    entry.asset = type->create();
    // Set before the fields are read, so an asset that refers back to this one gets its address.
    entry.object = entry.asset.get();
    m_paths[entry.object] = path;
    if (doc.contains("fields")) {
        AssetContext ctx(Place{.file = path, .asset = type->name}, *this);
        type->read(*entry.asset, doc["fields"], ctx);
    }
    if (type->loaded) {
        try {
            type->loaded(*entry.asset);
        } catch (const std::runtime_error& e) {   // what the asset found wrong with itself
            throw ContentError(Error{.file = path, .reason = e.what()});
        }
    }
    return *entry.asset;
}

GameObject& Resources::LoadTemplateTree(const std::string& path, const Json& doc, Entry& entry) {
    // Stored in the entry before building: LoadObject knows a template that refers to itself by
    // this scene, and the scene owns the root for as long as the entry lasts.
    entry.templateScene = std::make_unique<Scene>(path, -1, false);
    GameObject& root = BuildTemplateDocument(*entry.templateScene, doc, path);
    entry.object = &root;
    m_paths[&root] = path;
    return root;
}

Object* Resources::ResolveReference(ReadContext& ctx, const std::string& contentPath) {
    try {
        return &LoadObject(contentPath);
    } catch (const ContentError& e) {
        ctx.Fail(e.what());
    }
}

Object* Resources::TryLoad(const std::string& contentPath) {
    // Asked again, a file is read again (it may have been mended), but the same failure is said
    // once: a broken sound library is asked for by every sound.
    try {
        Object& loaded = LoadObject(contentPath);
        m_failed.erase(contentPath);
        return &loaded;
    } catch (const ContentError& e) {
        // The same text twice gives one log line. A different text for the same path, such as a
        // new error after an edit, is logged again and remembered instead.
        auto [reported, first] = m_failed.try_emplace(contentPath, e.what());
        if (first || reported->second != e.what()) Log::Error("Resource could not be loaded: {}", e.what());
        reported->second = e.what();
        return nullptr;
    }
}

void Resources::ReportWrongType(std::string_view resourcePath, const Object& loaded, const std::type_info& wanted) {
    Log::Error("Resource could not be loaded: {}: is a {}, not a {}", ResourceToContentPath(resourcePath),
               ShortTypeName(typeid(loaded)), ShortTypeName(wanted));
}

// Components and transforms count as their game object. Of a template only the root is recorded,
// so a component on the root gives the file's path and one on a child gives an empty string.
std::string Resources::PathOf(const Object& object) const {
    const Object* key = &object;
    if (auto* c = dynamic_cast<const Component*>(&object)) key = &c->gameObject();
    else if (auto* t = dynamic_cast<const Transform*>(&object)) key = &t->gameObject();
    auto it = m_paths.find(key);
    return it == m_paths.end() ? std::string{} : it->second;
}

}  // namespace engine
