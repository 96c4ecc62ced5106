#pragma once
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

}  // namespace engine
