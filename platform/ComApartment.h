#pragma once

namespace norva::platform {

// COM for the calling thread as long as the object lives, which the shell's
// objects (shortcuts) need: the program makes one on its user-interface
// thread at the start and keeps it to the end. Raises Exception with
// "CoInitialize failed (0x%.8x)" (the system's result code) when the system
// refuses; the program does not start then. POSIX has no COM: the object
// does nothing there.
// Threads: made and destroyed on the same thread.
class TComApartment {
public:
    TComApartment();
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;
    ~TComApartment();
};

} // namespace norva::platform
