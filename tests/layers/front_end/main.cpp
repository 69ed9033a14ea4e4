// A front end without a screen that reaches the shell and storage: the front-end check must
// refuse the shell always, and storage where its list does not name it.
#include "formats/character.h"
#include "shell/configuration.h"
#include "storage/data_file.h"
