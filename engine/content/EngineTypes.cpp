#include "engine/content/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioContent.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShadowCaster.h"

namespace engine {

// One line per type, in one place: a static library drops objects that only hold
// self-registering initialisers.
void RegisterEngineTypes() {
    RegisterAsset<Material>("Material");
    RegisterComponent<MeshRenderer>("MeshRenderer");
    RegisterComponent<Camera>("Camera");
    RegisterComponent<FollowCamera>("FollowCamera");
    RegisterComponent<ShadowCaster>("ShadowCaster");
    RegisterComponent<BoxCollider>("BoxCollider");
    RegisterComponent<SphereCollider>("SphereCollider");
    RegisterComponent<CapsuleCollider>("CapsuleCollider");
    RegisterAudioTypes();
    RegisterComponent<Animator>("Animator");
    RegisterAsset<AnimatorController>("AnimatorController");
}

}  // namespace engine
