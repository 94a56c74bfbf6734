// The quick-bar slot on the offscreen engine: what an empty slot shows and ignores, the records
// Clear and the drops send (byte for byte), which drag trackers a slot takes, the tooltips of item,
// spell and chat-text entries, dimming, the count text and the two right-click menus.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/quickslotradialpopup.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/guispellslot.h"
#include "clientworld/qdcitem.h"
#include "controlfixture.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"
#include "tavbase/twoda.h"
#include "testsupport/guienvironment.h"
#include "gamerules/gametalktable.h"
#include "tavbase/tlktable.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace quickbarslot_test {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kWand = 0x80000030u;
constexpr uint32_t kRod = 0x80000031u;
constexpr uint32_t kOtherCreature = 0x80000040u;
// Zero-based place on the bar, so index 6 carries the caption F7. The drops and Clear put it in
// every record they send. A slot whose index is 36 has no place on the bar and sends nothing.
constexpr uint8_t kSlotIndex = 6;
// Must agree with the table text in BuildRules, where row 0 leads to spell 3: the wand's property
// with subtype 0 then resolves to this spell.
constexpr int32_t kSpellCure = 3;
// The key the menu tests press to pick the entry that empties the slot.
constexpr int32_t kKeyPad2 = 48;

// Sets up a real GUI manager, small rules tables, two items and one slot that starts empty. The
// models are flat panels written into the test's own install, so the slot loads and plays them as
// it would real ones. Tests act on the slot and then look at the message log, the recorded sounds
// and the state its model shows.
class QuickBarSlotTest : public ControlTest {
protected:
    // The order matters: models are written before anything loads them, the GUI manager and the
    // in-game GUI exist before the slot is used, and the rules are built before the items and the
    // slot that look things up in them.
    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        ControlTest::SetUp();
        // The slot's button: the icon's node, the count's box and every state it plays.
        WriteModel("QB_BUT67", 36, 36,
                   {"up", "down", "hilite", "disabled", "encouraged", CGuiQuickBarSlot::kStateMode,
                    CGuiQuickBarSlot::kStateEquip},
                   {{"text", 0, 0, 0}, {"icon", 0, 0, 0}, {"count0", -16, 16, 0}, {"count1", 16, -16, 0}});
        WriteModel("GUI_ICON_1X1S", 32, 32, {}, {{"icon", 0, 0, 0}});
        WriteModel("GUI_ICON_1X1L", 32, 32, {}, {{"icon", 0, 0, 0}});
        // The radial menu: a hook per entry, 155 pixels out in its octant.
        std::vector<GuiNode> l_nodes = {{"root", 0, 0, 0}, {"center", 0, 0, 0}};
        // Builds the node names "0hook" and "0submenu" up to "7hook" and "7submenu", one pair for
        // each of the eight entry positions of a radial menu.
        for (int i = 0; i < 8; ++i) {
            l_nodes.push_back({std::to_string(i) + "hook", 0, 0, 0});
            l_nodes.push_back({std::to_string(i) + "submenu", 0, 0, 0});
        }
        WriteModel("GUI_RA_MENU", 2, 2, {}, l_nodes);
        WriteModel("GUI_RA_CIRCLE56", 56, 56, {}, {{"root", 0, 0, 0}, {"circle", 0, 0, 0}});
        WriteModel("GUI_RA_CIRCLE112", 112, 112, {}, {{"root", 0, 0, 0}});
        WriteModel("GUI_RA_CLEARRING", 56, 56, {}, {{"root", 0, 0, 0}});
        WriteModel("GUI_radialband", 2, 2, {"size"}, {});
        WriteModel("GUI_ICON_1X1MRNG", 16, 16, {}, {});
        WriteModel("GUI_mouse", 4, 4, {}, {{"root", 0, 0, 0}});
        WriteModel("GUI_SCREEN", 640, 480, {}, {});
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        Gui().Initialize();
        // The same size as the environment and the GUI_SCREEN model, with the mouse put in the
        // middle at 320, 240, so a menu that opens has a known place.
        Gui().OnScreenResize(640, 480);
        Gui().SetMousePosition(320, 240);
        // The slot asks the quick bar whether sending is enabled before it reports a change, and
        // asks it about open containers on a drop, so both objects have to exist.
        In().m_pGuiInGame = new CQDGuiInGame();
        In().m_pGuiInGame->m_pQuickBar = new CPanelQuickBar();
        BuildRules();
        m_pWand = AddItem(kWand, 0, "Wand");
        m_pRod = AddItem(kRod, 0, "Rod");
        // Only the wand is held by the player; the rod is left without a possessor. That makes a
        // wand entry rest in the equipped state instead of "up", and adds to the flags of its item
        // menu.
        m_pWand->SetPossessor(kPlayer);
        m_pSlot = std::make_unique<CGuiQuickBarSlot>();
        m_pSlot->LoadModel("QB_BUT67");
        m_pSlot->SetBarIndex(kSlotIndex);
        m_pSlot->m_text.SetText(CTavString("F7"));
        // Forgets whatever played during the set-up, so that Sounds counts only what the test
        // itself causes.
        m_env.ClearGuiSounds();
    }
    // Takes things down roughly against the order of SetUp. The panels are cancelled while the GUI
    // manager still exists, and the items go before the rules.
    void TearDown() override
    {
        // A test may point this global at a table on its own stack. Clearing it here covers a test
        // that a failed assertion ended before its own last line.
        GameTalkTable = nullptr;
        m_pSlot.reset();
        m_pSource.reset();
        Gui().CancelTopPanels();
        GetClientProgram().m_pGuiMan.reset();
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        // The items were added to the application's object list, but the fixture owns them and
        // frees them itself.
        delete m_pWand;
        delete m_pRod;
        // The global is only a borrowed pointer to m_pRules, so it is cleared before the object is
        // freed.
        g_pRules = nullptr;
        m_pRules.reset();
        ControlTest::TearDown();
    }

    void WriteModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::vector<std::string> a_states,
                    std::vector<GuiNode> a_nodes)
    {
        GuiModel l_model = FlatPanelModel(a_sName, a_fWidth, a_fHeight, {200, 200, 200}, std::move(a_states));
        // Replaces the whole node list of the flat panel. An empty list therefore leaves a model
        // without nodes, as for GUI_SCREEN, and a control that hangs something on a named node
        // needs that node passed in here.
        l_model.m_nodes = std::move(a_nodes);
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    // Spell 3 casts from property subtype 0; spell 6 has the sub-spells 7 and 8. Base items 0 and
    // 49 (whose powers do not name the entry).
    void BuildRules()
    {
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = 10;
        // Ten spells give the valid ids 0 to 9. The tooltip test relies on 4000 lying outside
        // them.
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(10);
        for (int32_t i = 0; i < 10; ++i) {
            // With -1 there is no name to look up, which is why the tooltips of the item table
            // stop after " : ". The talk table test replaces it for one spell.
            l_pSpells->m_pSpells[i].m_nName = -1;
            l_pSpells->m_pSpells[i].m_cIcon = CResRef("is_spell");
        }
        m_pRules->m_pSpellArray = std::move(l_pSpells);
        auto l_pBaseItems = std::make_unique<CQDBaseItemArray>();
        l_pBaseItems->m_nNumBaseItems = 50;
        // Fifty entries, so that index 49 is the last valid one; the tooltip table switches the
        // wand to it.
        l_pBaseItems->m_pBaseItems = std::make_unique<CQDBaseItem[]>(50);
        // Base item 0 is held in the right hand, so an entry may equip it.
        l_pBaseItems->m_pBaseItems[0].m_nEquipableSlots = 0x10;
        m_pRules->m_pBaseItemArray = std::move(l_pBaseItems);
        // A single row: subtype 0 maps to spell 3. Other subtypes have no row.
        const char* l_pTable = "\n\n   Label  SpellIndex\n0  Cure  3\n";
        m_pRules->GetTwoDimArrays()->m_pIPRP_Spells = std::make_unique<C2DA>();
        ASSERT_EQ(m_pRules->GetTwoDimArrays()->m_pIPRP_Spells->Load2DArrayFromText(
                      l_pTable, static_cast<uint32_t>(std::strlen(l_pTable))),
                  1);
    }
    // An identified item the player may use, with one cast-spell power (spell 3) and an icon.
    CQDCItem* AddItem(uint32_t a_oid, uint32_t a_nBase, const char* a_pName)
    {
        // The caller receives a plain pointer that the fixture must delete in TearDown. Adding the
        // item to the application is what lets the slot find it by id; an id that was not added,
        // such as 0x80000099, stands for an item that is gone.
        auto* l_pItem = new CQDCItem(a_oid, a_nBase);
        l_pItem->m_sName = CTavString(a_pName);
        l_pItem->m_bIdentified = 1;
        l_pItem->m_bUsable = 1;
        // Exactly one property, so index 0 is the only valid one. A parameter that picks property
        // 3 finds none, which the tooltip table uses.
        l_pItem->SetPropertyCount(1);
        l_pItem->GetItemProperty(0)->m_nPropertyId = 15;
        l_pItem->GetItemProperty(0)->m_nSubtype = 0;
        l_pItem->SetPropertyUses(0, 5);
        l_pItem->ReplaceIcon(std::make_unique<CGuiIcon>(CResRef("it_wand")));
        EXPECT_EQ(App().AddClientObject(l_pItem), 0);
        return l_pItem;
    }

    CGuiMan& Gui() { return *GetClientProgram().m_pGuiMan; }
    std::vector<Bytes> Records() const
    {
        std::vector<Bytes> l_records;
        // Sent picks out the messages with the numbers 30 and 2, the second and third bytes of the
        // expected records. Anything else in the log is passed over here, so tests that expect
        // silence check m_aSent itself.
        for (const RecordedMessage& r_message : m_pMessage->Sent(30, 2)) {
            l_records.push_back(r_message.m_aBytes);
        }
        return l_records;
    }
    int32_t Sounds(const char* a_pName) const
    {
        int32_t l_nCount = 0;
        for (const std::string& r_sound : m_env.GuiSounds()) {
            l_nCount += r_sound == a_pName ? 1 : 0;
        }
        return l_nCount;
    }
    // A drag tracker whose source is a model of the GUI (tag 1) or of the world.
    template <class T>
    std::unique_ptr<T> Tracker(std::unique_ptr<T> a_pTracker, bool a_bGuiSource = true)
    {
        // The fixture owns the source model and the tracker only points at it. A second call frees
        // the earlier source, so a test should not go on using a tracker it got before.
        m_pSource.reset(NewGob("GUI_ICON_1X1L", "", nullptr));
        EXPECT_NE(m_pSource, nullptr);
        if (m_pSource != nullptr) {
            // The slot tells a GUI source from a world one by this tag in the second user data.
            // With null there, even a tracker of a known kind is ignored.
            m_pSource->SetUserData2(a_bGuiSource ? reinterpret_cast<void*>(CGuiObject::kGuiModelTag) : nullptr);
        }
        a_pTracker->SetDragSource(m_pSource.get());
        return a_pTracker;
    }
    // Assigning sends records of its own. The log is emptied afterwards, so a following Records
    // call holds only what the test does next. No sound needs clearing, since an assignment
    // outside a user action is silent.
    void AssignWand(int32_t a_nParam)
    {
        m_pSlot->AssignItem(kWand, a_nParam);
        m_pMessage->Clear();
    }
    // Needs a slot that shows an icon: the model pointer is not checked, so tests make sure of the
    // icon first.
    float IconAlpha() const { return m_pSlot->GetIconModel()->m_aColorShift[3]; }
    float CaptionRed() const { return m_pSlot->m_text.GetString()->GetColorEntry(0).r; }

    GuiEnvironment m_env{640, 480};
    std::unique_ptr<CQDRules> m_pRules;
    CQDCItem* m_pWand = nullptr;
    CQDCItem* m_pRod = nullptr;
    std::unique_ptr<Gob> m_pSource;
    std::unique_ptr<CGuiQuickBarSlot> m_pSlot;
};

