#pragma once
// The engine's exceptions: programming errors (an argument out of range) and failures deep
// inside a reader that the function starting the load turns into a Result (ContentError).
#include "engine/core/Result.h"

#include <stdexcept>
#include <string>

namespace engine {

// An enum argument outside its range; the message names the parameter.
class ArgumentOutOfRange : public std::out_of_range {
public:
    explicit ArgumentOutOfRange(const std::string& parameter)
        : std::out_of_range("Specified argument was out of the range of valid values. (Parameter '" +
                            parameter + "')"),
          m_parameter(parameter) {}
    // With a message of its own: "message (Parameter 'name')".
    ArgumentOutOfRange(const std::string& parameter, const std::string& message)
        : std::out_of_range(message + " (Parameter '" + parameter + "')"), m_parameter(parameter) {}
    const std::string& ParamName() const { return m_parameter; }

private:
    std::string m_parameter;
};

// A lookup by name (input map, action, resource) found nothing.
class NotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A content file that cannot be used. Thrown by readers deep in a document and caught where
// the load began, which returns error() as a Result; what() is error().Message().
class ContentError : public std::runtime_error {
public:
    explicit ContentError(Error error) : std::runtime_error(error.Message()), m_error(std::move(error)) {}
    // A reason that already names its file and place (nested or older texts).
    explicit ContentError(const std::string& message) : ContentError(Error{.reason = message}) {}
    const Error& error() const { return m_error; }

private:
    Error m_error;
};

}  // namespace engine
