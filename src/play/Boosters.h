#pragma once

// The booster stock is a rule of the profile and the configuration, so it
// lives with the match records; this path stays for the play screen's code
// that already names it.
#include "match/Boosters.h"
