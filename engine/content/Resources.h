#pragma once
// Data assets and templates loaded by path from the content folder, once, and kept while the
// engine runs (an engine service, so every engine starts from the files again).
//
// A resource path names a data asset below content/assets without the extension:
// Resources::Load<AudioManager>("Audio/AudioManager") reads content/assets/Audio/AudioManager.json.
// Content files refer to the same files by content path ("assets/Audio/AudioManager.json").
//
// A data asset file:   {"type": "IntVariable", "fields": {"DefaultValue": 3}}
// A template file:     {"objects": [...]}, one object tree (see SceneFile.h)
#include "engine/content/ContentPath.h"
#include "engine/content/Instantiate.h"
#include "engine/content/RefTarget.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class ReadContext;

class Resources : public Service {
public:
    explicit Resources(Engine& engine);
    ~Resources() override;

    // The current engine's resources.
    static Resources& Current();

    // nullptr, after one error line naming the file and the reason, when the asset cannot be
    // loaded or is not a T.
    template <class T>
    static T* Load(std::string_view resourcePath) {
        Object* loaded = Current().TryLoad(ResourceToContentPath(resourcePath));
        if (!loaded) return nullptr;
        T* t = RefTarget<T>(loaded);
        if (!t) Current().ReportWrongType(resourcePath, *loaded, typeid(T));
        return t;
    }

    // A data asset or the root object of a template, by content path. Throws ContentError.
    Object& LoadObject(std::string_view contentPath);
    GameObject& LoadTemplate(std::string_view contentPath);
    // A copy of the template into scene (not live), as CopyObjectTree makes it. Throws ContentError.
    GameObject& CopyTemplate(Scene& scene, std::string_view contentPath);
    // The content path an asset or a template's root was loaded from; empty for anything else.
    std::string PathOf(const Object& object) const;

    static std::string ResourceToContentPath(std::string_view resourcePath);
    // A reference text that names a file rather than an object in the same document.
    static bool IsContentPath(std::string_view text) { return text.ends_with(".json"); }
    // LoadObject for a reference being read: a failure names the place of the reference first.
    Object* ResolveReference(ReadContext& ctx, const std::string& contentPath);

private:
    struct Entry {
        std::unique_ptr<Object> asset;
        std::unique_ptr<Scene> templateScene;   // not live: the template is only ever copied
        WrittenTree written;                    // its fields, as its first copy wrote them
        Object* object = nullptr;
        bool loading = false;
    };

    Object* TryLoad(const std::string& contentPath);
    void ReportWrongType(std::string_view resourcePath, const Object& loaded, const std::type_info& wanted);
    Object& LoadAsset(const std::string& path, const Json& doc, Entry& entry);
    GameObject& LoadTemplateTree(const std::string& path, const Json& doc, Entry& entry);

    std::map<std::string, Entry> m_entries;
    std::map<std::string, std::string> m_failed;   // the failure TryLoad last reported, by the path it was given
    std::unordered_map<const Object*, std::string> m_paths;
};

}  // namespace engine
