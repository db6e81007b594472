#pragma once
// The bulk change of the found daily-report lines lives with the search.
#include "Fnippo_serch.h"
