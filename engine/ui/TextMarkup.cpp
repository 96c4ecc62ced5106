/*
 * Breaks UI text into coloured runs with a small tag scanner. Tokenize does the scanning and
 * passes plain parts and tags to callbacks, so ParseColorMarkup, which keeps a stack of colours,
 * and VisibleCharacterEnds, which records byte offsets, agree on what counts as a tag.
 * StripColorMarkup reuses the runs and drops their colours.
 */
#include "engine/ui/TextMarkup.h"

#include <charconv>
#include <optional>

namespace engine {
namespace {

// Each pair of digits fills one channel and six digits leave alpha at 1, so FF8000 gives (1,
// 0.502, 0, 1).
std::optional<glm::vec4> ParseHex(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    glm::vec4 color(1.0f);
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, value, 16);
        // from_chars stops at the first bad digit without an error, so 1G would pass as 1 if the
        // end were not checked.
        if (ec != std::errc() || end != hex.data() + 2 * i + 2) return std::nullopt;
        color[static_cast<glm::length_t>(i)] = static_cast<float>(value) / 255.0f;
    }
    return color;
}

void Append(std::vector<TextRun>& runs, std::string_view text, glm::vec4 color) {
    if (text.empty()) return;
    // Tokenize delivers a stray '<' as a part of its own; merging joins it to the text around it.
    if (!runs.empty() && runs.back().color == color) runs.back().text += text;
    else runs.push_back({std::string(text), color});
}

// Splits the text into plain parts and well-formed tags, in order: onText(part, byteOffset),
// onOpen(colour), onClose().
template <class OnText, class OnOpen, class OnClose>
void Tokenize(std::string_view text, OnText onText, OnOpen onOpen, OnClose onClose) {
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            onText(text.substr(i), i);
            break;
        }
        if (open > i) onText(text.substr(i, open - i), i);
        const std::size_t close = text.find('>', open);
        const std::string_view tag = close == std::string_view::npos ? std::string_view{} : text.substr(open + 1, close - open - 1);
        if (tag.starts_with("color=#")) {
            if (auto color = ParseHex(tag.substr(7))) {
                ++depth;
                onOpen(*color);
                i = close + 1;
                continue;
            }
        } else if (tag == "/color" && depth > 0) {
            --depth;
            onClose();
            i = close + 1;
            continue;
        }
        onText(text.substr(open, 1), open);   // not a tag: shown as written
        // Resuming just after the '<', not after the '>', still finds a well-formed tag that
        // starts further on.
        i = open + 1;
    }
}

}  // namespace

std::vector<TextRun> ParseColorMarkup(std::string_view text, glm::vec4 baseColor) {
    std::vector<TextRun> runs;
    // The base colour is never popped, because Tokenize reports a close only while a tag is open.
    std::vector<glm::vec4> stack{baseColor};
    Tokenize(
        text, [&](std::string_view part, std::size_t) { Append(runs, part, stack.back()); },
        [&](glm::vec4 color) { stack.push_back(color); }, [&] { stack.pop_back(); });
    return runs;
}

std::vector<std::size_t> VisibleCharacterEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    Tokenize(
        text,
        [&](std::string_view part, std::size_t offset) {
            for (std::size_t i = 0; i < part.size();) {
                ++i;   // past the lead byte, then past its continuation bytes (10xxxxxx)
                while (i < part.size() && (static_cast<unsigned char>(part[i]) & 0xC0) == 0x80) ++i;
                // With a 15-byte tag between a one-byte and a two-byte character, the ends are 1
                // and 18.
                ends.push_back(offset + i);
            }
        },
        [](glm::vec4) {}, [] {});
    return ends;
}

std::string StripColorMarkup(std::string_view text) {
    std::string out;
    for (const TextRun& run : ParseColorMarkup(text, glm::vec4(1.0f))) out += run.text;
    return out;
}

}  // namespace engine
