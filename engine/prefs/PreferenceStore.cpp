/*
 * Holds float, int and text values by key in memory and keeps them in a JSON file with one section
 * per type. Construction loads the file; getters and setters touch memory only, and changes reach
 * the disk through Save. A file with bad content is renamed aside, while one that cannot be read
 * makes Save refuse to replace it. Save writes a temporary file beside the target, flushes it and
 * renames it over, so the target is replaced in one step.
 */
#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The store handle is the engine's: engines side by side may each point at a file of their own.
std::unique_ptr<PreferenceStore>& CurrentStore() {
    // Returned by reference so that Current can fill the handle and SetCurrent can replace it in
    // place.
    return Engine::Current().GetService<PerEngine<std::unique_ptr<PreferenceStore>>>().value;
}

// Thrown while reading a file whose content is not a preferences document.
struct BadFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& Section(const json& doc, const char* name) {
    // Static because a reference to it is returned. A missing section counts as empty, so a file
    // with only some of the sections still loads.
    static const json empty = json::object();
    auto it = doc.find(name);
    if (it == doc.end()) return empty;
    if (!it->is_object()) throw BadFile(fmt::format("\"{}\" is not an object", name));
    return *it;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Call it before anything else that may change errno, such as close.
std::string ErrnoText() { return std::strerror(errno); }

// The file a path names once its symlinks are followed, so a save replaces the file the link
// points at and keeps the link. A dangling link is itself the file to write.
fs::path FollowLinks(fs::path p) {
    std::error_code ec;
    // The hop limit ends a cycle of links, which would otherwise loop for ever.
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative target counts from the link's own folder: /a/b/p.json pointing at ../c.json
        // becomes /a/b/../c.json.
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

// A save writes "<file>.tmp-<pid>" first.
constexpr std::string_view kTemporary = ".tmp-";
// The temporary file is named by the process, so two engines of one process saving at once
// would write it and rename it from under each other: one save at a time.
std::mutex g_saving;

// The JSON writer refuses text that is not UTF-8; what it refuses could not be saved.
bool IsUtf8(std::string_view text) {
    // Asking the writer itself keeps this check in step with the dump in Save, which throws the
    // same type_error.
    try {
        (void)json(std::string(text)).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

// Writes the whole buffer and flushes it to the disk; the reason on failure.
std::string WriteDurably(const fs::path& file, const std::string& text) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoText();
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the buffer, so the loop goes on from what was accepted.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            // Interrupted by a signal before anything was written: simply try again.
            if (errno == EINTR) continue;
            // Taken before close, which may overwrite errno.
            std::string reason = ErrnoText();
            ::close(fd);
            return reason;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the caller renames the file, or a crash could leave the
    // final name on incomplete content.
    if (::fsync(fd) != 0) {
        std::string reason = ErrnoText();
        ::close(fd);
        return reason;
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) return ErrnoText();
    return {};
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new file is already in place, so a failure here does not fail the save.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::atomic<void (*)()> g_filesChanged{nullptr};

void FilesChanged() {
    // Loaded once, so the pointer tested is the one called even if the hook is changed meanwhile.
    if (auto hook = g_filesChanged.load()) hook();
}

}  // namespace

void PreferenceStore::SetFilesChangedHook(void (*hook)()) { g_filesChanged = hook; }

PreferenceStore::PreferenceStore(fs::path file) : m_path(std::move(file)) { Load(); }

fs::path PreferenceStore::DefaultPath() {
    fs::path base;
    // Relative values are to be ignored, as the XDG base-directory rules say.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            // Without a usable HOME the user database supplies the folder, and failing that the
            // current directory is used.
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : ".";
        }
        base = fs::path(home) / ".config";
    }
    return base / "quenvale" / "preferences.json";
}

PreferenceStore& PreferenceStore::Current() {
    auto& store = CurrentStore();
    // Created, and its file loaded, on first use. The returned reference lasts only until
    // SetCurrent replaces the store.
    if (!store) store = std::make_unique<PreferenceStore>(DefaultPath());
    return *store;
}

void PreferenceStore::SetCurrent(std::unique_ptr<PreferenceStore> store) {
    // Clearing it once the engine is gone has nothing left to do: the store went with it.
    if (!store && !Engine::TryCurrent()) return;
    // The previous store is destroyed without being saved. After a null, the next Current creates
    // a default store again.
    CurrentStore() = std::move(store);
}

void PreferenceStore::Load() {
    RemoveStaleTemporaries();
    const fs::path file = FollowLinks(m_path);
    auto unreadable = [&](std::string reason) {
        // A non-empty reason is what makes Save refuse later, so each caller must pass some text.
        m_unreadable = std::move(reason);
        Log::Warning("Preferences file {} cannot be read ({}); starting with empty preferences and "
                     "leaving the file as it is (settings are not saved over it)",
                     m_path.string(), m_unreadable);
    };
    std::error_code ec;
    auto status = fs::status(file, ec);
    // Tested before ec, which may be set for a missing file too. No file yet is the normal first
    // run, not an error.
    if (status.type() == fs::file_type::not_found) return;
    if (ec) return unreadable(ec.message());
    // This also keeps the open below from blocking on a named pipe.
    if (status.type() != fs::file_type::regular) return unreadable("not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return unreadable(ErrnoText());
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return unreadable("read error");
    try {
        json doc = json::parse(text.str());
        if (!doc.is_object()) throw BadFile("the top level is not an object");
        // Filled separately and moved into m_values only once every section has passed, so a bad
        // entry halfway leaves no partial set.
        decltype(m_values) values;
        for (auto& [key, v] : Section(doc, "floats").items()) {
            if (!v.is_number()) throw BadFile(fmt::format("floats.{} is not a number", Printable(key)));
            // A value no float holds would be saved as something unreadable (null for infinity).
            const double d = v.get<double>();
            // A number such as 1e39 is finite as a double but above the largest float, about
            // 3.4e38.
            if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
                throw BadFile(fmt::format("floats.{} is out of range", Printable(key)));
            values[key] = static_cast<float>(d);
        }
        for (auto& [key, v] : Section(doc, "ints").items()) {
            if (!v.is_number_integer()) throw BadFile(fmt::format("ints.{} is not an integer", Printable(key)));
            // Unsigned numbers are compared as unsigned: 18446744073709551615 read as a signed
            // 64-bit value would turn into -1 and pass.
            const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT32_MAX
                                                     : v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
            if (!fits) throw BadFile(fmt::format("ints.{} is out of range", Printable(key)));
            // Sections share one map, so a key found in several keeps the value read last: strings
            // over ints over floats.
            values[key] = static_cast<int>(v.get<std::int64_t>());
        }
        for (auto& [key, v] : Section(doc, "strings").items()) {
            if (!v.is_string()) throw BadFile(fmt::format("strings.{} is not text", Printable(key)));
            values[key] = v.get<std::string>();
        }
        m_values = std::move(values);
    } catch (const json::exception& e) {
        // The parser's message quotes the bytes it stopped at, which may be anything.
        SetAside(Printable(e.what(), 160));
    } catch (const BadFile& e) {
        // Keys in these messages went through Printable when the exception was built.
        SetAside(e.what());
    }
}

void PreferenceStore::RemoveStaleTemporaries() const {
    // Save puts its temporary file beside the link's target, so that folder is the one searched.
    const fs::path file = FollowLinks(m_path);
    const std::string stem = file.filename().string() + std::string(kTemporary);
    std::error_code ec;
    for (auto it = fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(stem)) continue;
        long pid = 0;
        const char* digits = name.data() + stem.size();
        auto [end, err] = std::from_chars(digits, name.data() + name.size(), pid);
        // The whole rest of the name must be a positive number. For kill, zero or a negative value
        // would address a process group instead of one process.
        if (err != std::errc() || end != name.data() + name.size() || pid <= 0) continue;
        // Only a save whose process is gone is abandoned; a running one may still rename it.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        // A separate error code, because a failed removal stored in ec would end the loop early.
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

void PreferenceStore::SetAside(const std::string& reason) {
    const fs::path file = FollowLinks(m_path);
    fs::path aside = file;
    aside += ".corrupt-" + Timestamp();
    std::error_code ec;
    // A rename would overwrite an existing file, so a free name is sought: a second one within the
    // same second gets "-2". If the check itself fails, exists returns false and the loop ends.
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += fmt::format(".corrupt-{}-{}", Timestamp(), n);
    }
    // m_unreadable stays empty whether or not this works, so later saves are allowed.
    fs::rename(file, aside, ec);
    if (ec)
        Log::Warning("Preferences file {} could not be read ({}); starting with empty preferences. "
                     "Moving it aside failed ({}), so the next save replaces it",
                     m_path.string(), reason, ec.message());
    else {
        Log::Warning("Preferences file {} could not be read ({}); starting with empty preferences, "
                     "the old file is kept as {}",
                     m_path.string(), reason, aside.filename().string());
        FilesChanged();
    }
}

// Null both for an absent key and for one holding another type, so GetInt on a key set with
// SetFloat returns the default. The pointer is good only until that entry is changed or removed.
template <class T>
const T* PreferenceStore::Find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : std::get_if<T>(&it->second);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string defaultValue) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : defaultValue;
}

