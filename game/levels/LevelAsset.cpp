/*
 * Announces a level start as an event, leaving the scene change to its listeners, and validates
 * the level's scene reference. OnLoaded checks the index and the path each on its own first, then
 * against each other through the engine's build list.
 */
#include "game/levels/LevelAsset.h"

#include "engine/content/ContentPath.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"

#include <fmt/format.h>

#include <stdexcept>

void LevelAsset::LoadLevel() {
    if (m_lastCheckpoint) m_lastCheckpoint->ResetValue();
    Quenvale::Events::EventDispatcher::Dispatch(Quenvale::Events::LoadLevelEvent(this, this));
}

void LevelAsset::OnLoaded() const {
    const std::int32_t index = m_sceneReference.BuildIndex();
    const std::string& path = m_sceneReference.ScenePath();
    // Always throws, so the code after a call to it runs only for a reference that passed that
    // check.
    auto refuse = [](const std::string& why) { throw std::runtime_error("m_sceneReference: " + why); };
    if (index < -1) refuse(fmt::format("build index {} names no scene (-1 for none)", index));
    std::string normal;
    if (!path.empty()) {
        // Resolving is done only for the exception it may raise; the normalized path is kept for
        // the comparison below.
        try {
            normal = engine::NormalizeContentPath(path);
            (void)engine::ResolveContentPath(normal);
        } catch (const engine::ContentError& e) {
            refuse(fmt::format("scene path '{}': {}", engine::Printable(path), e.error().reason));
        }
    }
    // Where the build list names a file at that index (a test's scenes made in code name none),
    // it is the file the path says.
    const engine::Engine* engine = engine::Engine::TryCurrent();
    // With no engine, no scene index, or an index past the end of the list, there is nothing to
    // compare with, and the reference is accepted.
    if (!engine || index < 0 || static_cast<std::size_t>(index) >= engine->buildList().size()) return;
    const std::string& listed = engine->buildList()[static_cast<std::size_t>(index)].path;
    if (!normal.empty() && !listed.empty() && listed != normal)
        refuse(fmt::format("build index {} is {} in the build list, but the scene path says {}", index, listed, normal));
}
