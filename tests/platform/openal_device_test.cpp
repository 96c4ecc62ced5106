// Runs against OpenAL Soft's null backend, which mixes in real time without a sound card.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/openal/OpenAlDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using platform::OpenAlDevice;

namespace {

// Before the library reads its configuration.
const bool g_nullBackend = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

engine::AudioClipPtr Tone(float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * 22050));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
    return std::make_shared<engine::AudioClip>("tone", 22050, std::move(s));
}

class OpenAlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_nullBackend);
        engine::Log::SetConsoleEnabled(false);
        std::string reason;
        device = OpenAlDevice::Open(nullptr, reason);
        if (!device) GTEST_SKIP() << "no OpenAL device: " << reason;
    }
    // Waits (up to a generous limit, not a timing check) for the voice to finish.
    bool FinishesWithin(engine::VoiceId v, std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (device->IsPlaying(v)) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // Updates the device (up to a generous limit) until it holds that many buffers.
    bool UpdatedUntilBuffers(std::size_t count) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (device->BufferCount() < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            device->Update(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::unique_ptr<OpenAlDevice> device;
};

TEST_F(OpenAlTest, AVoicePlaysItsClipToTheEndAndStops) {
    auto v = device->CreateVoice();
    device->SetClip(v, Tone(0.1f));
    device->SetGain(v, 0.5f);
    device->SetPitch(v, 2.0f);
    device->SetPosition(v, {3, 0, 4});
    device->SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    device->Play(v);
    EXPECT_TRUE(device->IsPlaying(v));
    EXPECT_TRUE(FinishesWithin(v, std::chrono::seconds(5)));
}

TEST_F(OpenAlTest, LoopingPlaysUntilStopped) {
    auto v = device->CreateVoice();
    device->SetClip(v, Tone(0.05f));
    device->SetLoop(v, true);
    device->SetSpatial(v, false);
    device->Play(v);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(device->IsPlaying(v));
    device->Stop(v);
    EXPECT_FALSE(device->IsPlaying(v));
}

TEST_F(OpenAlTest, VoicesShareAClipsBufferUntilTheClipIsGone) {
    auto clip = Tone(0.05f);
    auto a = device->CreateVoice(), b = device->CreateVoice();
    device->SetClip(a, clip);
    device->SetClip(b, clip);
    EXPECT_EQ(device->BufferCount(), 0u);   // made when a voice first plays the clip
    device->Play(a);
    device->Play(b);
    EXPECT_EQ(device->BufferCount(), 1u);
    device->SetClip(a, nullptr);
    device->DestroyVoice(b);
    clip.reset();
    device->Update(0.016f);
    EXPECT_EQ(device->BufferCount(), 0u);
}

// A clip that is not rendered yet is rendered aside when a voice plays it: the voice counts as
// playing at once and is heard once the samples are there. A clip only set is never rendered.
TEST_F(OpenAlTest, AClipIsRenderedAsideWhenFirstPlayed) {
    auto lazy = [] {
        return std::make_shared<engine::AudioClip>("lazy", 22050, std::size_t{2205}, [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return std::vector<float>(2205, 0.25f);
        });
    };
    auto idle = lazy(), played = lazy();
    auto a = device->CreateVoice(), b = device->CreateVoice();
    device->SetClip(a, idle);
    device->SetClip(b, played);
    device->Play(b);
    EXPECT_TRUE(device->IsPlaying(b));
    EXPECT_TRUE(UpdatedUntilBuffers(1));
    EXPECT_TRUE(FinishesWithin(b, std::chrono::seconds(5)));
    EXPECT_FALSE(idle->rendered());

    // Stopped while it waits for its samples, it never starts.
    auto c = device->CreateVoice();
    auto stopped = lazy();
    device->SetClip(c, stopped);
    device->Play(c);
    device->Stop(c);
    EXPECT_FALSE(device->IsPlaying(c));
    EXPECT_TRUE(UpdatedUntilBuffers(2));
    EXPECT_FALSE(device->IsPlaying(c));
}

TEST_F(OpenAlTest, NothingToPlayAndUnknownVoicesAreHarmless) {
    auto v = device->CreateVoice();
    device->Play(v);
    EXPECT_FALSE(device->IsPlaying(v));
    device->SetClip(v, std::make_shared<engine::AudioClip>("empty", 22050, std::vector<float>{}));
    device->Play(v);
    EXPECT_FALSE(device->IsPlaying(v));
    device->SetGain(12345, 1.0f);
    device->DestroyVoice(12345);
    EXPECT_FALSE(device->IsPlaying(12345));
}

TEST_F(OpenAlTest, AnEngineSourcePlaysThroughTheInstalledDevice) {
    device.reset();   // one device at a time: the engine opens its own
    {
        engine::Engine e(engine::EngineConfig{.audioDevice = [] { return platform::CreateAudioDevice(); }});
        ASSERT_NE(dynamic_cast<OpenAlDevice*>(&engine::AudioSystem::Current().device()), nullptr);
        auto& source = engine::NewObject("Source").AddComponent<engine::AudioSource>();
        source.SetClip(Tone(0.1f));
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        e.Step();
    }
}

TEST(OpenAlFallback, ADeviceThatCannotOpenFallsBackToTheNullDeviceWithOneWarning) {
    engine::Log::SetConsoleEnabled(false);
    engine::LogCapture log;
    auto device = platform::CreateAudioDevice("no such sound device");
    ASSERT_NE(dynamic_cast<engine::NullAudioDevice*>(device.get()), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, engine::LogType::Warning);
    EXPECT_TRUE(log.Contains("no such sound device")) << log.Entries()[0].text;
}

}  // namespace
