#include "game/board/Position.h"

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/physics/PhysicsScene.h"
#include "game/board/Board.h"
#include "game/events/EventDispatcher.h"
#include "game/input/InputManager.h"
#include "game/levels/SceneLoader.h"
#include "game/narrative/HeadsUpDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// std::bit_cast, which the browser build's standard library does not have yet.
template <class To, class From>
To BitsAs(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

// The parts of one scene, listed once when it is first seen.
struct PositionParts {
    const engine::Scene* scene = nullptr;   // compared only, never followed
    std::vector<engine::Ref<engine::Component>> parts;
    engine::Ref<HeadsUpDisplay> display;
};

IPositionPart* AsPart(engine::Component* c) { return c ? dynamic_cast<IPositionPart*>(c) : nullptr; }

PositionParts& Parts(engine::Engine& engine) {
    auto& table = engine.GetService<engine::PerEngine<PositionParts>>().value;
    if (table.scene == &engine.activeScene()) return table;
    table.scene = &engine.activeScene();
    table.parts.clear();
    table.display = nullptr;
    // The persistent scene's too: a level's dialogues outlive its reloads there.
    for (engine::GameObject* object : engine.AllObjects()) {
        if (object->IsBeingDestroyed()) continue;   // a reloaded level's second copy of one
        for (engine::Component* c : object->GetComponents<engine::Component>()) {
            if (IPositionPart* part = AsPart(c); part && part->TakesPart()) table.parts.emplace_back(c);
            if (auto* display = dynamic_cast<HeadsUpDisplay*>(c); display && !table.display) table.display = display;
        }
    }
    return table;
}

constexpr std::int32_t kGone = 0;
constexpr std::int32_t kHere = 1;

}  // namespace

std::size_t Position::Hash() const {
    // FNV-1a over the words.
    std::uint64_t h = 1469598103934665603ull;
    for (std::int32_t w : m_words) {
        h ^= static_cast<std::uint32_t>(w);
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

void PositionWriter::Cell(glm::vec3 place) {
    for (int i = 0; i < 3; ++i) Int(static_cast<std::int32_t>(std::lround(place[i])));
}

void PositionWriter::Double(double value) {
    const auto bits = BitsAs<std::uint64_t>(value);
    Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32)));
    Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
}

double PositionReader::Double() {
    const auto high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(Int()));
    const auto low = static_cast<std::uint64_t>(static_cast<std::uint32_t>(Int()));
    return BitsAs<double>(high << 32 | low);
}

void PositionWriter::Float(float value) { Int(BitsAs<std::int32_t>(value)); }

float PositionReader::Float() { return BitsAs<float>(Int()); }

std::int32_t PositionReader::Int() {
    if (m_next >= m_words.size()) {
        m_failed = true;
        return 0;
    }
    return m_words[m_next++];
}

glm::vec3 PositionReader::Cell() {
    glm::vec3 place;
    for (int i = 0; i < 3; ++i) place[i] = static_cast<float>(Int());
    return place;
}

void NotePositionParts(engine::Engine& engine) { (void)Parts(engine); }

std::string UnsettledReason(engine::Engine& engine) {
    if (!Quenvale::Events::EventDispatcher::IsIdle()) return "events are still being delivered";
    if (SceneLoader* loader = SceneLoader::Instance(); loader && loader->IsChangingScene())
        return "a scene change is under way";
    const Board& board = engine.GetService<Board>();
    if (board.HasOpenTurns()) return "a turn is open";
    if (!board.Gate().IsOpen()) return "input is held: " + board.Gate().Describe();
    if (engine::GameObject* hero = engine::FindWithTag("Player"))
        if (auto* input = hero->GetComponent<InputManager>(); input && input->HasBufferedInputs()) return "an input is waiting";
    // A volume has yet to hear that a body came or went (lava landing on the hero).
    if (auto* physics = engine.FindService<engine::PhysicsScene>(); physics && physics->world().HasUnreportedPairs())
        return "a trigger has yet to report";
    const PositionParts& table = Parts(engine);
    for (const auto& ref : table.parts)
        if (IPositionPart* part = AsPart(ref.get()))
            if (const char* why = part->BusyReason()) return why;
    // A message or tutorial covers the screen's middle, where swipes begin.
    if (const HeadsUpDisplay* display = table.display.get()) {
        auto shown = [](const MessageBox* box) { return box && box->gameObject().activeInHierarchy(); };
        if (shown(display->Messages()) || shown(display->TutorialPanel())) return kMessageShown;
    }
    return {};
}

