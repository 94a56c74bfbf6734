// The description panels: the title over the description in the scrolling text of an OK panel.
#include "clientpanels/paneldescription.h"

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "tavbase/tlktable.h"

namespace paneldescription_cpp {

// The sign is tested before the cast, since -1 would otherwise become 4294967295 and be looked up
// as a real reference. A negative reference or an absent table gives empty text.
CTavString Text(int32_t a_nStrRef)
{
    return g_pTlkTable != nullptr && a_nStrRef >= 0 ? g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef))
                                                    : CTavString("");
}

// The title "Light" with the text "Glows." becomes "Light", a blank line, then "Glows."; an empty
// title still leaves the two line breaks in front.
CTavString Body(const CTavString& a_sTitle, const CTavString& a_sText)
{
    return a_sTitle + CTavString("\n\n") + a_sText;
}

const CQDSpell* Spell(int32_t a_nSpellId)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpellId)
                                                                     : nullptr;
}

}  // namespace paneldescription_cpp

CPanelDescription::CPanelDescription(const CTavString& a_sTitle, const CTavString& a_sText, const CResRef& a_cIcon)
    : CPanelOkScroll(paneldescription_cpp::Body(a_sTitle, a_sText)),
      m_sTitle(a_sTitle),
      m_sDescription(a_sText),
      m_cIcon(a_cIcon)
{
}

CPanelDescription::CPanelDescription(int32_t a_nTitleStrRef, int32_t a_nTextStrRef, const CResRef& a_cIcon)
    : CPanelDescription(paneldescription_cpp::Text(a_nTitleStrRef), paneldescription_cpp::Text(a_nTextStrRef),
                        a_cIcon)
{
}

// The initializer has no place for a local variable, so the spell is looked up anew for each
// argument. When the rules or the spell are absent, title and text are empty and the icon is
// default-built, yet m_nSpellId still keeps the id that was asked for.
CPanelSpellDescription::CPanelSpellDescription(int32_t a_nSpellId)
    : CPanelDescription(paneldescription_cpp::Spell(a_nSpellId) != nullptr
                            ? paneldescription_cpp::Text(paneldescription_cpp::Spell(a_nSpellId)->m_nName)
                            : CTavString(""),
                        paneldescription_cpp::Spell(a_nSpellId) != nullptr
                            ? paneldescription_cpp::Text(paneldescription_cpp::Spell(a_nSpellId)->m_nDescription)
                            : CTavString(""),
                        paneldescription_cpp::Spell(a_nSpellId) != nullptr
                            ? paneldescription_cpp::Spell(a_nSpellId)->m_cIcon
                            : CResRef()),
      m_nSpellId(a_nSpellId)
{
}
