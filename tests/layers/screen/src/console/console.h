// The console header the include above names.
#pragma once
