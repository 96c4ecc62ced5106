/*
 * Builds object trees from JSON documents and prints a tree back into the same format.
 * DocumentBuilder creates the objects of a document, links parents, then reads the component
 * fields it had put aside, resolving references by id, by outside lookup or by content path. With
 * a RefusalCollector current, a failed step is noted and the build goes on to find more, but it
 * still ends in a throw. BuildTemplateDocument adds the demand for a single root, and
 * WriteTemplateDocument gives the tree ids and names references through PrintContext.
 */
#include "engine/content/SceneFile.h"

#include "engine/content/Fields.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Layers.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

// CheckKeys refuses a key that is not listed, so a misspelt one is an error instead of being
// ignored. A new key has to be added here as well as read below.
constexpr std::array kDocumentKeys = {"objects"};
constexpr std::array kObjectKeys = {"id", "name", "tag", "layer", "active", "parent", "transform", "components", "template"};
constexpr std::array kTransformKeys = {"position", "rotation", "scale"};
constexpr std::array kComponentKeys = {"type", "enabled", "fields"};

// Builds one document: objects and components first, then parents, then fields, so that a
// reference may name any object of the file and nothing runs before the whole tree exists.
class DocumentBuilder final : public ReadContext {
public:
    // The outside lookup is kept as a pointer and must outlive the builder. A live scene is the
    // caller's mistake, not the content's, hence a logic_error, which Collecting does not catch.
    DocumentBuilder(Scene& scene, std::string_view file, const OutsideIds* outside = nullptr)
        : ReadContext(Place{.file = std::string(file)}), m_scene(scene), m_outside(outside) {
        if (scene.isLive()) throw std::logic_error("content is built into a scene that is not live yet");
    }

    // With a collector, runs step and notes its refusal instead of letting it end the build.
    template <class F>
    void Collecting(F&& step) {
        if (!m_collector) return step();
        try {
            step();
        } catch (const ContentError& e) {
            m_collector->Note(e.error());
            // Kept apart from the collector's list, which may already hold refusals of other
            // documents and drops repeats, so its size would not tell whether this build failed.
            m_refused = true;
        }
    }

    std::vector<GameObject*> Build(const Json& doc, Transform* parent, std::vector<GameObject*>* entries = nullptr) {
        // A template built for this document reports through the document's entry instead.
        static thread_local int depth = 0;
        // Counts down in a destructor, so the depth is right again after a throw too.
        struct Depth {
            Depth() { ++depth; }
            ~Depth() { --depth; }
        } nested;
        // A level builds at depth 1 and notes its errors. A template loaded while that goes on
        // builds at depth 2 without a collector, so its first error is thrown, and Create or the
        // reference being read reports it with the place in the level.
        m_collector = depth == 1 ? RefusalCollector::Current() : nullptr;
        if (!doc.is_object()) Fail(fmt::format("expected {{\"objects\": [...]}}, got {}", DescribeJson(doc)));
        CheckKeys(doc, kDocumentKeys);
        auto objects = doc.find("objects");
        if (objects == doc.end()) Fail("missing \"objects\"");
        if (!objects->is_array()) {
            FieldScope scope(*this, "objects");
            Fail(fmt::format("expected an array, got {}", DescribeJson(*objects)));
        }
        std::vector<Built> built;
        // A refused entry gives no Built and is left out of the parent step. If it failed after
        // its id was entered, the id still resolves, so references to it are not refused as well.
        for (std::size_t i = 0; i < objects->size(); ++i)
            Collecting([&] { built.push_back(Create((*objects)[i], i)); });
        // Takes the objects in document order, children included, unlike the returned roots.
        if (entries)
            for (auto& b : built) entries->push_back(b.object);
        std::vector<GameObject*> roots;
        // The ids are known by now, so a parent may be listed after its child.
        for (auto& b : built)
            Collecting([&] {
                if (!AttachToParent(b, parent)) roots.push_back(b.object);
            });
        for (auto& p : m_pending)
            Collecting([&] {
                place.object = p.object;
                place.component = p.type->name;
                place.field.clear();
                p.type->read(*p.component, *p.fields, *this);
            });
        // A build with a refused step leaves an incomplete tree, so it must not return. The list
        // is not empty here, because m_refused is set just after a Note; the exception carries the
        // first refusal and the collector keeps the rest.
        if (m_refused) throw ContentError(m_collector->Refusals().front());
        return roots;
    }

