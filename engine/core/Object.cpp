/*
 * Ties an object's lifetime to its table slot, taken on construction and given up on destruction,
 * and derives its default text from its runtime type.
 */
#include "engine/core/Object.h"

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace engine {
namespace {
std::atomic<std::uint64_t> g_nextInstanceId{1};
}

Object::Object() : m_id(ObjectTable::Add(*this)), m_instanceId(g_nextInstanceId++) {}

Object::~Object() { ObjectTable::Remove(m_id); }

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name when demangling fails.
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc; freeing null is harmless.
    std::free(demangled);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string Object::ToString() const { return ShortTypeName(typeid(*this)); }

std::string DescribeObject(const Object* object) { return object ? object->ToString() : std::string{}; }

}  // namespace engine
