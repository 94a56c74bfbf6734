// Names, descriptions and their overrides, table text by name and the inventory view toggle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamerules/gametalktable.h"
#include "scriptcallhelpers.h"
#include "serverapp/qdsplayerpanels.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

// Serves both as the number written in row 2 of the armour table and as the index of its text in
// the talk table, which ties the two together.
constexpr int32_t kArmourDescription = 400;

// Stands in for the message sender: the two overridden calls note their arguments as text and
// report success, so tests can compare what would have gone to a client, and in which order.
class NoteMessage : public CQDSMessage {
public:
    bool SendGuiInventoryOpen(uint32_t a_nPlayerId, int32_t a_bOpen, uint32_t a_oidCreature) override
    {
        sent.push_back("Inventory " + std::to_string(a_nPlayerId) + " " + std::to_string(a_bOpen) + " " +
                       std::to_string(a_oidCreature));
        return true;
    }
    int SendItemName(CQDSItem* a_pItem) override
    {
        sent.push_back("ItemName " + std::to_string(a_pItem->m_idSelf));
        return 1;
    }
    std::vector<std::string> sent;
};

class NameCommandsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        // Four asterisks mark an empty cell, which the table test reads as row 2.
        WriteTable("traps", "   Label  TrapScript\n0  A  trap_a\n1  B  trap_b\n2  C  ****\n3  D  trap_spike\n");
        WriteTable("armor", "   ACBONUS  DEXBONUS  descriptions\n0  0  9  ****\n1  1  8  ****\n2  2  6  " +
                                std::to_string(kArmourDescription) + "\n");
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        // The talk table holds the texts of the fallbacks this test looks for.
        TlkWriter l_tlk;
        // Texts are numbered by the order in which they are added, so blanks must fill the gaps
        // for the three used ones to land on 400, 6792 and 67643.
        for (int32_t i = 0; i <= 67643; ++i) {
            l_tlk.AddText(i == 6792        ? "No description"
                          : i == 67643     ? "A trap"
                          : i == kArmourDescription ? "Chain mail"
                                                    : "");
        }
        ASSERT_TRUE(m_install.WriteFile("names.tlk", l_tlk.Build()));
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:names"), 1);
        GameTalkTable = m_pTalkTable.get();
        MakeRules();
        m_app.GetInternal()->m_pMessage = &m_message;
    }
    void TearDown() override
    {
        // The application holds a bare pointer to a member of this fixture and the id of its
        // module, so both are withdrawn before the module is destroyed and the base teardown runs.
        m_app.GetInternal()->m_pMessage = nullptr;
        m_app.GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
        m_pModule.reset();
        ScriptCallTest::TearDown();
    }
    static CTavLocString Loc(const char* a_pText)
    {
        CTavLocString l_sText;
        l_sText.AddString(0, CTavString(a_pText));
        return l_sText;
    }
    // The extra arguments follow the object: first whether to read the object's own text instead
    // of an override, then, for items, whether the identified text is wanted.
    std::string Description(uint32_t a_oid, std::vector<Arg> a_extra = {})
    {
        std::vector<Arg> l_args{O(a_oid)};
        l_args.insert(l_args.end(), a_extra.begin(), a_extra.end());
        return TextOf(836, l_args);
    }

    NoteMessage m_message;
    std::unique_ptr<CQDSModule> m_pModule;
};

TEST_F(NameCommandsTest, TableTextByNameRowAndColumn)
{
    EXPECT_EQ(TextOf(710, {S("Traps"), S("TrapScript"), I(3)}), "trap_spike");
    // Table and column names are matched without regard to case.
    EXPECT_EQ(TextOf(710, {S("traps"), S("trapscript"), I(0)}), "trap_a");
    // Empty cells, rows and columns outside the table and missing tables all give the empty text.
    EXPECT_EQ(TextOf(710, {S("Traps"), S("TrapScript"), I(2)}), "");
    EXPECT_EQ(TextOf(710, {S("Traps"), S("TrapScript"), I(40)}), "");
    EXPECT_EQ(TextOf(710, {S("Traps"), S("NoColumn"), I(1)}), "");
    EXPECT_EQ(TextOf(710, {S("no_such_table"), S("TrapScript"), I(1)}), "");
    EXPECT_EQ(TextOf(710, {S(""), S("TrapScript"), I(1)}), "");
}

