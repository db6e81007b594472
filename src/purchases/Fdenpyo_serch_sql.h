#pragma once
// The purchase-line search's conditions live with the search.
#include "Fdenpyo_serch.h"
