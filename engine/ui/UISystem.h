#pragma once
// The user interface of an engine: lays out every enabled canvas, draws it into the render
// list, and owns the pointer and the keyboard focus. It sees each touch before the game's
// touch controls: a finger that goes down on a widget or on a panel that is a raycast target
// is the UI's until lifted, so a tap on a button never reaches the hero as a tap or a swipe.
// Layout and hit-testing need no window, so the headless runner and tests press buttons.
//
// Building a screen from content: a root object with a Canvas (and, for a full-screen
// backdrop, an Image), children with a RectTransform each, and on them Image, Text, Button,
// Toggle, Slider or LayoutGroup. For example, a button anchored 40 units from the top-right
// corner with a centred label:
//
//   {"id": "hud", "name": "HUD", "components": [{"type": "Canvas", "fields": {"m_SortOrder": 10}}]},
//   {"id": "menu", "name": "MenuButton", "parent": "hud",
//    "components": [{"type": "RectTransform", "fields": {"m_AnchorMin": [1, 1], "m_AnchorMax": [1, 1],
//                      "m_Pivot": [1, 1], "m_AnchoredPosition": [-40, -40], "m_SizeDelta": [96, 96]}},
//                   {"type": "Image", "fields": {"m_Color": [0.2, 0.2, 0.3, 0.9], "m_CornerRadius": 18}},
//                   {"type": "Button"}]},
//   {"name": "Label", "parent": "menu",
//    "components": [{"type": "RectTransform", "fields": {"m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]}},
//                   {"type": "Text", "fields": {"m_Text": "Menu", "m_FontSize": 26}}]}
//
// Code then finds the widgets (a Ref field, or GetComponent) and adds its handlers:
// button->onClick().AddListener(UIEvent<>::Handler::Bind<&MyScreen::OnMenu>(this)). Showing and
// hiding is SetActive on the objects. Drawing order is canvas sort order, then the tree
// (parents first); touches go to the topmost element under the finger.
#include "engine/core/Engine.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/RenderList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <glm/vec2.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace engine {

class Canvas;
class ICancelHandler;
class ISubmitHandler;

class UISystem final : public Service, public PointerFilter {
public:
    explicit UISystem(Engine& engine);
    ~UISystem() override;
    static UISystem& Current() { return Engine::Current().GetService<UISystem>(); }

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);

    // Recomputes every element's screen rectangle for the current screen size. The queries
    // below call it themselves.
    void UpdateLayout();
    // The topmost element under the pixel that takes touches (an active selectable, or an image
    // that is a raycast target), or none.
    GameObject* Raycast(glm::vec2 pixel);
    // The selectable that a touch at the pixel works: the one on the topmost element there or
    // on its nearest ancestor with one. None when the element has none.
    Selectable* SelectableAt(glm::vec2 pixel);
    // Active, enabled selectables in drawing order (interactable or not).
    std::vector<Selectable*> Selectables();
    // The centre of the widget on screen, when it is shown (active under an enabled canvas).
    std::optional<glm::vec2> CentreOf(const Selectable& widget);

    // PointerFilter: called by the touch screen.
    bool CapturePointer(int finger, glm::vec2 position) override;
    void PointerMoved(int finger, glm::vec2 position) override;
    void PointerReleased(int finger, glm::vec2 position) override;
    // Where a mouse without a pressed button is, for the hover look; none when it left.
    void PointerHover(std::optional<glm::vec2> position);

    // Keyboard focus. A focused widget that is hidden or made non-interactable loses it.
    Selectable* focused();
    void SetFocus(Selectable* widget);
    // Moves focus to the nearest widget that way (a slider uses Left and Right itself); with
    // nothing focused, focuses the first widget of the topmost canvas. False only when there is
    // no interactable widget.
    bool Navigate(UINavigation direction);
    // Tab order is drawing order. False when there is no interactable widget.
    bool FocusNext(bool backwards);
    // Enter or Space: presses the focused widget; with none focused, asks the submit handlers,
    // newest first, until one takes it. False when nothing took it.
    bool Submit();
    // Escape: asks the cancel handlers, newest first, until one takes it.
    bool Cancel();
    void AddCancelHandler(Component& owner, ICancelHandler& handler);
    void RemoveCancelHandler(const ICancelHandler& handler);
    // A handler is asked only while its owner is active and enabled.
    void AddSubmitHandler(Component& owner, ISubmitHandler& handler);
    void RemoveSubmitHandler(const ISubmitHandler& handler);

    // Appends the UI's shapes and texts, in drawing order, numbered from firstOrder.
    void Collect(RenderList& list, int firstOrder = 1);

private:
    struct Element {
        GameObject* object;
        RectTransform* rect;
        const Canvas* canvas;
        float scale;
        float alpha;   // dimmed below a widget that is not interactable
    };
    struct Capture {
        int finger;
        Ref<Selectable> widget;
    };

    void LayoutChildren(GameObject& parent, const ScreenRect& rect, const Canvas& canvas, float scale, float alpha);
    void LayoutNode(GameObject& object, const ScreenRect& rect, const Canvas& canvas, float scale, float alpha);
    const Element* Hit(glm::vec2 pixel) const;
    std::vector<Selectable*> Navigable();

    Engine& m_engine;
    std::vector<Canvas*> m_canvases;   // in sort order, then the order they were enabled
    std::vector<Element> m_elements;   // drawing order, as of the last layout
    std::vector<Capture> m_captures;
    Ref<Selectable> m_focused;
    Ref<Selectable> m_hovered;
    std::vector<std::pair<Ref<Component>, ICancelHandler*>> m_cancelHandlers;
    std::vector<std::pair<Ref<Component>, ISubmitHandler*>> m_submitHandlers;
};

}  // namespace engine
