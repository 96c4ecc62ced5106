#pragma once
// While the hero's reach search marks a lever as one the fiend can be sent to, the lever
// glows and a faint line runs from it to each platform it moves, whose tiles carry a reach
// mark: the tutorial's "glowing lever", and which tiles a pull will move. Read from the lever
// each frame; the platforms' tiles are gathered once (a platform keeps its tiles).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

class Lever_Manager;
class Tile;
class WarningMark;

class LeverReachWarning : public engine::Component {
public:
    bool Glowing() const;
    const std::vector<engine::Ref<WarningMark>>& TileMarks() const { return m_tileMarks; }

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Link {
        std::vector<engine::Ref<Tile>> tiles;
        engine::Ref<engine::GameObject> line;
    };

    engine::Ref<Lever_Manager> m_lever;
    engine::Ref<engine::GameObject> m_glow;
    std::vector<Link> m_links;
    std::vector<engine::Ref<WarningMark>> m_tileMarks;
    bool m_shown = false;
};
