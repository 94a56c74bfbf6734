// DebugInfo (major 33): the server's internal state of one object, printed into the chat window as
// a framed block of coloured lines. Minor 5 is a plain line; the others carry an object id and the
// payload of their kind, which each dump reads whole before it looks at anything else:
//
//   1 creature:  String tag, String faction, ResRef(16) conversation, Short hp, Short max hp,
//                Short AC, Int AI level, Float challenge rating, String area tag, Dword slot mask,
//                a String tag per set bit 0-17, Dword carried count n, n x String tag
//   2 item:      String tag, Int passive count n, n x Word property id (only when n > 0)
//   3 placeable, 6 door: StrRef-or-string name, String tag, Byte hardness, Short hp, Byte
//                fortitude, Byte reflex, Byte will, ResRef(16) template, String faction,
//                (door) String key tag
//   4 location:  String area tag
//   7 trigger:   StrRef-or-string name, String tag
//
// Counts from the message are held against the bytes left before any list is sized: every String
// takes at least its 4 length bytes, every Word 2.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace qdcmessage_debuginfo {

// Passed with each chat line sent from here, the minor 5 text as well as the framed dumps.
constexpr uint32_t kDebugChatType = 0x10000000u;
// Sets the size of the label table and of the creature dump's string array, and how many mask bits
// are tested. It is part of the message format: another value would change how many tag strings
// are read and shift everything after them.
constexpr int kEquipmentSlots = 18;
// A colour byte of 1 stands for none: a zero byte would end the text.
const std::string kValueToken = "<c\x01\xFF\xFF>";
// White, written after each value in place of a closing tag, so the next label on the same line is
// white again.
const std::string kPlainToken = "<c\xFF\xFF\xFF>";
const std::string kFrameToken = "<c\xFF\xFF\x01>";

// Slot lines in print order; the right ring (slot 8) comes before the left ring (slot 7).
struct SlotLine {
    // Printed exactly as stored, so the indent, colon and trailing space belong to the label.
    const char* m_pLabel;
    // Both the bit number in the message's slot mask and the index into the array of tags read
    // from it.
    int m_nSlot;
};
// Needs a full set of 18 rows, with each slot 0-17 once. A missing row would be zero-filled, and
// its null label would reach std::string in Field, which is undefined behaviour.
constexpr SlotLine kSlotLines[kEquipmentSlots] = {
    {"    Head: ", 0},     {"    Chest: ", 1},   {"    Boots: ", 2},     {"    Arms: ", 3},
    {"    RightHand: ", 4}, {"    LeftHand: ", 5}, {"    Cloak: ", 6},     {"    RightRing: ", 8},
    {"    LeftRing: ", 7}, {"    Neck: ", 9},    {"    Belt: ", 10},     {"    Arrows: ", 11},
    {"    Bullets: ", 12}, {"    Bolts: ", 13},  {"    CWeapon1: ", 14}, {"    CWeapon2: ", 15},
    {"    CWeapon3: ", 16}, {"    CArmor: ", 17},
};
// The two classes that cast without memorizing.
bool IsSpontaneousClass(uint8_t a_nClass) { return a_nClass == 1 || a_nClass == 9; }

// Opens and closes each block; the white token at the end keeps yellow from running on.
std::string FrameLine() { return kFrameToken + "******************" + kPlainToken; }

// Joins label, coloured value and the return to white. The label has no colour token of its own,
// so fields can be chained on one line only because the one before ends in white.
std::string Field(const char* a_pLabel, const std::string& a_sValue)
{
    return std::string(a_pLabel) + kValueToken + a_sValue + kPlainToken;
}

// Copies the characters up to the first zero byte, so the result stays valid after a temporary
// CTavString is gone.
std::string Text(const CTavString& a_sText) { return std::string(a_sText.CStr()); }

// The int32_t parameter widens bytes and shorts first, so a uint8_t of 65 prints as "65" and not
// as the letter A.
std::string Number(int32_t a_nValue) { return std::to_string(a_nValue); }

