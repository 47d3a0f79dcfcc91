// The program's version information, filled once at start from the values
// the build gives.
#pragma once

#include "core/types.h"

const RMyVerInfo& MyVerInfo();
QString ProductNameText();
