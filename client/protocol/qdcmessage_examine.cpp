// The examine pop-ups (major 27): items, creatures, placeables, traps and doors fill the examine
// panel of their kind.
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelexamine.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace qdcmessage_examine {

constexpr uint32_t kInvalidObject = 0x7f000000;
constexpr uint16_t kPortraitByName = 0xfffe;
constexpr uint16_t kTextureResourceType = 3;
constexpr uint32_t kNoDescription = 6792;
constexpr uint32_t kUnnamedTrap = 67643;
constexpr uint32_t kTrapSentence = 53139;
// The difficulty words from easy (0) to impossible (4).
constexpr uint32_t kDifficultyWords[] = {53144, 53143, 53142, 53141, 53140};
constexpr uint32_t kExperienceLabel = 314;
constexpr uint32_t kGoldLabel = 6407;

CTavString TalkText(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

// Takes a pointer to the member that holds the wanted table, so one helper serves them all. The
// result is borrowed from the rules' unique_ptr and must not be deleted. It is null when the
// rules, their tables or this one table are not loaded.
const C2DA* Table(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable)
{
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pTables != nullptr ? (l_pTables->*a_pTable).get() : nullptr;
}

// A table that is not loaded gives an empty string, so callers can build a name from the result
// without a test of their own.
CTavString TableString(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    const C2DA* l_pTable = Table(a_pTable);
    CTavString l_sValue;
    if (l_pTable != nullptr) {
        l_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue);
    }
    return l_sValue;
}

bool TextureExists(const CTavString& a_sName)
{
    const CResRef l_cName(a_sName.CStr());
    return l_cName.IsValid() && g_pTavResMan != nullptr &&
           g_pTavResMan->Exists(l_cName, kTextureResourceType, nullptr) != 0;
}

CPanelExamine* OpenPanel(CQDClientApp* a_pApp, int32_t a_bItem)
{
    return OpenExaminePanel(a_pApp != nullptr ? a_pApp->GetGuiInGame() : nullptr, a_bItem);
}

}  // namespace qdcmessage_examine

int CQDCMessage::HandleGuiInfoPopup(uint8_t a_nMinor)
{
    switch (a_nMinor) {
    case 2:
        return HandleItemExamine();
    case 3:
        return HandleExamineMessage();
    case 4:
        return HandlePlaceableExamine();
    case 5:
        return HandleTrapExamine();
    case 6:
        return HandleDoorExamine();
    default:
        return 0;
    }
}