    // Content paths are tested first, since they may contain '/' too. Otherwise "door" gives the
    // object, and "door/Hinge" splits at the slash into id "door" and type "Hinge". The component
    // must be of exactly that type, not one derived from it, and the first match is taken.
    Object* ResolveReference(const std::string& text) override {
        if (Resources::IsContentPath(text)) return Resources::Current().ResolveReference(*this, text);
        auto slash = text.find('/');
        std::string id = text.substr(0, slash);
        GameObject& target = FindId(id, text);
        if (slash == std::string::npos) return &target;
        std::string typeName = text.substr(slash + 1);
        const ComponentType* type = FindComponentType(typeName);
        if (!type) Fail(fmt::format("unknown component type '{}' in reference '{}'", typeName, text));
        for (auto* c : target.GetComponents<Component>())
            if (typeid(*c) == *type->type) return c;
        Fail(fmt::format("object '{}' has no component '{}'", id, typeName));
    }

private:
    // Carries an entry from creation to the parent step. The entry points into the document, which
    // must stay alive and unchanged during Build.
    struct Built {
        const Json* entry;
        GameObject* object;
        std::string place;
    };
    // Fields put aside until the whole tree is linked. The object text is the place label for
    // error messages, not the object's name.
    struct PendingFields {
        Component* component;
        const ComponentType* type;
        const Json* fields;
        std::string object;
    };