// The empty record of slot 6 and the item record of the wand with the chosen-property parameter.
const Bytes kEmptyRecord = {'p', 30, 2, 9, 0, 0, 0, kSlotIndex, 0, 0x60};
// After the slot index come the entry kind 1, the wand's id with the low byte first (0x80000030 as
// 30 00 00 80) and the parameter in the same order (0x00FF00FF as FF 00 FF 00). That parameter is
// kItemChooseProperty, which a drop stores.
const Bytes kWandRecord = {'p', 30, 2, 17, 0, 0, 0, kSlotIndex, 1, 0x30, 0, 0, 0x80, 0xFF, 0, 0xFF, 0, 0x80};

// A button press and its release make up one click. On an empty slot the pair must neither send a
// message nor open a panel.
TEST_F(QuickBarSlotTest, AnEmptySlotShowsNothingAndIgnoresALeftClick)
{
    EXPECT_EQ(m_pSlot->GetEntryKind(), 0);
    EXPECT_EQ(m_pSlot->GetIconModel(), nullptr);
    EXPECT_EQ(m_pSlot->GetCountText(), nullptr);
    m_pSlot->OnLeftButtonDown();
    m_pSlot->OnLeftButtonUp();
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    EXPECT_EQ(Gui().GetTopPanel(), nullptr);
}

