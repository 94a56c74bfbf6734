// The level-up process (major 29), the quick bar's slots (30), the game master's chooser, palettes
// and module list (31), and the module's time of day, pause and server notices (major 3).
#include <algorithm>
#include <memory>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcaddobjects.h"
#include "clientprotocol/qdcclientitem.h"
#include "clientpanels/panelquickbar.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "net/networklayer.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace qdcmessage_levelup {

// Stands for "no object" in an item slot: both ids start with it and keep it when their presence
// bit is clear.
constexpr uint32_t kInvalidId = 0x7f000000;
constexpr int kQuickbarSlots = 36;
// The item parameter's value when the slot's first item is absent.
constexpr int32_t kNoItemValue = 0xff0000;
constexpr uint16_t kPaletteResourceType = 2030;
// The game master's palettes, in the order the message carries them.
const char* const kPalettes[7] = {"CREATUREPALCUS", "ITEMPALCUS",   "ENCOUNTERPALCUS", "WAYPOINTPALCUS",
                                  "TRIGGERPALCUS",  "PORTALPALCUS", "PLACEABLEPALCUS"};
// Entries of this category carry a second name, two numbers and six flags after the fields that
// all entries have.
constexpr int32_t kCategoryCreatures = 5;
constexpr uint32_t kChatTypeCombat = 128;

// The pending quick-bar refresh bits.
constexpr uint32_t kRefreshFeats = 0x4;
constexpr uint32_t kRefreshModes = 0x8;
// Either bit asks for the spell refresh: the mask is 0x60 and the test looks for a non-zero
// overlap.
constexpr uint32_t kRefreshSpells = 0x20 | 0x40;
constexpr uint32_t kRefreshAbilities = 0x4000;

// Gives an empty string when there is no talk table, so callers can append the result without a
// test.
CTavString TalkText(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

}  // namespace qdcmessage_levelup

// Minors 1 and 2 end the process, and 1 also withdraws the level-up offer in the GUI. Minor 4
// brings the flags and starts it. Any other minor does nothing and succeeds as long as it has no
// payload.
int CQDCMessage::HandleLevelUpMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_levelup;
    if (IsReadOverflow()) {
        return 0;
    }
    if (a_nMinor == 1 || a_nMinor == 2) {
        m_pApp->EndLevelUp();
        CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
        if (a_nMinor == 1 && l_pGui != nullptr) {
            l_pGui->SetLevelUpAvailable(0);
        }
    } else if (a_nMinor == 4) {
        const uint8_t l_nCount = ReadByte(8);
        CQDCCreature* l_pCreature = m_pApp->GetPlayerCreature();
        CQDCCreatureStats* l_pStats = l_pCreature != nullptr ? l_pCreature->GetStats() : nullptr;
        // The flags are read even without a creature or its stats, because the check at the end
        // counts the unread bytes. Count 3 means three bits follow the byte.
        if (l_pStats != nullptr) {
            l_pStats->ResetLevelUpFlags(l_nCount);
        }
        for (uint32_t i = 0; i < l_nCount; ++i) {
            const int32_t l_bFlag = ReadBool();
            if (l_pStats != nullptr) {
                l_pStats->SetLevelUpFlag(i, l_bFlag);
            }
        }
        // The flags are in place before the process starts.
        m_pApp->StartLevelUp();
    }
    return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
}

// Reads an item embedded in a quick-bar record, creating it when the client does not know the id
// yet. The appearance and then the details are consumed in either case, so the reader ends up at
// the next field of the record.
int CQDCMessage::TakeQuickbarItem(uint32_t a_oidItem)
{
    using namespace qdcmessage_levelup;
    CQDCItemAppearance l_appearance;
    if (ReadItemAppearance(l_appearance) == 0 || IsReadOverflow()) {
        return 0;
    }
    // For an item the client already has, the appearance just read goes unused; its details are
    // still read below.
    if (m_pApp->GetClientItem(a_oidItem) == nullptr) {
        CQDCItem* l_pItem =
            CreateClientItem(l_appearance.m_nBaseItem, l_appearance.m_aModelParts, l_appearance.m_aColors,
                             qdcmessage_addobjects::PlayerGenderLetter(*m_pApp), l_appearance.m_nExtra);
        if (l_pItem == nullptr) {
            return 0;
        }
        // The id is set before the item is entered, and both come before ReadItemDetails, which is
        // given the id alone and not the pointer.
        l_pItem->SetId(a_oidItem);
        if (EnterNewObject(l_pItem, nullptr, 0) == 0) {
            return 0;
        }
    }
    return ReadItemDetails(a_oidItem) != 0 && !IsReadOverflow() ? 1 : 0;
}

