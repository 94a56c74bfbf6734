// The debug information dumps (major 33): the framed chat block of each kind byte for byte, the
// slot and spell walks of the creature dump, the item's property texts, the location lines, and
// the payloads and missing objects that print nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "clientvisuals/qdcanimbase.h"
#include "gamerules/gametalktable.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "lumarin/camera.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "net/qdmessagemajors.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace debuginfo_test {

// kUnknown is never registered as an object, so a dump that has to look its object up must miss
// it. kPlayer exists only in the tests that add it themselves, and kArea is only the id set on the
// area object.
constexpr uint32_t kGoblin = 0x80000001u;
constexpr uint32_t kSword = 0x80000002u;
constexpr uint32_t kChest = 0x80000003u;
constexpr uint32_t kGate = 0x80000004u;
constexpr uint32_t kPlayer = 0x80000005u;
constexpr uint32_t kUnknown = 0x80000009u;
constexpr uint32_t kArea = 0x80000010u;

// The three colour tokens as bytes, and the frame line.
const std::string V = "<c\x01\xFF\xFF>";
// P follows every value and switches the text back to white. In both tokens the '>' is not a hex
// digit, so it ends the \xFF escape in front of it.
const std::string P = "<c\xFF\xFF\xFF>";
// The same line opens and closes a framed block, so two dumps in a row show two frames back to
// back.
const std::string kFrame = "<c\xFF\xFF\x01>******************<c\xFF\xFF\xFF>";

// F("Name: ", "Chest") yields the label, V, Chest, P. An empty value still yields V directly
// followed by P, which is how an empty equipment slot is expected to print.
std::string F(const std::string& a_sLabel, const std::string& a_sValue) { return a_sLabel + V + a_sValue + P; }

// The talk table of the rules names the dumps show, at the references the rules data set uses.
std::string DumpTalkTable()
{
    // The index is the string reference, so the size must be one more than the highest reference
    // used: 60097 + 1 = 60098. References not set below stay empty texts.
    std::vector<std::string> l_texts(60098);
    l_texts[336] = "Sorcerer";
    l_texts[340] = "Wizard";
    l_texts[412] = "Human";
    l_texts[60097] = "Acid Splash";
    l_texts[501] = "Bless";
    l_texts[502] = "Magic Missile";
    l_texts[60081] = "Longsword";
    l_texts[9000] = "Keen";
    l_texts[9001] = "Light";
    l_texts[9002] = "Haste";
    TlkWriter l_tlk;
    // AddText gets no index, so the order of the calls gives each text its number. The empty
    // entries must be added too, or every later reference would shift.
    for (const std::string& r_sText : l_texts) {
        l_tlk.AddText(r_sText);
    }
    return l_tlk.Build();
}

using Writer = std::function<void(CQDMessage&)>;

// Builds a complete message as the client receives it: the writer produces header room and
// payload, then the first three bytes are overwritten with the marker, the major and the minor.
// The payload must therefore be written through a_write and not patched in afterwards.
std::vector<uint8_t> DebugMessage(uint8_t a_nMinor, const Writer& a_write)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    a_write(l_writer);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Three bytes exist even if the writer yields nothing, so the header assignments below stay in
    // range.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        // The bytes are copied out because l_writer and its buffer end with this function.
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    l_message[0] = 'P';
    l_message[1] = QD_MAJOR_DEBUG_INFO;
    l_message[2] = a_nMinor;
    return l_message;
}

void WriteText(CQDMessage& r_m, const char* a_pText) { r_m.WriteString(CTavString(a_pText)); }

