#pragma once

namespace engine {

// Registers the engine's component and data asset types with the content registry. Called
// once at start-up by the game's RegisterGameTypes; calling it again does nothing.
void RegisterEngineTypes();

}  // namespace engine