// One record of the server's bar (the kind byte, then its fields), handed to the panel's setter
// of its kind; a slot index the bar does not have is read through and changes nothing. 0 when the
// message ended inside the record.
int CQDCMessage::ReadQuickbarSlot(CPanelQuickBar& r_panel, uint8_t a_nSlot)
{
    using namespace qdcmessage_levelup;
    // The bar has slots 0 to 35. For an index of 36 or more the fields are still read, so the
    // reader stays aligned, but no setter is called.
    const bool l_bApply = a_nSlot < kQuickbarSlots;
    const uint8_t l_nKind = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    switch (l_nKind) {
    case 0:
        if (l_bApply) {
            r_panel.ClearSlot(a_nSlot);
        }
        return 1;
    case 1: {
        // These defaults reach the panel when a presence bit is clear. With both bits clear the
        // slot is set with two invalid ids, which is not the same call as ClearSlot for kind 0.
        uint32_t l_oidItem = kInvalidId;
        uint32_t l_oidSecond = kInvalidId;
        int32_t l_nParam = kNoItemValue;
        if (ReadBool() != 0) {
            l_oidItem = ReadObjectId();
            l_nParam = ReadInt(32);
            // The item's own data follows the parameter directly, so it has to be consumed here,
            // before the second presence bit. It is entered in the client's world even when the
            // slot index is out of range.
            if (IsReadOverflow() || TakeQuickbarItem(l_oidItem) == 0) {
                return 0;
            }
        }
        // The second item has an id and its data but no parameter of its own.
        if (ReadBool() != 0) {
            l_oidSecond = ReadObjectId();
            if (IsReadOverflow() || TakeQuickbarItem(l_oidSecond) == 0) {
                return 0;
            }
        }
        if (IsReadOverflow()) {
            return 0;
        }
        // The slot is set once both items were read whole; a failure in the second leaves the slot
        // as it was, though the first item may already exist in the client.
        if (l_bApply) {
            r_panel.SetItemSlot(a_nSlot, l_oidItem, l_nParam, l_oidSecond);
        }
        return 1;
    }
    // Fields in order: class byte, spell as 32 bits, then two more bytes, seven bytes in all after
    // the kind.
    case 2: {
        const uint8_t l_nClassSlot = ReadByte(8);
        const uint32_t l_nSpell = ReadDword(32);
        const uint8_t l_nMetaMagic = ReadByte(8);
        const uint8_t l_nLevel = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_bApply) {
            r_panel.SetSpellSlot(a_nSlot, l_nClassSlot, l_nSpell, l_nMetaMagic, l_nLevel);
        }
        return 1;
    }
    // These kinds share one payload, a single 32-bit value, so it is read once and the inner
    // switch picks the setter. A new kind with this payload needs a case in both switches, or it
    // ends in the inner default.
    case 3: case 4: case 8: case 10: case 27: case 28: case 31: case 32: case 33: case 34: case 37: case 42:
    case 43: case 45: case 46: case 47: case 48: {
        const int32_t l_nValue = ReadInt(32);
        if (IsReadOverflow()) {
            return 0;
        }
        if (!l_bApply) {
            return 1;
        }
        switch (l_nKind) {
        case 3:
            r_panel.SetSkillSlot(a_nSlot, l_nValue);
            break;
        case 4:
            r_panel.SetFeatSlot(a_nSlot, l_nValue);
            break;
        case 8:
            r_panel.SetEmoteSlot(a_nSlot, l_nValue);
            break;
        case 10:
            r_panel.SetModeSlot(a_nSlot, l_nValue);
            break;
        case 27: case 28:
            r_panel.SetDmGoldSlot(a_nSlot, l_nValue);
            break;
        case 31: case 32:
            r_panel.SetDmXpSlot(a_nSlot, l_nValue);
            break;
        case 33: case 34:
            r_panel.SetDmLevelSlot(a_nSlot, l_nValue);
            break;
        case 37:
            r_panel.SetDiceSlot(a_nSlot, l_nValue);
            break;
        case 42:
            r_panel.SetAssociateCommandSlot(a_nSlot, l_nValue);
            break;
        case 43:
            r_panel.SetCancelPolymorphSlot(a_nSlot, l_nValue);
            break;
        // Kinds 45 to 48 arrive here. They share one setter, which is given the kind to tell them
        // apart.
        default:
            r_panel.SetDmAlignmentSlot(a_nSlot, l_nKind, l_nValue);
            break;
        }
        return 1;
    }
    // These kinds have no payload, so there is nothing to read through when the index is out of
    // range.
    case 6: case 7: case 38: case 40: case 41:
        if (l_bApply) {
            switch (l_nKind) {
            case 6:
                r_panel.SetDialogSlot(a_nSlot);
                break;
            case 7:
                r_panel.SetAttackSlot(a_nSlot);
                break;
            case 38:
                r_panel.SetPossessFamiliarSlot(a_nSlot);
                break;
            case 40:
                r_panel.SetExamineSlot(a_nSlot);
                break;
            // Of the kinds in the outer case, just 41 is left for this branch.
            default:
                r_panel.SetBarterSlot(a_nSlot);
                break;
            }
        }
        return 1;
    // No payload here either: the kind byte itself is what the setter receives.
    case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 35: case 36:
        if (l_bApply) {
            r_panel.SetDmCommandSlot(a_nSlot, l_nKind);
        }
        return 1;
    // A blueprint name of up to 16 characters and a text. Both are read before the overflow test,
    // so a half-read record does not reach the panel.
    case 11: case 12: case 13: case 14: case 15: case 16: case 17: {
        const CResRef l_cBlueprint = ReadResRef(16);
        const CTavString l_sText = ReadString(32);
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_bApply) {
            r_panel.SetDmCreatorSlot(a_nSlot, l_nKind, l_cBlueprint, l_sText);
        }
        return 1;
    }
    // Two strings of the same type: the label comes first, and swapping the reads would compile
    // without complaint.
    case 18: {
        const CTavString l_sLabel = ReadString(32);
        const CTavString l_sText = ReadString(32);
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_bApply) {
            r_panel.SetChatTextSlot(a_nSlot, l_sLabel, l_sText);
        }
        return 1;
    }
    case 29: case 30: {
        const CResRef l_cBlueprint = ReadResRef(16);
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_bApply) {
            r_panel.SetDmItemSlot(a_nSlot, l_nKind, l_cBlueprint);
        }
        return 1;
    }
    // Three fields of different widths, 32 and 16 bits and then an object id; the setter takes
    // them in the same order.
    case 39: {
        const int32_t l_nCode = ReadInt(32);
        const uint16_t l_nSelector = ReadWord(16);
        const uint32_t l_oidAssociate = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_bApply) {
            r_panel.SetAssociateActionSlot(a_nSlot, l_nCode, l_nSelector, l_oidAssociate);
        }
        return 1;
    }
    case 44: {
        const uint32_t l_nSpell = ReadDword(32);
        const uint8_t l_nLevel = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_bApply) {
            r_panel.SetSpecialAbilitySlot(a_nSlot, l_nSpell, l_nLevel);
        }
        return 1;
    }
    default:
        // Any other kind is its kind byte alone and leaves the slot as it was.
        return 1;
    }
}