// The creature payload after the id: equipment by slot (empty texts are left out of the mask) and
// the carried tags; a_nExtraMask adds bits without tags.
Writer CreaturePayload(uint32_t a_oidCreature, const std::vector<std::pair<int, const char*>>& a_equipped,
                       const std::vector<const char*>& a_carried, uint32_t a_nExtraMask = 0,
                       uint32_t a_nCarriedCount = 0xFFFFFFFFu)
{
    // Captures by value: the returned writer runs long after the argument vectors are gone, for
    // instance when it sits in a RefusedCase. The tags themselves are string literals, so copying
    // their pointers is enough.
    return [=](CQDMessage& r_m) {
        r_m.WriteObjectId(a_oidCreature);
        WriteText(r_m, "demo_goblin");
        WriteText(r_m, "Hostile");
        r_m.WriteResRef(CResRef("goblin_talk"));
        // The three shorts come out as CurrentHP 4, MaxHP 6 and AC -2, and the int after them as
        // the AI level. The negative AC checks that the value is read as signed.
        r_m.WriteShort(4);
        r_m.WriteShort(6);
        r_m.WriteShort(-2);
        r_m.WriteInt(3);
        // Printed as "0.50" in the challenge rating line at the very end of the block, although it
        // travels ahead of the area tag and the equipment.
        r_m.WriteFloat(0.5f);
        WriteText(r_m, "yard");
        // Each equipped slot sets its bit: slots 7 and 8 give 0x80 | 0x100 = 0x180.
        uint32_t l_nMask = a_nExtraMask;
        for (const auto& r_slot : a_equipped) {
            l_nMask |= 1u << r_slot.first;
        }
        r_m.WriteDword(l_nMask);
        // Tags go out in ascending slot order whatever order the caller listed them in, because
        // the mask alone tells the reader which slot a tag belongs to. With slots 7 and 8 the left
        // ring's tag is written first, even though it is printed second.
        for (int j = 0; j < 18; ++j) {
            for (const auto& r_slot : a_equipped) {
                if (r_slot.first == j) {
                    WriteText(r_m, r_slot.second);
                }
            }
        }
        // The default 0xFFFFFFFF means "use the real number of tags". Any other value is written
        // as it is, so a case can announce more tags than follow.
        r_m.WriteDword(a_nCarriedCount != 0xFFFFFFFFu ? a_nCarriedCount : static_cast<uint32_t>(a_carried.size()));
        for (const char* l_pTag : a_carried) {
            WriteText(r_m, l_pTag);
        }
    };
}

// Count and ids are independent on purpose: the count may be negative or far larger than the list,
// and only the ids given are written. Each id is a 16-bit row of itemprops.2da.
Writer ItemPayload(uint32_t a_oidItem, int32_t a_nCount, const std::vector<uint16_t>& a_ids)
{
    return [=](CQDMessage& r_m) {
        r_m.WriteObjectId(a_oidItem);
        WriteText(r_m, "demo_sword");
        r_m.WriteInt(a_nCount);
        for (uint16_t l_nId : a_ids) {
            r_m.WriteWord(l_nId);
        }
    };
}

// Serves both the placeable dump (minor 3) and the door dump (minor 6), which differ by the key
// tag at the end. With a_bKeyTag false and minor 6 the message lacks its last field and must be
// refused.
Writer PlaceablePayload(uint32_t a_oidObject, bool a_bKeyTag)
{
    return [=](CQDMessage& r_m) {
        r_m.WriteObjectId(a_oidObject);
        r_m.WriteBool(0);
        WriteText(r_m, "Chest");
        WriteText(r_m, "demo_chest");
        r_m.WriteByte(5);
        // Hit points below zero must survive the trip, so -15 is expected in the output.
        r_m.WriteShort(-15);
        r_m.WriteByte(16);
        r_m.WriteByte(0);
        // 200 is above the range of a signed byte: read as signed it would show as -56, while the
        // dump must show 200.
        r_m.WriteByte(200);
        r_m.WriteResRef(CResRef("demo_chest_bp"));
        WriteText(r_m, "Commoner");
        if (a_bKeyTag) {
            WriteText(r_m, "gate_key");
        }
    };
}

Writer TriggerPayload()
{
    return [](CQDMessage& r_m) {
        // The id belongs to no registered object, so a trigger block that still prints has taken
        // its name and tag from the message alone.
        r_m.WriteObjectId(kUnknown);
        r_m.WriteBool(0);
        WriteText(r_m, "Trap Zone");
        WriteText(r_m, "demo_trap");
    };
}

Writer LocationPayload()
{
    // Carries just the area id and its tag. The module name, area name, player position and mouse
    // target of the location lines come from the client's own state.
    return [](CQDMessage& r_m) {
        r_m.WriteObjectId(kArea);
        WriteText(r_m, "yard");
    };
}

