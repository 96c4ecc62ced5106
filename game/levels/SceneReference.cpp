/*
 * Builds a scene reference from its three values, moving both strings in uncopied.
 */
#include "game/levels/SceneReference.h"

namespace Quenvale::Utility {

SceneReference::SceneReference(std::string aSceneName, std::string aScenePath, std::int32_t aBuildIndex)
    : sceneName(std::move(aSceneName)), scenePath(std::move(aScenePath)), buildIndex(aBuildIndex) {}

}  // namespace Quenvale::Utility
