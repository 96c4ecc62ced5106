/*
 * Writing a line copies the sinks that should see it into a local list, the process's own first
 * and then those of the current engines, prints to the console, and last calls the copies. No lock
 * of this code is held by then, so a sink may itself log or add a sink. Capturing is built on the
 * same path: a capture is a sink that stores entries under its own mutex.
 */
#include "engine/core/Log.h"

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogSinks sinks;   // the process's own
    // One counter numbers the sinks of the process and of the engines alike, so an id alone is
    // enough to find a sink again.
    std::atomic<int> next{1};
    bool console = true;
    LogType consoleMinimum = LogType::Info;
};

LogState& State() {
    // Built on first use, so logging from another file's static initialiser works.
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Info: return "info";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
    }
    return "info";
}

void LogSinks::Add(int id, Log::Sink sink) {
    std::lock_guard lock(m_mutex);
    m_sinks.emplace(id, std::move(sink));
}

bool LogSinks::Remove(int id) {
    std::lock_guard lock(m_mutex);
    return m_sinks.erase(id) > 0;
}

void LogSinks::AppendTo(std::vector<Log::Sink>& out) const {
    std::lock_guard lock(m_mutex);
    // Copies go out in ascending id order, since the map is sorted by id.
    for (auto& [id, sink] : m_sinks) out.push_back(sink);
}

void Log::Write(LogType type, std::string_view text) {
    // The entry owns a terminated copy; the view passed in need not end in a zero byte, which
    // c_str() below relies on.
    LogEntry entry{type, std::string(text)};
    std::vector<Sink> sinks;
    bool console = false;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.sinks.AppendTo(sinks);
        // The minimum filters the console alone: with Warning set, an Info line is not printed but
        // still reaches the sinks.
        console = s.console && static_cast<int>(type) >= static_cast<int>(s.consoleMinimum);
    }
    Engine::ForEachCurrent([&](Engine& e) {
        e.logSinks().AppendTo(sinks);
        return false;
    });
    if (console) {
        std::FILE* out = type == LogType::Info ? stdout : stderr;
        if (type == LogType::Info)
            std::fprintf(out, "%s\n", entry.text.c_str());
        else
            std::fprintf(out, "%s: %s\n", ToString(type), entry.text.c_str());
        std::fflush(out);
    }
    for (auto& sink : sinks) sink(entry);
}

std::string Printable(std::string_view untrusted, std::size_t limit) {
    const bool cut = untrusted.size() > limit;
    if (cut) {
        // Back off to a character boundary so the cut itself is not reported as bad UTF-8.
        while (limit > 0 && (static_cast<unsigned char>(untrusted[limit]) & 0xC0) == 0x80) --limit;
        untrusted = untrusted.substr(0, limit);
    }
    const std::string dumped =
        nlohmann::json(std::string(untrusted)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The writer also escapes quotes and backslashes; those are undone, control escapes kept.
    std::string text;
    text.reserve(dumped.size());
    // Starts at 1 and stops one short to drop the quotes the writer puts around the string.
    for (std::size_t i = 1; i + 1 < dumped.size(); ++i) {
        // Both characters of a pair are consumed at once, so the second backslash of a pair is not
        // taken for the start of another escape.
        if (dumped[i] == '\\' && (dumped[i + 1] == '"' || dumped[i + 1] == '\\')) ++i;
        text += dumped[i];
    }
    if (cut) text += "...";
    return text;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    int id = s.next++;
    if (Engine* e = Engine::TryCurrent())
        e->logSinks().Add(id, std::move(sink));
    else
        s.sinks.Add(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    bool removed = false;
    Engine::ForEachCurrent([&](Engine& e) { return removed = e.logSinks().Remove(id); });
    // The process's set is tried only when no engine visited held the id.
    if (!removed) State().sinks.Remove(id);
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Log::SetConsoleMinimum(LogType type) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleMinimum = type;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it.
    m_sink = Log::AddSink([this](const LogEntry& e) {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(e);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(m_sink); }

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<std::string> LogCapture::Lines(LogType type) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (auto& e : m_entries)
        if (e.type == type) out.push_back(e.text);
    return out;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (auto& e : m_entries) n += e.text == text;
    return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(m_mutex);
    for (auto& e : m_entries)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::CountType(LogType type) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (auto& e : m_entries) n += e.type == type;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

}  // namespace engine
