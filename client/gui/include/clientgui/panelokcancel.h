// The message panels live with the GUI toolkit; this name stays for the code that includes it.
#pragma once

#include "guitoolkit/panelmessage.h"
