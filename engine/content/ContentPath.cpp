#include "engine/content/ContentPath.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

fs::path ContentRoot() {
    const char* env = std::getenv("QUENVALE_CONTENT_DIR");
    if (env && *env) return fs::path(env);
    return fs::path(QUENVALE_CONTENT_DIR);
}

std::string NormalizeContentPath(std::string_view path) {
    if (path.empty()) throw ContentError(Error{.reason = "empty content path"});
    if (path.front() == '/')
        throw ContentError(Error{.file = std::string(path), .reason = "refused: absolute path (content paths are relative to the content folder)"});
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") throw ContentError(Error{.file = std::string(path), .reason = "refused: the path leaves the content folder"});
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty()) throw ContentError(Error{.file = std::string(path), .reason = "not a file path"});
    return fmt::format("{}", fmt::join(parts, "/"));
}

namespace {

// The content folder as it was found the first time on this thread (a start resolves hundreds
// of paths, and canonical reads every link of the folder's own path again for each).
struct KnownRoot {
    fs::path given;
    fs::path canonical;
};

// root / normal when root is known and no part of normal is a link: exactly what canonical
// returns then. Empty when the long way has to decide (a link, a missing part, not a file).
fs::path PlainPathUnder(const fs::path& root, const std::string& normal) {
    fs::path file = root;
    std::error_code ec;
    for (const auto& part : fs::path(normal)) {
        file /= part;
        const fs::file_status status = fs::symlink_status(file, ec);
        if (ec || fs::is_symlink(status)) return {};
    }
    return fs::is_regular_file(fs::symlink_status(file, ec)) && !ec ? file : fs::path();
}

}  // namespace

fs::path ResolveContentPath(std::string_view path) {
    std::string normal = NormalizeContentPath(path);
    thread_local KnownRoot known;
    const fs::path given = ContentRoot();
    if (!known.canonical.empty() && known.given == given)
        if (fs::path file = PlainPathUnder(known.canonical, normal); !file.empty()) return file;
    std::error_code ec;
    fs::path root = fs::canonical(given, ec);
    if (ec) throw ContentError(Error{.file = normal, .reason = fmt::format("the content folder {} does not exist", ContentRoot().string())});
    fs::path file = fs::canonical(root / normal, ec);
    if (ec) throw ContentError(Error{.file = normal, .reason = "file not found"});
    // Canonical paths have no "..", so a prefix test on components is exact; it catches a
    // symlink inside the folder that points out of it.
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (r != root.end()) throw ContentError(Error{.file = normal, .reason = "refused: the path leaves the content folder"});
    if (!fs::is_regular_file(file)) throw ContentError(Error{.file = normal, .reason = "not a file"});
    known = {given, root};
    return file;
}

namespace {

// 1-based line and column of a byte of text.
std::pair<int, int> LineAndColumn(std::string_view text, std::size_t byte) {
    byte = std::min(byte, text.size());
    const std::size_t lineStart = text.rfind('\n', byte == 0 ? 0 : byte - 1);
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(byte), '\n'));
    const std::size_t column = lineStart == std::string_view::npos || byte == 0 ? byte + 1 : byte - lineStart;
    return {line, static_cast<int>(column)};
}

// The first bracket that opens a level deeper than kMaxJsonDepth (brackets in strings do not
// count), or npos.
std::size_t TooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The library's document builder, keeping the byte where parsing failed: its own exception
// carries no place for some errors (a number too large for a double).
class DocumentParser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    DocumentParser(Json& root, std::string_view text, std::string_view fileName)
        : json_sax_dom_parser(root, true), m_text(text), m_fileName(fileName) {}

    // byte is just past the character that failed, or past the whole number that overflowed
    // (reported at its start).
    bool parse_error(std::size_t byte, const std::string& token, const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        std::string_view what = e.what();
        if (auto at = what.find("] "); at != std::string_view::npos) what.remove_prefix(at + 2);
        if (auto at = what.find(": "); what.starts_with("parse error") && at != std::string_view::npos)
            what.remove_prefix(at + 2);
        const std::size_t length = e.id == 406 ? token.size() : 1;   // 406: number overflow
        Fail(byte - std::min(byte, length), "malformed JSON: " + Printable(what, 160));
        return false;
    }

    [[noreturn]] void Fail(std::size_t byte, std::string reason) const {
        auto [line, column] = LineAndColumn(m_text, byte);
        throw ContentError(Error{.file = std::string(m_fileName), .line = line, .column = column, .reason = std::move(reason)});
    }

private:
    std::string_view m_text;
    std::string_view m_fileName;
};

}  // namespace

Json ParseContentJson(std::string_view text, std::string_view fileName) {
    Json doc;
    DocumentParser parser(doc, text, fileName);
    if (std::size_t deep = TooDeep(text); deep != std::string_view::npos)
        parser.Fail(deep, fmt::format("nested deeper than {} levels", kMaxJsonDepth));
    Json::sax_parse(text.begin(), text.end(), &parser);
    return doc;
}

std::string ReadContentText(std::string_view path) {
    fs::path file = ResolveContentPath(path);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) throw ContentError(Error{.file = NormalizeContentPath(path), .reason = "cannot be read"});
    return std::move(text).str();
}

Json ReadContentJson(std::string_view path) { return ParseContentJson(ReadContentText(path), NormalizeContentPath(path)); }

}  // namespace engine
