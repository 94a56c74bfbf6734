// The player's quick-bar entries on the offscreen engine: what each assignment shows (kind, icon,
// tooltip, count, resting state, enabled state) and reports (byte for byte), item pairing and the
// property choice, item counts, spell counts ("S", "*", "0"), feat modes and successors, the chat
// text prompts and limits, the dice, and the messages that using each kind sends.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientcontrol/guimetamagicicon.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/guitargetpicker.h"
#include "clientcontrol/qdcmousecursor.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelchat.h"
#include "clientworld/qdcitem.h"
#include "controlfixture.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "platform/crtrand.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace quickbarentries_test {

using Bytes = std::vector<uint8_t>;

// The object id that stands for no object. A slot without a pair holds it as its second item, a
// test takes the player's creature away with it, and the barter order carries it in its last four
// bytes before the closing one.
constexpr uint32_t kNone = 0x7f000000u;
// Passed to SetBarIndex in SetUp, so it comes back as the eighth byte of the expected records. A
// value other than 0 shows that the index is really written.
constexpr uint8_t kSlotIndex = 6;
// Object ids go out low byte first, so this one appears in the expected orders as 0x20, 0, 0,
// 0x80. The three ids differ in the low byte alone, which is therefore enough to tell the targets
// apart.
constexpr uint32_t kOther = 0x80000020u;
constexpr uint32_t kFamiliar = 0x80000021u;
constexpr uint32_t kCompanion = 0x80000022u;

// Rules rows the entries read.
enum : int32_t {
    kSpellPlain = 1,       // creature target, cleric level 2, spontaneous
    kSpellSelf = 2,        // on the caster
    kSpellMaster = 3,      // sub-spells 4 and 5
    kSpellSubFirst = 4,    // feat choice 7
    kSpellSubSecond = 5,   // feat choice 8
    // Its sub-spell is row 999, far past kSpellCount, so following it leads to no spell.
    kSpellBroken = 6,      // its only sub-spell does not exist
    // Rows 0 to 9 exist. The ids 99, 900 and 999 in the tests lie beyond them and stand for spells
    // the rules do not know.
    kSpellCount = 10
};
enum : uint16_t {
    kFeatPlain = 50,        // successor 51
    kFeatNext = 51,         // successor 52
    // The loop 50, 51, 52, 50 proves that following successors comes to an end, even when the
    // player has each of the three feats.
    kFeatLast = 52,         // successor 50: a loop
    kFeatSubSpells = 53,    // spell 3 with its sub-spells
    kFeatCount = 1000
};
enum : uint32_t {
    // The numbers are rows of the base item array that BuildRules fills. Rows not set up there
    // keep the defaults of CQDBaseItem.
    kBaseWand = 0,      // no slots: used by its powers
    kBaseSword = 1,     // right hand (0x10)
    kBaseShield = 14,   // left hand (0x20)
    kBaseDart = 31,     // thrown, right hand
    kBaseAxe = 2,       // right or left hand, one-handed
    kBaseStaff = 3,     // "QBBehaviour" 1
    kBaseBag = 4,       // container
    kBaseArrows = 5,    // stacks, no slots
    kBaseBow = 8,       // two hands
    kBaseMace = 6,      // right hand, as large as the player
    kBaseClub = 7,      // right hand, sized but of no weapon type
    // Large enough that row 49, which one test uses by its bare number, exists with default
    // values, while 999 is out of range and makes an item without a base item row.
    kBaseCount = 60
};

