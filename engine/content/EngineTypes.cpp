#include "engine/content/EngineTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/Camera.h"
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
    RegisterComponent<ShadowCaster>("ShadowCaster");
}

}  // namespace engine
