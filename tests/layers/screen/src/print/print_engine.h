// An engine header above the console's level that draws on it: the layer check must refuse it.
#pragma once
#include "console/console.h"
