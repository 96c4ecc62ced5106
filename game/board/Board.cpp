#include "game/board/Board.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/board/ITappable.h"

#include <algorithm>

Board::Board(engine::Engine& engine) : m_engine(engine) {}
Board::~Board() = default;

Board& Board::Current() { return engine::Engine::Current().GetService<Board>(); }

void Board::BeginPlay() {
    m_openTurns.clear();
    m_gate.Clear();
    m_counters = {};
}

void Board::BeginTurn(engine::Ref<engine::Object> sender) {
    m_gate.HoldOnce(InputHold::Turn, nullptr);
    m_openTurns.push_back(sender);
}

void Board::BeginHeroStep(const engine::Object* stepper) {
    m_gate.HoldOnce(InputHold::Turn, stepper);
    m_gate.HoldOnce(InputHold::Step, stepper);
}

void Board::EndTurn(engine::Ref<engine::Object> sender) {
    auto it = std::find(m_openTurns.begin(), m_openTurns.end(), sender);
    if (it != m_openTurns.end()) m_openTurns.erase(it);
    if (!m_openTurns.empty()) return;
    engine::Log::Info("All Turns Ended");
    AllTurnsEnded.Raise();
    m_gate.ReleaseAll(InputHold::Turn);
}

void Board::ClearStepper(Stepper stepper) {
    if (m_stepper == stepper) m_stepper = {};
}

bool Board::Step(InputDirections d) { return m_stepper && m_stepper.IsReceiverAlive() && m_stepper(d); }

bool Board::Act(engine::GameObject& object) {
    for (ITappable* tappable : object.GetComponents<ITappable>())
        if (tappable->Tap()) return true;
    return false;
}

void Board::ChangeCounter(Counter counter, std::int32_t count, CounterPanel panel) {
    CounterView& view = m_counters[static_cast<std::size_t>(counter)];
    if (panel != CounterPanel::Keep) view.shown = panel == CounterPanel::Show;
    if (panel != CounterPanel::Hide) view.count = count;
    CounterChanged.Raise(counter, count, panel);
}