// Fixture that puts one slot on a GUI without a screen, with rules, player feats and client
// objects small enough to predict the results. A test arranges state, assigns an entry and then
// reads the slot, the recorded messages and the recorded sounds. Counts and rest states are taken
// when an entry is assigned, so a test that changes the creature afterwards assigns the entry
// again.
class QuickBarEntriesTest : public ControlTest {
public:
    // The steps depend on each other: the base fixture makes the player's creature that GiveFeat
    // writes to, the models are on disk before the slot loads its own, and the rules stand before
    // the first assignment reads them.
    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        ControlTest::SetUp();
        // The state list holds the three names the tests expect as rest states: "up", kStateMode
        // and kStateEquip.
        WriteModel("QB_BUT67", 36, 36,
                   {"up", "down", "hilite", "disabled", "encouraged", CGuiQuickBarSlot::kStateMode,
                    CGuiQuickBarSlot::kStateEquip},
                   {{"text", 0, 0, 0}, {"icon", 0, 0, 0}, {"count0", -16, 16, 0}, {"count1", 16, -16, 0}});
        WriteModel("GUI_ICON_1X1S", 32, 32, {}, {{"icon", 0, 0, 0}});
        WriteModel("GUI_ICON_1X1L", 32, 32, {}, {{"icon", 0, 0, 0}});
        WriteModel("GUI_mouse", 4, 4, {}, {{"root", 0, 0, 0}});
        WriteModel("GUI_SCREEN", 640, 480, {}, {});
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        Gui().Initialize();
        Gui().OnScreenResize(640, 480);
        // The cursor and the HUD are held by plain pointers, so TearDown deletes both by hand and
        // nulls the pointers afterwards.
        In().m_pMouseCursor = new CQDCMouseCursor();
        In().m_pGuiInGame = new CQDGuiInGame();
        // Assigning a spell raises a refresh count on this bar, which the spell count tests read
        // through Bar().
        In().m_pGuiInGame->m_pQuickBar = new CPanelQuickBar();
        BuildRules();
        m_pOther = AddCreature(kOther);
        // The player has the plain feat and the feat with sub-spells, without a limit of uses.
        GiveFeat(kFeatPlain);
        GiveFeat(kFeatSubSpells);
        m_pSlot = std::make_unique<CGuiQuickBarSlot>();
        m_pSlot->LoadModel("QB_BUT67");
        m_pSlot->SetBarIndex(kSlotIndex);
        // Sounds are counted from here on, so a test that expects one add sound does not count
        // what the set-up may have played.
        m_env.ClearGuiSounds();
    }
    // The order is the reverse of the dependencies: the slot goes while its GUI manager still
    // exists, the HUD goes before that manager, and the rules and talk table go after the objects
    // that may read them.
    void TearDown() override
    {
        // The dice test installs a source that lives on its own stack, so the global pointer must
        // be taken back before another test draws a number.
        qdv::SetCrtRandSource(nullptr);
        // Destroying the slot also closes a prompt it still has open, which needs a living GUI
        // manager.
        m_pSlot.reset();
        Gui().CancelTopPanels();
        // A test that stops at a failed assertion can leave a picker waiting. The loop asks for
        // the active one again after each Cancel, so it ends once no picker is left.
        while (CGuiTargetPicker* l_pPicker = CGuiTargetPicker::GetActive()) {
            l_pPicker->Cancel();
        }
        // The HUD's panels (an examine panel a use opened) leave the GUI before it goes.
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        GetClientProgram().m_pGuiMan.reset();
        delete In().m_pMouseCursor;
        In().m_pMouseCursor = nullptr;
        // The items were also registered with the client by plain pointer, but the fixture made
        // them and frees them here.
        for (CQDCItem* l_pItem : m_items) {
            delete l_pItem;
        }
        for (CQDCCreature* l_pCreature : m_creatures) {
            delete l_pCreature;
        }
        // The global is a plain pointer into m_pTalk, so it is cleared before the table behind it
        // is freed. The same holds for g_pRules and m_pRules below.
        GameTalkTable = nullptr;
        m_pTalk.reset();
        g_pRules = nullptr;
        m_pRules.reset();
        ControlTest::TearDown();
    }

    // Writes one model file into the test's install folder. The assertion leaves only this helper
    // when the write fails; the calling test is marked as failed but runs on.
    void WriteModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::vector<std::string> a_states,
                    std::vector<GuiNode> a_nodes)
    {
        GuiModel l_model = FlatPanelModel(a_sName, a_fWidth, a_fHeight, {200, 200, 200}, std::move(a_states));
        // Replaces whatever nodes the flat panel came with, so the model has exactly the
        // attachment points the caller names. An empty list, as for GUI_SCREEN, leaves it without
        // nodes.
        l_model.m_nodes = std::move(a_nodes);
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }

    // Fills the rules with rows whose names and icons are computed from the row number, so an
    // expected tooltip or icon tells which row the slot read. It returns void because the ASSERT
    // macros in it need that.
    void BuildRules()
    {
        m_pRules = std::make_unique<CQDRules>();
        // The entries reach the rules through this global, which does not own them; m_pRules does.
        g_pRules = m_pRules.get();
        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = kSpellCount;
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(kSpellCount);
        // Gives each row the same plain defaults before single rows are changed below. Row 5, for
        // example, gets the name 205 and the icon "is_spell5", which the feat choice case expects.
        for (int32_t i = 0; i < kSpellCount; ++i) {
            CQDSpell& r_spell = l_pSpells->m_pSpells[i];
            r_spell.m_nName = 200 + i;
            r_spell.m_cIcon = CResRef(("is_spell" + std::to_string(i)).c_str());
            // Bit 0x2 lets the spell be aimed at a creature, so using it opens the target picker.
            // Row 2 is changed to 0x1 below and is cast on the player without a pick.
            r_spell.m_nTargetType = 0x2;
            r_spell.m_bHostile = 0;
            // The sub-spells 4 and 5 keep -1 as well. In this data the link runs from the master's
            // list to them, not back.
            r_spell.m_nMasterSpell = -1;
        }
        CQDSpell& r_plain = l_pSpells->m_pSpells[kSpellPlain];
        // Only the cleric column is set. The count cases give the player class 2 to match it, and
        // class 3 to show that another class gets no spontaneous casting from it.
        r_plain.m_lstSpellLevel[CQDSpell::LEVEL_CLERIC] = 2;
        r_plain.m_bSpontaneouslyCast = 1;
        l_pSpells->m_pSpells[kSpellSelf].m_nTargetType = 0x1;
        CQDSpell& r_master = l_pSpells->m_pSpells[kSpellMaster];
        r_master.m_nSubRadialSpellCount = 2;
        // The array has the full number of columns, zeroed by make_unique, and
        // m_nSubRadialSpellCount says how many of them count. A reader that went past the count
        // would find spell 0.
        r_master.m_pSubRadialSpell = std::make_unique<int32_t[]>(CQDSpell::kSubRadialColumns);
        r_master.m_pSubRadialSpell[0] = kSpellSubFirst;
        r_master.m_pSubRadialSpell[1] = kSpellSubSecond;
        // The upper 16 bits hold the feat choice and the lower 16 the feat. Choice 7 of feat 53 is
        // 0x00070035, the same number an entry has as its parameter, so a choice finds its
        // sub-spell by comparing the two.
        l_pSpells->m_pSpells[kSpellSubFirst].m_nFeatId = (7 << 16) | kFeatSubSpells;
        l_pSpells->m_pSpells[kSpellSubSecond].m_nFeatId = (8 << 16) | kFeatSubSpells;
        CQDSpell& r_broken = l_pSpells->m_pSpells[kSpellBroken];
        r_broken.m_nSubRadialSpellCount = 1;
        r_broken.m_pSubRadialSpell = std::make_unique<int32_t[]>(CQDSpell::kSubRadialColumns);
        r_broken.m_pSubRadialSpell[0] = 999;
        m_pRules->m_pSpellArray = std::move(l_pSpells);

        m_pRules->m_lstFeats = std::make_unique<CQDFeat[]>(kFeatCount);
        m_pRules->m_nNumFeats = kFeatCount;
        // Rows start as invalid, so a feat number inside the array but not listed below, such as
        // 777, counts as unknown.
        for (uint16_t i = 0; i < kFeatCount; ++i) {
            m_pRules->m_lstFeats[i].m_bValid = 0;
        }
        for (uint16_t l_nFeat : {uint16_t{19}, uint16_t{28}, uint16_t{30}, uint16_t{204}, uint16_t{303},
                                 uint16_t{389}, uint16_t{390}, uint16_t{425}, uint16_t{866}, uint16_t{899},
                                 uint16_t{947}, uint16_t{kFeatPlain}, uint16_t{kFeatNext}, uint16_t{kFeatLast},
                                 uint16_t{kFeatSubSpells}}) {
            CQDFeat& r_feat = m_pRules->m_lstFeats[l_nFeat];
            r_feat.m_bValid = 1;
            r_feat.m_bTargetSelf = 0;
            r_feat.m_nSpellId = -1;
            r_feat.m_nSuccessor = 0;
            // Gives feat 50 the tooltip 1050. The range starting at 1000 keeps feat names apart
            // from the spell names at 200 and the skill names at 3000.
            r_feat.m_nNameStrref = 1000 + l_nFeat;
            r_feat.m_cIcon = CResRef(("ife_feat" + std::to_string(l_nFeat)).c_str());
        }
        // Closes the ring of successors that the upgrade test walks.
        m_pRules->m_lstFeats[kFeatPlain].m_nSuccessor = kFeatNext;
        m_pRules->m_lstFeats[kFeatNext].m_nSuccessor = kFeatLast;
        m_pRules->m_lstFeats[kFeatLast].m_nSuccessor = kFeatPlain;
        // Ties the feat to the master spell, so a choice in the upper half of the parameter can
        // select one of the sub-spells 4 and 5.
        m_pRules->m_lstFeats[kFeatSubSpells].m_nSpellId = kSpellMaster;

        m_pRules->m_nNumSkills = 30;
        m_pRules->m_lstSkills = std::make_unique<CQDSkill[]>(30);
        for (int32_t i = 0; i < 30; ++i) {
            // Skill 6 gets the name 3006 and the icon "isk_skill6". The crafting skill 22 shows a
            // fixed icon and tooltip instead, which is how the table tells the two sources apart.
            m_pRules->m_lstSkills[i].m_nNameStrref = 3000 + i;
            m_pRules->m_lstSkills[i].m_sIconName = CTavString(("isk_skill" + std::to_string(i)).c_str());
        }

        auto l_pBaseItems = std::make_unique<CQDBaseItemArray>();
        l_pBaseItems->m_nNumBaseItems = kBaseCount;
        l_pBaseItems->m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseCount);
        CQDBaseItem* l_pBase = l_pBaseItems->m_pBaseItems.get();
        // The slot bits decide how items pair: 0x10 is the right hand, 0x20 the left, and 0x30,
        // used for the axe, lets an item go in either.
        l_pBase[kBaseSword].m_nEquipableSlots = 0x10;
        // One step smaller than the player, whose appearance row below gives size 3. The axe has
        // size 1 and the mace size 3, which covers weapons below and at the wielder's own size.
        l_pBase[kBaseSword].m_nWeaponSize = 2;
        l_pBase[kBaseSword].m_nWeaponType = 3;
        l_pBase[kBaseShield].m_nEquipableSlots = 0x20;
        l_pBase[kBaseDart].m_nEquipableSlots = 0x10;
        l_pBase[kBaseDart].m_nWeaponRanged = 1;
        l_pBase[kBaseDart].m_nWeaponType = 1;
        l_pBase[kBaseDart].m_nStackSize = 50;
        l_pBase[kBaseAxe].m_nEquipableSlots = 0x30;
        l_pBase[kBaseAxe].m_nWeaponSize = 1;
        l_pBase[kBaseAxe].m_nWeaponType = 3;
        l_pBase[kBaseMace].m_nEquipableSlots = 0x10;
        l_pBase[kBaseMace].m_nWeaponSize = 3;
        l_pBase[kBaseMace].m_nWeaponType = 2;
        l_pBase[kBaseClub].m_nEquipableSlots = 0x10;
        // The size without a weapon type is the point of this row. It has the sword's slot and
        // size, so a different pairing result can come only from the missing type.
        l_pBase[kBaseClub].m_nWeaponSize = 2;
        l_pBase[kBaseStaff].m_nQBBehaviourType = 1;
        l_pBase[kBaseStaff].m_nEquipableSlots = 0x10;
        l_pBase[kBaseBag].m_bContainer = 1;
        l_pBase[kBaseArrows].m_nStackSize = 99;
        // The row claims the right hand alone, yet the pair table expects no pair with a shield.
        // The ranged flag without the thrown type of the dart is what sets it apart.
        l_pBase[kBaseBow].m_nEquipableSlots = 0x10;
        l_pBase[kBaseBow].m_nWeaponRanged = 1;
        m_pRules->m_pBaseItemArray = std::move(l_pBaseItems);

        // Cast-spell subtypes: 0 casts spell 1, 1 the master spell 3, 2 nothing known.
        const char* l_pTable = "\n\n   Label  SpellIndex\n0  Plain  1\n1  Master  3\n2  Gone  99\n";
        // An item power names a row here and the row names the spell. Subtype 2 leads to spell 99,
        // which does not exist, so the power counts as one without a known spell.
        m_pRules->GetTwoDimArrays()->m_pIPRP_Spells = std::make_unique<C2DA>();
        // The length leaves out the terminating zero. The result 1 means the text was read;
        // without the check a bad table would show up as wrong icons much later.
        ASSERT_EQ(m_pRules->GetTwoDimArrays()->m_pIPRP_Spells->Load2DArrayFromText(
                      l_pTable, static_cast<uint32_t>(std::strlen(l_pTable))),
                  1);
        // The player's appearance 0 is of medium size.
        const char* l_pAppearance = "\n\n   LABEL  SIZECATEGORY\n0  Human  3\n";
        // Supplies the size the weapon sizes are compared with when two items are dropped on one
        // slot.
        m_pRules->GetTwoDimArrays()->m_pAppearance = std::make_unique<C2DA>();
        ASSERT_EQ(m_pRules->GetTwoDimArrays()->m_pAppearance->Load2DArrayFromText(
                      l_pAppearance, static_cast<uint32_t>(std::strlen(l_pAppearance))),
                  1);
    }

    // An identified item the player may use, held by the player, with the powers given as
    // (property kind, subtype).
    CQDCItem* AddItem(uint32_t a_oid, uint32_t a_nBase, const std::vector<std::pair<uint16_t, uint16_t>>& a_props = {})
    {
        auto* l_pItem = new CQDCItem(a_oid, a_nBase);
        // Names and icons use the low byte of the id in decimal: 0x80000070 has the low byte 0x70,
        // so its icon is "it_item112".
        l_pItem->m_sName = CTavString(("item" + std::to_string(a_oid & 0xff)).c_str());
        l_pItem->m_bIdentified = 1;
        l_pItem->m_bUsable = 1;
        // The count comes first because GetItemProperty below hands out entries that must already
        // exist.
        l_pItem->SetPropertyCount(static_cast<int32_t>(a_props.size()));
        for (size_t i = 0; i < a_props.size(); ++i) {
            l_pItem->GetItemProperty(static_cast<int32_t>(i))->m_nPropertyId = a_props[i].first;
            l_pItem->GetItemProperty(static_cast<int32_t>(i))->m_nSubtype = a_props[i].second;
        }
        // Gives the item an icon of its own, which lets the tests tell an entry that shows the
        // item from one that shows the spell of its power.
        l_pItem->ReplaceIcon(std::make_unique<CGuiIcon>(CResRef(("it_item" + std::to_string(a_oid & 0xff)).c_str())));
        l_pItem->SetPossessor(kPlayer);
        // EXPECT is used here because ASSERT cannot stand in a function that returns a value. A
        // result other than 0 means the id was not added.
        EXPECT_EQ(App().AddClientObject(l_pItem), 0);
        m_items.push_back(l_pItem);
        return l_pItem;
    }
    // Registers a bare creature under the id. Tests that need a name set it through the stats of
    // the returned pointer, which the fixture still owns.
    CQDCCreature* AddCreature(uint32_t a_oid)
    {
        auto* l_pCreature = new CQDCCreature(a_oid);
        EXPECT_EQ(App().AddClientObject(l_pCreature), 0);
        m_creatures.push_back(l_pCreature);
        return l_pCreature;
    }
    // A talk table with the texts the entries show.
    void LoadTalkTable(const std::map<uint32_t, std::string>& a_texts)
    {
        // 10602, the highest text number a test asks for, lies below the 10700 given here.
        ASSERT_TRUE(m_env.Install().WriteFile("dialog.tlk", BuildNumberedTalkTable(10700, a_texts)));
        // The table is opened through the alias HD0, so the aliases are read first.
        m_pBase->LoadAliases("qdv.ini");
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        // Publishes the table through the global that text lookups use. m_pTalk keeps the
        // ownership and lives until TearDown.
        GameTalkTable = m_pTalk.get();
    }

    // Valid between SetUp and TearDown only, because the manager is created and reset there.
    CGuiMan& Gui() { return *GetClientProgram().m_pGuiMan; }
    CQDCCreatureStatsFull& Stats() { return *m_pCreature->GetStats(); }
    CPanelQuickBar& Bar() { return *In().m_pGuiInGame->m_pQuickBar; }
    std::vector<Bytes> Records() const
    {
        std::vector<Bytes> l_records;
        // Major 30, minor 2 is the message that reports one slot of the bar. The whole message is
        // kept, header included, so the comparisons cover the length field and the closing byte
        // too.
        for (const RecordedMessage& r_message : m_pMessage->Sent(30, 2)) {
            l_records.push_back(r_message.m_aBytes);
        }
        return l_records;
    }
    // Every message but the quick-bar records, as bytes.
    std::vector<Bytes> Orders() const
    {
        std::vector<Bytes> l_orders;
        for (const RecordedMessage& r_message : m_pMessage->m_aSent) {
            // Leaves out the whole major 30 and keeps the order of sending, which matters where
            // one use sends two messages, as an emote does.
            if (r_message.m_nMajor != 30) {
                l_orders.push_back(r_message.m_aBytes);
            }
        }
        return l_orders;
    }
    int32_t Sounds(const char* a_pName) const
    {
        int32_t l_nCount = 0;
        for (const std::string& r_sound : m_env.GuiSounds()) {
            // Compares the full name, so another sound of the same action does not count.
            l_nCount += r_sound == a_pName ? 1 : 0;
        }
        return l_nCount;
    }
    // Returns the name of the icon on show, or an empty text when there is none. The tables use
    // the empty text to expect an entry without a look.
    std::string IconName() const
    {
        const CGuiIcon* l_pIcon = m_pSlot->GetIcon();
        return l_pIcon != nullptr ? std::string(l_pIcon->GetIconResRef().GetResRefStr().CStr()) : std::string();
    }
    // The name the slot remembers, which can differ from the icon on show: after a
    // cancel-polymorph entry replaces a feat, this is still the feat's icon.
    std::string StoredIconName() const { return m_pSlot->m_cIconResRef.GetResRefStr().CStr(); }
    // Gives an empty text both when the slot has no count object and when the count is blank, so a
    // test cannot tell these two apart through it.
    std::string Count() const
    {
        const CGuiText* l_pCount = m_pSlot->GetCountText();
        if (l_pCount == nullptr) {
            return "";
        }
        // The text object ends its text with a line break of its own.
        std::string l_sText = l_pCount->GetAllText().CStr();
        while (!l_sText.empty() && (l_sText.back() == '\n' || l_sText.back() == '\r')) {
            l_sText.pop_back();
        }
        return l_sText;
    }
    // The rest state is a character pointer, so it is turned into a string to compare the letters
    // and not the addresses.
    bool Resting(const char* a_pState) const { return std::string(m_pSlot->m_pRestState) == a_pState; }
    // Sets one bit of the player's state word as the creature update does.
    void SetStateBit(int a_nBit, int32_t a_bOn = 1) { m_pCreature->m_abStateFlags[a_nBit] = a_bOn; }
    // Locks the player's item actions, which is what the entries take for a polymorph. With
    // a_bLocked set the player may not end the shape. The lock stays on until the fixture goes,
    // since no helper takes it back.
    void Polymorph(int32_t a_bLocked = 0)
    {
        m_pCreature->SetItemActionLock(1);
        m_pCreature->SetQuickBarExempt(a_bLocked);
    }
    void GiveClass(uint8_t a_nSlot, uint8_t a_nClass)
    {
        // Raises the class count to cover the slot and never lowers it: slot 0 on a fresh creature
        // gives 1, and filling slot 0 again later keeps a higher count.
        Stats().m_nNumClasses = static_cast<uint8_t>(std::max<int>(Stats().m_nNumClasses, a_nSlot + 1));
        Stats().SetClassId(a_nSlot, a_nClass);
    }
    // One memorized spell of the level in the class slot, ready or spent.
    void Memorize(uint8_t a_nSlot, uint8_t a_nLevel, int32_t a_nSpell, int32_t a_bReady)
    {
        // The present count is the index of the next free record. Two calls in a row use the
        // indices 0 and 1, so the same spell can be prepared twice.
        const uint8_t l_nIndex = Stats().GetNumMemorizedSpells(a_nSlot, a_nLevel);
        // The count is raised before the record is written, so that the new index lies inside the
        // list when the checked setter looks at it.
        Stats().SetNumMemorizedSpells(a_nSlot, a_nLevel, static_cast<uint8_t>(l_nIndex + 1));
        ASSERT_EQ(Stats().SetMemorizedSpellChecked(a_nSlot, a_nLevel, l_nIndex, a_nSpell, 0, 0), 1);
        Stats().SetMemorizedSpellReady(a_nSpell, a_nSlot, a_nLevel, l_nIndex, a_bReady);
    }
    void GiveFeat(uint16_t a_nFeat) { CQDCCreatureStats::AddFeatOnce(Stats().m_aFeats, a_nFeat); }

    // Declared first and therefore destroyed last of these members, so the install folder and the
    // recorded sounds outlive the slot and the tables.
    GuiEnvironment m_env{640, 480};
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CTlkTable> m_pTalk;
    // Plain pointers that the fixture owns. AddItem and AddCreature fill the two lists and
    // TearDown deletes what they hold.
    std::vector<CQDCItem*> m_items;
    std::vector<CQDCCreature*> m_creatures;
    // A creature other than the player, registered in SetUp, for the uses that need a picked
    // target.
    CQDCCreature* m_pOther = nullptr;
    std::unique_ptr<CGuiQuickBarSlot> m_pSlot;
};

