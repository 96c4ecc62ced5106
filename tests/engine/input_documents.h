/*
 * Embeds two JSON action documents as string constants, so code that includes them can parse them
 * without opening a file. In each document a map lists its actions and the bindings that feed
 * them. A binding names its action in the "action" field, so the two spellings have to change
 * together. The views point at string literals, which live as long as the program.
 */
#pragma once
// The game's two touch action sets, as the game carries them.
#include <string_view>

// TouchPosition carries a Vector2 and asks for an initial state check, while TouchPress is a plain
// Button without one. The interactions sit on the bindings; the actions' own are empty.
inline constexpr std::string_view kGameplayActions = R"json({
    "name": "InputAction_Map",
    "maps": [
        {
            "name": "Touch_Input",
            "id": "be7071bf-f343-4c1f-a7f9-1526bbe299a6",
            "actions": [
                {"name": "TouchPosition", "type": "PassThrough", "id": "d7d867f6-b5ab-4e9d-949c-6d1f3b9e6f38",
                 "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
                {"name": "TouchPress", "type": "Button", "id": "335e8f5b-01df-405b-9950-22924c549bcc",
                 "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false}
            ],
            "bindings": [
                {"name": "", "id": "fc492386-9347-49d9-917f-7d23b42a3ad3", "path": "<Touchscreen>/position",
                 "interactions": "Tap", "processors": "", "groups": "", "action": "TouchPosition",
                 "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "4bbd5ce2-801d-4c21-88d2-e7ad0063ca92", "path": "<Touchscreen>/Press",
                 "interactions": "Press", "processors": "", "groups": "", "action": "TouchPress",
                 "isComposite": false, "isPartOfComposite": false}
            ]
        }
    ],
    "controlSchemes": []
})json";

// The action is again called TouchPress, but here it is PassThrough and bound to the tap control.
inline constexpr std::string_view kDialogueActions = R"json({
    "name": "UI_TochControlls",
    "maps": [
        {
            "name": "Touch",
            "id": "cca42191-d327-484e-bd44-da0235ebf62d",
            "actions": [
                {"name": "TouchPress", "type": "PassThrough", "id": "53674c02-bddd-4d58-bd51-4efa55b0d693",
                 "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false}
            ],
            "bindings": [
                {"name": "", "id": "e0b41471-b26a-426f-9388-c1ce6289ee29", "path": "<Touchscreen>/primaryTouch/tap",
                 "interactions": "Press", "processors": "", "groups": "", "action": "TouchPress",
                 "isComposite": false, "isPartOfComposite": false}
            ]
        }
    ],
    "controlSchemes": []
})json";
