#pragma once
// A headless world for the hero's tests: open tiles on a grid of cells, a hero built in code,
// a camera, touches fed through the touch screen, and a recorder of the turn events.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/audio/AudioTag.h"
#include "game/enemies/IEnemy.h"
#include "game/events/GameEvents.h"
#include "game/grid/InputDirections.h"
#include "support/EngineFixture.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

class GridEntity;
class InputManager;
class PlayerController;
class PlayerInventory;
class Tile;
class TurnController;

// Reads authored fields into a registered component, as a content file would; a reference
// field, whatever its text, names `referenced`.
void AuthorFields(engine::Component& target, const engine::Json& fields, engine::Object* referenced = nullptr);

// A stand-in enemy: alive until it dies, counting its deaths.
class TestDemon : public engine::Component, public Enemy::IEnemy {
public:
    bool alive = true;
    int deaths = 0;
    bool IsAlive() const override { return alive; }
    void Die() override {
        alive = false;
        ++deaths;
    }
    void PlayDeathAnimation() override {}
};

// Writes down every turn event delivered, in delivery order: "Begin X", "Moved X North",
// "End X" (X the sender's object name, or "none"), and whether input was ready at that moment.
class TurnRecorder : public engine::Component {
public:
    std::vector<std::string> lines;
    std::vector<bool> readyAt;
    InputManager* input = nullptr;

    void OnBegin(const Quenvale::Events::BeginTurnEvent& e);
    void OnMoved(const Quenvale::Events::PlayerMovedEvent& e);
    void OnEnd(const Quenvale::Events::EndTurnEvent& e);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Note(std::string line);
};

class HeroWorld : public EngineTest {
protected:
    HeroWorld();

    // Every face enabled and open in every direction.
    static engine::Json OpenTile();
    Tile& AddTile(glm::ivec3 cell, const engine::Json& fields = OpenTile());
    // Open tiles from a to b inclusive, along one axis.
    void AddRow(glm::ivec3 a, glm::ivec3 b);

    // The hero tagged "Player" on the layer "Player", standing on the tile in the cell on the
    // given face, woken only once all its components are there (as a template copy is): grid
    // entity, input manager, inventory, player controller and turn controller, and whatever
    // addParts puts on it or below it.
    engine::GameObject& AddHero(glm::ivec3 cell, EntityOrientation face = EntityOrientation::OnTile,
                                const std::function<void(engine::GameObject&)>& addParts = {});
    // The hero template's collision shape, for an addParts of AddHero: enemies see it.
    static void HeroShape(engine::GameObject& hero);
    // A hero move as the input manager announces it once his step has played: BeginTurnEvent,
    // PlayerMovedEvent with the direction, EndTurnEvent.
    void AnnounceMove(InputDirections d);
    // A camera tagged "MainCamera" looking straight down at the point.
    void AddCameraAbove(glm::vec3 point, float height = 10.0f);
    TurnRecorder& AddRecorder();

    // Finger down at from, then lifted at from + delta, a frame apart; the release is acted on
    // in the input phase of the frame after that.
    void Drag(glm::vec2 from, glm::vec2 delta);
    void Drag(glm::vec2 delta) { Drag(ScreenCentre(), delta); }
    static glm::vec2 ScreenCentre();
    // The effects playing now: tag and volume (the manager varies volumes down to 80 %).
    struct Effect {
        AudioTag tag;
        float volume;
    };
    static std::vector<Effect> PlayingEffects();
    static int CountPlaying(AudioTag tag);

    // Steps frames until the event bus has nothing queued.
    void Settle(int maxFrames = 300);

    engine::GameObject* hero = nullptr;
    GridEntity* grid = nullptr;
    InputManager* input = nullptr;
    TurnController* turns = nullptr;
    PlayerController* player = nullptr;
    PlayerInventory* inventory = nullptr;
};