// Reads one slot or the whole bar, then carries out the refreshes that were put off until now.
// Without a panel it returns at once, reads nothing and leaves the pending bits set for a later
// message.
int CQDCMessage::HandleQuickbarMessage(uint8_t a_nSlot, int32_t a_bAll)
{
    using namespace qdcmessage_levelup;
    CPanelQuickBar* l_pPanel = m_pApp->GetQuickBar();
    if (l_pPanel == nullptr) {
        return 0;
    }
    int l_nResult = 1;
    {
        // The server's own entries do not go back to it; sending returns on every way out.
        CQuickBarRestoreScope l_restore(*l_pPanel);
        // The loop runs over a half-open range: slot 5 gives 5 to 6, the whole bar 0 to 36. It
        // counts in int, so slot 255 gives an end of 256 instead of wrapping to 0.
        const int l_nFirst = a_bAll != 0 ? 0 : a_nSlot;
        const int l_nEnd = a_bAll != 0 ? kQuickbarSlots : a_nSlot + 1;
        for (int l_nSlot = l_nFirst; l_nSlot < l_nEnd; ++l_nSlot) {
            // A message cut short keeps the entries already set.
            if (ReadQuickbarSlot(*l_pPanel, static_cast<uint8_t>(l_nSlot)) == 0) {
                l_nResult = 0;
                break;
            }
        }
    }

    // The bits are copied and cleared before the refreshes run, so a bit raised during them waits
    // for the next message and is not wiped. They run after the restore scope has closed, and also
    // when the message was cut short.
    const uint32_t l_nPending = m_nPendingQuickbarRefresh;
    m_nPendingQuickbarRefresh = 0;
    if ((l_nPending & kRefreshModes) != 0) {
        l_pPanel->RefreshModes();
        l_pPanel->RefreshPolymorph();
    }
    if ((l_nPending & kRefreshSpells) != 0) {
        l_pPanel->RefreshSpellCounts();
        for (uint8_t l_nClass = 0; l_nClass < 3; ++l_nClass) {
            l_pPanel->RefreshSpontaneous(l_nClass);
        }
    }
    if ((l_nPending & kRefreshFeats) != 0) {
        l_pPanel->RefreshFeats();
    }
    if ((l_nPending & kRefreshAbilities) != 0) {
        l_pPanel->RefreshAbilityCounts();
    }
    // This refresh has no pending bit and runs after each quick-bar message.
    l_pPanel->RefreshFamiliar();
    return l_nResult;
}