std::string Position(const Vector& a_vPosition)
{
    CTavString l_sText;
    l_sText.Format("%.2f, %.2f, %.2f", a_vPosition.x, a_vPosition.y, a_vPosition.z);
    return Text(l_sText);
}

// Sends one chat message per line. Callers build the whole block first and call this last, so a
// dump that gives up halfway shows nothing. The GUI pointer must not be null; it is not tested
// here.
void Print(CQDGuiInGame* a_pGui, const std::vector<std::string>& a_lines)
{
    for (const std::string& r_sLine : a_lines) {
        a_pGui->AddChatMessage(CTavString(r_sLine.c_str()), kDebugChatType, 0, 0, CResRef());
    }
}

// The member pointer picks which table to fetch, so the null checks on the rules and their table
// set are written once. The result is borrowed: the unique_ptr in the table set still owns it, and
// callers must not delete it.
C2DA* RulesTable(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable)
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pTables != nullptr ? (l_pTables->*a_pTable).get() : nullptr;
}

// The "LABEL" cell of a row; empty without the table.
std::string Label(const C2DA* a_pTable, int32_t a_nRow)
{
    CTavString l_sLabel;
    if (a_pTable != nullptr) {
        a_pTable->GetCTavStringEntry(a_nRow, CTavString("LABEL"), l_sLabel);
    }
    return Text(l_sLabel);
}

// The class id is used directly as an array index, so it is checked against the class count: with
// 11 classes, id 10 is the last valid one and 11 gives null. On null, ClassText prints the level
// without a name and AddSpellBlock leaves the class out.
const CQDClass* RulesClass(uint8_t a_nClass)
{
    return g_pRules != nullptr && g_pRules->m_lstClasses != nullptr && a_nClass < g_pRules->m_nNumClasses
               ? &g_pRules->m_lstClasses[a_nClass]
               : nullptr;
}

// Guards only against missing rules or a missing spell array. Negative ids are filtered out by the
// caller before they get here.
const CQDSpell* RulesSpell(int32_t a_nSpell)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell)
                                                                     : nullptr;
}

// The race's name from the rules' race table.
std::string RaceText(const CQDCCreatureStats& a_stats)
{
    // The race is an index too, so one equal to the count is already out of range. The caller then
    // prints the Race field with an empty value.
    if (g_pRules == nullptr || g_pRules->m_lstRaces == nullptr || a_stats.m_nRace >= g_pRules->m_nNumRaces) {
        return std::string();
    }
    return Text(g_pRules->m_lstRaces[a_stats.m_nRace].GetNameText());
}

// For each class in use: the separator, the class name and its level in parentheses.
std::string ClassText(const CQDCCreatureStats& a_stats, char a_cSeparator)
{
    std::string l_sText;
    // Caps the class count at the number of slots, so a larger count in the stats cannot lead the
    // loop past them.
    const uint8_t l_nCount = a_stats.m_nNumClasses < CQDCCreatureStats::kClassSlots ? a_stats.m_nNumClasses
                                                                                     : CQDCCreatureStats::kClassSlots;
    for (uint8_t c = 0; c < l_nCount; ++c) {
        const CQDCClassSlot& r_info = a_stats.m_ClassInfo[c];
        const CQDClass* l_pClass = RulesClass(r_info.m_nClass);
        // The level shown is the one left after draining: level 10 with 2 drained levels prints as
        // "(8)".
        const int l_nLevel = static_cast<int>(r_info.m_nLevel) - static_cast<int>(r_info.m_nDrainedLevels);
        // The separator goes before each class, the first included. With a space and two classes
        // at levels 5 and 3 the text is " A(5) B(3)", A and B being the class names.
        l_sText += a_cSeparator;
        l_sText += l_pClass != nullptr ? Text(l_pClass->GetNameText()) : std::string();
        l_sText += "(" + std::to_string(l_nLevel) + ")";
    }
    return l_sText;
}

