/*
 * Binds clips of keyed tracks to transforms and poses them at a time from 0 to 1. ValidateClip
 * throws on malformed data, and Bind relies on what it checks (at least one key, rising times)
 * without checking again. Bind resolves the targets and works out ahead whatever does not depend
 * on time, so it comes before Sample, which evaluates each bound track. Playbacks bound with one
 * SharedTrackValues share a result slot per identical track: the first to sample a time fills it
 * and the others read it. A playback keeps only a pointer to that object, which must outlive its
 * use.
 */
#include "engine/anim/AnimationClip.h"

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtx/easing.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

float Ease(CurveInterpolation curve, float u) {
    switch (curve) {
        case CurveInterpolation::Linear: return u;
        case CurveInterpolation::EaseIn: return glm::quadraticEaseIn(u);
        case CurveInterpolation::EaseOut: return glm::quadraticEaseOut(u);
        case CurveInterpolation::EaseInOut: return glm::quadraticEaseInOut(u);
        // Holds the earlier key through the whole segment; the value jumps when Sample moves on to
        // the next one.
        case CurveInterpolation::Constant: return u >= 1.0f ? 1.0f : 0.0f;
    }
    return u;
}

// A rotation track gets the position here too, which does no harm: Bind puts its real start in the
// rotations, and Sample reads only those for it.
glm::vec3 Current(const Transform& t, AnimatedProperty p) {
    return p == AnimatedProperty::LocalScale ? t.localScale() : t.localPosition();
}

// Keys that all hold one rotation with a single part of 1 or -1 and the rest 0 (no turn, or a
// half turn about an axis): mixing such a part with itself gives it back exactly at any time,
// and it is already normalised, so posing it needs no arithmetic (a creature's still joint).
bool Still(const std::vector<glm::quat>& keys) {
    const glm::quat& first = keys.front();
    int ones = 0;
    for (int c = 0; c < 4; ++c) {
        if (std::abs(first[c]) == 1.0f) ++ones;
        else if (first[c] != 0.0f) return false;
    }
    // The comparison is exact, so a key holding the negated quaternion, though the same rotation,
    // makes the track not still.
    return ones == 1 && std::all_of(keys.begin(), keys.end(), [&](const glm::quat& k) { return k == first; });
}

}  // namespace

void ValidateClip(const AnimationClip& clip) {
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const auto& track = clip.tracks[i];
        auto fail = [&](const std::string& why) {
            throw std::invalid_argument(fmt::format("tracks[{}] '{}': {}", i, track.path, why));
        };
        if (track.keys.empty()) fail("no keys");
        for (std::size_t k = 0; k < track.keys.size(); ++k) {
            float t = track.keys[k].time;
            // Written as a negated range so that NaN, which fails both comparisons, is rejected
            // too.
            if (!(t >= 0.0f && t <= 1.0f)) fail(fmt::format("keys[{}]: time {} is outside 0..1", k, t));
            // Strictly rising times keep the segment length Sample divides by above zero: 0, 0.5,
            // 0.5 fails at keys[2].
            if (k > 0 && t <= track.keys[k - 1].time) fail(fmt::format("keys[{}]: times must increase", k));
        }
    }
    for (std::size_t i = 0; i < clip.events.size(); ++i) {
        const auto& e = clip.events[i];
        if (e.functionName.empty()) throw std::invalid_argument(fmt::format("events[{}]: no functionName", i));
        if (!(e.time >= 0.0f && e.time <= 1.0f))
            throw std::invalid_argument(fmt::format("events[{}] '{}': time {} is outside 0..1", i, e.functionName, e.time));
    }
}

// Gives equal tracks the same index, adding an entry only when no stored one matches.
std::uint32_t SharedTrackValues::Intern(AnimatedProperty property, CurveInterpolation interpolation,
                                        const std::vector<float>& times, const std::vector<glm::vec3>& values) {
    std::size_t hash = std::hash<int>{}(static_cast<int>(property) * 8 + static_cast<int>(interpolation));
    auto mix = [&](float f) { hash = hash * 1000003u ^ std::hash<float>{}(f); };
    for (float t : times) mix(t);
    for (const glm::vec3& v : values) {
        mix(v.x);
        mix(v.y);
        mix(v.z);
    }
    auto [from, to] = m_byHash.equal_range(hash);
    for (auto it = from; it != to; ++it) {
        const Keys& k = m_keys[it->second];
        // The hash only narrows the search; this full comparison decides, so two tracks with
        // colliding hashes never share a value.
        if (k.property == property && k.interpolation == interpolation && k.times == times && k.values == values) return it->second;
    }
    const auto index = static_cast<std::uint32_t>(m_keys.size());
    m_keys.push_back({property, interpolation, times, values});
    // Grows in step with m_keys, so one index serves both.
    m_values.emplace_back();
    m_byHash.emplace(hash, index);
    return index;
}

