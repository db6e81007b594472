#pragma once
// The daily-report line search's conditions live with the search.
#include "Fnippo_serch.h"
