#pragma once
// Hints found by the solver's search in an engine of their own on a worker thread, so the
// game's frame loop never waits for them.
namespace app {

// Installs the finder for every engine of the process (once).
void InstallHintFinder();

}  // namespace app
