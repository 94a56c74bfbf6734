// The item radial menu on the offscreen engine: which menus open and which are refused, the entries
// of every place an item can be (ground, inventory, equipment and store boxes, quick bar), the
// equip slots, the item's powers with their counts and captions, the choices' messages byte for
// byte, the stack split and its amounts, and the menu's life against the item, slot and panel it
// names. Captions come from a numbered talk table, so an entry's caption reads "#<STRREF>".
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/itemradialpopup.h"
#include "clientcontrol/spellradialpopup.h"
#include "clientcontrol/usetarget.h"
#include "clientgui/panelbarter.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstacksplit.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelquickbar.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcstore.h"
#include "controlfixture.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/paneltextbubble.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/radialsnapshot.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace itemradialpopup_test {

using Bytes = std::vector<uint8_t>;

// The ids here are distinct, so the bytes of a message show which object it names. kOtherCreature
// never becomes a client object in these tests. It appears only as a possessor, a master or the
// creature of an inventory panel.
constexpr uint32_t kItem = 0x80000030u;
constexpr uint32_t kSecondItem = 0x80000031u;
constexpr uint32_t kOtherCreature = 0x80000040u;
constexpr uint32_t kNoObject = CQDItemRadialPopup::kNoObject;
// Spells 0 to 11 exist, and the property table gets the same number of rows, so a cast-spell
// subtype must stay below 12.
constexpr int32_t kSpells = 12;
// Must stay above the largest base item a test uses, which is 104 in the count table, because the
// number indexes the base item array directly.
constexpr int32_t kBaseItems = 110;
// Must exceed the largest talk entry that appears in an expected caption, 67530.
constexpr uint32_t kTalkEntries = 68000;
// Covers class 4, which the player starts with, and class 10, the one caster class.
constexpr uint32_t kClassCount = 12;
constexpr uint8_t kSlotIndex = 6;

// Base items of the fixture.
constexpr uint32_t kBaseMisc = 0;
constexpr uint32_t kBaseSword = 1;
constexpr uint32_t kBaseShield = 2;
constexpr uint32_t kBaseDagger = 3;
constexpr uint32_t kBaseRing = 4;
constexpr uint32_t kBaseHelmet = 5;
constexpr uint32_t kBaseBag = 6;
// BuildRules gives bases 0 to 6 their meaning, but 49 and 75 keep the default settings there. What
// sets them apart is the popup's own treatment of these numbers, such as leaving out the count
// text, so they cannot be renumbered freely.
constexpr uint32_t kBaseWand = 49;
constexpr uint32_t kBaseScroll = 75;

// For entries with a plain caption: the count text is empty and no submenu hangs below. Entry(0,
// "ir_examine", 549) therefore expects the caption "#549".
Shot Entry(int32_t a_nEntry, const char* a_pIcon, int32_t a_nStrRef, bool a_bEnabled = true)
{
    return Shot{a_nEntry, a_pIcon, "#" + std::to_string(a_nStrRef), "", a_bEnabled, false};
}
// Takes the finished caption instead of one number, because the caption of a power joins two talk
// entries, as in "#554 : #302".
Shot Use(int32_t a_nEntry, const char* a_pIcon, const std::string& a_sCaption, const char* a_pText,
         bool a_bEnabled = true, bool a_bSubmenu = false)
{
    return Shot{a_nEntry, a_pIcon, a_sCaption, a_pText, a_bEnabled, a_bSubmenu};
}
const Shot kExamine = Entry(0, "ir_examine", 549);
// Written out in full because the entry opens the spell popup as a submenu, and Entry fixes that
// flag to false.
const Shot kCast = Shot{1, "ir_cast", "#557", "", true, true};

// 'p', major, minor, the length, the payload and the bit area (0x60 when no bit was written).
Bytes Message(uint8_t a_nMajor, uint8_t a_nMinor, const Bytes& a_payload, uint8_t a_nBits = 0x60)
{
    // The length counts the three leading bytes, its own four bytes and the payload, but not the
    // bit byte at the end. A payload of one id gives 7 + 4 = 11, stored as 0B 00 00 00, in a
    // message of 12 bytes.
    const uint32_t l_nLength = static_cast<uint32_t>(7 + a_payload.size());
    Bytes l_bytes = {'p',
                     a_nMajor,
                     a_nMinor,
                     static_cast<uint8_t>(l_nLength),
                     static_cast<uint8_t>(l_nLength >> 8),
                     static_cast<uint8_t>(l_nLength >> 16),
                     static_cast<uint8_t>(l_nLength >> 24)};
    l_bytes.insert(l_bytes.end(), a_payload.begin(), a_payload.end());
    l_bytes.push_back(a_nBits);
    return l_bytes;
}
void Append(Bytes& r_bytes, uint32_t a_nValue, int a_nBytes)
{
    // The lowest byte goes first, so 0x100 in four bytes becomes 00 01 00 00. Bytes above a_nBytes
    // are dropped without notice, and a_nBytes must not exceed 4, or the shift would reach the
    // width of the value.
    for (int i = 0; i < a_nBytes; ++i) {
        r_bytes.push_back(static_cast<uint8_t>(a_nValue >> (8 * i)));
    }
}
void AppendFloat(Bytes& r_bytes, float a_fValue)
{
    uint32_t l_nBits = 0;
    // Copies the bit pattern, not the numeric value: 10.0f becomes 0x41200000 and is appended as
    // 00 00 20 41. A cast to an integer would yield 10.
    std::memcpy(&l_nBits, &a_fValue, sizeof(l_nBits));
    Append(r_bytes, l_nBits, 4);
}
Bytes Ids(std::initializer_list<uint32_t> a_ids)
{
    Bytes l_bytes;
    // The ids land in the order given, so callers must list them in the order of the message's
    // fields.
    for (uint32_t l_oid : a_ids) {
        Append(l_bytes, l_oid, 4);
    }
    return l_bytes;
}

const std::string& TalkTableBytes()
{
    // Built on the first call and then shared by the tests of the process. Each SetUp still writes
    // its own copy of the file.
    static const std::string s_bytes = BuildNumberedTalkTable(kTalkEntries);
    return s_bytes;
}

// The keypad key that chooses an entry (the keypad laid out around the menu's centre).
int32_t KeyOf(int32_t a_nEntry)
{
    // The index is the key minus one and the value is the entry, which runs clockwise from the
    // top. Entry 0 sits at index 7, key 8; entry 2 at index 5, key 6; entry 4 at index 1, key 2.
    // The -1 is the middle key, which belongs to no entry.
    constexpr int32_t kOctants[9] = {5, 4, 3, 6, -1, 2, 7, 0, 1};
    for (int32_t i = 0; i < 9; ++i) {
        if (kOctants[i] == a_nEntry) {
            return CPanelRadialMenu::kKeyPad1 + i;
        }
    }
    // An entry outside 0 to 7 falls back to the middle key, so choosing it picks nothing from the
    // ring.
    return CPanelRadialMenu::kKeyPad1 + 4;
}

