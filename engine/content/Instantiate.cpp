/*
 * Copies object trees in two passes. The first makes the objects, transforms and components and
 * maps originals to copies; the second writes the originals' fields and reads them into the
 * copies, sending references through that map. CopyObjectTree runs both passes and can keep the
 * written fields for the next copy of the same tree. InstantiateTree calls it on a staging scene,
 * moves the finished root out and awakens it last; the Instantiate overloads end there, those
 * taking a path after loading the template.
 */
#include "engine/content/Instantiate.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

using CopyMap = std::unordered_map<const Object*, Object*>;

// A copy's references are written as indices into a table of the original targets...
class CopyWriter final : public WriteContext {
public:
    // A target named twice takes two slots. The second reference written becomes "@1", and its
    // target sits at targets[1].
    Json NameReference(const Object& target) override {
        targets.push_back(&target);
        return fmt::format("@{}", targets.size() - 1);
    }
    std::vector<const Object*> targets;
};

// ...and read back as the target's copy when it was copied, else as the target itself.
class CopyReader final : public ReadContext {
public:
    CopyReader(Place where, const std::vector<const Object*>& targets, const CopyMap& copies)
        : ReadContext(std::move(where)), m_targets(targets), m_copies(copies) {}
    Object* ResolveReference(const std::string& text) override {
        // Undoes NameReference: "@1" loses its first character and picks slot 1, whose address is
        // the key the copy map uses.
        const Object* target = m_targets.at(std::stoul(text.substr(1)));
        auto it = m_copies.find(target);
        return it != m_copies.end() ? it->second : const_cast<Object*>(target);
    }

private:
    const std::vector<const Object*>& m_targets;
    const CopyMap& m_copies;
};

struct CopiedComponent {
    const Component* original;
    Component* copy;
    const ComponentType* type;
};

// Makes the tree without its fields, parents before children. Components are recorded in the order
// met, and kept fields are later matched to them by that index. An unregistered component throws
// partway, leaving the objects made so far in scene.
GameObject& CopyObjects(Scene& scene, const GameObject& original, Transform* parent, CopyMap& copies,
                        std::vector<CopiedComponent>& components) {
    GameObject& copy = scene.CreateObject(original.name(), parent);
    copy.SetTag(original.tag());
    copy.SetLayer(original.layer());
    copy.SetActive(original.activeSelf());
    const Transform& t = original.transform();
    copy.transform().SetLocalPositionAndRotation(t.localPosition(), t.localRotation());
    copy.transform().SetLocalScale(t.localScale());
    copies[&original] = &copy;
    copies[&t] = &copy.transform();
    for (auto* c : original.GetComponents<Component>()) {
        const ComponentType* type = FindComponentType(typeid(*c));
        if (!type)
            throw ContentError(fmt::format("cannot copy '{}': its component {} is not a registered type", original.name(),
                                           ShortTypeName(typeid(*c))));
        Component& cc = type->add(copy);
        cc.SetEnabled(c->enabled());
        copies[c] = &cc;
        components.push_back(CopiedComponent{c, &cc, type});
    }
    auto children = t.children();   // a copy made under the original must not copy itself
    for (auto* child : children) CopyObjects(scene, child->gameObject(), &copy.transform(), copies, components);
    return copy;
}

}  // namespace

// One component's fields. The "@n" texts in the Json mean something only beside targets, which
// point at the originals and do not own them.
struct WrittenTree::Fields {
    Json fields;
    std::vector<const Object*> targets;
};

// Defaulted here, where Fields is a complete type: the vector needs that to destroy and move its
// elements.
WrittenTree::WrittenTree() = default;
WrittenTree::~WrittenTree() = default;
WrittenTree::WrittenTree(WrittenTree&&) noexcept = default;
WrittenTree& WrittenTree::operator=(WrittenTree&&) noexcept = default;