    template <std::size_t N>
    void CheckKeys(const Json& object, const std::array<const char*, N>& allowed) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find_if(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }) == allowed.end())
                Fail(fmt::format("unknown key '{}'", it.key()));
    }

    // Ids of this document come before those from outside. The reference text serves the error
    // message only.
    GameObject& FindId(const std::string& id, const std::string& reference) {
        auto it = m_ids.find(id);
        if (it != m_ids.end()) return *it->second;
        if (GameObject* outside = Outside(id)) return *outside;
        Fail(fmt::format("dangling reference '{}': no object with id '{}' in this file", reference, id));
    }

    // The integer 7 and the text "7" are the same id. The refused forms would be misread
    // elsewhere: '/' starts a component name in a reference, a .json ending means a file, and
    // Create takes an empty id to mean none.
    std::string ReadId(const Json& j) {
        if (j.is_number_integer()) return j.dump();
        if (!j.is_string()) Fail(fmt::format("expected an id (text or integer), got {}", DescribeJson(j)));
        std::string id = j.get<std::string>();
        if (id.empty() || id.find('/') != std::string::npos || Resources::IsContentPath(id))
            Fail(fmt::format("'{}' cannot be an id (ids are not empty, have no '/' and do not end in .json)", id));
        return id;
    }

    // A missing key leaves value as it was, so callers fill it beforehand with what should then
    // apply.
    template <class T>
    void ReadKey(const Json& entry, const char* key, T& value) {
        auto it = entry.find(key);
        if (it == entry.end()) return;
        FieldScope scope(*this, key);
        ReadValue(*it, value, *this);
    }

    Built Create(const Json& entry, std::size_t index) {
        // Errors name the entry by its index, such as objects[3], until an id has been read.
        place.object = fmt::format("objects[{}]", index);
        place.component.clear();
        place.field.clear();
        if (!entry.is_object()) Fail(fmt::format("expected an object entry, got {}", DescribeJson(entry)));
        std::string id;
        if (auto it = entry.find("id"); it != entry.end()) {
            FieldScope scope(*this, "id");
            id = ReadId(*it);
            if (m_ids.contains(id) || Outside(id)) Fail(fmt::format("duplicate id '{}'", id));
        }
        if (!id.empty()) place.object = id;
        CheckKeys(entry, kObjectKeys);

        GameObject* go;
        bool fromTemplate = entry.contains("template");
        if (fromTemplate) {
            std::string path;
            ReadKey(entry, "template", path);
            FieldScope scope(*this, "template");
            try {
                // Copies the template's whole tree into the scene, but the id goes to its root
                // alone, so its children cannot be named from this document.
                go = &Resources::Current().CopyTemplate(m_scene, path);
            } catch (const ContentError& e) {
                Fail(e.what());
            }
        } else {
            go = &m_scene.CreateObject(id.empty() ? "GameObject" : id);
        }
        if (!id.empty()) m_ids.emplace(id, go);

        // Starts from the object's present values, so what a template set stays unless the entry
        // overrides it.
        std::string name = go->name(), tag = go->tag();
        bool active = go->activeSelf();
        ReadKey(entry, "name", name);
        ReadKey(entry, "tag", tag);
        ReadKey(entry, "active", active);
        go->SetName(name);
        go->SetTag(tag);
        go->SetActive(active);
        if (auto it = entry.find("layer"); it != entry.end()) {
            FieldScope scope(*this, "layer");
            go->SetLayer(ReadLayer(*it));
        }
        if (auto it = entry.find("transform"); it != entry.end()) ReadTransform(*it, go->transform());
        if (auto it = entry.find("components"); it != entry.end()) ReadComponents(*it, *go, fromTemplate);
        return Built{&entry, go, place.object};
    }

    int ReadLayer(const Json& j) {
        if (j.is_string()) {
            int layer = LayerMask::NameToLayer(j.get<std::string>());
            if (layer < 0) Fail(fmt::format("unknown layer '{}'", j.get<std::string>()));
            return layer;
        }
        int layer = 0;
        ReadValue(j, layer, *this);
        if (layer < 0 || layer > 31) Fail(fmt::format("layer {} is outside 0..31", layer));
        return layer;
    }

    // Missing keys keep the present values, which for a template copy are the template's. Nothing
    // is set until the checks have passed, so a refused transform leaves t as it was.
    void ReadTransform(const Json& j, Transform& t) {
        FieldScope scope(*this, "transform");
        if (!j.is_object()) Fail(fmt::format("expected an object, got {}", DescribeJson(j)));
        CheckKeys(j, kTransformKeys);
        glm::vec3 position = t.localPosition(), scale = t.localScale();
        glm::quat rotation = t.localRotation();
        ReadKey(j, "position", position);
        ReadKey(j, "rotation", rotation);
        ReadKey(j, "scale", scale);
        // One axis beyond the bound in either direction is enough to refuse; a value exactly at
        // the bound passes.
        for (auto [key, v] : {std::pair{"position", position}, std::pair{"scale", scale}})
            if (glm::any(glm::greaterThan(glm::abs(v), glm::vec3(kWorldBound)))) {
                FieldScope inner(*this, key);
                Fail(fmt::format("[{}, {}, {}] is beyond the world bound of {}", v.x, v.y, v.z, kWorldBound));
            }
        t.SetLocalPositionAndRotation(position, rotation);
        t.SetLocalScale(scale);
    }

    // On a template copy an entry first looks for a component of exactly its type that no earlier
    // entry has claimed, and adds one if there is none. With two colliders of one type in the
    // template and three such entries, the first two change those and the third adds another. On a
    // plain object every entry adds a component.
    void ReadComponents(const Json& list, GameObject& go, bool fromTemplate) {
        if (!list.is_array()) {
            FieldScope scope(*this, "components");
            Fail(fmt::format("expected an array, got {}", DescribeJson(list)));
        }
        std::vector<Component*> overridden;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            place.component = fmt::format("components[{}]", i);
            if (!entry.is_object()) Fail(fmt::format("expected {{\"type\": ...}}, got {}", DescribeJson(entry)));
            CheckKeys(entry, kComponentKeys);
            std::string typeName;
            ReadKey(entry, "type", typeName);
            if (typeName.empty()) Fail("missing \"type\"");
            const ComponentType* type = FindComponentType(typeName);
            if (!type) Fail(fmt::format("unknown component type '{}'", typeName));
            place.component = typeName;

            Component* component = nullptr;
            if (fromTemplate)
                for (auto* c : go.GetComponents<Component>())
                    if (typeid(*c) == *type->type && std::find(overridden.begin(), overridden.end(), c) == overridden.end()) {
                        component = c;
                        break;
                    }
            if (!component) component = &type->add(go);
            // Added components are claimed too, or a later entry of the same type would find and
            // change this one instead of adding its own.
            overridden.push_back(component);

            bool enabled = component->enabled();
            ReadKey(entry, "enabled", enabled);
            component->SetEnabled(enabled);
            // Not read yet, because the fields may refer to objects further down the file.
            if (auto it = entry.find("fields"); it != entry.end())
                m_pending.push_back(PendingFields{component, type, &*it, place.object});
        }
        place.component.clear();
    }

    // False for an object that is a root of the document.
    bool AttachToParent(const Built& b, Transform* documentParent) {
        place.object = b.place;
        place.component.clear();
        place.field.clear();
        auto it = b.entry->find("parent");
        if (it == b.entry->end()) {
            // Still reported as a root: the parent given by the caller is not part of the
            // document.
            if (documentParent) b.object->transform().SetParent(documentParent, false);
            return false;
        }
        FieldScope scope(*this, "parent");
        std::string id = ReadId(*it);
        Transform& parent = FindId(id, id).transform();
        // Stops a ring of parents. Links are made in document order, so if a already hangs under
        // b, the later entry that puts b under a is refused here. Without this, a walk up or down
        // the tree would not end.
        if (parent.IsChildOf(b.object->transform())) Fail(fmt::format("parent '{}' is this object or one of its children", id));
        b.object->transform().SetParent(&parent, false);
        return true;
    }

    // Null when no lookup was given, when the one given is empty, or when it does not know the id.
    GameObject* Outside(const std::string& id) const { return m_outside && *m_outside ? (*m_outside)(id) : nullptr; }

    Scene& m_scene;
    const OutsideIds* m_outside;
    std::unordered_map<std::string, GameObject*> m_ids;
    std::vector<PendingFields> m_pending;
    RefusalCollector* m_collector = nullptr;
    bool m_refused = false;
};

