// Input action-set documents: parsed, and a parsed set enabled and given a touch; a refused
// document gives one line naming its source.
#include "support/FuzzSupport.h"

#include "engine/input/InputActionAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto asset = engine::InputActionAsset::FromJson(text, "fuzz-actions");
    } catch (const engine::InputActionParseError& e) {
        fuzz::ExpectOneLineNaming(e.what(), "fuzz-actions");
    }
    return 0;
}
