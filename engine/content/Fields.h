#pragma once
// Reads and writes the fields a type declares (engine/core/Reflect.h) as JSON: the loader's
// side of the field protocol, for the files that read or write content.
//
// Field types and their JSON form:
//   bool, integers, float, double, std::string     true / 3 / 0.5 / "text"
//   enums                                           3, or "East" when EnumNames<E> is given
//   glm::vec2/3/4 (also integer vectors)            [x, y, z]
//   glm::quat                                       Euler degrees [x, y, z] or [x, y, z, w]
//   engine::LayerMask                               ["Tiles", "Enemies"] or the bits as an integer
//   std::vector<T>, std::map<std::string, T>        [...] / {"name": ...}
//   a plain struct with its own Fields              {"field": ...}
//   engine::Ref<T>                                  "id" or "id/ComponentType" (an object in
//                                                   the same file), "assets/x.json" (a data
//                                                   asset) or "templates/x.json" (a template's
//                                                   root), null for none
//   engine::AudioClipPtr, Ref<AudioMixerGroup>      see AudioContent.h
// A Ref<T> to something that is not a T resolves to the first component of the named object
// that is a T, so Ref<IMovable> names an object and finds what implements the interface.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/ContentPath.h"
#include "engine/content/RefTarget.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Layers.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Where a value sits in a document, for error texts.
struct Place {
    std::string file;
    std::string object;      // object id
    std::string component;   // component type
    std::string asset;       // asset type
    std::string field;       // "m_Parts[2].offset"
    std::string ToString() const;
};

class ReadContext {
public:
    explicit ReadContext(Place where = {}) : place(std::move(where)) {}
    virtual ~ReadContext() = default;
    // The object a reference text names: a game object, a component or a data asset. Fails
    // (throws) when nothing by that name can be had.
    virtual Object* ResolveReference(const std::string& text) = 0;
    // Throws ContentError "place: reason".
    [[noreturn]] void Fail(std::string_view reason) const;

    Place place;
};

class WriteContext {
public:
    virtual ~WriteContext() = default;
    // The text a reference to target is written as; null when this document cannot name it.
    virtual Json NameReference(const Object& target) = 0;
};

// A type with a content form of its own (a clip described by synthesis parameters, say):
//   template <> struct engine::FieldCodec<T> {
//       static void Read(const Json& j, T& out, ReadContext& ctx);
//       static Json Write(const T& value, WriteContext& ctx);
//   };
// The specialisation must be visible wherever a field of that type is visited (a visit that
// saw none would read the type another way), so the engine's own are declared below.
template <class T>
struct FieldCodec;

template <class T>
concept HasFieldCodec = requires(const Json& j, T& out, const T& value, ReadContext& r, WriteContext& w) {
    FieldCodec<T>::Read(j, out, r);
    { FieldCodec<T>::Write(value, w) } -> std::convertible_to<Json>;
};

// Clips and mixer groups, written as AudioContent.h describes (defined in AudioContent.cpp).
template <>
struct FieldCodec<AudioClipPtr> {
    static void Read(const Json& j, AudioClipPtr& out, ReadContext& ctx);
    static Json Write(const AudioClipPtr& clip, WriteContext& ctx);
};

template <>
struct FieldCodec<Ref<AudioMixerGroup>> {
    static void Read(const Json& j, Ref<AudioMixerGroup>& out, ReadContext& ctx);
    static Json Write(const Ref<AudioMixerGroup>& group, WriteContext& ctx);
};

template <class T> void ReadValue(const Json& j, T& out, ReadContext& ctx);
template <class T> Json WriteValue(const T& value, WriteContext& ctx);

// Narrows the error place to a field or an element while a value is read.
class FieldScope;

// Content durations beyond a minute are slips of the pen (a fade of hours is a frozen screen):
// fails naming the field unless 0 <= seconds <= kLongestContentDuration.
inline constexpr float kLongestContentDuration = 60.0f;
void CheckDuration(ReadContext& ctx, std::string_view field, float seconds);

class FieldScope {
public:
    FieldScope(ReadContext& ctx, std::string_view name);
    FieldScope(ReadContext& ctx, std::size_t index);
    ~FieldScope() {
        if (m_ctx.place.field.size() > m_outer) m_ctx.place.field.resize(m_outer);
    }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    // The path is grown in place and cut back: every field of a load passes through here.
    ReadContext& m_ctx;
    std::size_t m_outer;
};