// The records of slot 6: empty, one of a kind without fields and one of a kind with a number.
const Bytes kEmpty = {'p', 30, 2, 9, 0, 0, 0, kSlotIndex, 0, 0x60};
// The record of a kind that has no fields. The fourth byte is the length: 9 bytes stand before the
// closing one, and Number adds four more and so writes 13.
Bytes Plain(uint8_t a_nKind)
{
    return {'p', 30, 2, 9, 0, 0, 0, kSlotIndex, a_nKind, 0x60};
}
Bytes Number(uint8_t a_nKind, int32_t a_nValue)
{
    // Turning the value unsigned makes the shifts plain for negative parameters too. The called
    // shot to the leg on feat 50 is 0xFDE80032 and is written as 0x32, 0x00, 0xE8, 0xFD.
    const auto l_nValue = static_cast<uint32_t>(a_nValue);
    return {'p',
            30,
            2,
            13,
            0,
            0,
            0,
            kSlotIndex,
            a_nKind,
            static_cast<uint8_t>(l_nValue),
            static_cast<uint8_t>(l_nValue >> 8),
            static_cast<uint8_t>(l_nValue >> 16),
            static_cast<uint8_t>(l_nValue >> 24),
            0x60};
}

// ---- Entries of a fixed look ----

struct FixedCase {
    // Serves as the test's name as well, so it must be unique in the table and hold only letters
    // and digits.
    const char* m_pName;
    std::function<void(CGuiQuickBarSlot&)> m_assign;
    uint8_t m_nKind;
    // An empty text expects no icon at all, and -1 in the tooltip below expects no tooltip number.
    const char* m_pIcon;
    int32_t m_nTooltip;
    Bytes m_record;
};

// GoogleTest finds this by the type's namespace and prints the case's name in a failure. Without
// it the case would be printed as raw bytes.
void PrintTo(const FixedCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarFixedEntryTable : public QuickBarEntriesTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(QuickBarFixedEntryTable, ShowsItsIconAndTooltipAndReportsTheEntry)
{
    const FixedCase& r_case = GetParam();
    {
        // Names the slot as the source of the event while the entry is assigned. The block ends
        // the scope before the results are checked.
        CGuiEventSourceScope l_source(m_pSlot.get());
        r_case.m_assign(*m_pSlot);
    }
    // One sound, although the assignment both empties the slot and fills it.
    EXPECT_EQ(Sounds(CGuiQuickBarSlot::kSoundAdd), 1);
    EXPECT_EQ(m_pSlot->GetEntryKind(), r_case.m_nKind);
    EXPECT_EQ(IconName(), r_case.m_pIcon);
    EXPECT_EQ(StoredIconName(), r_case.m_pIcon);
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, r_case.m_nTooltip);
    // The fixture sets no state bits and no polymorph, so even the modes and the skills of this
    // table rest plainly and are enabled.
    EXPECT_TRUE(Resting("up"));
    EXPECT_EQ(m_pSlot->IsEnabled(), 1);
    // The slot is emptied first; then the new entry is reported.
    EXPECT_EQ(Records(), (std::vector<Bytes>{kEmpty, r_case.m_record}));
}

// Two rows show where a look comes from. Skill 6 takes 3006 and "isk_skill6" from its row, while
// skill 22 ignores its row and shows "ir_craft". Feat choice 8 matches the feat id of spell 5, so
// it shows "is_spell5" and 205. Choices 65000 and 65001 get a called-shot look instead, yet the
// record still carries the full parameter.
INSTANTIATE_TEST_SUITE_P(
    Kinds, QuickBarFixedEntryTable,
    ::testing::Values(
        FixedCase{"Attack", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignAttack(); }, 7, "ir_attack", 1056, Plain(7)},
        FixedCase{"Dialog", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignDialog(); }, 6, "ir_dialog", 1072, Plain(6)},
        FixedCase{"Examine", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignExamine(); }, 40, "ir_examine", 549,
                  Plain(40)},
        FixedCase{"Barter", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignBarter(); }, 41, "ir_barter", 263, Plain(41)},
        FixedCase{"PossessFamiliar", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignPossessFamiliar(); }, 38,
                  "ife_possess", 523, Plain(38)},
        FixedCase{"AssociateAttackNearest", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignAssociateCommand(0); }, 42,
                  "ir_attacknearest", 5345, Number(42, 0)},
        FixedCase{"AssociateHealMe", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignAssociateCommand(4); }, 42,
                  "ir_healme", 1483, Number(42, 4)},
        FixedCase{"AssociateGuard", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignAssociateCommand(9); }, 42,
                  "ir_guard", 1474, Number(42, 9)},
        FixedCase{"AssociateStandGround", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignAssociateCommand(10); }, 42,
                  "ir_standground", 1477, Number(42, 10)},
        FixedCase{"AssociateFollow", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignAssociateCommand(22); }, 42,
                  "ir_follow", 682, Number(42, 22)},
        FixedCase{"AssociateUnlock", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignAssociateCommand(26); }, 42,
                  "ir_unlock", 1467, Number(42, 26)},
        FixedCase{"AnUnknownAssociateCommandShowsNothing",
                  [](CGuiQuickBarSlot& r_slot) { r_slot.AssignAssociateCommand(5); }, 42, "", -1, Number(42, 5)},
        FixedCase{"ModeSearch", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignMode(0); }, 10, "isk_search", 4848,
                  Number(10, 0)},
        FixedCase{"ModeMoveSilently", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignMode(1); }, 10, "isk_movsilent",
                  4850, Number(10, 1)},
        FixedCase{"ModeCounterspell", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignMode(5); }, 10, "ir_cntrspell", 693,
                  Number(10, 5)},
        FixedCase{"ModeDefensiveCasting", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignMode(10); }, 10, "ir_defcast",
                  1762, Number(10, 10)},
        FixedCase{"AnUnknownModeShowsNothing", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignMode(3); }, 10, "", -1,
                  Number(10, 3)},
        FixedCase{"SkillCraft", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignSkill(22); }, 3, "ir_craft", 84543,
                  Number(3, 22)},
        FixedCase{"SkillFromItsRow", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignSkill(6); }, 3, "isk_skill6", 3006,
                  Number(3, 6)},
        FixedCase{"EmoteSalute", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignEmote(3); }, 8, "ir_salute", 703,
                  Number(8, 3)},
        FixedCase{"EmoteFallForward", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignEmote(22); }, 8, "ir_fallfront",
                  110530, Number(8, 22)},
        FixedCase{"FeatWithItsOwnIcon", [](CGuiQuickBarSlot& r_slot) { r_slot.AssignFeat(kFeatPlain); }, 4,
                  "ife_feat50", 1050, Number(4, kFeatPlain)},
        FixedCase{"CalledShotToTheLeg",
                  [](CGuiQuickBarSlot& r_slot) { r_slot.AssignFeat((65000 << 16) | kFeatPlain); }, 4, "ir_calledleg",
                  518, Number(4, (65000 << 16) | kFeatPlain)},
        FixedCase{"CalledShotToTheArm",
                  [](CGuiQuickBarSlot& r_slot) { r_slot.AssignFeat((65001 << 16) | kFeatPlain); }, 4, "ir_calledarm",
                  517, Number(4, (65001 << 16) | kFeatPlain)},
        FixedCase{"FeatChoiceTakesItsSubSpell",
                  [](CGuiQuickBarSlot& r_slot) { r_slot.AssignFeat((8 << 16) | kFeatSubSpells); }, 4, "is_spell5",
                  205, Number(4, (8 << 16) | kFeatSubSpells)}),
    [](const ::testing::TestParamInfo<FixedCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Entries that follow the player's creature ----

TEST_F(QuickBarEntriesTest, ModesShowTheirStateAndTheTooltipOfTheState)
{
    struct Case {
        // The mode's number and its bit in the state word are separate numberings: mode 5 follows
        // bit 9 and mode 10 follows bit 15. Only modes 0 and 1 happen to match.
        int32_t m_nMode;
        int m_nBit;
        int32_t m_nOn;
    };
    for (const Case& r_case : {Case{0, 0, 4849}, Case{1, 1, 4851}, Case{5, 9, 8118}, Case{10, 15, 1765}}) {
        SCOPED_TRACE(r_case.m_nMode);
        SetStateBit(r_case.m_nBit);
        m_pSlot->AssignMode(r_case.m_nMode);
        EXPECT_TRUE(Resting(CGuiQuickBarSlot::kStateMode));
        EXPECT_EQ(m_pSlot->m_nTooltipStrRef, r_case.m_nOn);
        SetStateBit(r_case.m_nBit, 0);
        // The mode is assigned again because its state is read at the assignment. The tooltips of
        // the resting modes are checked in the table of fixed looks.
        m_pSlot->AssignMode(r_case.m_nMode);
        EXPECT_TRUE(Resting("up"));
    }
}

TEST_F(QuickBarEntriesTest, AModeNeedsThePlayersCreature)
{
    // A dialog entry serves as a witness: if the refused assignment had emptied the slot or
    // changed its kind, it would show here.
    m_pSlot->AssignDialog();
    App().SetPlayerCreatureId(kNone);
    m_pMessage->Clear();
    m_pSlot->AssignMode(0);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_DIALOG);
    // Not even the empty record goes out, so the refusal comes before the slot is emptied.
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(QuickBarEntriesTest, TheParrySkillShowsItsModeAndAnAttackingPlayerDisengages)
{
    // Skill 10 follows bit 2 like a mode, with a tooltip of its own while the mode is on. With the
    // bit off it falls back to its rules row, which gives 3000 + 10 = 3010.
    SetStateBit(2);
    m_pSlot->AssignSkill(10);
    EXPECT_TRUE(Resting(CGuiQuickBarSlot::kStateMode));
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, 4853);
    SetStateBit(2, 0);
    m_pSlot->AssignSkill(10);
    EXPECT_TRUE(Resting("up"));
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, 3010);

    // With the player already attacking, the same entry offers to stop: icon and tooltip change
    // from "ir_attack" and 1056 to those below, while the assignment call stays the same.
    m_pCreature->m_nStanceByte = CQDCCreature::kActionModeAttack;
    m_pSlot->AssignAttack();
    EXPECT_EQ(IconName(), "ir_disengage");
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, 1057);
}

