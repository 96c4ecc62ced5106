#pragma once
// Registers the presentation's components (warnings on the board, feedback) with the
// content loader.
void RegisterPresentationTypes();