// Visits fields, reading each from the member of a JSON object with its name; fields the
// object does not mention keep their defaults. Finish fails on a member no field claimed.
class FieldReader {
public:
    FieldReader(const Json& object, ReadContext& ctx) : m_json(object), m_ctx(ctx) {}

    template <class T>
    void operator()(std::string_view name, T& value) {
        auto it = m_json.find(std::string(name));
        if (it == m_json.end()) return;
        m_claimed.push_back(&*it);
        FieldScope scope(m_ctx, name);
        ReadValue(*it, value, m_ctx);
    }
    void Finish() const;

private:
    const Json& m_json;
    ReadContext& m_ctx;
    std::vector<const Json*> m_claimed;
};

// Visits fields, writing each as a member of a JSON object.
class FieldWriter {
public:
    explicit FieldWriter(WriteContext& ctx) : m_ctx(ctx) {}

    template <class T>
    void operator()(std::string_view name, const T& value) {
        m_out[std::string(name)] = WriteValue(value, m_ctx);
    }
    Json Take() { return std::move(m_out); }

private:
    WriteContext& m_ctx;
    Json m_out = Json::object();
};

template <class T>
concept HasFields = requires(T& t, FieldReader& r, FieldWriter& w) {
    t.Fields(r);
    t.Fields(w);
};

// Reads an object of fields into value (a type without Fields accepts only {}).
template <class T>
void ReadFields(T& value, const Json& j, ReadContext& ctx);
template <class T>
Json WriteFields(const T& value, WriteContext& ctx);

// "a string", "an array"...: what a JSON value is, for "expected X, got Y".
std::string DescribeJson(const Json& j);

namespace fields_detail {

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using target = T; };
template <class T> struct IsGlmVec : std::false_type {};
template <glm::length_t L, class T, glm::qualifier Q>
struct IsGlmVec<glm::vec<L, T, Q>> : std::true_type {
    static constexpr glm::length_t length = L;
};
template <class> inline constexpr bool kUnsupported = false;

template <class T>
const Object* AsObject(const T* p) {
    if constexpr (std::is_base_of_v<Object, T>) return p;
    else return dynamic_cast<const Object*>(p);
}

template <class T>
void ReadInteger(const Json& j, T& out, ReadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail(fmt::format("expected an integer, got {}", DescribeJson(j)));
    bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>()) : std::in_range<T>(j.get<std::int64_t>());
    if (!fits)
        ctx.Fail(fmt::format("{} is out of range ({} to {})", j.dump(), +std::numeric_limits<T>::min(),
                             +std::numeric_limits<T>::max()));
    out = j.is_number_unsigned() ? static_cast<T>(j.get<std::uint64_t>()) : static_cast<T>(j.get<std::int64_t>());
}

void ReadQuat(const Json& j, glm::quat& out, ReadContext& ctx);
void ReadLayerMask(const Json& j, LayerMask& out, ReadContext& ctx);
Json WriteLayerMask(LayerMask mask);
std::string EnumChoices(const std::string_view* names, std::size_t count);

}  // namespace fields_detail

