// Scene files, templates and data assets: the input is loaded as each in a fresh headless
// session. A refused file gives one line naming it and leaves the scene that was there; a
// loaded scene runs a few frames.
#include "support/FuzzSupport.h"

#include "engine/content/ContentPath.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    const std::string path = fuzz::WriteInput(data, size);
    {
        auto session = fuzz::NewSession();
        const std::string before = session->engine().activeScene().name();
        if (engine::Status loaded = session->LoadScene(path)) {
            session->engine().StepFrames(3);
        } else {
            fuzz::ExpectOneLineNaming(loaded.error().Message(), path);
            fuzz::Expect(session->engine().activeScene().name() == before, "a failed load replaced the scene");
        }
    }
    for (bool asTemplate : {false, true}) {
        auto session = fuzz::NewSession();
        try {
            if (asTemplate)
                engine::Resources::Current().LoadTemplate(path);
            else
                engine::Resources::Current().LoadObject(path);
        } catch (const engine::ContentError& e) {
            fuzz::ExpectOneLineNaming(e.what(), path);
        }
    }
    return 0;
}
