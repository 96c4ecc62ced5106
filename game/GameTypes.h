#pragma once

// Registers every component and data asset type that content files may name (the engine's
// and the game's) and the game's scene builders. Called once at start-up by the app and by
// test fixtures that load content; calling it again does nothing.
void RegisterGameTypes();