template <class T>
void ReadValue(const Json& j, T& out, ReadContext& ctx) {
    using namespace fields_detail;
    if constexpr (HasFieldCodec<T>) {
        FieldCodec<T>::Read(j, out, ctx);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) ctx.Fail(fmt::format("expected true or false, got {}", DescribeJson(j)));
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(j, out, ctx);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) ctx.Fail(fmt::format("expected a number, got {}", DescribeJson(j)));
        const double d = j.get<double>();
        // A double beyond a float's range would turn into infinity (and the conversion is undefined).
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
            ctx.Fail(fmt::format("{} is out of range for a {}-bit number", j.dump(), 8 * sizeof(T)));
        out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) ctx.Fail(fmt::format("expected a string, got {}", DescribeJson(j)));
        out = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (NamedEnum<T>) {
            if (j.is_string()) {
                const auto& text = j.get_ref<const std::string&>();
                for (const auto& [value, name] : EnumNames<T>::values)
                    if (name == text) {
                        out = value;
                        return;
                    }
                std::vector<std::string_view> names;
                for (const auto& entry : EnumNames<T>::values) names.push_back(entry.second);
                ctx.Fail(fmt::format("'{}' is not one of {}", text, EnumChoices(names.data(), names.size())));
            }
        }
        std::underlying_type_t<T> raw{};
        ReadInteger(j, raw, ctx);
        out = static_cast<T>(raw);
        if constexpr (NamedEnum<T>) {
            // An integer must be one of the named values: anything else fails later, far from the file.
            bool named = false;
            for (const auto& entry : EnumNames<T>::values) named = named || entry.first == out;
            if (!named) ctx.Fail(fmt::format("{} is not a value of this enum", raw));
        }
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        ReadQuat(j, out, ctx);
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        ReadLayerMask(j, out, ctx);
    } else if constexpr (IsGlmVec<T>::value) {
        constexpr auto n = IsGlmVec<T>::length;
        if (!j.is_array() || j.size() != static_cast<std::size_t>(n))
            ctx.Fail(fmt::format("expected an array of {} numbers, got {}", n, DescribeJson(j)));
        for (glm::length_t i = 0; i < n; ++i) {
            FieldScope scope(ctx, static_cast<std::size_t>(i));
            ReadValue(j[static_cast<std::size_t>(i)], out[i], ctx);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) ctx.Fail(fmt::format("expected an array, got {}", DescribeJson(j)));
        T values;
        values.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldScope scope(ctx, i);
            typename T::value_type v{};
            ReadValue(j[i], v, ctx);
            values.push_back(std::move(v));
        }
        out = std::move(values);
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) ctx.Fail(fmt::format("expected an object, got {}", DescribeJson(j)));
        T values;
        for (auto it = j.begin(); it != j.end(); ++it) {
            FieldScope scope(ctx, it.key());
            typename T::mapped_type v{};
            ReadValue(it.value(), v, ctx);
            values.emplace(it.key(), std::move(v));
        }
        out = std::move(values);
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::target;
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string() && !j.is_number_integer())
            ctx.Fail(fmt::format("expected a reference (text, an integer id or null), got {}", DescribeJson(j)));
        const std::string text = j.is_string() ? j.get<std::string>() : j.dump();
        Object* resolved = ctx.ResolveReference(text);
        Target* target = RefTarget<Target>(resolved);
        if (!target)
            ctx.Fail(dynamic_cast<GameObject*>(resolved)
                         ? fmt::format("object '{}' has no {}", text, ShortTypeName(typeid(Target)))
                         : fmt::format("'{}' is not of type {}", text, ShortTypeName(typeid(Target))));
        out = T(target);
    } else if constexpr (HasFields<T>) {
        ReadFields(out, j, ctx);
    } else {
        static_assert(kUnsupported<T>, "this field type has no content form");
    }
}

template <class T>
Json WriteValue(const T& value, WriteContext& ctx) {
    using namespace fields_detail;
    if constexpr (HasFieldCodec<T>) {
        return FieldCodec<T>::Write(value, ctx);
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (NamedEnum<T>) {
            for (const auto& [v, name] : EnumNames<T>::values)
                if (v == value) return Json(std::string(name));
        }
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        // All four parts: a copy must come out exactly as the original.
        return Json::array({value.x, value.y, value.z, value.w});
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        return WriteLayerMask(value);
    } else if constexpr (IsGlmVec<T>::value) {
        Json out = Json::array();
        for (glm::length_t i = 0; i < IsGlmVec<T>::length; ++i) out.push_back(value[i]);
        return out;
    } else if constexpr (IsVector<T>::value) {
        Json out = Json::array();
        for (const auto& v : value) out.push_back(WriteValue(static_cast<const typename T::value_type&>(v), ctx));
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        Json out = Json::object();
        for (const auto& [k, v] : value) out[k] = WriteValue(v, ctx);
        return out;
    } else if constexpr (IsRef<T>::value) {
        const Object* target = value ? AsObject(value.get()) : nullptr;
        return target ? ctx.NameReference(*target) : Json(nullptr);
    } else if constexpr (HasFields<T>) {
        return WriteFields(value, ctx);
    } else {
        static_assert(kUnsupported<T>, "this field type has no content form");
    }
}

template <class T>
void ReadFields(T& value, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail(fmt::format("expected an object of fields, got {}", DescribeJson(j)));
    FieldReader reader(j, ctx);
    if constexpr (HasFields<T>) value.Fields(reader);
    reader.Finish();
}

template <class T>
Json WriteFields(const T& value, WriteContext& ctx) {
    FieldWriter writer(ctx);
    // Fields is one declaration for reading and writing, so it is not const; the writer only reads.
    if constexpr (HasFields<T>) const_cast<T&>(value).Fields(writer);
    return writer.Take();
}

}  // namespace engine
