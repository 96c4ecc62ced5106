#pragma once
// Errors as values. Whatever can fail because of a file (a scene, a level, an asset, a script)
// returns a Result: the value, or an Error naming the file, the place in it and the reason.
//
//   engine::Result<Level> r = LoadLevel(path);
//   if (!r) return r.error();          // passed up untouched
//   Use(*r);
//
// The error is printed once, by whoever meets the user (a command's exit, the window's
// terminal, the frame loop for a load nobody waits on), never logged on the way up and never
// read back out of the log. Deep readers may still throw ContentError (engine/core/Errors.h),
// which carries the same Error; the function that starts the load catches it and returns it.
//
// Not an exception hierarchy and not a log: a plain value, cheap to move, compared by fields.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// Why a file could not be used. Every part but the reason may be empty or 0.
struct Error {
    std::string file;     // content path ("assets/levels/sandbox.json") or the path as given
    int line = 0;         // 1-based line in the file; 0 when unknown
    int column = 0;       // 1-based column; 0 when unknown
    std::string place;    // where in the document: "object 'hero', component 'GridEntity', field 'm_Target'"
    std::string reason;   // what is wrong: "unknown field"

    // One line: "file:line:column: place: reason", leaving out what is empty or 0.
    std::string Message() const;

    friend bool operator==(const Error&, const Error&) = default;
};

// A value of T, or an Error. Converts to true when it holds the value.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The error; only when !ok().
    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// Success with nothing to hand back, or an Error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

using Status = Result<void>;

}  // namespace engine
