/*
 * Keeps the settings widgets and the shared PresentationOptions in step. On enable the values go
 * from the options to the widgets; after that each click or switch goes the other way, through a
 * handler that writes straight to the options. No copy of a value is kept here, so enabling again
 * shows whatever the options hold by then. Each widget may be left unassigned and is then passed
 * over.
 */
#include "game/levels/PresentationSettings.h"

#include "game/presentation/PresentationOptions.h"

#include <fmt/format.h>

namespace {

using Click = engine::UIEvent<>::Handler;
using BoolHandler = engine::UIEvent<bool>::Handler;

}  // namespace

// The g format drops trailing zeros, so 1.0 gives "1" and 1.5 gives "1.5". The multiplication sign
// is written as its two UTF-8 bytes, which makes the text independent of the encoding the source
// is read in.
std::string PresentationSettings::SpeedLabel(float speed) { return fmt::format("{:g}\xC3\x97", speed); }

void PresentationSettings::OnEnable() {
    PresentationOptions& options = PresentationOptions::Current();
    // The widgets show the options first; the handlers are bound after, so this does not call them.
    if (m_reducedMotionToggle) m_reducedMotionToggle->SetIsOnWithoutNotify(options.ReducedMotion());
    if (m_warningShapesToggle) m_warningShapesToggle->SetIsOnWithoutNotify(options.WarningShapes());
    if (m_sightToggle) m_sightToggle->SetIsOnWithoutNotify(options.ShowWarning(WarningKind::Sight));
    if (m_lavaToggle) m_lavaToggle->SetIsOnWithoutNotify(options.ShowWarning(WarningKind::Lava));
    if (m_leverToggle) m_leverToggle->SetIsOnWithoutNotify(options.ShowWarning(WarningKind::Lever));
    ShowSpeed();
    if (m_speedButton) m_speedButton->onClick().AddListener(Click::Bind<&PresentationSettings::OnSpeedClicked>(this));
    if (m_reducedMotionToggle)
        m_reducedMotionToggle->onValueChanged().AddListener(BoolHandler::Bind<&PresentationSettings::OnReducedMotionChanged>(this));
    if (m_warningShapesToggle)
        m_warningShapesToggle->onValueChanged().AddListener(BoolHandler::Bind<&PresentationSettings::OnWarningShapesChanged>(this));
    if (m_sightToggle) m_sightToggle->onValueChanged().AddListener(BoolHandler::Bind<&PresentationSettings::OnSightWarningsChanged>(this));
    if (m_lavaToggle) m_lavaToggle->onValueChanged().AddListener(BoolHandler::Bind<&PresentationSettings::OnLavaWarningsChanged>(this));
    if (m_leverToggle) m_leverToggle->onValueChanged().AddListener(BoolHandler::Bind<&PresentationSettings::OnLeverWarningsChanged>(this));
}

// Takes off each handler that OnEnable adds, so that the next enable does not add it on top of the
// old one. A widget connected there needs its line here as well.
void PresentationSettings::OnDisable() {
    if (m_speedButton) m_speedButton->onClick().RemoveListener(Click::Bind<&PresentationSettings::OnSpeedClicked>(this));
    if (m_reducedMotionToggle)
        m_reducedMotionToggle->onValueChanged().RemoveListener(BoolHandler::Bind<&PresentationSettings::OnReducedMotionChanged>(this));
    if (m_warningShapesToggle)
        m_warningShapesToggle->onValueChanged().RemoveListener(BoolHandler::Bind<&PresentationSettings::OnWarningShapesChanged>(this));
    if (m_sightToggle) m_sightToggle->onValueChanged().RemoveListener(BoolHandler::Bind<&PresentationSettings::OnSightWarningsChanged>(this));
    if (m_lavaToggle) m_lavaToggle->onValueChanged().RemoveListener(BoolHandler::Bind<&PresentationSettings::OnLavaWarningsChanged>(this));
    if (m_leverToggle) m_leverToggle->onValueChanged().RemoveListener(BoolHandler::Bind<&PresentationSettings::OnLeverWarningsChanged>(this));
}

// Reads the speed back from the options, so the label shows the value in force and not one worked
// out here.
void PresentationSettings::ShowSpeed() {
    if (m_speedLabel) m_speedLabel->SetText(SpeedLabel(PresentationOptions::Current().AnimationSpeed()));
}

void PresentationSettings::OnSpeedClicked() {
    // The step comes before the label is drawn; the other way round the label would still name the
    // speed just left.
    PresentationOptions::Current().CycleAnimationSpeed();
    ShowSpeed();
}

// Unlike the speed button, a toggle shows its own state, so these handlers only pass the value on.
void PresentationSettings::OnReducedMotionChanged(bool value) { PresentationOptions::Current().SetReducedMotion(value); }
void PresentationSettings::OnWarningShapesChanged(bool value) { PresentationOptions::Current().SetWarningShapes(value); }
// The toggle's event carries just a bool, so each kind of warning has a handler of its own that
// supplies the kind.
void PresentationSettings::OnSightWarningsChanged(bool value) { PresentationOptions::Current().SetShowWarning(WarningKind::Sight, value); }
void PresentationSettings::OnLavaWarningsChanged(bool value) { PresentationOptions::Current().SetShowWarning(WarningKind::Lava, value); }
void PresentationSettings::OnLeverWarningsChanged(bool value) { PresentationOptions::Current().SetShowWarning(WarningKind::Lever, value); }