// The known-spell block (a_bMemorized 0) or the memorized-spell block (1) of every class slot.
void AddSpellBlock(const CQDCCreatureStats& a_stats, int a_bMemorized, std::vector<std::string>& r_lines)
{
    // The loop variable is a slot index, and the spell getters below are called with it. The class
    // id from the slot serves only for the rules lookup and the spontaneous test.
    const uint8_t l_nCount = a_stats.m_nNumClasses < CQDCCreatureStats::kClassSlots ? a_stats.m_nNumClasses
                                                                                     : CQDCCreatureStats::kClassSlots;
    for (uint8_t c = 0; c < l_nCount; ++c) {
        const uint8_t l_nClass = a_stats.m_ClassInfo[c].m_nClass;
        const CQDClass* l_pClass = RulesClass(l_nClass);
        // A class the rules do not know is left out of both blocks. Classes 1 and 9 are left out
        // of the memorized block, so their spells show up under known spells alone.
        if (l_pClass == nullptr || (a_bMemorized != 0 && IsSpontaneousClass(l_nClass))) {
            continue;
        }
        // Added before the levels are looked at, so a class without any spells still gets its
        // heading.
        r_lines.push_back(Field("    Class: ", Text(l_pClass->GetNameText())));
        for (uint8_t l_nLevel = 0; l_nLevel < CQDCCreatureStats::kSpellLevels; ++l_nLevel) {
            const uint32_t l_nSpells = a_bMemorized != 0 ? a_stats.GetNumMemorizedSpells(c, l_nLevel)
                                                         : a_stats.GetNumKnownSpells(c, l_nLevel);
            // An empty level gets no heading. For a spontaneous class this also drops its
            // SpellsPerDayLeft line, which is added only after this test.
            if (l_nSpells == 0) {
                continue;
            }
            r_lines.push_back("        Level: " + std::to_string(l_nLevel));
            if (a_bMemorized == 0 && IsSpontaneousClass(l_nClass)) {
                // Only the low byte of the result is printed, which keeps the number within 0-255.
                r_lines.push_back(Field("        SpellsPerDayLeft: ",
                                        Number(a_stats.GetSpellsLeft(c, l_nLevel) & 0xFF)));
            }
            for (uint32_t k = 0; k < l_nSpells; ++k) {
                int32_t l_nSpell = -1;
                if (a_bMemorized != 0) {
                    l_nSpell = a_stats.GetMemorizedSpell(c, l_nLevel, static_cast<uint8_t>(k));
                } else {
                    l_nSpell = a_stats.m_ClassInfo[c].m_aKnownSpells[l_nLevel][k];
                }
                // A negative id, or one the spell array has no entry for, adds no line, so fewer
                // names than the level's spell count can appear.
                if (const CQDSpell* l_pSpell = l_nSpell >= 0 ? RulesSpell(l_nSpell) : nullptr) {
                    r_lines.push_back(Field("            ", Text(l_pSpell->GetNameText())));
                }
            }
        }
    }
}

// The talk-table text of a property id's "STRINGREF" cell; the fetch leaves the gender masculine.
std::string PropertyText(const C2DA& a_properties, uint32_t a_nProperty)
{
    // The property id is the row number in the table, and the cell holds a talk-table reference
    // rather than the text itself.
    int32_t l_nStrRef = 0;
    a_properties.GetINTEntry(static_cast<int32_t>(a_nProperty), CTavString("STRINGREF"), l_nStrRef);
    if (g_pTlkTable == nullptr) {
        return std::string();
    }
    g_pTlkTable->m_nGender = 0;
    CTlkFetchResult l_result;
    g_pTlkTable->Fetch(static_cast<uint32_t>(l_nStrRef), l_result, 0);
    return Text(l_result.m_sText);
}

