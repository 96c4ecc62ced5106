#pragma once
// What the fuzz harnesses share: a private copy of the content folder that inputs are written
// into (a content path must name a file inside the folder), a headless game session, and the
// checks that turn a broken promise of a loader into a finding (an abort libFuzzer reports).
#include "app/GameSession.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz {

// Copies the content folder once per process and points QUENVALE_CONTENT_DIR at the copy;
// the logs go quiet. Every harness calls it first.
void Init();

// Writes the input into the copy as "fuzz/input.<extension>" and returns that content path.
std::string WriteInput(const std::uint8_t* data, std::size_t size, std::string_view extension = "json");

// A fresh headless session with the game's types and build list, as the headless runner makes.
std::unique_ptr<app::GameSession> NewSession();

// Aborts, printing what, when the condition is false.
void Expect(bool condition, std::string_view what);

// The rule for every refused file: one line that names it.
void ExpectOneLineNaming(std::string_view error, std::string_view file);

}  // namespace fuzz