bool PreferenceStore::Accepts(std::string_view key, const Value& value) const {
    // The first reason that applies is reported. NaN and infinity are refused because JSON would
    // store them as null, which Load takes for bad content and sets the whole file aside.
    const char* reason = !IsUtf8(key) ? "the key is not valid UTF-8"
                         : std::holds_alternative<float>(value) && !std::isfinite(std::get<float>(value))
                             ? "the value is not a finite number"
                         : std::holds_alternative<std::string>(value) && !IsUtf8(std::get<std::string>(value))
                             ? "the text is not valid UTF-8"
                             : nullptr;
    if (reason) Log::Error("Preference \"{}\" not set: {}", Printable(key), reason);
    return !reason;
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    if (!Accepts(key, value)) return false;
    // Replaces a value of any type, so a key never holds a float and an int at once.
    m_values.insert_or_assign(std::string(key), value);
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    if (!Accepts(key, value)) return false;
    m_values.insert_or_assign(std::string(key), value);
    return true;
}

bool PreferenceStore::SetString(std::string_view key, std::string value) {
    // Wrapped first so that Accepts can inspect the text before it is moved into the map.
    Value v = std::move(value);
    if (!Accepts(key, v)) return false;
    m_values.insert_or_assign(std::string(key), std::move(v));
    return true;
}

