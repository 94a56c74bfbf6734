// The spell radial popup on the offscreen engine: the metamagic icon's models, the target check, the
// top level, the class, metamagic, level and spell list menus, sub-spells and casting modes, the
// epic spells and special abilities, the messages the choices send (byte for byte), and
// "dm_allspells". Captions come from a numbered talk table, so an entry's caption is "#<STRREF>".
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientcontrol/guimetamagicicon.h"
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

// One entry of a menu as the player sees it.
struct Shot {
    int32_t m_nEntry;
    std::string m_sIcon;
    std::string m_sCaption;
    std::string m_sText;
    bool m_bEnabled;
    bool m_bSubmenu;
    bool operator==(const Shot&) const = default;
};
void PrintTo(const Shot& a_shot, std::ostream* a_pOut)
{
    *a_pOut << "{" << a_shot.m_nEntry << " " << a_shot.m_sIcon << " " << a_shot.m_sCaption << " '" << a_shot.m_sText
            << "' " << (a_shot.m_bEnabled ? "on" : "off") << (a_shot.m_bSubmenu ? " sub" : "") << "}";
}

std::vector<Shot> Snapshot(const CPanelRadialMenu* a_pMenu)
{
    std::vector<Shot> l_shots;
    for (int32_t i = 0; a_pMenu != nullptr && i < CPanelRadialMenu::kEntries; ++i) {
        CGuiIcon* l_pIcon = a_pMenu->GetIcon(i);
        CPanelTextBubble* l_pCaption = a_pMenu->GetCaption(i);
        if (l_pIcon == nullptr && l_pCaption == nullptr) {
            continue;
        }
        Shot l_shot;
        l_shot.m_nEntry = i;
        l_shot.m_sIcon = l_pIcon != nullptr ? l_pIcon->GetIconResRef().GetResRefStr().CStr() : "";
        l_shot.m_sCaption = l_pCaption != nullptr && l_pCaption->GetTextObject() != nullptr
                                ? l_pCaption->GetTextObject()->GetLineText(0)
                                : "";
        l_shot.m_sText = l_pIcon != nullptr ? l_pIcon->GetText().CStr() : "";
        l_shot.m_bEnabled = (a_pMenu->m_anFlags[i] & CPanelRadialMenu::kFlagEntryDisabled) == 0;
        l_shot.m_bSubmenu = a_pMenu->m_aBuilders[i].IsSet() || a_pMenu->GetSubmenu(i) != nullptr;
        l_shots.push_back(l_shot);
    }
    return l_shots;
}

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

}  // namespace spellradialpopup_test
}  // namespace qdv::test
