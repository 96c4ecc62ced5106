// What starting the game costs headless, in one run: a whole `quenvale run --headless` process
// on the sandbox with an empty script (the first engine of a process, everything it makes
// once included), and, inside this process after one engine already ran, a second engine's
// start: a fresh headless run that loads the sandbox, plays its first frame and tears down.
// The figures are printed at the end against the goals (a process within 40 ms, a second
// start within 10 ms) with the ratio of the two.
//   bench_engine_start [--quenvale PATH]   the executable to time (default: this build's)
#include "app/HeadlessRunner.h"
#include "bench/RatioReporter.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string g_quenvale = QUENVALE_EXE;

app::Options EmptySandboxRun() {
    app::Options o;
    o.mode = app::Mode::Headless;
    o.scene = "assets/levels/sandbox.json";
    return o;
}

void Process(benchmark::State& state) {
    std::vector<std::string> args = {g_quenvale, "run", "--headless", "--scene", "assets/levels/sandbox.json"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, g_quenvale.c_str(), &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError(("cannot start " + g_quenvale).c_str());
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the headless run failed");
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
    benchmark::RegisterBenchmark("Process/emptyScript", Process)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
    benchmark::RegisterBenchmark("SecondEngine/start", SecondEngine)->Unit(benchmark::kMillisecond)->UseRealTime();
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;

    const auto& t = reporter.times;
    auto ms = [&](const char* name) { return t.count(name) ? fmt::format("{:.1f} ms", t.at(name)) : std::string("-"); };
    const char* process = "Process/emptyScript/iterations:10/real_time";
    const char* second = "SecondEngine/start/real_time";
    fmt::print("\nA headless process with an empty script: {} (goal: within 40 ms)\n", ms(process));
    fmt::print("A second engine's start in one process:  {} (goal: within 10 ms)\n", ms(second));
    fmt::print("Second start / whole process: {}\n", reporter.Ratio(second, process));
    return 0;
}