// Fixture that builds a small world around the popup: GUI models on disk, a talk table, rules, one
// quick bar slot and items made on demand. Several of these are reached through global pointers,
// so TearDown has to clear those before the members behind them go away.
class ItemRadialTest : public ControlTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, but TearDown still runs, so TearDown must
        // cope with a world that is only partly built.
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        ControlTest::SetUp();
        std::vector<GuiNode> l_nodes = {{"root", 0, 0, 0}, {"center", 0, 0, 0}};
        // Entries 0 to 7 each get a "<n>hook" and a "<n>submenu" node, so the menu model ends up
        // with 18 nodes together with root and center.
        for (int i = 0; i < 8; ++i) {
            l_nodes.push_back({std::to_string(i) + "hook", 0, 0, 0});
            l_nodes.push_back({std::to_string(i) + "submenu", 0, 0, 0});
        }
        WriteModel("GUI_RA_MENU", 2, 2, {}, l_nodes);
        WriteModel("GUI_RA_MORE", 8, 8, {}, {});
        WriteModel("GUI_RA_CIRCLE56", 56, 56, {}, {{"root", 0, 0, 0}, {"circle", 0, 0, 0}});
        WriteModel("GUI_RA_CIRCLE112", 112, 112, {}, {{"root", 0, 0, 0}});
        // This model has to be on disk before the slot loads it at the end of SetUp. The extra
        // state is named by the slot class itself, so the two cannot drift apart.
        WriteModel("QB_BUT67", 36, 36, {"up", "down", "hilite", "disabled", CGuiQuickBarSlot::kStateEquip},
                   {{"text", 0, 0, 0}, {"icon", 0, 0, 0}, {"count0", -16, 16, 0}, {"count1", 16, -16, 0}});
        WriteModel("GUI_ICON_1X1L", 32, 32, {}, {{"icon", 0, 32, 0}});
        WriteModel("GUI_ICON_1X1S", 32, 32, {}, {{"icon", 0, 0, 0}});
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        Gui().Initialize();
        Gui().OnScreenResize(640, 480);
        // The pointer rests in the middle of the 640 by 480 screen, away from its edges.
        Gui().SetMousePosition(320, 240);
        // The file must exist and the aliases must be loaded before the table is opened, since it
        // is opened under the alias HD0.
        ASSERT_TRUE(m_env.Install().WriteFile("dialog.tlk", TalkTableBytes()));
        m_pBase->LoadAliases("qdv.ini");
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        // Both globals point at the same member of the fixture. They are set before any menu is
        // filled, because the menu captions are looked up through the talk table.
        g_pTlkTable = &m_talk;
        GameTalkTable = &m_talk;
        // A raw allocation that TearDown deletes. The quick bar is handed over to it and is not
        // deleted separately by the fixture.
        In().m_pGuiInGame = new CQDGuiInGame();
        In().m_pGuiInGame->m_pQuickBar = new CPanelQuickBar();
        // Needs the player's creature from ControlTest::SetUp, because the last step of BuildRules
        // sets the creature's class.
        BuildRules();
        m_pSlot = std::make_unique<CGuiQuickBarSlot>();
        m_pSlot->LoadModel("QB_BUT67");
        m_pSlot->SetBarIndex(kSlotIndex);
    }
    void TearDown() override
    {
        // The slot and the open panels go first, while the GUI manager still exists. The manager,
        // the in-game GUI, the store and the items follow, and the rules come last.
        m_pSlot.reset();
        Gui().CancelTopPanels();
        GetClientProgram().m_pGuiMan.reset();
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        delete In().m_pStore;
        In().m_pStore = nullptr;
        // The fixture owns the items made by AddItem. A test that deletes its item itself must
        // empty this list first, or the item would be deleted twice here.
        for (CQDCObject* l_pObject : m_aObjects) {
            delete l_pObject;
        }
        GameTalkTable = nullptr;
        g_pTlkTable = nullptr;
        // The global is cleared before its owner lets the rules go, so it never points at freed
        // rules.
        g_pRules = nullptr;
        m_pRules.reset();
        ControlTest::TearDown();
    }

    void WriteModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::vector<std::string> a_states,
                    std::vector<GuiNode> a_nodes)
    {
        GuiModel l_model = FlatPanelModel(a_sName, a_fWidth, a_fHeight, {200, 200, 200}, std::move(a_states));
        // Replaces whatever nodes the flat model came with, so a_nodes is the complete set. An
        // empty list, as for GUI_RA_MORE, leaves a model without nodes.
        l_model.m_nodes = std::move(a_nodes);
        // A failed assertion returns from this helper only, so SetUp continues. The failure is
        // still recorded as fatal and keeps the test body from running.
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    // Spell i: name 100 + i, icon "is_<i>"; spell 6 has the sub-spells 7 and 8. Property subtype
    // s casts spell s, named 300 + s. Base items: 1 a sword (right hand), 2 a shield (left), 3 a
    // dagger (either), 4 a ring (128 and 256), 5 a helmet (1), 6 a bag (container); every one
    // stacks. Class 10 is the wizard.
    void BuildRules()
    {
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = kSpells;
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(kSpells);
        for (int32_t i = 0; i < kSpells; ++i) {
            CQDSpell& r_spell = l_pSpells->m_pSpells[i];
            // The spell's own name (100 + i) and the name of the item property that casts it (300
            // + s) come from different ranges, so a caption shows which of the two was used:
            // "#306" is the property for spell 6, "#107" is spell 7 itself.
            r_spell.m_nName = 100 + i;
            r_spell.m_cIcon = CResRef(("is_" + std::to_string(i)).c_str());
            r_spell.m_nTargetType = 0x7f;
            r_spell.m_nMasterSpell = -1;
            std::memset(r_spell.m_lstSpellLevel, 255, sizeof(r_spell.m_lstSpellLevel));
        }
        l_pSpells->m_pSpells[6].m_nSubRadialSpellCount = 2;
        // The array has the full number of columns, and the ones not filled below hold 0, which is
        // also a valid spell number. The count of 2 is what marks the end of the list.
        l_pSpells->m_pSpells[6].m_pSubRadialSpell = std::make_unique<int32_t[]>(CQDSpell::kSubRadialColumns);
        l_pSpells->m_pSpells[6].m_pSubRadialSpell[0] = 7;
        l_pSpells->m_pSpells[6].m_pSubRadialSpell[1] = 8;
        m_pRules->m_pSpellArray = std::move(l_pSpells);
        auto l_pBaseItems = std::make_unique<CQDBaseItemArray>();
        l_pBaseItems->m_nNumBaseItems = kBaseItems;
        l_pBaseItems->m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseItems);
        for (int32_t i = 0; i < kBaseItems; ++i) {
            l_pBaseItems->m_pBaseItems[i].m_nEquipableSlots = 0;
            l_pBaseItems->m_pBaseItems[i].m_bContainer = 0;
            // The limit is the same for all base items, so whether a split is offered depends on
            // the size of the item's stack and not on its base.
            l_pBaseItems->m_pBaseItems[i].m_nStackSize = 99;
        }
        // The masks combine by bits: the dagger's 0x30 is the sword's 0x10 plus the shield's 0x20,
        // and the ring's 0x180 is 0x80 plus 0x100. Bases not listed here keep the mask 0 and so
        // get no equip entry.
        l_pBaseItems->m_pBaseItems[kBaseSword].m_nEquipableSlots = 0x10;
        l_pBaseItems->m_pBaseItems[kBaseShield].m_nEquipableSlots = 0x20;
        l_pBaseItems->m_pBaseItems[kBaseDagger].m_nEquipableSlots = 0x30;
        l_pBaseItems->m_pBaseItems[kBaseRing].m_nEquipableSlots = 0x180;
        l_pBaseItems->m_pBaseItems[kBaseHelmet].m_nEquipableSlots = 0x1;
        l_pBaseItems->m_pBaseItems[kBaseBag].m_bContainer = 1;
        m_pRules->m_pBaseItemArray = std::move(l_pBaseItems);
        // Two empty lines stand before the column names. Row 2 then reads "2  Spell2  2  302", so
        // subtype 2 casts spell 2 and is named by talk entry 302.
        std::string l_sTable = "\n\n   Label  SpellIndex  Name\n";
        for (int32_t s = 0; s < kSpells; ++s) {
            l_sTable += std::to_string(s) + "  Spell" + std::to_string(s) + "  " + std::to_string(s) + "  " +
                        std::to_string(300 + s) + "\n";
        }
        m_pRules->GetTwoDimArrays()->m_pIPRP_Spells = std::make_unique<C2DA>();
        ASSERT_EQ(m_pRules->GetTwoDimArrays()->m_pIPRP_Spells->Load2DArrayFromText(
                      l_sTable.c_str(), static_cast<uint32_t>(l_sTable.size())),
                  1);
        m_pRules->m_nNumClasses = kClassCount;
        m_pRules->m_lstClasses = std::make_unique<CQDClass[]>(kClassCount);
        for (uint32_t c = 0; c < kClassCount; ++c) {
            m_pRules->m_lstClasses[c].m_nName = static_cast<int32_t>(5000 + c);
            m_pRules->m_lstClasses[c].m_sIcon = CTavString(("ic_" + std::to_string(c)).c_str());
            // Only class 10 casts spells. The player starts as class 4, so nothing that depends on
            // a caster appears until a test adds the second class.
            m_pRules->m_lstClasses[c].m_bIsSpellCasterClass = c == 10 ? 1 : 0;
            m_pRules->m_lstClasses[c].m_bIsPlayerClass = 1;
        }
        m_pRules->m_nNumFeats = 1;
        m_pRules->m_lstFeats = std::make_unique<CQDFeat[]>(1);
        // One feat exists so that the list is not empty, but it is marked invalid and offers
        // nothing.
        m_pRules->m_lstFeats[0].m_bValid = 0;
        Stats().m_nNumClasses = 1;
        Stats().SetClassId(0, 4);
    }
    CQDCCreatureStatsFull& Stats() { return *m_pCreature->GetStats(); }
    // An identified item of the base item with an icon; the player holds it unless told otherwise.
    CQDCItem* AddItem(uint32_t a_oid, uint32_t a_nBase, uint32_t a_oidPossessor = ControlTest::kPlayer)
    {
        auto* l_pItem = new CQDCItem(a_oid, a_nBase);
        l_pItem->m_bIdentified = 1;
        l_pItem->m_bUsable = 1;
        l_pItem->SetPossessor(a_oidPossessor);
        l_pItem->ReplaceIcon(std::make_unique<CGuiIcon>(CResRef("it_thing")));
        // Registering makes the item findable by its id, which is all the popup is given. The
        // fixture keeps the pointer in m_aObjects and remains responsible for deleting it.
        EXPECT_EQ(App().AddClientObject(l_pItem), 0);
        m_aObjects.push_back(l_pItem);
        return l_pItem;
    }
    // A cast-spell property of subtype s (spell s), ready, with a cost value.
    static void AddSpellProperty(CQDCItem* a_pItem, uint16_t a_nSubtype, uint16_t a_nCost, uint16_t a_nUses,
                                 uint16_t a_nKind = 15)
    {
        const int32_t l_nIndex = a_pItem->GetPropertyCount();
        // The earlier properties are saved and written back, so they survive whatever resizing
        // does to the list. Tests rely on the order of the calls: the first property added has
        // index 0, the next has index 1.
        std::vector<CQDCItemProperty> l_old = a_pItem->m_aProperties;
        a_pItem->SetPropertyCount(l_nIndex + 1);
        for (int32_t i = 0; i < l_nIndex; ++i) {
            a_pItem->m_aProperties[static_cast<size_t>(i)] = l_old[static_cast<size_t>(i)];
        }
        CQDCItemProperty* l_pProperty = a_pItem->GetItemProperty(l_nIndex);
        l_pProperty->m_nPropertyId = a_nKind;
        l_pProperty->m_nSubtype = a_nSubtype;
        l_pProperty->m_nCostValue = a_nCost;
        l_pProperty->m_bActive = 1;
        // The uses left live in a separate array with a fixed number of places. A property beyond
        // it is still added, but its a_nUses is dropped.
        if (l_nIndex < CQDCItem::kUsesSlots) {
            a_pItem->m_anPropertyUses[l_nIndex] = a_nUses;
        }
    }
    void OpenStore()
    {
        // The store stays until TearDown deletes it, so a test calls this at most once.
        In().m_pStore = new CQDCStore();
        In().m_pStore->m_bOpen = 1;
    }
    // Opens the menu of the item the way the given caller does; the menu open now, or null.
    CQDItemRadialPopup* Open(int32_t a_nFlags, uint32_t a_oidItem = kItem, CGuiQuickBarSlot* a_pSlot = nullptr)
    {
        // Fill may delete the menu when it refuses to open, so l_pMenu must not be touched
        // afterwards. The result is read back from the top panel instead. In the flags, 16 marks
        // the quick bar and 8 leaves out the cast entry, and a sword with 2 set offers unequip
        // instead of equip: 19 is 16 + 2 + 1, and 25 is 16 + 8 + 1.
        auto* l_pMenu = new CQDItemRadialPopup();
        l_pMenu->Fill(a_nFlags, a_oidItem, a_pSlot);
        return dynamic_cast<CQDItemRadialPopup*>(Gui().GetTopPanel());
    }
    // Accepts any radial menu, because the lists of further powers and of sub-spells are not item
    // popups, and Open's cast would give null for them.
    CPanelRadialMenu* TopMenu() { return dynamic_cast<CPanelRadialMenu*>(Gui().GetTopPanel()); }
    // Chooses the entry of the open menu with its keypad key.
    static void Choose(CPanelRadialMenu* a_pMenu, int32_t a_nEntry) { a_pMenu->OnKeyDown(KeyOf(a_nEntry), 1); }
    std::vector<Bytes> Sent(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        std::vector<Bytes> l_list;
        // Keeps the order of sending, which the tests of item pairs depend on. Messages with other
        // numbers are left out, so a test that expects complete silence checks m_aSent instead.
        for (const RecordedMessage& r_message : m_pMessage->Sent(a_nMajor, a_nMinor)) {
            l_list.push_back(r_message.m_aBytes);
        }
        return l_list;
    }
    // The slot holds the item as an entry whose power is still to be chosen (and the second item
    // when given), whatever the assignment rules would make of it.
    void AssignToSlot(uint32_t a_oidSecond = kNoObject)
    {
        // The fields are set directly. kItemChooseProperty doubles as a marker: a test can tell
        // that a power was assigned because the value was replaced, and that it was not because
        // the value is still there.
        m_pSlot->m_nKind = CGuiQuickBarSlot::KIND_ITEM;
        m_pSlot->m_oidItem = kItem;
        m_pSlot->m_oidSecondItem = a_oidSecond;
        m_pSlot->m_nParam = CGuiQuickBarSlot::kItemChooseProperty;
    }

    // Valid only between the creation of the manager in SetUp and its release in TearDown.
    CGuiMan& Gui() { return *GetClientProgram().m_pGuiMan; }

    // Declared first, so it is destroyed after the other members, including the talk table that
    // was opened from its files.
    GuiEnvironment m_env{640, 480};
    CTlkTable m_talk;
    std::unique_ptr<CQDRules> m_pRules;
    std::vector<CQDCObject*> m_aObjects;
    std::unique_ptr<CGuiQuickBarSlot> m_pSlot;
};