// Replaces any earlier binding. A track whose path is not found is left out and its path returned,
// while the others are still bound.
std::vector<std::string> ClipPlayback::Bind(const AnimationClip& clip, Transform& root, SharedTrackValues* shared) {
    m_tracks.clear();
    m_shared = shared;
    std::vector<std::string> missing;
    for (const auto& track : clip.tracks) {
        Transform* target = track.path.empty() ? &root : root.Find(track.path);
        if (!target) {
            missing.push_back(track.path);
            continue;
        }
        Bound b{target, track.property, track.interpolation};
        const bool rotation = track.property == AnimatedProperty::LocalRotation;
        for (const auto& key : track.keys) {
            b.times.push_back(key.time);
            b.values.push_back(key.value);
            if (rotation) b.rotations.push_back(EulerToQuat(key.value));
        }
        // The start is read from the target now, at binding, not when first sampled. Keys at 0.25
        // and 1 become 0, 0.25 and 1; a first key already at 0 has its value overwritten instead.
        if (track.fromCurrent) {
            if (b.times.front() > 0.0f) {
                b.times.insert(b.times.begin(), 0.0f);
                b.values.insert(b.values.begin(), glm::vec3(0.0f));
                if (rotation) b.rotations.insert(b.rotations.begin(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            }
            b.values.front() = Current(*target, track.property);
            if (rotation) b.rotations.front() = target->localRotation();
        }
        if (rotation) {
            // Done after the start key is settled, since that changes the first rotation. There is
            // one arc fewer than there are keys.
            for (std::size_t k = 0; k + 1 < b.rotations.size(); ++k)
                b.arcs.push_back(Arc::Between(b.rotations[k], b.rotations[k + 1]));
            b.still = Still(b.rotations);
        }
        // Keys taken from the current pose belong to one target, and still tracks need no
        // computing, so neither is shared.
        if (shared && !track.fromCurrent && !b.still) b.shared = shared->Intern(b.property, b.interpolation, b.times, b.values);
        m_tracks.push_back(std::move(b));
    }
    return missing;
}

// glm::slerp's steps, split where the time first enters.
ClipPlayback::Arc ClipPlayback::Arc::Between(const glm::quat& x, const glm::quat& y) {
    Arc arc;
    arc.to = y;
    float cosTheta = glm::dot(x, y);
    // A quaternion and its negation are the same rotation; flipping the sign takes the shorter way
    // round.
    if (cosTheta < 0.0f) {
        arc.to = -y;
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations the sine nears zero and could not be divided by, so At mixes the
    // parts linearly.
    arc.linear = cosTheta > 1.0f - glm::epsilon<float>();
    if (!arc.linear) {
        arc.angle = glm::acos(cosTheta);
        arc.sinAngle = glm::sin(arc.angle);
    }
    return arc;
}

// The arc does not store its start: x must be the rotation Between was given. The linear mix may
// not be of unit length, so Sample normalises the result.
glm::quat ClipPlayback::Arc::At(const glm::quat& x, float a) const {
    if (linear) return glm::quat(glm::mix(x.w, to.w, a), glm::mix(x.x, to.x, a), glm::mix(x.y, to.y, a), glm::mix(x.z, to.z, a));
    return (glm::sin((1.0f - a) * angle) * x + glm::sin(a * angle) * to) / sinAngle;
}

// A pose that leaves a transform as it is does not touch it: its children, renderers and
// colliders are not told of a change that did not happen (an idle creature's still parts).
void ClipPlayback::Sample(float t) const {
    for (const auto& b : m_tracks) {
        Transform* target = b.target.get();
        if (!target) continue;
        if (b.still) {
            if (b.rotations.front() != target->localRotation()) target->SetLocalUnitRotation(b.rotations.front());
            continue;
        }
        const bool rotation = b.property == AnimatedProperty::LocalRotation;
        SharedTrackValues::Value* known = b.shared != SharedTrackValues::kNone ? &m_shared->m_values[b.shared] : nullptr;
        glm::vec3 vector{0.0f};
        glm::quat unit{1.0f, 0.0f, 0.0f, 0.0f};
        // Matches only the exact same time, so sharing pays when playbacks are sampled in step.
        if (known && known->t == t) {
            vector = known->vector;
            unit = known->rotation;
        } else {
            // The segment [times[i], times[i + 1]] holding t; before the first key or after the
            // last the nearest key holds.
            std::size_t i = 0;
            while (i + 1 < b.times.size() && b.times[i + 1] <= t) ++i;
            std::size_t j = std::min(i + 1, b.times.size() - 1);
            float u = 0.0f;
            // With times 0, 0.5, 1 and t = 0.75, i is 1, j is 2 and Ease gets 0.5. Before the
            // first key or from the last one on, u stays 0.
            if (j != i && t > b.times[i]) u = Ease(b.interpolation, (t - b.times[i]) / (b.times[j] - b.times[i]));
            if (rotation) {
                const glm::quat& x = b.rotations[i];
                // The last key has no arc of its own, so one from x to itself stands in and yields
                // x.
                unit = glm::normalize(j == i ? Arc::Between(x, x).At(x, u) : b.arcs[i].At(x, u));
            } else {
                vector = glm::mix(b.values[i], b.values[j], u);
            }
            if (known) *known = {t, vector, unit};
        }
        switch (b.property) {
            case AnimatedProperty::LocalPosition:
                if (vector != target->localPosition()) target->SetLocalPosition(vector);
                break;
            case AnimatedProperty::LocalScale:
                if (vector != target->localScale()) target->SetLocalScale(vector);
                break;
            case AnimatedProperty::LocalRotation:
                if (unit != target->localRotation()) target->SetLocalUnitRotation(unit);
                break;
        }
    }
}

}  // namespace engine