// Grid and tile texts of a position in the area; a_pNoTile is what a missing tile shows.
void GridAndTile(CQDCArea& r_area, const Vector& a_vPosition, const char* a_pNoTile, std::string& r_sGrid,
                 std::string& r_sTile)
{
    // These starting values are what shows if the call leaves them alone: the grid then reads "-1,
    // -1".
    float l_fX = -1.0f;
    float l_fY = -1.0f;
    r_area.GetTileCoordinates(a_vPosition, l_fX, l_fY);
    CTavString l_sGrid;
    // Y is printed before X, and the casts cut off the fraction: x 3.7 and y 5.2 give "5, 3".
    l_sGrid.Format("%d, %d", static_cast<int>(l_fY), static_cast<int>(l_fX));
    r_sGrid = Text(l_sGrid);
    const CQDCTile* l_pTile = r_area.GetTileAt(a_vPosition);
    // The fallback text covers two cases: no tile at the position, and a tile whose model name is
    // empty.
    r_sTile = l_pTile != nullptr && !l_pTile->m_cModel.IsEmpty() ? Text(l_pTile->m_cModel.GetResRefStr()) : a_pNoTile;
}

// Builds one line of the location dump, with only the values coloured and the angle brackets left
// white: "Player - Pos: <1.00, 2.00, 0.00>, Grid: <0, 0>, Tile: <name>". The same layout takes the
// "No hit" texts.
std::string PlaceLine(const char* a_pWho, const std::string& a_sPos, const std::string& a_sGrid,
                      const std::string& a_sTile)
{
    return std::string(a_pWho) + "Pos: " + "<" + kValueToken + a_sPos + kPlainToken + ">, " + "Grid: " + "<" +
           kValueToken + a_sGrid + kPlainToken + ">, " + "Tile: <" + kValueToken + a_sTile + kPlainToken + ">";
}

}  // namespace qdcmessage_debuginfo

// Reads the object id once for all the framed kinds, so each handler starts at the first byte
// after it. Returns 1 when the message was dealt with, and 0 when it is too short, its handler
// fails or its minor has no case.
int CQDCMessage::HandleDebugInfoMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_debuginfo;
    // Has to come before the object id is read: this kind carries none, and reading one would eat
    // into the string.
    if (a_nMinor == 5) {
        const CTavString l_sText = ReadString(32);
        CQDGuiInGame* l_pGui = m_pApp != nullptr ? m_pApp->GetGuiInGame() : nullptr;
        // Without a GUI the line is dropped, yet the message still counts as handled.
        if (l_pGui != nullptr) {
            l_pGui->AddChatMessage(l_sText, kDebugChatType, 0, 0, CResRef());
        }
        return 1;
    }
    const uint32_t l_oidObject = ReadObjectId();
    if (IsReadOverflow()) {
        return 0;
    }
    switch (a_nMinor) {
    case 1:
        return HandleDebugInfoCreature(l_oidObject);
    case 2:
        return HandleDebugInfoItem(l_oidObject);
    case 3:
        return HandleDebugInfoPlaceable(l_oidObject);
    case 4:
        return HandleDebugInfoLocation(l_oidObject);
    case 6:
        return HandleDebugInfoDoor(l_oidObject);
    case 7:
        return HandleDebugInfoTrigger(l_oidObject);
    default:
        return 0;
    }
}

