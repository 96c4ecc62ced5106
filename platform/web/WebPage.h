#pragma once
// The browser page around the game: its frames come from the page's animation frames, the
// preferences folder lives in the browser's storage (IndexedDB, mounted and read before the
// game starts by page.js), and the page hears when the first frame is drawn. Built only for
// the browser.
#include <functional>

namespace platform::web {

// Calls `frame` once per animation frame of the page until it returns false, then tells the
// page the game has ended (a page cannot close itself; it offers to start again). Returns at
// once: the page's event loop runs the frames (the game must not wait or sleep inside one).
void RunFrames(std::function<bool()> frame);

// Copies the in-memory preferences folder to the browser's storage. Writes made while a copy
// is under way are taken by one more copy after it, so the last state always lands.
void PersistFiles();

// Tells the page the first frame is on screen (it hides its loading text and notes the time).
void NoteFirstFrame();

}  // namespace platform::web
