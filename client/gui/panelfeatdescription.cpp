/*
 * Builds a feat's description panel from the rules and talk tables, and offers a helper that opens
 * a heap-allocated panel on top or deletes it.
 */
#include "clientgui/panelfeatdescription.h"

#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/guiman.h"
#include "tavbase/tlktable.h"

namespace panelfeatdescription_cpp {

// The sign is tested before the cast, because -1 as uint16_t would become feat 65535.
const CQDFeat* Feat(int32_t a_nFeat)
{
    return g_pRules != nullptr && a_nFeat >= 0 ? g_pRules->GetFeat(static_cast<uint16_t>(a_nFeat)) : nullptr;
}

CTavString Text(int32_t a_nStrRef)
{
    return g_pTlkTable != nullptr && a_nStrRef >= 0 ? g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef))
                                                    : CTavString("");
}

}  // namespace panelfeatdescription_cpp

namespace pfd = panelfeatdescription_cpp;

CPanelFeatDescription::CPanelFeatDescription(int32_t a_nFeat)
    : CPanelDescription(pfd::Feat(a_nFeat) != nullptr ? pfd::Feat(a_nFeat)->GetNameText() : CTavString(""),
                        pfd::Feat(a_nFeat) != nullptr ? pfd::Text(pfd::Feat(a_nFeat)->m_nDescriptionStrref) : CTavString(""),
                        pfd::Feat(a_nFeat) != nullptr ? pfd::Feat(a_nFeat)->m_cIcon : CResRef()),
      m_nFeat(a_nFeat)
{
}

// The panel is deleted when there is no GUI manager, so the caller must go on with the returned
// pointer, which may be null, and drop the one it passed in.
CPanel* OpenDescriptionOnTop(CPanel* a_pPanel)
{
    if (a_pPanel == nullptr) {
        return nullptr;
    }
    if (GetGuiMan() == nullptr) {
        delete a_pPanel;
        return nullptr;
    }
    a_pPanel->OpenOnTop();
    return a_pPanel;
}
