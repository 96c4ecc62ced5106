#pragma once
// An authored description of a scene: its name, its path and its place in the build list.
// At run time a scene is identified by BuildIndex alone.
#include <cstdint>
#include <string>
#include <utility>

namespace Quenvale::Utility {

class SceneReference {
public:
    SceneReference() = default;
    SceneReference(std::string aSceneName, std::string aScenePath, std::int32_t aBuildIndex);

    const std::string& SceneName() const { return sceneName; }
    const std::string& ScenePath() const { return scenePath; }
    std::int32_t BuildIndex() const { return buildIndex; }

    template <class F>
    void Fields(F& f) {
        f("sceneName", sceneName);
        f("scenePath", scenePath);
        f("buildIndex", buildIndex);
    }

private:
    std::string sceneName;
    std::string scenePath;
    std::int32_t buildIndex = -1;   // names no scene until authored
};

}  // namespace Quenvale::Utility
