// The game master's panels of the HUD: the task bar, the object chooser and the creator.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"
#include "clientpanels/paneldmchooser.h"
#include "clientpanels/paneldmcreator.h"
#include "clientpanels/paneldmtaskbar.h"


