// The spell radial popup on the offscreen engine: the metamagic icon's models, the target check, the
// top level, the class, metamagic, level and spell list menus, sub-spells and casting modes, the
// epic spells and special abilities, the messages the choices send (byte for byte), and
// "dm_allspells". Captions come from a numbered talk table, so an entry's caption is "#<STRREF>".
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientcontrol/guimetamagicicon.h"
#include "clientcontrol/guitargetpicker.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/spellradialpopup.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelquickbar.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "controlfixture.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/paneltextbubble.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "lumarin/texturegroup.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tlktable.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/radialsnapshot.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace spellradialpopup_test {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kOther = 0x80000040u;
constexpr uint32_t kItem = 0x80000041u;
constexpr uint32_t kDoor = 0x80000042u;
constexpr uint32_t kPlaceable = 0x80000043u;
constexpr uint32_t kTrigger = 0x80000044u;
constexpr uint32_t kNoObject = CQDSpellRadialPopup::kNoObject;
constexpr int32_t kSpells = 40;
constexpr uint32_t kTalkEntries = 83631;
constexpr uint32_t kClassCount = 40;
constexpr uint16_t kFeatCount = 1100;

// 'p', major, minor, the length, the payload and the empty bit area.
Bytes Message(uint8_t a_nMajor, uint8_t a_nMinor, const Bytes& a_payload)
{
    const uint32_t l_nLength = static_cast<uint32_t>(7 + a_payload.size());
    Bytes l_bytes = {'p',
                     a_nMajor,
                     a_nMinor,
                     static_cast<uint8_t>(l_nLength),
                     static_cast<uint8_t>(l_nLength >> 8),
                     static_cast<uint8_t>(l_nLength >> 16),
                     static_cast<uint8_t>(l_nLength >> 24)};
    l_bytes.insert(l_bytes.end(), a_payload.begin(), a_payload.end());
    l_bytes.push_back(0x60);
    return l_bytes;
}
void Append(Bytes& r_bytes, uint32_t a_nValue, int a_nBytes)
{
    for (int i = 0; i < a_nBytes; ++i) {
        r_bytes.push_back(static_cast<uint8_t>(a_nValue >> (8 * i)));
    }
}
void AppendFloat(Bytes& r_bytes, float a_fValue)
{
    uint32_t l_nBits = 0;
    std::memcpy(&l_nBits, &a_fValue, sizeof(l_nBits));
    Append(r_bytes, l_nBits, 4);
}

const std::string& TalkTableBytes()
{
    static const std::string s_bytes = BuildNumberedTalkTable(kTalkEntries);
    return s_bytes;
}

