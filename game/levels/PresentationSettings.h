#pragma once
// The settings screen's rows for how the game looks and moves: the animation speed (a button
// that steps through 1x, 1.5x and 2x and names the speed in force), reduced motion, warnings
// told apart by shape, and one switch per kind of board warning. Bound to the engine's
// presentation options; each change is stored at once.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <string>

class PresentationSettings : public engine::Component {
public:
    // "1×", "1.5×", "2×".
    static std::string SpeedLabel(float speed);

    void OnSpeedClicked();
    void OnReducedMotionChanged(bool value);
    void OnWarningShapesChanged(bool value);
    void OnSightWarningsChanged(bool value);
    void OnLavaWarningsChanged(bool value);
    void OnLeverWarningsChanged(bool value);

    template <class F>
    void Fields(F& f) {
        f("m_speedButton", m_speedButton);
        f("m_speedLabel", m_speedLabel);
        f("m_reducedMotionToggle", m_reducedMotionToggle);
        f("m_warningShapesToggle", m_warningShapesToggle);
        f("m_sightToggle", m_sightToggle);
        f("m_lavaToggle", m_lavaToggle);
        f("m_leverToggle", m_leverToggle);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowSpeed();

    engine::Ref<engine::Button> m_speedButton;
    engine::Ref<engine::Text> m_speedLabel;
    engine::Ref<engine::Toggle> m_reducedMotionToggle;
    engine::Ref<engine::Toggle> m_warningShapesToggle;
    engine::Ref<engine::Toggle> m_sightToggle;
    engine::Ref<engine::Toggle> m_lavaToggle;
    engine::Ref<engine::Toggle> m_leverToggle;
};
