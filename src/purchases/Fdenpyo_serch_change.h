#pragma once
// The bulk change of the found purchase lines lives with the search.
#include "Fdenpyo_serch.h"