GameObject& CopyObjectTree(Scene& scene, const GameObject& original, Transform* parent, WrittenTree* written) {
    if (scene.isLive()) throw std::logic_error("a copy is built in a scene that is not live; use Instantiate");
    CopyMap copies;
    std::vector<CopiedComponent> components;
    GameObject& root = CopyObjects(scene, original, parent, copies, components);
    // Kept fields serve when an earlier copy reached the end and the counts agree, say 5 kept and
    // 5 met. A copy that threw while first writing them left m_complete false, so its partial list
    // is emptied and written again.
    const bool kept = written && written->m_complete && written->m_components.size() == components.size();
    if (written && !kept) {
        written->m_components.clear();
        written->m_complete = false;
    }
    // The copy map is complete by now, so a field may refer to an object further on in the tree.
    for (std::size_t i = 0; i < components.size(); ++i) {
        CopiedComponent& c = components[i];
        WrittenTree::Fields fresh;
        if (!kept) {
            CopyWriter writer;
            fresh.fields = c.type->write(*c.original, writer);
            fresh.targets = std::move(writer.targets);
        }
        const WrittenTree::Fields& f = kept ? written->m_components[i] : fresh;
        CopyReader reader(Place{.object = c.original->name(), .component = c.type->name}, f.targets, copies);
        c.type->read(*c.copy, f.fields, reader);
        if (c.type->copyState) c.type->copyState(*c.original, *c.copy);
        // Moved away last, because until here f refers to fresh and the reader to its targets.
        if (written && !kept) written->m_components.push_back(std::move(fresh));
    }
    if (written) written->m_complete = true;
    return root;
}

namespace content_detail {

// On a ContentError the staging scene goes out of scope with whatever was built in it. On success
// the root has left staging before the return, so the copy outlives it.
GameObject* InstantiateTree(const GameObject& original, const Pose* pose, Transform* parent) {
    Engine& engine = Engine::Current();
    // Built aside: a failure leaves nothing in the scene, and nothing comes to life half-made.
    Scene staging("Instantiate", -1, false);
    GameObject* copy;
    try {
        copy = &CopyObjectTree(staging, original);
    } catch (const ContentError& e) {
        Log::Error("Instantiate failed: {}", e.what());
        return nullptr;
    }
    copy->SetName(original.name() + "(Clone)");
    Transform& t = copy->transform();
    if (parent) {
        t.SetParent(parent, false);   // into the parent's scene
    } else {
        engine.MoveToActiveScene(*copy);
        if (!pose) {
            // The copy has no parent here, so world values replace the local ones. An original
            // scaled 2 under a parent scaled 3 gives a copy scaled 6.
            t.SetPositionAndRotation(original.transform().position(), original.transform().rotation());
            t.SetLocalScale(original.transform().lossyScale());
        }
    }
    // Set after attaching, since a world pose is worked out against the parent the copy ends up
    // with.
    if (pose) t.SetPositionAndRotation(pose->position, pose->rotation);
    bool live = parent ? parent->gameObject().IsLive() : engine.activeScene().isLive();
    if (live) engine.Awaken(*copy);
    return copy;
}

// Matches by position: CopyObjects adds components in the order GetComponents lists them, so the
// original at index 2 answers to the copy at index 2. Null when the copy's list is too short.
Component* Counterpart(const Component& original, GameObject& copy) {
    auto originals = original.gameObject().GetComponents<Component>();
    auto copies = copy.GetComponents<Component>();
    auto index = static_cast<std::size_t>(std::find(originals.begin(), originals.end(), &original) - originals.begin());
    return index < copies.size() ? copies[index] : nullptr;
}

}  // namespace content_detail

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return content_detail::InstantiateTree(original, nullptr, parent);
}

GameObject* Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
    content_detail::Pose pose{position, rotation};
    return content_detail::InstantiateTree(original, &pose, parent);
}

namespace {
const GameObject* LoadTemplateLogged(std::string_view templatePath) {
    try {
        return &Resources::Current().LoadTemplate(templatePath);
    } catch (const ContentError& e) {
        Log::Error("Instantiate failed: {}", e.what());
        return nullptr;
    }
}
}  // namespace

GameObject* Instantiate(std::string_view templatePath, Transform* parent) {
    const GameObject* original = LoadTemplateLogged(templatePath);
    return original ? Instantiate(*original, parent) : nullptr;
}

GameObject* Instantiate(std::string_view templatePath, glm::vec3 position, glm::quat rotation, Transform* parent) {
    const GameObject* original = LoadTemplateLogged(templatePath);
    return original ? Instantiate(*original, position, rotation, parent) : nullptr;
}

}  // namespace engine
