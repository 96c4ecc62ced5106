/*
 * Writes a running game as JSON, one object a line. While a Trace lives, its callbacks on the log,
 * the event bus and the sound observer write a line as each thing happens; NoteScene and
 * WriteState write when their caller asks. GameState builds the full snapshot from the helpers
 * above it, which read the scene's objects and leave them as they are. Absent things mostly come
 * out as null, so that a reader can tell them from empty lists.
 */
#include "app/Trace.h"

#include "engine/content/Resources.h"
#include "engine/core/Find.h"
#include "engine/time/Time.h"
#include "game/audio/AudioManager.h"
#include "game/bow/BowTarget.h"
#include "game/enemies/MovingEnemy.h"
#include "game/enemies/SoulEnemy.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/DirectionNames.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/narrative/DialogueTrigger.h"
#include "game/input/InputManager.h"
#include "game/level/ArrowPickup.h"
#include "game/level/Checkpoint.h"
#include "game/level/LanternPickup.h"
#include "game/level/FloorCracks.h"
#include "game/level/MovingPlatform.h"
#include "game/level/ShootingLava.h"
#include "game/levers/FiendController.h"
#include "game/levers/Lever_Manager.h"
#include "game/levels/LevelAsset.h"
#include "game/levels/MainMenuScreen.h"
#include "game/levels/SceneLoader.h"
#include "game/narrative/HeadsUpDisplay.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInventory.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <deque>

namespace app {

using Quenvale::Events::IEvent;
namespace ev = Quenvale::Events;

namespace {
// The name comes from the enum's EnumNames table; a value with no entry there is written as its
// number, so the trace still shows it.
template <class E>
std::string EnumName(E value) {
    for (auto& [v, name] : engine::EnumNames<E>::values)
        if (v == value) return std::string(name);
    return std::to_string(static_cast<long long>(value));
}
engine::Json TileOf(const GridEntity* grid) {
    const engine::GameObject* tile = grid ? grid->CurrentTileObject() : nullptr;
    if (!tile) return nullptr;
    glm::vec3 p = tile->transform().position();
    // Tile centres are rounded to whole numbers, so 2.9999 and 3.0001 both read 3.
    return {std::lround(p.x), std::lround(p.y), std::lround(p.z)};
}

// Positions to a thousandth, so that a trace reads the same whatever the last bits do.
engine::Json PositionOf(const engine::Transform& t) {
    const glm::vec3 p = t.position();
    // Adding 0.0 turns a negative zero into a plain one: -0.0002 scales to -0.2, rounds to -0.0
    // and would otherwise be written as "-0.0".
    auto milli = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0 + 0.0; };
    return {milli(p.x), milli(p.y), milli(p.z)};
}

// The path of an asset (a sprite) as the content names it; null for none.
engine::Json AssetPath(const engine::Object* asset) {
    if (!asset) return nullptr;
    const engine::Resources* resources = engine::Engine::Current().FindService<engine::Resources>();
    // Without a Resources service the path stays empty, and the asset is then written just like
    // one that has no path.
    const std::string path = resources ? resources->PathOf(*asset) : std::string{};
    return path.empty() ? engine::Json("(made in code)") : engine::Json(path);
}

// The shape shared by both kinds of enemy. A null grid gives null for tile, orientation and
// heading, and a null trail gives a queue of 0 with an empty list.
engine::Json EnemyState(const char* kind, const engine::Component& enemy, const GridEntity* grid, bool alive,
                        bool following, const std::deque<InputDirections>* trail) {
    // Made an array from the start, because a default Json is null and an enemy with no steps
    // would then read null instead of [].
    engine::Json steps = engine::Json::array();
    if (trail)
        for (InputDirections d : *trail) steps.push_back(EnumName(d));
    const auto* target = enemy.GetComponentInChildren<BowTarget>(true);
    return {{"kind", kind},
            {"name", enemy.name()},
            {"tile", TileOf(grid)},
            {"orientation", grid ? engine::Json(EnumName(grid->CurrentOrientation())) : engine::Json()},
            {"heading", grid ? engine::Json(EnumName(grid->GetForwardDirection())) : engine::Json()},
            {"alive", alive},
            {"following", following},
            {"queue", steps.size()},
            {"trail", steps},
            {"marked", target ? engine::Json(target->CanShoot()) : engine::Json()}};
}
}  // namespace

