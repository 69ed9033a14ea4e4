// A front end without a screen that reaches the shell: the front-end check must refuse it.
#include "formats/character.h"
#include "shell/configuration.h"
