#pragma once
// Registers the grid's component and asset types and the "level" scene builder with the
// content loader.
void RegisterGridTypes();