engine::Json EnemyStates(engine::Engine& engine) {
    engine::Json list = engine::Json::array();
    for (auto* go : engine.AllObjects()) {
        // Objects on their way out can still be in the engine's list; they are skipped so that the
        // trace doesn't show them as present.
        if (go->IsBeingDestroyed()) continue;
        if (auto* demon = go->GetComponent<MovingEnemy>())
            list.push_back(EnemyState("demon", *demon, demon->Grid(), demon->IsAlive(), demon->IsFollowingPlayer(),
                                      &demon->MoveQueue()));
        // A soul has no move queue to pass and is always written as not following.
        if (auto* soul = go->GetComponent<SoulEnemy>())
            list.push_back(EnemyState("soul", *soul, soul->GetComponent<GridEntity>(), soul->IsAlive(), false, nullptr));
    }
    return list;
}

// The open dialogue, else the first one waiting or ended; null when the scene has none.
engine::Json DialogueState() {
    const auto triggers = engine::FindObjectsOfType<DialogueTrigger>(true);
    if (triggers.empty()) return nullptr;
    const DialogueTrigger* shown = triggers.front();
    // The loop doesn't stop at a match, so if several are open the last one is shown.
    for (const DialogueTrigger* t : triggers)
        if (t->IsOpen()) shown = t;
    const DialogueAsset* asset = shown->dialogueAsset();
    // These five keys are there whether the dialogue is open or not. The speaker, sentence,
    // portraits and options are added below for an open one only, so a reader has to allow for
    // their absence.
    engine::Json state = {{"name", shown->name()},
                          {"open", shown->IsOpen()},
                          {"choiceOffered", shown->IsChoiceOffered()},
                          {"completed", shown->DialogueCompleted()},
                          {"readPosition", asset ? engine::Json(asset->currentSentenceIndex()) : engine::Json()}};
    if (!shown->IsOpen()) return state;
    // What is on the screen only: the sentence panel is hidden while a choice is offered.
    auto text = [](const engine::Text* t) {
        return t && t->gameObject().activeInHierarchy() ? engine::Json(t->text()) : engine::Json();
    };
    // A missing or hidden image gives null, and so does a visible one without a sprite.
    auto portrait = [](const engine::Image* image) {
        return image && image->gameObject().activeInHierarchy() ? AssetPath(image->sprite()) : engine::Json();
    };
    state["speaker"] = text(shown->NameText());
    state["sentence"] = text(shown->SentenceText());
    state["portraits"] = {{"left", portrait(shown->AvatarLeft())}, {"right", portrait(shown->AvatarRight())}};
    engine::Json options = engine::Json::array();
    // Hidden buttons are left out, so a place in this list counts the shown buttons only: with the
    // first of three hidden, entry 0 is the second button.
    for (const auto& button : shown->OptionButtons())
        if (button && button->gameObject().activeInHierarchy())
            options.push_back(text(button->GetComponentInChildren<engine::Text>()));
    state["options"] = options;
    return state;
}

