#include "game/board/Board.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

Board::Board(engine::Engine& engine) : m_engine(engine) {}
Board::~Board() = default;

Board& Board::Current() { return engine::Engine::Current().GetService<Board>(); }

void Board::BeginPlay() {
    m_openTurns.clear();
    m_gate.Clear();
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
