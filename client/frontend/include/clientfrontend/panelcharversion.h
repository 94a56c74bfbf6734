// CPanelCharVersion ("PRE_CHAR_VERSION"): opens over the character selection panel when the server
// holds another version of the character the player chose. It shows both versions side by side
// (name, up to three classes with levels, experience) and sends the player's pick (2/11): 1 keeps
// the server's version (the first column), 0 the player's. The client protocol makes it, opens it
// on top and fills the first column; the panel fills the second from the selection panel. It
// deletes itself when it closes.
#pragma once

#include <cstdint>

#include "clientfrontend/guiselectbutton.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CPanelCharVersion final : public CPanelCentered {
public:
    static constexpr int32_t kShownClasses = 3;
    static constexpr uint32_t kStrRefExperience = 314;

    CPanelCharVersion();
    ~CPanelCharVersion() override;

    // The one panel open now, or null: a server that reports the versions again refills it
    // instead of stacking another over it.
    static CPanelCharVersion* Current();

    // The server's version: classes 0 to 2 (further ones are not shown) and the experience.
    void FillServerColumn(uint8_t a_nClassCount, const int32_t* a_pClasses, const uint8_t* a_pLevels,
                          uint32_t a_nExperience);
    // The player's version, from the selection panel's sheet or its selected character's file.
    void FillLocalColumn();
    void OnModelLoaded() override;
    // The game-menu key: as Cancel.
    int OnEscape() override;
    void Accept();
    void Cancel();

    // "%s (%d)" of the class name and level; "%s: %d" of STRREF 314 and the experience.
    static CTavString ClassLine(uint8_t a_nClass, int32_t a_nLevel);
    static CTavString ExperienceLine(uint32_t a_nExperience);

    CGuiLabel m_name1;
    CGuiLabel m_name2;
    CGuiLabel m_experience1;
    CGuiLabel m_experience2;
    CGuiLabel m_aClasses1[kShownClasses];
    CGuiLabel m_aClasses2[kShownClasses];
    CGuiSelectButton m_aChoices[2];
    CGuiTabGroup m_choices;
    CGuiTextButton m_okButton;
    CGuiTextButton m_cancelButton;
    // What the labels show, as set (the labels' text objects join lines).
    CTavString m_asColumn1[kShownClasses + 1];
    CTavString m_asColumn2[kShownClasses + 1];
    CTavString m_sName;

private:
    void SetLine(CGuiLabel& r_label, CTavString& r_sShown, const CTavString& a_sText);
    void CloseAndDelete();
};