// ---- Life ----

TEST_F(ItemRadialTest, ANewMenuNamesNoItemAndNoSlot)
{
    // May live on the stack because Fill is never called on it. A menu that is filled can delete
    // itself and must come from new.
    CQDItemRadialPopup l_menu;
    EXPECT_EQ(l_menu.m_oidItem, kNoObject);
    EXPECT_EQ(l_menu.GetSlot(), nullptr);
    EXPECT_EQ(l_menu.GetSplitPanel(), nullptr);
}

struct RefusalCase {
    const char* m_pName;
    bool m_bPending;
    // The item lies in its own cell, column 1 and row 2, of the player's side of the barter panel.
    bool m_bOnPlayerGrid;
    bool m_bOnBarterGrid;
    // The same item id sits in the cell next to it, column 2 and row 2. This does not refuse the
    // menu, so the check concerns the item's recorded cell and not its mere presence in the grid.
    bool m_bBarterElsewhere;
    bool m_bOpens;
};
// GoogleTest finds this by argument type and prints the case by its name in failure messages
// instead of as raw bytes.
void PrintTo(const RefusalCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ItemRadialRefusalTable : public ItemRadialTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ItemRadialRefusalTable, ARefusedMenuIsDeletedAndLeavesTheItemAndTheSlot)
{
    const RefusalCase& r_case = GetParam();
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    AssignToSlot();
    l_pItem->m_bPending = r_case.m_bPending ? 1 : 0;
    // The refusal goes by this recorded cell, so it has to agree with the cell used in the
    // AddItemAt calls below.
    l_pItem->m_nGridColumn = 1;
    l_pItem->m_nGridRow = 2;
    if (r_case.m_bOnPlayerGrid || r_case.m_bOnBarterGrid || r_case.m_bBarterElsewhere) {
        // Created only for the barter cases, so the other two also show the outcome without a
        // barter panel.
        CPanelBarter* l_pBarter = App().CreateBarterPanel();
        ASSERT_NE(l_pBarter, nullptr);
        if (r_case.m_bOnPlayerGrid) {
            l_pBarter->GetPlayerItems().AddItemAt(kItem, 1, 2, 0);
        }
        if (r_case.m_bOnBarterGrid) {
            l_pBarter->GetBarterItems().AddItemAt(kItem, 1, 2, 0);
        }
        if (r_case.m_bBarterElsewhere) {
            // Another cell of the grid: not the item's own.
            l_pBarter->GetPlayerItems().AddItemAt(kItem, 2, 2, 0);
        }
    }
    CQDItemRadialPopup* l_pMenu = Open(19, kItem, m_pSlot.get());
    EXPECT_EQ(l_pMenu != nullptr, r_case.m_bOpens);
    // Checked in addition to the returned pointer, because a refused menu that was still counted
    // as open would not show up as the top panel.
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), r_case.m_bOpens ? 1 : 0);
    EXPECT_EQ(App().GetClientItem(kItem), l_pItem);
    EXPECT_EQ(m_pSlot->m_oidItem, kItem);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

// The lambda turns m_pName into the test's name. GoogleTest therefore needs the names to be unique
// within the table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ItemRadialRefusalTable,
    ::testing::Values(RefusalCase{"Plain", false, false, false, false, true},
                      RefusalCase{"RequestPending", true, false, false, false, false},
                      RefusalCase{"OnThePlayersOffer", false, true, false, false, false},
                      RefusalCase{"OnTheOtherPartysOffer", false, false, true, false, false},
                      RefusalCase{"BarterShowsItElsewhere", false, false, false, true, true}),
    [](const ::testing::TestParamInfo<RefusalCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ItemRadialTest, AMenuForAMissingItemFreesItselfAndOpensNothing)
{
    // No item with this id is ever added. Nobody keeps a pointer to the new menu, so it has to
    // free itself.
    EXPECT_EQ(Open(0, 0x80000099u), nullptr);
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
}

