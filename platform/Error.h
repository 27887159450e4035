#pragma once

#include <stdexcept>
#include <string>

namespace keplo {

/// The project's error: what failed, on which object, and the system's own message.
/// Subsystems with an exception type of their own (the archive engine) derive from it or stand beside it.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    Error(std::string what, std::string object, std::string systemMessage)
        : std::runtime_error(Compose(what, object, systemMessage)),
          what_(std::move(what)),
          object_(std::move(object)),
          systemMessage_(std::move(systemMessage)) {}

    const std::string& Operation() const { return what_; }
    const std::string& Object() const { return object_; }
    const std::string& SystemMessage() const { return systemMessage_; }

  private:
    static std::string Compose(const std::string& what, const std::string& object, const std::string& sys) {
        std::string s = what;
        if (!object.empty())
            s += " \"" + object + "\"";
        if (!sys.empty())
            s += ": " + sys;
        return s;
    }

    std::string what_, object_, systemMessage_;
};

}  // namespace keplo
