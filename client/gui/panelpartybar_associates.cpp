// The party bar's walk over the associates it shows.
#include "clientapp/qdclientapp.h"
#include "clientgui/panelpartybar.h"
#include "clientworld/qdccreature.h"

namespace panelpartybar_associates_cpp {

bool IsAssociate(uint32_t a_oidMember, uint32_t a_nType, uint32_t a_oidMaster)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetClientCreature(a_oidMember) : nullptr;
    return l_pCreature != nullptr && l_pCreature->m_nAssociateType == a_nType &&
           (a_oidMaster == QD_OBJECT_INVALID || l_pCreature->m_oidMaster == a_oidMaster);
}

}  // namespace panelpartybar_associates_cpp

// Restarts the walk and returns its first match. Call this before GetNextAssociate, then repeat
// GetNextAssociate with the same type and master until QD_OBJECT_INVALID comes back. There is one
// cursor per panel, so two walks cannot be interleaved.
uint32_t CPanelPartyBar::GetFirstAssociate(uint32_t a_nType, uint32_t a_oidMaster)
{
    m_nAssociateCursor = 0;
    return GetNextAssociate(a_nType, a_oidMaster);
}

uint32_t CPanelPartyBar::GetNextAssociate(uint32_t a_nType, uint32_t a_oidMaster)
{
    while (m_nAssociateCursor < m_aMembers.size()) {
        // The cursor steps past the member before the test, so the next call resumes behind the
        // one returned. If members 1 and 3 match, the first call returns member 1 and leaves the
        // cursor at 2.
        const uint32_t l_oidMember = m_aMembers[m_nAssociateCursor++].m_oidCreature;
        if (panelpartybar_associates_cpp::IsAssociate(l_oidMember, a_nType, a_oidMaster)) {
            return l_oidMember;
        }
    }
    return QD_OBJECT_INVALID;
}

// Counts from the cursor to the end without moving it, so the member returned last is not
// included.
int32_t CPanelPartyBar::GetRemainingAssociates(uint32_t a_nType, uint32_t a_oidMaster) const
{
    int32_t l_nCount = 0;
    for (size_t i = m_nAssociateCursor; i < m_aMembers.size(); ++i) {
        if (panelpartybar_associates_cpp::IsAssociate(m_aMembers[i].m_oidCreature, a_nType, a_oidMaster)) {
            ++l_nCount;
        }
    }
    return l_nCount;
}

int32_t CPanelPartyBar::IndexOf(uint32_t a_oidCreature) const
{
    for (size_t i = 0; i < m_aMembers.size(); ++i) {
        if (m_aMembers[i].m_oidCreature == a_oidCreature) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

uint32_t CPanelPartyBar::MemberAt(int32_t a_nIndex) const
{
    // The sign is tested first because a negative index would turn into a huge size_t.
    return a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < m_aMembers.size()
               ? m_aMembers[static_cast<size_t>(a_nIndex)].m_oidCreature
               : QD_OBJECT_INVALID;
}