int CQDCMessage::HandleDungeonMasterMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_levelup;
    // The client's guard only spares it work: the server decides who may act as a game master.
    CNetworkLayer* l_pLayer = m_pApp->GetNetworkLayer();
    const bool l_bMasterLogin = l_pLayer != nullptr && l_pLayer->GetGameMasterState() == 1;
    // Either a game master login or enabled cheats lets the message through. Otherwise the rest is
    // skipped, so the unread bytes do not stay behind in the reader.
    if (!l_bMasterLogin && m_pApp->AreCheatsEnabled() == 0) {
        SkipToEnd();
        return 0;
    }
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    CPanelDMChooser* l_pChooser = l_pGui != nullptr ? l_pGui->GetDMChooser() : nullptr;
    switch (a_nMinor) {
    case 2: {
        if (l_pChooser == nullptr) {
            SkipToEnd();
            return 0;
        }
        // A node is named by its area and category together. Both must be read before the node is
        // emptied, or a broken message would clear the wrong one.
        const uint32_t l_oidArea = ReadObjectId();
        const int32_t l_nCategory = ReadInt(32);
        if (IsReadOverflow()) {
            return 0;
        }
        l_pChooser->EmptyNode(l_oidArea, l_nCategory);
        const int32_t l_nCount = ReadInt(32);
        // The count is not checked against the bytes left; the overflow test ends the loop
        // instead. A negative count gives an empty node.
        for (int32_t i = 0; i < l_nCount && !IsReadOverflow(); ++i) {
            const uint32_t l_oidObject = ReadObjectId();
            CTavString l_sLabel = ReadLocText();
            CTavString l_sStatus;
            if (l_nCategory == kCategoryCreatures) {
                const CTavString l_sSecond = ReadLocText();
                const int16_t l_nCurrent = ReadShort(16);
                const int16_t l_nMaximum = ReadShort(16);
                int32_t l_abFlags[6];
                // All six flags are read before one is looked at, since the tests below skip some
                // of them and would otherwise leave bits unread.
                for (int32_t& r_bFlag : l_abFlags) {
                    r_bFlag = ReadBool();
                }
                CTavString l_sJoined;
                // The space goes in when both parts have text: "Grey" and "Wolf" give "Grey Wolf",
                // while "Grey" with an empty second part gives "Grey" and no trailing space.
                l_sJoined.Format(l_sLabel.GetLength() == 0 || l_sSecond.GetLength() == 0 ? "%s%s" : "%s %s",
                                 l_sLabel.CStr(), l_sSecond.CStr());
                l_sLabel = l_sJoined;
                // With 12 and 40 the status begins as " (12/40) "; the texts chosen by the flags
                // are appended after its closing space.
                l_sStatus.Format(" (%d/%d) ", static_cast<int>(l_nCurrent), static_cast<int>(l_nMaximum));
                // Flag 3 outranks flags 0, 1, 2 and 4: when it is set, none of their texts is
                // added.
                if (l_abFlags[3] != 0) {
                    l_sStatus = l_sStatus + TalkText(6838);
                } else {
                    if (l_abFlags[0] != 0) {
                        l_sStatus = l_sStatus + TalkText(6682);
                    }
                    if (l_abFlags[1] != 0) {
                        l_sStatus = l_sStatus + TalkText(86680);
                    }
                    // Flags 0 and 1 add up, but of flags 2 and 4 one text at most appears, and
                    // flag 2 wins.
                    if (l_abFlags[2] != 0) {
                        l_sStatus = l_sStatus + TalkText(6837);
                    } else if (l_abFlags[4] != 0) {
                        l_sStatus = l_sStatus + TalkText(6839);
                    }
                }
                // This flag works the other way round: its text is added when the flag is clear.
                // It stands outside the test of flag 3 and so applies in both cases.
                if (l_abFlags[5] == 0) {
                    l_sStatus = l_sStatus + TalkText(6840);
                }
            }
            // An entry that ran past the end is dropped; the entries before it stay in the node.
            if (IsReadOverflow()) {
                break;
            }
            l_pChooser->AddNodeEntry(l_oidArea, l_nCategory, l_oidObject, l_sLabel, l_sStatus);
        }
        // The node is finished even after a cut-off list, so that each EmptyNode above is matched
        // by a FinishNode.
        l_pChooser->FinishNode(l_oidArea, l_nCategory);
        return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
    }
    case 4:
        if (l_pChooser != nullptr) {
            // The message sends the object before the category, while SelectEntry takes the
            // category before the object.
            const uint32_t l_oidArea = ReadObjectId();
            const uint32_t l_oidObject = ReadObjectId();
            const int32_t l_nCategory = ReadInt(32);
            if (!IsReadOverflow()) {
                l_pChooser->SelectEntry(l_oidArea, l_nCategory, l_oidObject);
            }
        }
        SkipToEnd();
        return 0;
    case 5:
        SkipToEnd();
        return 0;
    case 6:
        return HandleDungeonMasterPalettes();
    case 7:
        return HandleDungeonMasterModuleList();
    case 9: {
        CPanelPartyBar* l_pPartyBar = m_pApp->GetPartyBar();
        if (l_pPartyBar == nullptr) {
            return 0;
        }
        l_pPartyBar->Refresh(m_pApp);
        return 1;
    }
    case 17: {
        const int32_t l_nValue = ReadInt(32);
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_pGui != nullptr && l_pGui->m_pDMTaskBar != nullptr) {
            l_pGui->m_pDMTaskBar->SetDifficultyFromServer(l_nValue);
        }
        return 1;
    }
    default:
        return 1;
    }
}

