/*
 * Writes each pointer press and release to the log with the name of the object it reached.
 */
#include "game/input/PointerHandler.h"

#include "engine/core/Log.h"

void PointerHandler::OnPointerDown(std::string_view pointerEvent) {
    engine::Log::Info("OnPointerDown: {}, Object: {}", pointerEvent, name());
}

void PointerHandler::OnPointerUp(std::string_view pointerEvent) {
    engine::Log::Info("OnPointerUp: {}, Object: {}", pointerEvent, name());
}