bool PreferenceStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    if (auto it = m_values.find(key); it != m_values.end()) m_values.erase(it);
}

// The file keeps its old content until the next Save, which then writes three empty sections.
void PreferenceStore::DeleteAll() { m_values.clear(); }

void PreferenceStore::ReportSaveFailure(const std::string& reason) {
    // Every later save meets the same folder: one line a run, until a save works again.
    if (reason == m_reportedSaveFailure) return;
    m_reportedSaveFailure = reason;
    Log::Error("Could not save preferences to {}: {}", Printable(m_path.string(), 400), reason);
}

bool PreferenceStore::Save() {
    if (!m_unreadable.empty()) {
        ReportSaveFailure(fmt::format("the file could not be read ({}) and is not replaced", m_unreadable));
        return false;
    }
    // All three sections are written even when empty.
    json doc = {{"floats", json::object()}, {"ints", json::object()}, {"strings", json::object()}};
    for (auto& entry : m_values) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                const char* section = std::is_same_v<V, float> ? "floats" : std::is_same_v<V, int> ? "ints" : "strings";
                doc[section][entry.first] = v;
            },
            entry.second);
    }
    const std::string text = doc.dump(2) + "\n";

    std::error_code ec;
    const fs::path file = FollowLinks(m_path);
    const fs::path folder = file.parent_path();
    // A folder that already exists is not an error.
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        ReportSaveFailure(ec.message());
        return false;
    }
    fs::path temp = file;
    // In the target's own folder, since rename cannot cross file systems.
    temp += fmt::format("{}{}", kTemporary, ::getpid());
    // Held until the function returns, so the files-changed hook runs under it and must not call
    // Save on this thread: the mutex is not recursive.
    const std::lock_guard saving(g_saving);
    std::string reason = WriteDurably(temp, text);
    // The rename is tried only after a complete, flushed write, so a failed one leaves the
    // previous file untouched.
    if (reason.empty() && ::rename(temp.c_str(), file.c_str()) != 0) reason = ErrnoText();
    if (!reason.empty()) {
        fs::remove(temp, ec);
        ReportSaveFailure(reason);
        return false;
    }
    SyncFolder(folder.empty() ? fs::path(".") : folder);
    // Forgetting the last reason lets the same failure be logged again if it comes back after a
    // good save.
    m_reportedSaveFailure.clear();
    FilesChanged();
    return true;
}

}  // namespace engine