class SpellPopupTest : public ControlTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        ControlTest::SetUp();
        std::vector<GuiNode> l_nodes = {{"root", 0, 0, 0}, {"center", 0, 0, 0}};
        for (int i = 0; i < 8; ++i) {
            l_nodes.push_back({std::to_string(i) + "hook", 0, 0, 0});
            l_nodes.push_back({std::to_string(i) + "submenu", 0, 0, 0});
        }
        WriteModel("GUI_RA_MENU", 2, 2, {}, l_nodes);
        WriteModel("GUI_RA_MORE", 8, 8, {}, {});
        WriteIconModel("GUI_ICON_1X1L", {"ghosted"});
        WriteIconModel(CGuiMetaMagicIcon::kModelName, {"Empower", "Extend", "Maximize", "Quicken", "Silent", "Still"});
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        Gui().Initialize();
        Gui().OnScreenResize(640, 480);
        ASSERT_TRUE(m_env.Install().WriteFile("dialog.tlk", TalkTableBytes()));
        m_pBase->LoadAliases("qdv.ini");
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = &m_talk;
        BuildRules();
        Stats().m_nNumClasses = 1;
        Stats().SetClassId(0, 4);
    }
    void TearDown() override
    {
        for (CQDCObject* l_pObject : m_aObjects) {
            delete l_pObject;
        }
        g_pTlkTable = nullptr;
        Gui().CancelTopPanels();
        GetClientProgram().m_pGuiMan.reset();
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        ControlTest::TearDown();
    }

    void WriteModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::vector<std::string> a_states,
                    std::vector<GuiNode> a_nodes)
    {
        GuiModel l_model = FlatPanelModel(a_sName, a_fWidth, a_fHeight, {200, 200, 200}, std::move(a_states));
        l_model.m_nodes = std::move(a_nodes);
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    // An icon frame: the placeholder "gui_replace01", the node "icon" and its states.
    void WriteIconModel(const std::string& a_sName, std::vector<std::string> a_states)
    {
        GuiModel l_model;
        l_model.m_sName = a_sName;
        GuiQuad l_quad;
        l_quad.m_sName = "layer1";
        l_quad.m_bPlaceholder = true;
        l_quad.m_sPlaceholder = "gui_replace01";
        l_model.m_quads.push_back(l_quad);
        l_model.m_nodes.push_back({"icon", 0.0f, 32.0f, 0.0f});
        l_model.m_states = std::move(a_states);
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    // Spell i: name STRREF 100 + i, icon "is_<i>", every target type, no class levels. Classes:
    // 1, 2, 3, 6, 7, 9 and 10 cast spells (player classes), 34 is a player class; class c has the
    // name 5000 + c and the icon "ic_<c>". Feats: none valid until a test makes them.
    void BuildRules()
    {
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = kSpells;
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(kSpells);
        for (int32_t i = 0; i < kSpells; ++i) {
            CQDSpell& r_spell = l_pSpells->m_pSpells[i];
            r_spell.m_nName = 100 + i;
            r_spell.m_cIcon = CResRef(("is_" + std::to_string(i)).c_str());
            r_spell.m_nTargetType = 0x7f;
            r_spell.m_nMasterSpell = -1;
            std::memset(r_spell.m_lstSpellLevel, 255, sizeof(r_spell.m_lstSpellLevel));
        }
        m_pRules->m_pSpellArray = std::move(l_pSpells);
        m_pRules->m_nNumClasses = kClassCount;
        m_pRules->m_lstClasses = std::make_unique<CQDClass[]>(kClassCount);
        for (uint32_t c = 0; c < kClassCount; ++c) {
            CQDClass& r_class = m_pRules->m_lstClasses[c];
            r_class.m_nName = static_cast<int32_t>(5000 + c);
            r_class.m_sIcon = CTavString(("ic_" + std::to_string(c)).c_str());
            r_class.m_bIsSpellCasterClass = 0;
            r_class.m_bIsPlayerClass = 0;
        }
        for (uint32_t c : {1u, 2u, 3u, 6u, 7u, 9u, 10u}) {
            m_pRules->m_lstClasses[c].m_bIsSpellCasterClass = 1;
            m_pRules->m_lstClasses[c].m_bIsPlayerClass = 1;
        }
        m_pRules->m_lstClasses[34].m_bIsPlayerClass = 1;
        m_pRules->m_nNumFeats = kFeatCount;
        m_pRules->m_lstFeats = std::make_unique<CQDFeat[]>(kFeatCount);
        for (uint16_t f = 0; f < kFeatCount; ++f) {
            m_pRules->m_lstFeats[f].m_bValid = 0;
        }
    }
    CQDSpell& SpellRow(int32_t a_nSpell) { return m_pRules->m_pSpellArray->m_pSpells[a_nSpell]; }
    // A valid feat row: name 20000 + f, icon "if_<f>".
    CQDFeat& MakeFeat(uint16_t a_nFeat)
    {
        CQDFeat& r_feat = m_pRules->m_lstFeats[a_nFeat];
        r_feat.m_bValid = 1;
        r_feat.m_nNameStrref = 20000 + a_nFeat;
        r_feat.m_cIcon = CResRef(("if_" + std::to_string(a_nFeat)).c_str());
        r_feat.m_bTargetSelf = 0;
        r_feat.m_nSuccessor = 0;
        r_feat.m_nSpellId = -1;
        return r_feat;
    }
    CQDCCreatureStatsFull& Stats() { return *m_pCreature->GetStats(); }
    void AddObject(uint8_t a_nType, uint32_t a_oid)
    {
        CQDCObject* l_pObject = nullptr;
        switch (a_nType) {
        case QD_OBJECT_TYPE_CREATURE:
            l_pObject = new CQDCCreature(a_oid);
            break;
        case QD_OBJECT_TYPE_ITEM:
            l_pObject = new CQDCItem(a_oid, 0);
            break;
        case QD_OBJECT_TYPE_DOOR:
            l_pObject = new CQDCDoor(a_oid);
            break;
        case QD_OBJECT_TYPE_PLACEABLE:
            l_pObject = new CQDCPlaceable(a_oid);
            break;
        default:
            l_pObject = new CQDCTrigger(a_oid);
            break;
        }
        ASSERT_EQ(App().AddClientObject(l_pObject), 0);
        m_aObjects.push_back(l_pObject);
    }
    void AddAbility(uint32_t a_nSpell, int32_t a_bReady, uint8_t a_nCasterLevel)
    {
        if (m_pCreature->m_pSpecialAbilities == nullptr) {
            m_pCreature->CreateSpecialAbilityList();
        }
        m_pCreature->m_pSpecialAbilities->push_back(CQDCCreature::CSpecialAbility{a_nSpell, a_bReady, a_nCasterLevel});
    }
    std::vector<Bytes> Sent(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        std::vector<Bytes> l_list;
        for (const RecordedMessage& r_message : m_pMessage->Sent(a_nMajor, a_nMinor)) {
            l_list.push_back(r_message.m_aBytes);
        }
        return l_list;
    }
    void BecomeGameMaster() { g_pAppManager->m_bDungeonMasterClient = 1; }
    // A memorized slot of class slot s at a level.
    void Memorize(uint8_t a_nSlot, uint8_t a_nLevel, int32_t a_nSpell, int32_t a_bReady, uint8_t a_nMetaMagic = 0,
                  int32_t a_nDomainLevel = 0)
    {
        CQDCMemorizedSpell l_record;
        l_record.m_nSpell = a_nSpell;
        l_record.m_bReady = a_bReady;
        l_record.m_nMetaMagic = a_nMetaMagic;
        l_record.m_nDomainLevel = a_nDomainLevel;
        Stats().m_ClassInfo[a_nSlot].m_aMemorizedSpells[a_nLevel].push_back(l_record);
    }
    void Know(uint8_t a_nSlot, uint8_t a_nLevel, int32_t a_nSpell)
    {
        Stats().m_ClassInfo[a_nSlot].m_aKnownSpells[a_nLevel].push_back(a_nSpell);
    }
    // The spell's level for the classes of these tests (wizard 10, cleric 2, sorcerer 9).
    void SetLevel(int32_t a_nSpell, uint8_t a_nLevel)
    {
        SpellRow(a_nSpell).m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = a_nLevel;
        SpellRow(a_nSpell).m_lstSpellLevel[CQDSpell::LEVEL_CLERIC] = a_nLevel;
        SpellRow(a_nSpell).m_lstSpellLevel[CQDSpell::LEVEL_SORCERER] = a_nLevel;
    }
    void OneClass(uint8_t a_nClass)
    {
        Stats().m_nNumClasses = 1;
        Stats().SetClassId(0, a_nClass);
    }
    // The value the level menu gives the list page of a class slot.
    static int32_t ListValue(uint32_t a_nClass, uint32_t a_nLevel, uint32_t a_nSlot = 0, uint32_t a_nMetaMagic = 0)
    {
        return static_cast<int32_t>((a_nMetaMagic << 23) | (a_nSlot << 20) | (a_nLevel << 16) | (a_nClass << 12));
    }
    void AddFeats(std::initializer_list<uint16_t> a_feats)
    {
        for (uint16_t l_nFeat : a_feats) {
            Stats().m_aFeats.push_back(l_nFeat);
        }
    }

    CGuiMan& Gui() { return *GetClientProgram().m_pGuiMan; }

    GuiEnvironment m_env{640, 480};
    CTlkTable m_talk;
    std::unique_ptr<CQDRules> m_pRules;
    std::vector<CQDCObject*> m_aObjects;
};

Shot Entry(int32_t a_nEntry, const char* a_pIcon, int32_t a_nStrRef, const char* a_pText = "", bool a_bEnabled = true,
           bool a_bSubmenu = false)
{
    return Shot{a_nEntry, a_pIcon, "#" + std::to_string(a_nStrRef), a_pText, a_bEnabled, a_bSubmenu};
}
Shot Submenu(int32_t a_nEntry, const char* a_pIcon, int32_t a_nStrRef, bool a_bEnabled = true)
{
    return Entry(a_nEntry, a_pIcon, a_nStrRef, "", a_bEnabled, true);
}

// ---- The metamagic icon ----

struct MetaMagicCase {
    const char* m_pName;
    uint32_t m_nMetaMagic;
    const char* m_pModel;
    const char* m_pAnimation;
};
void PrintTo(const MetaMagicCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class MetaMagicIconTable : public SpellPopupTest, public ::testing::WithParamInterface<MetaMagicCase> {};

TEST_P(MetaMagicIconTable, TheLargeModelPlaysTheAnimationOfItsMetamagic)
{
    const MetaMagicCase& r_case = GetParam();
    CGuiMetaMagicIcon l_icon(CResRef("is_fire"), r_case.m_nMetaMagic);
    l_icon.SetText(CTavString("3"));
    Gob* l_pModel = l_icon.GetLargeModel();
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_EQ(std::string(l_pModel->GetModelName()), r_case.m_pModel);
    const char* l_pGroup = GetTextureGroup("gui_replace01", "is_fire");
    EXPECT_STREQ(l_pGroup != nullptr ? l_pGroup : "(none)", "icons");
    for (const char* l_pName : {"Empower", "Extend", "Maximize", "Quicken", "Silent", "Still"}) {
        const bool l_bPlays = l_pModel->GetAnimationTime(l_pName, nullptr, nullptr) != nullptr;
        EXPECT_EQ(l_bPlays, r_case.m_pAnimation != nullptr && std::strcmp(r_case.m_pAnimation, l_pName) == 0)
            << l_pName;
    }
    // A copy keeps the metamagic and the caption.
    std::unique_ptr<CGuiIcon> l_pCopy(l_icon.Clone());
    auto* l_pMetaCopy = dynamic_cast<CGuiMetaMagicIcon*>(l_pCopy.get());
    ASSERT_NE(l_pMetaCopy, nullptr);
    EXPECT_EQ(l_pMetaCopy->GetMetaMagic(), r_case.m_nMetaMagic);
    EXPECT_STREQ(l_pCopy->GetText().CStr(), "3");
    std::unique_ptr<Gob> l_pSecond(l_pCopy->CreateLargeModel());
    ASSERT_NE(l_pSecond, nullptr);
    EXPECT_EQ(std::string(l_pSecond->GetModelName()), r_case.m_pModel);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, MetaMagicIconTable,
    ::testing::Values(MetaMagicCase{"None", 0, "GUI_ICON_1X1L", nullptr},
                      MetaMagicCase{"Empower", 1, "GUI_ICON_METAMAG", "Empower"},
                      MetaMagicCase{"Extend", 2, "GUI_ICON_METAMAG", "Extend"},
                      MetaMagicCase{"Maximize", 4, "GUI_ICON_METAMAG", "Maximize"},
                      MetaMagicCase{"Quicken", 8, "GUI_ICON_METAMAG", "Quicken"},
                      MetaMagicCase{"Silent", 16, "GUI_ICON_METAMAG", "Silent"},
                      MetaMagicCase{"Still", 32, "GUI_ICON_METAMAG", "Still"},
                      MetaMagicCase{"TwoFlagsPlayNothing", 3, "GUI_ICON_METAMAG", nullptr}),
    [](const ::testing::TestParamInfo<MetaMagicCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Construction and the target check ----

TEST_F(SpellPopupTest, TheConstructorKeepsTheTargetAndFillsOnlyWhenAsked)
{
    Stats().SetClassId(0, 10);
    CGuiQuickBarSlot l_slot;
    CQDSpellRadialPopup l_unfilled(Vector{1.0f, 2.0f, 3.0f}, kOther, &l_slot, 0);
    EXPECT_EQ(l_unfilled.m_vTarget.x, 1.0f);
    EXPECT_EQ(l_unfilled.m_vTarget.y, 2.0f);
    EXPECT_EQ(l_unfilled.m_vTarget.z, 3.0f);
    EXPECT_EQ(l_unfilled.m_oidTarget, kOther);
    EXPECT_EQ(l_unfilled.m_pSlot, &l_slot);
    EXPECT_TRUE(l_unfilled.IsAssignmentMode());
    EXPECT_EQ(l_unfilled.m_nTargetTypeMask, 0xffff);
    EXPECT_TRUE(Snapshot(&l_unfilled).empty());

    CQDSpellRadialPopup l_filled(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 1);
    EXPECT_FALSE(l_filled.IsAssignmentMode());
    EXPECT_FALSE(Snapshot(&l_filled).empty());

    // Without a player creature the top level stays empty.
    App().SetPlayerCreatureId(kNoObject);
    CQDSpellRadialPopup l_alone(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 1);
    EXPECT_TRUE(Snapshot(&l_alone).empty());
}

struct TargetCase {
    const char* m_pName;
    uint32_t m_oidTarget;
    uint16_t m_nTargetTypes;
    uint16_t m_nMask;
    bool m_bCan;
};
void PrintTo(const TargetCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SpellPopupTargetTable : public SpellPopupTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(SpellPopupTargetTable, TheSpellsTargetTypesDecide)
{
    AddObject(QD_OBJECT_TYPE_CREATURE, kOther);
    AddObject(QD_OBJECT_TYPE_ITEM, kItem);
    AddObject(QD_OBJECT_TYPE_DOOR, kDoor);
    AddObject(QD_OBJECT_TYPE_PLACEABLE, kPlaceable);
    AddObject(QD_OBJECT_TYPE_TRIGGER, kTrigger);
    const TargetCase& r_case = GetParam();
    SpellRow(5).m_nTargetType = r_case.m_nTargetTypes;
    CQDSpellRadialPopup l_popup(Vector{1.0f, 1.0f, 0.0f}, r_case.m_oidTarget, nullptr, 0);
    l_popup.m_nTargetTypeMask = r_case.m_nMask;
    EXPECT_EQ(l_popup.CanTarget(5), r_case.m_bCan);
    EXPECT_FALSE(l_popup.CanTarget(kSpells)) << "no table row";
    EXPECT_FALSE(l_popup.CanTarget(-1));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SpellPopupTargetTable,
    ::testing::Values(TargetCase{"SelfWithBit1", ControlTest::kPlayer, 0x1, 0xffff, true},
                      TargetCase{"SelfWithoutBit1", ControlTest::kPlayer, 0x7e, 0xffff, false},
                      TargetCase{"OtherCreatureWithBit2", kOther, 0x2, 0xffff, true},
                      TargetCase{"OtherCreatureWithoutBit2", kOther, 0x7d, 0xffff, false},
                      TargetCase{"GroundWithBit4", kNoObject, 0x4, 0xffff, true},
                      TargetCase{"GroundWithoutBit4", kNoObject, 0x7b, 0xffff, false},
                      TargetCase{"UnknownObjectCountsAsGround", 0x80000077u, 0x4, 0xffff, true},
                      TargetCase{"Item", kItem, 0x8, 0xffff, true},
                      TargetCase{"ItemWithoutBit8", kItem, 0x77, 0xffff, false},
                      TargetCase{"Door", kDoor, 0x10, 0xffff, true},
                      TargetCase{"Placeable", kPlaceable, 0x20, 0xffff, true},
                      TargetCase{"Trigger", kTrigger, 0x40, 0xffff, true},
                      TargetCase{"DoorWithoutBit10", kDoor, 0x6f, 0xffff, false},
                      TargetCase{"ItemMaskKeepsItems", kItem, 0x7f, 0x8, true},
                      TargetCase{"ItemMaskRemovesCreatures", kOther, 0x7f, 0x8, false},
                      TargetCase{"ItemMaskRemovesGround", kNoObject, 0x7f, 0x8, false}),
    [](const ::testing::TestParamInfo<TargetCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Special abilities ----

TEST_F(SpellPopupTest, TenAbilitiesWithADuplicateFillSevenPlacesInOrderAndContinue)
{
    // Spells 1 .. 9, spell 3 twice at caster level 5; spell 4 not ready; spell 6 not aimed at others.
    for (uint32_t l_nSpell : {1u, 2u, 3u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        AddAbility(l_nSpell, l_nSpell == 4 ? 0 : 1, 5);
    }
    SpellRow(6).m_nTargetType = 0x1;
    AddObject(QD_OBJECT_TYPE_CREATURE, kOther);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kOther, nullptr, 0);
    l_popup.FillSpecialAbilityPage(nullptr, 0);
    EXPECT_EQ(Snapshot(&l_popup),
              (std::vector<Shot>{Entry(0, "is_3", 103, "2"), Entry(1, "is_5", 105, "1"), Entry(2, "is_1", 101, "1"),
                                 Entry(3, "is_7", 107, "1"), Entry(4, "is_4", 104, "0", false),
                                 Entry(5, "is_6", 106, "1", false), Entry(6, "is_2", 102, "1"),
                                 Submenu(7, "ir_more_sp_ab", 427)}));
    EXPECT_EQ(l_popup.m_anValues[0], (5 << 16) | 3);
    EXPECT_EQ(l_popup.m_anValues[7], 8) << "the first record not looked at";
    std::unique_ptr<CPanelRadialMenu> l_pMore(l_popup.BuildSpecialAbilityMenu(l_popup.m_anValues[7]));
    EXPECT_EQ(Snapshot(l_pMore.get()), (std::vector<Shot>{Entry(2, "is_8", 108, "1"), Entry(6, "is_9", 109, "1")}));

    // In assignment mode nothing is disabled.
    CGuiQuickBarSlot l_slot;
    CQDSpellRadialPopup l_assign(Vector{0.0f, 0.0f, 0.0f}, kOther, &l_slot, 0);
    std::unique_ptr<CPanelRadialMenu> l_pPage(l_assign.BuildSpecialAbilityMenu(0));
    for (const Shot& r_shot : Snapshot(l_pPage.get())) {
        EXPECT_TRUE(r_shot.m_bEnabled) << r_shot.m_nEntry;
    }
}

TEST_F(SpellPopupTest, AbilitiesWithoutARowTakeAPlaceAndAnEmptyListGivesNothing)
{
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    l_popup.FillSpecialAbilityPage(nullptr, 0);
    EXPECT_TRUE(Snapshot(&l_popup).empty()) << "no list";
    AddAbility(kSpells + 3, 1, 1);
    AddAbility(2, 1, 1);
    l_popup.FillSpecialAbilityPage(nullptr, 0);
    EXPECT_EQ(Snapshot(&l_popup), (std::vector<Shot>{Entry(6, "is_2", 102, "1")}));
    std::unique_ptr<CPanelRadialMenu> l_pBeyond(l_popup.BuildSpecialAbilityMenu(5));
    EXPECT_TRUE(Snapshot(l_pBeyond.get()).empty());
}

TEST_F(SpellPopupTest, ACasterLevelAboveFifteenArrivesWholeInTheUseAndTheCount)
{
    AddAbility(7, 1, 20);
    AddAbility(7, 1, 4);
    AddObject(QD_OBJECT_TYPE_CREATURE, kOther);
    EXPECT_EQ(CQDSpellRadialPopup::CountSpecialAbilityUses(m_pCreature, 7, 20), 1);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kOther, nullptr, 0);
    l_popup.FillSpecialAbilityPage(nullptr, 0);
    ASSERT_EQ(l_popup.m_anValues[2], (20 << 16) | 7);
    l_popup.OnUseSpecialAbility(l_popup.m_anValues[2]);
    Bytes l_payload;
    Append(l_payload, 7, 4);
    Append(l_payload, 20, 1);
    Append(l_payload, 1, 1);
    Append(l_payload, kOther, 4);
    EXPECT_EQ(Sent(6, 35), std::vector<Bytes>{Message(6, 35, l_payload)});

    // At a spot: the position raised by 0.3.
    m_pMessage->Clear();
    CQDSpellRadialPopup l_spot(Vector{1.0f, 2.0f, 3.0f}, kNoObject, nullptr, 0);
    l_spot.OnUseSpecialAbility((20 << 16) | 7);
    Bytes l_spotPayload;
    Append(l_spotPayload, 7, 4);
    Append(l_spotPayload, 20, 1);
    Append(l_spotPayload, 2, 1);
    AppendFloat(l_spotPayload, 1.0f);
    AppendFloat(l_spotPayload, 2.0f);
    AppendFloat(l_spotPayload, 3.0f + 0.3f);
    EXPECT_EQ(Sent(6, 35), std::vector<Bytes>{Message(6, 35, l_spotPayload)});
}

// ---- The top level ----

TEST_F(SpellPopupTest, ThreeCasterClassesWithMetamagicAndEpicSpellsFillTheTopLevel)
{
    Stats().m_nNumClasses = 3;
    Stats().SetClassId(0, 10);
    Stats().SetClassId(1, 2);
    Stats().SetClassId(2, 9);
    AddFeats({11, 1001});
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 1);
    EXPECT_EQ(Snapshot(&l_popup),
              (std::vector<Shot>{Submenu(0, "ic_2", 695), Submenu(1, "ic_9", 695), Submenu(2, "ir_epicspell", 83630),
                                 Submenu(3, "ic_9", 5009), Submenu(4, "ic_2", 5002), Submenu(5, "ic_10", 5010),
                                 Submenu(6, "ir_spell_abs", 83625), Submenu(7, "ic_10", 695)}));
    EXPECT_EQ(l_popup.m_anValues[5], 10 << 12);
    EXPECT_EQ(l_popup.m_anValues[4], (1 << 20) | (2 << 12));
    EXPECT_EQ(l_popup.m_anValues[7], 0);
    EXPECT_EQ(l_popup.m_anValues[1], 2);
}

TEST_F(SpellPopupTest, TopLevelsOfOtherCreatures)
{
    // No caster class: nothing.
    {
        CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 1);
        EXPECT_TRUE(Snapshot(&l_popup).empty());
    }
    // Epic spells need a caster class; without metamagic feats no metamagic entries.
    OneClass(10);
    AddFeats({1001});
    {
        CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 1);
        EXPECT_EQ(Snapshot(&l_popup), (std::vector<Shot>{Submenu(2, "ir_epicspell", 83630), Submenu(5, "ic_10", 5010),
                                                         Submenu(6, "ir_spell_abs", 83625)}));
    }
    // A game master sees the all-spells entry in place of the classes.
    BecomeGameMaster();
    {
        CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 1);
        EXPECT_EQ(Snapshot(&l_popup),
                  (std::vector<Shot>{Submenu(4, "ir_cast", 557), Submenu(6, "ir_spell_abs", 83625)}));
    }
    // ... unless the creature it plays is another's associate.
    m_pCreature->m_oidMaster = kOther;
    m_pCreature->m_nAssociateType = 3;
    {
        CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 1);
        EXPECT_EQ(Snapshot(&l_popup)[1], Submenu(5, "ic_10", 5010));
    }
}

TEST_F(SpellPopupTest, APolymorphedCreatureCastsOnlyTheSpellsOfItsForm)
{
    GameTalkTable = &m_talk;
    OneClass(10);
    m_pCreature->m_anCombatWords[0] = 1;
    m_pCreature->SetLockedModeSpells(5, -1, 7);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 1);
    GameTalkTable = nullptr;
    EXPECT_EQ(Snapshot(&l_popup), (std::vector<Shot>{Entry(1, "is_5", 105), Entry(3, "is_7", 107)}));
    EXPECT_EQ(l_popup.m_anValues[3], 7);
}

