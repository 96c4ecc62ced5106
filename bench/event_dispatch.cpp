// What one Dispatch costs with 1, 10 and 100 receivers, against the same deliveries made by a
// plain loop over std::functions and by a boost::signals2 signal, all measured in this run.
// The event is the game's busiest, PlayerMovedEvent, sent by an engine object and received by
// engine objects, so each delivery copies the record (and its sender reference) as the
// handlers take it by value, and checks that the receiver still lives. Then what one
// subscribe and unsubscribe costs with 10 and 1,000 other handlers in the set (flat when they
// are O(1)).
#include "bench/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"

#include <benchmark/benchmark.h>
#include <boost/signals2.hpp>
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Quenvale::Events;

namespace {

struct Receiver : engine::Object {
    long moves = 0;
    void OnPlayerMoved(PlayerMovedEvent e) { moves += static_cast<long>(e.Direction()) + 1; }
};

struct Fixture {
    explicit Fixture(int receivers) : receivers(static_cast<std::size_t>(receivers)) {}
    std::vector<Receiver> receivers;
    engine::Object sender;
    PlayerMovedEvent Event() { return PlayerMovedEvent(&sender, InputDirections::North); }
    long Moves() const {
        long total = 0;
        for (auto& r : receivers) total += r.moves;
        return total;
    }
};

using Handler = EventDispatcher::Action<PlayerMovedEvent>;

void Bus(benchmark::State& state, int n) {
    Fixture f(n);
    for (auto& r : f.receivers) EventDispatcher::AddListener(Handler::Bind<&Receiver::OnPlayerMoved>(&r));
    auto event = f.Event();
    for (auto _ : state) EventDispatcher::Dispatch(event);
    benchmark::DoNotOptimize(f.Moves());
    for (auto& r : f.receivers) EventDispatcher::RemoveListener(Handler::Bind<&Receiver::OnPlayerMoved>(&r));
}

void Functions(benchmark::State& state, int n) {
    Fixture f(n);
    std::vector<std::function<void(PlayerMovedEvent)>> handlers;
    for (auto& r : f.receivers) handlers.emplace_back([&r](PlayerMovedEvent e) { r.OnPlayerMoved(std::move(e)); });
    auto event = f.Event();
    for (auto _ : state)
        for (auto& h : handlers) h(event);
    benchmark::DoNotOptimize(f.Moves());
}

void Signals2(benchmark::State& state, int n) {
    Fixture f(n);
    boost::signals2::signal<void(PlayerMovedEvent)> signal;
    for (auto& r : f.receivers) signal.connect([&r](PlayerMovedEvent e) { r.OnPlayerMoved(std::move(e)); });
    auto event = f.Event();
    for (auto _ : state) signal(event);
    benchmark::DoNotOptimize(f.Moves());
}

// One receiver subscribes and unsubscribes again while `others` stay subscribed.
void Subscribe(benchmark::State& state, int others) {
    Fixture f(others + 1);
    for (int i = 0; i < others; ++i)
        EventDispatcher::AddListener(Handler::Bind<&Receiver::OnPlayerMoved>(&f.receivers[static_cast<std::size_t>(i)]));
    Receiver& last = f.receivers.back();
    for (auto _ : state) {
        EventDispatcher::AddListener(Handler::Bind<&Receiver::OnPlayerMoved>(&last));
        EventDispatcher::RemoveListener(Handler::Bind<&Receiver::OnPlayerMoved>(&last));
    }
    for (int i = 0; i < others; ++i)
        EventDispatcher::RemoveListener(Handler::Bind<&Receiver::OnPlayerMoved>(&f.receivers[static_cast<std::size_t>(i)]));
}

const int kReceivers[] = {1, 10, 100};
const int kOthers[] = {10, 1000};

std::string Name(const char* way, int n) { return fmt::format("{}/receivers:{}", way, n); }

}  // namespace

int main(int argc, char** argv) {
    using Fn = void (*)(benchmark::State&, int);
    const std::pair<const char*, Fn> ways[] = {{"Dispatch", Bus}, {"std::function", Functions}, {"signals2", Signals2}};
    for (int n : kReceivers)
        for (auto& [way, fn] : ways) benchmark::RegisterBenchmark(Name(way, n).c_str(), fn, n);
    for (int n : kOthers) benchmark::RegisterBenchmark(fmt::format("Subscribe+Unsubscribe/others:{}", n).c_str(), Subscribe, n);
    engine::Engine engine;   // the bus is the current engine's
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;

    const auto& t = reporter.times;
    fmt::print("\nOne Dispatch as a ratio of the same deliveries made another way:\n");
    fmt::print("{:>10} {:>14} {:>22} {:>18}\n", "receivers", "Dispatch (ns)", "Dispatch/std::function", "Dispatch/signals2");
    for (int n : kReceivers) {
        auto bus = Name("Dispatch", n);
        fmt::print("{:>10} {:>14} {:>22} {:>18}\n", n, t.count(bus) ? fmt::format("{:.1f}", t.at(bus)) : "-",
                   reporter.Ratio(bus, Name("std::function", n)), reporter.Ratio(bus, Name("signals2", n)));
    }
    const std::string few = "Subscribe+Unsubscribe/others:10", many = "Subscribe+Unsubscribe/others:1000";
    fmt::print("\nSubscribe + unsubscribe: {} ns among 10 handlers, {} ns among 1,000; ratio {}\n",
               t.count(few) ? fmt::format("{:.1f}", t.at(few)) : "-", t.count(many) ? fmt::format("{:.1f}", t.at(many)) : "-",
               reporter.Ratio(many, few));
    return 0;
}