// Names references while an object tree is printed.
class PrintContext final : public WriteContext {
public:
    explicit PrintContext(const std::unordered_map<const GameObject*, std::string>& ids) : m_ids(ids) {}

    // Writes what DocumentBuilder can resolve: the id for an object of the tree or its transform,
    // and id/type for a component. A target outside the tree is written as its content path if it
    // has one. Whatever has neither, including a component of the tree with an unregistered type,
    // becomes null.
    Json NameReference(const Object& target) override {
        const GameObject* go = dynamic_cast<const GameObject*>(&target);
        const Component* component = dynamic_cast<const Component*>(&target);
        if (component) go = &component->gameObject();
        else if (auto* t = dynamic_cast<const Transform*>(&target)) go = &t->gameObject();
        if (auto it = go ? m_ids.find(go) : m_ids.end(); it != m_ids.end()) {
            if (!component) return it->second;
            const ComponentType* type = FindComponentType(typeid(*component));
            return type ? Json(it->second + "/" + type->name) : Json(nullptr);
        }
        // Printing works without an engine or its Resources; the path is then empty.
        Engine* engine = Engine::TryCurrent();
        Resources* resources = engine ? engine->FindService<Resources>() : nullptr;
        std::string path = resources ? resources->PathOf(target) : std::string{};
        return path.empty() ? Json(nullptr) : Json(path);
    }

private:
    const std::unordered_map<const GameObject*, std::string>& m_ids;
};

// Lists parents before their children, so the root comes first and gets first choice of id.
void CollectTree(const GameObject& go, std::vector<const GameObject*>& out) {
    out.push_back(&go);
    for (auto* child : go.transform().children()) CollectTree(child->gameObject(), out);
}

}  // namespace

namespace {
// One collector at a time per thread, as an engine is current on one thread.
thread_local RefusalCollector* t_collector = nullptr;
}  // namespace

// Remembers the collector that was current and puts it back on destruction, so collectors nest and
// must end in the reverse order on the same thread.
RefusalCollector::RefusalCollector() : m_outer(t_collector) { t_collector = this; }
RefusalCollector::~RefusalCollector() { t_collector = m_outer; }
RefusalCollector* RefusalCollector::Current() { return t_collector; }

