/*
 * Gives each harness process a private copy of the content folder, writes inputs into it as
 * content files and turns a broken expectation into an abort. Init fills the shared root path that
 * WriteInput writes under, so it has to run before the other helpers.
 */
#include "support/FuzzSupport.h"

#include "engine/content/ContentPath.h"
#include "engine/core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {
namespace fs = std::filesystem;

namespace {
fs::path& CopyRoot() {
    static fs::path root;
    return root;
}
}  // namespace

void Init() {
    fs::path& root = CopyRoot();
    if (!root.empty()) return;
    engine::Log::SetConsoleEnabled(false);
    root = fs::temp_directory_path() / ("quenvale-fuzz-" + std::to_string(::getpid()));
    // A killed process can leave a folder behind under a process id that is later reused, and the
    // recursive copy below fails on files that already exist.
    fs::remove_all(root);
    fs::copy(engine::ContentRoot(), root, fs::copy_options::recursive);
    fs::create_directories(root / "fuzz");
    ::setenv("QUENVALE_CONTENT_DIR", root.c_str(), 1);
    // The error_code overload keeps a failed removal from throwing out of an exit handler.
    // std::abort runs no exit handlers, so the copy stays on disk after a finding.
    std::atexit([] { std::error_code ec; fs::remove_all(CopyRoot(), ec); });
}

std::string WriteInput(const std::uint8_t* data, std::size_t size, std::string_view extension) {
    std::string path = "fuzz/input." + std::string(extension);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is returned. Truncating drops the tail of a longer earlier input.
    std::ofstream(CopyRoot() / path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::unique_ptr<app::GameSession> NewSession() {
    return std::make_unique<app::GameSession>(engine::EngineConfig{1.0f / 60.0f, false});
}

void Expect(bool condition, std::string_view what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void ExpectOneLineNaming(std::string_view error, std::string_view file) {
    const std::string shown = engine::Printable(error, 400);
    Expect(error.find('\n') == std::string_view::npos && error.find('\r') == std::string_view::npos,
           "the error is not one line: " + shown);
    Expect(error.find(file) != std::string_view::npos, "the error does not name " + std::string(file) + ": " + shown);
}

}  // namespace fuzz