// Joins two sources. Tag, faction, conversation, hit points, AC, AI level, challenge rating, area
// tag and item tags come from the message; names, appearance, race, classes, spells, position and
// area name come from the client's own creature and area. Both must be present before anything is
// printed.
int CQDCMessage::HandleDebugInfoCreature(uint32_t a_oidCreature)
{
    using namespace qdcmessage_debuginfo;
    const CTavString l_sTag = ReadString(32);
    const CTavString l_sFaction = ReadString(32);
    const CResRef l_cConversation = ReadResRef(16);
    const int16_t l_nCurrentHp = ReadShort(16);
    const int16_t l_nMaxHp = ReadShort(16);
    const int16_t l_nArmorClass = ReadShort(16);
    const int32_t l_nAILevel = ReadInt(32);
    const float l_fChallenge = ReadFloat(1.0f, 32);
    const CTavString l_sAreaTag = ReadString(32);
    const uint32_t l_nMask = ReadDword(32);
    // A slot whose bit is clear keeps its empty string and is later printed as a label with no
    // value.
    CTavString l_asSlots[kEquipmentSlots];
    int32_t l_nEquipped = 0;
    for (int j = 0; j < kEquipmentSlots; ++j) {
        // Strings arrive in bit order with no slot number of their own. Mask 0x12 has bits 1 and 4
        // set, so two strings follow, the first for Chest and the second for RightHand. Bits above
        // 17 are ignored.
        if ((l_nMask & (1u << j)) != 0) {
            l_asSlots[j] = ReadString(32);
            ++l_nEquipped;
        }
    }
    const uint32_t l_nCarried = ReadDword(32);
    // With 40 bytes left, at most 10 strings can follow, so a count of 11 is refused before memory
    // is reserved. Dividing the bytes, rather than multiplying the count by 4, keeps a huge count
    // from wrapping round to a small one.
    if (IsReadOverflow() || l_nCarried > GetUnreadBytes() / 4) {
        return 0;
    }
    std::vector<CTavString> l_carried;
    l_carried.reserve(l_nCarried);
    for (uint32_t i = 0; i < l_nCarried; ++i) {
        l_carried.push_back(ReadString(32));
    }
    // Needed as well as the count test, which assumes empty strings; longer ones can still run
    // past the end.
    if (IsReadOverflow()) {
        return 0;
    }

    CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetClientCreature(a_oidCreature) : nullptr;
    CQDCModule* l_pModule = m_pApp != nullptr ? m_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    // The creature must also be in the area the client is showing now; one it knows but that is
    // not there gives no dump.
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr || l_pArea == nullptr ||
        !l_pArea->HasObject(a_oidCreature)) {
        return 0;
    }
    // The application pointer needs no second test, since a creature could only have been found
    // through it.
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    if (l_pGui == nullptr) {
        return 0;
    }
    const CQDCCreatureStats& r_stats = *l_pCreature->GetStats();
    CTavString l_sAreaName;
    l_pArea->GetName(l_sAreaName);

    std::vector<std::string> l_lines;
    l_lines.push_back(FrameLine());
    l_lines.push_back(Field("FirstName: ", Text(r_stats.GetFirstName())) +
                      Field("    LastName: ", Text(r_stats.m_sLastName)) + Field("    Tag: ", Text(l_sTag)));
    l_lines.push_back(Field("Conversation File: ", Text(l_cConversation.GetResRefStr())));
    l_lines.push_back(Field("Appearance: ", Label(RulesTable(&CQDTwoDimArrays::m_pAppearance),
                                                  l_pCreature->m_appearance.m_nAppearanceType)) +
                      Field("    Race: ", RaceText(r_stats)) + Field("    Class: ", ClassText(r_stats, ' ')));
    l_lines.push_back(Field("Faction: ", Text(l_sFaction)) + Field("    AI Level: ", Number(l_nAILevel)));
    l_lines.push_back(Field("CurrentHP: ", Number(l_nCurrentHp)) + Field("    MaxHP: ", Number(l_nMaxHp)) +
                      Field("    AC: ", Number(l_nArmorClass)));
    l_lines.push_back(Field("Area Name: ", Text(l_sAreaName)) + Field("    Area Tag: ", Text(l_sAreaTag)) +
                      Field("    Pos: ", Position(l_pCreature->GetPosition())));
    l_lines.push_back(Field("EquippedItems: ", Number(l_nEquipped)));
    // Follows the label table, not the slot array, so all 18 lines appear in print order, empty
    // slots included.
    for (const SlotLine& r_slot : kSlotLines) {
        l_lines.push_back(Field(r_slot.m_pLabel, Text(l_asSlots[r_slot.m_nSlot])));
    }
    l_lines.push_back(Field("RepositoryItems: ", Number(static_cast<int32_t>(l_nCarried))));
    for (const CTavString& r_sCarried : l_carried) {
        l_lines.push_back(Field("    ", Text(r_sCarried)));
    }
    l_lines.push_back("KnownSpells: ");
    AddSpellBlock(r_stats, 0, l_lines);
    l_lines.push_back("MemorizedSpells: ");
    AddSpellBlock(r_stats, 1, l_lines);
    CTavString l_sChallenge;
    l_sChallenge.Format("%.2f", static_cast<double>(l_fChallenge));
    l_lines.push_back(Field("ChallengeRating: ", Text(l_sChallenge)));
    l_lines.push_back(FrameLine());
    Print(l_pGui, l_lines);
    return 1;
}

