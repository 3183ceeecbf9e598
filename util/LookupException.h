// Errors of the dataref set-up.
#pragma once

#include <stdexcept>
#include <string>

namespace Sablek {

// Base of the set-up errors; DataRefCore's constructor logs these before rethrowing, while other
// exceptions pass unlogged.
class LookupException : public std::runtime_error {
public:
    explicit LookupException(const std::string& message) : std::runtime_error(message) {}
};

class NotFoundException : public LookupException {
public:
    explicit NotFoundException(const std::string& message) : LookupException(message) {}
};

class NotWriteableException : public LookupException {
public:
    explicit NotWriteableException(const std::string& message) : LookupException(message) {}
};

class IncompatibleTypeException : public LookupException {
public:
    explicit IncompatibleTypeException(const std::string& message) : LookupException(message) {}
};

// Not a LookupException, so a handler for LookupException does not catch it; its message is empty.
class DataRefNotPublishedException : public std::runtime_error {
public:
    DataRefNotPublishedException() : std::runtime_error("") {}
};

} // namespace Sablek
