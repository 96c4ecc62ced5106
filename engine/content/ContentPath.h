#pragma once
// Where content lives and how a path names a file in it. Every path in a content file is
// relative to the content folder ("scenes/level1.json", "assets/Audio/AudioManager.json");
// a path that would leave the folder (absolute, "..", or a symlink pointing outside) is refused.
#include "engine/core/Errors.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Object keys keep their file order, so a printed document reads like the authored one and
// the first unknown key of an object is the first one in the file.
using Json = nlohmann::ordered_json;

// $QUENVALE_CONTENT_DIR when set and not empty, else the folder compiled in.
std::filesystem::path ContentRoot();

// "assets/./x.json" -> "assets/x.json": the one spelling a file is cached and named by.
// Throws ContentError for an empty or absolute path or one with "..".
std::string NormalizeContentPath(std::string_view path);

// The file a content path names, resolved through symlinks. Throws ContentError when the path
// is refused, the file does not exist, or it lies outside the content folder.
std::filesystem::path ResolveContentPath(std::string_view path);

// A content file's text. Throws ContentError as ResolveContentPath does, or when it cannot be read.
std::string ReadContentText(std::string_view path);
// Reads and parses a content file. Malformed JSON is reported with its line and column.
Json ReadContentJson(std::string_view path);

// The one JSON parser for text from outside (content files, action sets, preferences): text
// that came from the named file. Throws ContentError with the file, line and column for
// malformed JSON, a number too large for a double, or nesting deeper than kMaxJsonDepth.
Json ParseContentJson(std::string_view text, std::string_view fileName);
// Deeper documents are refused: copying, printing and building one recurse once a level, and
// no content needs more than a dozen.
inline constexpr int kMaxJsonDepth = 100;

}  // namespace engine