// Writes seven palettes sent as length and bytes into the TEMPCLIENT directory and then registers
// it as a resource directory. The loop writes the palette at hand and reads the next one at its
// end, so the first is read ahead of it.
int CQDCMessage::HandleDungeonMasterPalettes()
{
    using namespace qdcmessage_levelup;
    const uint8_t l_nFlags = ReadByte(8);
    uint32_t l_nLength = ReadDword(32);
    const uint8_t* l_pBytes = ReadBytes(l_nLength);
    // The first palette is checked before the directory is emptied, so a message broken this early
    // leaves the earlier files alone. A length of 0 is allowed and may come with a null pointer.
    if (IsReadOverflow() || (l_pBytes == nullptr && l_nLength != 0) || g_pTavResMan == nullptr) {
        return 0;
    }
    CQDClientConnectionInfo* l_pInfo = m_pApp->GetServerConnectionInfo();
    if (l_pInfo->m_nFlags != l_nFlags) {
        l_pInfo->m_nFlags = l_nFlags;
    }
    // From here on the old palettes are gone; a failure further down leaves the directory with
    // just the files written so far.
    g_pTavResMan->EmptyDirectory(CTavString("TEMPCLIENT:"), 1, 0);
    g_pTavResMan->CreateDirectory(CTavString("TEMPCLIENT:"));
    for (int i = 0; i < 7; ++i) {
        {
            // Only the fixed names: nothing the server sends chooses where a file goes.
            CTavString l_sFile;
            l_sFile.Format("TEMPCLIENT:%s", kPalettes[i]);
            CTavFile l_file(l_sFile, kPaletteResourceType, "wb");
            // The inner block ends the file object's life before the next palette is read.
            if (!l_file.IsOpen()) {
                return 0;
            }
            // An empty palette skips the write but still leaves its file, opened above, in the
            // directory.
            if (l_nLength != 0 &&
                l_file.Write(l_pBytes, 1, static_cast<int>(l_nLength)) != static_cast<int>(l_nLength)) {
                return 0;
            }
        }
        // After the seventh palette no further length follows; reading one would overflow a
        // complete message.
        if (i == 6) {
            break;
        }
        l_nLength = ReadDword(32);
        l_pBytes = ReadBytes(l_nLength);
        if (IsReadOverflow() || (l_pBytes == nullptr && l_nLength != 0)) {
            return 0;
        }
    }
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    // The directory is taken out and added again once all seven files are written, so a message
    // that failed above does not reach this step.
    g_pTavResMan->RemoveResourceDirectory(CTavString("TEMPCLIENT:"));
    g_pTavResMan->AddResourceDirectory(CTavString("TEMPCLIENT:"));
    return 1;
}

