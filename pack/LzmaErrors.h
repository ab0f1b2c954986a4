#pragma once

#include "platform/Errors.h"

#include <string>

namespace norva {

// Failures of the LZMA layer; every text begins with "lzma: ", or with the
// pack entry it met in front of that.
class ECompressError : public Exception {
public:
    explicit ECompressError(const std::string& text) : Exception("lzma: " + text) {}
    // The failure told of the entry whose stream it met: "<entry>: lzma: ...".
    ECompressError(const std::string& entry, const ECompressError& failure) : Exception(entry + ": " + failure.what())
    {
    }
};

// The compressed data is corrupt; Code() tells which check found it.
class ECompressDataError : public ECompressError {
public:
    explicit ECompressDataError(int code);
    ECompressDataError(const std::string& entry, const ECompressDataError& failure)
        : ECompressError(entry, failure), code_(failure.code_)
    {
    }
    int Code() const { return code_; }

private:
    int code_;
};

// Anything else that goes wrong inside the encoder or the decoder.
class ECompressInternalError : public ECompressError {
public:
    using ECompressError::ECompressError;
};

// Codes of ECompressDataError, in the order in which the decoder checks them.
enum TLzmaDataErrorCode : int {
    ldePropertiesMissing = 1,
    ldeDictionarySizeMissing = 2,
    ldePropertiesTooLarge = 3,
    ldeSetupCorrupt = 4,
    ldeDataCorrupt = 5,
    ldeStreamEnded = 6,
    ldeDictionaryTooLarge = 7,
};

} // namespace norva