TEST_F(ItemRadialTest, ClosingDeletesTheMenuAndKeepsTheItemAndTheSlot)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    AssignToSlot();
    CQDItemRadialPopup* l_pMenu = Open(19, kItem, m_pSlot.get());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(l_pMenu->GetSlot(), m_pSlot.get());
    EXPECT_NE(l_pMenu->GetCenterModel(), nullptr);
    // The safe pointer follows the life member inside the menu and becomes null when the menu is
    // destroyed. That way the deletion can be checked without reading freed memory.
    SafePointer<CGuiObjectLife> l_alive(&l_pMenu->m_life);
    l_pMenu->OnEscape();
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
    EXPECT_EQ(App().GetClientItem(kItem), l_pItem);
    EXPECT_EQ(m_pSlot->m_oidItem, kItem);
}

TEST_F(ItemRadialTest, ASlotDestroyedWhileItsMenuIsOpenIsNeverTouched)
{
    AddItem(kItem, kBaseMisc);
    AssignToSlot();
    CQDItemRadialPopup* l_pMenu = Open(19, kItem, m_pSlot.get());
    ASSERT_NE(l_pMenu, nullptr);
    // The menu is still open and was given this slot. Its reference must go null by itself,
    // because the entry chosen below is the one that would empty the slot.
    m_pSlot.reset();
    EXPECT_EQ(l_pMenu->GetSlot(), nullptr);
    SafePointer<CGuiObjectLife> l_alive(&l_pMenu->m_life);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryPlace);
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(ItemRadialTest, AnItemThatVanishedBeforeTheChoiceDoesNothing)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc, kNoObject);
    CQDItemRadialPopup* l_pMenu = Open(0);
    ASSERT_NE(l_pMenu, nullptr);
    // The list is emptied before the delete so that TearDown does not delete the item again. Since
    // it drops all entries, this works only because the test has a single item.
    m_aObjects.clear();
    delete l_pItem;
    // The menu knows the item by its id and must look it up again at the time of the choice.
    // Finding nothing, it closes without sending.
    Choose(l_pMenu, CQDItemRadialPopup::kEntryPlace);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
}

TEST_F(ItemRadialTest, DeletingThroughTheRadialMenuBaseLetsGoOfTheSplitPanel)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    l_pItem->SetStackSize(5);
    CQDItemRadialPopup* l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    // Choosing the split closes the menu on screen, but the popup object lives on and waits for
    // the panel's answer.
    Choose(l_pMenu, CQDItemRadialPopup::kEntryHandling);
    auto* l_pPanel = dynamic_cast<CPanelStackSplit*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPanel, nullptr);
    ASSERT_EQ(l_pMenu->GetSplitPanel(), l_pPanel);
    // The derived destructor runs: the panel's callbacks no longer name the popup.
    CPanelRadialMenu* l_pBase = l_pMenu;
    // Deletes through the base type, so the virtual destructor has to reach the popup's own part,
    // which detaches the panel. The panel stays open.
    delete l_pBase;
    // 2 is a valid part of the stack of 5, so the silence checked below comes from the detached
    // callbacks and not from a rejected amount.
    l_pPanel->SetAmountText(2);
    l_pPanel->OnOk();
    EXPECT_TRUE(m_pMessage->Sent(6, 23).empty());
}

// ---- The places ----

struct PlaceCase {
    const char* m_pName;
    // Says which kind of place opens the menu; how the bits combine is told at Open.
    int32_t m_nFlags;
    uint32_t m_nBase;
    uint32_t m_oidPossessor;
    bool m_bStore;
    uint32_t m_nStack;
    // Listed by ascending entry number. The whole list is compared, so an extra entry fails the
    // test just as a missing one does.
    std::vector<Shot> m_shots;
};
void PrintTo(const PlaceCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ItemRadialPlaceTable : public ItemRadialTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ItemRadialPlaceTable, EachPlaceOffersItsEntries)
{
    const PlaceCase& r_case = GetParam();
    CQDCItem* l_pItem = AddItem(kItem, r_case.m_nBase, r_case.m_oidPossessor);
    l_pItem->SetStackSize(r_case.m_nStack);
    if (r_case.m_bStore) {
        OpenStore();
    }
    CGuiQuickBarSlot* l_pSlot = nullptr;
    // The flag and the slot go together: a slot is prepared and passed exactly when the case sets
    // the quick bar bit.
    if ((r_case.m_nFlags & CQDItemRadialPopup::kFlagQuickBar) != 0) {
        AssignToSlot();
        l_pSlot = m_pSlot.get();
    }
    CQDItemRadialPopup* l_pMenu = Open(r_case.m_nFlags, kItem, l_pSlot);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), r_case.m_shots);
}

// Different actions share one place of the ring: 4 is pick up, drop or empty the slot; 2 is equip,
// sell, buy or open; 6 is unequip, split or equip in the left hand. A choice therefore means what
// the menu offered when it was filled.
const Shot kPickUp = Entry(4, "ir_pickup", 555);
const Shot kDrop = Entry(4, "ir_drop", 553);
const Shot kSell = Entry(2, "ir_sell", 6381);
const Shot kEquipRight = Entry(2, "ir_equip_r", 551);
const Shot kUnequip = Entry(6, "ir_unequip", 550);

// Possession and the store change the result, not just the flags. A sword on the ground offers
// equip and pick up, but neither while a store is open. In the inventory with a store open, entry
// 2 sells, except for a container, which keeps open there. An item of another creature has no drop
// entry.
INSTANTIATE_TEST_SUITE_P(
    Places, ItemRadialPlaceTable,
    ::testing::Values(
        PlaceCase{"GroundSword", 0, kBaseSword, kNoObject, false, 1, {kExamine, kCast, kEquipRight, kPickUp}},
        PlaceCase{"GroundWhileAStoreIsOpen", 0, kBaseSword, kNoObject, true, 1, {kExamine, kCast}},
        PlaceCase{"GroundShield", 0, kBaseShield, kNoObject, false, 1,
                  {kExamine, kCast, kPickUp, Entry(6, "ir_equip_l", 552)}},
        PlaceCase{"GroundDagger", 0, kBaseDagger, kNoObject, false, 1,
                  {kExamine, kCast, kEquipRight, kPickUp, Entry(6, "ir_equip_l", 552)}},
        PlaceCase{"GroundHelmet", 0, kBaseHelmet, kNoObject, false, 1,
                  {kExamine, kCast, Entry(2, "ir_equip_r", 945), kPickUp}},
        PlaceCase{"InventoryStack", 1, kBaseMisc, ControlTest::kPlayer, false, 5,
                  {kExamine, kCast, kDrop, Entry(6, "ir_split", 6616)}},
        PlaceCase{"InventoryOfAnotherCreature", 1, kBaseSword, kOtherCreature, false, 1,
                  {kExamine, kCast, kEquipRight}},
        PlaceCase{"InventoryWhileAStoreIsOpen", 1, kBaseSword, ControlTest::kPlayer, true, 1,
                  {kExamine, kCast, kSell, kDrop}},
        PlaceCase{"ContainerWhileAStoreIsOpenOpensInsteadOfSelling", 1, kBaseBag, ControlTest::kPlayer, true, 1,
                  {kExamine, kCast, Entry(2, "ir_open", 744), kDrop}},
        PlaceCase{"StoreStockBuysAlone", 9, kBaseSword, kNoObject, true, 1, {kExamine, Entry(2, "ir_buy", 6380)}},
        PlaceCase{"EquipmentWhileAStoreIsOpen", 2, kBaseSword, ControlTest::kPlayer, true, 1,
                  {kExamine, kCast, kSell, kDrop, kUnequip}},
        PlaceCase{"EquipmentOfAnotherCreature", 2, kBaseSword, kOtherCreature, false, 1,
                  {kExamine, kCast, kUnequip}},
        PlaceCase{"QuickBarHeld", 19, kBaseSword, ControlTest::kPlayer, false, 1,
                  {kExamine, kCast, Entry(4, "ir_emptyqs", 1389), kUnequip}},
        PlaceCase{"QuickBarNotHeld", 17, kBaseSword, kOtherCreature, false, 1,
                  {kExamine, kCast, kEquipRight, Entry(4, "ir_emptyqs", 1389)}},
        PlaceCase{"QuickBarWithoutCast", 25, kBaseMisc, ControlTest::kPlayer, false, 1,
                  {kExamine, Entry(4, "ir_emptyqs", 1389)}}),
    [](const ::testing::TestParamInfo<PlaceCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ItemRadialTest, TheBagOpenInItsPanelOffersToCloseIt)
{
    CQDCItem* l_pBag = AddItem(kItem, kBaseBag);
    // The recorded cell, column 2 and row 1, is what the popup compares with the panel's grid. The
    // first half of the test leaves that grid empty, so the bag counts as closed although its
    // container is shown.
    l_pBag->m_nGridColumn = 2;
    l_pBag->m_nGridRow = 1;
    CPanelInventory* l_pPanel = App().GetInventoryPanel();
    ASSERT_NE(l_pPanel, nullptr);
    l_pPanel->Show(1, 0, kNoObject);
    l_pPanel->ShowContainer(1, 0, 1, kItem);
    CQDItemRadialPopup* l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), (std::vector<Shot>{kExamine, kCast, Entry(2, "ir_open", 744), kDrop}))
        << "the panel does not draw the bag";
    Gui().CancelTopPanels();
    // The panel that draws the bag in its grid is the one whose open container it is.
    l_pPanel->GetOwnBoxes().PlaceItemAbs(kItem, 2, 1, 0);
    l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), (std::vector<Shot>{kExamine, kCast, Entry(2, "ir_close", 1466), kDrop}));
    // Closing sends the same bytes as opening does, so the message itself does not say which of
    // the two was meant.
    Choose(l_pMenu, CQDItemRadialPopup::kEntryTrade);
    Bytes l_payload = Ids({kItem});
    EXPECT_EQ(Sent(6, 11), std::vector<Bytes>{Message(6, 11, l_payload, 0xA0)});
}

