#pragma once

// The utilities every subsystem shares: paths and directories, texts, and
// unique identifiers.
#include "config/PathUtils.h"
#include "config/TextUtils.h"
#include "config/UniqueId.h"
