#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::unique_ptr<PreferenceStore>& CurrentStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

// Thrown while reading a file whose content is not a preferences document.
struct BadFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& Section(const json& doc, const char* name) {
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

std::string ErrnoText() { return std::strerror(errno); }

// Writes the whole buffer and flushes it to the disk; the reason on failure.
std::string WriteDurably(const fs::path& file, const std::string& text) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoText();
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string reason = ErrnoText();
            ::close(fd);
            return reason;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        std::string reason = ErrnoText();
        ::close(fd);
        return reason;
    }
    if (::close(fd) != 0) return ErrnoText();
    return {};
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : m_path(std::move(file)) { Load(); }

fs::path PreferenceStore::DefaultPath() {
    fs::path base;
    // Relative values are to be ignored, as the XDG base-directory rules say.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : ".";
        }
        base = fs::path(home) / ".config";
    }
    return base / "quenvale" / "preferences.json";
}

PreferenceStore& PreferenceStore::Current() {
    auto& store = CurrentStore();
    if (!store) store = std::make_unique<PreferenceStore>(DefaultPath());
    return *store;
}

void PreferenceStore::SetCurrent(std::unique_ptr<PreferenceStore> store) { CurrentStore() = std::move(store); }

void PreferenceStore::Load() {
    std::error_code ec;
    if (!fs::exists(m_path, ec)) {
        if (ec) SetAside(ec.message());
        return;
    }
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        SetAside(ErrnoText());
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        SetAside("read error");
        return;
    }
    try {
        json doc = json::parse(text.str());
        if (!doc.is_object()) throw BadFile("the top level is not an object");
        decltype(m_values) values;
        for (auto& [key, v] : Section(doc, "floats").items()) {
            if (!v.is_number()) throw BadFile(fmt::format("floats.{} is not a number", key));
            values[key] = v.get<float>();
        }
        for (auto& [key, v] : Section(doc, "ints").items()) {
            if (!v.is_number_integer()) throw BadFile(fmt::format("ints.{} is not an integer", key));
            auto n = v.get<long long>();
            if (n < INT32_MIN || n > INT32_MAX) throw BadFile(fmt::format("ints.{} is out of range", key));
            values[key] = static_cast<int>(n);
        }
        for (auto& [key, v] : Section(doc, "strings").items()) {
            if (!v.is_string()) throw BadFile(fmt::format("strings.{} is not text", key));
            values[key] = v.get<std::string>();
        }
        m_values = std::move(values);
    } catch (const json::exception& e) {
        SetAside(e.what());
    } catch (const BadFile& e) {
        SetAside(e.what());
    }
}

void PreferenceStore::SetAside(const std::string& reason) {
    fs::path aside = m_path;
    aside += ".corrupt-" + Timestamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = m_path;
        aside += fmt::format(".corrupt-{}-{}", Timestamp(), n);
    }
    fs::rename(m_path, aside, ec);
    if (ec)
        Log::Warning("Preferences file {} could not be read ({}); starting with empty preferences. "
                     "Moving it aside failed ({}), so the next save replaces it",
                     m_path.string(), reason, ec.message());
    else
        Log::Warning("Preferences file {} could not be read ({}); starting with empty preferences, "
                     "the old file is kept as {}",
                     m_path.string(), reason, aside.filename().string());
}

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

void PreferenceStore::SetFloat(std::string_view key, float value) { m_values.insert_or_assign(std::string(key), value); }
void PreferenceStore::SetInt(std::string_view key, int value) { m_values.insert_or_assign(std::string(key), value); }
void PreferenceStore::SetString(std::string_view key, std::string value) {
    m_values.insert_or_assign(std::string(key), std::move(value));
}

bool PreferenceStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    if (auto it = m_values.find(key); it != m_values.end()) m_values.erase(it);
}

void PreferenceStore::DeleteAll() { m_values.clear(); }

bool PreferenceStore::Save() {
    json doc = {{"floats", json::object()}, {"ints", json::object()}, {"strings", json::object()}};
    for (auto& [key, value] : m_values) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                const char* section = std::is_same_v<V, float> ? "floats" : std::is_same_v<V, int> ? "ints" : "strings";
                doc[section][key] = v;
            },
            value);
    }
    const std::string text = doc.dump(2) + "\n";

    std::error_code ec;
    const fs::path folder = m_path.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("Could not save preferences to {}: {}", m_path.string(), ec.message());
        return false;
    }
    fs::path temp = m_path;
    temp += fmt::format(".tmp-{}", ::getpid());
    std::string reason = WriteDurably(temp, text);
    if (reason.empty() && ::rename(temp.c_str(), m_path.c_str()) != 0) reason = ErrnoText();
    if (!reason.empty()) {
        fs::remove(temp, ec);
        Log::Error("Could not save preferences to {}: {}", m_path.string(), reason);
        return false;
    }
    SyncFolder(folder.empty() ? fs::path(".") : folder);
    return true;
}

}  // namespace engine