TEST_F(NameCommandsTest, DescriptionOverridesAreCutAndFallBackToTheObjectsOwn)
{
    auto* l_pChest = new CQDSPlaceable();
    l_pChest->m_sDescription = Loc("An old chest");
    auto* l_pDoor = new CQDSDoor();
    auto* l_pTrigger = new CQDSTrigger();
    CQDSCreature* l_pCreature = NewCreature();
    // A creature keeps its description in its stats, unlike the placeable, which holds it
    // directly.
    l_pCreature->m_pStats->m_sDescription = Loc("A goblin");

    EXPECT_EQ(Description(l_pChest->m_idSelf), "An old chest");
    // Door and trigger have no text of their own here, so the answers come from talk table entries
    // 6792 and 67643.
    EXPECT_EQ(Description(l_pDoor->m_idSelf), "No description");
    EXPECT_EQ(Description(l_pTrigger->m_idSelf), "A trap");

    // Longer than the limit of 8192 characters, so the stored text must lose its last 808.
    const std::string l_sLong(9000, 'x');
    for (CQDSObject* l_pObject : std::vector<CQDSObject*>{l_pChest, l_pDoor, l_pTrigger, l_pCreature}) {
        Call(837, {O(l_pObject->m_idSelf), S(l_sLong)});
        EXPECT_EQ(Description(l_pObject->m_idSelf), std::string(8192, 'x')) << int(l_pObject->m_nObjectType);
    }
    EXPECT_EQ(l_pCreature->m_pStats->m_sDescriptionOverride.GetLength(), 8192);

    // Asking for the own description passes the override by; so does clearing it.
    EXPECT_EQ(Description(l_pChest->m_idSelf, {I(1)}), "An old chest");
    EXPECT_EQ(Description(l_pDoor->m_idSelf, {I(1)}), "No description");
    EXPECT_EQ(Description(l_pTrigger->m_idSelf, {I(1)}), "A trap");
    EXPECT_EQ(Description(l_pCreature->m_idSelf, {I(1)}), "A goblin");
    // An empty text removes the override instead of making the description blank.
    Call(837, {O(l_pChest->m_idSelf), S("")});
    EXPECT_EQ(Description(l_pChest->m_idSelf), "An old chest");
}

TEST_F(NameCommandsTest, ItemDescriptionsByIdentifiedStateWithTheArmourFallback)
{
    auto* l_pItem = new CQDSItem();
    l_pItem->m_sDescIdentified = Loc("A blade of legend");
    l_pItem->m_sDescription = Loc("A sword");
    // Called without flags, the command gives the identified text; the unidentified one needs an
    // explicit 0 as third argument.
    EXPECT_EQ(Description(l_pItem->m_idSelf), "A blade of legend");
    EXPECT_EQ(Description(l_pItem->m_idSelf, {I(0), I(0)}), "A sword");

    // The two states have separate overrides, so "Dull" does not replace "Glowing".
    Call(837, {O(l_pItem->m_idSelf), S("Glowing"), I(1)});
    Call(837, {O(l_pItem->m_idSelf), S("Dull"), I(0)});
    EXPECT_EQ(Description(l_pItem->m_idSelf), "Glowing");
    EXPECT_EQ(Description(l_pItem->m_idSelf, {I(0), I(0)}), "Dull");
    // Own text and unidentified state combine: the override "Dull" is skipped and the item's plain
    // description returned.
    EXPECT_EQ(Description(l_pItem->m_idSelf, {I(1), I(0)}), "A sword");

    // Armour without a text of its own reads the armour table's row of its armour class.
    auto* l_pArmour = new CQDSItem();
    l_pArmour->m_nBaseItem = 16;
    // Armour value 2 selects row 2, whose description number 400 leads to "Chain mail". Row 1 has
    // an empty cell there, so value 1 gives an empty text.
    l_pArmour->m_nArmorValue = 2;
    EXPECT_EQ(Description(l_pArmour->m_idSelf), "Chain mail");
    l_pArmour->m_nArmorValue = 1;
    EXPECT_EQ(Description(l_pArmour->m_idSelf), "");
}

TEST_F(NameCommandsTest, ModuleHasADescriptionAreasAndMissingObjectsNone)
{
    m_pModule = std::make_unique<CQDSModule>(CTavString("names"), 0);
    m_pModule->m_sDescription = Loc("A long journey");
    // The module can be found by its id only once it is registered with the application; the
    // teardown undoes this.
    m_app.GetInternal()->m_nModuleId = m_pModule->m_idSelf;
    EXPECT_EQ(Description(m_pModule->m_idSelf), "A long journey");
    EXPECT_EQ(Description(NewArea(0x300)->m_idSelf), "");
    EXPECT_EQ(Description(kInvalid), "");
    // Setting one on an area or the module changes nothing and fails nothing.
    Call(837, {O(m_pModule->m_idSelf), S("other")});
    EXPECT_EQ(Description(m_pModule->m_idSelf), "A long journey");
}

