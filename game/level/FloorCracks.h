#pragma once
// A floor that wears out: the first body (hero or enemy) that enters it cracks it, the next
// one breaks it open into a hole and falls to its death, and so does every body after that.
// Opening the hole removes the floor's Tile from its own object, so the grid has no tile
// there any more and every later step onto it is refused. It sits on the tile's object,
// beside its trigger volume; its three looks are authored children.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "game/board/Position.h"

class FloorCracks : public engine::Component, public IPositionPart {
public:
    enum class FloorType : std::int32_t { Intact = 0, Cracked = 1, Hole = 2 };

    // One state further: Intact -> Cracked (CrackHalf) -> Hole (CrackFull, the tile goes);
    // nothing once it is a hole.
    void UpdateFloorState();
    FloorType CurrentFloorType() const { return m_CurrentFloorType; }
    engine::GameObject* CurrentFloorInstance() const { return m_CurrentFloorInstance.get(); }

    // Its state and look; a hole does not close again in place.
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    template <class F>
    void Fields(F& f) {
        f("m_IntactFloor", m_IntactFloor);
        f("m_CrackedFloor", m_CrackedFloor);
        f("m_Hole", m_Hole);
    }

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    static void Show(const engine::Ref<engine::GameObject>& look, bool shown);

    engine::Ref<engine::GameObject> m_IntactFloor;
    engine::Ref<engine::GameObject> m_CrackedFloor;
    engine::Ref<engine::GameObject> m_Hole;
    FloorType m_CurrentFloorType = FloorType::Intact;
    engine::Ref<engine::GameObject> m_CurrentFloorInstance;
};

template <>
struct engine::EnumNames<FloorCracks::FloorType> {
    static constexpr std::pair<FloorCracks::FloorType, std::string_view> values[] = {
        {FloorCracks::FloorType::Intact, "Intact"},
        {FloorCracks::FloorType::Cracked, "Cracked"},
        {FloorCracks::FloorType::Hole, "Hole"},
    };
};
