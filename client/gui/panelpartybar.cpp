#include "clientgui/panelpartybar.h"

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
