#pragma once

// The utilities every subsystem shares: paths, directories and drives,
// texts, and unique identifiers.
#include "config/Drives.h"
#include "config/PathUtils.h"
#include "config/TextUtils.h"
#include "config/UniqueId.h"