TEST_F(QuickBarEntriesTest, EmotesAreDisabledWhileTheCreatureMayNotPlayThem)
{
    // Bit 4 disables the entry but leaves its look, so the icon is still expected.
    SetStateBit(4);
    m_pSlot->AssignEmote(7);
    EXPECT_EQ(IconName(), "ir_bow");
    EXPECT_EQ(m_pSlot->IsEnabled(), 0);
    SetStateBit(4, 0);
    m_pSlot->AssignEmote(7);
    EXPECT_EQ(m_pSlot->IsEnabled(), 1);
    // Beyond the table: an emote entry without a look.
    m_pSlot->AssignEmote(23);
    // Row 22 is the last of the table, so 23 has no icon and no tooltip number. The call before it
    // had an icon, which shows that the old look is removed as well.
    EXPECT_EQ(m_pSlot->GetIcon(), nullptr);
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, -1);
}

TEST_F(QuickBarEntriesTest, TheEmoteTableHoldsTwentyThreeRows)
{
    // An assertion that ends the test, because the following lines read through the returned
    // pointer.
    ASSERT_NE(CGuiQuickBarSlot::GetEmoteRow(0), nullptr);
    EXPECT_EQ(CGuiQuickBarSlot::GetEmoteRow(0)->m_nAnimation, 46);
    EXPECT_EQ(CGuiQuickBarSlot::GetEmoteRow(3)->m_nVoice, 0xFFFF);
    EXPECT_EQ(CGuiQuickBarSlot::GetEmoteRow(11)->m_nVoice, 19);
    EXPECT_STREQ(CGuiQuickBarSlot::GetEmoteRow(20)->m_pIcon, "IR_SIT");
    EXPECT_EQ(CGuiQuickBarSlot::GetEmoteRow(22)->m_nStrRef, 110530);
    // Both ends are guarded: one past the last row and a negative index give null and not a
    // neighbouring row.
    EXPECT_EQ(CGuiQuickBarSlot::GetEmoteRow(23), nullptr);
    EXPECT_EQ(CGuiQuickBarSlot::GetEmoteRow(-1), nullptr);
}

// ---- Associate actions and the end of a polymorph ----

TEST_F(QuickBarEntriesTest, AnAssociateActionNamesItsAssociateAndKeepsIt)
{
    // The tooltip is put together from the associate's name and text 1482, so a talk table is
    // needed here, unlike in the tests that compare text numbers.
    LoadTalkTable({{1482, "Disarm trap"}});
    CQDCCreature* l_pAssociate = AddCreature(kFamiliar);
    l_pAssociate->GetStats()->m_sFirstName = CTavString("Rat");
    // The id is set before the assignment, because the assignment reads the name from it and
    // reports it. It must outlast the emptying of the slot inside that call.
    m_pSlot->m_oidAssociate = kFamiliar;
    // The upper half holds the signed action code and the lower half the selector: (-20 << 16) | 1
    // is 0xFFEC0001. In the record the code is widened to 32 bits, which gives 0xEC, 0xFF, 0xFF,
    // 0xFF.
    m_pSlot->AssignAssociateAction((-20 << 16) | 1);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_ASSOCIATE_ACTION);
    EXPECT_EQ(IconName(), "ir_hand_trap");
    EXPECT_EQ(m_pSlot->m_oidAssociate, kFamiliar);
    EXPECT_EQ(std::string(m_pSlot->GetTooltipText().CStr()), "Rat : Disarm trap");
    ASSERT_EQ(Records().size(), 2u);
    // Index, kind 39, code -20, selector 1, the associate.
    EXPECT_EQ(Records()[1], (Bytes{'p', 30, 2, 19, 0, 0, 0, kSlotIndex, 39, 0xEC, 0xFF, 0xFF, 0xFF, 1, 0, 0x21, 0,
                                   0, 0x80, 0x60}));

    // An associate the client does not know: the plain text, and the id still kept.
    m_pSlot->m_oidAssociate = 0x80000077u;
    m_pSlot->AssignAssociateAction((-8 << 16) | 3);
    EXPECT_EQ(IconName(), "ife_nofamiliar");
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, 1569);
    // The composed text of the earlier entry must be gone, or the slot would still speak of "Rat"
    // for another associate.
    EXPECT_TRUE(m_pSlot->m_sTooltipText.IsEmpty());
    EXPECT_EQ(m_pSlot->m_oidAssociate, 0x80000077u);
    m_pSlot->AssignAssociateAction((-7 << 16) | 3);
    // Code -7 has no look, and the icon of the entry before it is not left behind.
    EXPECT_EQ(m_pSlot->GetIcon(), nullptr);
}

TEST_F(QuickBarEntriesTest, CancelPolymorphShowsItsIconButKeepsTheFeatsName)
{
    // Gives the slot a remembered icon name first, so that the test can see the name survive the
    // next entry.
    m_pSlot->AssignFeat(kFeatPlain);
    Polymorph();
    // The shown icon becomes "ir_skillself" while the remembered name stays "ife_feat50".
    m_pSlot->AssignCancelPolymorph(kFeatPlain);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_CANCEL_POLYMORPH);
    EXPECT_EQ(IconName(), "ir_skillself");
    EXPECT_EQ(StoredIconName(), "ife_feat50");
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, 8272);
    EXPECT_TRUE(Resting(CGuiQuickBarSlot::kStateMode));
    EXPECT_EQ(Records().back(), Number(43, kFeatPlain));
    // A polymorph the player may not end rests plainly.
    Polymorph(1);
    // A parameter of -1, which names no feat, is accepted as well. What changes the rest state
    // here is the lock set just before.
    m_pSlot->AssignCancelPolymorph(-1);
    EXPECT_TRUE(Resting("up"));
}

TEST_F(QuickBarEntriesTest, AShapeFeatBecomesCancelPolymorphWhileThePlayerMayEndTheShape)
{
    // The shape must be in force before the feat is assigned, since the assignment decides which
    // kind the entry becomes.
    Polymorph();
    m_pSlot->AssignFeat((7 << 16) | kFeatSubSpells);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_CANCEL_POLYMORPH);
    EXPECT_EQ(m_pSlot->m_nParam, (7 << 16) | kFeatSubSpells);
    EXPECT_TRUE(Resting(CGuiQuickBarSlot::kStateMode));
    // No record of the feat kind goes out in between. The parameter 0x00070035 is kept whole, so
    // the feat and its choice are still known to the entry.
    EXPECT_EQ(Records(), (std::vector<Bytes>{kEmpty, Number(43, (7 << 16) | kFeatSubSpells)}));
}

// ---- Chat text ----

TEST_F(QuickBarEntriesTest, ChatTextsAreCutToTwoHundredCharacters)
{
    const std::string l_sLong(300, 'x');
    // The label is 300 characters long and the text 304, counting "say ". Both are cut at the end,
    // so the start of the text survives.
    m_pSlot->SetChatText(CTavString(l_sLong.c_str()), CTavString(("say " + l_sLong).c_str()));
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_CHAT_TEXT);
    EXPECT_EQ(m_pSlot->m_sLabel.GetLength(), 200);
    EXPECT_EQ(m_pSlot->m_sText.GetLength(), 200);
    EXPECT_EQ(std::string(m_pSlot->m_sText.CStr()).substr(0, 5), "say x");
    EXPECT_EQ(Count(), std::string(200, 'x'));
    ASSERT_EQ(m_pMessage->Count(30, 2), 2u);
    // Reads the record back field by field: index, kind, label, text. Reading out of this order
    // would take string bytes for numbers.
    RecordedMessageReader l_reader(m_pMessage->Sent(30, 2)[1]);
    EXPECT_EQ(l_reader.ReadByte(), kSlotIndex);
    EXPECT_EQ(l_reader.ReadByte(), CGuiQuickBarSlot::KIND_CHAT_TEXT);
    EXPECT_EQ(l_reader.ReadString().GetLength(), 200);
    EXPECT_EQ(l_reader.ReadString().GetLength(), 200);

    // A second text replaces the first without any prompt. The tooltip joins both parts with a
    // colon, while the label alone takes the place of the count.
    m_pSlot->SetChatText(CTavString("Hi"), CTavString("hello there"));
    EXPECT_EQ(std::string(m_pSlot->GetTooltipText().CStr()), "Hi: hello there");
    EXPECT_EQ(Count(), "Hi");
}

// ---- Dice ----

class ScriptedRolls : public qdv::CrtRandSource {
public:
    // Returns the same number until a test changes it, so the outcome does not depend on how many
    // numbers are drawn.
    int Next() override { return m_nNext; }
    int m_nNext = 0;
};

TEST_F(QuickBarEntriesTest, DiceWithoutSidesAreRefused)
{
    m_pSlot->AssignDialog();
    m_pMessage->Clear();
    // Zero and a negative number are refused before the slot is touched, which the old kind and
    // the missing record show.
    for (int32_t l_nSides : {0, -6}) {
        m_pSlot->AssignDice(l_nSides);
        EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_DIALOG) << l_nSides;
    }
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    m_pSlot->AssignDice(6);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_DICE);
    EXPECT_EQ(m_pSlot->m_nParam, 6);
    EXPECT_EQ(IconName(), "ir_dice");
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, -1);
    // A record changed on the client into fewer sides rolls nothing.
    m_pSlot->m_nParam = 0;
    // The refusal at the assignment does not cover this path, since the parameter was changed
    // afterwards. A roll takes a remainder by the number of sides, so zero must be caught here
    // again.
    m_pSlot->Activate();
}

TEST_F(QuickBarEntriesTest, ADieRollsIntoTheChatWindowAndNothingIsSent)
{
    // CUSTOM0 receives the roll and CUSTOM1 the number of sides.
    LoadTalkTable({{10602, "rolls <CUSTOM0> of <CUSTOM1>"}});
    CQDGuiInGame& r_hud = *In().m_pGuiInGame;
    // The roll is written into the HUD's chat lines, so the HUD needs a main chat panel and a
    // buffer with room.
    r_hud.m_pMainChat = std::make_unique<CPanelChat>("EDIT_CHAT_MAIN", "BUT_CHAT_BAR720", 0, 134);
    r_hud.SetChatBufferSize(CQDGuiInGame::kDefaultChatCapacity);
    ScriptedRolls l_rolls;
    qdv::SetCrtRandSource(&l_rolls);
    struct Case {
        int32_t m_nSides;
        int m_nDraw;
        const char* m_pLine;
    };
    // The roll is the draw modulo the sides, plus one. For 20 sides a draw of 39 leaves 19 and
    // gives 20, while 40 leaves 0 and gives 1. For 6 sides 32767 leaves 1 and gives 2. A die with
    // one side gives 1 whatever is drawn.
    for (const Case& r_case :
         {Case{1, 32767, "rolls 1 of 1"}, Case{1, 5, "rolls 1 of 1"}, Case{20, 39, "rolls 20 of 20"},
          Case{20, 40, "rolls 1 of 20"}, Case{6, 32767, "rolls 2 of 6"}}) {
        SCOPED_TRACE(r_case.m_pLine);
        m_pSlot->AssignDice(r_case.m_nSides);
        // The assignment has just sent its records. They are dropped so that the check at the end
        // sees only what the roll sends.
        m_pMessage->Clear();
        l_rolls.m_nNext = r_case.m_nDraw;
        // The old number of lines is also the index of the line the roll adds. The assertion on
        // the count has to come before that index is used.
        const uint32_t l_nLines = r_hud.GetChatCount();
        m_pSlot->Activate();
        ASSERT_EQ(r_hud.GetChatCount(), l_nLines + 1);
        const CQDChatLine* l_pLine = r_hud.GetChatLines()[l_nLines];
        EXPECT_EQ(std::string(l_pLine->m_sText.CStr()), r_case.m_pLine);
        EXPECT_EQ(l_pLine->m_nKind, 128u);
        EXPECT_EQ(l_pLine->m_pAttachment, nullptr);
        EXPECT_TRUE(m_pMessage->m_aSent.empty());
    }
}

