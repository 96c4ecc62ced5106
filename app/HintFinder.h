#pragma once
// Hints found by the solver's search in an engine of their own, away from the game's frame
// loop: on a worker thread, or where there are no threads (the browser) in slices of a few
// milliseconds that the frame loop runs between frames (HintBoard::RunSlices).
namespace app {

// Installs the finder for every engine of the process (once).
void InstallHintFinder();
// Hints asked for from now on are searched in slices (the browser's way) or on a thread.
void UseSlicedHints(bool sliced);

// The milliseconds of hint search a frame gives where there are no threads.
inline constexpr double kHintSliceSeconds = 0.004;

}  // namespace app
