#include "clientgui/panelpartybar.h"

#include <algorithm>
#include <memory>

#include "client/qdcplayer.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"

void CPanelPartyBar::AddPartyMember(uint32_t a_oidCreature)
{
    if (FindMember(a_oidCreature) == nullptr) {
        m_aMembers.push_back({a_oidCreature, CTavString()});
    }
}

void CPanelPartyBar::RenameMember(uint32_t a_oidCreature, const CTavString& a_sName)
{
    for (Member& r_member : m_aMembers) {
        if (r_member.m_oidCreature == a_oidCreature) {
            r_member.m_sName = a_sName;
        }
    }
}

const CPanelPartyBar::Member* CPanelPartyBar::FindMember(uint32_t a_oidCreature) const
{
    for (const Member& r_member : m_aMembers) {
        if (r_member.m_oidCreature == a_oidCreature) {
            return &r_member;
        }
    }
    return nullptr;
}

void CPanelPartyBar::AddPartyMember(uint32_t a_oidCreature, CQDCCreature* a_pCreature)
{
    for (Member& r_member : m_aMembers) {
        if (r_member.m_oidCreature == a_oidCreature) {
            r_member.m_bDeleted = 0;
            if (a_pCreature != nullptr) {
                r_member.m_bHasCreature = 1;
            }
            return;
        }
    }
    Member l_member{a_oidCreature, CTavString()};
    l_member.m_bHasCreature = a_pCreature != nullptr ? 1 : 0;
    m_aMembers.push_back(l_member);
}

void CPanelPartyBar::MarkAllDeleted()
{
    for (Member& r_member : m_aMembers) {
        r_member.m_bDeleted = 1;
    }
}

void CPanelPartyBar::RemoveDeleted()
{
    for (const Member& r_member : m_aMembers) {
        if (r_member.m_bDeleted != 0 && r_member.m_oidCreature == m_oidSelected) {
            m_oidSelected = QD_OBJECT_INVALID;
        }
    }
    std::erase_if(m_aMembers, [](const Member& a_member) { return a_member.m_bDeleted != 0; });
}

void CPanelPartyBar::RemovePartyMember(uint32_t a_oidCreature)
{
    std::erase_if(m_aMembers, [&](const Member& a_member) { return a_member.m_oidCreature == a_oidCreature; });
    if (m_oidSelected == a_oidCreature) {
        m_oidSelected = QD_OBJECT_INVALID;
    }
}

void CPanelPartyBar::DungeonMasterAddEveryone(CQDClientApp* a_pApp)
{
    if (a_pApp == nullptr || IsDungeonMasterConnection(a_pApp) == 0) {
        return;
    }
    MarkAllDeleted();
    const uint32_t l_oidOwn = a_pApp->GetPlayerCreatureId();
    for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : a_pApp->GetInternal()->m_aPlayerList) {
        const uint32_t l_oidCreature = r_pPlayer->m_nCreatureId;
        if (l_oidCreature == QD_OBJECT_INVALID || l_oidCreature == l_oidOwn) {
            continue;
        }
        AddPartyMember(l_oidCreature, a_pApp->GetClientCreature(l_oidCreature));
    }
    RemoveDeleted();
}

void CPanelPartyBar::Refresh(CQDClientApp* a_pApp)
{
    ++m_nRefreshes;
    DungeonMasterAddEveryone(a_pApp);
}