// ---- Feats ----

TEST_F(QuickBarEntriesTest, FeatCountsShowTheUsesLeft)
{
    // Limits the feat to three uses. The fixture gave it without a limit, and the count is read
    // again only when the feat is assigned again.
    Stats().SetFeatUses(kFeatPlain, 3);
    m_pSlot->AssignFeat(kFeatPlain);
    EXPECT_EQ(Count(), "3");
    EXPECT_EQ(m_pSlot->IsEnabled(), 1);
    Stats().SetFeatUses(kFeatPlain, 0);
    m_pSlot->AssignFeat(kFeatPlain);
    EXPECT_EQ(Count(), "0");
    EXPECT_EQ(m_pSlot->IsEnabled(), 0);
    // Unknown feats keep the kind without a look and are not reported past the empty record.
    m_pMessage->Clear();
    // Row 777 exists but is not valid. The slot is emptied and reported as empty first, and no
    // second record follows.
    m_pSlot->AssignFeat(777);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_FEAT);
    EXPECT_EQ(m_pSlot->GetIcon(), nullptr);
    EXPECT_EQ(Records(), std::vector<Bytes>{kEmpty});
}

TEST_F(QuickBarEntriesTest, AFeatChoiceWithoutASubSpellShowsTheIconTheSlotHad)
{
    // Leaves an icon in the slot that can be recognized when the next entry finds none of its own.
    m_pSlot->AssignSkill(6);
    // Choice 9 matches neither sub-spell, as their feat ids hold 7 and 8. The tooltip falls back
    // to the feat's own name, 1053, while the icon stays the one from before.
    m_pSlot->AssignFeat((9 << 16) | kFeatSubSpells);
    EXPECT_EQ(IconName(), "isk_skill6");
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, 1000 + kFeatSubSpells);
}

struct ModeFeatCase {
    const char* m_pName;
    uint16_t m_nFeat;
    // The bit that means "on" for this feat. Feats 204, 866 and 899 share bit 5 and also the
    // tooltip of the active state.
    int m_nBit;
    int32_t m_nActive;
};

void PrintTo(const ModeFeatCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarModeFeatTable : public QuickBarEntriesTest, public ::testing::WithParamInterface<ModeFeatCase> {};

TEST_P(QuickBarModeFeatTable, AModeFeatRestsInItsModeWhileTheModeIsOn)
{
    const ModeFeatCase& r_case = GetParam();
    // The player must own the feat and have uses of it, so that there is a count of 2 to show or
    // hide.
    GiveFeat(r_case.m_nFeat);
    Stats().SetFeatUses(r_case.m_nFeat, 2);
    SetStateBit(r_case.m_nBit);
    m_pSlot->AssignFeat(r_case.m_nFeat);
    EXPECT_TRUE(Resting(CGuiQuickBarSlot::kStateMode));
    // While the mode is on, its own tooltip replaces the feat's name; with the bit cleared the
    // name, 1000 plus the feat, returns.
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, r_case.m_nActive);
    // Only the epic mode hides its count while on.
    EXPECT_EQ(Count(), r_case.m_nFeat == 947 ? "" : "2");
    SetStateBit(r_case.m_nBit, 0);
    m_pSlot->AssignFeat(r_case.m_nFeat);
    EXPECT_TRUE(Resting("up"));
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, 1000 + r_case.m_nFeat);
    EXPECT_EQ(Count(), "2");
}

// Ten feats with their bits. The bits do not follow the feat numbers, so the pairs have to be
// listed one by one.
INSTANTIATE_TEST_SUITE_P(
    Feats, QuickBarModeFeatTable,
    ::testing::Values(ModeFeatCase{"F19", 19, 4, 5343}, ModeFeatCase{"F28", 28, 3, 5341},
                      ModeFeatCase{"F30", 30, 6, 63805}, ModeFeatCase{"F204", 204, 5, 63807},
                      ModeFeatCase{"F866", 866, 5, 63807}, ModeFeatCase{"F899", 899, 5, 63807},
                      ModeFeatCase{"F389", 389, 13, 1664}, ModeFeatCase{"F390", 390, 14, 1738},
                      ModeFeatCase{"F425", 425, 16, 3878}, ModeFeatCase{"F947", 947, 18, 84555}),
    [](const ::testing::TestParamInfo<ModeFeatCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(QuickBarEntriesTest, UpgradeFeatFollowsTheSuccessorsThePlayerHasAndEndsAtALoop)
{
    // The parameter carries a called-shot choice in its upper half, to show that an upgrade
    // replaces the feat below it and leaves the choice.
    m_pSlot->AssignFeat((65000 << 16) | kFeatPlain);
    m_pSlot->UpgradeFeat();
    EXPECT_EQ(m_pSlot->m_nParam, (65000 << 16) | kFeatPlain) << "the player lacks the successor";
    GiveFeat(kFeatNext);
    m_pSlot->UpgradeFeat();
    EXPECT_EQ(m_pSlot->m_nParam, (65000 << 16) | kFeatNext);
    // 50 -> 51 -> 52 -> 50: the chain stops at the feat seen before.
    GiveFeat(kFeatLast);
    m_pSlot->AssignFeat(kFeatPlain);
    // One call walks several steps: 50 leads to 51 and on to 52, whose successor 50 has been seen,
    // so it stops at 52.
    m_pSlot->UpgradeFeat();
    EXPECT_EQ(m_pSlot->m_nParam, kFeatLast);
    // Starting from 52 the walk visits 50 and then 51, and stops there because 52 was its start.
    // An upgrade inside a loop therefore still moves the entry at each call.
    m_pSlot->UpgradeFeat();
    EXPECT_EQ(m_pSlot->m_nParam, kFeatNext) << "from 52 the loop leads on to 50 and 51";
    // Other kinds are left alone.
    m_pSlot->AssignSkill(6);
    m_pSlot->UpgradeFeat();
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_SKILL);
}

// ---- Special abilities ----

TEST_F(QuickBarEntriesTest, ASpecialAbilityCountsTheReadyRecordsOfItsSpellAndLevel)
{
    // The list does not exist on a fresh creature and must be created before the entry can be
    // filled from it.
    m_pCreature->CreateSpecialAbilityList();
    auto& r_list = *m_pCreature->m_pSpecialAbilities;
    // A record holds the spell, whether it is ready, and the caster level. Of the four, two match
    // spell 1 at level 5 and are ready; the third is spent and the fourth has another level.
    r_list.push_back({kSpellPlain, 1, 5});
    r_list.push_back({kSpellPlain, 1, 5});
    r_list.push_back({kSpellPlain, 0, 5});
    r_list.push_back({kSpellPlain, 1, 6});
    // The spell is in the lower 16 bits and the level starts at bit 16, giving 0x00050001.
    m_pSlot->AssignSpecialAbility(kSpellPlain | (5u << 16));
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_SPECIAL_ABILITY);
    EXPECT_EQ(IconName(), "is_spell1");
    EXPECT_EQ(Count(), "2");
    EXPECT_EQ(m_pSlot->IsEnabled(), 1);
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, 200 + kSpellPlain);
    // Index, kind 44, the spell (32 bits), the level.
    EXPECT_EQ(Records().back(), (Bytes{'p', 30, 2, 14, 0, 0, 0, kSlotIndex, 44, kSpellPlain, 0, 0, 0, 5, 0x60}));
    // No record has level 7. The spell is known, so the entry keeps its kind and shows "0", but it
    // is disabled.
    m_pSlot->AssignSpecialAbility(kSpellPlain | (7u << 16));
    EXPECT_EQ(Count(), "0");
    EXPECT_EQ(m_pSlot->IsEnabled(), 0);
    // Caster levels above 15 keep all 8 bits.
    r_list.push_back({kSpellPlain, 1, 20});
    // Level 20 sets bit 20, which lies above the lowest four bits of the level field. Reading four
    // bits would turn 20 into 4 and find no record.
    m_pSlot->AssignSpecialAbility(kSpellPlain | (20u << 16));
    EXPECT_EQ(Count(), "1");
    // A master spell stands for its first sub-spell.
    m_pSlot->AssignSpecialAbility(kSpellMaster | (5u << 16));
    EXPECT_EQ(m_pSlot->GetSpellId(), kSpellSubFirst);
    // The level survives the change from the master to its sub-spell.
    EXPECT_EQ(m_pSlot->m_nSpellData >> 16, 5u);
}

// ---- Spells ----

struct SpellCountCase {
    const char* m_pName;
    // Receives the fixture and sets up classes and memorized spells. It runs before the
    // assignment, because the count is worked out there.
    std::function<void(QuickBarEntriesTest&)> m_arrange;
    // The spell is in the low bits, the spell level starts at bit 16 and the metamagic at bit 23.
    uint32_t m_nSpellData;
    // A number is the prepared uses left, "S" stands for spontaneous casting and "*" for casting
    // without a limit.
    const char* m_pCount;
    int32_t m_bEnabled;
    bool m_bSpontaneous;
};

void PrintTo(const SpellCountCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarSpellCountTable : public QuickBarEntriesTest, public ::testing::WithParamInterface<SpellCountCase> {};

TEST_P(QuickBarSpellCountTable, TheCountFollowsTheUsesLeft)
{
    const SpellCountCase& r_case = GetParam();
    r_case.m_arrange(*this);
    m_pSlot->AssignSpell(r_case.m_nSpellData);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_SPELL);
    EXPECT_EQ(Count(), r_case.m_pCount);
    EXPECT_EQ(m_pSlot->IsEnabled(), r_case.m_bEnabled);
    // The slot sets this bit itself: none of the cases passes it in, so the expected value tells
    // whether the assignment chose spontaneous casting.
    EXPECT_EQ((m_pSlot->m_nSpellData & CGuiQuickBarSlot::kSpellSpontaneous) != 0, r_case.m_bSpontaneous);
    EXPECT_EQ(Bar().m_refreshCounts.m_nSpellCounts, 1) << "the bar's spell counts follow";
}

