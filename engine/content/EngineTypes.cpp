/*
 * Ties type names to the C++ classes behind them, so that content can name a component or a data
 * asset as text. Everything happens in one function that runs straight through and keeps no state
 * of its own; the audio types are added by a call to their own registration function.
 */
#include "engine/content/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/content/AudioContent.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/ShadowCaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// One line per type, in one place: a static library drops objects that only hold
// self-registering initialisers.
void RegisterEngineTypes() {
    // RegisterAsset is for data assets and RegisterComponent for what sits on a game object. The
    // text is the name content uses, so changing it breaks files that have the old one, even if
    // the class keeps its name.
    RegisterAsset<Material>("Material");
    RegisterComponent<MeshRenderer>("MeshRenderer");
    RegisterComponent<Camera>("Camera");
    RegisterComponent<FollowCamera>("FollowCamera");
    RegisterComponent<ShadowCaster>("ShadowCaster");
    RegisterComponent<PointLight>("PointLight");
    RegisterComponent<BoxCollider>("BoxCollider");
    RegisterComponent<SphereCollider>("SphereCollider");
    RegisterComponent<CapsuleCollider>("CapsuleCollider");
    // Adds AudioMixer, AudioSource and AudioListener, so they need no lines here.
    RegisterAudioTypes();
    RegisterComponent<Animator>("Animator");
    RegisterAsset<AnimatorController>("AnimatorController");
    RegisterComponent<Canvas>("Canvas");
    RegisterComponent<RectTransform>("RectTransform");
    RegisterComponent<Image>("Image");
    RegisterComponent<Text>("Text");
    RegisterComponent<Button>("Button");
    RegisterComponent<Toggle>("Toggle");
    RegisterComponent<Slider>("Slider");
    RegisterComponent<LayoutGroup>("LayoutGroup");
    RegisterAsset<Sprite>("Sprite");
}

}  // namespace engine
