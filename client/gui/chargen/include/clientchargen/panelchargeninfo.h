// CPanelCharGenInfo ("CG_CHAR_INFO"): the last step before Play. First and last name, age and
// description are typed, the deity comes from a prompt (stored at once, kept after Cancel), the
// sound set is picked from the sets of the character's gender (a click on the picked set plays
// its next sound, 0 to 48 in turn), and Random proposes names for the race and gender. OK
// stores the typed fields and closes with 0x8007; Cancel and Escape close with 2.
//
// Stored as typed, within bounds: names cut to 250 characters and the description to 8192, each
// without colour tokens; the age is the leading signed decimal number of its text (no locale),
// held within 32 bits.
#pragma once

#include <cstdint>

#include "clientchargen/panelchargensteps.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guiscrolllist.h"

class CPanelEditPopup;

class CPanelCharGenInfo final : public CPanelCharGenStep {
public:
    static constexpr uint32_t kResultInformation = 0x8007;
    static constexpr int32_t kNameLength = 250;
    static constexpr int32_t kDescriptionLength = 8192;
    static constexpr uint16_t kLastSound = 48;
    static constexpr uint32_t kDeityPrompt = 8156;

    explicit CPanelCharGenInfo(uint32_t a_oidCharacter);
    ~CPanelCharGenInfo() override;

    void OnModelLoaded() override;
    void Refresh() override;

    void OnOk();
    void OnDeity();
    void OnDeityEntered(const CTavString& a_sText);
    void OnRandomName();
    void FillSoundSets();
    int OnSoundSetSelected(int32_t a_nIndex);

    // The leading signed decimal number of the text, within 32 bits; 0 without a digit.
    static int32_t ParseAge(const CTavString& a_sText);
    // The first a_nLength characters, without colour tokens.
    static CTavString Bounded(const CTavString& a_sText, int32_t a_nLength);
    // Whether a row of the sound-set table is offered to a character of that gender.
    static bool OffersSoundSet(uint16_t a_nRow, uint8_t a_nGender, uint8_t a_nRowGender, uint8_t a_nType);

    CCharGenLabel m_ageLabel;
    CCharGenLabel m_firstNameLabel;
    CCharGenLabel m_lastNameLabel;
    CCharGenLabel m_soundSetLabel;
    CGuiEditBox m_firstNameEdit;
    CGuiEditBox m_lastNameEdit;
    CGuiEditBox m_ageEdit;
    CGuiScrollEdit m_descEdit;
    CGuiScrollList m_soundSets;
    CCharGenButton m_deityButton;
    CCharGenButton m_randomButton;
    // The sound-set rows of the list's entries.
    std::vector<uint16_t> m_rows;
    uint16_t m_nSound = 0;
    int32_t m_nLastSelected = -1;
    // The sounds played, for the record (row, sound).
    std::vector<std::pair<uint16_t, uint16_t>> m_played;
    CPanelEditPopup* m_pPrompt = nullptr;
    int32_t m_bFilled = 0;
};