// Sorts the objects into lists in one pass. The checks are independent of each other, so an object
// with several of these components appears in several lists, and each list keeps the engine's
// object order.
engine::Json LevelObjectStates(engine::Engine& engine) {
    engine::Json platforms = engine::Json::array(), lava = engine::Json::array(), floors = engine::Json::array(),
                 levers = engine::Json::array(), checkpoints = engine::Json::array(), pickups = engine::Json::array(),
                 fiend = nullptr;
    for (auto* go : engine.AllObjects()) {
        if (go->IsBeingDestroyed()) continue;
        if (auto* p = go->GetComponent<MovingPlatform>())
            platforms.push_back({{"name", p->name()}, {"stop", p->currentTarget()}, {"moving", p->isMoving()},
                                 {"position", PositionOf(p->transform())}});
        if (auto* l = go->GetComponent<ShootingLava>())
            lava.push_back({{"name", l->name()}, {"stop", l->currentTarget()}, {"moving", l->isMoving()},
                            {"position", PositionOf(l->transform())}});
        if (auto* f = go->GetComponent<FloorCracks>()) {
            const auto* tile = f->GetComponent<Tile>();
            // The tile field is true only when the floor has a Tile and that Tile is enabled; a
            // floor without one reads false, not null.
            floors.push_back({{"name", f->name()}, {"state", EnumName(f->CurrentFloorType())},
                              {"tile", tile != nullptr && tile->enabled()}});
        }
        if (auto* l = go->GetComponent<Lever_Manager>())
            levers.push_back({{"name", l->name()}, {"on", l->leverTurned()}, {"transitioning", l->transitioning()},
                              {"inFiendReach", l->canSendDevilCompanionTo}});
        // Only triggered checkpoints are listed, by their index, so an empty list means that none
        // has been triggered.
        if (auto* c = go->GetComponent<Checkpoint>(); c && c->triggered()) checkpoints.push_back(c->Index());
        // A pickup is listed only while it is active in the scene; its absence from the list is
        // how the trace shows that it is gone.
        if (auto* a = go->GetComponent<ArrowPickup>(); a && go->activeInHierarchy())
            pickups.push_back({{"kind", "arrow"}, {"name", go->name()}, {"position", PositionOf(go->transform())}});
        if (auto* l = go->GetComponent<LanternPickup>(); l && go->activeInHierarchy())
            pickups.push_back({{"kind", "lantern"}, {"name", go->name()}, {"position", PositionOf(go->transform())}});
        // There is one fiend entry, not a list: the first FiendController found fills it, and the
        // null check keeps later ones from replacing it.
        if (auto* f = go->GetComponent<FiendController>(); f && fiend.is_null()) {
            auto* player = f->GetComponentInParent<PlayerController>(true);
            fiend = {{"charges", player ? engine::Json(player->CompanionChargesLeft()) : engine::Json()},
                     {"flying", !f->IsStationary()},
                     {"shown", go->activeInHierarchy()},
                     {"available", f->IsAvailable()}};
        }
    }
    return {{"platforms", platforms}, {"lava", lava},   {"floors", floors},           {"levers", levers},
            {"fiend", fiend},         {"checkpoints", checkpoints}, {"pickups", pickups}};
}

// The first cast that succeeds decides the fields, so an event type derived from another in this
// chain has to be tested before its base. A type not in the chain gives {}, and its line still
// carries the event's name and sender.
engine::Json EventFields(const IEvent& event) {
    engine::Json f = engine::Json::object();
    if (auto* e = dynamic_cast<const ev::PlayerMovedEvent*>(&event)) {
        f["Direction"] = EnumName(e->Direction());
    } else if (auto* e = dynamic_cast<const ev::CheckpointEvent*>(&event)) {
        f["CheckpointIndex"] = e->CheckpointIndex();
        f["LanternCharges"] = e->LanternCharges();
        f["Arrows"] = e->Arrows();
    } else if (auto* e = dynamic_cast<const ev::DisplayMessageEvent*>(&event)) {
        f["Message"] = e->Message();
        f["Time"] = e->Time();
    } else if (auto* e = dynamic_cast<const ev::ShowTutorialEvent*>(&event)) {
        f["Duration"] = e->Duration();
    } else if (auto* e = dynamic_cast<const LoadSceneEvent*>(&event)) {
        f["BuildIndex"] = e->BuildIndex();
        f["SceneReference"] = e->SceneReference() ? engine::Json(e->SceneReference()->SceneName()) : engine::Json();
    } else if (auto* e = dynamic_cast<const ev::LoadLevelEvent*>(&event)) {
        f["Level"] = e->Level() ? engine::Json(e->Level()->LevelName()) : engine::Json();
    }
    return f;
}

