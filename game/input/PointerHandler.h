#pragma once
// Logs pointer presses and releases on its object, for finding out what a touch lands on.
// The pointer event arrives in its text form.
#include "engine/core/Component.h"

#include <string_view>

class PointerHandler : public engine::Component {
public:
    void OnPointerDown(std::string_view pointerEvent);
    void OnPointerUp(std::string_view pointerEvent);

    template <class F>
    void Fields(F&) {}
};
