// Errors of the platform layer. Errors travel as exceptions; Abort is the silent one that ends
// the running user action without a message.
#pragma once
#include <stdexcept>
#include <string>

namespace vcl {

// Any error meant to be shown to the user; what() is the text shown.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// The silent abort: the user-action entry swallows it without showing anything.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// Errors of an in-memory table or a field (wrong state, unknown field, bad conversion).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// Ends the running operation silently.
[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace vcl