// The panel is opened before anything is read, and the reads go on without it, so the item's flags
// are updated even if no panel can be shown. l_bFlagA decides the layout: only when it is set does
// the message hold the usable flag, the property count and the properties.
int CQDCMessage::HandleItemExamine()
{
    using namespace qdcmessage_examine;
    CPanelExamine* l_pOpened = OpenPanel(m_pApp, 1);
    CPanelExamineItem* l_pPanel = l_pOpened != nullptr ? l_pOpened->AsItemExaminePanel() : nullptr;
    const uint32_t l_oidItem = ReadObjectId();
    if (l_oidItem == kInvalidObject) {
        // The item went before the pop-up could show it.
        if (l_pPanel != nullptr) {
            l_pPanel->CloseOnTop(0);
        }
        return 0;
    }
    const uint32_t l_oidSecond = ReadObjectId();
    const int32_t l_bFlagA = ReadBool();
    CQDCItem* l_pItem = m_pApp != nullptr ? m_pApp->GetClientItem(l_oidItem) : nullptr;
    // Starts from the item's own flag, so writing it back below changes nothing when the message
    // does not bring a new one.
    int32_t l_bFlagD = l_pItem != nullptr ? l_pItem->m_bUsable : 0;
    if (l_bFlagA != 0) {
        l_bFlagD = ReadBool();
    }
    if (l_pItem != nullptr && !IsReadOverflow()) {
        l_pItem->m_bIdentified = l_bFlagA;
        l_pItem->m_bUsable = l_bFlagD;
    }
    if (l_pPanel != nullptr) {
        l_pPanel->SetItem(l_oidItem);
    }
    const CTavString l_sName = ReadBool() != 0 ? ReadString(32) : ReadLocText();
    // The leading bit works the other way round from its neighbours: when set, the byte is absent
    // and counts as 0.
    const uint8_t l_nByte = ReadBool() != 0 ? 0 : ReadByte(8);
    const int32_t l_nValueA = ReadInt(32);
    const int32_t l_nValueB = ReadInt(32);
    // Held in 64 bits so that -1 can mean "not sent" without clashing with a real value: a sent
    // 0xffffffff stays 4294967295.
    const int64_t l_nValueC = ReadBool() != 0 ? static_cast<int64_t>(ReadDword(32)) : -1;
    const uint16_t l_nCount = l_bFlagA != 0 ? ReadWord(16) : 0;
    if (l_pPanel != nullptr) {
        l_pPanel->SetDetails(l_sName, l_nValueA, l_nValueB, l_nValueC, l_nByte, l_nCount, l_oidSecond);
    }
    if (l_bFlagA != 0) {
        // The count comes from the message, so the loop also stops at the first overflow; a count
        // of 65535 in a short message ends as soon as the data runs out. Each line is tested again
        // after its reads, which keeps a half-read property off the panel.
        for (uint32_t i = 0; i < l_nCount && !IsReadOverflow(); ++i) {
            const uint16_t l_nProperty = ReadWord(16);
            const uint16_t l_nSubtype = ReadWord(16);
            const uint16_t l_nCostValue = ReadWord(16);
            const uint8_t l_nParameter = ReadByte(8);
            const int32_t l_bMarked = ReadBool();
            if (!IsReadOverflow() && l_pPanel != nullptr) {
                l_pPanel->AddPropertyLine(l_nProperty, l_nSubtype, l_nCostValue, l_nParameter, l_bMarked);
            }
        }
        if (l_pPanel != nullptr) {
            l_pPanel->FinishPropertyList();
        }
    }
    // Success means the message was used up exactly. The panel may already be filled when this
    // returns 0.
    return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
}

