#pragma once

// Registers the level objects' component types.
void RegisterLevelTypes();
