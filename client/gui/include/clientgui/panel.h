// The panel base lives with the GUI toolkit; this name stays for the panels that include it.
#pragma once

#include "guitoolkit/panel.h"