// Sets up a client with rules data, talk table, module, area, objects and chat window, and points
// the program's globals at them for the length of one test. Everything is public because the
// change callbacks of RefusedCase reach in from outside the class.
class DebugInfoTest : public ::testing::Test {
public:
    // The order matters: files are written before the resource directory and the talk table are
    // opened, and the global pointers for both are set before the rules object is built. MakeWorld
    // comes last because it needs the area and the object array.
    DebugInfoTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        EXPECT_TRUE(InstallRulesData(m_install));
        // A property id is a row here and STRINGREF leads to the talk table: id 2 gives 9002,
        // which gives "Haste".
        EXPECT_TRUE(m_install.WriteFile("override/itemprops.2da",
                                        "2DA V2.0\n\n   Label  STRINGREF\n0  Keen   9000\n1  Light  9001\n"
                                        "2  Haste  9002\n"));
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", DumpTalkTable()));
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        EXPECT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pTalk = std::make_unique<CTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalk.get();
        GameTalkTable = m_pTalk.get();
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        // App() and Internal() depend on the client app handed over here, so they cannot be used
        // any earlier in the constructor.
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        // The app gets a plain pointer while the fixture keeps ownership, so the destructor has to
        // clear it before the array is freed.
        Internal().m_pGameObjects = m_pObjects.get();
        Internal().m_pGuiInGame = new CQDGuiInGame();
        Internal().m_pGuiInGame->Build();
        m_pModule = App().CreateModule();
        m_pModule->m_sResourceName = "demo_module";
        m_pArea = new CQDCArea();
        m_pArea->m_idSelf = kArea;
        m_pArea->m_sName = "Yard";
        // Two by two tiles, each 10 units wide. GetTile takes the column first, so the one tile
        // with a model covers x from 10 to 20 and y from 0 to 10, and the dump, which prints the
        // row first, calls it "0, 1". The other three tiles have no model and show as "Unknown".
        m_pArea->SetGridSize(2, 2);
        m_pArea->GetTile(1, 0)->m_cModel = "tile_a01";
        m_pModule->SetCurrentArea(m_pArea);
        m_pMessage = std::make_unique<CQDCMessage>(&App());
        MakeWorld();
    }
    // Takes things down against the order of construction. The app's pointers to the GUI and the
    // object array are cleared while the app still exists, and the manager is destroyed before the
    // globals for rules, talk table and resources are reset.
    ~DebugInfoTest() override
    {
        m_pMessage.reset();
        // A test may already have deleted the GUI and nulled the pointer; deleting a null pointer
        // does nothing, so both paths end here.
        delete Internal().m_pGuiInGame;
        Internal().m_pGuiInGame = nullptr;
        Internal().m_pGameObjects = nullptr;
        m_pObjects.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        GameTalkTable = nullptr;
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        m_pBase->m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    // A sorcerer-wizard goblin in the yard, a sword with one usable property, a chest and a gate.
    void MakeWorld()
    {
        m_pGoblin = Add(new CQDCCreature(kGoblin));
        CQDCCreatureStats& r_stats = *m_pGoblin->GetStats();
        r_stats.m_sFirstName = "Grub";
        r_stats.m_sLastName = "Gnash";
        r_stats.m_nRace = 7;  // the module's human, named 412
        r_stats.m_nNumClasses = 2;
        // Class 9 prints as "Sorcerer" and class 10 as "Wizard", with the level in brackets behind
        // the name.
        r_stats.m_ClassInfo[0].m_nClass = 9;
        r_stats.m_ClassInfo[0].m_nLevel = 3;
        r_stats.m_ClassInfo[1].m_nClass = 10;
        r_stats.m_ClassInfo[1].m_nLevel = 2;
        r_stats.m_ClassInfo[0].m_aKnownSpells[0] = {0};
        // Spells 1 and 2 are "Bless" and "Magic Missile"; they share one level heading in the
        // known block.
        r_stats.m_ClassInfo[0].m_aKnownSpells[1] = {1, 2};
        // The remaining counts appear as SpellsPerDayLeft under the sorcerer's levels. The
        // wizard's level prints no such line.
        r_stats.m_ClassInfo[0].m_anSpellsLeft[0] = 5;
        r_stats.m_ClassInfo[0].m_anSpellsLeft[1] = 4;
        // A spell the rules do not hold prints nothing.
        r_stats.m_ClassInfo[1].m_aKnownSpells[0] = {0, 999};
        // Two slots, but only the first is filled. The second keeps its default and must not add a
        // line to the memorized block.
        r_stats.m_ClassInfo[1].m_aMemorizedSpells[1].resize(2);
        r_stats.m_ClassInfo[1].m_aMemorizedSpells[1][0] = CQDCMemorizedSpell{2, 1, 0, 1, 0};
        // Known and memorized slots of the sorcerer that the memorized block must skip.
        r_stats.m_ClassInfo[0].m_aMemorizedSpells[2].resize(1);
        // If this slot were not skipped, the memorized block would gain a Sorcerer heading with
        // "Bless" at level 2.
        r_stats.m_ClassInfo[0].m_aMemorizedSpells[2][0] = CQDCMemorizedSpell{1, 1, 0, 1, 0};
        m_pGoblin->m_appearance.m_nAppearanceType = 2;
        m_pGoblin->SetPosition({12.5f, 3.0f, 0.0f});
        // Being registered as an object is not enough: a creature that is not in the current area
        // gets no dump, which the CreatureOutsideTheArea case checks by undoing this step.
        m_pArea->AddObject(kGoblin);

        m_pSword = Add(new CQDCItem(kSword, 0));
        m_pSword->m_sName = "Sword of Ash";
        m_pSword->SetPropertyCount(1);
        // Property 1 is "Light". Properties stored on the client's item form the active list,
        // while the passive list comes from the message.
        m_pSword->GetItemProperty(0)->m_nPropertyId = 1;
        Add(new CQDCPlaceable(kChest));
        Add(new CQDCDoor(kGate));
    }

    // Registers the object under its own m_idSelf, so the id must be set by its constructor, and
    // hands back the same pointer with its concrete type. The fixture does not delete what it adds
    // here.
    template <typename T>
    T* Add(T* a_pObject)
    {
        Internal().m_pGameObjects->AddObjectAtPos(a_pObject->m_idSelf, a_pObject);
        return a_pObject;
    }
    // Sends the message through the client's entry point for connected server messages and returns
    // its answer: 1 when the dump was handled, 0 when it was refused.
    int Handle(uint8_t a_nMinor, const Writer& a_write)
    {
        const std::vector<uint8_t> l_message = DebugMessage(a_nMinor, a_write);
        return m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
    }
    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& Internal() { return *App().GetInternal(); }
    // The chat lines as text; each must be a debug line of nobody.
    std::vector<std::string> Lines()
    {
        // Reads the whole chat window, so the lines of several Handle calls in one test pile up in
        // order.
        std::vector<std::string> l_lines;
        for (const CGuiChatLine& r_line : Internal().m_pGuiInGame->GetChatWindow().GetLines()) {
            EXPECT_EQ(r_line.m_nType, 0x10000000u);
            EXPECT_EQ(r_line.m_nPlayerId, 0);
            EXPECT_EQ(r_line.m_bPortrait, 0);
            l_lines.emplace_back(r_line.m_sText.CStr());
        }
        return l_lines;
    }
    // One line per slot, 18 in all, in printed order. The index is the slot number except for the
    // two rings, where index 7 is the right ring and index 8 the left one.
    std::vector<std::string> EmptySlots()
    {
        return {F("    Head: ", ""),     F("    Chest: ", ""),   F("    Boots: ", ""),    F("    Arms: ", ""),
                F("    RightHand: ", ""), F("    LeftHand: ", ""), F("    Cloak: ", ""),    F("    RightRing: ", ""),
                F("    LeftRing: ", ""), F("    Neck: ", ""),    F("    Belt: ", ""),     F("    Arrows: ", ""),
                F("    Bullets: ", ""),  F("    Bolts: ", ""),   F("    CWeapon1: ", ""), F("    CWeapon2: ", ""),
                F("    CWeapon3: ", ""), F("    CArmor: ", "")};
    }

    // Declared first and so destroyed last, which keeps the temporary folder in place until the
    // log files and tables using it are closed.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDCMessage> m_pMessage;
    // These four are plain shortcuts for the tests; the destructor neither deletes nor reads them.
    CQDCModule* m_pModule = nullptr;
    CQDCArea* m_pArea = nullptr;
    CQDCCreature* m_pGoblin = nullptr;
    CQDCItem* m_pSword = nullptr;
};

