#include "engine/content/AudioContent.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/content/ContentPath.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

// Clips are rendered once per process and shared, read-only, by every engine: the same
// description or file always gives the same clip, so a second engine starts without
// synthesising anything. A file is known by where it lies and what it holds, so content
// folders of their own (tests) or a file edited between engines get their own clips.
class AudioClipCache {
public:
    static AudioClipCache& Shared() {
        static AudioClipCache cache;
        return cache;
    }

    // Throw ContentError naming the file (or where) and the place in the description.
    AudioClipPtr FromFile(std::string_view contentPath);
    AudioClipPtr FromDescription(const Json& description, const std::string& where);
    // What a clip is written back as: its file's path, its description, or null for a clip
    // that did not come from content.
    Json ContentForm(const AudioClip* clip) const;

private:
    struct FileClip {
        std::string text;
        AudioClipPtr clip;
    };
    // Held while a clip is rendered, so two engines asking for one sound render it once.
    mutable std::mutex m_mutex;
    std::map<std::string, FileClip, std::less<>> m_byFile;               // by the file's full path
    std::map<std::string, AudioClipPtr, std::less<>> m_byDescription;   // by the description's text
    std::unordered_map<const AudioClip*, Json> m_forms;
};

AudioClipPtr Synthesize(const Json& description, const std::string& where) {
    try {
        return SynthesizeClipLazily(description, where);
    } catch (const SynthError& e) {
        throw ContentError(e.what());
    }
}

struct MixerGroupContent {
    std::string m_Name;
    std::string m_Parent;
    std::string m_ExposedVolume;
    float m_Volume = 0.0f;   // decibels
    template <class F>
    void Fields(F& f) {
        f("m_Name", m_Name);
        f("m_Parent", m_Parent);
        f("m_ExposedVolume", m_ExposedVolume);
        f("m_Volume", m_Volume);
    }
};

struct MixerContent {
    std::vector<MixerGroupContent> m_Groups;
    template <class F>
    void Fields(F& f) {
        f("m_Groups", m_Groups);
    }
};

void ReadMixer(Object& object, const Json& j, ReadContext& ctx) {
    auto& mixer = static_cast<AudioMixer&>(object);
    MixerContent content;
    ReadFields(content, j, ctx);
    if (content.m_Groups.empty()) {
        mixer.AddDefaultGroups();
        return;
    }
    FieldScope groups(ctx, "m_Groups");
    for (std::size_t i = 0; i < content.m_Groups.size(); ++i) {
        FieldScope scope(ctx, i);
        const auto& g = content.m_Groups[i];
        AudioMixerGroup* parent = nullptr;
        if (!g.m_Parent.empty() && !(parent = mixer.FindGroup(g.m_Parent)))
            ctx.Fail(fmt::format("parent '{}' is not a group listed before this one", g.m_Parent));
        try {
            mixer.AddGroup(g.m_Name, parent, g.m_ExposedVolume);
        } catch (const std::invalid_argument& e) {
            ctx.Fail(e.what());
        }
        mixer.SetGroupVolume(*mixer.FindGroup(g.m_Name), g.m_Volume);
    }
}

Json WriteMixer(const Object& object, WriteContext& ctx) {
    auto& mixer = static_cast<const AudioMixer&>(object);
    MixerContent content;
    for (auto& g : mixer.groups())
        content.m_Groups.push_back({g->name(), g->parent() ? g->parent()->name() : "", g->exposedVolume(), g->volumeDecibels()});
    return WriteFields(content, ctx);
}

}  // namespace

AudioClipPtr AudioClipCache::FromFile(std::string_view contentPath) {
    const std::string path = NormalizeContentPath(contentPath);
    std::string text = ReadContentText(path);
    const std::string file = ResolveContentPath(path).string();
    std::lock_guard lock(m_mutex);
    FileClip& known = m_byFile[file];
    if (known.clip && known.text == text) return known.clip;
    AudioClipPtr clip = Synthesize(ParseContentJson(text, path), path);
    known = FileClip{std::move(text), clip};
    m_forms.emplace(clip.get(), Json(path));
    return clip;
}

