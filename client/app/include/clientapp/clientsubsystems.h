// The client's later subsystems as far as the application object, its start-up and its frame
// reach them: the client module and its area, the GUI manager and the in-game GUI, the AI list,
// the mouse cursor table, the remote administration and the smaller services that start-up makes.
// Each class holds what the application calls today; the steps that build the subsystem complete
// the class in place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientadmin.h"
#include "clientcontrol/qdcmousecursor.h"
#include "clientgui/chatwindow.h"
#include "clienthud/qdguiingame.h"
#include "clienthud/qdlevelup.h"
#include "clienthud/qdquickchat.h"
#include "clientgui/panel.h"
#include "clientgui/panelactionqueue.h"
#include "clientgui/panelareamap.h"
#include "clientgui/panelbarter.h"
#include "clientgui/panelcharactersheet.h"
#include "clientgui/panelexamine.h"
#include "clientgui/paneldeathoptions.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelpartybar.h"
#include "clientgui/panelplayerstate.h"
#include "clientgui/panelportal.h"
#include "clientgui/panelspellbook.h"
#include "clientgui/panelstore.h"
#include "clientgui/qdcjournal.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelfade.h"
#include "guitoolkit/timegraph.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcsoundset.h"
#include "clientworld/qdcstore.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDClientAppInternal;
class CPanel;

// The remote administration of a server (clientadmin.h).

// The client's half of a store and the creature sound sets; start-up makes them so that the code
// reading them finds them made (the journal and the quick-chat menu have headers of their own).
class CQDClientApp;
class CQDCWalkMeshCache {};

// The player information of the client's server connection: the expansion flags the server
// requires of its game masters' palettes.
class CQDClientConnectionInfo {
public:
    uint8_t m_nFlags = 0;
};

// The frame's profile marks and time graph are the GUI toolkit's (guitoolkit/timegraph.h).
