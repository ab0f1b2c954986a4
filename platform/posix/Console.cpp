#include "platform/Console.h"

namespace norva::platform {

// The standard streams already carry UTF-8 wherever they lead.
struct TConsoleStreams::State {
};

TConsoleStreams::TConsoleStreams() = default;

TConsoleStreams::~TConsoleStreams() = default;

} // namespace norva::platform