TEST_F(ItemRadialTest, AContainerOfAnAssociateThatIsNotSelfDirectedCannotBeOpened)
{
    // The creature now has a master and an associate type that is not self-directed. The open
    // entry disappears altogether instead of being disabled, while drop remains.
    m_pCreature->m_oidMaster = kOtherCreature;
    m_pCreature->m_nAssociateType = 3;
    AddItem(kItem, kBaseBag);
    CQDItemRadialPopup* l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), (std::vector<Shot>{kExamine, kCast, kDrop}));
}

TEST_F(ItemRadialTest, ASplitInAnOpenContainerNeedsAPanelOfACreatureThePlayerControls)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc, kNoObject);
    // The item has no possessor but lies in an open container, so the ground menu offers a split
    // as well. Without a fitting inventory panel the entry is shown disabled.
    l_pItem->m_bInContainer = 1;
    l_pItem->SetStackSize(4);
    CQDItemRadialPopup* l_pMenu = Open(0);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), (std::vector<Shot>{kExamine, kCast, kPickUp, Entry(6, "ir_split", 6616, false)}));
    l_pMenu->OnEscape();
    App().GetInventoryPanel()->Show(1, 0, kNoObject);
    l_pMenu = Open(0);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), (std::vector<Shot>{kExamine, kCast, kPickUp, Entry(6, "ir_split", 6616)}));
}

// ---- Equipping ----

struct SlotCase {
    const char* m_pName;
    uint32_t m_nMask;
    // The one slot filled before the call, or 0 for none.
    uint32_t m_nTaken;
    // The expected slot bit, where 0 means that no slot was found.
    uint32_t m_nSlot;
};
void PrintTo(const SlotCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ItemRadialSlotTable : public ItemRadialTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(ItemRadialSlotTable, AnItemNeitherHandTakesGoesIntoItsFirstFreeSlot)
{
    const SlotCase& r_case = GetParam();
    if (r_case.m_nTaken != 0) {
        m_pCreature->SetItemInSlot(r_case.m_nTaken, kSecondItem);
    }
    // A static function, so the choice of slot can be tested without opening a menu.
    EXPECT_EQ(CQDItemRadialPopup::OtherEquipSlot(r_case.m_nMask, m_pCreature), r_case.m_nSlot);
}

// The lowest fitting bit wins: 0xC is 0x4 plus 0x8 and gives 0x4, and 0x2400 gives 0x400. For the
// pair 0x80 and 0x100 a taken slot leads to the other one. The hand bits 0x30 give 0, because the
// hands have entries of their own.
INSTANTIATE_TEST_SUITE_P(Slots, ItemRadialSlotTable,
                         ::testing::Values(SlotCase{"Helmet", 0x1, 0, 0x1}, SlotCase{"BootsAndArms", 0xC, 0, 0x4},
                                           SlotCase{"RingFirstFree", 0x180, 0, 0x80},
                                           SlotCase{"RingFirstTaken", 0x180, 0x80, 0x100},
                                           SlotCase{"RingSecondOnly", 0x100, 0, 0x100},
                                           SlotCase{"RingSecondOnlyTaken", 0x100, 0x100, 0x80},
                                           SlotCase{"BeltBeforeTheAmmunition", 0x2400, 0, 0x400},
                                           SlotCase{"HandsOnly", 0x30, 0, 0}, SlotCase{"Nothing", 0, 0, 0}),
                         [](const ::testing::TestParamInfo<SlotCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

Bytes EquipBytes(uint32_t a_oidItem, uint32_t a_nSlot)
{
    // The payload is the item, the creature that equips it and the slot bit, 4 bytes each, so the
    // message's length field reads 7 + 12 = 19.
    Bytes l_payload = Ids({a_oidItem, ControlTest::kPlayer});
    Append(l_payload, a_nSlot, 4);
    return Message(12, 1, l_payload);
}

TEST_F(ItemRadialTest, ARingWhoseFirstSlotIsTakenIsEquippedIntoTheSecond)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseRing);
    // With 0x80 occupied, the ring's mask 0x180 leaves 0x100, which is the slot expected in the
    // message.
    m_pCreature->SetItemInSlot(CQDItemRadialPopup::kSlotPairFirst, kSecondItem);
    App().GetInventoryPanel()->Show(1, 0, kNoObject);
    CQDItemRadialPopup* l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryTrade);
    EXPECT_EQ(Sent(12, 1), std::vector<Bytes>{EquipBytes(kItem, 0x100)});
    // The flag marks a request in progress. While it is set, a new menu for the item is refused,
    // as the refusal table shows.
    EXPECT_EQ(l_pItem->m_bPending, 1);
}

TEST_F(ItemRadialTest, AnUnidentifiedItemShowsItsEquipEntriesDisabled)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseDagger, kNoObject);
    l_pItem->m_bIdentified = 0;
    CQDItemRadialPopup* l_pMenu = Open(0);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), (std::vector<Shot>{kExamine, kCast, Entry(2, "ir_equip_r", 551, false), kPickUp,
                                                    Entry(6, "ir_equip_l", 552, false)}));
    // A disabled entry can still be hit by its key, so the choice itself has to do nothing.
    Choose(l_pMenu, CQDItemRadialPopup::kEntryTrade);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(ItemRadialTest, AQuickBarPairEquipsBothHands)
{
    AddItem(kItem, kBaseSword, kOtherCreature);
    AddItem(kSecondItem, kBaseShield, kOtherCreature);
    AssignToSlot(kSecondItem);
    App().GetInventoryPanel()->Show(1, 0, kNoObject);
    CQDItemRadialPopup* l_pMenu = Open(17, kItem, m_pSlot.get());
    ASSERT_NE(l_pMenu, nullptr);
    // For a pair there is one equip entry with caption 945 instead of 551, since it fills both
    // hands at once.
    EXPECT_EQ(Snapshot(l_pMenu),
              (std::vector<Shot>{kExamine, kCast, Entry(2, "ir_equip_r", 945), Entry(4, "ir_emptyqs", 1389)}));
    Choose(l_pMenu, CQDItemRadialPopup::kEntryTrade);
    // The slot's first item goes to the right hand (0x10) and is sent before the second, which
    // goes to the left (0x20).
    EXPECT_EQ(Sent(12, 1), (std::vector<Bytes>{EquipBytes(kItem, 0x10), EquipBytes(kSecondItem, 0x20)}));
}

TEST_F(ItemRadialTest, AHeldQuickBarPairUnequipsTheSecondItemFirst)
{
    AddItem(kItem, kBaseSword);
    AddItem(kSecondItem, kBaseShield);
    AssignToSlot(kSecondItem);
    CQDItemRadialPopup* l_pMenu = Open(19, kItem, m_pSlot.get());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), (std::vector<Shot>{kExamine, kCast, Entry(4, "ir_emptyqs", 1389), kUnequip}));
    Choose(l_pMenu, CQDItemRadialPopup::kEntryHandling);
    // Each payload is the item, no target object and two bytes of 0xFF, 10 bytes in all. The order
    // is the reverse of equipping: the shield leaves before the sword.
    Bytes l_second = Ids({kSecondItem, kNoObject});
    Append(l_second, 0xFFFF, 2);
    Bytes l_first = Ids({kItem, kNoObject});
    Append(l_first, 0xFFFF, 2);
    EXPECT_EQ(Sent(12, 7), (std::vector<Bytes>{Message(12, 7, l_second), Message(12, 7, l_first)}));
}

