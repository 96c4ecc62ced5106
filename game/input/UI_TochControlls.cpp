#include "game/input/UI_TochControlls.h"

#include <algorithm>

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

UI_TochControlls::UI_TochControlls()
    : asset(engine::InputActionAsset::FromJson(kDefinition, "UI_TochControlls")) {
    m_Touch = asset->FindActionMap("Touch", true);
    m_Touch_TouchPress = m_Touch->FindAction("TouchPress", true);
}

void UI_TochControlls::Subscribe(ITouchActions* instance, bool add) {
    auto handler = engine::InputActionEvent::Handler::Bind<&ITouchActions::OnTouchPress>(instance);
    auto& action = *m_Touch_TouchPress;
    for (engine::InputActionEvent* event : {&action.started, &action.performed, &action.canceled}) {
        if (add) event->Add(handler);
        else event->Remove(handler);
    }
}

void UI_TochControlls::AddCallbacks(ITouchActions* instance) {
    auto& list = m_TouchActionsCallbackInterfaces;
    if (!instance || std::find(list.begin(), list.end(), instance) != list.end()) return;
    list.push_back(instance);
    Subscribe(instance, true);
}

void UI_TochControlls::RemoveCallbacks(ITouchActions* instance) {
    auto& list = m_TouchActionsCallbackInterfaces;
    auto it = std::find(list.begin(), list.end(), instance);
    if (it == list.end()) return;
    list.erase(it);
    Subscribe(instance, false);
}

void UI_TochControlls::SetCallbacks(ITouchActions* instance) {
    for (auto* registered : m_TouchActionsCallbackInterfaces) Subscribe(registered, false);
    m_TouchActionsCallbackInterfaces.clear();
    AddCallbacks(instance);
}