TEST_F(DebugInfoTest, CreatureBlockHoldsTheServerValuesAndWhatTheClientKnows)
{
    EXPECT_EQ(Handle(1, CreaturePayload(kGoblin, {{7, "ring_left"}, {8, "ring_right"}}, {"apple", "coin"})), 1);
    // The lines mix two sources. Tag, conversation, faction, AI level, hit points, AC and area tag
    // come from the message; names, appearance, race, classes, area name and position come from
    // the client's creature and area. Each class is preceded by a space, hence the one in front of
    // Sorcerer.
    std::vector<std::string> l_expected = {
        kFrame,
        "FirstName: " + V + "Grub" + P + "    LastName: " + V + "Gnash" + P + "    Tag: " + V + "demo_goblin" + P,
        F("Conversation File: ", "goblin_talk"),
        F("Appearance: ", "Elf") + F("    Race: ", "Human") + F("    Class: ", " Sorcerer(3) Wizard(2)"),
        F("Faction: ", "Hostile") + F("    AI Level: ", "3"),
        F("CurrentHP: ", "4") + F("    MaxHP: ", "6") + F("    AC: ", "-2"),
        F("Area Name: ", "Yard") + F("    Area Tag: ", "yard") + F("    Pos: ", "12.50, 3.00, 0.00"),
        F("EquippedItems: ", "2")};
    std::vector<std::string> l_slots = EmptySlots();
    // The right ring (slot 8) comes before the left ring (slot 7).
    l_slots[7] = F("    RightRing: ", "ring_right");
    l_slots[8] = F("    LeftRing: ", "ring_left");
    l_expected.insert(l_expected.end(), l_slots.begin(), l_slots.end());
    // The known block lists both classes, and the wizard's spell 999 leaves no trace because the
    // rules lack it. Levels without spells get no heading.
    const std::vector<std::string> l_rest = {F("RepositoryItems: ", "2"),
                                             F("    ", "apple"),
                                             F("    ", "coin"),
                                             "KnownSpells: ",
                                             F("    Class: ", "Sorcerer"),
                                             "        Level: 0",
                                             F("        SpellsPerDayLeft: ", "5"),
                                             F("            ", "Acid Splash"),
                                             "        Level: 1",
                                             F("        SpellsPerDayLeft: ", "4"),
                                             F("            ", "Bless"),
                                             F("            ", "Magic Missile"),
                                             F("    Class: ", "Wizard"),
                                             "        Level: 0",
                                             F("            ", "Acid Splash"),
                                             "MemorizedSpells: ",
                                             F("    Class: ", "Wizard"),
                                             "        Level: 1",
                                             F("            ", "Magic Missile"),
                                             F("ChallengeRating: ", "0.50"),
                                             kFrame};
    l_expected.insert(l_expected.end(), l_rest.begin(), l_rest.end());
    EXPECT_EQ(Lines(), l_expected);
}