// ---- Powers ----

TEST_F(ItemRadialTest, FourSpellsShowTwoAndTheRestUnderUse)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    for (uint16_t s = 1; s <= 4; ++s) {
        // Spell s gets s uses, so the count text also proves which property an entry stands for.
        AddSpellProperty(l_pItem, s, 1, s);
    }
    CQDItemRadialPopup* l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    // Up to three powers would fit at 3, 5 and 7. With a fourth, place 7 becomes the list, so
    // spells 1 and 2 stay in the menu and 3 and 4 move into the list.
    EXPECT_EQ(Snapshot(l_pMenu),
              (std::vector<Shot>{kExamine, kCast, Use(3, "is_1", "#554 : #301", "1"), kDrop,
                                 Use(5, "is_2", "#554 : #302", "2"), Use(7, "ir_use", "#554", "", true, true)}));
    Choose(l_pMenu, CQDItemRadialPopup::kEntryMoreUses);
    CPanelRadialMenu* l_pList = TopMenu();
    ASSERT_NE(l_pList, nullptr);
    ASSERT_NE(l_pList, l_pMenu);
    EXPECT_EQ(Snapshot(l_pList),
              (std::vector<Shot>{Use(0, "is_3", "#554 : #303", "3"), Use(1, "is_4", "#554 : #304", "4")}));
}

TEST_F(ItemRadialTest, ThreeSpellsTakeTheThreeUsePlaces)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    for (uint16_t s = 1; s <= 3; ++s) {
        AddSpellProperty(l_pItem, s, 1, 2);
    }
    // Flag 8 is set here, so the cast entry is missing and the ring starts with examine alone.
    CQDItemRadialPopup* l_pMenu = Open(9);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu),
              (std::vector<Shot>{kExamine, Use(3, "is_1", "#554 : #301", "2"), kDrop,
                                 Use(5, "is_2", "#554 : #302", "2"), Use(7, "is_3", "#554 : #303", "2")}));
}

TEST_F(ItemRadialTest, AListOfMoreThanSevenUsesGoesOnInAnotherPage)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    for (uint16_t s = 0; s < 11; ++s) {
        // The remainder keeps the subtypes at 0 to 5, below spell 6 with its sub-spells. The
        // eleven properties cast 0 to 5 and then 0 to 4.
        AddSpellProperty(l_pItem, static_cast<uint16_t>(s % 6), 1, 1);
    }
    CQDItemRadialPopup* l_pMenu = Open(9);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryMoreUses);
    CPanelRadialMenu* l_pList = TopMenu();
    ASSERT_NE(l_pList, nullptr);
    const std::vector<Shot> l_shots = Snapshot(l_pList);
    // Properties 0 and 1 stay in the item menu, and the list shows 2 to 8 in seven places with the
    // eighth leading on. Property 8 casts spell 8 % 6 = 2, which is why both the first and the
    // seventh icon read is_2.
    ASSERT_EQ(l_shots.size(), 8u);
    EXPECT_EQ(l_shots[0].m_sIcon, "is_2");
    EXPECT_EQ(l_shots[6].m_sIcon, "is_2");
    // Uses past the first eight properties have no count kept: 0.
    EXPECT_EQ(l_shots[6].m_sText, "0");
    EXPECT_EQ(l_shots[7], Use(7, "ir_use", "#554", "", true, true));
    Choose(l_pList, 7);
    const std::vector<Shot> l_more = Snapshot(TopMenu());
    // Properties 9 and 10 remain for the last page, with spells 3 and 4.
    ASSERT_EQ(l_more.size(), 2u);
    EXPECT_EQ(l_more[0].m_sIcon, "is_3");
    EXPECT_EQ(l_more[1].m_sIcon, "is_4");
}

struct CountCase {
    const char* m_pName;
    uint16_t m_nCost;
    uint32_t m_nBase;
    int32_t m_nFlags;
    const char* m_pText;
    const char* m_pCaption;
};
void PrintTo(const CountCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ItemRadialCountTable : public ItemRadialTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ItemRadialCountTable, AUseShowsItsCountAndItsCaption)
{
    const CountCase& r_case = GetParam();
    CQDCItem* l_pItem = AddItem(kItem, r_case.m_nBase);
    // The property has 5 uses left in all cases, so the differing texts come from the cost value
    // and the base item.
    AddSpellProperty(l_pItem, 2, r_case.m_nCost, 5);
    CGuiQuickBarSlot* l_pSlot = nullptr;
    if ((r_case.m_nFlags & CQDItemRadialPopup::kFlagQuickBar) != 0) {
        AssignToSlot();
        l_pSlot = m_pSlot.get();
    }
    CQDItemRadialPopup* l_pMenu = Open(r_case.m_nFlags, kItem, l_pSlot);
    ASSERT_NE(l_pMenu, nullptr);
    const std::vector<Shot> l_shots = Snapshot(l_pMenu);
    const Shot* l_pUse = nullptr;
    for (const Shot& r_shot : l_shots) {
        // Keeps a pointer into l_shots, which must therefore not change before the checks below.
        l_pUse = r_shot.m_nEntry == CQDItemRadialPopup::kEntryFirstUse ? &r_shot : l_pUse;
    }
    ASSERT_NE(l_pUse, nullptr);
    EXPECT_EQ(l_pUse->m_sText, r_case.m_pText);
    EXPECT_EQ(l_pUse->m_sCaption, r_case.m_pCaption);
}

// The cost value is looked at before the base item: a wand normally shows no number, yet with cost
// 13 it shows "*". In the quick bar the caption starts with 67530 where the choice assigns the
// power, but a wand keeps 554 there.
INSTANTIATE_TEST_SUITE_P(
    Counts, ItemRadialCountTable,
    ::testing::Values(CountCase{"UsesLeft", 1, kBaseMisc, 9, "5", "#554 : #302"},
                      CountCase{"CostSevenNeverRunsOut", 7, kBaseMisc, 9, "*", "#554 : #302"},
                      CountCase{"CostThirteenNeverRunsOut", 13, kBaseWand, 9, "*", "#554 : #302"},
                      CountCase{"AWandShowsNoNumber", 1, kBaseWand, 9, "", "#554 : #302"},
                      CountCase{"ARodShowsNoNumber", 1, 54, 9, "", "#554 : #302"},
                      CountCase{"AScrollShowsNoNumber", 1, kBaseScroll, 9, "", "#554 : #302"},
                      CountCase{"AStaffShowsNoNumber", 1, 104, 9, "", "#554 : #302"},
                      CountCase{"TheQuickBarAssigns", 1, kBaseMisc, 19, "5", "#67530 : #302"},
                      CountCase{"TheQuickBarUsesAWand", 1, kBaseWand, 19, "", "#554 : #302"}),
    [](const ::testing::TestParamInfo<CountCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ItemRadialTest, AUseThatIsNotReadyIsDisabledOutsideTheQuickBar)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    AddSpellProperty(l_pItem, 2, 1, 0);
    // The property is not ready and has no uses left. In the quick bar the entry stays enabled all
    // the same, because choosing it there only assigns the power to the slot.
    l_pItem->GetItemProperty(0)->m_bActive = 0;
    CQDItemRadialPopup* l_pMenu = Open(9);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu), (std::vector<Shot>{kExamine, Use(3, "is_2", "#554 : #302", "0", false), kDrop}));
    l_pMenu->OnEscape();
    AssignToSlot();
    l_pMenu = Open(19, kItem, m_pSlot.get());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu)[2], Use(3, "is_2", "#67530 : #302", "0"));
}

TEST_F(ItemRadialTest, ASpellWithSubSpellsOpensThemWithTheUsesOfItsProperty)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    AddSpellProperty(l_pItem, 6, 1, 2);
    CQDItemRadialPopup* l_pMenu = Open(9);
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu)[1], Use(3, "is_6", "#554 : #306", "2", true, true));
    // The property has one count, so both sub-spells show the 2 uses of their parent. Their
    // captions come from the spells' own names, 107 and 108, and not from the property table.
    Choose(l_pMenu, CQDItemRadialPopup::kEntryFirstUse);
    CPanelRadialMenu* l_pSubSpells = TopMenu();
    ASSERT_NE(l_pSubSpells, nullptr);
    EXPECT_EQ(Snapshot(l_pSubSpells),
              (std::vector<Shot>{Use(0, "is_7", "#554 : #107", "2"), Use(1, "is_8", "#554 : #108", "2")}));
    // The second sub-spell from the quick bar's slot: property 0 with sub-spell 1.
    EXPECT_EQ(l_pSubSpells->m_anValues[1], 0x10000);
}

