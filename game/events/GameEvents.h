#pragma once
// The records the game sends over the event bus. Each is a small immutable value whose first
// member is its sender (or none: platforms, lava and levers send none, and the turn
// controller counts a none like any other sender).
#include "engine/core/Object.h"
#include "game/events/IEvent.h"
#include "game/grid/InputDirections.h"
#include "game/levels/SceneReference.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class LevelAsset;

namespace Quenvale::Events {

// Holds the sender for the records below.
class SentEvent : public IEvent {
public:
    engine::Ref<engine::Object> Sender() const final { return m_Sender; }

protected:
    explicit SentEvent(engine::Ref<engine::Object> sender) : m_Sender(std::move(sender)) {}

private:
    engine::Ref<engine::Object> m_Sender;
};

// A participant's turn starts; input stays blocked until every begun turn has ended.
class BeginTurnEvent final : public SentEvent {
public:
    explicit BeginTurnEvent(engine::Ref<engine::Object> sender) : SentEvent(std::move(sender)) {}
};

class EndTurnEvent final : public SentEvent {
public:
    explicit EndTurnEvent(engine::Ref<engine::Object> sender) : SentEvent(std::move(sender)) {}
};

// The hero finished a move in Direction.
class PlayerMovedEvent final : public SentEvent {
public:
    PlayerMovedEvent(engine::Ref<engine::Object> sender, InputDirections direction)
        : SentEvent(std::move(sender)), m_Direction(direction) {}
    InputDirections Direction() const { return m_Direction; }

private:
    InputDirections m_Direction;
};

// The hero reached a checkpoint; carries its index and the respawn charges and arrows.
class CheckpointEvent final : public SentEvent {
public:
    CheckpointEvent(engine::Ref<engine::Object> sender, std::int32_t index, std::int32_t lanternCharges,
                    std::int32_t arrows)
        : SentEvent(std::move(sender)), m_CheckpointIndex(index), m_LanternCharges(lanternCharges), m_Arrows(arrows) {}

    std::int32_t CheckpointIndex() const { return m_CheckpointIndex; }
    std::int32_t LanternCharges() const { return m_LanternCharges; }
    std::int32_t Arrows() const { return m_Arrows; }
    void SetCheckpointIndex(std::int32_t value) { m_CheckpointIndex = value; }
    void SetLanternCharges(std::int32_t value) { m_LanternCharges = value; }
    void SetArrows(std::int32_t value) { m_Arrows = value; }

private:
    std::int32_t m_CheckpointIndex;
    std::int32_t m_LanternCharges;
    std::int32_t m_Arrows;
};

// Time: seconds to show Message, or -1 to keep it up until the player dismisses it.
class DisplayMessageEvent final : public SentEvent {
public:
    DisplayMessageEvent(engine::Ref<engine::Object> sender, std::string message, float time)
        : SentEvent(std::move(sender)), m_Message(std::move(message)), m_Time(time) {}
    const std::string& Message() const { return m_Message; }
    float Time() const { return m_Time; }

private:
    std::string m_Message;
    float m_Time;
};

// Duration: seconds to show the companion tutorial, or -1 until the player dismisses it.
class ShowTutorialEvent final : public SentEvent {
public:
    ShowTutorialEvent(engine::Ref<engine::Object> sender, float duration)
        : SentEvent(std::move(sender)), m_Duration(duration) {}
    float Duration() const { return m_Duration; }

private:
    float m_Duration;
};

class EndOfLevelEvent final : public SentEvent {
public:
    explicit EndOfLevelEvent(engine::Ref<engine::Object> sender) : SentEvent(std::move(sender)) {}
};

class ExitToMainEvent final : public SentEvent {
public:
    explicit ExitToMainEvent(engine::Ref<engine::Object> sender) : SentEvent(std::move(sender)) {}
};

class GameOverEvent final : public SentEvent {
public:
    explicit GameOverEvent(engine::Ref<engine::Object> sender) : SentEvent(std::move(sender)) {}
};

// Start the level Level from its beginning.
class LoadLevelEvent final : public SentEvent {
public:
    LoadLevelEvent(engine::Ref<engine::Object> sender, engine::Ref<LevelAsset> level)
        : SentEvent(std::move(sender)), m_Level(std::move(level)) {}
    const engine::Ref<LevelAsset>& Level() const { return m_Level; }

private:
    engine::Ref<LevelAsset> m_Level;
};

}  // namespace Quenvale::Events

// Load a scene: the one SceneReference describes when there is one, else BuildIndex.
class LoadSceneEvent final : public Quenvale::Events::SentEvent {
public:
    // BuildIndex is taken from the reference.
    LoadSceneEvent(engine::Ref<engine::Object> sender, const Quenvale::Utility::SceneReference& sceneReference)
        : SentEvent(std::move(sender)),
          m_SceneReference(std::make_shared<const Quenvale::Utility::SceneReference>(sceneReference)),
          m_BuildIndex(sceneReference.BuildIndex()) {}
    // No reference.
    LoadSceneEvent(engine::Ref<engine::Object> sender, std::int32_t buildIndex)
        : SentEvent(std::move(sender)), m_BuildIndex(buildIndex) {}

    // Null when the event was made from a build index.
    const Quenvale::Utility::SceneReference* SceneReference() const { return m_SceneReference.get(); }
    std::int32_t BuildIndex() const { return m_BuildIndex; }

private:
    // Shared by the copies each delivery makes; never changed.
    std::shared_ptr<const Quenvale::Utility::SceneReference> m_SceneReference;
    std::int32_t m_BuildIndex;
};
