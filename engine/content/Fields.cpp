/*
 * Holds the non-template half of reading and writing fields: error places, the check for unknown
 * members, and the JSON forms of rotations and layer masks. While a value is read, FieldScope
 * objects grow and cut back one path string in the shared ReadContext, and Fail turns that path
 * into the place of a ContentError. Scopes therefore have to end in the reverse order of their
 * creation, as nested local variables do.
 */
#include "engine/content/Fields.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

// Empty parts are left out: file "scenes/a.json", object "Door" and field "m_Size[1]" give
// "scenes/a.json: object 'Door', field 'm_Size[1]'".
std::string Place::ToString() const {
    std::vector<std::string> parts;
    if (!object.empty()) parts.push_back(fmt::format("object '{}'", object));
    if (!component.empty()) parts.push_back(fmt::format("component '{}'", component));
    if (!asset.empty()) parts.push_back(fmt::format("asset '{}'", asset));
    if (!field.empty()) parts.push_back(fmt::format("field '{}'", field));
    std::string where = fmt::format("{}", fmt::join(parts, ", "));
    if (file.empty()) return where;
    return where.empty() ? file : file + ": " + where;
}

void ReadContext::Fail(std::string_view reason) const {
    // The error carries the file separately, so it is cleared from a copy to keep it out of the
    // place text.
    Place inside = place;
    inside.file.clear();
    throw ContentError(Error{.file = place.file, .place = inside.ToString(), .reason = std::string(reason)});
}

// m_outer remembers the path's length before the name is added, and the destructor cuts back to
// it. The dot goes only between parts: "m_Parts", then index 2, then "offset" gives
// "m_Parts[2].offset".
FieldScope::FieldScope(ReadContext& ctx, std::string_view name) : m_ctx(ctx), m_outer(ctx.place.field.size()) {
    std::string& field = m_ctx.place.field;
    if (!field.empty()) field += '.';
    field += name;
}

FieldScope::FieldScope(ReadContext& ctx, std::size_t index) : m_ctx(ctx), m_outer(ctx.place.field.size()) {
    fmt::format_to(std::back_inserter(m_ctx.place.field), "[{}]", index);
}

void FieldReader::Finish() const {
    // Equal counts mean that nothing is left over, which relies on Fields visiting each name at
    // most once.
    if (m_claimed.size() >= m_json.size()) return;
    for (auto it = m_json.begin(); it != m_json.end(); ++it) {
        // Claimed members are recognised by address, so the JSON object must not change between
        // the visit and this call.
        if (std::find(m_claimed.begin(), m_claimed.end(), &*it) != m_claimed.end()) continue;
        FieldScope scope(m_ctx, it.key());
        m_ctx.Fail("unknown field");
    }
}

std::string DescribeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: return fmt::format("the string \"{}\"", j.get_ref<const std::string&>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return fmt::format("the number {}", j.dump());
        case Json::value_t::array: return fmt::format("an array of {}", j.size());
        case Json::value_t::object: return "an object";
        // Binary and discarded values come here; parsed JSON text produces neither.
        default: return j.type_name();
    }
}

namespace fields_detail {

void ReadQuat(const Json& j, glm::quat& out, ReadContext& ctx) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        ctx.Fail(fmt::format("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got {}", DescribeJson(j)));
    if (j.size() == 3) {
        glm::vec3 euler;
        // Going through ReadValue gives each number its own range check and index in the error
        // path.
        ReadValue(j, euler, ctx);
        out = EulerToQuat(euler);
        return;
    }
    glm::vec4 q;
    ReadValue(j, q, ctx);
    float length2 = glm::dot(q, q);
    if (length2 == 0.0f) ctx.Fail("a rotation quaternion cannot be all zeros");
    // JSON puts w last, while this constructor takes it first. [0, 0, 0, 2] has squared length 4
    // and is normalised to w = 1 below.
    out = glm::quat(q.w, q.x, q.y, q.z);
    // Written quaternions are unit already and must come back bit for bit.
    if (std::abs(length2 - 1.0f) > 1e-5f) out = glm::normalize(out);
}

// An integer is taken as the raw bits. Names are combined with OR, so layers 3 and 5 give 8 | 32 =
// 40, a repeated name changes nothing, and an empty array gives 0.
void ReadLayerMask(const Json& j, LayerMask& out, ReadContext& ctx) {
    if (j.is_number_integer()) {
        ReadInteger(j, out.value, ctx);
        return;
    }
    if (!j.is_array()) ctx.Fail(fmt::format("expected an array of layer names, got {}", DescribeJson(j)));
    int bits = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
        FieldScope scope(ctx, i);
        std::string name;
        ReadValue(j[i], name, ctx);
        int layer = LayerMask::NameToLayer(name);
        // Has to come before the shift, which is undefined for a negative count.
        if (layer < 0) ctx.Fail(fmt::format("unknown layer '{}'", name));
        bits |= 1 << layer;
    }
    out.value = bits;
}

// Both results can be read back by ReadLayerMask. One unnamed layer in the mask discards the names
// gathered so far and writes the whole mask as an integer.
Json WriteLayerMask(LayerMask mask) {
    Json names = Json::array();
    for (int layer = 0; layer < 32; ++layer) {
        if (!(mask.value & (1 << layer))) continue;
        std::string name = LayerMask::LayerToName(layer);
        if (name.empty()) return Json(mask.value);   // an unnamed layer: only the bits say it
        names.push_back(name);
    }
    return names;
}

std::string EnumChoices(const std::string_view* names, std::size_t count) {
    std::vector<std::string> quoted;
    for (std::size_t i = 0; i < count; ++i) quoted.push_back(fmt::format("'{}'", names[i]));
    return fmt::format("{}", fmt::join(quoted, ", "));
}

}  // namespace fields_detail

void CheckDuration(ReadContext& ctx, std::string_view field, float seconds) {
    // Written as the accepted range so that NaN, which fails both comparisons, is rejected too.
    // Both ends are allowed: 0 and 60 pass, 60.5 fails.
    if (seconds >= 0.0f && seconds <= kLongestContentDuration) return;
    // The caller checks a value that has already been read, so the field's own scope has ended and
    // its name must be added again.
    FieldScope scope(ctx, field);
    ctx.Fail(fmt::format("{} s is not a duration from 0 to {} s", seconds, kLongestContentDuration));
}

}  // namespace engine
