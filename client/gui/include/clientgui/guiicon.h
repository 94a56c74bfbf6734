// The icons of items, traps and radial entries are the GUI toolkit's (guitoolkit/guiicon.h).
#pragma once

#include "guitoolkit/guiicon.h"