// Reads the object and its description, then a bit that selects one of two forms. If it is clear,
// the message ends there and the panel builds the header itself. If it is set, name, portrait,
// health, reaction and challenge rating follow, then two optional parts: effect icons and a pair
// of numbers.
int CQDCMessage::HandleExamineMessage()
{
    using namespace qdcmessage_examine;
    CPanelExamine* l_pOpened = OpenPanel(m_pApp, 0);
    CPanelExamine* l_pPanel = l_pOpened != nullptr ? l_pOpened->AsExaminePanel() : nullptr;
    const uint32_t l_oidObject = ReadObjectId();
    if (l_pPanel != nullptr) {
        l_pPanel->SetObject(l_oidObject, CPanelExamine::kModeObject);
    }
    CResRef l_cSound;
    CTavString l_sDescription;
    if (ReadBool() != 0) {
        l_sDescription = ReadString(32);
    } else {
        ReadStrRefOrString(l_sDescription, l_cSound);
    }
    if (ReadBool() == 0) {
        if (l_pPanel != nullptr && !IsReadOverflow()) {
            l_pPanel->BuildClientHeader();
            l_pPanel->SetDescription(l_sDescription);
        }
        return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
    }

    CTavString l_sFirst;
    CTavString l_sLast;
    // A set bit means a name in two parts, each a string reference or a text; a clear bit means
    // one plain string, which leaves l_sLast empty.
    if (ReadBool() != 0) {
        ReadStrRefOrString(l_sFirst, l_cSound);
        ReadStrRefOrString(l_sLast, l_cSound);
    } else {
        l_sFirst = ReadString(32);
    }
    const CTavString l_sName = l_sFirst + " " + l_sLast;

    const uint16_t l_nPortraitId = ReadWord(16);
    CTavString l_sPortrait;
    // Ids below 0xfffe are rows of the portrait table, and the file name is "po_", the row's
    // BaseResRef and the size letter "M". The two highest ids, 0xfffe and 0xffff, say that the
    // name itself follows in the message.
    if (l_nPortraitId < kPortraitByName) {
        l_sPortrait = CTavString("po_") + TableString(&CQDTwoDimArrays::m_pPortraits, l_nPortraitId, "BaseResRef");
    } else {
        l_sPortrait = ReadResRef(16).GetResRefStr();
        // A custom portrait the installation lacks in the medium size shows the default face.
        if (!IsReadOverflow() && !TextureExists(l_sPortrait + "M")) {
            l_sPortrait = l_nPortraitId == kPortraitByName ? "po_hu_f_99_" : "po_hu_m_99_";
        }
    }
    const CResRef l_cPortrait((l_sPortrait + "M").CStr());

    const uint8_t l_nHealth = ReadByte(8);
    const uint8_t l_nReaction = ReadByte(8);
    const float l_fChallengeRating = ReadBool() != 0 ? ReadFloat(1.0f, 32) : CPanelExamine::kNoChallengeRating;
    if (l_pPanel != nullptr && !IsReadOverflow()) {
        l_pPanel->SetHeader(l_sName, l_cPortrait, l_nHealth, l_nReaction, l_fChallengeRating);
        // The description has to be set before the numbers further down, which are appended to it.
        l_pPanel->SetDescription(l_sDescription);
    }

    if (ReadBool() != 0) {
        const uint8_t l_nCount = ReadByte(8);
        std::vector<uint8_t> l_aIcons;
        // The icons are gathered first and handed over together, so a list cut short by an
        // overflow does not reach the panel.
        for (uint32_t i = 0; i < l_nCount && !IsReadOverflow(); ++i) {
            l_aIcons.push_back(ReadByte(8));
        }
        if (l_pPanel != nullptr && !IsReadOverflow()) {
            l_pPanel->SetEffectIcons(l_aIcons);
        }
    }
    if (ReadBool() != 0) {
        const int32_t l_nSigned = ReadInt(32);
        const uint32_t l_nUnsigned = ReadDword(32);
        if (l_pPanel != nullptr && !IsReadOverflow()) {
            CTavString l_sNumbers;
            // The first number is signed and the second unsigned, matching how they were read.
            // Values of 150 and 40 give a blank line, then the experience label with ": 150", then
            // the gold label with " 40". The label strings are temporaries that live until this
            // statement ends, so their CStr pointers hold for the call.
            l_sNumbers.Format("\n\n%s: %d\n%s %u", TalkText(kExperienceLabel).CStr(), l_nSigned,
                              TalkText(kGoldLabel).CStr(), l_nUnsigned);
            l_pPanel->AppendDescription(l_sNumbers);
        }
    }
    return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
}

// Doors and placeables share one message layout and differ only in the call that tells the panel
// its object. The stock "no description" text replaces an empty localized text only; an empty
// plain string is shown as it is.
int CQDCMessage::HandlePlaceableOrDoorExamine(bool a_bDoor)
{
    using namespace qdcmessage_examine;
    CPanelExamine* l_pOpened = OpenPanel(m_pApp, 0);
    CPanelExamine* l_pPanel = l_pOpened != nullptr ? l_pOpened->AsExaminePanel() : nullptr;
    const uint32_t l_oidObject = ReadObjectId();
    if (l_pPanel != nullptr) {
        if (a_bDoor) {
            l_pPanel->SetObject(l_oidObject, CPanelExamine::kModeDoor);
        } else {
            l_pPanel->SetPlaceable(l_oidObject);
        }
    }
    CTavString l_sDescription;
    if (ReadBool() != 0) {
        l_sDescription = ReadString(32);
    } else {
        l_sDescription = ReadLocText();
        if (l_sDescription.IsEmpty()) {
            l_sDescription = TalkText(kNoDescription);
        }
    }
    if (l_pPanel != nullptr && !IsReadOverflow()) {
        l_pPanel->SetDescription(l_sDescription);
    }
    return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
}

int CQDCMessage::HandlePlaceableExamine()
{
    return HandlePlaceableOrDoorExamine(false);
}

int CQDCMessage::HandleDoorExamine()
{
    return HandlePlaceableOrDoorExamine(true);
}

