#pragma once
// Registers the hero's types with the content loader: input, turns, the hero's components and
// animation-state behaviours, the camera rig, and what the hero calls on levers, bow targets
// and the display.
void RegisterPlayerTypes();