TEST_F(DebugInfoTest, AnEmptyMaskStillPrintsEverySlotLine)
{
    // Bits 18 and up carry no tag and do not count.
    EXPECT_EQ(Handle(1, CreaturePayload(kGoblin, {}, {}, 0xFFFC0000u)), 1);
    const std::vector<std::string> l_lines = Lines();
    ASSERT_GT(l_lines.size(), 26u);
    EXPECT_EQ(l_lines[7], F("EquippedItems: ", "0"));
    // Eight lines, index 0 to 7, come before the slots, so the 18 slot lines take index 8 to 25
    // and the repository line follows at 26.
    EXPECT_EQ(std::vector<std::string>(l_lines.begin() + 8, l_lines.begin() + 26), EmptySlots());
    EXPECT_EQ(l_lines[26], F("RepositoryItems: ", "0"));
    EXPECT_EQ(l_lines[27], "KnownSpells: ");
}

TEST_F(DebugInfoTest, ItemBlockNamesEveryPropertyAndLeavesTheGenderMasculine)
{
    // Starts from a gender other than 0, so that the reset to 0 checked at the end is visible.
    m_pTalk->m_nGender = 1;
    // Passive ids print in message order, not sorted: 2 gives "Haste" first, then 0 gives "Keen".
    EXPECT_EQ(Handle(2, ItemPayload(kSword, 2, {2, 0})), 1);
    const std::vector<std::string> l_expected = {
        kFrame,
        F("Name: ", "Sword of Ash") + F("    Tag: ", "demo_sword") + F("    BaseType: ", "Longsword"),
        F("Weight: ", "0") + F("    AC: ", "0"),
        F("ActiveProperties: ", "1"),
        F("    ", "Light"),
        F("PassiveProperties: ", "2"),
        F("    ", "Haste"),
        F("    ", "Keen"),
        kFrame};
    EXPECT_EQ(Lines(), l_expected);
    EXPECT_EQ(m_pTalk->m_nGender, 0);
}

TEST_F(DebugInfoTest, ANegativePassiveCountIsShownAndReadsNoIds)
{
    // Without properties of its own and without ids in the message, the item gives the dump no
    // property text to fetch.
    m_pSword->SetPropertyCount(0);
    // A base item the rules do not hold: its name is not fetched either.
    m_pSword->m_nBaseItem = 999;
    m_pTalk->m_nGender = 1;
    EXPECT_EQ(Handle(2, ItemPayload(kSword, -3, {})), 1);
    const std::vector<std::string> l_lines = Lines();
    // Six lines are the two frames, the name, weight, active and passive lines; a negative count
    // adds nothing below its own line.
    ASSERT_EQ(l_lines.size(), 6u);
    EXPECT_EQ(l_lines[3], F("ActiveProperties: ", "0"));
    EXPECT_EQ(l_lines[4], F("PassiveProperties: ", "-3"));
    // No property text was fetched, so the gender stays as it was.
    EXPECT_EQ(m_pTalk->m_nGender, 1);
}

