/*
 * Builds an input action set from JSON text and hooks callback objects to its single action. The
 * constructor has the base class parse the text, then keeps pointers to the map and the action for
 * the other methods. Registered objects sit in a list of plain pointers that this class does not
 * own. The list and the action's subscriptions change together, so an object has to be removed
 * before it is destroyed.
 */
#include "game/input/UI_TochControlls.h"

// The constructor looks up the map and the action by the names written here, so a rename has to be
// made in both places.
const std::string_view UI_TochControlls::kDefinition = R"json({
    "name": "UI_TochControlls",
    "maps": [
        {
            "name": "Touch",
            "id": "cca42191-d327-484e-bd44-da0235ebf62d",
            "actions": [
                {
                    "name": "TouchPress",
                    "type": "PassThrough",
                    "id": "53674c02-bddd-4d58-bd51-4efa55b0d693",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": false
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "e0b41471-b26a-426f-9388-c1ce6289ee29",
                    "path": "<Touchscreen>/primaryTouch/tap",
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

// The base is built first, so asset is already parsed when the lookups run.
UI_TochControlls::UI_TochControlls() : TouchActionSet(kDefinition, "UI_TochControlls") {
    m_Touch = asset->FindActionMap("Touch", true);
    m_Touch_TouchPress = m_Touch->FindAction("TouchPress", true);
}

void UI_TochControlls::Subscribe(ITouchActions* instance, bool add) {
    // The base name is spelled out because this class's own Subscribe hides the inherited one.
    TouchActionSet::Subscribe(*m_Touch_TouchPress,
                              engine::InputActionEvent::Handler::Bind<&ITouchActions::OnTouchPress>(instance), add);
}

void UI_TochControlls::AddCallbacks(ITouchActions* instance) {
    if (Register(m_TouchActionsCallbackInterfaces, instance)) Subscribe(instance, true);
}

void UI_TochControlls::RemoveCallbacks(ITouchActions* instance) {
    if (Unregister(m_TouchActionsCallbackInterfaces, instance)) Subscribe(instance, false);
}

void UI_TochControlls::SetCallbacks(ITouchActions* instance) {
    // Unsubscribing comes before the clear, as the list is the only record of who is subscribed. A
    // null instance then just leaves nobody registered.
    for (auto* registered : m_TouchActionsCallbackInterfaces) Subscribe(registered, false);
    m_TouchActionsCallbackInterfaces.clear();
    AddCallbacks(instance);
}