TEST_F(SpellPopupTest, TheAllSpellsClassMenuListsSixClassesAndTheEpicSpellsWithTheSecondExpansion)
{
    BecomeGameMaster();
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pMenu(l_popup.BuildAllSpellsClassMenu(0));
    const std::vector<Shot> l_classes = {Submenu(0, "ic_6", 5006), Submenu(1, "ic_7", 5007), Submenu(3, "ic_9", 5009),
                                         Submenu(4, "ic_3", 5003), Submenu(5, "ic_2", 5002), Submenu(7, "ic_1", 5001)};
    EXPECT_EQ(Snapshot(l_pMenu.get()), l_classes);
    EXPECT_EQ(l_pMenu->m_anValues[5], (7 << 20) | (2 << 12));
    m_pBase->m_nContentFlags = 2;
    l_pMenu.reset(l_popup.BuildAllSpellsClassMenu(0));
    std::vector<Shot> l_withEpic = l_classes;
    l_withEpic.insert(l_withEpic.begin() + 2, Submenu(2, "ir_epicspell", 83630));
    EXPECT_EQ(Snapshot(l_pMenu.get()), l_withEpic);
}

TEST_F(SpellPopupTest, TheMetamagicAndLevelMenusPassTheirFieldsOn)
{
    OneClass(10);
    AddFeats({11, 37});
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pMeta(l_popup.BuildMetaMagicMenu(0));
    EXPECT_EQ(Snapshot(l_pMeta.get()), (std::vector<Shot>{Submenu(2, "ir_empower", 209), Submenu(5, "ir_still", 220)}));
    EXPECT_EQ(l_pMeta->m_anValues[2], (1 << 23) | (10 << 12));
    EXPECT_EQ(l_pMeta->m_anValues[5], (32 << 23) | (10 << 12));

    std::unique_ptr<CPanelRadialMenu> l_pLevels(l_popup.BuildSpellLevelMenu((1 << 23) | (1 << 20) | (10 << 12)));
    EXPECT_EQ(Snapshot(l_pLevels.get()),
              (std::vector<Shot>{Submenu(0, "ir_cantrips", 691), Submenu(1, "ir_level1", 690),
                                 Submenu(2, "ir_level2", 725), Submenu(3, "ir_level3", 687),
                                 Submenu(4, "ir_level4", 684), Submenu(5, "ir_level5", 1026),
                                 Submenu(6, "ir_level6", 1014), Submenu(7, "ir_level789", 720)}));
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(l_pLevels->m_anValues[i], ListValue(10, static_cast<uint32_t>(i), 1, 1)) << i;
    }
}

