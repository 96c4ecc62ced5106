#pragma once
// An enemy the hero can shoot. What the hero needs of it: the mark his reach search sets, and
// the tap that asks him to shoot. The flashing while marked comes with the bow.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PlayerController;

class BowTarget : public engine::Component {
public:
    void SetCanShoot(bool aCanShoot) { canShoot = aCanShoot; }
    bool CanShoot() const { return canShoot; }
    // A tap on the target; true when the tap was used (the hero shoots at a marked target).
    bool OnClick();

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;

private:
    bool canShoot = false;
    engine::Ref<PlayerController> m_PlayerController;
};
