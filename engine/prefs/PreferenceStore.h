#pragma once
// Floats, integers and text by key, kept in a JSON file in the user's configuration folder.
// Saving writes a temporary file beside the real one and renames it over, so a crash mid-save
// leaves the previous file (a symlinked file is written through its link; a temporary file left
// by a process that died mid-save is removed at the next load). A file whose content is not a
// preferences document is moved aside (never overwritten) and the store starts empty, with one
// warning line; a file that cannot be read at all (permissions) is left in place and not saved
// over. Only what reads back as it was is accepted: finite floats, valid UTF-8 keys and text.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore {
public:
    // Reads the file now; a missing file is an empty store.
    explicit PreferenceStore(std::filesystem::path file);
    // $XDG_CONFIG_HOME/quenvale/preferences.json, or ~/.config/quenvale/preferences.json.
    static std::filesystem::path DefaultPath();

    // The store the game reads and writes in the current engine; made at DefaultPath() on
    // first use.
    static PreferenceStore& Current();
    // Replaces it (tests and tools point it at a file of their own). Throws std::logic_error
    // when no engine is current, except for clearing it, which then does nothing.
    static void SetCurrent(std::unique_ptr<PreferenceStore> store);

    const std::filesystem::path& path() const { return m_path; }

    // A key holds one kind of value; reading it as another kind gives the default.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string defaultValue = {}) const;
    // Each returns false, changes nothing and logs one error line when the key or text is not
    // valid UTF-8 or the float is not finite (a file holding it could not be read back).
    bool SetFloat(std::string_view key, float value);
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // False, with one error line naming the file, when it could not be written or could not be
    // read at load (saving would replace a file never read); the file on disk is then the one
    // from before.
    bool Save();

private:
    using Value = std::variant<float, int, std::string>;
    template <class T> const T* Find(std::string_view key) const;
    void Load();
    void SetAside(const std::string& reason);
    bool Accepts(std::string_view key, const Value& value) const;
    void RemoveStaleTemporaries() const;
    void ReportSaveFailure(const std::string& reason);

    std::filesystem::path m_path;
    std::map<std::string, Value, std::less<>> m_values;
    std::string m_unreadable;   // why the file could not be read; empty when it could
    std::string m_reportedSaveFailure;   // the last save failure logged; empty after a save works
};

}  // namespace engine
