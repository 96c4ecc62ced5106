/*
 * Builds the touch actions from a JSON text and connects callback objects to them. The base class
 * takes the text first, then the constructor looks up the map and its two actions and keeps
 * pointers to them for later use. Adding, removing and replacing callback objects all go through
 * Subscribe, with the list of registered objects deciding whether anything is to be done.
 */
#include "game/input/InputAction_Map.h"

// The names of the map and its actions must match the strings looked up in the constructor;
// renaming one here alone makes construction throw.
const std::string_view InputAction_Map::kDefinition = R"json({
    "name": "InputAction_Map",
    "maps": [
        {
            "name": "Touch_Input",
            "id": "be7071bf-f343-4c1f-a7f9-1526bbe299a6",
            "actions": [
                {
                    "name": "TouchPosition",
                    "type": "PassThrough",
                    "id": "d7d867f6-b5ab-4e9d-949c-6d1f3b9e6f38",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "TouchPress",
                    "type": "Button",
                    "id": "335e8f5b-01df-405b-9950-22924c549bcc",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "fc492386-9347-49d9-917f-7d23b42a3ad3",
                    "path": "<Touchscreen>/position",
                    "interactions": "Tap",
                    "processors": "",
                    "groups": "",
                    "action": "TouchPosition",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "4bbd5ce2-801d-4c21-88d2-e7ad0063ca92",
                    "path": "<Touchscreen>/Press",
                    "interactions": "Press",
                    "processors": "",
                    "groups": "",
                    "action": "TouchPress",
                    "isComposite": false,
                    "isPartOfComposite": false
                }
            ]
        }
    ],
    "controlSchemes": []
})json";

InputAction_Map::InputAction_Map() : TouchActionSet(kDefinition, "InputAction_Map") {
    // The asset is ready here because the base constructor has already run. The map must be found
    // before its actions, which are looked up through it.
    m_Touch_Input = asset->FindActionMap("Touch_Input", true);
    m_Touch_Input_TouchPosition = m_Touch_Input->FindAction("TouchPosition", true);
    m_Touch_Input_TouchPress = m_Touch_Input->FindAction("TouchPress", true);
}

// Serves both ways: add true attaches the two handlers, false detaches them. Both bind the same
// method to the same object, so a handler can be matched when it is taken off.
void InputAction_Map::Subscribe(ITouch_InputActions* instance, bool add) {
    using Handler = engine::InputActionEvent::Handler;
    TouchActionSet::Subscribe(*m_Touch_Input_TouchPosition, Handler::Bind<&ITouch_InputActions::OnTouchPosition>(instance), add);
    TouchActionSet::Subscribe(*m_Touch_Input_TouchPress, Handler::Bind<&ITouch_InputActions::OnTouchPress>(instance), add);
}

void InputAction_Map::AddCallbacks(ITouch_InputActions* instance) {
    // Subscribing depends on Register, so an object added twice does not hear each action twice.
    if (Register(m_Touch_InputActionsCallbackInterfaces, instance)) Subscribe(instance, true);
}

void InputAction_Map::RemoveCallbacks(ITouch_InputActions* instance) {
    if (Unregister(m_Touch_InputActionsCallbackInterfaces, instance)) Subscribe(instance, false);
}

void InputAction_Map::SetCallbacks(ITouch_InputActions* instance) {
    // Detach before clearing, since the list is the record of who is attached. It must be empty
    // before AddCallbacks, or an object that was already registered would be refused and end up
    // with no handlers.
    for (auto* registered : m_Touch_InputActionsCallbackInterfaces) Subscribe(registered, false);
    m_Touch_InputActionsCallbackInterfaces.clear();
    AddCallbacks(instance);
}
