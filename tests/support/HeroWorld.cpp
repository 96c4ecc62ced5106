/*
 * Builds tiles, a hero and a camera in a headless engine, feeds moves and drags into it, and reads
 * back turn events and playing sounds. AuthorFields writes settings into tiles and the hero
 * through the type registry. AddHero fills the pointers that AnnounceMove and AddRecorder pass on,
 * so it comes before both.
 */
#include "support/HeroWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Find.h"
#include "engine/input/Touchscreen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/GameTypes.h"
#include "game/audio/AudioManager.h"
#include "game/audio/PooledAudioSource.h"
#include "game/events/EventDispatcher.h"
#include "game/grid/DirectionNames.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInventory.h"
#include "game/player/TurnController.h"

#include <fmt/format.h>

using namespace Quenvale::Events;

namespace {

class Referencing final : public engine::ReadContext {
public:
    explicit Referencing(engine::Object* referenced) : m_referenced(referenced) {}
    engine::Object* ResolveReference(const std::string& text) override {
        // A null object is fine as long as the fields hold no reference.
        if (!m_referenced) Fail("no object to refer to as '" + text + "'");
        return m_referenced;
    }

private:
    engine::Object* m_referenced;
};

std::string SenderName(const engine::Ref<engine::Object>& sender) {
    if (!sender.IsSet()) return "none";
    if (auto* component = dynamic_cast<engine::Component*>(sender.get())) return component->name();
    return engine::DescribeObject(sender.get());
}

}  // namespace

void AuthorFields(engine::Component& target, const engine::Json& fields, engine::Object* referenced) {
    // typeid goes by the object's real class, so a Tile passed as a Component still finds the
    // reader for Tile. If none is registered, the assertion leaves only this function and the
    // caller carries on.
    const engine::ComponentType* type = engine::FindComponentType(typeid(target));
    ASSERT_NE(type, nullptr) << "unregistered component type";
    Referencing ctx(referenced);
    type->read(target, fields, ctx);
}

// ------------------------------------------------------------------ recorder

void TurnRecorder::OnEnable() {
    EventDispatcher::AddListener<BeginTurnEvent>(EventDispatcher::Action<BeginTurnEvent>::Bind<&TurnRecorder::OnBegin>(this));
    EventDispatcher::AddListener<PlayerMovedEvent>(
        EventDispatcher::Action<PlayerMovedEvent>::Bind<&TurnRecorder::OnMoved>(this));
    EventDispatcher::AddListener<EndTurnEvent>(EventDispatcher::Action<EndTurnEvent>::Bind<&TurnRecorder::OnEnd>(this));
}

// Each Bind must name the same method and object as in OnEnable, since a handler left behind fails
// the test at teardown.
void TurnRecorder::OnDisable() {
    EventDispatcher::RemoveListener<BeginTurnEvent>(
        EventDispatcher::Action<BeginTurnEvent>::Bind<&TurnRecorder::OnBegin>(this));
    EventDispatcher::RemoveListener<PlayerMovedEvent>(
        EventDispatcher::Action<PlayerMovedEvent>::Bind<&TurnRecorder::OnMoved>(this));
    EventDispatcher::RemoveListener<EndTurnEvent>(EventDispatcher::Action<EndTurnEvent>::Bind<&TurnRecorder::OnEnd>(this));
}

// Both vectors grow together, so lines[i] and readyAt[i] describe the same event. Without an
// input, readiness is noted as false.
void TurnRecorder::Note(std::string line) {
    lines.push_back(std::move(line));
    readyAt.push_back(input && input->IsReadyForInput());
}

void TurnRecorder::OnBegin(const BeginTurnEvent& e) { Note("Begin " + SenderName(e.Sender())); }
void TurnRecorder::OnEnd(const EndTurnEvent& e) { Note("End " + SenderName(e.Sender())); }
void TurnRecorder::OnMoved(const PlayerMovedEvent& e) {
    std::string direction;
    // A value that equals no named one leaves the direction empty.
    for (auto [value, name] : engine::EnumNames<InputDirections>::values)
        if (value == e.Direction()) direction = name;
    Note(fmt::format("Moved {} {}", SenderName(e.Sender()), direction));
}

// ------------------------------------------------------------------ world

HeroWorld::HeroWorld() { RegisterGameTypes(); }

engine::Json HeroWorld::OpenTile() {
    const engine::Json all = {"East", "North", "West", "South"};
    return {{"m_topDirections", all}, {"m_rightDirections", all}, {"m_backDirections", all}};
}

Tile& HeroWorld::AddTile(glm::ivec3 cell, const engine::Json& fields) {
    engine::GameObject& go = engine().CreateObject(fmt::format("tile {} {} {}", cell.x, cell.y, cell.z));
    go.SetLayer(engine::Layers::Tiles);
    go.transform().SetPosition(glm::vec3(cell));
    go.AddComponent<engine::BoxCollider>();
    Tile& tile = go.AddComponent<Tile>();
    AuthorFields(tile, fields);
    return tile;
}

