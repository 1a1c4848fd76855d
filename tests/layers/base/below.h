// SPDX-License-Identifier: GPL-3.0-or-later
// A back-edge written with blanks: the layer check must see it.
#pragma once

#  include "filter/above.h"