TEST_F(DebugInfoTest, PlaceableAndDoorBlocksShowTheirAppearanceLabels)
{
    EXPECT_EQ(Handle(3, PlaceablePayload(kChest, false)), 1);
    // A generic door (appearance 0) shows row 0 of the door types.
    EXPECT_EQ(Handle(6, PlaceablePayload(kGate, true)), 1);
    // One expected body serves both blocks because both messages carry the same fields and both
    // objects resolve to the label "Default".
    const std::vector<std::string> l_body = {
        F("Name: ", "Chest") + F("    Tag: ", "demo_chest") + F("    Appearance: ", "Default"),
        F("Hardness: ", "5") + F("    HP: ", "-15"),
        F("FortitudeSave: ", "16") + F("    ReflexSave: ", "0") + F("    WillSave: ", "200"),
        F("TemplateResRef: ", "demo_chest_bp"), F("Faction: ", "Commoner")};
    std::vector<std::string> l_expected = {kFrame};
    l_expected.insert(l_expected.end(), l_body.begin(), l_body.end());
    l_expected.push_back(kFrame);
    l_expected.push_back(kFrame);
    l_expected.insert(l_expected.end(), l_body.begin(), l_body.end());
    // The key tag is the last line inside the door's frame and the one line the placeable block
    // lacks.
    l_expected.push_back(F("Key Tag: ", "gate_key"));
    l_expected.push_back(kFrame);
    EXPECT_EQ(Lines(), l_expected);
}

TEST_F(DebugInfoTest, TriggerBlockNeedsNoClientTrigger)
{
    EXPECT_EQ(Handle(7, TriggerPayload()), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{kFrame, F("Name: ", "Trap Zone") + F("    Tag: ", "demo_trap"),
                                                 kFrame}));
}

TEST_F(DebugInfoTest, PlainLineAndUnknownMinors)
{
    // Minor 5 carries a bare text and prints it as it stands, without frame lines.
    EXPECT_EQ(Handle(5, [](CQDMessage& r_m) { WriteText(r_m, "AI: idle"); }), 1);
    // Minor 8 is answered with 0 and prints nothing, even though the id names a goblin that exists
    // and stands in the area.
    EXPECT_EQ(Handle(8, [](CQDMessage& r_m) { r_m.WriteObjectId(kGoblin); }), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"AI: idle"}));
}

// One player position with the text expected after "Player - ".
struct LocationCase {
    const char* name;
    Vector position;
    std::string player;
};

// Lets gtest show the case name in its messages instead of the raw bytes of the struct.
void PrintTo(const LocationCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.name; }

class LocationTest : public DebugInfoTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(LocationTest, PrintsWhereThePlayerStandsAndNoHitUnderTheMouse)
{
    CQDCCreature* l_pPlayer = Add(new CQDCCreature(kPlayer));
    l_pPlayer->SetPosition(GetParam().position);
    // Without this id the location dump prints nothing, so adding the creature alone would not do.
    App().SetPlayerCreatureId(kPlayer);
    EXPECT_EQ(Handle(4, LocationPayload()), 1);
    // No camera is created in this test, so all three parts of the mouse line read "No hit".
    const std::vector<std::string> l_expected = {
        kFrame,
        "Module: <" + V + "demo_module" + P + ">, Area Name: <" + V + "Yard" + P + ">, Area Tag: <" + V + "yard" + P +
            ">",
        "Player - " + GetParam().player,
        "Mouse - Pos: <" + V + "No hit" + P + ">, Grid: <" + V + "No hit" + P + ">, Tile: <" + V + "No hit" + P + ">",
        kFrame};
    EXPECT_EQ(Lines(), l_expected);
}

// With tiles of 10 units, x = 15 and y = 5 fall in column 1, row 0, shown as "0, 1". y = 25 would
// be row 2 of a grid that has rows 0 and 1, so both numbers become -1 and the tile is "Unknown".
INSTANTIATE_TEST_SUITE_P(
    Positions, LocationTest,
    ::testing::Values(
        // Row index first; x = 10 lies on the border of columns 0 and 1 and belongs to column 0.
        LocationCase{"OnATileBorder", {10.0f, 5.0f, 0.0f},
                     "Pos: <" + V + "10.00, 5.00, 0.00" + P + ">, Grid: <" + V + "0, 0" + P + ">, Tile: <" + V +
                         "Unknown" + P + ">"},
        LocationCase{"OnATileWithAModel", {15.0f, 5.0f, 1.0f},
                     "Pos: <" + V + "15.00, 5.00, 1.00" + P + ">, Grid: <" + V + "0, 1" + P + ">, Tile: <" + V +
                         "tile_a01" + P + ">"},
        LocationCase{"OutsideTheGrid", {10.0f, 25.0f, 0.0f},
                     "Pos: <" + V + "10.00, 25.00, 0.00" + P + ">, Grid: <" + V + "-1, -1" + P + ">, Tile: <" + V +
                         "Unknown" + P + ">"}),
    [](const ::testing::TestParamInfo<LocationCase>& a_info) { return std::string(a_info.param.name); });

