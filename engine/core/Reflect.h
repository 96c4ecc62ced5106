#pragma once
// What a type tells about itself so that content files can name its values and fill its
// fields. Nothing here reads or writes a file, and nothing here depends on anything but the
// standard library: the content loader (engine/content/Fields.h) does the reading, so any
// subsystem can describe its types without sitting under the loader.
//
// Fields. A component or data asset declares its authored fields once, as a visitor:
//
//   template <class F> void Fields(F& f) { f("m_SwipeThreshold", m_SwipeThreshold); f("m_Tiles", m_Tiles); }
//
// and that one declaration reads it from a content file, writes it out for printing, and
// copies it when a template or live object is instantiated. The field types the loader
// understands are listed in Fields.h.
//
// Enum names. An enum whose values appear by name in content files (integers are read too):
//
//   template <> struct engine::EnumNames<InputDirections> {
//       static constexpr std::pair<InputDirections, std::string_view> values[] = {
//           {InputDirections::East, "East"}, {InputDirections::North, "North"}, ...};
//   };
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

template <class E>
struct EnumNames {};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

// The name EnumNames gives a value; empty when it gives none.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::values)
        if (v == value) return name;
    return {};
}

}  // namespace engine