// The level flow and the user interface: the active scene, the level being played with its
// stored checkpoint, and the panels shown.
static void AddMenuState(engine::Engine& engine, engine::Json& state) {
    state["scene"] = engine.activeScene().name();
    SceneLoader* loader = SceneLoader::Instance();
    LevelAsset* level = loader ? loader->CurrentLevel() : nullptr;
    state["level"] = level ? engine::Json(level->LevelName()) : engine::Json();
    // Null both when no level is being played and when the level has no stored checkpoint; the
    // level field above tells the two apart.
    state["checkpoint"] = level && level->LastCheckpoint() ? engine::Json(level->LastCheckpoint()->Value()) : engine::Json();
    if (loader) {
        const engine::Image* fade = loader->FadeImage();
        state["loader"] = {{"changingScene", loader->IsChangingScene()},
                           {"fade", fade ? engine::Json(std::round(fade->color().a * 1000.0) / 1000.0) : engine::Json()}};
        // Holds only the levels with a stored checkpoint, keyed by level name. So {} means that no
        // level has one, while null, written below, means that there is no loader.
        engine::Json stored = engine::Json::object();
        for (const auto& l : loader->Levels())
            if (l && l->LastCheckpoint()) stored[l->LevelName()] = l->LastCheckpoint()->Value();
        state["levelCheckpoints"] = stored;
    } else {
        state["loader"] = nullptr;
        state["levelCheckpoints"] = nullptr;
    }
    engine::Json panels = engine::Json::array();
    auto shown = [&](const engine::GameObject* panel, const char* name) {
        if (panel && panel->activeInHierarchy()) panels.push_back(name);
    };
    if (auto* hud = engine::FindObjectOfType<HeadsUpDisplay>()) {
        // The menu is asked for its own state; the other panels are judged by whether their object
        // is active in the scene.
        if (hud->IsMenuOpen()) panels.push_back("Menu");
        shown(hud->OptionsPanel(), "Options");
        shown(hud->Messages() ? &hud->Messages()->gameObject() : nullptr, "Message");
        shown(hud->TutorialPanel() ? &hud->TutorialPanel()->gameObject() : nullptr, "Tutorial");
        shown(hud->ArrowCounterPanel(), "Arrows");
        shown(hud->CompanionChargesPanel(), "Charges");
    }
    if (auto* menu = engine::FindObjectOfType<MainMenuScreen>()) shown(menu->SettingsPanel(), "Settings");
    state["panels"] = panels;
}

engine::Json GameState(engine::Engine& engine) {
    engine::Json state = engine::Json::object();
    state["buildIndex"] = engine.activeSceneBuildIndex();
    AddMenuState(engine, state);
    engine::GameObject* hero = engine::FindWithTag("Player");
    // Set before the hero is looked at, so the key is there even without a hero or without an
    // InputManager on it.
    state["input"] = nullptr;
    // A scene without a hero, such as a menu, returns early but fills in the same top-level keys
    // as the full path below. A key added to one path belongs in the other too.
    if (!hero) {
        state["hero"] = nullptr;
        state["enemies"] = EnemyStates(engine);
        state["dialogue"] = DialogueState();
        state["objects"] = LevelObjectStates(engine);
        return state;
    }
    engine::Json h = engine::Json::object();
    // The hero's fields are left out, not set to null, when the component that supplies them is
    // missing.
    if (auto* grid = hero->GetComponent<GridEntity>()) {
        h["tile"] = TileOf(grid);
        h["orientation"] = EnumName(grid->CurrentOrientation());
        h["heading"] = EnumName(grid->GetForwardDirection());
    }
    h["position"] = PositionOf(hero->transform());
    if (auto* player = hero->GetComponent<PlayerController>()) {
        h["alive"] = !player->IsKilled();
        h["charges"] = player->CompanionChargesLeft();
        h["lantern"] = player->HasSoulLantern();
    }
    if (auto* inventory = hero->GetComponent<PlayerInventory>()) h["arrows"] = inventory->GetNumberOfArrows();
    state["hero"] = h;
    if (auto* input = hero->GetComponent<InputManager>())
        state["input"] = {{"ready", input->IsReadyForInput()},
                          {"blockers", input->InputBlockingCount()},
                          {"buffered", input->HasBufferedInputs()},
                          {"timeScale", engine::Time::timeScale()}};
    state["enemies"] = EnemyStates(engine);
    state["dialogue"] = DialogueState();
    state["objects"] = LevelObjectStates(engine);
    return state;
}