// A prepared copy comes first: two of them give "2" and no spontaneous casting. Without one, class
// 2 may cast spell 1 from another ready slot and gets "S". An entry showing "S" can still be
// disabled, when no ready slot of the needed level exists.
INSTANTIATE_TEST_SUITE_P(
    Counts, QuickBarSpellCountTable,
    ::testing::Values(
        SpellCountCase{"TwoPrepared",
                       [](QuickBarEntriesTest& r_test) {
                           r_test.GiveClass(0, 2);
                           r_test.Memorize(0, 2, kSpellPlain, 1);
                           r_test.Memorize(0, 2, kSpellPlain, 1);
                       },
                       kSpellPlain, "2", 1, false},
        SpellCountCase{"SpontaneousWithAReadySlotOfItsLevel",
                       [](QuickBarEntriesTest& r_test) {
                           r_test.GiveClass(0, 2);
                           // The ready slot holds a different spell. Spontaneous casting gives up
                           // such a slot, so its level counts and not the spell in it.
                           r_test.Memorize(0, 2, kSpellSelf, 1);
                       },
                       kSpellPlain, "S", 1, true},
        SpellCountCase{"SpontaneousWithoutAReadySlot",
                       [](QuickBarEntriesTest& r_test) {
                           r_test.GiveClass(0, 2);
                           // The slot exists but is spent, so the entry keeps its "S" and is
                           // disabled.
                           r_test.Memorize(0, 2, kSpellSelf, 0);
                       },
                       kSpellPlain, "S", 0, true},
        // Metamagic 1 lifts the level by two: a ready slot of level 2 is not enough, one of 4 is.
        SpellCountCase{"SpontaneousMetamagicNeedsTheLiftedLevel",
                       [](QuickBarEntriesTest& r_test) {
                           r_test.GiveClass(0, 2);
                           r_test.Memorize(0, 2, kSpellSelf, 1);
                       },
                       kSpellPlain | (1u << 23), "S", 0, true},
        SpellCountCase{"SpontaneousMetamagicWithTheLiftedLevel",
                       [](QuickBarEntriesTest& r_test) {
                           r_test.GiveClass(0, 2);
                           // The spell has level 2 and the metamagic adds two, so a ready slot of
                           // level 4 is needed and found.
                           r_test.Memorize(0, 4, kSpellSelf, 1);
                       },
                       kSpellPlain | (1u << 23), "S", 1, true},
        SpellCountCase{"NotSpontaneousForAnotherClass",
                       [](QuickBarEntriesTest& r_test) {
                           // The memorized slot is the same as in the working case. Only the class
                           // differs, which leaves the entry with a plain "0".
                           r_test.GiveClass(0, 3);
                           r_test.Memorize(0, 2, kSpellSelf, 1);
                       },
                       kSpellPlain, "0", 0, false},
        SpellCountCase{"ASpentSpellCountsZero", [](QuickBarEntriesTest& r_test) { r_test.GiveClass(0, 2); },
                       kSpellSelf | (2u << 16), "0", 0, false},
        SpellCountCase{"PolymorphedCountsAll",
                       [](QuickBarEntriesTest& r_test) {
                           r_test.GiveClass(0, 2);
                           r_test.Polymorph();
                       },
                       kSpellSelf | (2u << 16), "*", 1, false},
        SpellCountCase{"TheAllSpellsSwitchCountsAll",
                       [](QuickBarEntriesTest& r_test) {
                           r_test.GiveClass(0, 3);
                           // The switch belongs to the message object of the client. It lifts the
                           // limit although class 3 could not cast the spell otherwise.
                           r_test.m_pMessage->m_bCheatCast = 1;
                       },
                       kSpellPlain, "*", 1, false}),
    [](const ::testing::TestParamInfo<SpellCountCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(QuickBarEntriesTest, SpellsWithSubSpellsTakeTheFirstAndUnknownSpellsStayUnreported)
{
    // Puts 4 into the metamagic field at bit 23, which makes the slot show an icon of the class
    // that carries a metamagic mark.
    m_pSlot->AssignSpell(kSpellPlain | (4u << 23));
    const auto* l_pMarked = dynamic_cast<const CGuiMetaMagicIcon*>(m_pSlot->GetIcon());
    ASSERT_NE(l_pMarked, nullptr);
    EXPECT_EQ(l_pMarked->GetMetaMagic(), 4u) << "the spell's icon carries its metamagic";

    m_pSlot->AssignSpell(kSpellMaster | (1u << 20));
    EXPECT_EQ(m_pSlot->GetSpellId(), kSpellSubFirst);
    // The bits from 20 upward belong to the assignment and not to the spell, so they stay as they
    // were when the sub-spell takes the master's place.
    EXPECT_EQ(m_pSlot->m_nSpellData >> 20, 1u);
    EXPECT_EQ(IconName(), "is_spell4");

    m_pMessage->Clear();
    // Spell 900 is past the last row. The slot is emptied and reported, then keeps the spell kind
    // without a look and without a second record.
    m_pSlot->AssignSpell(900);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_SPELL);
    EXPECT_EQ(m_pSlot->GetIcon(), nullptr);
    EXPECT_EQ(Records(), std::vector<Bytes>{kEmpty});

    // A master spell whose sub-spell is gone leaves the slot empty.
    m_pMessage->Clear();
    m_pSlot->AssignSpell(kSpellBroken);
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_EMPTY);
    // Two empty records: one from emptying the slot before the new entry, one from giving up when
    // sub-spell 999 is not found.
    EXPECT_EQ(Records(), (std::vector<Bytes>{kEmpty, kEmpty}));
}

// ---- Items ----

TEST_F(QuickBarEntriesTest, ItemsThePlayerCannotUseAreRefusedWithFeedback)
{
    CQDCItem* l_pSword = AddItem(0x80000050u, kBaseSword);
    // As in the other refusal tests, an entry that must still be there afterwards.
    m_pSlot->AssignDialog();
    m_pMessage->Clear();
    struct Case {
        const char* m_pName;
        std::function<void()> m_break;
        uint16_t m_nFeedback;
    };
    const Case l_aCases[] = {
        {"Unidentified", [&] { l_pSword->m_bIdentified = 0; }, 97},
        {"NotUsable", [&] { l_pSword->m_bUsable = 0; }, 23},
        {"NoBaseItemRow", [&] { l_pSword->m_nBaseItem = 999; }, 23},
        {"NeitherContainerNorWornNorPowered", [&] { l_pSword->m_nBaseItem = kBaseArrows; }, 23},
    };
    // Each round first repairs the three fields and then breaks one, so a refusal has a single
    // cause. The order matters, since the cases would otherwise add up.
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        l_pSword->m_bIdentified = 1;
        l_pSword->m_bUsable = 1;
        l_pSword->m_nBaseItem = kBaseSword;
        r_case.m_break();
        // The feedback shown is collected in a list, so it is cleared to compare this round's
        // answer alone.
        In().m_aFeedbackShown.clear();
        m_pSlot->AssignItem(0x80000050u, CGuiQuickBarSlot::kItemChooseProperty);
        EXPECT_EQ(In().m_aFeedbackShown, std::vector<uint16_t>{r_case.m_nFeedback});
        EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_DIALOG);
    }
    // Checked after the four rounds: a refused item neither empties the slot nor reports anything.
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

struct PairCase {
    const char* m_pName;
    uint32_t m_nHeldBase;
    uint32_t m_nNewBase;
    // When false, the dropped item takes the slot for itself and m_bNewFirst has no meaning.
    bool m_bPaired;
    // True when the dropped item becomes the first of the pair, as a sword dropped on a shield
    // does: the right hand comes first whatever the order of the drops.
    bool m_bNewFirst;
};

