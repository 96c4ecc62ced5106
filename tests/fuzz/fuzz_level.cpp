// Level sources: read, validated and built into a scene in a fresh headless session; a
// refused source gives one line naming it, and the validator and the load agree: what the
// validator says the load refuses, the load refuses, and nothing else.
#include "support/FuzzSupport.h"

#include "app/Validator.h"
#include "engine/content/ContentPath.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    const std::string path = fuzz::WriteInput(data, size);
    auto session = fuzz::NewSession();
    const std::vector<app::ValidationLine> lines = app::ValidateContentFile(*session, path);
    for (const app::ValidationLine& line : lines) fuzz::ExpectOneLineNaming(line.text, path);
    const bool refused = std::any_of(lines.begin(), lines.end(),
                                     [](const app::ValidationLine& l) { return l.kind == app::ValidationLine::Kind::Refusal; });
    engine::Status loaded = session->LoadScene(path);
    if (loaded) {
        fuzz::Expect(!refused, "the validator refused a level the game loads");
        session->engine().Step();
    } else {
        fuzz::Expect(refused, "the validator passed a level the game refuses");
        fuzz::ExpectOneLineNaming(loaded.error().Message(), path);
    }
    return 0;
}
