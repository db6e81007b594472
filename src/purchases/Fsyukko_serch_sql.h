#pragma once
// The stock-issue search's conditions live with the search.
#include "Fsyukko_serch.h"