// Passive property ids come from the message, active ones from the client's item. Both are turned
// into text through the ITEMPROPS table, loaded here.
int CQDCMessage::HandleDebugInfoItem(uint32_t a_oidItem)
{
    using namespace qdcmessage_debuginfo;
    const CTavString l_sTag = ReadString(32);
    const int32_t l_nPassive = ReadInt(32);
    // The count is signed, so it is cast only once it is known to be positive; otherwise -1 would
    // become a huge number. With 10 bytes left, up to 5 ids are accepted. Zero or less means an
    // empty list.
    if (IsReadOverflow() || (l_nPassive > 0 && static_cast<uint32_t>(l_nPassive) > GetUnreadBytes() / 2)) {
        return 0;
    }
    std::vector<uint16_t> l_passive;
    if (l_nPassive > 0) {
        l_passive.reserve(static_cast<size_t>(l_nPassive));
        for (int32_t i = 0; i < l_nPassive; ++i) {
            l_passive.push_back(ReadWord(16));
        }
    }
    if (IsReadOverflow()) {
        return 0;
    }
    // The table is made for this message alone; nothing is kept between dumps.
    auto l_pProperties = std::make_unique<C2DA>(CResRef("ITEMPROPS"), 0);
    // Loaded only after the message has been read in full. From here on, each way out of the
    // method unloads the table.
    if (l_pProperties->Load2DArray() == 0) {
        return 0;
    }
    CQDCItem* l_pItem = m_pApp != nullptr ? m_pApp->GetClientItem(a_oidItem) : nullptr;
    CQDGuiInGame* l_pGui = m_pApp != nullptr ? m_pApp->GetGuiInGame() : nullptr;
    if (l_pItem == nullptr || l_pGui == nullptr) {
        l_pProperties->Unload2DArray();
        return 0;
    }
    CTavString l_sBaseName;
    // A base type that cannot be found leaves the name empty; the dump goes on.
    const CQDBaseItem* l_pBase = g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr
                                     ? g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(l_pItem->m_nBaseItem))
                                     : nullptr;
    if (l_pBase != nullptr) {
        l_pBase->GetNameText(l_sBaseName);
    }

    std::vector<std::string> l_lines;
    l_lines.push_back(FrameLine());
    l_lines.push_back(Field("Name: ", Text(l_pItem->m_sName)) + Field("    Tag: ", Text(l_sTag)) +
                      Field("    BaseType: ", Text(l_sBaseName)));
    l_lines.push_back(Field("Weight: ", "0") + Field("    AC: ", Number(l_pItem->GetArmorValue())));
    const uint32_t l_nActive = static_cast<uint32_t>(l_pItem->m_aProperties.size());
    l_lines.push_back(Field("ActiveProperties: ", Number(static_cast<int32_t>(l_nActive))));
    for (uint32_t i = 0; i < l_nActive; ++i) {
        // The printed count is the size of the item's list, but an index that yields no property
        // adds no line.
        if (const CQDCItemProperty* l_pProperty = l_pItem->GetItemProperty(i)) {
            l_lines.push_back(Field("    ", PropertyText(*l_pProperties, l_pProperty->m_nPropertyId)));
        }
    }
    l_lines.push_back(Field("PassiveProperties: ", Number(l_nPassive)));
    for (uint16_t l_nProperty : l_passive) {
        l_lines.push_back(Field("    ", PropertyText(*l_pProperties, l_nProperty)));
    }
    l_lines.push_back(FrameLine());
    Print(l_pGui, l_lines);
    // The lines hold their own copies of the property texts, so nothing still points into the
    // table.
    l_pProperties->Unload2DArray();
    return 1;
}

