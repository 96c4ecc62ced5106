#include "engine/content/ContentPath.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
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

fs::path ResolveContentPath(std::string_view path) {
    std::string normal = NormalizeContentPath(path);
    std::error_code ec;
    fs::path root = fs::canonical(ContentRoot(), ec);
    if (ec) throw ContentError(Error{.file = normal, .reason = fmt::format("the content folder {} does not exist", ContentRoot().string())});
    fs::path file = fs::canonical(root / normal, ec);
    if (ec) throw ContentError(Error{.file = normal, .reason = "file not found"});
    // Canonical paths have no "..", so a prefix test on components is exact; it catches a
    // symlink inside the folder that points out of it.
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (r != root.end()) throw ContentError(Error{.file = normal, .reason = "refused: the path leaves the content folder"});
    if (!fs::is_regular_file(file)) throw ContentError(Error{.file = normal, .reason = "not a file"});
    return file;
}

Json ParseContentJson(std::string_view text, std::string_view fileName) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library's text carries the line and column ("... at line 3, column 7: ...").
        std::string what = e.what();
        auto at = what.find("at line ");
        std::string reason = at == std::string::npos ? what : what.substr(at);
        throw ContentError(Error{.file = std::string(fileName), .reason = "malformed JSON " + reason});
    }
}

Json ReadContentJson(std::string_view path) {
    fs::path file = ResolveContentPath(path);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) throw ContentError(Error{.file = NormalizeContentPath(path), .reason = "cannot be read"});
    return ParseContentJson(text.str(), NormalizeContentPath(path));
}

}  // namespace engine
