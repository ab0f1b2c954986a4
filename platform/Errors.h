#pragma once

#include <stdexcept>
#include <string>

namespace norva {

// The general failure. Its text is exactly what the user is shown, so callers
// build it from the system's own message texts.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// File-stream failures keep distinct classes so that callers can tell an
// unopenable file from a broken read or write.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file that could be opened but another program holds exclusively (a pack
// that another setup reads). Its text is that of EFCreateError; a caller that
// knows who holds the file can say so instead.
class EFileHeldError : public EFCreateError {
public:
    using EFCreateError::EFCreateError;
};

class EReadError : public Exception {
public:
    using Exception::Exception;
};

class EWriteError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kCannotCreateFile = "Не могу создать файл %s";
inline constexpr const char* kCannotOpenFile = "Не могу открыть файл %s";
inline constexpr const char* kStreamReadError = "Ошибка чтения потока";
inline constexpr const char* kStreamWriteError = "Ошибка записи потока";

} // namespace norva