// Rebuilds the module's list from the message, then answers with the ids that the list holds.
int CQDCMessage::HandleDungeonMasterModuleList()
{
    using namespace qdcmessage_levelup;
    CQDCModule* l_pModule = m_pApp->GetModule();
    if (l_pModule == nullptr) {
        SkipToEnd();
        return 0;
    }
    const int32_t l_nCount = ReadInt(32);
    // An entry takes at least its id and two lengths: a count beyond the bytes left is refused
    // before anything is allocated for it.
    const uint32_t l_nEntries = l_nCount > 0 ? static_cast<uint32_t>(l_nCount) : 0;
    // Each entry needs 4 bytes of id and two lengths of 4, so 12 bytes: with 120 unread bytes up
    // to 10 entries pass and 11 are refused. A refused message also empties the list the module
    // had.
    if (IsReadOverflow() || l_nEntries > GetUnreadByteCount() / 12) {
        l_pModule->ResizeDMList(0);
        SkipToEnd();
        return 0;
    }
    // The list is sized before the first insert, using the count that has just passed the check.
    l_pModule->ResizeDMList(static_cast<int32_t>(l_nEntries));
    for (uint32_t i = 0; i < l_nEntries && !IsReadOverflow(); ++i) {
        const uint32_t l_oidObject = ReadObjectId();
        const CTavString l_sName = ReadLocText();
        const CTavString l_sTag = ReadString(32);
        // An entry cut off in the middle is not inserted, and the test after the loop then ends
        // the method without an answer.
        if (!IsReadOverflow()) {
            l_pModule->InsertDMListEntry(l_oidObject, l_sName, l_sTag);
        }
    }
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    // The answer is built from the module's list and not from the message, so it reports the ids
    // the client really holds, in the list's own order.
    std::vector<uint32_t> l_objects;
    l_objects.reserve(static_cast<size_t>(l_pModule->m_nDMListCount));
    for (int32_t i = 0; i < l_pModule->m_nDMListCount; ++i) {
        l_objects.push_back(l_pModule->m_aDMList[static_cast<size_t>(i)].m_oidObject);
    }
    SendDMModuleList(l_objects);
    return 1;
}