// One body serves both kinds because their payloads differ only in the key tag at the end. The
// flag decides whether that tag is read, which client lookup and label table are used, and whether
// the Key Tag line is printed.
int CQDCMessage::HandleDebugInfoPlaceableOrDoor(uint32_t a_oidObject, int32_t a_bDoor)
{
    using namespace qdcmessage_debuginfo;
    CTavString l_sName;
    CResRef l_cSound;
    // The call also takes a sound ResRef, which the dump does not print.
    ReadStrRefOrString(l_sName, l_cSound);
    const CTavString l_sTag = ReadString(32);
    const uint8_t l_nHardness = ReadByte(8);
    const int16_t l_nHitPoints = ReadShort(16);
    const uint8_t l_nFortitude = ReadByte(8);
    const uint8_t l_nReflex = ReadByte(8);
    const uint8_t l_nWill = ReadByte(8);
    const CResRef l_cTemplate = ReadResRef(16);
    const CTavString l_sFaction = ReadString(32);
    // Read only for a door. A placeable's message ends with the faction, so the extra read would
    // run past the end and the check below would reject the message.
    const CTavString l_sKeyTag = a_bDoor != 0 ? ReadString(32) : CTavString();
    if (IsReadOverflow() || m_pApp == nullptr) {
        return 0;
    }
    std::string l_sAppearance;
    if (a_bDoor != 0) {
        // The client's object supplies nothing but the appearance, yet the dump is given up when
        // the client does not know the object.
        CQDCDoor* l_pDoor = m_pApp->GetClientDoor(a_oidObject);
        if (l_pDoor == nullptr) {
            return 0;
        }
        // A generic door has appearance 0 and shows row 0 of the door types.
        l_sAppearance = Label(RulesTable(&CQDTwoDimArrays::m_pDoorTypes),
                              static_cast<int32_t>(l_pDoor->GetAppearance()));
    } else {
        CQDCPlaceable* l_pPlaceable = m_pApp->GetClientPlaceable(a_oidObject);
        if (l_pPlaceable == nullptr) {
            return 0;
        }
        l_sAppearance = Label(RulesTable(&CQDTwoDimArrays::m_pPlaceables), l_pPlaceable->GetAppearance());
    }
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    if (l_pGui == nullptr) {
        return 0;
    }
    std::vector<std::string> l_lines;
    l_lines.push_back(FrameLine());
    l_lines.push_back(Field("Name: ", Text(l_sName)) + Field("    Tag: ", Text(l_sTag)) +
                      Field("    Appearance: ", l_sAppearance));
    l_lines.push_back(Field("Hardness: ", Number(l_nHardness)) + Field("    HP: ", Number(l_nHitPoints)));
    // The saves are unsigned bytes, so a byte of 0xFF prints as 255, not -1.
    l_lines.push_back(Field("FortitudeSave: ", Number(l_nFortitude)) + Field("    ReflexSave: ", Number(l_nReflex)) +
                      Field("    WillSave: ", Number(l_nWill)));
    l_lines.push_back(Field("TemplateResRef: ", Text(l_cTemplate.GetResRefStr())));
    l_lines.push_back(Field("Faction: ", Text(l_sFaction)));
    if (a_bDoor != 0) {
        l_lines.push_back(Field("Key Tag: ", Text(l_sKeyTag)));
    }
    l_lines.push_back(FrameLine());
    Print(l_pGui, l_lines);
    return 1;
}

int CQDCMessage::HandleDebugInfoPlaceable(uint32_t a_oidPlaceable)
{
    return HandleDebugInfoPlaceableOrDoor(a_oidPlaceable, 0);
}

int CQDCMessage::HandleDebugInfoDoor(uint32_t a_oidDoor) { return HandleDebugInfoPlaceableOrDoor(a_oidDoor, 1); }