// From (0, 0, 0) to (3, 0, 0) the step is (1, 0, 0) and four tiles are laid. Equal ends give a
// zero step and one tile, as b is checked after AddTile. A pair such as (0, 0, 0) and (2, 0, 1)
// would step past b and never stop, so keep to one axis.
void HeroWorld::AddRow(glm::ivec3 a, glm::ivec3 b) {
    glm::ivec3 step = glm::sign(b - a);
    for (glm::ivec3 c = a;; c += step) {
        AddTile(c);
        if (c == b) break;
    }
}

engine::GameObject& HeroWorld::AddHero(glm::ivec3 cell, EntityOrientation face,
                                        const std::function<void(engine::GameObject&)>& addParts) {
    engine::GameObject& go = engine().CreateObject("Hero");
    go.SetActive(false);
    go.SetTag("Player");
    go.SetLayer(engine::Layers::Player);
    const glm::vec3 tile(cell);
    // For cell (2, 0, 3), OnTile gives (2, 0.5, 3), EastOfTile (3, -0.5, 3) and SouthOfTile (2,
    // -0.5, 2).
    switch (face) {
        case EntityOrientation::OnTile: go.transform().SetPosition(tile + glm::vec3(0, 0.5f, 0)); break;
        case EntityOrientation::EastOfTile: go.transform().SetPosition(tile + glm::vec3(1, -0.5f, 0)); break;
        case EntityOrientation::SouthOfTile: go.transform().SetPosition(tile + glm::vec3(0, -0.5f, -1)); break;
    }
    grid = &go.AddComponent<GridEntity>();
    AuthorFields(*grid, {{"myOrientation", static_cast<int>(face)}});
    input = &go.AddComponent<InputManager>();
    inventory = &go.AddComponent<PlayerInventory>();
    player = &go.AddComponent<PlayerController>();
    turns = &go.AddComponent<TurnController>();
    if (addParts) addParts(go);
    go.SetActive(true);
    // Set after waking, unlike the component pointers, so code that runs during activation does
    // not find this hero here yet.
    hero = &go;
    return go;
}

void HeroWorld::HeroShape(engine::GameObject& hero) {
    auto& box = hero.AddComponent<engine::BoxCollider>();
    box.SetCenter({0.0f, 0.45f, 0.0f});
    box.SetSize({0.5f, 0.9f, 0.5f});
}

void HeroWorld::AnnounceMove(InputDirections d) {
    EventDispatcher::Dispatch(BeginTurnEvent(input));
    EventDispatcher::Dispatch(PlayerMovedEvent(input, d));
    EventDispatcher::Dispatch(EndTurnEvent(input));
}

void HeroWorld::AddCameraAbove(glm::vec3 point, float height) {
    engine::GameObject& go = engine().CreateObject("Main Camera");
    go.SetTag("MainCamera");
    go.transform().SetPosition(point + glm::vec3(0, height, 0));
    // The view runs along -Y, so +Y cannot serve as the up vector; +Z takes its place.
    go.transform().LookAt(point, {0, 0, 1});
    go.AddComponent<engine::Camera>();
}

TurnRecorder& HeroWorld::AddRecorder() {
    TurnRecorder& recorder = engine().CreateObject("Recorder").AddComponent<TurnRecorder>();
    // Copied once: a recorder added before the hero keeps a null input unless the test sets it.
    recorder.input = input;
    return recorder;
}

glm::vec2 HeroWorld::ScreenCentre() {
    auto& screen = engine::Screen::Current();
    return {screen.width() / 2.0f, screen.height() / 2.0f};
}

void HeroWorld::Drag(glm::vec2 from, glm::vec2 delta) {
    auto& touch = engine().GetService<engine::Touchscreen>();
    // The press gets a frame of its own; the move and the lift share the next one.
    touch.FingerDown(0, from);
    Step();
    touch.FingerMove(0, from + delta);
    touch.FingerUp(0, from + delta);
    Step();
}

std::vector<HeroWorld::Effect> HeroWorld::PlayingEffects() {
    std::vector<Effect> out;
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return out;
    for (auto* source : engine::FindObjectsOfType<PooledAudioSource>()) {
        engine::AudioSource* playing = source->audioSource();
        if (source->isMusic() || !playing || !playing->isPlaying()) continue;
        // The tag comes from looking the clip up in the assets. The first asset holding it wins,
        // the break keeps one entry per source, and a clip found in no asset goes unreported.
        for (const auto& asset : audio->audioAssets()) {
            const auto& clips = asset->audioClips();
            if (std::find(clips.begin(), clips.end(), playing->clip()) != clips.end()) {
                out.push_back({asset->audioTag(), playing->volume()});
                break;
            }
        }
    }
    return out;
}

int HeroWorld::CountPlaying(AudioTag tag) {
    int n = 0;
    for (const Effect& e : PlayingEffects()) n += e.tag == tag;
    return n;
}

// Takes no step if the bus is already idle, and returns without failing when maxFrames run out, so
// a test that needs an idle bus must check for it.
void HeroWorld::Settle(int maxFrames) {
    for (int i = 0; i < maxFrames && !EventDispatcher::IsIdle(); ++i) Step();
}