// ---- Spell list pages ----

TEST_F(SpellPopupTest, ASpellMemorizedInThreeSlotsShowsOnceWithThree)
{
    OneClass(10);
    SetLevel(5, 2);
    SetLevel(6, 2);
    for (int i = 0; i < 3; ++i) {
        Memorize(0, 2, 5, 1);
    }
    Memorize(0, 2, 6, 0);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pPage(l_popup.BuildSpellListMenu(ListValue(10, 2)));
    EXPECT_EQ(Snapshot(l_pPage.get()),
              (std::vector<Shot>{Entry(0, "is_5", 105, "3"), Entry(1, "is_6", 106, "0", false)}));
    EXPECT_EQ(l_pPage->m_anValues[0], 5);
    // In assignment mode nothing is disabled.
    CGuiQuickBarSlot l_slot;
    CQDSpellRadialPopup l_assign(Vector{0.0f, 0.0f, 0.0f}, kNoObject, &l_slot, 0);
    l_pPage.reset(l_assign.BuildSpellListMenu(ListValue(10, 2)));
    EXPECT_EQ(Snapshot(l_pPage.get())[1], Entry(1, "is_6", 106, "0"));
}

TEST_F(SpellPopupTest, NineMemorizedSpellsShowSevenAndMoreFromTheEighthSlot)
{
    OneClass(10);
    for (int32_t l_nSpell = 1; l_nSpell <= 9; ++l_nSpell) {
        SetLevel(l_nSpell, 1);
        Memorize(0, 1, l_nSpell, 1);
    }
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pPage(l_popup.BuildSpellListMenu(ListValue(10, 1)));
    std::vector<Shot> l_expected;
    for (int32_t i = 0; i < 7; ++i) {
        l_expected.push_back(Entry(i, ("is_" + std::to_string(i + 1)).c_str(), 101 + i, "1"));
    }
    l_expected.push_back(Submenu(7, "ir_level1", 1499));
    EXPECT_EQ(Snapshot(l_pPage.get()), l_expected);
    EXPECT_EQ(l_pPage->m_anValues[7], ListValue(10, 1) | 7);
    std::unique_ptr<CPanelRadialMenu> l_pMore(l_popup.BuildSpellListMenu(l_pPage->m_anValues[7]));
    EXPECT_EQ(Snapshot(l_pMore.get()), (std::vector<Shot>{Entry(0, "is_8", 108, "1"), Entry(1, "is_9", 109, "1")}));
}