// The flag byte tells which fields follow. Flags 0x15 with phase 3 bring the phase byte, a 4-byte
// duration, the second of the three values and the 4-byte word, 11 bytes with the flag byte.
// Everything is read and tested before the module is changed.
int CQDCMessage::HandleModuleTimeOfDay()
{
    using namespace qdcmessage_levelup;
    const uint8_t l_nFlags = ReadByte(8);
    uint8_t l_nPhase = 0;
    uint32_t l_nDuration = 0;
    uint8_t l_anValues[3] = {0, 0, 0};
    uint32_t l_nWord = 0;
    if ((l_nFlags & 0x1) != 0) {
        l_nPhase = ReadByte(8);
        // Just phases 3 and 4 carry a duration; for the others it stays 0 and no bytes are read
        // for it.
        if (l_nPhase == 3 || l_nPhase == 4) {
            l_nDuration = ReadDword(32);
        }
    }
    for (int i = 0; i < 3; ++i) {
        // The three values use bits 0x2, 0x4 and 0x8, for i = 0, 1 and 2. The loop that stores
        // them below must use the same shift.
        if ((l_nFlags & (0x2 << i)) != 0) {
            l_anValues[i] = ReadByte(8);
        }
    }
    if ((l_nFlags & 0x10) != 0) {
        l_nWord = ReadDword(32);
    }
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCModule* l_pModule = m_pApp->GetModule();
    if (l_pModule == nullptr) {
        return 1;
    }
    if ((l_nFlags & 0x1) != 0) {
        CQDCArea* l_pArea = l_pModule->GetCurrentArea();
        // This looks at the phase the module still has, so it must come before SetTimeOfDay. The
        // sky is picked here when the module goes from phase 3 or 4 to phase 1 or 2; other changes
        // leave it to that call.
        if ((l_pModule->m_nTimeOfDay == 3 || l_pModule->m_nTimeOfDay == 4) && l_pArea != nullptr) {
            if (l_nPhase == 1) {
                l_pArea->SelectSky(1);
            } else if (l_nPhase == 2) {
                l_pArea->SelectSky(3);
            }
        }
        // The module applies the phase to the area: lighting, transition, sky, lights and sounds.
        l_pModule->SetTimeOfDay(l_nPhase, l_nDuration, 0);
    }
    for (int i = 0; i < 3; ++i) {
        if ((l_nFlags & (0x2 << i)) != 0) {
            // A value whose bit is clear keeps what the module had; the zero in l_anValues is not
            // copied over it.
            l_pModule->m_anTimeOfDayValues[i] = l_anValues[i];
        }
    }
    if ((l_nFlags & 0x10) != 0) {
        l_pModule->m_nTimeOfDayWord = l_nWord;
    }
    return 1;
}

int CQDCMessage::HandleModulePause()
{
    using namespace qdcmessage_levelup;
    const uint8_t l_nKind = ReadByte(2);
    const int32_t l_bOn = ReadBool();
    const uint16_t l_nCount = ReadWord(16);
    // The list is on the heap because SetPauseState takes over its ownership; l_pExempt is null
    // after that call.
    auto l_pExempt = std::make_unique<std::vector<uint32_t>>();
    // Each id takes four bytes; a count beyond the bytes left stops at the overflow.
    l_pExempt->reserve(std::min<uint32_t>(l_nCount, GetUnreadByteCount() / 4));
    // The reserve above is limited by what the message can hold: a count of 65535 with 40 bytes
    // unread reserves room for 10 ids, not 65535.
    for (uint32_t i = 0; i < l_nCount && !IsReadOverflow(); ++i) {
        l_pExempt->push_back(ReadObjectId());
    }
    // A list cut short is thrown away whole and the pause state stays as it was.
    if (IsReadOverflow()) {
        return 0;
    }
    m_pApp->GetInternal()->SetPauseState(l_nKind, l_bOn, std::move(l_pExempt));
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    if (l_pGui != nullptr && l_pGui->m_pActionQueue != nullptr) {
        // The markers are refreshed after the pause state has been set, not before.
        l_pGui->m_pActionQueue->RefreshTargetMarkers();
    }
    return 1;
}

int CQDCMessage::HandleModuleServerText()
{
    using namespace qdcmessage_levelup;
    const uint8_t l_nKind = ReadByte(8);
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    CTavString l_sText;
    // Kinds 0 and 1 have a text each. Any other kind leaves the text empty, and the chat line is
    // added all the same.
    if (l_nKind == 0) {
        l_sText = TalkText(63259);
    } else if (l_nKind == 1) {
        l_sText = TalkText(63260);
    }
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    if (l_pGui != nullptr) {
        // The array needs its own '\0' because it is turned into a string without a length. The
        // tag it opens is closed by the "</c>" added after the text.
        const char l_aColor[] = {'<', 'c', '\x20', '\xFF', '\x20', '>', '\0'};
        l_pGui->AddChatMessage(CTavString(l_aColor) + l_sText + "</c>", kChatTypeCombat, 0, 0, CResRef());
    }
    return 1;
}
