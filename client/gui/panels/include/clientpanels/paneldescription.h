// CPanelDescription: the panel that explains one thing the player can use (a skill, a feat, a
// mode): its icon, its name as the title and its description, in a scrolling text with an OK
// button. CPanelSpellDescription fills it from a spell's rules entry.
//
// Ownership: made on the heap and opened on top; it deletes itself when it is closed.
#pragma once

#include <cstdint>

#include "guitoolkit/panelmessage.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CPanelDescription : public CPanelOkScroll {
public:
    CPanelDescription(const CTavString& a_sTitle, const CTavString& a_sText, const CResRef& a_cIcon);
    // The title and the text by talk-table reference.
    CPanelDescription(int32_t a_nTitleStrRef, int32_t a_nTextStrRef, const CResRef& a_cIcon);

    CTavString m_sTitle;
    CTavString m_sDescription;
    CResRef m_cIcon;
};

class CPanelSpellDescription : public CPanelDescription {
public:
    // An unknown spell shows an empty panel.
    explicit CPanelSpellDescription(int32_t a_nSpellId);

    int32_t m_nSpellId;
};
