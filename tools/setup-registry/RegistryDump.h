#pragma once

#include "registry/ShareRegistry.h"

#include <ostream>

namespace norva {

// The tree as indented text: one line per node, "name [kind]" and, when the
// node has one, " = value"; line breaks inside values are shown as "\n".
void DumpRegistry(const TShareRegistry& registry, std::ostream& out);

} // namespace norva
