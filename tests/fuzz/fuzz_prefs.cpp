// The preference store's load, save and reload: a file that loads without complaint keeps
// every value it held, whatever the store accepts from its setters reads back the same, and
// what one save writes the next load reads without complaint.
#include "support/FuzzSupport.h"

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every value of the document is in the store as it was written (a key written in two
// sections holds the last one read, so only keys of one section are compared).
void ExpectHolds(const engine::PreferenceStore& store, const json& doc) {
    const json floats = doc.value("floats", json::object()), ints = doc.value("ints", json::object()),
               strings = doc.value("strings", json::object());
    std::map<std::string, int> sections;
    for (const json* section : {&floats, &ints, &strings})
        for (auto& [key, v] : section->items()) ++sections[key];
    const float none = std::nanf("");
    for (auto& [key, v] : floats.items())
        fuzz::Expect(sections[key] > 1 || store.GetFloat(key, none) == static_cast<float>(v.get<double>()),
                     "float " + engine::Printable(key) + " changed");
    for (auto& [key, v] : ints.items())
        fuzz::Expect(sections[key] > 1 || (store.HasKey(key) && store.GetInt(key, ~v.get<int>()) == v.get<int>()),
                     "integer " + engine::Printable(key) + " changed");
    for (auto& [key, v] : strings.items())
        fuzz::Expect(sections[key] > 1 || (store.HasKey(key) && store.GetString(key, v.get<std::string>() + "?") == v.get<std::string>()),
                     "text " + engine::Printable(key) + " changed");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    static const fs::path dir = [] {
        fs::path folder = fs::temp_directory_path() / ("quenvale-fuzz-prefs-" + std::to_string(::getpid()));
        // Gone with the process, as the content copy is.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("quenvale-fuzz-prefs-" + std::to_string(::getpid())), ec);
        });
        return folder;
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "preferences.json";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::LogCapture log;
    engine::PreferenceStore store(file);
    const bool loaded = log.Entries().empty();
    for (auto& line : log.Lines(engine::LogType::Warning)) fuzz::ExpectOneLineNaming(line, file.string());
    if (loaded) ExpectHolds(store, json::parse(std::string_view(reinterpret_cast<const char*>(data), size)));

    // The input's first bytes also make a key, a float and a text to set.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string key = text.substr(0, std::min<std::size_t>(text.find('\n'), 24));
    float number = 0.0f;
    if (size >= 4) std::memcpy(&number, data + size - 4, 4);
    const bool setFloat = store.SetFloat(key, number);
    const bool setText = store.SetString(key + "/text", text.substr(key.size()));

    fuzz::Expect(store.Save(), "the save failed");
    const std::string saved = Read(file);
    log.Clear();
    engine::PreferenceStore again(file);
    fuzz::Expect(log.Entries().empty(), "what was saved does not load: " + engine::Printable(saved, 200));
    const json doc = json::parse(saved);
    ExpectHolds(again, doc);
    if (setFloat) fuzz::Expect(again.GetFloat(key, std::nanf("")) == number, "a float set was lost");
    if (setText) fuzz::Expect(again.HasKey(key + "/text") && again.GetString(key + "/text") == text.substr(key.size()),
                              "a text set was lost");
    fuzz::Expect(again.Save() && Read(file) == saved, "a second save wrote something else");
    return 0;
}