// Keeps an equal error once, in the order first noted, which decides the one Build throws.
void RefusalCollector::Note(const Error& error) {
    if (std::find(m_refusals.begin(), m_refusals.end(), error) == m_refusals.end()) m_refusals.push_back(error);
}

void BuildSceneFile(Scene& scene, std::string_view contentPath) {
    std::string path = NormalizeContentPath(contentPath);
    BuildSceneDocument(scene, ReadContentJson(path), path);
}

std::vector<GameObject*> BuildSceneDocument(Scene& scene, const Json& document, std::string_view file, Transform* parent) {
    return DocumentBuilder(scene, file).Build(document, parent);
}

// Ids known to outside may be used in references and as parents, and count as taken when an entry
// declares its own.
std::vector<GameObject*> BuildSceneDocument(Scene& scene, const Json& document, std::string_view file, Transform* parent,
                                            const OutsideIds& outside, std::vector<GameObject*>* entries) {
    return DocumentBuilder(scene, file, &outside).Build(document, parent, entries);
}

// An empty list fails as well, with 0 roots. The objects are already in scene when this throws, so
// the scene's owner has to discard them.
GameObject& BuildTemplateDocument(Scene& scene, const Json& document, std::string_view file, Transform* parent) {
    auto roots = BuildSceneDocument(scene, document, file, parent);
    if (roots.size() != 1)
        throw ContentError(fmt::format("{}: a template holds one object tree, but {} objects have no parent", file, roots.size()));
    return *roots.front();
}

// Ids are given out in a first pass, because a field may refer to an object printed later.
Json WriteTemplateDocument(const GameObject& root) {
    std::vector<const GameObject*> objects;
    CollectTree(root, objects);
    std::unordered_map<const GameObject*, std::string> ids;
    std::unordered_set<std::string> taken;
    for (auto* go : objects) {
        std::string base = go->name();
        std::replace(base.begin(), base.end(), '/', '_');
        // Keeps to the rules of ReadId: the name "a/b" has become "a_b", and an empty name or one
        // ending in .json becomes "object".
        if (base.empty() || Resources::IsContentPath(base)) base = "object";
        std::string id = base;
        // Two objects named Door get the ids Door and Door_2. If Door_2 is already taken, the
        // count goes on to Door_3.
        for (int n = 2; taken.contains(id); ++n) id = fmt::format("{}_{}", base, n);
        taken.insert(id);
        ids.emplace(go, id);
    }

    PrintContext ctx(ids);
    Json list = Json::array();
    for (auto* go : objects) {
        Json entry = Json::object();
        entry["id"] = ids.at(go);
        entry["name"] = go->name();
        if (go->tag() != "Untagged") entry["tag"] = go->tag();
        if (go->layer() != 0) {
            // A layer without a name is written as its number, which ReadLayer takes too.
            std::string layer = LayerMask::LayerToName(go->layer());
            entry["layer"] = layer.empty() ? Json(go->layer()) : Json(layer);
        }
        if (!go->activeSelf()) entry["active"] = false;
        // The root gets no parent even if it has one in its scene, so the document has the single
        // root a template needs. Other parents are in the tree, so at() finds them.
        if (go != &root) entry["parent"] = ids.at(&go->transform().parent()->gameObject());
        const Transform& t = go->transform();
        entry["transform"] = Json{{"position", WriteValue(t.localPosition(), ctx)},
                                  {"rotation", WriteValue(t.localRotation(), ctx)},
                                  {"scale", WriteValue(t.localScale(), ctx)}};
        Json components = Json::array();
        for (auto* c : go->GetComponents<Component>()) {
            const ComponentType* type = FindComponentType(typeid(*c));
            // An unregistered component is left out of the document, whereas CopyObjectTree throws
            // on one.
            if (!type) continue;
            Json ce = Json::object();
            ce["type"] = type->name;
            if (!c->enabled()) ce["enabled"] = false;
            ce["fields"] = type->write(*c, ctx);
            components.push_back(std::move(ce));
        }
        entry["components"] = std::move(components);
        list.push_back(std::move(entry));
    }
    return Json{{"objects", std::move(list)}};
}

}  // namespace engine
