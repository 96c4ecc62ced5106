// Scene files, templates and data assets: the input is loaded as each in a fresh headless
// session. A refused file gives one line naming it and leaves the scene that was there; a
// loaded scene runs a few frames. The validator refuses exactly what the load refuses.
#include "support/FuzzSupport.h"

#include "app/Validator.h"
#include "engine/content/ContentPath.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    const std::string path = fuzz::WriteInput(data, size);
    {
        auto session = fuzz::NewSession();
        const std::string before = session->engine().activeScene().name();
        const auto lines = app::ValidateContentFile(*session, path);
        const bool refused = std::any_of(lines.begin(), lines.end(),
                                         [](const auto& l) { return l.kind == app::ValidationLine::Kind::Refusal; });
        if (engine::Status loaded = session->LoadScene(path)) {
            fuzz::Expect(!refused, "the validator refused a scene the game loads");
            session->engine().StepFrames(3);
        } else {
            fuzz::Expect(refused, "the validator passed a scene the game refuses");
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
