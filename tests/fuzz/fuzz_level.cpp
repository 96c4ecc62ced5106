// Level sources: read, validated and built into a scene in a fresh headless session; a
// refused source gives one line naming it.
#include "support/FuzzSupport.h"

#include "engine/content/ContentPath.h"
#include "game/grid/LevelSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    const std::string path = fuzz::WriteInput(data, size);
    auto session = fuzz::NewSession();
    try {
        LevelSource level = LoadLevelSource(path);
        (void)ValidateLevelSource(path);
    } catch (const engine::ContentError& e) {
        fuzz::ExpectOneLineNaming(e.what(), path);
        return 0;
    }
    if (engine::Status loaded = session->LoadScene(path))
        session->engine().Step();
    else
        fuzz::ExpectOneLineNaming(loaded.error().Message(), path);
    return 0;
}
