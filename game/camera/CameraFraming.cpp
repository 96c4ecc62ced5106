#include "game/camera/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kNearest = 0.5f;   // closer to the eye than this a point counts as unseen

struct Axis {
    float lo, hi;   // the free span in normalised device units, lo < 0 < hi
};

// The slides that keep every point inside the span on one axis at k = tan(half fov) times the
// aspect on that axis, and whether there is one.
bool SlideRange(std::span<const glm::vec3> local, int axis, Axis span, float k, float depthShift, float& lo, float& hi) {
    lo = -std::numeric_limits<float>::infinity();
    hi = std::numeric_limits<float>::infinity();
    for (const glm::vec3& p : local) {
        const float z = p.z + depthShift;
        if (z < kNearest) return false;
        const float across = axis == 0 ? p.x : p.y;
        lo = std::max(lo, across - span.hi * k * z);
        hi = std::min(hi, across - span.lo * k * z);
    }
    return lo <= hi;
}

// The slide within [lo, hi] that leaves as much free room on one side of the span as on the
// other, measured on screen (the middle of the slide range is the middle only in angle).
float CentredSlide(std::span<const glm::vec3> local, int axis, Axis span, float k, float depthShift, float lo, float hi) {
    auto imbalance = [&](float slide) {
        float least = std::numeric_limits<float>::infinity(), most = -least;
        for (const glm::vec3& p : local) {
            const float ndc = ((axis == 0 ? p.x : p.y) - slide) / (k * (p.z + depthShift));
            least = std::min(least, ndc);
            most = std::max(most, ndc);
        }
        return (least - span.lo) - (span.hi - most);   // falls as the slide grows
    };
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        (imbalance(mid) > 0.0f ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

}  // namespace

glm::quat LookRotation(glm::vec3 offset) {
    const glm::vec3 dir = glm::normalize(-offset);
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::quatLookAtLH(dir, up);
}

FramingView FitView(std::span<const glm::vec3> points, glm::vec3 centre, glm::vec3 offset, glm::vec2 screen,
                    const engine::ScreenRect& free, float fallbackFieldOfView) {
    FramingView view;
    view.rotation = LookRotation(offset);
    view.lookAt = centre;
    view.position = centre + offset;
    view.fieldOfView = fallbackFieldOfView;
    if (points.empty() || screen.x <= 0.0f || screen.y <= 0.0f) return view;

    const glm::vec3 right = view.rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = view.rotation * glm::vec3(0, 1, 0);
    const glm::vec3 forward = view.rotation * glm::vec3(0, 0, 1);
    const float reach = glm::length(offset);
    std::vector<glm::vec3> local;
    local.reserve(points.size());
    for (const glm::vec3& p : points) {
        const glm::vec3 d = p - centre;
        local.push_back({glm::dot(d, right), glm::dot(d, up), glm::dot(d, forward)});
    }
    const float aspect = screen.x / screen.y;
    const Axis across{2.0f * free.min.x / screen.x - 1.0f, 2.0f * free.max.x / screen.x - 1.0f};
    const Axis upward{2.0f * free.min.y / screen.y - 1.0f, 2.0f * free.max.y / screen.y - 1.0f};
    if (!(across.lo < 0.0f && across.hi > 0.0f && upward.lo < 0.0f && upward.hi > 0.0f)) return view;

    float ax = 0, bx = 0, ay = 0, by = 0;
    auto fits = [&](float t, float scale) {
        const float shift = reach * scale;
        return SlideRange(local, 0, across, t * aspect, shift, ax, bx) && SlideRange(local, 1, upward, t, shift, ay, by);
    };
    const float tMin = std::tan(glm::radians(kMinFieldOfView) * 0.5f);
    const float tMax = std::tan(glm::radians(kMaxFieldOfView) * 0.5f);
    float scale = 1.0f;
    float t = tMax;
    if (fits(tMax, 1.0f)) {
        float lo = tMin, hi = tMax;
        if (fits(tMin, 1.0f)) {
            hi = tMin;
        } else {
            for (int i = 0; i < 40; ++i) {
                const float mid = 0.5f * (lo + hi);
                (fits(mid, 1.0f) ? hi : lo) = mid;
            }
        }
        t = hi;
    } else {
        // Too wide for the widest lens: back off along the offset instead.
        float lo = 1.0f, hi = 2.0f;
        while (!fits(tMax, hi) && hi < 1024.0f) lo = hi, hi *= 2.0f;
        for (int i = 0; i < 40; ++i) {
            const float mid = 0.5f * (lo + hi);
            (fits(tMax, mid) ? hi : lo) = mid;
        }
        scale = hi;
    }
    fits(t, scale);   // leaves the slide ranges of the chosen lens
    const float shift = reach * scale;
    const float slideX = CentredSlide(local, 0, across, t * aspect, shift, ax, bx);
    const float slideY = CentredSlide(local, 1, upward, t, shift, ay, by);
    view.lookAt = centre + right * slideX + up * slideY;
    view.position = view.lookAt + offset * scale;
    view.fieldOfView = glm::degrees(2.0f * std::atan(t));
    return view;
}

glm::vec3 ProjectPoint(const FramingView& view, glm::vec2 screen, glm::vec3 world) {
    const glm::vec3 local = glm::inverse(view.rotation) * (world - view.position);
    const float halfHeight = std::tan(glm::radians(view.fieldOfView) * 0.5f);
    const float depth = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
    const glm::vec2 ndc(local.x / (depth * halfHeight * screen.x / screen.y), local.y / (depth * halfHeight));
    return {(ndc.x + 1.0f) * 0.5f * screen.x, (ndc.y + 1.0f) * 0.5f * screen.y, local.z};
}

std::vector<engine::ScreenRect> FreeRectCandidates(glm::vec2 screen, float margin,
                                                   std::span<const engine::ScreenRect> furniture) {
    const engine::ScreenRect base{glm::vec2(margin), screen - glm::vec2(margin)};
    std::vector<engine::ScreenRect> parts;
    for (const engine::ScreenRect& f : furniture) {
        const glm::vec2 lo = glm::max(f.min, glm::vec2(0.0f)), hi = glm::min(f.max, screen);
        if (lo.x < hi.x && lo.y < hi.y) parts.push_back({lo, hi});
    }
    // Beyond eight parts every cut is along the top or bottom: 256 ways are plenty.
    const std::size_t sideways = parts.size() <= 8 ? parts.size() : 0;
    std::vector<engine::ScreenRect> out;
    const glm::vec2 middle = screen * 0.5f;
    for (std::size_t ways = 0; ways < (std::size_t{1} << sideways); ++ways) {
        engine::ScreenRect r = base;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const engine::ScreenRect& f = parts[i];
            const bool side = i < sideways && (ways >> i & 1u);
            if (side) {
                if (f.center().x > middle.x) r.max.x = std::min(r.max.x, f.min.x - margin);
                else r.min.x = std::max(r.min.x, f.max.x + margin);
            } else {
                if (f.center().y > middle.y) r.max.y = std::min(r.max.y, f.min.y - margin);
                else r.min.y = std::max(r.min.y, f.max.y + margin);
            }
        }
        // The lens centres on the screen's middle: a rectangle must hold it.
        if (!(r.min.x < middle.x && middle.x < r.max.x && r.min.y < middle.y && middle.y < r.max.y)) continue;
        const bool seen = std::any_of(out.begin(), out.end(),
                                      [&](const engine::ScreenRect& o) { return o.min == r.min && o.max == r.max; });
        if (!seen) out.push_back(r);
    }
    if (out.empty()) out.push_back(base);
    return out;
}
