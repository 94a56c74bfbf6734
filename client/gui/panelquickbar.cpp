// The quick bar's slots: what the server fills in and what the player's changes report back.
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"

// Empties the slot to a default entry before setting the kind, so no field of the former kind
// survives. Returns null for a slot outside the bar; the setters test for that, which is why
// ReportSlot can index m_aSlots without a check of its own.
CPanelQuickBar::CEntry* CPanelQuickBar::BeginEntry(uint8_t a_nSlot, uint8_t a_nKind)
{
    if (a_nSlot >= kEntries) {
        return nullptr;
    }
    m_aSlots[a_nSlot] = CEntry();
    m_aSlots[a_nSlot].m_nKind = a_nKind;
    return &m_aSlots[a_nSlot];
}

// An empty slot has kind 0, which ReportSlot handles in its default branch.
void CPanelQuickBar::ClearSlot(uint8_t a_nSlot)
{
    if (BeginEntry(a_nSlot, 0) != nullptr) {
        ReportSlot(a_nSlot);
    }
}

// The fields must be filled before ReportSlot is called, because it sends what is stored in the
// slot. The other setters follow the same order.
void CPanelQuickBar::SetItemEntry(uint8_t a_nSlot, uint32_t a_oidItem, int32_t a_nValue, uint32_t a_oidSecond)
{
    if (CEntry* l_pEntry = BeginEntry(a_nSlot, 1)) {
        l_pEntry->m_oidItem = a_oidItem;
        l_pEntry->m_nValue = a_nValue;
        l_pEntry->m_oidSecond = a_oidSecond;
        ReportSlot(a_nSlot);
    }
}

void CPanelQuickBar::SetSpellEntry(uint8_t a_nSlot, uint8_t a_nClassSlot, uint32_t a_nSpell, uint8_t a_nThird,
                                   uint8_t a_nFourth)
{
    if (CEntry* l_pEntry = BeginEntry(a_nSlot, 2)) {
        l_pEntry->m_nClassSlot = a_nClassSlot;
        l_pEntry->m_nSpell = a_nSpell;
        l_pEntry->m_anSpellBytes[0] = a_nThird;
        l_pEntry->m_anSpellBytes[1] = a_nFourth;
        ReportSlot(a_nSlot);
    }
}

void CPanelQuickBar::SetNumberEntry(uint8_t a_nSlot, uint8_t a_nKind, int32_t a_nValue)
{
    if (CEntry* l_pEntry = BeginEntry(a_nSlot, a_nKind)) {
        l_pEntry->m_nValue = a_nValue;
        ReportSlot(a_nSlot);
    }
}

void CPanelQuickBar::SetPlainEntry(uint8_t a_nSlot, uint8_t a_nKind)
{
    if (BeginEntry(a_nSlot, a_nKind) != nullptr) {
        ReportSlot(a_nSlot);
    }
}

// The blueprint and the name are both sent only for kinds 11 to 17; ReportSlot picks the sender by
// kind, not by the setter used.
void CPanelQuickBar::SetCreatorEntry(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cBlueprint,
                                     const CTavString& a_sName)
{
    if (CEntry* l_pEntry = BeginEntry(a_nSlot, a_nKind)) {
        l_pEntry->m_cResRef = a_cBlueprint;
        l_pEntry->m_sText = a_sName;
        ReportSlot(a_nSlot);
    }
}

void CPanelQuickBar::SetTextEntry(uint8_t a_nSlot, const CTavString& a_sFirst, const CTavString& a_sSecond)
{
    if (CEntry* l_pEntry = BeginEntry(a_nSlot, 18)) {
        l_pEntry->m_sText = a_sFirst;
        l_pEntry->m_sSecondText = a_sSecond;
        ReportSlot(a_nSlot);
    }
}

// ReportSlot sends the name for kinds 29 and 30.
void CPanelQuickBar::SetResRefEntry(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cName)
{
    if (CEntry* l_pEntry = BeginEntry(a_nSlot, a_nKind)) {
        l_pEntry->m_cResRef = a_cName;
        ReportSlot(a_nSlot);
    }
}

