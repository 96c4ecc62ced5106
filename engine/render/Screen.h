#pragma once
// The size of the drawable area in pixels (origin bottom-left). The window backend keeps it
// current; a headless engine keeps the default.
#include "engine/core/Engine.h"

namespace engine {

class Screen : public Service {
public:
    explicit Screen(Engine&) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    float aspect() const { return static_cast<float>(m_width) / static_cast<float>(m_height); }
    // A minimised window reports 0: kept at least 1 pixel so nothing divides by zero.
    void SetSize(int width, int height);

    static Screen& Current() { return Engine::Current().GetService<Screen>(); }

private:
    int m_width = 1280;
    int m_height = 720;
};

}  // namespace engine