// The callbacks hold this, so the Trace must stay at its address until its destructor unhooks
// them, and the stream must outlive it. The event and sound observers are assigned, not added to a
// list: a second Trace on the same engine would take them over from the first.
Trace::Trace(std::ostream& out, engine::Engine& traced) : m_out(out), m_engine(traced) {
    m_logSink = engine::Log::AddSink([this](const engine::LogEntry& e) {
        Write({{"frame", engine::Time::frameCount()},
               {"time", engine::Time::time()},
               {"log", engine::ToString(e.type)},
               {"text", e.text}});
    });
    m_engine.GetService<ev::EventBus>().observer = [this](const IEvent& e, const std::type_info& type) {
        // Event lines carry the frame but no time, unlike the log and sound lines.
        Write({{"frame", engine::Time::frameCount()},
               {"event", engine::ShortTypeName(type)},
               {"sender", engine::DescribeObject(e.Sender().get())},
               {"fields", EventFields(e)}});
    };
    SoundObserver& sounds = m_engine.GetService<engine::PerEngine<SoundObserver>>().value;
    sounds.effect = [this](AudioTag tag, float volume) {
        Write({{"frame", engine::Time::frameCount()}, {"time", engine::Time::time()}, {"sound", EnumName(tag)}, {"volume", volume}});
    };
    sounds.music = [this](const std::string& clip, float volume) {
        Write({{"frame", engine::Time::frameCount()}, {"time", engine::Time::time()}, {"music", clip}, {"volume", volume}});
    };
}

// Undoes the three hooks through the kept engine reference, so the engine has to be alive still.
// Resetting the whole SoundObserver clears the effect and music callbacks together.
Trace::~Trace() {
    m_engine.GetService<engine::PerEngine<SoundObserver>>().value = {};
    m_engine.GetService<ev::EventBus>().observer = nullptr;
    m_engine.logSinks().Remove(m_logSink);
}

// Writes a line only when the active scene has changed since the last call, so it can be called
// every frame. The stored pointer is followed only right after it is set; later it is just
// compared, as its scene may be gone by then.
void Trace::NoteScene(engine::Engine& engine) {
    // A new scene is built while the old one still exists, so its address always differs.
    if (&engine.activeScene() == m_scene) return;
    m_scene = &engine.activeScene();
    Write({{"frame", engine::Time::frameCount()}, {"scene", m_scene->name()}, {"buildIndex", m_scene->buildIndex()}});
}

void Trace::WriteState(engine::Engine& engine) { Write({{"state", GameState(engine)}}); }

void Trace::Write(const engine::Json& line) {
    // The indent of -1 keeps the object on one line, and line breaks inside strings are escaped,
    // so a line is always one whole record. The replace handler swaps invalid UTF-8 for a
    // replacement character, where the default one would throw.
    m_out << line.dump(-1, ' ', false, engine::Json::error_handler_t::replace) << '\n';
    // Flushed line by line, so that what was traced has left the stream's buffer if the game stops
    // abruptly.
    m_out.flush();
}

}  // namespace app
