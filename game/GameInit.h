#pragma once

// Game-wide set-up that must run once before the first scene loads: the app calls it at
// start-up, test fixtures before they build an engine. Calling it again does nothing.
// Kept explicit because the game is a static library, whose objects holding only static
// initialisers the linker would drop.
void QuenvaleGameInit();