engine::Result<Position> CapturePosition(engine::Engine& engine) {
    if (std::string why = UnsettledReason(engine); !why.empty())
        return engine::Error{.reason = "no position can be captured mid-turn: " + why};
    Position position;
    PositionWriter out(position);
    for (const auto& ref : Parts(engine).parts) {
        IPositionPart* part = AsPart(ref.get());
        if (!part || ref->gameObject().IsBeingDestroyed()) {
            out.Int(kGone);
            continue;
        }
        out.Int(kHere);
        part->CapturePart(out);
    }
    // The counters stay up at 0 once shown: which of them show is part of the picture.
    const HeadsUpDisplay* display = Parts(engine).display.get();
    auto shown = [](const engine::GameObject* panel) { return panel && panel->activeSelf(); };
    out.Bool(display && shown(display->ArrowCounterPanel()));
    out.Bool(display && shown(display->CompanionChargesPanel()));
    // So is what the board keeps for a display that comes later (the next level's).
    const Board& board = engine.GetService<Board>();
    for (Counter counter : {Counter::Arrows, Counter::Charges}) {
        const Board::CounterView& view = board.CounterState(counter);
        out.Int(view.shown ? (*view.shown ? 1 : 0) : -1);
        out.Bool(view.count.has_value());
        out.Int(view.count.value_or(0));
    }
    position.SetRandomDraws(engine.random().draws());
    return position;
}

engine::Status RestorePosition(engine::Engine& engine, const Position& position) {
    if (!Quenvale::Events::EventDispatcher::IsIdle())
        return engine::Error{.reason = "a position is not restored while events are being delivered"};
    // A settled position has no scene change under way and no turn open: what a death or the
    // level's end set off (the reload, the next level, an attacker's turn) is taken back.
    if (SceneLoader* loader = SceneLoader::Instance(); loader && loader->IsChangingScene() && !loader->CancelSceneChange())
        return engine::Error{.reason = "the level is already being loaded again"};
    engine.GetService<Board>().PutBackPosition();
    PositionReader in(position);
    std::vector<IPositionPart*> restored;
    for (const auto& ref : Parts(engine).parts) {
        IPositionPart* part = AsPart(ref.get());
        const bool here = in.Int() == kHere;
        if (in.failed()) return engine::Error{.reason = "the position is not one of this level"};
        if (!here) {
            if (part) engine.DestroyImmediate(&ref->gameObject());
            continue;
        }
        if (!part) return engine::Error{.reason = "the level has lost a part the position has"};
        if (!part->RestorePart(in)) return engine::Error{.reason = "the level cannot go back to the position in place"};
        restored.push_back(part);
    }
    const bool arrowsShown = in.Bool();
    const bool chargesShown = in.Bool();
    Board& board = engine.GetService<Board>();
    for (Counter counter : {Counter::Arrows, Counter::Charges}) {
        Board::CounterView view;
        if (const std::int32_t shown = in.Int(); shown >= 0) view.shown = shown == 1;
        const bool counted = in.Bool();
        const std::int32_t count = in.Int();
        if (counted) view.count = count;
        board.RestoreCounterState(counter, view);
    }
    if (in.failed() || !in.atEnd()) return engine::Error{.reason = "the position is not one of this level"};
    std::stable_sort(restored.begin(), restored.end(),
                     [](const IPositionPart* a, const IPositionPart* b) { return a->FinishOrder() < b->FinishOrder(); });
    for (IPositionPart* part : restored) part->FinishRestore();
    // No message of another moment is left on the screen.
    if (HeadsUpDisplay* display = Parts(engine).display.get()) {
        for (MessageBox* box : {display->Messages(), display->TutorialPanel()})
            if (box && box->gameObject().activeSelf()) box->OnCloseButtonClicked();
        display->SetArrowCounterTextActive(arrowsShown);
        display->SetCompanionChargesTextActive(chargesShown);
    }
    engine.random().Seek(position.randomDraws());
    // Everything stands where it stood: no volume greets a body as arriving.
    engine.GetService<engine::PhysicsScene>().world().SyncTriggersQuietly();
    return {};
}
