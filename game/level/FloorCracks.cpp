/*
 * Steps a floor through its three states as tagged bodies enter, and saves or restores that state.
 * The state and the look on show are changed together, so hiding the current look and showing the
 * next keeps one visible. Removing the tile makes the hole final, both in play and on restore.
 */
#include "game/level/FloorCracks.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/board/Board.h"
#include "game/enemies/IEnemy.h"
#include "game/grid/Tile.h"

void FloorCracks::Show(const engine::Ref<engine::GameObject>& look, bool shown) {
    if (look) look->SetActive(shown);
}

// The authored children may start in any visibility, so this brings them in line with the initial
// Intact state.
void FloorCracks::Awake() {
    Show(m_IntactFloor, true);
    Show(m_CrackedFloor, false);
    Show(m_Hole, false);
    m_CurrentFloorInstance = m_IntactFloor;
}

void FloorCracks::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& body = other.gameObject();
    if (!body.CompareTag("Player") && !body.CompareTag("Enemy")) return;
    // The floor wears before the check, so the body that opens the hole also falls. From Intact,
    // the first entry gives Cracked and returns here; the second gives Hole and goes on to the
    // kill.
    UpdateFloorState();
    if (m_CurrentFloorType != FloorType::Hole) return;
    if (body.CompareTag("Player")) {
        Board::Current().KillAsked.Raise(&body, true);
        return;
    }
    if (auto* enemy = body.GetComponent<Enemy::IEnemy>()) enemy->Die();
}

void FloorCracks::UpdateFloorState() {
    if (m_CurrentFloorType == FloorType::Hole) return;
    Show(m_CurrentFloorInstance, false);
    if (m_CurrentFloorType == FloorType::Cracked) {
        m_CurrentFloorType = FloorType::Hole;
        m_CurrentFloorInstance = m_Hole;
        // Gone at the end of this frame; its collider stays, so a step's ray still meets the
        // floor and finds no tile there.
        if (auto* tile = GetComponent<Tile>()) engine::Destroy(tile);
        PlayGameEffect(AudioTag::CrackFull, transform(), 0.7f);
    } else {
        m_CurrentFloorType = FloorType::Cracked;
        m_CurrentFloorInstance = m_CrackedFloor;
        PlayGameEffect(AudioTag::CrackHalf, transform(), 0.55f);
    }
    Show(m_CurrentFloorInstance, true);
}

void FloorCracks::CapturePart(PositionWriter& out) const { out.Int(static_cast<std::int32_t>(m_CurrentFloorType)); }

bool FloorCracks::RestorePart(PositionReader& in) {
    const auto type = static_cast<FloorType>(in.Int());
    if (type == m_CurrentFloorType) return true;
    // The tile has been destroyed and is not rebuilt here, so the restore reports failure.
    if (m_CurrentFloorType == FloorType::Hole) return false;
    Show(m_CurrentFloorInstance, false);
    m_CurrentFloorType = type;
    m_CurrentFloorInstance = type == FloorType::Intact ? m_IntactFloor : type == FloorType::Cracked ? m_CrackedFloor : m_Hole;
    Show(m_CurrentFloorInstance, true);
    if (type == FloorType::Hole)
        if (auto* tile = GetComponent<Tile>()) engine::Engine::Current().DestroyImmediate(tile);
    Board::Current().TilesMoved();
    return true;
}