TEST_F(SpellPopupTest, TheLevelSevenPageOfAKnownSpellCasterWalksLevelsSevenToNine)
{
    OneClass(9);
    const int32_t l_anSpells[3] = {11, 12, 13};
    for (uint8_t i = 0; i < 3; ++i) {
        SetLevel(l_anSpells[i], static_cast<uint8_t>(7 + i));
        Know(0, static_cast<uint8_t>(7 + i), l_anSpells[i]);
    }
    Stats().SetSpellsLeft(0, 7, 2);
    Stats().SetSpellsLeft(0, 8, 1);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pPage(l_popup.BuildSpellListMenu(ListValue(9, 7)));
    EXPECT_EQ(Snapshot(l_pPage.get()), (std::vector<Shot>{Entry(0, "is_11", 111, "2"), Entry(1, "is_12", 112, "1"),
                                                          Entry(2, "is_13", 113, "0", false)}));
}

TEST_F(SpellPopupTest, EmpowerOnAKnownSpellCasterListsTheSpellsTwoLevelsBelowThatAllowIt)
{
    OneClass(9);
    SetLevel(14, 1);
    SetLevel(15, 1);
    SpellRow(14).m_nAllowedMetamagic = 1;
    SpellRow(15).m_nAllowedMetamagic = 2;
    Know(0, 1, 14);
    Know(0, 1, 15);
    Stats().SetSpellsLeft(0, 3, 4);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pPage(l_popup.BuildSpellListMenu(ListValue(9, 3, 0, 1)));
    EXPECT_EQ(Snapshot(l_pPage.get()), (std::vector<Shot>{Entry(0, "is_14", 114, "4")}));
    auto* l_pIcon = dynamic_cast<CGuiMetaMagicIcon*>(l_pPage->GetIcon(0));
    ASSERT_NE(l_pIcon, nullptr);
    EXPECT_EQ(l_pIcon->GetMetaMagic(), 1u);
    EXPECT_EQ(l_pPage->m_anValues[0], (1 << 23) | 14);
    // Level 1 less Empower's two levels: no list at all.
    l_pPage.reset(l_popup.BuildSpellListMenu(ListValue(9, 1, 0, 1)));
    EXPECT_TRUE(Snapshot(l_pPage.get()).empty());
}