struct SpecialCase {
    const char* m_pName;
    uint16_t m_nKind;
    const char* m_pIcon;
    const char* m_pCaption;
};
void PrintTo(const SpecialCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ItemRadialSpecialTable : public ItemRadialTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(ItemRadialSpecialTable, ASpecialPowerTakesTheFirstUseAndPicksItsTarget)
{
    const SpecialCase& r_case = GetParam();
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    AddSpellProperty(l_pItem, 1, 1, 1);
    // Added second, so it is property 1, yet it appears at the first use place, ahead of the
    // ordinary spell at property 0.
    AddSpellProperty(l_pItem, 0, 1, 1, r_case.m_nKind);
    AssignToSlot();
    CQDItemRadialPopup* l_pMenu = Open(19, kItem, m_pSlot.get());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(Snapshot(l_pMenu)[2], Use(3, r_case.m_pIcon, r_case.m_pCaption, ""));
    Choose(l_pMenu, CQDItemRadialPopup::kEntryFirstUse);
    // Even from the quick bar the power is used, not assigned: its target is picked.
    auto* l_pPicker = dynamic_cast<CGuiUseItemPicker*>(In().m_pCurrentTargetPicker);
    ASSERT_NE(l_pPicker, nullptr);
    EXPECT_EQ(l_pPicker->m_oidItem, kItem);
    // The low 16 bits hold the property's index and the bits above them the sub-spell, with 0xff
    // for none. 0xff0001 is thus property 1 without a sub-spell, while 0x10000 would be property 0
    // with sub-spell 1.
    EXPECT_EQ(l_pPicker->m_nSelector, 0xff0001u);
    EXPECT_EQ(m_pSlot->m_nParam, CGuiQuickBarSlot::kItemChooseProperty);
    // The picker stays active after the choice, so the test removes it before the fixture is taken
    // down.
    l_pPicker->DeleteActionPicker();
}

INSTANTIATE_TEST_SUITE_P(Specials, ItemRadialSpecialTable,
                         ::testing::Values(SpecialCase{"Trap", 70, "ir_trap", "#554 : #285"},
                                           SpecialCase{"LockOpening", 55, "isk_olock", "#554 : #278"},
                                           SpecialCase{"Healing", 80, "ir_heal", "#554 : #273"}),
                         [](const ::testing::TestParamInfo<SpecialCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(ItemRadialTest, ASpellUseChosenInTheQuickBarIsAssignedToTheSlot)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    AddSpellProperty(l_pItem, 2, 1, 1);
    AddSpellProperty(l_pItem, 3, 1, 1);
    AssignToSlot();
    CQDItemRadialPopup* l_pMenu = Open(19, kItem, m_pSlot.get());
    ASSERT_NE(l_pMenu, nullptr);
    // The second use is property 1, so the slot's parameter becomes 0xff0001, in the same form a
    // picker's selector has. No target is asked for, because nothing is used yet.
    Choose(l_pMenu, CQDItemRadialPopup::kEntrySecondUse);
    EXPECT_EQ(m_pSlot->m_oidItem, kItem);
    EXPECT_EQ(m_pSlot->m_nParam, 0xff0001);
    EXPECT_EQ(In().m_pCurrentTargetPicker, nullptr);
}

TEST_F(ItemRadialTest, ASpellUseChosenElsewherePicksItsTarget)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    AddSpellProperty(l_pItem, 2, 1, 1);
    CQDItemRadialPopup* l_pMenu = Open(9);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryFirstUse);
    auto* l_pPicker = dynamic_cast<CGuiUseItemPicker*>(In().m_pCurrentTargetPicker);
    ASSERT_NE(l_pPicker, nullptr);
    EXPECT_EQ(l_pPicker->m_nSelector, 0xff0000u);
    l_pPicker->DeleteActionPicker();
}

TEST_F(ItemRadialTest, AWizardMayLearnAScroll)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseScroll);
    AddSpellProperty(l_pItem, 2, 1, 1);
    CQDItemRadialPopup* l_pMenu = Open(9);
    ASSERT_NE(l_pMenu, nullptr);
    // Examine, the scroll's spell and drop. The player has one class here, number 4.
    EXPECT_EQ(Snapshot(l_pMenu).size(), 3u) << "no learning without a wizard";
    l_pMenu->OnEscape();
    // The class count is raised before the new place is filled. The wizard is the second class, so
    // the popup has to look beyond the first.
    Stats().m_nNumClasses = 2;
    Stats().SetClassId(1, CQDItemRadialPopup::kClassWizard);
    l_pMenu = Open(9);
    ASSERT_NE(l_pMenu, nullptr);
    // The learn entry follows the scroll's single spell and so takes the second use place, 5.
    EXPECT_EQ(Snapshot(l_pMenu).back(), Use(5, "ir_learnscroll", "#53135", ""));
    Choose(l_pMenu, CQDItemRadialPopup::kEntrySecondUse);
    EXPECT_EQ(Sent(12, 13), std::vector<Bytes>{Message(12, 13, Ids({kItem}))});
    EXPECT_EQ(l_pItem->m_bPending, 1);
}

TEST_F(ItemRadialTest, TheCastEntryAimsTheSpellPopupAtTheItemAlone)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc, kNoObject);
    // The spell popup must take its aiming point from the item on the ground, so the position
    // differs from the player's 10, 20.
    l_pItem->m_vPosition = Vector{3.0f, 4.0f, 0.5f};
    CQDItemRadialPopup* l_pMenu = Open(0);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryCast);
    auto* l_pSpells = dynamic_cast<CQDSpellRadialPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pSpells, nullptr);
    EXPECT_EQ(l_pSpells->m_oidTarget, kItem);
    EXPECT_EQ(l_pSpells->m_nTargetTypeMask, CQDSpellRadialPopup::kTargetTypeItem);
    EXPECT_EQ(l_pSpells->m_pSlot, nullptr);
    EXPECT_FLOAT_EQ(l_pSpells->m_vTarget.x, 3.0f);
    EXPECT_FLOAT_EQ(l_pSpells->m_vTarget.y, 4.0f);
    l_pSpells->OnEscape();
    // The count covers both menus: the item menu has to be gone as well as the spell popup.
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
}

// ---- The choices' messages ----

TEST_F(ItemRadialTest, DropSendsTheItemAndThePlayersPosition)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    CQDItemRadialPopup* l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryPlace);
    Bytes l_payload = Ids({kItem});
    // The position is that of the player, not of the item. Three floats after the id make 16 bytes
    // of payload.
    AppendFloat(l_payload, 10.0f);
    AppendFloat(l_payload, 20.0f);
    AppendFloat(l_payload, 0.0f);
    EXPECT_EQ(Sent(12, 3), std::vector<Bytes>{Message(12, 3, l_payload)});
    EXPECT_EQ(l_pItem->m_bPending, 1);
}

TEST_F(ItemRadialTest, SellSendsTheItem)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    OpenStore();
    CQDItemRadialPopup* l_pMenu = Open(2);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryTrade);
    EXPECT_EQ(Sent(7, 2), std::vector<Bytes>{Message(7, 2, Ids({kItem}))});
    EXPECT_EQ(l_pItem->m_bPending, 1);
}

struct BuyCase {
    const char* m_pName;
    bool m_bOwnOpen;
    bool m_bOtherOpen;
    uint32_t m_oidReceiver;
};
void PrintTo(const BuyCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ItemRadialBuyTable : public ItemRadialTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ItemRadialBuyTable, BuyNamesTheSecondPanelsCreatureOnlyWhenThatPanelIsOpenAlone)
{
    const BuyCase& r_case = GetParam();
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc, kNoObject);
    OpenStore();
    if (r_case.m_bOwnOpen) {
        App().GetInventoryPanel()->Show(1, 0, kNoObject);
    }
    if (r_case.m_bOtherOpen) {
        App().GetOtherInventoryPanel()->Show(1, 0, kOtherCreature);
    }
    CQDItemRadialPopup* l_pMenu = Open(9);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryTrade);
    Bytes l_payload = Ids({kItem});
    // Two bytes of 255 stand between the item and the receiver, which makes a payload of 10 bytes.
    // The receiver is always written, as kNoObject when the purchase is for the player.
    l_payload.push_back(255);
    l_payload.push_back(255);
    Append(l_payload, r_case.m_oidReceiver, 4);
    EXPECT_EQ(Sent(7, 1), std::vector<Bytes>{Message(7, 1, l_payload)});
    EXPECT_EQ(l_pItem->m_bPending, 1);
}

