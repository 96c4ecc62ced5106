#pragma once
// A scene owns its game objects. The engine keeps the active scene and the persistent scene
// (objects marked to survive loads).
#include "engine/core/GameObject.h"
#include "engine/core/Result.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    const std::string& path() const { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }
    int buildIndex() const { return m_buildIndex; }
    // Objects of a live scene are brought to life as they are made; a scene being loaded is
    // not live until every object in it exists.
    bool isLive() const { return m_live; }

    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Its objects in scene order.
    std::vector<GameObject*> objects() const;
    std::size_t objectCount() const { return m_objects.size() - m_holes; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // The objects carrying a tag, in scene order, whether active or not; a tag search reads
    // these instead of every object. "Untagged" is not indexed (nearly everything carries
    // it): empty for it.
    const std::vector<GameObject*>& Tagged(std::string_view tag) const;
    std::size_t rootCount() const;

private:
    friend class Engine;
    friend class Transform;
    std::unique_ptr<GameObject> Extract(GameObject& object);
    void Adopt(std::unique_ptr<GameObject> object);
    void MoveSubtreeFrom(Scene& from, GameObject& root);

    std::string m_name;
    std::string m_path;
    int m_buildIndex;
    bool m_live;
    void Compact();
    friend class GameObject;
    void Index(GameObject& object);
    void Unindex(GameObject& object);

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    // Objects in scene order; nullptr where one was taken out, squeezed out once holes are
    // the majority, so taking an object out costs O(1) however many the scene holds.
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::size_t m_holes = 0;
    std::unordered_map<std::string, std::vector<GameObject*>, TextHash, std::equal_to<>> m_tagged;
};

// One entry of the build list: a scene is identified at run time by its index here.
struct SceneEntry {
    std::string name;
    std::string path;
    std::function<void(Scene&)> build;   // creates the objects; may throw to fail the load
    std::string kind = "scene";          // which builder makes it ("scene", "level", ...)
};

// A scene load that runs at the start of a later frame; poll isDone once per frame.
class AsyncOperation {
public:
    bool isDone() const { return m_done; }
    // Done and the scene is live.
    bool succeeded() const { return m_done && m_result.ok(); }
    // Done and failed: why (the engine has logged it already).
    bool failed() const { return m_done && !m_result.ok(); }
    const Error& error() const { return m_result.error(); }
    float progress() const { return m_done ? 1.0f : 0.0f; }

private:
    friend class Engine;
    bool m_done = false;
    Status m_result;
};

}  // namespace engine