// Clear does not stop early when the slot is already empty: each call reports the empty entry
// again. It is also silent; only Erase adds the sound.
TEST_F(QuickBarSlotTest, ClearingTwiceSendsTheEmptyRecordTwice)
{
    m_pSlot->Clear();
    m_pSlot->Clear();
    EXPECT_EQ(Records(), (std::vector<Bytes>{kEmptyRecord, kEmptyRecord}));
    EXPECT_EQ(Sounds(CGuiQuickBarSlot::kSoundErase), 0);
}

// Two separate conditions hold back the record. Sending is switched on again before the index is
// changed, so that in the second half only the index 36 can be the cause.
TEST_F(QuickBarSlotTest, ASlotWithoutAPlaceOnTheBarOrWhileTheBarRestoresSendsNothing)
{
    In().m_pGuiInGame->m_pQuickBar->m_bSendEnabled = 0;
    m_pSlot->Clear();
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    In().m_pGuiInGame->m_pQuickBar->m_bSendEnabled = 1;
    m_pSlot->SetBarIndex(36);
    m_pSlot->Clear();
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

// Erase is Clear with a sound. One record is expected because AssignWand has already dropped those
// of the assignment.
TEST_F(QuickBarSlotTest, EraseSoundsAndSendsTheEmptyRecord)
{
    AssignWand(0);
    m_pSlot->Erase();
    EXPECT_EQ(Sounds(CGuiQuickBarSlot::kSoundErase), 1);
    EXPECT_EQ(Records(), std::vector<Bytes>{kEmptyRecord});
    EXPECT_EQ(m_pSlot->GetEntryKind(), 0);
    EXPECT_EQ(m_pSlot->m_oidItem, CGuiQuickBarSlot::kNoObject);
    EXPECT_EQ(m_pSlot->GetIconModel(), nullptr);
}

TEST_F(QuickBarSlotTest, OnlyAnAssignmentFromAUserActionSounds)
{
    m_pSlot->AssignItem(kWand, 0);
    EXPECT_EQ(Sounds(CGuiQuickBarSlot::kSoundAdd), 0);
    {
        // While this object lives, the slot counts as the source of a GUI event, and that makes an
        // assignment a user action. The inner block ends the mark before the checks.
        CGuiEventSourceScope l_source(m_pSlot.get());
        m_pSlot->AssignItem(kWand, 0);
    }
    EXPECT_EQ(Sounds(CGuiQuickBarSlot::kSoundAdd), 1);
    // A missing item changes nothing.
    m_pMessage->Clear();
    // The lookup fails before the slot is emptied: the wand stays and not even the empty record
    // goes out, although an assignment that succeeds starts with one.
    m_pSlot->AssignItem(0x80000099u, 0);
    EXPECT_EQ(m_pSlot->m_oidItem, kWand);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

// ---- Drops ----

struct DropCase {
    const char* m_pName;
    uint32_t m_nTag;
    // Copied to the quick bar before the drop. It decides only for a container box: with 0 the
    // item is refused, with 1 it is taken.
    int32_t m_bContainerIsItem;
    bool m_bGuiSource;
    // Taken is not the same as answered. A refused container box still gets the handled bit and
    // the highlight, but the slot stays empty.
    bool m_bTaken;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in a
// failure message instead of the raw bytes of the struct.
void PrintTo(const DropCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarSlotDropTable : public QuickBarSlotTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(QuickBarSlotDropTable, TheTrackerKindDecidesTheDrop)
{
    const DropCase& r_case = GetParam();
    In().m_pGuiInGame->m_pQuickBar->m_bContainerIsItem = r_case.m_bContainerIsItem;
    auto l_pTracker = Tracker(std::make_unique<CGuiItemBoxTracker>(&Gui(), r_case.m_nTag), r_case.m_bGuiSource);
    l_pTracker->m_oidItem = kWand;
    // The slot answers a tracker when the source belongs to the GUI and the tag is one it knows.
    // Whether the item is then accepted is a further question, held in m_bTaken.
    const bool l_bKnown = r_case.m_bGuiSource && r_case.m_nTag != 0x41626364u;
    const int32_t l_nHandled = l_bKnown ? 0x8 : 0;

    // The answer returns the notice bit and adds 0x8 when the slot handled it. Entering gives 0x1
    // | 0x8 = 0x9 for a known tracker and plain 0x1 for an ignored one; the drop gives 0x48 or
    // 0x40.
    EXPECT_EQ(m_pSlot->OnDragNotice(0x1, l_pTracker.get(), nullptr), 0x1 | l_nHandled);
    EXPECT_EQ(m_pSlot->IsShowing("hilite"), l_bKnown);
    EXPECT_EQ(m_pSlot->OnDragNotice(0x40, l_pTracker.get(), nullptr), 0x40 | l_nHandled);
    if (r_case.m_bTaken) {
        EXPECT_EQ(m_pSlot->GetEntryKind(), 1);
        EXPECT_EQ(m_pSlot->m_oidItem, kWand);
        EXPECT_EQ(m_pSlot->m_nParam, CGuiQuickBarSlot::kItemChooseProperty);
        // The assignment empties the slot first, and reports both steps.
        EXPECT_EQ(Records(), (std::vector<Bytes>{kEmptyRecord, kWandRecord}));
        // The drop plays the item's own inventory sound once; a refused drop leaves the count at
        // 0.
        EXPECT_EQ(m_pWand->m_nInventorySounds, 1);
        EXPECT_NE(m_pSlot->GetIconModel(), nullptr);
    } else {
        EXPECT_EQ(m_pSlot->GetEntryKind(), 0);
        EXPECT_TRUE(m_pMessage->m_aSent.empty());
        EXPECT_EQ(m_pWand->m_nInventorySounds, 0);
    }
    // Leaving is answered whatever was dragged, and the slot rests again (the player holds the
    // wand, so a wand entry rests equipped).
    EXPECT_EQ(m_pSlot->OnDragNotice(0x2, l_pTracker.get(), nullptr), 0x2 | 0x8);
    EXPECT_TRUE(m_pSlot->IsShowing(r_case.m_bTaken ? CGuiQuickBarSlot::kStateEquip : "up"));
}

// Some rows differ in one thing only: the two container rows in m_bContainerIsItem, and
// WorldSourceIgnored from InventoryBox in the source. The names become part of the test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Trackers, QuickBarSlotDropTable,
    ::testing::Values(DropCase{"InventoryBox", CGuiQuickBarSlot::kTagInventoryBox, 0, true, true},
                      DropCase{"InventoryRow", CGuiQuickBarSlot::kTagInventoryRow, 0, true, true},
                      DropCase{"PlaceableContainerRefused", CGuiQuickBarSlot::kTagContainerBox, 0, true, false},
                      DropCase{"CarriedContainer", CGuiQuickBarSlot::kTagContainerBox, 1, true, true},
                      DropCase{"UnknownTrackerIgnored", 0x41626364u, 1, true, false},
                      DropCase{"WorldSourceIgnored", CGuiQuickBarSlot::kTagInventoryBox, 0, false, false}),
    [](const ::testing::TestParamInfo<DropCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(QuickBarSlotTest, ASpellBoxDropPacksItsSpellWithTheUnadjustedLevel)
{
    auto l_pTracker = Tracker(std::make_unique<CGuiSpellBoxTracker>(&Gui()));
    l_pTracker->m_nSpellId = kSpellCure;
    // The box gives the level with the metamagic already added. The slot takes the two levels off
    // again, so 5 is stored as 3.
    l_pTracker->m_nLevel = 5;
    l_pTracker->m_nClassSlot = 1;
    l_pTracker->m_nMetaMagic = 1;  // two levels up
    EXPECT_EQ(m_pSlot->OnDragNotice(0x40, l_pTracker.get(), nullptr), 0x48);
    EXPECT_EQ(m_pSlot->GetEntryKind(), 2);
    // The packed value holds the spell in the low bits, the level from bit 16, the class slot from
    // bit 20 and the metamagic from bit 23. Here 3, 3, 1 and 1 give 0x930003.
    EXPECT_EQ(m_pSlot->m_nSpellData, static_cast<uint32_t>(kSpellCure | (3 << 16) | (1 << 20) | (1 << 23)));
    // class slot 1, spell 3, metamagic 1, level 3
    EXPECT_EQ(Records(),
              (std::vector<Bytes>{kEmptyRecord, {'p', 30, 2, 16, 0, 0, 0, kSlotIndex, 2, 1, 3, 0, 0, 0, 1, 3, 0x60}}));

    // With kNoLevel nothing is stored as the level, so its bits stay 0. Spell 3 in class slot 1
    // without metamagic packs to 0x100003.
    l_pTracker->m_nLevel = CGuiSpellBoxTracker::kNoLevel;
    l_pTracker->m_nMetaMagic = 0;
    m_pSlot->OnDragNotice(0x40, l_pTracker.get(), nullptr);
    EXPECT_EQ(m_pSlot->m_nSpellData, static_cast<uint32_t>(kSpellCure | (1 << 20)));
}

// The inventory grids, the equipment boxes and the spell slots drag through the GUI manager's own
// tracker; the slot reads what is carried from the control that started the drag.
TEST_F(QuickBarSlotTest, ADragStartedByAnItemControlOrASpellSlotDropsWhatItCarries)
{
    CGuiDragTracker& r_tracker = Gui().m_dragTracker;
    CGuiItemGrid l_grid(2, 2, itemkind::kInventory);
    l_grid.LoadModel("GUI_ICON_1X1L");
    ASSERT_NE(l_grid.GetModel(), nullptr);
    // Stands in for a drag that has begun. The tracker knows only the source model; the slot goes
    // from that model to the grid and reads the wand's id from this field.
    l_grid.m_oidDragged = kWand;
    r_tracker.SetDragSource(l_grid.GetModel());
    EXPECT_EQ(m_pSlot->OnDragNotice(0x40, &r_tracker, nullptr), 0x48);
    EXPECT_EQ(m_pSlot->GetEntryKind(), 1);
    EXPECT_EQ(m_pSlot->m_oidItem, kWand);

    CGuiItemGrid l_other(2, 2, itemkind::kOtherInventory);
    l_other.LoadModel("GUI_ICON_1X1L");
    ASSERT_NE(l_other.GetModel(), nullptr);
    l_other.m_oidDragged = kWand;
    // The first drop left the wand in the slot. Without emptying it here, the check for kind 0
    // below would fail even though the second grid is ignored.
    m_pSlot->Clear();
    r_tracker.SetDragSource(l_other.GetModel());
    EXPECT_EQ(m_pSlot->OnDragNotice(0x40, &r_tracker, nullptr), 0x40) << "another creature's grid is not listed";
    EXPECT_EQ(m_pSlot->GetEntryKind(), 0);

    // Level 5 and class slot 1, as in the spell box test, so the same packed value is expected:
    // the two metamagic levels are taken off on this path too.
    CGuiSpellSlot l_spell(5, 1);
    l_spell.LoadModel("GUI_ICON_1X1L");
    ASSERT_NE(l_spell.GetModel(), nullptr);
    l_spell.m_nSpell = kSpellCure;
    l_spell.m_nMetaMagic = 1;  // two levels up
    r_tracker.SetDragSource(l_spell.GetModel());
    EXPECT_EQ(m_pSlot->OnDragNotice(0x40, &r_tracker, nullptr), 0x48);
    EXPECT_EQ(m_pSlot->GetEntryKind(), 2);
    EXPECT_EQ(m_pSlot->m_nSpellData, static_cast<uint32_t>(kSpellCure | (3 << 16) | (1 << 20) | (1 << 23)));
    // The tracker belongs to the GUI manager and outlives this test's controls. Its source is
    // cleared so that it does not keep pointing at a model that goes with them.
    r_tracker.SetDragSource(nullptr);
}

// ---- Tooltips ----

struct TooltipCase {
    const char* m_pName;
    // The low byte picks the item's property: 0 is the wand's only one, 3 is one it does not have,
    // and 0xff means none was chosen.
    int32_t m_nParam;
    uint32_t m_nBaseItem;
    uint32_t m_oidSecond;
    const char* m_pText;
};

void PrintTo(const TooltipCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarSlotItemTooltipTable : public QuickBarSlotTest, public ::testing::WithParamInterface<TooltipCase> {};

// The spells have no name text here, so a tooltip that names the spell ends in " : ".
TEST_P(QuickBarSlotItemTooltipTable, TheItemTooltipNamesTheItemAndItsSpell)
{
    const TooltipCase& r_case = GetParam();
    m_pWand->m_nBaseItem = r_case.m_nBaseItem;
    AssignWand(r_case.m_nParam);
    // Set after the assignment, because an assignment writes this field itself.
    m_pSlot->m_oidSecondItem = r_case.m_oidSecond;
    EXPECT_EQ(std::string(m_pSlot->GetTooltipText().CStr()), r_case.m_pText);
}

// The pair comes before the spell: PairedItems has the same castable parameter as the second row
// but shows both names and no spell. A second item that cannot be found is left out, and the first
// item's name stands alone.
INSTANTIATE_TEST_SUITE_P(
    Items, QuickBarSlotItemTooltipTable,
    ::testing::Values(TooltipCase{"NoPropertyIsTheBareName", 0xff00ff, 0, CGuiQuickBarSlot::kNoObject, "Wand"},
                      TooltipCase{"CastablePropertyNamesItsSpell", 0xff0000, 0, CGuiQuickBarSlot::kNoObject, "Wand : "},
                      TooltipCase{"PropertyWithoutASpell", 0xff0003, 0, CGuiQuickBarSlot::kNoObject, "Wand"},
                      TooltipCase{"BaseItemThatDoesNotNameItsSpell", 0xff0000, 49, CGuiQuickBarSlot::kNoObject, "Wand"},
                      TooltipCase{"PairedItems", 0xff0000, 0, kRod, "Wand / Rod"},
                      TooltipCase{"MissingSecondItem", 0xff00ff, 0, 0x80000099u, "Wand"}),
    [](const ::testing::TestParamInfo<TooltipCase>& a_info) { return std::string(a_info.param.m_pName); });

// With a talk table: the spell's name after its metamagic word, and after the item's name.
TEST_F(QuickBarSlotTest, SpellTooltipsPutTheMetamagicWordBeforeTheName)
{
    // The table has 66768 entries, one more than the highest reference used, 66767. It is written
    // before the aliases are loaded and the table is opened by its alias name.
    ASSERT_TRUE(m_env.Install().WriteFile(
        "dialog.tlk", BuildNumberedTalkTable(66768, {{100, "Cure"}, {66762, "Empowered"}, {66767, "Quickened"}})));
    m_pBase->LoadAliases("qdv.ini");
    CTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable("HD0:dialog"), 1);
    GameTalkTable = &l_talk;
    m_pRules->m_pSpellArray->m_pSpells[kSpellCure].m_nName = 100;
    struct Case {
        uint32_t m_nMetaMagic;
        const char* m_pText;
    };
    // Each metamagic is one bit: 1 and 32 have a word of their own. The value 3 sets two bits at
    // once, matches no single one, and so the name stands alone.
    for (const Case& r_case :
         {Case{0, "Cure"}, Case{1, "Empowered Cure"}, Case{32, "Quickened Cure"}, Case{3, "Cure"}}) {
        m_pSlot->AssignSpell(static_cast<uint32_t>(kSpellCure) | (r_case.m_nMetaMagic << 23));
        EXPECT_EQ(std::string(m_pSlot->GetTooltipText().CStr()), r_case.m_pText) << r_case.m_nMetaMagic;
    }
    AssignWand(0xff0000);
    EXPECT_EQ(std::string(m_pSlot->GetTooltipText().CStr()), "Wand : Cure");
    // The table is a local object, so the global must not point at it after this test.
    GameTalkTable = nullptr;
}

TEST_F(QuickBarSlotTest, ChatTextAndFallbackTooltips)
{
    m_pSlot->m_nKind = CGuiQuickBarSlot::KIND_CHAT_TEXT;
    m_pSlot->m_sLabel = CTavString("Hail");
    m_pSlot->m_sText = CTavString("well met");
    EXPECT_EQ(std::string(m_pSlot->GetTooltipText().CStr()), "Hail: well met");
    // A kind without a tooltip rule of its own falls back to the stored text.
    m_pSlot->m_nKind = 6;
    m_pSlot->m_sTooltipText = CTavString("Talk");
    EXPECT_EQ(std::string(m_pSlot->GetTooltipText().CStr()), "Talk");
    // A gone item and an unknown spell show no tooltip.
    m_pSlot->m_nKind = CGuiQuickBarSlot::KIND_ITEM;
    m_pSlot->m_oidItem = 0x80000099u;
    // The fallback text is emptied so that the next two checks cannot pick up "Talk" from the step
    // before.
    m_pSlot->m_sTooltipText = CTavString();
    EXPECT_TRUE(m_pSlot->GetTooltipText().IsEmpty());
    m_pSlot->m_nKind = CGuiQuickBarSlot::KIND_SPELL;
    m_pSlot->m_nSpellData = 4000;
    EXPECT_TRUE(m_pSlot->GetTooltipText().IsEmpty());
    // Nothing is checked after this: the call only has to return when there is no text to show.
    m_pSlot->ShowTooltip();
}

// ---- Look ----

TEST_F(QuickBarSlotTest, DisablingDimsTheIconAndTheCaptionAndIgnoresClicks)
{
    AssignWand(0);
    ASSERT_NE(m_pSlot->GetIconModel(), nullptr);
    EXPECT_FLOAT_EQ(IconAlpha(), 1.0f);
    m_pSlot->SetEnabled(0);
    // Disabling keeps the icon but lowers its alpha to 0.4, and the caption's red drops to 0.5.
    // Enabling restores both to 1.
    EXPECT_FLOAT_EQ(IconAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(CaptionRed(), 0.5f);
    EXPECT_TRUE(m_pSlot->IsShowing("disabled"));
    m_pSlot->OnLeftButtonDown();
    m_pSlot->OnLeftButtonUp();
    EXPECT_TRUE(m_pSlot->IsShowing("disabled"));
    // An icon shown while disabled comes dimmed.
    const CGuiIcon l_icon(CResRef("is_spell"));
    // SetIcon builds a new model, so the dimming has to be applied to it again; it does not carry
    // over from the icon that was replaced.
    m_pSlot->SetIcon(&l_icon, nullptr);
    EXPECT_FLOAT_EQ(IconAlpha(), 0.4f);
    m_pSlot->SetEnabled(1);
    EXPECT_FLOAT_EQ(IconAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(CaptionRed(), 1.0f);
}

TEST_F(QuickBarSlotTest, TheIconHangsOnTheSlotWithItsOverlayAndTheSlotsOwnerLink)
{
    // Links the slot's model to its control. SetIcon hands the same link and the GUI tag on to the
    // icon's model, so that the icon, too, leads back to the slot.
    m_pSlot->GetModel()->SetUserData(m_pSlot.get());
    const CGuiIcon l_icon(CResRef("is_spell"));
    const CGuiIcon l_overlay(CResRef("it_wand"));
    m_pSlot->SetIcon(&l_icon, &l_overlay);
    Gob* l_pIcon = m_pSlot->GetIconModel();
    ASSERT_NE(l_pIcon, nullptr);
    EXPECT_EQ(l_pIcon->GetUserData(), m_pSlot.get());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(l_pIcon->GetUserData2()), CGuiObject::kGuiModelTag);
    EXPECT_NE(l_pIcon->GetAttachBehavior(-1), nullptr);
    // Showing another icon replaces both.
    m_pSlot->SetIcon(&l_overlay, nullptr);
    EXPECT_NE(m_pSlot->GetIconModel(), nullptr);
    m_pSlot->SetIcon(nullptr, nullptr);
    EXPECT_EQ(m_pSlot->GetIconModel(), nullptr);
}

TEST_F(QuickBarSlotTest, TheCountIsMadeOnceAndRemovedByTheEmptyText)
{
    m_pSlot->SetCountText(CTavString("5"));
    CGuiText* l_pCount = m_pSlot->GetCountText();
    ASSERT_NE(l_pCount, nullptr);
    m_pSlot->SetCountText(CTavString("*"));
    // The same pointer shows that the text object is reused for a new text, not made again.
    EXPECT_EQ(m_pSlot->GetCountText(), l_pCount);
    EXPECT_EQ(std::string(l_pCount->GetAllText().CStr()).substr(0, 1), "*");
    EXPECT_FLOAT_EQ(l_pCount->GetString()->GetColorEntry(0).a, 1.0f);
    // Empty text removes the object, so l_pCount must not be used from here on.
    m_pSlot->SetCountText(CTavString());
    EXPECT_EQ(m_pSlot->GetCountText(), nullptr);
    m_pSlot->SetCountText(CTavString("S"));
    m_pSlot->Clear();
    EXPECT_EQ(m_pSlot->GetCountText(), nullptr);
}

// Clear resets the kind, the tooltip, the enabled flag and the state shown, but leaves the second
// item, the label and the icon name. On an empty slot those may be left over from an earlier
// entry, so code should look at the kind before it reads them.
TEST_F(QuickBarSlotTest, ClearKeepsTheFieldsEveryAssignmentSets)
{
    AssignWand(0);
    m_pSlot->m_oidSecondItem = kRod;
    m_pSlot->m_sLabel = CTavString("kept");
    m_pSlot->m_nTooltipStrRef = 12;
    m_pSlot->m_sTooltipText = CTavString("gone");
    m_pSlot->SetModelState(CGuiQuickBarSlot::kStateEquip);
    m_pSlot->SetEnabled(0);
    m_pSlot->Clear();
    EXPECT_EQ(m_pSlot->m_oidSecondItem, kRod);
    EXPECT_EQ(std::string(m_pSlot->m_sLabel.CStr()), "kept");
    // The entry of the wand's power shows the power's spell.
    EXPECT_EQ(std::string(m_pSlot->m_cIconResRef.GetResRefStr().CStr()), "is_spell");
    EXPECT_EQ(m_pSlot->m_nTooltipStrRef, -1);
    EXPECT_TRUE(m_pSlot->m_sTooltipText.IsEmpty());
    EXPECT_EQ(m_pSlot->IsEnabled(), 1);
    EXPECT_TRUE(m_pSlot->IsShowing("up"));
}

// ---- Queries ----

struct QueryCase {
    const char* m_pName;
    uint8_t m_nKind;
    int32_t m_anAnswers[4];  // spell, emote, skill, feat
};

void PrintTo(const QueryCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarSlotQueryTable : public QuickBarSlotTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QuickBarSlotQueryTable, EachQueryAnswersOnlyForItsKind)
{
    m_pSlot->m_nKind = GetParam().m_nKind;
    // A spell query returns only the low bits: 0x00A31234 gives 0x234, without 0x1000 and the
    // higher bits, which also hold level, class slot and metamagic.
    m_pSlot->m_nSpellData = 0x00A31234u;
    // The emote query returns the whole value, while skill and feat take the low half, 7. The 5 in
    // the upper half shows the difference. A query for another kind answers -1.
    m_pSlot->m_nParam = 0x00050007;
    EXPECT_EQ(m_pSlot->GetSpellId(), GetParam().m_anAnswers[0]);
    EXPECT_EQ(m_pSlot->GetEmoteIndex(), GetParam().m_anAnswers[1]);
    EXPECT_EQ(m_pSlot->GetSkillId(), GetParam().m_anAnswers[2]);
    EXPECT_EQ(m_pSlot->GetFeatId(), GetParam().m_anAnswers[3]);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, QuickBarSlotQueryTable,
    ::testing::Values(QueryCase{"Spell", 2, {0x234, -1, -1, -1}}, QueryCase{"SpecialAbility", 44, {0x234, -1, -1, -1}},
                      QueryCase{"Emote", 8, {-1, 0x00050007, -1, -1}}, QueryCase{"Skill", 3, {-1, -1, 7, -1}},
                      QueryCase{"Feat", 4, {-1, -1, -1, 7}}, QueryCase{"Empty", 0, {-1, -1, -1, -1}}),
    [](const ::testing::TestParamInfo<QueryCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Menus ----

TEST_F(QuickBarSlotTest, ARightClickOnAnEmptySlotOpensTheQuickSlotMenu)
{
    m_pSlot->OnRightButtonDown();
    auto* l_pMenu = dynamic_cast<CQDQuickSlotRadialPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(l_pMenu->m_pSlot, m_pSlot.get());
    // The centre shows the slot's icon, and an empty slot has none.
    EXPECT_EQ(l_pMenu->GetCenterModel(), nullptr);
    // An empty slot has nothing to empty: its menu is the one that fills it.
    ASSERT_NE(l_pMenu->GetIcon(4), nullptr);
    EXPECT_EQ(std::string(l_pMenu->GetIcon(4)->GetIconResRef().GetResRefStr().CStr()), "ir_action");
}

struct ItemMenuCase {
    const char* m_pName;
    uint32_t m_oidPossessor;
    // An item the player holds adds 2 to the flags: 17 becomes 19. Held by another creature or by
    // nobody, it stays 17.
    int32_t m_nFlags;
};

void PrintTo(const ItemMenuCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class QuickBarSlotItemMenuTable : public QuickBarSlotTest, public ::testing::WithParamInterface<ItemMenuCase> {};

TEST_P(QuickBarSlotItemMenuTable, AnItemEntryOpensTheItemMenuWhoseEmptyEntryErasesTheSlot)
{
    m_pWand->SetPossessor(GetParam().m_oidPossessor);
    AssignWand(0);
    m_pSlot->OnRightButtonDown();
    auto* l_pMenu = dynamic_cast<CQDItemRadialPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(l_pMenu->m_nFlags, GetParam().m_nFlags);
    EXPECT_EQ(l_pMenu->m_oidItem, kWand);
    EXPECT_NE(l_pMenu->GetCenterModel(), nullptr);
    // Watches the menu's life. Choosing an entry frees the menu, so afterwards only this pointer
    // may be asked; l_pMenu itself must not be used after the key press.
    SafePointer<CGuiObjectLife> l_alive(&l_pMenu->m_life);
    l_pMenu->OnKeyDown(kKeyPad2, 1);
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_EQ(m_pSlot->GetEntryKind(), 0);
    EXPECT_EQ(Sounds(CGuiQuickBarSlot::kSoundErase), 1);
    EXPECT_EQ(Records(), std::vector<Bytes>{kEmptyRecord});
}

INSTANTIATE_TEST_SUITE_P(Possessors, QuickBarSlotItemMenuTable,
                         ::testing::Values(ItemMenuCase{"HeldByThePlayer", ControlTest::kPlayer, 19},
                                           ItemMenuCase{"HeldByAnother", kOtherCreature, 17},
                                           ItemMenuCase{"HeldByNobody", CGuiQuickBarSlot::kNoObject, 17}),
                         [](const ::testing::TestParamInfo<ItemMenuCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(QuickBarSlotTest, AnItemEntryWhoseItemIsGoneOpensTheQuickSlotMenuWithTheSlotsIcon)
{
    AssignWand(0);
    // The id is changed after the assignment, so the entry keeps its kind and icon while its item
    // can no longer be found. The slot then falls back to the quick-slot menu, which can still
    // empty it.
    m_pSlot->m_oidItem = 0x80000099u;
    m_pSlot->OnRightButtonDown();
    auto* l_pMenu = dynamic_cast<CQDQuickSlotRadialPopup*>(Gui().GetTopPanel());
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_NE(l_pMenu->GetCenterModel(), nullptr);
    SafePointer<CGuiObjectLife> l_alive(&l_pMenu->m_life);
    l_pMenu->OnKeyDown(kKeyPad2, 1);
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_EQ(m_pSlot->GetEntryKind(), 0);
}

TEST_F(QuickBarSlotTest, AnItemMenuForAMissingItemFreesItselfAndOpensNothing)
{
    // There is no delete here on purpose: Fill frees the menu when it cannot find the item, so the
    // pointer is dead after the call.
    auto* l_pMenu = new CQDItemRadialPopup();
    l_pMenu->Fill(17, 0x80000099u, m_pSlot.get());
    EXPECT_EQ(Gui().GetTopPanel(), nullptr);
}

}  // namespace quickbarslot_test
}  // namespace qdv::test
