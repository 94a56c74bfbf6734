// CPanelFeatDescription: the description panel of a feat (its name over its description, with its
// icon), as character generation shows it; the spell book's metamagic rows open it from their help
// buttons. OpenDescriptionOnTop opens a description panel modal on top of everything.
//
// Ownership: made on the heap; the panel deletes itself when it closes. Without a GUI manager
// nothing could close it, so OpenDescriptionOnTop deletes it at once.
#pragma once

#include <cstdint>

#include "clientpanels/paneldescription.h"

class CPanelFeatDescription : public CPanelDescription {
public:
    // An unknown feat shows an empty panel.
    explicit CPanelFeatDescription(int32_t a_nFeat);

    int32_t m_nFeat;
};

// Opens the panel on top; answers the panel, or null when there was no GUI to open it in.
CPanel* OpenDescriptionOnTop(CPanel* a_pPanel);
