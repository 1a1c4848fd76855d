// SPDX-License-Identifier: GPL-3.0-or-later
// The front-end interface lives in the base layer now; this name stays until the desktop code
// includes "base/front_end.h" itself.
#pragma once

#include "base/front_end.h"
