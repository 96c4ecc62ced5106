#pragma once
// A headless engine over the null audio device, and a way to build the audio manager's assets from JSON in a test.
#include "support/EngineFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"

#include <map>
#include <string>

namespace audio_test {

// Resolves names the test gives to objects it made, and content paths through the resources.
class TestContext final : public engine::ReadContext {
public:
    std::map<std::string, engine::Object*> named;
    engine::Object* ResolveReference(const std::string& text) override {
        if (auto it = named.find(text); it != named.end()) return it->second;
        return &engine::Resources::Current().LoadObject(text);
    }
};

inline engine::AudioClipPtr Clip(std::string name, float seconds) {
    return std::make_shared<engine::AudioClip>(std::move(name), 1000,
                                               std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.25f));
}

class AudioTest : public EngineTest {
protected:
    engine::NullAudioDevice& device() {
        return dynamic_cast<engine::NullAudioDevice&>(engine::AudioSystem::Current().device());
    }
    // Steps frames until the condition holds; the number of frames it took (or limit).
    template <class F>
    int FramesUntil(F done, int limit = 100000) {
        int frames = 0;
        while (!done() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
    // Fills an asset's fields from JSON, then calls its loaded hook.
    template <class T>
    void Read(T& asset, const char* json) {
        engine::ReadFields(asset, engine::Json::parse(json), context);
        if constexpr (requires { asset.OnEnable(); }) asset.OnEnable();
    }

    TestContext context;
};

}  // namespace audio_test
