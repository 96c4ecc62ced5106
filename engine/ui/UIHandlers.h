#pragma once
// Interfaces a component implements to hear from the user interface.
namespace engine {

// Told after a widget on the same object was clicked (tapped, or submitted from the keyboard),
// after the widget's own handlers; the click is not consumed (a button's sound, say).
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick() = 0;
};

// Asked when the player presses Escape (or Back). Registered handlers are asked newest first
// until one returns true; see UISystem::AddCancelHandler.
class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual bool OnCancel() = 0;
};

// Asked when the player presses Enter or Space with no widget focused (a dialogue that a key
// advances as a tap would). Registered handlers are asked newest first until one returns true;
// see UISystem::AddSubmitHandler.
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual bool OnSubmit() = 0;
};

}  // namespace engine
