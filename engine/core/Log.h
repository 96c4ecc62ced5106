#pragma once
// The engine log: informational, warning and error lines. Sinks see the lines; the console
// sink is on unless a test or tool turns it off. A sink added while an engine is current
// belongs to that engine (see Engine::logSinks) and sees only the lines written on its
// thread while it, or an engine nested in it, is current; one added with no engine current
// sees every line of the process.
#include <fmt/format.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Info, Warning, Error };
const char* ToString(LogType type);

struct LogEntry {
    LogType type;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view text) { Write(LogType::Info, text); }
    static void Warning(std::string_view text) { Write(LogType::Warning, text); }
    static void Error(std::string_view text) { Write(LogType::Error, text); }
    static void Write(LogType type, std::string_view text);

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

    static int AddSink(Sink sink);
    // The sink with this id, wherever it was added; an id already gone is ignored.
    static void RemoveSink(int id);
    static void SetConsoleEnabled(bool enabled);
    static void SetConsoleMinimum(LogType type);
};

// Text that came from outside (a key, a name, a library message echoing file bytes), fit for a
// one-line message: control characters escaped as in JSON ("\n", "\u001b"), invalid UTF-8
// replaced, cut to about limit bytes with "..." marking the cut. Quotes and backslashes stay
// as they are, so text that was fit already comes back unchanged.
std::string Printable(std::string_view untrusted, std::size_t limit = 80);

// A set of sinks by id (the process's own, and each engine's).
class LogSinks {
public:
    void Add(int id, Log::Sink sink);
    bool Remove(int id);
    void AppendTo(std::vector<Log::Sink>& out) const;

private:
    mutable std::mutex m_mutex;
    std::map<int, Log::Sink> m_sinks;
};

// Collects every line written while it lives (of its engine, when one is current: see Log).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Lines(LogType type) const;
    int Count(std::string_view text) const;             // lines exactly equal to text
    bool Contains(std::string_view fragment) const;     // any line containing fragment
    int CountType(LogType type) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<LogEntry> m_entries;
    int m_sink;
};

}  // namespace engine