AudioClipPtr AudioClipCache::FromDescription(const Json& description, const std::string& where) {
    std::string key = description.dump();
    std::lock_guard lock(m_mutex);
    if (auto it = m_byDescription.find(key); it != m_byDescription.end()) return it->second;
    AudioClipPtr clip = Synthesize(description, where);
    m_byDescription.emplace(std::move(key), clip);
    m_forms.emplace(clip.get(), description);
    return clip;
}

Json AudioClipCache::ContentForm(const AudioClip* clip) const {
    std::lock_guard lock(m_mutex);
    auto it = m_forms.find(clip);
    return it == m_forms.end() ? Json(nullptr) : it->second;
}

AudioClipPtr LoadAudioClip(std::string_view contentPath) {
    return AudioClipCache::Shared().FromFile(contentPath);
}

void RegisterAudioTypes() {
    AssetType mixer;
    mixer.name = "AudioMixer";
    mixer.type = &typeid(AudioMixer);
    mixer.create = []() -> std::unique_ptr<Object> { return std::make_unique<AudioMixer>(); };
    mixer.read = &ReadMixer;
    mixer.write = &WriteMixer;
    RegisterAssetType(std::move(mixer));
    RegisterComponent<AudioSource>("AudioSource");
    RegisterComponent<AudioListener>("AudioListener");
}

void FieldCodec<AudioClipPtr>::Read(const Json& j, AudioClipPtr& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (j.is_string() && !Resources::IsContentPath(j.get_ref<const std::string&>())) {
        // A reference the document's writer named (a copy of a clip made in code).
        const auto& text = j.get_ref<const std::string&>();
        auto* clip = dynamic_cast<AudioClip*>(ctx.ResolveReference(text));
        if (!clip) ctx.Fail(fmt::format("'{}' is not an audio clip", text));
        try {
            out = clip->shared_from_this();
        } catch (const std::bad_weak_ptr&) {
            ctx.Fail(fmt::format("'{}' is an audio clip without shared ownership", text));
        }
        return;
    }
    if (!j.is_object() && !j.is_string())
        ctx.Fail(fmt::format("expected a clip (a synthesis description, a content path or null), got {}", DescribeJson(j)));
    auto& cache = AudioClipCache::Shared();
    try {
        out = j.is_string() ? cache.FromFile(j.get_ref<const std::string&>()) : cache.FromDescription(j, "");
    } catch (const ContentError& e) {
        ctx.Fail(e.what());
    }
}

Json FieldCodec<AudioClipPtr>::Write(const AudioClipPtr& clip, WriteContext& ctx) {
    if (!clip) return nullptr;
    Json form = AudioClipCache::Shared().ContentForm(clip.get());
    return form.is_null() ? ctx.NameReference(*clip) : form;
}

void FieldCodec<Ref<AudioMixerGroup>>::Read(const Json& j, Ref<AudioMixerGroup>& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    const std::string text = j.is_string() ? j.get<std::string>() : std::string{};
    const auto hash = text.rfind('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 == text.size())
        ctx.Fail(fmt::format("expected a mixer group (\"assets/mixer.json#Group\") or null, got {}", DescribeJson(j)));
    auto* mixer = RefTarget<AudioMixer>(ctx.ResolveReference(text.substr(0, hash)));
    if (!mixer) ctx.Fail(fmt::format("'{}' is not an AudioMixer", text.substr(0, hash)));
    AudioMixerGroup* group = mixer->FindGroup(text.substr(hash + 1));
    if (!group) ctx.Fail(fmt::format("the mixer has no group '{}'", text.substr(hash + 1)));
    out = group;
}

// The mixer as the document names it, then the group.
Json FieldCodec<Ref<AudioMixerGroup>>::Write(const Ref<AudioMixerGroup>& group, WriteContext& ctx) {
    if (!group) return nullptr;
    Json mixer = ctx.NameReference(group->audioMixer());
    return mixer.is_string() ? Json(fmt::format("{}#{}", mixer.get<std::string>(), group->name())) : Json(nullptr);
}

}  // namespace engine