// Unlike the other pop-ups, this one reads the whole message before it opens a panel, so a trap
// the player does not know, or a message cut short, opens nothing. With a good message but no
// panel it still returns 1.
int CQDCMessage::HandleTrapExamine()
{
    using namespace qdcmessage_examine;
    const uint32_t l_oidTrapped = ReadObjectId();
    const int32_t l_bKnown = ReadBool();
    CTavString l_sName;
    if (ReadBool() != 0) {
        l_sName = ReadString(32);
    }
    const uint8_t l_nTrapType = ReadByte(8);
    const uint8_t l_nDifficulty = ReadByte(8);
    if (IsReadOverflow() || l_bKnown == 0) {
        return 0;
    }
    CPanelExamine* l_pOpened = OpenPanel(m_pApp, 0);
    CPanelExamine* l_pPanel = l_pOpened != nullptr ? l_pOpened->AsExaminePanel() : nullptr;
    if (l_pPanel == nullptr) {
        return 1;
    }
    int32_t l_nTitle = 0;
    const C2DA* l_pTraps = Table(&CQDTwoDimArrays::m_pTraps);
    // When the table or the entry is missing, the panel's title is left as it was.
    if (l_pTraps != nullptr && l_pTraps->GetINTEntry(l_nTrapType, CTavString("TrapName"), l_nTitle) != 0) {
        l_pPanel->m_sTitle = TalkText(static_cast<uint32_t>(l_nTitle));
    }
    CTavString l_sSentence;
    // The difficulty indexes the word list: 0 gives string 53144 and 4 gives 53140. From 5
    // upwards, or without a talk table, the sentence stays empty and the description begins with
    // the two line breaks.
    if (l_nDifficulty < std::size(kDifficultyWords) && g_pTlkTable != nullptr) {
        // The word goes into custom token 0 before the sentence is fetched, so the token is in
        // place for that fetch. This replaces whatever token 0 held in the shared table, and the
        // new value stays after the pop-up.
        g_pTlkTable->PutCustomToken(0, TalkText(kDifficultyWords[l_nDifficulty]));
        CTlkFetchResult l_result;
        if (g_pTlkTable->Fetch(kTrapSentence, l_result) != 0) {
            l_sSentence = l_result.m_sText;
        }
    }
    CTavString l_sDescription = l_sSentence + "\n\n" + (l_sName.IsEmpty() ? TalkText(kUnnamedTrap) : l_sName);

    CQDGameObject* l_pGame = m_pApp != nullptr ? m_pApp->GetGameObject(l_oidTrapped) : nullptr;
    CQDCObject* l_pObject = l_pGame != nullptr ? l_pGame->AsClientObject() : nullptr;
    const uint8_t l_nType = l_pObject != nullptr ? l_pObject->m_nObjectType : 0;
    // Also guards the icon code below, which uses l_pObject without a null test. That relies on 0,
    // the type given to a missing object, being none of these three types.
    const bool l_bTrappable =
        l_nType == QD_OBJECT_TYPE_TRIGGER || l_nType == QD_OBJECT_TYPE_PLACEABLE || l_nType == QD_OBJECT_TYPE_DOOR;
    auto l_giveIcon = [&] {
        if (!l_bTrappable) {
            return;
        }
        // An icon the object already has is kept; only a missing one is looked up, in the
        // IconResRef column of the trap type's row.
        if (!l_pObject->m_cTrapIcon.IsValid()) {
            l_pObject->m_cTrapIcon = CResRef(TableString(&CQDTwoDimArrays::m_pTraps, l_nTrapType, "IconResRef").CStr());
        }
        // The kind's own icon, which it keeps once made.
        if (CQDCTrigger* l_pTrigger = l_pObject->AsClientTrigger()) {
            l_pTrigger->SetTrapIcon(l_nTrapType);
        } else if (CQDCPlaceable* l_pPlaceable = l_pObject->AsClientPlaceable()) {
            l_pPlaceable->SetTrapIcon(l_nTrapType);
        } else if (CQDCDoor* l_pDoor = l_pObject->AsClientDoor()) {
            l_pDoor->SetTrapIcon(l_nTrapType);
        }
    };
    l_giveIcon();
    if (l_sDescription.IsEmpty()) {
        l_sDescription = TalkText(kNoDescription);
        l_giveIcon();
    }
    l_pPanel->SetDescription(l_sDescription);
    l_pPanel->SetObject(l_oidTrapped, CPanelExamine::kModeModel);
    return 1;
}
