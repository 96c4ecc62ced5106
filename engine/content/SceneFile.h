#pragma once
// Scene files and templates: JSON documents that list objects.
//
//   {"objects": [
//     {"id": "level", "name": "Level"},
//     {"id": "hero", "name": "Hero", "tag": "Player", "layer": "Player", "active": true,
//      "parent": "level",
//      "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//      "components": [{"type": "MeshRenderer", "enabled": true, "fields": {"m_Mesh": "Capsule"}},
//                     {"type": "GridEntity", "fields": {"m_Target": "hero/MeshRenderer"}}]},
//     {"id": "arrow", "template": "templates/arrow.json", "transform": {"position": [3, 1, 0]},
//      "components": [{"type": "ArrowController", "fields": {"m_MoveSpeed": 8}}]}
//   ]}
//
// Every key but "components" is optional; the transform is local to the parent. A reference
// field names an object of the same file by id ("hero", or "hero/MeshRenderer" for one of its
// components) and other files by content path. An entry with "template" is a copy of that
// template's tree: its keys set the copy's root, and each of its components sets fields of the
// root's first component of that type, or is added when the root has none.
//
// A scene file lists objects; a template file holds one tree (exactly one object has no parent).
// Errors throw ContentError naming the file, the place and the reason. A failed build may leave
// objects in the scene: the scene being built is thrown away (Engine::LoadScene does so).
#include "engine/content/ContentPath.h"
#include "engine/core/Scene.h"

#include <functional>
#include <string_view>
#include <vector>

namespace engine {

// A transform in a file places and scales its object within this bound on every axis (levels
// are tens of tiles across; beyond it, arithmetic on positions stops being exact or finite).
inline constexpr float kWorldBound = 1e5f;

// While one lives on a thread, the scene-file loader does not stop at the first refusal of a
// document: it notes each object's, parent's and component fields' refusal and goes on with
// the next, so one pass names them all (a validator's). The build still fails at the end.
// Only the outermost document is collected: a template's own refusal is noted once, where the
// document names it.
class RefusalCollector {
public:
    RefusalCollector();
    ~RefusalCollector();
    RefusalCollector(const RefusalCollector&) = delete;
    RefusalCollector& operator=(const RefusalCollector&) = delete;

    // In the order the loader met them, each once.
    const std::vector<Error>& Refusals() const { return m_refusals; }
    // The innermost collector alive on this thread, or none.
    static RefusalCollector* Current();
    void Note(const Error& error);

private:
    RefusalCollector* m_outer;
    std::vector<Error> m_refusals;
};

// Builds a scene file into a scene that is not live (Awake and OnEnable run once the engine
// makes the whole scene live).
void BuildSceneFile(Scene& scene, std::string_view contentPath);

// The same for a parsed document (builders that write documents, tests); file names it in
// errors. The objects without a parent in the document go under parent when one is given.
// Returns those root objects in document order.
std::vector<GameObject*> BuildSceneDocument(Scene& scene, const Json& document, std::string_view file,
                                            Transform* parent = nullptr);
// Objects made beside the document that its references may name by id: outside finds one
// (nullptr: none by that id), and no entry may take such an id. entries, when given, receives
// each entry's object in document order.
using OutsideIds = std::function<GameObject*(std::string_view id)>;
std::vector<GameObject*> BuildSceneDocument(Scene& scene, const Json& document, std::string_view file, Transform* parent,
                                            const OutsideIds& outside, std::vector<GameObject*>* entries);

// A template document's single tree; returns its root.
GameObject& BuildTemplateDocument(Scene& scene, const Json& document, std::string_view file,
                                  Transform* parent = nullptr);

// Writes an object tree as a template document, for printing and saving: ids come from names,
// assets and templates are named by path, references to anything else outside the tree are
// written as null, and components of unregistered types are left out.
Json WriteTemplateDocument(const GameObject& root);

}  // namespace engine
