#pragma once
// Colour markup in UI text: <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>, nestable.
// Anything that is not a well-formed tag is shown as written, so a stray '<' in a message is
// never lost. Used by whoever draws text (the window's renderer) and by tests.
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextRun {
    std::string text;
    glm::vec4 color;
};

// Consecutive runs never share a colour; an empty text gives no runs.
std::vector<TextRun> ParseColorMarkup(std::string_view text, glm::vec4 baseColor);
// The byte offset just after each character a reader sees, in order: whole UTF-8 sequences,
// never a tag (a tag belongs to the character after it). A typewriter that shows text up to
// one of these offsets never cuts a character or a tag in half.
std::vector<std::size_t> VisibleCharacterEnds(std::string_view text);
// The text without its tags (what a reader sees).
std::string StripColorMarkup(std::string_view text);

}  // namespace engine