// A flat square above tile (0, 1) in the area's scene, seen straight down by the module's camera
// with the mouse at the middle of its view: the mouse line names the point picked, its grid and
// the tile's model; the same camera out of the scene picks nothing.
TEST_F(DebugInfoTest, TheMouseLineShowsWhatTheModuleCameraPicksUnderTheMouse)
{
    // The pad is a square from -1 to 1 made of two triangles. Placed at (15.5, 5.5, 1) it covers x
    // 14.5 to 16.5 and y 4.5 to 6.5, all at height 1.
    ASSERT_TRUE(m_install.WriteFile(
        "pickpad.mdl",
        "newmodel pickpad\nbeginmodelgeom pickpad\nnode dummy pickpad\n parent NULL\nendnode\n"
        "node trimesh pad\n parent pickpad\n verts 4\n  -1 -1 0\n  1 -1 0\n  1 1 0\n  -1 1 0\n"
        " faces 2\n  0 1 2 1 0 1 2 0\n  0 2 3 1 0 2 3 0\nendnode\nendmodelgeom pickpad\ndonemodel pickpad\n"));
    CQDCCreature* l_pPlayer = Add(new CQDCCreature(kPlayer));
    l_pPlayer->SetPosition({15.0f, 5.0f, 1.0f});
    App().SetPlayerCreatureId(kPlayer);
    // Declared outside the inner block so that it outlives the pad attached to it.
    Scene l_scene("mainscene");
    {
        CQDCAnimBase l_pad;
        ASSERT_EQ(l_pad.LoadModel(CResRef("pickpad"), CQDCAnimBase::kBodyPart), 1);
        l_pad.SetPosition(15.5f, 5.5f, 1.0f);
        l_pad.SetScene(&l_scene);
        ASSERT_EQ(m_pModule->CreateCamera(), 1);
        Camera* l_pEye = m_pModule->GetEngineCamera();
        l_pEye->SetFieldOfView(60.0f);
        l_pEye->SetViewport(0, 0, 100, 100);
        // Straight above the pad's centre: the ray from height 10 meets the pad at height 1, which
        // gives the expected point 15.50, 5.50, 1.00.
        l_pEye->SetPosition(15.5f, 5.5f, 10.0f);
        // Half of the 100 by 100 viewport, which is the middle of the view.
        Internal().m_nMouseX = 50;
        Internal().m_nMouseY = 50;
        l_pEye->SetScene(&l_scene);
        EXPECT_EQ(Handle(4, LocationPayload()), 1);
        // Sets up the second dump, which must find no hit, and also detaches the camera before the
        // scene ends; the camera belongs to the module, which lives on until the fixture is torn
        // down.
        l_pEye->SetScene(nullptr);
        EXPECT_EQ(Handle(4, LocationPayload()), 1);
    }
    // Frees the loaded models once the pad using them is gone. Taking entry 0 each time relies on
    // Delete removing the model from the registry; otherwise the loop would not end.
    while (GetModelRegistry().Num() > 0) {
        MaxTree::Delete(GetModelRegistry()[0]);
    }
    const std::vector<std::string> l_lines = Lines();
    // Two blocks of five lines each. The mouse line is the fourth of a block, so it stands at
    // index 3 and again at 5 + 3 = 8.
    ASSERT_EQ(l_lines.size(), 10u);
    EXPECT_EQ(l_lines[3], "Mouse - Pos: <" + V + "15.50, 5.50, 1.00" + P + ">, Grid: <" + V + "0, 1" + P +
                              ">, Tile: <" + V + "tile_a01" + P + ">");
    EXPECT_EQ(l_lines[8], "Mouse - Pos: <" + V + "No hit" + P + ">, Grid: <" + V + "No hit" + P + ">, Tile: <" + V +
                              "No hit" + P + ">");
}

TEST_F(DebugInfoTest, LocationWithoutAModuleOrPlayerPrintsNothingButIsHandled)
{
    // No player id has been set yet, so this call covers the missing player while the module is
    // still there.
    EXPECT_EQ(Handle(4, LocationPayload()), 1);
    // Gives the client a valid player, so that the next dump lacks nothing but the module.
    App().SetPlayerCreatureId(kGoblin);
    // The app's pointer is cleared before the module is deleted, so neither the next message nor
    // the teardown can reach the freed module.
    Internal().m_pModule = nullptr;
    delete m_pModule;
    EXPECT_EQ(Handle(4, LocationPayload()), 1);
    EXPECT_TRUE(Lines().empty());
}

// A message that must be refused, with an optional shortening of its bytes and an optional change
// to the world before it is sent.
struct RefusedCase {
    const char* name;
    uint8_t minor;
    Writer payload;
    // Bytes taken off the end of the byte area.
    uint32_t cut;
    // Changes the world before the message; may be null.
    std::function<void(DebugInfoTest&)> change;
};

void PrintTo(const RefusedCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.name; }