struct SpontaneousCase {
    const char* m_pName;
    int32_t m_bOtherReady;
    int32_t m_nOtherDomainLevel;
    bool m_bEnabled;
};
void PrintTo(const SpontaneousCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SpellPopupSpontaneousTable : public SpellPopupTest, public ::testing::WithParamInterface<SpontaneousCase> {};

TEST_P(SpellPopupSpontaneousTable, AClericWithoutCastsShowsSWhileAPlainSlotOfTheLevelIsReady)
{
    OneClass(2);
    SetLevel(16, 2);
    SetLevel(17, 2);
    SpellRow(16).m_bSpontaneouslyCast = 1;
    Memorize(0, 2, 16, 0);
    Memorize(0, 2, 17, GetParam().m_bOtherReady, 0, GetParam().m_nOtherDomainLevel);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pPage(l_popup.BuildSpellListMenu(ListValue(2, 2)));
    EXPECT_EQ(Snapshot(l_pPage.get())[0], Entry(0, "is_16", 116, "S", GetParam().m_bEnabled));
    EXPECT_EQ(l_pPage->m_anValues[0], (1 << 29) | 16);
}

INSTANTIATE_TEST_SUITE_P(Slots, SpellPopupSpontaneousTable,
                         ::testing::Values(SpontaneousCase{"AReadyPlainSlot", 1, 0, true},
                                           SpontaneousCase{"NoReadySlot", 0, 0, false},
                                           SpontaneousCase{"OnlyADomainSlotIsReady", 1, 2, false}),
                         [](const ::testing::TestParamInfo<SpontaneousCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

struct ListTargetCase {
    const char* m_pName;
    uint32_t m_oidTarget;
    uint16_t m_nMask;
    bool m_bAssign;
    std::vector<bool> m_abEnabled;
};
void PrintTo(const ListTargetCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SpellPopupListTargetTable : public SpellPopupTest, public ::testing::WithParamInterface<ListTargetCase> {};

// Spells 18 (creatures only), 19 (items only) and 20 (self and ground).
TEST_P(SpellPopupListTargetTable, SpellsThatCannotAimAtTheTargetAreDisabled)
{
    AddObject(QD_OBJECT_TYPE_ITEM, kItem);
    OneClass(10);
    SpellRow(18).m_nTargetType = 0x2;
    SpellRow(19).m_nTargetType = 0x8;
    SpellRow(20).m_nTargetType = 0x5;
    for (int32_t l_nSpell : {18, 19, 20}) {
        SetLevel(l_nSpell, 1);
        Memorize(0, 1, l_nSpell, 1);
    }
    CGuiQuickBarSlot l_slot;
    const ListTargetCase& r_case = GetParam();
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, r_case.m_oidTarget, r_case.m_bAssign ? &l_slot : nullptr, 0);
    l_popup.m_nTargetTypeMask = r_case.m_nMask;
    std::unique_ptr<CPanelRadialMenu> l_pPage(l_popup.BuildSpellListMenu(ListValue(10, 1)));
    std::vector<bool> l_abEnabled;
    for (const Shot& r_shot : Snapshot(l_pPage.get())) {
        l_abEnabled.push_back(r_shot.m_bEnabled);
    }
    EXPECT_EQ(l_abEnabled, r_case.m_abEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SpellPopupListTargetTable,
    ::testing::Values(ListTargetCase{"OwnCreature", ControlTest::kPlayer, 0xffff, false, {false, false, true}},
                      ListTargetCase{"OwnCreatureInAssignmentMode", ControlTest::kPlayer, 0xffff, true,
                                     {true, true, true}},
                      ListTargetCase{"TheItemMenusMask", kItem, 0x8, false, {false, true, false}},
                      ListTargetCase{"Ground", kNoObject, 0xffff, false, {false, false, true}}),
    [](const ::testing::TestParamInfo<ListTargetCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(SpellPopupTest, ASpellWithSubSpellsOpensThemWithTheMastersCasts)
{
    OneClass(10);
    SetLevel(21, 3);
    SpellRow(21).m_nSubRadialSpellCount = 2;
    SpellRow(21).m_pSubRadialSpell = std::make_unique<int32_t[]>(2);
    SpellRow(21).m_pSubRadialSpell[0] = 22;
    SpellRow(21).m_pSubRadialSpell[1] = 23;
    SpellRow(22).m_nMasterSpell = 21;
    SpellRow(23).m_nMasterSpell = 21;
    SpellRow(23).m_nTargetType = 0x2;
    Memorize(0, 3, 21, 1);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pPage(l_popup.BuildSpellListMenu(ListValue(10, 3)));
    EXPECT_EQ(Snapshot(l_pPage.get()), (std::vector<Shot>{Submenu(0, "is_21", 121)}));
    std::unique_ptr<CPanelRadialMenu> l_pSubs(l_popup.BuildSubSpellMenu(l_pPage->m_anValues[0]));
    EXPECT_EQ(Snapshot(l_pSubs.get()),
              (std::vector<Shot>{Entry(0, "is_22", 122, "1"), Entry(1, "is_23", 123, "1", false)}));
    EXPECT_EQ(l_pSubs->m_anValues[0], 22);

    // Without casts the master entry is disabled; in assignment mode the sub-spells carry no text.
    Stats().m_ClassInfo[0].m_aMemorizedSpells[3][0]->m_bReady = 0;
    l_pPage.reset(l_popup.BuildSpellListMenu(ListValue(10, 3)));
    EXPECT_EQ(Snapshot(l_pPage.get()), (std::vector<Shot>{Submenu(0, "is_21", 121, false)}));
    CGuiQuickBarSlot l_slot;
    CQDSpellRadialPopup l_assign(Vector{0.0f, 0.0f, 0.0f}, kNoObject, &l_slot, 0);
    l_pSubs.reset(l_assign.BuildSubSpellMenu(21));
    EXPECT_EQ(Snapshot(l_pSubs.get()), (std::vector<Shot>{Entry(0, "is_22", 122), Entry(1, "is_23", 123)}));
}

TEST_F(SpellPopupTest, TheAllSpellsListsShowEverySpellOfTheClassWithoutCounts)
{
    BecomeGameMaster();
    SpellRow(24).m_lstSpellLevel[CQDSpell::LEVEL_CLERIC] = 1;
    SpellRow(25).m_lstSpellLevel[CQDSpell::LEVEL_CLERIC] = 1;
    SpellRow(26).m_lstSpellLevel[CQDSpell::LEVEL_CLERIC] = 9;
    SpellRow(27).m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = 1;
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    const int32_t l_nList = static_cast<int32_t>(CQDSpellRadialPopup::kAllSpellsBit) | (3 << 20) | (2 << 12);
    std::unique_ptr<CPanelRadialMenu> l_pPage(l_popup.BuildSpellListMenu(l_nList | (1 << 16)));
    EXPECT_EQ(Snapshot(l_pPage.get()), (std::vector<Shot>{Entry(0, "is_24", 124), Entry(1, "is_25", 125)}));
    EXPECT_EQ(l_pPage->m_anValues[0], static_cast<int32_t>(CQDSpellRadialPopup::kAllSpellsBit) | (3 << 20) | 24);
    l_pPage.reset(l_popup.BuildSpellListMenu(l_nList | (7 << 16)));
    EXPECT_EQ(Snapshot(l_pPage.get()), (std::vector<Shot>{Entry(0, "is_26", 126)}));
}

TEST_F(SpellPopupTest, ListsOutsideTheClassSlotsAndLevelsAreEmpty)
{
    OneClass(10);
    SetLevel(5, 1);
    Memorize(0, 1, 5, 1);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    for (int32_t l_nValue : {ListValue(10, 1, 3), ListValue(10, 12)}) {
        std::unique_ptr<CPanelRadialMenu> l_pPage(l_popup.BuildSpellListMenu(l_nValue));
        EXPECT_TRUE(Snapshot(l_pPage.get()).empty()) << l_nValue;
    }
}

// ---- Casting modes ----

TEST_F(SpellPopupTest, TheCastingModesFollowTheTargetTheFlagsAndTheFirstExpansion)
{
    AddObject(QD_OBJECT_TYPE_CREATURE, kOther);
    m_pCreature->m_abStateFlags[9] = 1;
    CQDSpellRadialPopup l_atOther(Vector{0.0f, 0.0f, 0.0f}, kOther, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pMenu(l_atOther.BuildCastingModeMenu(0));
    EXPECT_EQ(Snapshot(l_pMenu.get()), (std::vector<Shot>{Entry(0, "ir_cntrspell", 8118)}));
    m_pCreature->m_abStateFlags[9] = 0;
    m_pBase->m_nContentFlags = 1;
    CQDSpellRadialPopup l_atSelf(Vector{0.0f, 0.0f, 0.0f}, ControlTest::kPlayer, nullptr, 0);
    l_pMenu.reset(l_atSelf.BuildCastingModeMenu(0));
    EXPECT_EQ(Snapshot(l_pMenu.get()),
              (std::vector<Shot>{Entry(0, "ir_cntrspell", 693, "", false), Entry(1, "ir_defcast", 1762)}));
    m_pCreature->m_abStateFlags[15] = 1;
    l_pMenu.reset(l_atSelf.BuildCastingModeMenu(0));
    EXPECT_EQ(Snapshot(l_pMenu.get())[1], Entry(1, "ir_defcast", 1765));

    l_atOther.OnCounterspell(0);
    l_atSelf.OnDefensiveCasting(0);
    Bytes l_counter = {5};
    Append(l_counter, kOther, 4);
    EXPECT_EQ(Sent(6, 10), (std::vector<Bytes>{Message(6, 10, l_counter), Message(6, 10, {10})}));
}

// ---- Casting ----

struct CastCase {
    const char* m_pName;
    uint32_t m_oidTarget;
    Vector m_vPosition;
    bool m_bSpontaneous;
    uint8_t m_nFlags;
};
void PrintTo(const CastCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SpellPopupCastTable : public SpellPopupTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(SpellPopupCastTable, ACastSendsTheFieldsOfTheValue)
{
    AddObject(QD_OBJECT_TYPE_CREATURE, kOther);
    const CastCase& r_case = GetParam();
    CQDSpellRadialPopup l_popup(r_case.m_vPosition, r_case.m_oidTarget, nullptr, 0);
    const uint32_t l_nValue = 5 | (2 << 16) | (1 << 20) | (4u << 23) | (r_case.m_bSpontaneous ? (1u << 29) : 0);
    l_popup.OnCastSpell(static_cast<int32_t>(l_nValue));
    Bytes l_payload;
    Append(l_payload, 5, 4);
    Append(l_payload, 1, 1);
    Append(l_payload, 2, 1);
    Append(l_payload, 4, 1);
    Append(l_payload, r_case.m_nFlags, 1);
    if ((r_case.m_nFlags & 1) != 0) {
        Append(l_payload, r_case.m_oidTarget, 4);
    }
    if ((r_case.m_nFlags & 2) != 0) {
        AppendFloat(l_payload, r_case.m_vPosition.x);
        AppendFloat(l_payload, r_case.m_vPosition.y);
        AppendFloat(l_payload, r_case.m_vPosition.z + 0.3f);
    }
    Bytes l_cheat = l_payload;
    Append(l_payload, 0x7f, 2);
    EXPECT_EQ(Sent(6, 18), std::vector<Bytes>{Message(6, 18, l_payload)});
    EXPECT_TRUE(Sent(15, 3).empty());

    // The all-spells switch sends the cheat form, without the target types.
    m_pMessage->Clear();
    m_pMessage->m_bCheatCast = 1;
    l_popup.OnCastSpell(static_cast<int32_t>(l_nValue));
    EXPECT_EQ(Sent(15, 3), std::vector<Bytes>{Message(15, 3, l_cheat)});
    EXPECT_TRUE(Sent(6, 18).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casts, SpellPopupCastTable,
    ::testing::Values(CastCase{"AtACreature", kOther, Vector{0.0f, 0.0f, 0.0f}, false, 1},
                      CastCase{"AtASpot", kNoObject, Vector{1.0f, 2.0f, 3.0f}, false, 2},
                      CastCase{"SpontaneousAtACreatureWhereItStands", kOther, Vector{4.0f, 5.0f, 6.0f}, true, 7}),
    [](const ::testing::TestParamInfo<CastCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(SpellPopupTest, InAssignmentModeASpellGoesToTheSlotAndNothingIsSent)
{
    CGuiQuickBarSlot l_slot;
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, &l_slot, 0);
    l_popup.OnCastSpell(5 | (1 << 20));
    EXPECT_EQ(l_slot.GetEntryKind(), CGuiQuickBarSlot::KIND_SPELL);
    EXPECT_EQ(l_slot.GetSpellId(), 5);
    EXPECT_TRUE(Sent(6, 18).empty());
}

TEST_F(SpellPopupTest, InAssignmentModeModesFeatsAndAbilitiesGoToTheSlot)
{
    MakeFeat(1010);
    AddFeats({1010});
    AddAbility(7, 1, 20);
    CGuiQuickBarSlot l_slot;
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, &l_slot, 0);
    l_popup.OnCounterspell(0);
    EXPECT_EQ(l_slot.GetEntryKind(), CGuiQuickBarSlot::KIND_MODE);
    EXPECT_EQ(l_slot.m_nParam, 5);
    l_popup.OnDefensiveCasting(0);
    EXPECT_EQ(l_slot.m_nParam, 10);
    l_popup.OnUseFeat((3 << 16) | 1010);
    EXPECT_EQ(l_slot.GetEntryKind(), CGuiQuickBarSlot::KIND_FEAT);
    EXPECT_EQ(l_slot.m_nParam, (3 << 16) | 1010);
    l_popup.OnUseSpecialAbility((20 << 16) | 7);
    EXPECT_EQ(l_slot.GetEntryKind(), CGuiQuickBarSlot::KIND_SPECIAL_ABILITY);
    EXPECT_EQ(l_slot.m_nSpellData, static_cast<uint32_t>((20 << 16) | 7));
    EXPECT_TRUE(Sent(6, 10).empty());
    EXPECT_TRUE(Sent(6, 6).empty());
    EXPECT_TRUE(Sent(6, 35).empty());
    // Counterspelling can be kept for later though no creature is aimed at.
    std::unique_ptr<CPanelRadialMenu> l_pModes(l_popup.BuildCastingModeMenu(0));
    EXPECT_TRUE(Snapshot(l_pModes.get())[0].m_bEnabled);
}

// ---- "dm_allspells" ----

TEST_F(SpellPopupTest, AllSpellsFromAPlainPlayerAnswersNothingAndChangesNothing)
{
    char l_aArgument[] = "1";
    EXPECT_STREQ(CQDSpellRadialPopup::AllSpellsCommand(l_aArgument), "");
    EXPECT_EQ(m_pMessage->m_bCheatCast, 0);
    EXPECT_FALSE(CQDSpellRadialPopup::IsAllSpellsOn());
}

TEST_F(SpellPopupTest, AllSpellsWithCheatsSetsTheSwitchAndRefreshesTheQuickBar)
{
    App().SetCheatsEnabled(1);
    char l_aOn[] = "1";
    EXPECT_STREQ(CQDSpellRadialPopup::AllSpellsCommand(l_aOn), "Failure") << "no HUD";
    EXPECT_EQ(m_pMessage->m_bCheatCast, 1);
    In().m_pGuiInGame = new CQDGuiInGame();
    In().m_pGuiInGame->m_pQuickBar = new CPanelQuickBar();
    char l_aOff[] = " 0";
    EXPECT_STREQ(CQDSpellRadialPopup::AllSpellsCommand(l_aOff), "Success");
    EXPECT_EQ(m_pMessage->m_bCheatCast, 0);
    EXPECT_EQ(In().m_pGuiInGame->m_pQuickBar->m_refreshCounts.m_nSpellCounts, 1);

    // The switch opens the all-spells lists to a player.
    OneClass(10);
    EXPECT_STREQ(CQDSpellRadialPopup::AllSpellsCommand(l_aOn), "Success");
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 1);
    EXPECT_EQ(Snapshot(&l_popup), (std::vector<Shot>{Submenu(4, "ir_cast", 557), Submenu(6, "ir_spell_abs", 83625)}));
}

TEST_F(SpellPopupTest, AllSpellsReadsItsArgumentTheSameUnderAGermanLocale)
{
    const std::string l_sPrevious = std::setlocale(LC_ALL, nullptr);
    const bool l_bGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE") != nullptr;
    BecomeGameMaster();
    struct Case {
        const char* m_pArgument;
        int32_t m_nSwitch;
    };
    for (const Case& r_case : {Case{"1", 1}, Case{"2,5", 2}, Case{"-3", -3}, Case{"x", 0}, Case{"", 0}}) {
        std::string l_sArgument = r_case.m_pArgument;
        CQDSpellRadialPopup::AllSpellsCommand(l_sArgument.data());
        EXPECT_EQ(m_pMessage->m_bCheatCast, r_case.m_nSwitch) << r_case.m_pArgument << (l_bGerman ? " de_DE" : "");
    }
    std::setlocale(LC_ALL, l_sPrevious.c_str());
}

// ---- Epic spells ----

class SpellPopupEpicTest : public SpellPopupTest {
protected:
    // Class 10's feat table lists the feats 1010 ... 1010 + n - 1 as epic spells (and feat 5 as
    // a plain menu feat); the creature is a class-10 caster with feat 1001.
    void EpicFeats(uint16_t a_nCount, bool a_bHeld = true)
    {
        OneClass(10);
        AddFeats({1001});
        CQDClass& r_class = m_pRules->m_lstClasses[10];
        r_class.m_nNumClassFeats = static_cast<uint16_t>(a_nCount + 1);
        r_class.m_pClassFeats = std::make_unique<CQDClassFeat[]>(a_nCount + 1u);
        r_class.m_pClassFeats[0].m_nFeat = 5;
        r_class.m_pClassFeats[0].m_bOnMenu = 1;
        MakeFeat(5);
        for (uint16_t i = 0; i < a_nCount; ++i) {
            const uint16_t l_nFeat = static_cast<uint16_t>(1010 + i);
            r_class.m_pClassFeats[i + 1].m_nFeat = l_nFeat;
            r_class.m_pClassFeats[i + 1].m_bOnMenu = 2;
            MakeFeat(l_nFeat);
            if (a_bHeld) {
                AddFeats({l_nFeat, 5});
            }
        }
    }
    static std::vector<Shot> Feats(uint16_t a_nFirst, uint16_t a_nCount)
    {
        std::vector<Shot> l_shots;
        for (uint16_t i = 0; i < a_nCount; ++i) {
            const uint16_t l_nFeat = static_cast<uint16_t>(a_nFirst + i);
            l_shots.push_back(Entry(i, ("if_" + std::to_string(l_nFeat)).c_str(), 20000 + l_nFeat));
        }
        return l_shots;
    }
};

TEST_F(SpellPopupEpicTest, SevenEpicSpellsFillTheMenuWithoutMore)
{
    EpicFeats(7);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pMenu(l_popup.BuildEpicSpellMenu(0));
    EXPECT_EQ(Snapshot(l_pMenu.get()), Feats(1010, 7));
    EXPECT_TRUE(l_popup.m_aEpicFeats.empty());
}

TEST_F(SpellPopupEpicTest, NineEpicSpellsShowSevenAndAMorePageWithTheLastTwo)
{
    EpicFeats(9);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pMenu(l_popup.BuildEpicSpellMenu(0));
    std::vector<Shot> l_expected = Feats(1010, 7);
    l_expected.push_back(Submenu(7, "ir_epicspell", 8776));
    EXPECT_EQ(Snapshot(l_pMenu.get()), l_expected);
    std::unique_ptr<CPanelRadialMenu> l_pMore(l_popup.BuildEpicSpellMorePage(0));
    EXPECT_EQ(Snapshot(l_pMore.get()), Feats(1017, 2));
    EXPECT_EQ(l_pMore->m_anValues[1], 1018);
}

TEST_F(SpellPopupEpicTest, AFeatAndItsSuccessorListOnlyTheSuccessorAndALoopEnds)
{
    EpicFeats(4);
    m_pRules->m_lstFeats[1010].m_nSuccessor = 1011;
    // 1012 and 1013 name each other.
    m_pRules->m_lstFeats[1012].m_nSuccessor = 1013;
    m_pRules->m_lstFeats[1013].m_nSuccessor = 1012;
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pMenu(l_popup.BuildEpicSpellMenu(0));
    std::vector<Shot> l_shots = Snapshot(l_pMenu.get());
    std::vector<std::string> l_icons;
    for (const Shot& r_shot : l_shots) {
        l_icons.push_back(r_shot.m_sIcon);
    }
    EXPECT_EQ(l_icons, (std::vector<std::string>{"if_1011", "if_1013", "if_1012"}));
}

TEST_F(SpellPopupEpicTest, UsesLeftShowOnTheIconAndAGameMastersCopyShowsNone)
{
    EpicFeats(3);
    Stats().SetFeatUses(1010, 0);
    Stats().SetFeatUses(1011, 2);
    m_pRules->m_lstFeats[1012].m_bTargetSelf = 1;
    AddObject(QD_OBJECT_TYPE_CREATURE, kOther);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kOther, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pMenu(l_popup.BuildEpicSpellMenu(0));
    EXPECT_EQ(Snapshot(l_pMenu.get()), (std::vector<Shot>{Entry(0, "if_1010", 21010, "0", false),
                                                          Entry(1, "if_1011", 21011, "2"),
                                                          Entry(2, "if_1012", 21012, "", false)}));
    // A self-aimed feat on the own creature, and everything in assignment mode, stays enabled.
    CQDSpellRadialPopup l_onSelf(Vector{0.0f, 0.0f, 0.0f}, ControlTest::kPlayer, nullptr, 0);
    l_pMenu.reset(l_onSelf.BuildEpicSpellMenu(0));
    EXPECT_TRUE(Snapshot(l_pMenu.get())[2].m_bEnabled);
    CGuiQuickBarSlot l_slot;
    CQDSpellRadialPopup l_assign(Vector{0.0f, 0.0f, 0.0f}, kOther, &l_slot, 0);
    l_pMenu.reset(l_assign.BuildEpicSpellMenu(0));
    for (const Shot& r_shot : Snapshot(l_pMenu.get())) {
        EXPECT_TRUE(r_shot.m_bEnabled) << r_shot.m_nEntry;
    }
}

TEST_F(SpellPopupEpicTest, AGameMasterListsTheEpicSpellsOfEveryCasterClassEnabledAndWithoutNumbers)
{
    EpicFeats(2, false);
    Stats().m_aFeats.clear();
    BecomeGameMaster();
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kNoObject, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pMenu(l_popup.BuildEpicSpellMenu(0));
    EXPECT_EQ(Snapshot(l_pMenu.get()), Feats(1010, 2));
}

TEST_F(SpellPopupEpicTest, AFeatOnTheOwnCreatureStartsAPickAndOnAnotherIsUsedAtOnce)
{
    EpicFeats(1);
    AddObject(QD_OBJECT_TYPE_CREATURE, kOther);
    CQDSpellRadialPopup l_onSelf(Vector{0.0f, 0.0f, 0.0f}, ControlTest::kPlayer, nullptr, 0);
    l_onSelf.OnUseFeat(1010);
    EXPECT_TRUE(Sent(6, 6).empty());
    CGuiTargetPicker* l_pPicker = CGuiTargetPicker::GetActive();
    ASSERT_NE(l_pPicker, nullptr);
    Bytes l_payload;
    Append(l_payload, 1010, 2);
    Append(l_payload, 0, 2);
    Append(l_payload, kOther, 4);
    // The picked creature receives the feat.
    EXPECT_EQ(l_pPicker->ChooseTarget(QD_OBJECT_TYPE_CREATURE, kOther, Vector{0.0f, 0.0f, 0.0f}), 1);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
    EXPECT_EQ(Sent(6, 6), std::vector<Bytes>{Message(6, 6, l_payload)});
    m_pMessage->Clear();
    CQDSpellRadialPopup l_atOther(Vector{0.0f, 0.0f, 0.0f}, kOther, nullptr, 0);
    l_atOther.OnUseFeat(1010);
    EXPECT_EQ(Sent(6, 6), std::vector<Bytes>{Message(6, 6, l_payload)});
}

TEST_F(SpellPopupEpicTest, AFeatWhoseSpellHasSubSpellsOpensThemAndAChoiceCarriesTheSubId)
{
    EpicFeats(1);
    m_pRules->m_lstFeats[1010].m_nSpellId = 21;
    SpellRow(21).m_nSubRadialSpellCount = 2;
    SpellRow(21).m_pSubRadialSpell = std::make_unique<int32_t[]>(2);
    SpellRow(21).m_pSubRadialSpell[0] = 22;
    SpellRow(21).m_pSubRadialSpell[1] = kSpells + 1;
    SpellRow(22).m_nFeatId = (3 << 16) | 1010;
    Stats().SetFeatUses(1010, 2);
    AddObject(QD_OBJECT_TYPE_CREATURE, kOther);
    CQDSpellRadialPopup l_popup(Vector{0.0f, 0.0f, 0.0f}, kOther, nullptr, 0);
    std::unique_ptr<CPanelRadialMenu> l_pMenu(l_popup.BuildEpicSpellMenu(0));
    EXPECT_EQ(Snapshot(l_pMenu.get()), (std::vector<Shot>{Submenu(0, "if_1010", 21010)}));
    std::unique_ptr<CPanelRadialMenu> l_pSubs(l_popup.BuildFeatSubSpellMenu(l_pMenu->m_anValues[0]));
    EXPECT_EQ(Snapshot(l_pSubs.get()), (std::vector<Shot>{Entry(0, "is_22", 122, "2")}));
    l_popup.OnUseFeat(l_pSubs->m_anValues[0]);
    Bytes l_payload;
    Append(l_payload, 1010, 2);
    Append(l_payload, 3, 2);
    Append(l_payload, kOther, 4);
    EXPECT_EQ(Sent(6, 6), std::vector<Bytes>{Message(6, 6, l_payload)});
}

}  // namespace spellradialpopup_test
}  // namespace qdv::test
