// The shell header the upward include above names.
#pragma once
