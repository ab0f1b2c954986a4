#pragma once

namespace norva::platform {

// Turns an interrupt (Ctrl+C) or a termination request into a flag that the
// owner polls, instead of ending the process on the spot: a program that is
// halfway through writing files can then stop at a point where it can clean
// up. The previous handling returns when the object goes.
//
// One object at a time per process; create and destroy it on the main thread.
class TInterruptCatcher {
public:
    // hangUp: the loss of the terminal (SIGHUP) counts as a request too.
    explicit TInterruptCatcher(bool hangUp = false);
    TInterruptCatcher(const TInterruptCatcher&) = delete;
    TInterruptCatcher& operator=(const TInterruptCatcher&) = delete;
    ~TInterruptCatcher();

    // Whether an interrupt or termination request has arrived since the
    // object was made.
    bool Requested() const;
    // Requires: Requested(). Ends the process by the request that arrived,
    // as it would have ended without this object.
    [[noreturn]] void EndAsRequested() const;
};

} // namespace norva::platform
