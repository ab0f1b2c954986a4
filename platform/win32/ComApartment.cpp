#include "platform/ComApartment.h"

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/win32/System.h"

#include <objbase.h>

namespace norva::platform {

namespace {

constexpr const char* kCoInitializeFailed = "CoInitialize failed (0x%.8x)";

} // namespace

TComApartment::TComApartment()
{
    // A single-threaded apartment, as the window system's thread wants it;
    // S_FALSE (already initialised on this thread) counts and is undone too.
    const HRESULT result = ::CoInitialize(nullptr);
    if (FAILED(result))
        throw Exception(Format(kCoInitializeFailed, static_cast<unsigned>(result)));
}

TComApartment::~TComApartment()
{
    ::CoUninitialize();
}

} // namespace norva::platform