void PrintTo(const PairCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarItemPairTable : public QuickBarEntriesTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(QuickBarItemPairTable, ASecondItemDroppedOnAnItemPairsThemByTheirHands)
{
    const PairCase& r_case = GetParam();
    constexpr uint32_t kHeld = 0x80000060u;
    constexpr uint32_t kNew = 0x80000061u;
    AddItem(kHeld, r_case.m_nHeldBase);
    AddItem(kNew, r_case.m_nNewBase);
    m_pSlot->AssignItem(kHeld, CGuiQuickBarSlot::kItemChooseProperty);
    // Clears what the held item caused, so that the sounds and records below belong to the second
    // drop.
    m_env.ClearGuiSounds();
    m_pMessage->Clear();
    {
        CGuiEventSourceScope l_source(m_pSlot.get());
        m_pSlot->AssignItem(kNew, CGuiQuickBarSlot::kItemChooseProperty);
    }
    if (!r_case.m_bPaired) {
        EXPECT_EQ(m_pSlot->m_oidItem, kNew) << "the new item replaces the old";
        EXPECT_EQ(m_pSlot->m_oidSecondItem, kNone);
        EXPECT_EQ(Sounds(CGuiQuickBarSlot::kSoundAdd), 1);
        // The usual replacement: the empty record and then the record of the new item.
        EXPECT_EQ(Records().size(), 2u);
        return;
    }
    const uint32_t l_oidFirst = r_case.m_bNewFirst ? kNew : kHeld;
    const uint32_t l_oidSecond = r_case.m_bNewFirst ? kHeld : kNew;
    EXPECT_EQ(m_pSlot->m_oidItem, l_oidFirst);
    EXPECT_EQ(m_pSlot->m_oidSecondItem, l_oidSecond);
    // A pair is formed in place: no sound and no empty record.
    EXPECT_EQ(Sounds(CGuiQuickBarSlot::kSoundAdd), 0);
    EXPECT_TRUE(Resting(CGuiQuickBarSlot::kStateEquip));
    EXPECT_EQ(IconName(), "it_item" + std::to_string(l_oidFirst & 0xff));
    // The length 21 counts the seven bytes of the header, index and kind, and three fields of four
    // bytes each: first item, parameter, second item.
    Bytes l_record{'p', 30, 2, 21, 0, 0, 0, kSlotIndex, 1};
    for (uint32_t l_oid : {l_oidFirst}) {
        for (int i = 0; i < 4; ++i) {
            l_record.push_back(static_cast<uint8_t>(l_oid >> (8 * i)));
        }
    }
    // The entry's parameter 0xff00ff with the low byte first. It says that the entry equips the
    // item instead of using one of its powers.
    for (uint8_t l_nByte : {0xFF, 0, 0xFF, 0}) {
        l_record.push_back(l_nByte);
    }
    for (int i = 0; i < 4; ++i) {
        l_record.push_back(static_cast<uint8_t>(l_oidSecond >> (8 * i)));
    }
    // The bit that says a second item follows.
    l_record.push_back(0x90);
    EXPECT_EQ(Records(), std::vector<Bytes>{l_record});
}

// Sword and shield pair because their hands differ, and two axes because each fits either hand.
// Two shields both want the left hand and dart and sword both want the right, so there the second
// item replaces the first.
INSTANTIATE_TEST_SUITE_P(
    Hands, QuickBarItemPairTable,
    ::testing::Values(PairCase{"SwordThenShield", kBaseSword, kBaseShield, true, false},
                      PairCase{"ShieldThenSword", kBaseShield, kBaseSword, true, true},
                      PairCase{"TwoAxesPairInOrder", kBaseAxe, kBaseAxe, true, false},
                      PairCase{"ShieldThenThrownWeapon", kBaseShield, kBaseDart, true, true},
                      PairCase{"ThrownWeaponThenShield", kBaseDart, kBaseShield, true, false},
                      PairCase{"ThrownWeaponOntoASwordReplacesIt", kBaseSword, kBaseDart, false, false},
                      PairCase{"TwoShieldsFormNoPair", kBaseShield, kBaseShield, false, false},
                      PairCase{"ABowNeedsBothHands", kBaseBow, kBaseShield, false, false},
                      // A weapon as large as its wielder still goes in one hand; a sized item of
                      // no weapon type goes in none.
                      PairCase{"AWeaponAsLargeAsThePlayerPairs", kBaseMace, kBaseShield, true, false},
                      PairCase{"ASizedItemOfNoWeaponTypeFormsNoPair", kBaseClub, kBaseShield, false, false}),
    [](const ::testing::TestParamInfo<PairCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(QuickBarEntriesTest, AnItemEntryThatUsesAPowerIsNotPaired)
{
    AddItem(0x80000060u, kBaseSword);
    AddItem(0x80000061u, kBaseShield);
    // The parameter 0xff0000 asks for power 0 of the sword and not for wearing it, so the slot has
    // no weapon in hand to pair the shield with.
    m_pSlot->AssignItem(0x80000060u, 0xff0000);
    m_pSlot->AssignItem(0x80000061u, CGuiQuickBarSlot::kItemChooseProperty);
    EXPECT_EQ(m_pSlot->m_oidItem, 0x80000061u);
    EXPECT_EQ(m_pSlot->m_oidSecondItem, kNone);
    // The same item twice is no pair either.
    m_pSlot->AssignItem(0x80000061u, CGuiQuickBarSlot::kItemChooseProperty);
    EXPECT_EQ(m_pSlot->m_oidSecondItem, kNone);
}

struct PropertyCase {
    const char* m_pName;
    uint32_t m_nBase;
    // Property kind and subtype. For kind 15 the subtype is a row of the cast-spell table, so it
    // selects the spell.
    std::vector<std::pair<uint16_t, uint16_t>> m_props;
    // The low byte is the index of the property and 0xff there means that none is used. Bits 16 to
    // 23 hold the sub-spell, again with 0xff for none. 0xff0001 is property 1 without a sub-spell,
    // and 0 is property 0 with sub-spell 0.
    int32_t m_nParam;
    const char* m_pIcon;
};

void PrintTo(const PropertyCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarItemPropertyTable : public QuickBarEntriesTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(QuickBarItemPropertyTable, ADropChoosesWhatTheEntryDoes)
{
    const PropertyCase& r_case = GetParam();
    AddItem(0x80000070u, r_case.m_nBase, r_case.m_props);
    // Passes the value that leaves the choice to the slot, so the parameter checked below is the
    // slot's own decision.
    m_pSlot->AssignItem(0x80000070u, CGuiQuickBarSlot::kItemChooseProperty);
    EXPECT_EQ(m_pSlot->m_nParam, r_case.m_nParam);
    EXPECT_EQ(IconName(), r_case.m_pIcon);
}

// In the first case property 0 leads to spell 99, which is unknown, so property 1 with spell 1 is
// taken. In the second the spell is master 3, so its first sub-spell, 4, gives the icon. The
// item's own icon is 112 because its id ends in 0x70.
INSTANTIATE_TEST_SUITE_P(
    Choices, QuickBarItemPropertyTable,
    ::testing::Values(
        // "QBBehaviour" 1: the first power whose spell is known (property 1), no sub-spell.
        PropertyCase{"BehaviourOneTakesTheFirstKnownSpell", kBaseStaff, {{15, 2}, {15, 0}}, 0xff0001, "is_spell1"},
        PropertyCase{"ASpellWithSubSpellsTakesSubSpellZero", kBaseStaff, {{15, 1}}, 0, "is_spell4"},
        PropertyCase{"BehaviourOneWithoutAKnownSpellEquips", kBaseStaff, {{15, 2}}, 0xff00ff, "it_item112"},
        PropertyCase{"AnItemThatIsNotWornUsesItsFirstProperty", kBaseWand, {{55, 0}}, 0xff0000, "it_item112"},
        PropertyCase{"AWornItemIsEquipped", kBaseSword, {{15, 0}}, 0xff00ff, "it_item112"},
        PropertyCase{"AContainerIsOpened", kBaseBag, {}, 0xff00ff, "it_item112"}),
    [](const ::testing::TestParamInfo<PropertyCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(QuickBarEntriesTest, APowerOfABaseItemThatDoesNotNameItsSpellShowsTheItem)
{
    // Row 49 exists with default values. The item has the same power as the wand below, so the
    // base item number alone makes the difference in the icon.
    AddItem(0x80000070u, 49, {{15, 0}});
    m_pSlot->AssignItem(0x80000070u, 0xff0000);
    EXPECT_EQ(IconName(), "it_item112");
    AddItem(0x80000071u, kBaseWand, {{15, 0}});
    m_pSlot->AssignItem(0x80000071u, 0xff0000);
    EXPECT_EQ(IconName(), "is_spell1");
    // The remembered name follows the spell here and not the item, although the item's icon is
    // also on show.
    EXPECT_EQ(StoredIconName(), "is_spell1");
    ASSERT_NE(m_pSlot->GetIconModel(), nullptr);
    EXPECT_NE(m_pSlot->GetIconModel()->GetAttachBehavior(-1), nullptr) << "the item's icon lies over the spell's";
}

struct ItemCountCase {
    const char* m_pName;
    uint32_t m_nBase;
    uint16_t m_nProperty;
    // The cost value of the nine powers. With kind 15, costs 7 and 13 mean no limit, 1 takes one
    // item of the stack for each use, and 3 goes by the uses the power has left.
    uint16_t m_nCost;
    int32_t m_nParam;
    // Written to the item before the assignment, as the count is taken then.
    uint32_t m_nStack;
    // An empty text means that no count is shown, which does not disable the entry; a "0" does.
    const char* m_pCount;
    int32_t m_bEnabled;
};

void PrintTo(const ItemCountCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarItemCountTable : public QuickBarEntriesTest, public ::testing::WithParamInterface<ItemCountCase> {};

TEST_P(QuickBarItemCountTable, TheCountFollowsThePowerOrTheStack)
{
    const ItemCountCase& r_case = GetParam();
    // Nine powers of the same kind and cost; the first eight keep uses 1, 2, ... 8.
    std::vector<std::pair<uint16_t, uint16_t>> l_props(9, {r_case.m_nProperty, 0});
    CQDCItem* l_pItem = AddItem(0x80000080u, r_case.m_nBase, l_props);
    for (int32_t i = 0; i < l_pItem->GetPropertyCount(); ++i) {
        l_pItem->GetItemProperty(i)->m_nCostValue = r_case.m_nCost;
        // Power i gets i + 1 uses, so the count tells which power was read: 0xff0002 is the third
        // one and shows "3". The ninth call stores nothing, and 0xff0008 therefore shows "0".
        l_pItem->SetPropertyUses(static_cast<uint32_t>(i), static_cast<uint16_t>(i + 1));
    }
    l_pItem->m_nStackSize = r_case.m_nStack;
    m_pSlot->AssignItem(0x80000080u, r_case.m_nParam);
    EXPECT_EQ(Count(), r_case.m_pCount);
    EXPECT_EQ(m_pSlot->IsEnabled(), r_case.m_bEnabled);
    // The bar's refresh of the item asks the same again.
    l_pItem->m_nStackSize = 0;
    // Puts in a text the slot would not produce itself. The later check only asks that the refresh
    // wrote over it, which holds for an empty count as well.
    m_pSlot->SetCountText(CTavString("?"));
    m_pSlot->UpdateItemCount();
    EXPECT_NE(Count(), "?");
}

// Kinds 55 and 80 count the stack although their cost is 0. A cost of 1 counts the stack for the
// arrows, giving "12", but shows nothing for the sword, which is worn and does not stack.
INSTANTIATE_TEST_SUITE_P(
    Counts, QuickBarItemCountTable,
    ::testing::Values(ItemCountCase{"UnlimitedCostSeven", kBaseWand, 15, 7, 0xff0002, 1, "*", 1},
                      ItemCountCase{"UnlimitedCostThirteen", kBaseWand, 15, 13, 0xff0002, 1, "*", 1},
                      ItemCountCase{"UsesOfTheThirdPower", kBaseWand, 15, 3, 0xff0002, 1, "3", 1},
                      ItemCountCase{"TheNinthPowerKeepsNoUses", kBaseWand, 15, 3, 0xff0008, 1, "0", 0},
                      ItemCountCase{"OnePerItemOfAStack", kBaseArrows, 15, 1, 0xff0000, 12, "12", 1},
                      ItemCountCase{"OnePerItemOfAWornItemCountsNothing", kBaseSword, 15, 1, 0xff0000, 1, "", 1},
                      ItemCountCase{"ThievesToolsCountTheStack", kBaseArrows, 55, 0, 0xff0000, 4, "4", 1},
                      ItemCountCase{"HealingKitsCountTheStack", kBaseArrows, 80, 0, 0xff0000, 0, "0", 0},
                      ItemCountCase{"AStackWithoutPowerCountsTheStack", kBaseDart, 15, 0, 0xff00ff, 30, "30", 1}),
    [](const ::testing::TestParamInfo<ItemCountCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Using the entries ----

struct UseCase {
    const char* m_pName;
    // Prepares the objects and assigns the entry. It runs after the test has set the player's
    // familiar and companion.
    std::function<void(QuickBarEntriesTest&)> m_assign;
    // The target the picker is given; kind 0 when the use needs no pick.
    int32_t m_nPickKind;
    uint32_t m_oidPick;
    // The expected orders in the order of sending, without the quick-bar records. An empty list
    // expects that the use sends nothing.
    std::vector<Bytes> m_orders;
};

void PrintTo(const UseCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarUseTable : public QuickBarEntriesTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(QuickBarUseTable, ActivatingTheEntrySendsItsOrder)
{
    const UseCase& r_case = GetParam();
    // Only the ids are set; no creature is registered under them. The orders need no more than the
    // id.
    m_pCreature->m_oidFamiliar = kFamiliar;
    m_pCreature->m_oidCompanion = kCompanion;
    r_case.m_assign(*this);
    // Drops the records of the assignment, so that the later check on Records() covers the use
    // alone.
    m_pMessage->Clear();
    m_pSlot->Activate();
    if (r_case.m_nPickKind != 0) {
        CGuiTargetPicker* l_pPicker = CGuiTargetPicker::GetActive();
        ASSERT_NE(l_pPicker, nullptr) << "the entry picks its target";
        // The order waits for the target: opening the picker sends nothing by itself.
        EXPECT_TRUE(m_pMessage->m_aSent.empty());
        EXPECT_EQ(l_pPicker->ChooseTarget(r_case.m_nPickKind, r_case.m_oidPick, Vector{0, 0, 0}), 1);
    }
    // Also covers the entries that need no pick, which must not open a picker at all, and shows
    // that a chosen target closes it.
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
    EXPECT_EQ(Orders(), r_case.m_orders);
    EXPECT_TRUE(Records().empty()) << "using an entry changes nothing of it";
}

// The ids in the orders are written low byte first. 0x20 is the picked creature, 0x21 the
// familiar, 0x22 the companion, and 9 with 0x80 as its fourth byte is the player. Negative action
// codes are widened to 32 bits: -8 becomes 0xF8, 0xFF, 0xFF, 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Orders, QuickBarUseTable,
    ::testing::Values(
        UseCase{"AttackAPickedCreature", [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignAttack(); }, 5,
                kOther, {{'p', 6, 2, 11, 0, 0, 0, 0x20, 0, 0, 0x80, 0x60}}},
        UseCase{"TalkToAPickedCreature",
                [](QuickBarEntriesTest& r_test) {
                    // Set before the entry is used, because a dialog goes by how the picked
                    // creature stands towards the player.
                    r_test.m_pOther->m_nReactionByte = 1;
                    r_test.m_pSlot->AssignDialog();
                },
                5, kOther, {{'p', 6, 8, 11, 0, 0, 0, 0x20, 0, 0, 0x80, 0x60}}},
        UseCase{"ExamineAPickedCreature", [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignExamine(); }, 5,
                kOther, {{'p', 6, 5, 11, 0, 0, 0, 0x20, 0, 0, 0x80, 0x60}}},
        UseCase{"BarterWithAPickedCreature", [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignBarter(); }, 5,
                kOther, {{'p', 35, 1, 15, 0, 0, 0, 0x20, 0, 0, 0x80, 0, 0, 0, 0x7f, 0x60}}},
        UseCase{"FeatOnAPickedCreature", [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignFeat(kFeatPlain); },
                5, kOther, {{'p', 6, 6, 15, 0, 0, 0, kFeatPlain, 0, 0, 0, 0x20, 0, 0, 0x80, 0x60}}},
        UseCase{"SkillOnAPickedCreature", [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignSkill(6); }, 5,
                kOther, {{'p', 6, 7, 25, 0, 0, 0, 6, 0, 0x20, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60}}},
        UseCase{"CraftingOnTheOwnCreature", [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignSkill(22); }, 0,
                kNone, {{'p', 6, 7, 25, 0, 0, 0, 22, 0, 9, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60}}},
        UseCase{"ModeAtOnce", [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignMode(1); }, 0, kNone, {{'p', 6, 10, 8, 0, 0, 0, 1, 0x60}}},
        UseCase{"ItemPowerOnAPickedCreature",
                [](QuickBarEntriesTest& r_test) {
                    // Gives the power uses to spend. An entry that counts "0" is disabled, and a
                    // disabled entry sends nothing.
                    r_test.AddItem(0x80000090u, kBaseWand, {{15, 0}})->SetPropertyUses(0, 2);
                    r_test.m_pSlot->AssignItem(0x80000090u, 0xff0000);
                },
                5, kOther, {{'p', 6, 9, 16, 0, 0, 0, 0x90, 0, 0, 0x80, 0, 0x20, 0, 0, 0x80, 0xC8}}},
        UseCase{"APairIsEquipped",
                [](QuickBarEntriesTest& r_test) {
                    r_test.AddItem(0x80000090u, kBaseSword);
                    r_test.AddItem(0x80000091u, kBaseShield);
                    r_test.m_pSlot->AssignItem(0x80000090u, CGuiQuickBarSlot::kItemChooseProperty);
                    // The second drop turns the entry into a pair, so one use sends both item ids
                    // in a single order.
                    r_test.m_pSlot->AssignItem(0x80000091u, CGuiQuickBarSlot::kItemChooseProperty);
                },
                0, kNone, {{'p', 12, 11, 15, 0, 0, 0, 0x90, 0, 0, 0x80, 0x91, 0, 0, 0x80, 0x90}}},
        UseCase{"AContainerIsOpened",
                [](QuickBarEntriesTest& r_test) {
                    r_test.AddItem(0x80000090u, kBaseBag);
                    r_test.m_pSlot->AssignItem(0x80000090u, CGuiQuickBarSlot::kItemChooseProperty);
                },
                0, kNone, {{'p', 6, 11, 11, 0, 0, 0, 0x90, 0, 0, 0x80, 0xA0}}},
        UseCase{"SpellOnAPickedCreature",
                [](QuickBarEntriesTest& r_test) {
                    r_test.GiveClass(0, 2);
                    // A ready copy keeps the entry enabled. Without it the player would have no
                    // slot to cast from.
                    r_test.Memorize(0, 2, kSpellPlain, 1);
                    r_test.m_pSlot->AssignSpell(kSpellPlain);
                },
                5, kOther, {{'p', 6, 18, 21, 0, 0, 0, kSpellPlain, 0, 0, 0, 0, 0, 0, 1, 0x20, 0, 0, 0x80, 2, 0, 0x60}}},
        UseCase{"AbilityOnTheCaster",
                [](QuickBarEntriesTest& r_test) {
                    r_test.m_pCreature->CreateSpecialAbilityList();
                    // The level in the record has to match the level packed into the entry below,
                    // or the ability would count as used up and the entry would be disabled.
                    r_test.m_pCreature->m_pSpecialAbilities->push_back({kSpellSelf, 1, 5});
                    r_test.m_pSlot->AssignSpecialAbility(kSpellSelf | (5u << 16));
                },
                0, kNone, {{'p', 6, 35, 29, 0, 0, 0, kSpellSelf, 0, 0, 0, 5, 3, 9, 0, 0, 0x80, 0, 0, 0x20, 0x41, 0, 0, 0xa0, 0x41, 0x9a, 0x99, 0x99, 0x3e, 0x60}}},
        UseCase{"AbilityOfCasterLevel20",
                [](QuickBarEntriesTest& r_test) {
                    r_test.m_pCreature->CreateSpecialAbilityList();
                    // Differs from the case above in the caster level alone, and so does the
                    // order: a 20 in place of the 5. A field of four bits would send 4.
                    r_test.m_pCreature->m_pSpecialAbilities->push_back({kSpellSelf, 1, 20});
                    r_test.m_pSlot->AssignSpecialAbility(kSpellSelf | (20u << 16));
                },
                0, kNone, {{'p', 6, 35, 29, 0, 0, 0, kSpellSelf, 0, 0, 0, 20, 3, 9, 0, 0, 0x80, 0, 0, 0x20, 0x41, 0, 0, 0xa0, 0x41, 0x9a, 0x99, 0x99, 0x3e, 0x60}}},
        UseCase{"PossessTheFamiliar", [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignPossessFamiliar(); },
                0, kNone, {{'p', 6, 19}}},
        UseCase{"AnActionOfTheFamiliar",
                [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignAssociateAction((-8 << 16) | 3); }, 0,
                kNone, {{'p', 6, 27, 15, 0, 0, 0, 0x21, 0, 0, 0x80, 0xF8, 0xFF, 0xFF, 0xFF, 0x60}}},
        UseCase{"AnActionOfTheFirstAssociate",
                [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignAssociateAction((-19 << 16) | 2); }, 0,
                kNone, {{'p', 6, 27, 15, 0, 0, 0, 0x22, 0, 0, 0x80, 0xED, 0xFF, 0xFF, 0xFF, 0x60}}},
        UseCase{"AnActionOfTheNamedAssociate",
                [](QuickBarEntriesTest& r_test) {
                    // Selector 1 sends the order to the associate stored in the slot. The stored
                    // id here is another creature's, which tells this path from selector 3, the
                    // familiar, and selector 2, the companion.
                    r_test.m_pSlot->m_oidAssociate = kOther;
                    r_test.m_pSlot->AssignAssociateAction((-18 << 16) | 1);
                },
                0, kNone, {{'p', 6, 27, 15, 0, 0, 0, 0x20, 0, 0, 0x80, 0xEE, 0xFF, 0xFF, 0xFF, 0x60}}},
        UseCase{"AnActionOfAnUnknownSelectorSendsNothing",
                [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignAssociateAction((-18 << 16) | 4); }, 0,
                kNone, {}},
        UseCase{"AnAssociateCommandIsSaid",
                [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignAssociateCommand(9); }, 0, kNone, {{'p', 22, 0, 9, 0, 0, 0, 9, 0, 0x60}}},
        UseCase{"CancelThePolymorph",
                [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignCancelPolymorph(kFeatPlain); }, 0, kNone,
                {{'p', 6, 30, 11, 0, 0, 0, 9, 0, 0, 0x80, 0x60}}},
        UseCase{"AnEmoteIsPlayed", [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignEmote(4); }, 0, kNone,
                {{'p', 6, 4, 29, 0, 0, 0, 41, 0, 9, 0, 0, 0x80, 0, 0, 0x20, 0x41, 0, 0, 0xa0, 0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0x60}, {'p', 22, 0, 9, 0, 0, 0, 42, 0, 0x60}}},
        UseCase{"AnEmoteBeyondTheTablePlaysNothing",
                [](QuickBarEntriesTest& r_test) { r_test.m_pSlot->AssignEmote(23); }, 0, kNone, {}},
        UseCase{"AChatTextIsSaid",
                [](QuickBarEntriesTest& r_test) {
                    r_test.m_pSlot->SetChatText(CTavString("Hi"), CTavString("well met"));
                },
                0, kNone, {{'p', 9, 1, 19, 0, 0, 0, 8, 0, 0, 0, 'w', 'e', 'l', 'l', ' ', 'm', 'e', 't', 0x60}}},
        UseCase{"ADisabledEntrySendsNothing",
                [](QuickBarEntriesTest& r_test) {
                    r_test.m_pSlot->AssignMode(1);
                    // Comes after the assignment, because assigning the mode enables the slot
                    // again.
                    r_test.m_pSlot->SetEnabled(0);
                },
                0, kNone, {}}),
    [](const ::testing::TestParamInfo<UseCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(QuickBarEntriesTest, AWornItemUsedForAPowerItDoesNotHaveGivesFeedback)
{
    // The sword has no properties, so an entry that asks for property 0 finds none. The answer is
    // feedback, and nothing goes to the server.
    AddItem(0x80000090u, kBaseSword);
    m_pSlot->AssignItem(0x80000090u, 0xff0000);
    m_pMessage->Clear();
    In().m_aFeedbackShown.clear();
    m_pSlot->Activate();
    EXPECT_EQ(In().m_aFeedbackShown, std::vector<uint16_t>{23});
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // While polymorphed the creature refuses to change its equipment.
    m_pSlot->AssignItem(0x80000090u, CGuiQuickBarSlot::kItemChooseProperty);
    // The entry is assigned first and the shape taken afterwards, so the refusal comes from the
    // use and not from the assignment.
    Polymorph();
    m_pMessage->Clear();
    In().m_aFeedbackShown.clear();
    m_pSlot->Activate();
    EXPECT_EQ(In().m_aFeedbackShown, std::vector<uint16_t>{23});
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

// ---- The chat-text prompts ----

class QuickBarChatPromptTest : public QuickBarEntriesTest {
public:
    // The prompt on top, answered with the text (its OK); null when none is open.
    CPanelEditPopup* Prompt() const { return dynamic_cast<CPanelEditPopup*>(GetGuiMan()->GetTopPanel()); }
    // Fills in the open prompt and confirms it. The assertion leaves this helper only, so callers
    // check the state afterwards themselves.
    void Answer(const char* a_pText)
    {
        CPanelEditPopup* l_pPrompt = Prompt();
        ASSERT_NE(l_pPrompt, nullptr);
        l_pPrompt->SetText(CTavString(a_pText));
        // Confirming the label opens the prompt for the text, so the pointer is not used after
        // this call and the tests ask Prompt() afresh.
        l_pPrompt->OnOk();
    }
};

TEST_F(QuickBarChatPromptTest, ANewChatTextAsksForTheLabelThenTheText)
{
    m_pSlot->AssignDialog();
    m_pMessage->Clear();
    {
        CGuiEventSourceScope l_source(m_pSlot.get());
        m_pSlot->AskChatText();
    }
    EXPECT_EQ(Sounds(CGuiQuickBarSlot::kSoundAdd), 1);
    // Asking already empties the old entry and reports it, before the player has typed anything.
    EXPECT_EQ(Records(), std::vector<Bytes>{kEmpty});
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_EQ(Prompt()->m_nStrRef, 6679u);
    EXPECT_EQ(Prompt()->m_nOkStrRef, 66u);
    EXPECT_EQ(Prompt()->m_nCancelStrRef, 67u);
    // 250 characters, to show that the limit of 200 holds for typed labels as it does for
    // SetChatText.
    Answer(std::string(250, 'L').c_str());
    // The slot takes its new kind as soon as the label is known, but the report waits for the
    // text.
    EXPECT_EQ(m_pSlot->GetEntryKind(), CGuiQuickBarSlot::KIND_CHAT_TEXT);
    EXPECT_EQ(m_pSlot->m_sLabel.GetLength(), 200);
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_EQ(Prompt()->m_nStrRef, 6628u);
    EXPECT_EQ(Records().size(), 1u) << "nothing is reported before the text";
    Answer("follow me");
    EXPECT_EQ(Prompt(), nullptr);
    EXPECT_EQ(std::string(m_pSlot->m_sText.CStr()), "follow me");
    EXPECT_EQ(Count(), std::string(200, 'L'));
    ASSERT_EQ(Records().size(), 2u);
    // Byte 8 is the kind: seven bytes of header and the slot index come before it.
    EXPECT_EQ(Records()[1][8], CGuiQuickBarSlot::KIND_CHAT_TEXT);
}

TEST_F(QuickBarChatPromptTest, EditingOneTextKeepsTheOther)
{
    m_pSlot->SetChatText(CTavString("Hi"), CTavString("hello"));
    m_pMessage->Clear();
    // Opens the label prompt alone. After the answer no text prompt needs to follow, and the old
    // text still stands in the tooltip.
    m_pSlot->EditChatLabel();
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_EQ(Prompt()->m_nStrRef, 6679u);
    Answer("Bye");
    EXPECT_EQ(std::string(m_pSlot->GetTooltipText().CStr()), "Bye: hello");
    EXPECT_EQ(Count(), "Bye");
    m_pSlot->EditChatText();
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_EQ(Prompt()->m_nStrRef, 6628u);
    // One character over the limit, so exactly the last one is cut.
    Answer(std::string(201, 't').c_str());
    EXPECT_EQ(m_pSlot->m_sText.GetLength(), 200);
    EXPECT_EQ(std::string(m_pSlot->m_sLabel.CStr()), "Bye");
    // One record for the label and one for the text. An emptied slot would have added a record to
    // each.
    EXPECT_EQ(Records().size(), 2u) << "each change is reported, without emptying the slot";
}

TEST_F(QuickBarChatPromptTest, AnEscapedPromptChangesNothingAndASlotThatGoesTakesItsPrompt)
{
    m_pSlot->SetChatText(CTavString("Hi"), CTavString("hello"));
    m_pMessage->Clear();
    m_pSlot->EditChatText();
    ASSERT_NE(Prompt(), nullptr);
    // Leaves the prompt without its answer: the text stays and nothing is reported, since an edit
    // does not empty the slot beforehand.
    Prompt()->OnEscape();
    EXPECT_EQ(Prompt(), nullptr);
    EXPECT_EQ(std::string(m_pSlot->m_sText.CStr()), "hello");
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // The quick bar goes while a prompt waits: the prompt goes with its slot.
    m_pSlot->AskChatText();
    // Answers the first of the two prompts, so that the slot is destroyed halfway, with the text
    // prompt waiting.
    Answer("label");
    ASSERT_NE(Prompt(), nullptr);
    // A prompt that outlived its slot would write its answer into a destroyed object. TearDown
    // resets the pointer again, which does nothing when it is already empty.
    m_pSlot.reset();
    EXPECT_EQ(Prompt(), nullptr);
}

}  // namespace quickbarentries_test
}  // namespace qdv::test