// The second panel's creature receives the item only if the player's own panel is closed. With
// both open, the player's own takes precedence.
INSTANTIATE_TEST_SUITE_P(Buyers, ItemRadialBuyTable,
                         ::testing::Values(BuyCase{"NoPanel", false, false, kNoObject},
                                           BuyCase{"OwnPanel", true, false, kNoObject},
                                           BuyCase{"SecondPanelAlone", false, true, kOtherCreature},
                                           BuyCase{"BothPanels", true, true, kNoObject}),
                         [](const ::testing::TestParamInfo<BuyCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(ItemRadialTest, PickUpTakesFromTheGroundOrFromAnOpenContainer)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc, kNoObject);
    CQDItemRadialPopup* l_pMenu = Open(0);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryPlace);
    Bytes l_payload = Ids({kItem, kNoObject});
    l_payload.push_back(255);
    l_payload.push_back(255);
    EXPECT_EQ(Sent(12, 5), std::vector<Bytes>{Message(12, 5, l_payload)});
    EXPECT_EQ(l_pItem->m_bPending, 1);
    // The first pick up left the item pending, and a pending item gets no menu, so the flag is
    // reset as if the request had been answered.
    l_pItem->m_bPending = 0;
    l_pItem->m_bInContainer = 1;
    l_pMenu = Open(0);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryPlace);
    // The payload equals that of a pick up from the ground; only the minor number differs, 9
    // instead of 5.
    EXPECT_EQ(Sent(12, 9), std::vector<Bytes>{Message(12, 9, l_payload)});
}

TEST_F(ItemRadialTest, OpenSendsTheContainerWithTwoZeros)
{
    AddItem(kItem, kBaseBag);
    CQDItemRadialPopup* l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryTrade);
    // The last byte is 0xA0 instead of the default because this message also writes bits, the two
    // zeros.
    EXPECT_EQ(Sent(6, 11), std::vector<Bytes>{Message(6, 11, Ids({kItem}), 0xA0)});
}

// ---- The stack split ----

struct SplitCase {
    const char* m_pName;
    uint32_t m_nStack;
    // Typed in as text, so that input which is no number takes the same path as a valid amount.
    const char* m_pText;
    // The amount expected in the message, or 0 when no message may be sent.
    int32_t m_nSent;
};
void PrintTo(const SplitCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ItemRadialSplitTable : public ItemRadialTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ItemRadialSplitTable, ASplitSendsOnlyAPartOfTheStackThatFitsTheField)
{
    const SplitCase& r_case = GetParam();
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    l_pItem->SetStackSize(r_case.m_nStack);
    CQDItemRadialPopup* l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    SafePointer<CGuiObjectLife> l_menuAlive(&l_pMenu->m_life);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryHandling);
    // The menu has left the screen although its object still exists, which the next check shows.
    EXPECT_EQ(CPanelRadialMenu::GetOpenCount(), 0);
    ASSERT_NE(l_menuAlive.Get(), nullptr) << "the popup waits for the panel";
    auto* l_pPanel = dynamic_cast<CPanelStackSplit*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPanel, nullptr);
    // The maximum is the item's real stack, even at 70000, far above the base item's stack size of
    // 99.
    EXPECT_EQ(l_pPanel->GetMaximum(), static_cast<int32_t>(r_case.m_nStack));
    l_pPanel->m_numEdit.m_text.SetText(CTavString(r_case.m_pText));
    l_pPanel->OnOk();
    EXPECT_EQ(l_menuAlive.Get(), nullptr) << "the panel's close frees the popup";
    EXPECT_EQ(Gui().GetTopPanel(), nullptr);
    std::vector<Bytes> l_expected;
    if (r_case.m_nSent > 0) {
        Bytes l_payload = Ids({kItem});
        // The amount is sent in two bytes, so 65535 is the largest that can be expressed.
        Append(l_payload, static_cast<uint32_t>(r_case.m_nSent), 2);
        l_expected.push_back(Message(6, 23, l_payload));
    }
    EXPECT_EQ(Sent(6, 23), l_expected);
}

// The panel first limits the amount to the stack: 70 of 10 becomes 10. With a stack of 70000,
// 65536 passes that limit but not the two-byte field, and nothing is sent rather than a value cut
// down to 0.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ItemRadialSplitTable,
    ::testing::Values(SplitCase{"Part", 10, "3", 3}, SplitCase{"All", 10, "10", 10},
                      SplitCase{"MoreThanTheStackIsTheStack", 10, "70", 10}, SplitCase{"Zero", 10, "0", 0},
                      SplitCase{"Negative", 10, "-4", 0}, SplitCase{"NoNumber", 10, "abc", 0},
                      SplitCase{"Empty", 10, "", 0}, SplitCase{"LeadingBlanks", 10, "  7", 7},
                      SplitCase{"TheLargestTheFieldCarries", 70000, "65535", 65535},
                      SplitCase{"PastTheField", 70000, "65536", 0}),
    [](const ::testing::TestParamInfo<SplitCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ItemRadialTest, ACancelledSplitSendsNothingAndFreesThePopup)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    l_pItem->SetStackSize(5);
    CQDItemRadialPopup* l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    SafePointer<CGuiObjectLife> l_menuAlive(&l_pMenu->m_life);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryHandling);
    auto* l_pPanel = dynamic_cast<CPanelStackSplit*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPanel, nullptr);
    // Escape never reaches the amount, but it must still tell the waiting popup, which would
    // otherwise have nobody left to free it.
    l_pPanel->OnEscape();
    EXPECT_EQ(l_menuAlive.Get(), nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(ItemRadialTest, AStackThatShrankOrVanishedWhileTheSplitWaitedSendsNothing)
{
    CQDCItem* l_pItem = AddItem(kItem, kBaseMisc);
    l_pItem->SetStackSize(8);
    CQDItemRadialPopup* l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryHandling);
    auto* l_pPanel = dynamic_cast<CPanelStackSplit*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPanel, nullptr);
    // The panel was opened for 8, so it accepts 5. The popup compares again with the current stack
    // of 3 and sends nothing; it does not reduce the amount.
    l_pItem->SetStackSize(3);
    l_pPanel->SetAmountText(5);
    l_pPanel->OnOk();
    EXPECT_TRUE(m_pMessage->m_aSent.empty());

    // Nothing was sent, so the item is not pending and the menu can open again for the second
    // half.
    l_pItem->SetStackSize(8);
    l_pMenu = Open(1);
    ASSERT_NE(l_pMenu, nullptr);
    Choose(l_pMenu, CQDItemRadialPopup::kEntryHandling);
    l_pPanel = dynamic_cast<CPanelStackSplit*>(Gui().GetTopPanel());
    ASSERT_NE(l_pPanel, nullptr);
    // As the item is deleted by the test, the fixture must forget it first. The amount 2 would
    // have been valid, so the silence comes from the missing item.
    m_aObjects.clear();
    delete l_pItem;
    l_pPanel->SetAmountText(2);
    l_pPanel->OnOk();
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(ItemRadialTest, TheSplitPanelsButtonsStepWithinTheMaximum)
{
    // Built directly and never given to the GUI manager, so the buttons' arithmetic is tested
    // without a popup.
    CPanelStackSplit l_panel(5);
    l_panel.OnAll();
    EXPECT_EQ(l_panel.ReadAmount(), 5);
    // Already at the maximum of 5, so the step has no effect; the same holds below for stepping
    // down from 0.
    l_panel.OnUp();
    EXPECT_EQ(l_panel.ReadAmount(), 5);
    l_panel.OnDown();
    EXPECT_EQ(l_panel.ReadAmount(), 4);
    l_panel.SetAmountText(1);
    l_panel.OnDown();
    EXPECT_EQ(l_panel.ReadAmount(), 0);
    l_panel.OnDown();
    EXPECT_EQ(l_panel.ReadAmount(), 0);
    l_panel.OnUp();
    EXPECT_EQ(l_panel.ReadAmount(), 1);
    // The value is above the 32-bit range. It reads as 0 and is not limited to the maximum of 5,
    // unlike a number that is merely too large for the stack.
    l_panel.m_numEdit.m_text.SetText(CTavString("99999999999"));
    EXPECT_EQ(l_panel.ReadAmount(), 0) << "more than 32 bits hold is no number";
}

}  // namespace itemradialpopup_test
}  // namespace qdv::test
