// What starting the game costs, in one run, each start timed as a whole process beside
// /bin/true (what starting any process costs here): a headless run on the sandbox with an
// empty script, a headless run of the main menu (the first scene, with its music), and, when
// there is a display, the window opened on the main menu until its first frame is presented
// (as its verbose terminal says), and the same run to its quit at the next frame (to compare
// with a build that does not say when its first frame is shown). Inside this process, after one engine already ran, a second engine's start: a fresh
// headless run that loads the sandbox, plays its first frame and tears down.
// The figures are printed at the end against the goals (25 ms, 35 ms, 0.3 s, 10 ms), each
// with its ratio to /bin/true.
//   bench_engine_start [--quenvale PATH]   the executable to time (default: this build's)
#include "app/HeadlessRunner.h"
#include "bench/RatioReporter.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string g_quenvale = QUENVALE_EXE;
std::string g_quitScript;   // a script that quits at once

app::Options EmptySandboxRun() {
    app::Options o;
    o.mode = app::Mode::Headless;
    o.scene = "assets/levels/sandbox.json";
    return o;
}

// Starts the command and waits for it, its output thrown away; false (the benchmark skipped)
// when it cannot start or does not exit 0.
void Process(benchmark::State& state, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError(("cannot start " + args[0]).c_str());
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError((args[0] + " " + args[1] + " failed").c_str());
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}

void SecondEngine(benchmark::State& state) {
    std::ostringstream out, err;
    if (app::RunHeadless(EmptySandboxRun(), out, err) != 0) {   // the process's first engine
        state.SkipWithError(err.str().c_str());
        return;
    }
    for (auto _ : state) {
        if (app::RunHeadless(EmptySandboxRun(), out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
}

// The window opened on the main menu, from the process's start until it says (on its verbose
// terminal) that its first frame was presented; the script quits at the next frame, which is
// not timed.
void WindowFirstFrame(benchmark::State& state) {
    std::vector<std::string> args = {g_quenvale, "--verbose", "--input", g_quitScript};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid;
        const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (!started) {
            close(out[0]);
            state.SkipWithError(("cannot start " + args[0]).c_str());
            break;
        }
        std::string printed;
        char buffer[4096];
        bool shown = false;
        ssize_t n;
        while (!shown && (n = read(out[0], buffer, sizeof buffer)) > 0) {
            printed.append(buffer, static_cast<std::size_t>(n));
            shown = printed.find("First frame shown") != std::string::npos;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        while (read(out[0], buffer, sizeof buffer) > 0) {
        }
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!shown || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the window showed no frame");
            break;
        }
        state.SetIterationTime(elapsed.count());
    }
}

std::string WriteQuitScript() {
    char path[] = "/tmp/quenvale_bench_quit_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    const char text[] = "quit\n";
    const bool written = write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
    close(fd);
    return written ? std::string(path) : std::string{};
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--quenvale") == 0) {
            g_quenvale = argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    engine::Log::SetConsoleEnabled(false);
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (display) g_quitScript = WriteQuitScript();

    // Interleaved as the machine allows: every process a few times, the baseline first.
    struct Start {
        const char* name;
        std::vector<std::string> args;
        int iterations;
    };
    std::vector<Start> starts = {
        {"Process/true", {"/bin/true", "-"}, 20},
        {"Process/emptyScript", {g_quenvale, "run", "--headless", "--scene", "assets/levels/sandbox.json"}, 20},
        {"Process/mainMenu", {g_quenvale, "run", "--headless"}, 20},
    };
    // Comparable with a build that does not say when its first frame is shown.
    if (!g_quitScript.empty()) starts.push_back({"Process/windowToQuit", {g_quenvale, "--input", g_quitScript}, 10});
    for (const Start& s : starts)
        benchmark::RegisterBenchmark(s.name, Process, s.args)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(s.iterations);
    const char* window = "Process/windowFirstFrame/iterations:10/manual_time";
    if (!g_quitScript.empty())
        benchmark::RegisterBenchmark("Process/windowFirstFrame", WindowFirstFrame)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(10);
    benchmark::RegisterBenchmark("SecondEngine/start", SecondEngine)->Unit(benchmark::kMillisecond)->UseRealTime();
    RatioReporter reporter;
    const bool ran = RunBenchmarks(argc, argv, reporter);
    if (!g_quitScript.empty()) std::remove(g_quitScript.c_str());
    if (!ran) return 1;

    const auto& t = reporter.times;
    auto key = [&](const Start& s) { return fmt::format("{}/iterations:{}/real_time", s.name, s.iterations); };
    auto ms = [&](const std::string& name) { return t.count(name) ? fmt::format("{:.1f} ms", t.at(name)) : std::string("-"); };
    const std::string base = key(starts[0]);
    fmt::print("\n/bin/true:                                  {}\n", ms(base));
    fmt::print("a headless process with an empty script:    {} (goal: within 25 ms), {} x /bin/true\n", ms(key(starts[1])),
               reporter.Ratio(key(starts[1]), base));
    fmt::print("the main menu's headless start:             {} (goal: within 35 ms), {} x /bin/true\n", ms(key(starts[2])),
               reporter.Ratio(key(starts[2]), base));
    if (display)
        fmt::print("the window's first frame on the main menu:  {} (goal: within 300 ms), {} x /bin/true\n", ms(window),
                   reporter.Ratio(window, base));
    else
        fmt::print("the window's first frame: no display, not measured\n");
    if (starts.size() > 3)
        fmt::print("the window, its first frame and quit:        {}, {} x /bin/true\n", ms(key(starts[3])),
                   reporter.Ratio(key(starts[3]), base));
    const char* second = "SecondEngine/start/real_time";
    fmt::print("a second engine's start in one process:     {} (goal: within 10 ms)\n", ms(second));
    return 0;
}