TEST_F(NameCommandsTest, NamesSparePlayersCharactersAndTellTheItemsHolder)
{
    CQDSCreature* l_pHero = NewCreature();
    // This flag alone separates the hero from the goblin, and it makes the rename a silent no-op:
    // neither the name nor the changed mark is touched.
    l_pHero->m_bPlayerCharacter = 1;
    CQDSCreature* l_pGoblin = NewCreature();
    Call(830, {O(l_pHero->m_idSelf), S("Renamed")});
    Call(830, {O(l_pGoblin->m_idSelf), S("Snagga")});
    EXPECT_TRUE(l_pHero->m_sDisplayName.IsEmpty());
    EXPECT_EQ(l_pHero->m_bNameChanged, 0);
    EXPECT_STREQ(l_pGoblin->m_sDisplayName.CStr(), "Snagga");
    EXPECT_EQ(l_pGoblin->m_bNameChanged, 1);

    auto* l_pChest = new CQDSPlaceable();
    auto* l_pDoor = new CQDSDoor();
    Call(830, {O(l_pChest->m_idSelf), S("Chest")});
    Call(830, {O(l_pDoor->m_idSelf), S(std::string(9000, 'd'))});
    EXPECT_STREQ(l_pChest->m_sDisplayName.CStr(), "Chest");
    EXPECT_EQ(l_pDoor->m_sDisplayName.GetLength(), 8192);
    // Renaming creatures, placeables and doors sends no item-name message; only the item below
    // does.
    EXPECT_TRUE(m_message.sent.empty());

    auto* l_pItem = new CQDSItem();
    // The holder is a player character, who may not be renamed but whose items may.
    l_pItem->m_oidPossessor = l_pHero->m_idSelf;
    Call(830, {O(l_pItem->m_idSelf), S("Sting")});
    EXPECT_STREQ(l_pItem->m_sDisplayName.CStr(), "Sting");
    EXPECT_EQ(m_message.sent, (std::vector<std::string>{"ItemName " + std::to_string(l_pItem->m_idSelf)}));
}

TEST_F(NameCommandsTest, InventoryViewOpensThenClosesForThoseAllowed)
{
    CQDSCreature* l_pHero = NewCreature();
    CQDSCreature* l_pHenchman = NewCreature();
    CQDSCreature* l_pStranger = NewCreature();
    l_pHenchman->m_oidMaster = l_pHero->m_idSelf;
    // The master id alone is not enough to grant access: associate type 1 is accepted, while type
    // 2 is refused further down with the same master.
    l_pHenchman->m_nAssociateType = 1;
    CQDSPlayer* l_pPlayer = AddPlayer(4, l_pHero->m_idSelf);
    const std::string l_sHench = std::to_string(l_pHenchman->m_idSelf);

    // The first argument is the creature whose inventory is shown, the second the viewer, whose
    // player 4 keeps the open state.
    Call(701, {O(l_pHenchman->m_idSelf), O(l_pHero->m_idSelf)});
    EXPECT_EQ(l_pPlayer->m_pOtherInventoryState->m_bIsOpen, 1);
    EXPECT_EQ(l_pPlayer->m_pOtherInventoryState->m_nOwnerId, l_pHenchman->m_idSelf);
    // Repeating the same call closes the view and resets the remembered owner to the invalid id,
    // so no stale owner remains.
    Call(701, {O(l_pHenchman->m_idSelf), O(l_pHero->m_idSelf)});
    EXPECT_EQ(l_pPlayer->m_pOtherInventoryState->m_bIsOpen, 0);
    EXPECT_EQ(l_pPlayer->m_pOtherInventoryState->m_nOwnerId, kInvalid);
    EXPECT_EQ(m_message.sent, (std::vector<std::string>{"Inventory 4 1 " + l_sHench, "Inventory 4 0 " + l_sHench}));

    // The viewer's own pack uses the own record.
    m_message.sent.clear();
    Call(701, {O(l_pHero->m_idSelf), O(l_pHero->m_idSelf)});
    EXPECT_EQ(l_pPlayer->m_pInventoryState->m_bIsOpen, 1);
    EXPECT_EQ(l_pPlayer->m_pOtherInventoryState->m_bIsOpen, 0);

    // A stranger, a henchman of another kind and a viewer without a player are refused.
    m_message.sent.clear();
    Call(701, {O(l_pStranger->m_idSelf), O(l_pHero->m_idSelf)});
    l_pHenchman->m_nAssociateType = 2;
    Call(701, {O(l_pHenchman->m_idSelf), O(l_pHero->m_idSelf)});
    // The stranger has no player attached, so there is no one to show the hero's inventory to.
    Call(701, {O(l_pHero->m_idSelf), O(l_pStranger->m_idSelf)});
    EXPECT_TRUE(m_message.sent.empty());

    // A game master sees into anyone's.
    l_pHero->m_pStats->m_bIsDM = 1;
    Call(701, {O(l_pStranger->m_idSelf), O(l_pHero->m_idSelf)});
    EXPECT_EQ(m_message.sent, (std::vector<std::string>{"Inventory 4 1 " + std::to_string(l_pStranger->m_idSelf)}));
}

}  // namespace
}  // namespace qdv::test
