/*
 * Builds a data error's text from the check's code and keeps both.
 */
#include "pack/LzmaErrors.h"

#include "platform/Format.h"

namespace norva {

ECompressDataError::ECompressDataError(int code)
    : ECompressError(Format("Compressed data is corrupted (%d)", code)), code_(code)
{
}

} // namespace norva
