#include "game/levers/FiendController.h"

#include "game/levers/Lever_Manager.h"
#include "game/player/PlayerController.h"

void FiendController::SendToLever(Lever_Manager* aLeverToGoTo, PlayerController* aSender) {
    isStationary = false;
    m_LeverToGoTo = aLeverToGoTo;
    m_Sender = aSender;
}
