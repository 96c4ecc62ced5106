#pragma once
// The ear: sound is heard from this object's position, facing its forward. Put one on the
// camera; when several are enabled, the first enabled one hears.
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioListener : public Component {
public:
    template <class F>
    void Fields(F&) {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* m_registeredIn = nullptr;
};

}  // namespace engine