void CPanelQuickBar::SetObjectEntry(uint8_t a_nSlot, int32_t a_nNumber, uint16_t a_nWord, uint32_t a_oidObject)
{
    if (CEntry* l_pEntry = BeginEntry(a_nSlot, 39)) {
        l_pEntry->m_nValue = a_nNumber;
        l_pEntry->m_nWord = a_nWord;
        l_pEntry->m_oidObject = a_oidObject;
        ReportSlot(a_nSlot);
    }
}

// Shares m_nSpell and the first spell byte with the spell entry; kind 44 is what tells the two
// apart.
void CPanelQuickBar::SetAbilityEntry(uint8_t a_nSlot, uint32_t a_nAbility, uint8_t a_nLevel)
{
    if (CEntry* l_pEntry = BeginEntry(a_nSlot, 44)) {
        l_pEntry->m_nSpell = a_nAbility;
        l_pEntry->m_anSpellBytes[0] = a_nLevel;
        ReportSlot(a_nSlot);
    }
}

// Only notes the creature; the slots stay as they are.
void CPanelQuickBar::UpdateForCreature(uint32_t a_oidCreature)
{
    m_oidUpdatedFor = a_oidCreature;
}

void CPanelQuickBar::ReportSlot(uint8_t a_nSlot)
{
    // While the flag is 0 a change stays local: it is neither recorded nor sent, so slots can be
    // filled without a report going back.
    if (m_bSendChanges == 0) {
        return;
    }
    // Recorded before the message object is looked up, so the list also holds changes that could
    // not be sent.
    m_aReportedSlots.push_back(a_nSlot);
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    if (l_pMessage == nullptr) {
        return;
    }
    const CEntry& r_entry = m_aSlots[a_nSlot];
    switch (r_entry.m_nKind) {
    case 1:
        l_pMessage->SendQuickbarItemSlot(a_nSlot, r_entry.m_oidItem, r_entry.m_nValue, r_entry.m_oidSecond);
        break;
    case 2:
        // Packs four fields into one number: spell in bits 0 to 11, fourth byte in 16 to 19, class
        // slot in 20 and 21, third byte in 23 to 28. The masks keep a large value from spilling
        // into its neighbour. Class slot 1, spell 5, third 2 and fourth 3 give 0x1130005.
        l_pMessage->SendQuickbarSpellSlot(
            a_nSlot, (static_cast<uint32_t>(r_entry.m_nClassSlot & 0x3u) << 20) | (r_entry.m_nSpell & 0xFFFu) |
                         (static_cast<uint32_t>(r_entry.m_anSpellBytes[0] & 0x3Fu) << 23) |
                         (static_cast<uint32_t>(r_entry.m_anSpellBytes[1] & 0xFu) << 16));
        break;
    case 11: case 12: case 13: case 14: case 15: case 16: case 17:
        l_pMessage->SendQuickbarNamedSlot(a_nSlot, r_entry.m_nKind, r_entry.m_cResRef, r_entry.m_sText);
        break;
    case 18:
        l_pMessage->SendQuickbarTextSlot(a_nSlot, r_entry.m_sText, r_entry.m_sSecondText);
        break;
    case 29: case 30:
        l_pMessage->SendQuickbarResRefSlot(a_nSlot, r_entry.m_nKind, r_entry.m_cResRef);
        break;
    case 39:
        // The number takes the upper 16 bits and the word the lower: 2 and 5 give 0x20005. The
        // shift is done unsigned so that a negative number is shifted as a plain bit pattern.
        l_pMessage->SendQuickbarObjectSlot(
            a_nSlot, static_cast<int32_t>((static_cast<uint32_t>(r_entry.m_nValue) << 16) | r_entry.m_nWord),
            r_entry.m_oidObject);
        break;
    case 44:
        // Ability in bits 0 to 11, level in bits 16 to 19: ability 0x12 at level 3 gives 0x30012.
        l_pMessage->SendQuickbarAbilitySlot(
            a_nSlot, (r_entry.m_nSpell & 0xFFFu) | (static_cast<uint32_t>(r_entry.m_anSpellBytes[0] & 0xFu) << 16));
        break;
    default:
        // The number kinds and the kinds without fields; the senders refuse any other kind.
        if (l_pMessage->SendQuickbarNumberSlot(a_nSlot, r_entry.m_nKind, r_entry.m_nValue) == 0) {
            // Tried only when the number sender returned 0 for this kind.
            l_pMessage->SendQuickbarPlainSlot(a_nSlot, r_entry.m_nKind);
        }
        break;
    }
}