class RefusedDumpTest : public DebugInfoTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDumpTest, PrintsNothingAndAnswersZero)
{
    // A case given nullptr holds an empty std::function, and calling that would throw, so it is
    // tested first.
    if (GetParam().change) {
        GetParam().change(*this);
    }
    std::vector<uint8_t> l_message = DebugMessage(GetParam().minor, GetParam().payload);
    if (GetParam().cut != 0) {
        // The byte area ends at the little-endian offset stored at 3.
        const uint32_t l_nEnd = l_message[3] | (l_message[4] << 8) | (l_message[5] << 16) | (l_message[6] << 24);
        // Bytes 0 to 2 are the header and 3 to 6 the offset, so payload starts at 7. The check
        // keeps the cut from reaching into either.
        ASSERT_GE(l_nEnd, 7u + GetParam().cut);
        // Removes bytes from the tail of the byte area only; whatever follows it moves up
        // unchanged. With an end of 40 and a cut of 2, bytes 38 and 39 go and the new end is 38.
        l_message.erase(l_message.begin() + (l_nEnd - GetParam().cut), l_message.begin() + l_nEnd);
        const uint32_t l_nNewEnd = l_nEnd - GetParam().cut;
        for (int i = 0; i < 4; ++i) {
            // The stored offset must shrink with the data, or the reader would take the bytes
            // behind the area for payload. Lowest byte first: 300 is stored as 2C 01 00 00.
            l_message[3 + i] = static_cast<uint8_t>(l_nNewEnd >> (8 * i));
        }
    }
    EXPECT_EQ(m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size())), 0);
    // Lines() goes through the GUI pointer, which DropGui has cleared in some cases; there the
    // answer 0 is all that can be checked.
    if (Internal().m_pGuiInGame != nullptr) {
        EXPECT_TRUE(Lines().empty());
    }
}

// Nulling the pointer matters as much as the delete, because the message handler and the fixture's
// destructor both meet it afterwards.
void DropGui(DebugInfoTest& r_test)
{
    delete r_test.Internal().m_pGuiInGame;
    r_test.Internal().m_pGuiInGame = nullptr;
}

// Each case breaks one thing. ItemCutShort leaves three bytes for two 16-bit ids. The oversized
// counts must be refused against the bytes left before anything prints; 0x40000000 times four is 0
// in 32 bits, so a check done by such a product would miss it. PlaceableIdOfADoor uses an id that
// exists but names the wrong kind of object. NoObjectId sends a single byte where a 32-bit id is
// read.
INSTANTIATE_TEST_SUITE_P(
    Dumps, RefusedDumpTest,
    ::testing::Values(
        RefusedCase{"CreatureCutShort", 1, CreaturePayload(kGoblin, {{0, "cap"}}, {"apple"}), 2, nullptr},
        RefusedCase{"CarriedCountPastTheBytesLeft", 1, CreaturePayload(kGoblin, {}, {"apple"}, 0, 0x40000000u), 0,
                    nullptr},
        RefusedCase{"UnknownCreature", 1, CreaturePayload(kUnknown, {}, {}), 0, nullptr},
        RefusedCase{"CreatureOutsideTheArea", 1, CreaturePayload(kGoblin, {}, {}), 0,
                    [](DebugInfoTest& r_test) { r_test.m_pArea->RemoveObject(kGoblin); }},
        RefusedCase{"CreatureWithoutGui", 1, CreaturePayload(kGoblin, {}, {}), 0, DropGui},
        RefusedCase{"ItemCutShort", 2, ItemPayload(kSword, 2, {0, 1}), 1, nullptr},
        RefusedCase{"PassiveCountPastTheBytesLeft", 2, ItemPayload(kSword, 0x7FFFFFFF, {0}), 0, nullptr},
        RefusedCase{"UnknownItem", 2, ItemPayload(kUnknown, 0, {}), 0, nullptr},
        RefusedCase{"UnknownPlaceable", 3, PlaceablePayload(kUnknown, false), 0, nullptr},
        RefusedCase{"PlaceableIdOfADoor", 3, PlaceablePayload(kGate, false), 0, nullptr},
        RefusedCase{"DoorWithoutKeyTag", 6, PlaceablePayload(kGate, false), 0, nullptr},
        RefusedCase{"TriggerWithoutGui", 7, TriggerPayload(), 0, DropGui},
        RefusedCase{"LocationCutShort", 4, LocationPayload(), 1, nullptr},
        RefusedCase{"NoObjectId", 1, [](CQDMessage& r_m) { r_m.WriteByte(1); }, 0, nullptr}),
    [](const ::testing::TestParamInfo<RefusedCase>& a_info) { return std::string(a_info.param.name); });

}  // namespace debuginfo_test
}  // namespace qdv::test
