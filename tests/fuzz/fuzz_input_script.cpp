// Input scripts for headless runs: parsed; a refused script gives one line naming the file.
#include "support/FuzzSupport.h"

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    try {
        (void)app::ParseScript({reinterpret_cast<const char*>(data), size}, "fuzz.txt");
    } catch (const app::ScriptError& e) {
        fuzz::ExpectOneLineNaming(e.what(), "fuzz.txt");
    }
    return 0;
}
