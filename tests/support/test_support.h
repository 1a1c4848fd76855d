// SPDX-License-Identifier: GPL-3.0-or-later
// Every test helper at once, for the window tests; an engine test includes only the ones it uses.
#pragma once

#include "support/cli_run.h"
#include "support/run_fixture.h"
#include "support/scripted_front_end.h"
#include "support/shipped_lists.h"
#include "support/test_files.h"
