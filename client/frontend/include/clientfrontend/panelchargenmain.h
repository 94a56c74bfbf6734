// Character generation lives with the character-generation screens; its callers in the front end
// keep reaching it by this name.
#pragma once

#include "clientchargen/panelchargenmain.h"
