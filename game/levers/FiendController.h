#pragma once
// The fiend companion, a child of the hero. What the hero needs of it: being sent to a lever
// and told whether charges remain. The flight itself comes with the levers.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Lever_Manager;
class PlayerController;

class FiendController : public engine::Component {
public:
    void SendToLever(Lever_Manager* aLeverToGoTo, PlayerController* aSender);
    void SetAvailable(bool aIsAvailable) { m_IsAvailable = aIsAvailable; }
    bool IsAvailable() const { return m_IsAvailable; }
    Lever_Manager* LeverToGoTo() const { return m_LeverToGoTo.get(); }

    template <class F>
    void Fields(F& f) {
        f("m_MoveSpeed", m_MoveSpeed);
    }

protected:
    engine::Ref<Lever_Manager> m_LeverToGoTo;
    engine::Ref<PlayerController> m_Sender;
    float m_MoveSpeed = 0;
    bool isStationary = true;
    bool m_IsAvailable = true;
};