// The id goes unused, but the dispatcher has already read it, which leaves the message at the
// name.
int CQDCMessage::HandleDebugInfoTrigger(uint32_t /*a_oidTrigger*/)
{
    using namespace qdcmessage_debuginfo;
    CTavString l_sName;
    CResRef l_cSound;
    ReadStrRefOrString(l_sName, l_cSound);
    const CTavString l_sTag = ReadString(32);
    if (IsReadOverflow()) {
        return 0;
    }
    // The client need not know the trigger: the block is the server's words alone.
    CQDGuiInGame* l_pGui = m_pApp != nullptr ? m_pApp->GetGuiInGame() : nullptr;
    if (l_pGui == nullptr) {
        return 0;
    }
    Print(l_pGui, {FrameLine(), Field("Name: ", Text(l_sName)) + Field("    Tag: ", Text(l_sTag)), FrameLine()});
    return 1;
}

// Only the area tag comes from the server. The rest is worked out on the client: the module and
// area names, where the player stands and what the mouse points at.
int CQDCMessage::HandleDebugInfoLocation(uint32_t /*a_oidArea*/)
{
    using namespace qdcmessage_debuginfo;
    const CTavString l_sAreaTag = ReadString(32);
    if (IsReadOverflow()) {
        return 0;
    }
    CQDGuiInGame* l_pGui = m_pApp != nullptr ? m_pApp->GetGuiInGame() : nullptr;
    CQDCModule* l_pModule = m_pApp != nullptr ? m_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    CQDCCameraControl* l_pCamera = l_pModule != nullptr ? l_pModule->GetCamera() : nullptr;
    // Returns 1, unlike the other framed dumps when client objects are missing: the message was
    // read properly and there is just nothing to show. The camera control is only tested for
    // presence; the pick below uses the engine camera.
    if (l_pGui == nullptr || l_pArea == nullptr || l_pPlayer == nullptr || l_pCamera == nullptr) {
        return 1;
    }
    CTavString l_sAreaName;
    l_pArea->GetName(l_sAreaName);
    std::string l_sGrid;
    std::string l_sTile;
    GridAndTile(*l_pArea, l_pPlayer->GetPosition(), "Unknown", l_sGrid, l_sTile);
    const std::string l_sPlayer = PlaceLine("Player - ", Position(l_pPlayer->GetPosition()), l_sGrid, l_sTile);
    // What lies under the mouse is what the module's camera picks there; a camera that is in no
    // scene picks nothing.
    std::string l_sMouse = PlaceLine("Mouse - ", "No hit", "No hit", "No hit");
    Camera* l_pEye = l_pModule->GetEngineCamera();
    // Without an engine camera, or when the pick finds nothing, the "No hit" line built above is
    // kept.
    if (l_pEye != nullptr) {
        int32_t l_nMouseX = 0;
        int32_t l_nMouseY = 0;
        m_pApp->GetMousePosition(l_nMouseX, l_nMouseY);
        CHitInfo l_record(0, kHitSurfacesButTriggers, 0);
        Vector l_vHit{0.0f, 0.0f, 0.0f};
        // The hit point is used only after a non-zero result; until then it is just the origin.
        if (l_pEye->Pick(l_nMouseX, l_nMouseY, &l_vHit, &l_record) != 0) {
            std::string l_sMouseGrid;
            std::string l_sMouseTile;
            // A hit at a spot without a tile still shows its real position and grid; only the tile
            // reads "No hit".
            GridAndTile(*l_pArea, l_vHit, "No hit", l_sMouseGrid, l_sMouseTile);
            l_sMouse = PlaceLine("Mouse - ", Position(l_vHit), l_sMouseGrid, l_sMouseTile);
        }
    }
    // Always five chat lines: frame, module and area, player, mouse, frame.
    Print(l_pGui, {FrameLine(),
                   "Module: <" + kValueToken + Text(l_pModule->m_sResourceName) + kPlainToken + ">, " +
                       "Area Name: <" + kValueToken + Text(l_sAreaName) + kPlainToken + ">, " + "Area Tag: <" +
                       kValueToken + Text(l_sAreaTag) + kPlainToken + ">",
                   l_sPlayer, l_sMouse, FrameLine()});
    return 1;
}
