// The fixture of the radial menu tests: the offscreen GUI with the radial models, a talk table,
// rules with feats, spells, classes and domains, two more creatures (one the player's familiar),
// and the helpers that read a menu as a table and build expected message bytes.
#pragma once

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include "client/qdcplayer.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/qdradialpopup.h"
#include "clientcontrol/spellradialpopup.h"
#include "clientgui/panelpartybar.h"
#include "controlfixture.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelmessage.h"
#include "guitoolkit/paneltextbubble.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"
#include "tavbase/tlktable.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace radialpopup_test {


using Bytes = std::vector<uint8_t>;

// Stands for "no object" in the tests: as the player creature id it keeps menus from opening, and
// as a target it is what stop-attacking sends.
constexpr uint32_t kInvalid = 0x7f000000u;
constexpr uint32_t kOther = 0x80000020u;
constexpr uint32_t kFamiliar = 0x80000021u;
constexpr uint32_t kInviter = 0x80000022u;
// Has to stay above the highest feat id in the tests, 1115 on the game master's pages, because
// feat ids index the table of this size directly.
constexpr uint16_t kFeatCount = 1200;
// Class ids index the five class rows that BuildRules allocates, so a new one must be below 5 or
// that array must grow.
constexpr uint8_t kClassFighter = 4;
constexpr uint8_t kClassCleric = 2;
// Domain ids index the three rows BuildRules allocates; row 0 keeps its default values.
constexpr uint8_t kDomainA = 1;
constexpr uint8_t kDomainB = 2;
constexpr uint16_t kDomainFeatA = 700;
constexpr uint16_t kDomainFeatB = 701;
// Feats of the fixture: class feats from 600, a self-only feat, a feat whose spell has sub-spells,
// a chain 610 -> 611 -> 612 and a loop 620 -> 621 -> 620.
constexpr uint16_t kFirstClassFeat = 600;
constexpr uint16_t kFeatSelfOnly = 650;
// BuildRules gives this feat kSpellMaster as its spell, and both sub-spells carry the feat's id in
// the low 16 bits of their m_nFeatId.
constexpr uint16_t kFeatWithSubSpells = 651;
// Keeps the plain row BuildRules writes: no spell, no successor, not self-only. It serves as the
// ordinary case beside the two feats above.
constexpr uint16_t kFeatPlain = 652;
// Spell ids index an array of 8, so the highest usable id is 7.
constexpr int32_t kSpellMaster = 5;
constexpr int32_t kSpellSubA = 6;
constexpr int32_t kSpellSubB = 7;

// One entry of a menu as the player sees it.
struct Entry {
    // 0 to 7 in a real snapshot, as KeyOf numbers them; -1 marks the blank entry that At returns.
    int32_t m_nPosition;
    // In lower case, and empty when the position has a caption but no icon.
    std::string m_sIcon;
    // The talk table answers reference n with "#n", so "#10600" is feat 600's name (10000 + 600).
    // Reference 6386 is the exception and reads "Join".
    std::string m_sCaption;
    bool m_bEnabled;
    // True when a submenu exists or a builder for one is set; taking the snapshot does not build
    // it.
    bool m_bSubmenu;
    // Compares the five fields, which lets EXPECT_EQ check a whole Snapshot in one go.
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Entry's namespace;
// otherwise a failed comparison prints raw bytes.
inline void PrintTo(const Entry& a_entry, std::ostream* a_pOut)
{
    *a_pOut << "{" << a_entry.m_nPosition << " " << a_entry.m_sIcon << " " << a_entry.m_sCaption
            << (a_entry.m_bEnabled ? " on" : " off") << (a_entry.m_bSubmenu ? " sub" : "") << "}";
}

using Snapshot = std::vector<Entry>;

inline std::string Lower(std::string a_sText)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 may have.
    std::transform(a_sText.begin(), a_sText.end(), a_sText.begin(), [](unsigned char c) { return std::tolower(c); });
    return a_sText;
}

// The caption's lines joined by blanks.
inline std::string CaptionText(CPanelTextBubble* a_pCaption)
{
    // A null caption leaves l_pText null, the loop below ends at once and the text is empty.
    StringGob* l_pText = a_pCaption != nullptr ? a_pCaption->GetTextObject() : nullptr;
    std::string l_sText;
    for (int32_t i = 0; l_pText != nullptr && i < l_pText->GetLineCount(); ++i) {
        // Two lines "Join" and "Ilse" give "Join Ilse", so expected captions do not depend on
        // where the bubble breaks its text.
        l_sText += (i > 0 ? " " : "") + std::string(l_pText->GetLineText(i));
    }
    return l_sText;
}

// Reads the menu's arrays directly, so it works on a menu that was filled but not opened.
inline Snapshot SnapshotOf(const CPanelRadialMenu& a_menu)
{
    Snapshot l_entries;
    for (int32_t i = 0; i < CPanelRadialMenu::kEntries; ++i) {
        CGuiIcon* l_pIcon = a_menu.GetIcon(i);
        CPanelTextBubble* l_pCaption = a_menu.GetCaption(i);
        // A position with neither icon nor caption is left out, so a missing entry shows in a
        // snapshot as a gap in the position numbers.
        if (l_pIcon == nullptr && l_pCaption == nullptr) {
            continue;
        }
        Entry l_entry;
        l_entry.m_nPosition = i;
        // Lower-casing here makes the comparison independent of how the resource name is spelled
        // in the menu code.
        l_entry.m_sIcon = l_pIcon != nullptr ? Lower(l_pIcon->GetIconResRef().GetResRefStr().CStr()) : "";
        l_entry.m_sCaption = CaptionText(l_pCaption);
        l_entry.m_bEnabled = (a_menu.m_anFlags[i] & CPanelRadialMenu::kFlagEntryDisabled) == 0;
        l_entry.m_bSubmenu = a_menu.m_aBuilders[i].IsSet() || a_menu.m_apSubmenus[i] != nullptr;
        l_entries.push_back(l_entry);
    }
    return l_entries;
}

// The entry at a position of a snapshot; a blank entry at -1 when there is none.
// The examine entry most menus hold at position 0.
const Entry kExamine{0, "ir_examine", "#549", true, false};

// The blank result equals kNoEntry, which is how tests assert an absent entry. It also reads as
// disabled, so compare the whole entry where presence matters.
inline Entry At(const Snapshot& a_snapshot, int32_t a_nPosition)
{
    for (const Entry& r_entry : a_snapshot) {
        if (r_entry.m_nPosition == a_nPosition) {
            return r_entry;
        }
    }
    return Entry{-1, "", "", false, false};
}

// A player message as the recording message object keeps it: header, 32-bit length, payload and
// the closing byte of the empty bit field.
inline Bytes Message(uint8_t a_nMajor, uint8_t a_nMinor, const Bytes& a_payload)
{
    // 7 is three header bytes plus four length bytes; the closing byte is not counted. A payload
    // of one object id gives 7 + 4 = 11.
    const uint32_t l_nLength = static_cast<uint32_t>(7 + a_payload.size());
    // Just the low length byte is filled in, so a payload may hold at most 248 bytes.
    Bytes l_bytes = {'p', a_nMajor, a_nMinor, static_cast<uint8_t>(l_nLength), 0, 0, 0};
    l_bytes.insert(l_bytes.end(), a_payload.begin(), a_payload.end());
    l_bytes.push_back(0x60);
    return l_bytes;
}

// Lowest byte first: 0x80000020 becomes 20 00 00 80.
inline Bytes Le32(uint32_t a_nValue)
{
    return {static_cast<uint8_t>(a_nValue), static_cast<uint8_t>(a_nValue >> 8), static_cast<uint8_t>(a_nValue >> 16),
            static_cast<uint8_t>(a_nValue >> 24)};
}

// Parts may be literal bytes or results of Le32, so an expected payload can be written in the
// order in which its fields are sent.
inline Bytes Join(std::initializer_list<Bytes> a_parts)
{
    Bytes l_bytes;
    for (const Bytes& r_part : a_parts) {
        l_bytes.insert(l_bytes.end(), r_part.begin(), r_part.end());
    }
    return l_bytes;
}

// The keypad key that chooses an entry of a radial menu.
inline int32_t KeyOf(int32_t a_nPosition)
{
    // Offsets from keypad 1, clockwise from the top: position 0 is offset 7 (keypad 8), position 4
    // is offset 1 (keypad 2). Keypad 5 has no entry. The index is not checked and must be 0 to 7.
    static constexpr int32_t s_aKeys[8] = {7, 8, 5, 2, 1, 0, 3, 6};
    return CPanelRadialMenu::kKeyPad1 + s_aKeys[a_nPosition];
}

// Holds a complete small client for each test. The rules are rebuilt in SetUp, so a test may
// change feats, creatures or game mode without affecting the next. The two extra creatures are raw
// pointers which TearDown deletes.
class RadialPopupTest : public ControlTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        ControlTest::SetUp();
        // The models are written before the GUI manager starts further down, so they are in place
        // when controls load them by name.
        WriteModel("GUI_ICON_1X1S", 32, 32, {}, {{"icon", 0, 0, 0}});
        WriteModel("GUI_ICON_1X1L", 32, 32, {}, {{"icon", 0, 0, 0}});
        // The menu model ends up with 18 nodes: root, center, and a hook and a submenu node for
        // each of the eight positions ("0hook", "0submenu" and so on).
        std::vector<GuiNode> l_nodes = {{"root", 0, 0, 0}, {"center", 0, 0, 0}};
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
        WriteModel("CTL_RA_PORTRAIT", 64, 64, {}, {{"root", 0, 0, 0}});
        WriteModel("GUI_SCREEN", 640, 480, {}, {});
        // The quickbar button model that tests load into a slot before a choice is assigned to it.
        WriteModel("QB_BUT67", 36, 36, {"up", "down", "hilite", "disabled", "encouraged", "qbMode", "qbEquip"},
                   {{"text", 0, 0, 0}, {"icon", 0, 0, 0}, {"count0", -16, 16, 0}, {"count1", 16, -16, 0}});
        // The table must reach past 83575, the highest caption reference the tests expect.
        ASSERT_TRUE(m_env.Install().WriteFile("dialog.tlk", BuildNumberedTalkTable(84600, {{6386, "Join"}})));
        // Aliases come before the table is opened, since the next line names it through HD0:.
        m_pBase->LoadAliases("qdv.ini");
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        // Gui() dereferences this pointer, so it must be set before the calls below.
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        Gui().Initialize();
        Gui().OnScreenResize(640, 480);
        // The centre of the 640 by 480 screen.
        Gui().SetMousePosition(320, 240);
        In().m_pGuiInGame = new CQDGuiInGame();
        BuildRules();
        m_pOther = AddCreature(kOther);
        m_pFamiliar = AddCreature(kFamiliar);
        // Two fields make this creature the player's familiar: the master's id and associate type
        // 3.
        m_pFamiliar->m_oidMaster = kPlayer;
        m_pFamiliar->m_nAssociateType = 3;
        // Leaves room for the skill ids the tests use, the highest being 22.
        Stats().SizeSkillArrays(30);
    }
    void TearDown() override
    {
        // Menus still open go first, while the HUD and the GUI manager they belong to exist.
        Gui().CancelTopPanels();
        // The HUD's panels (the examine panel an examine opens) leave the GUI manager first.
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        GetClientProgram().m_pGuiMan.reset();
        In().m_aPlayerList.clear();
        // A test that deletes this creature itself must null the pointer, which makes this line
        // harmless.
        delete m_pOther;
        delete m_pFamiliar;
        // The global is cleared before the rules are freed, so it does not point at freed memory.
        g_pRules = nullptr;
        m_pRules.reset();
        ControlTest::TearDown();
    }

    // The ASSERT inside returns from this helper alone; the failure is recorded, but SetUp carries
    // on with the next model.
    void WriteModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::vector<std::string> a_states,
                    std::vector<GuiNode> a_nodes)
    {
        GuiModel l_model = FlatPanelModel(a_sName, a_fWidth, a_fHeight, {200, 200, 200}, std::move(a_states));
        l_model.m_nodes = std::move(a_nodes);
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }

    // Every feat row is valid, acts on targets, has the icon "if_<id>" and the name STRREF
    // 10000 + id; successors as named in the constants above.
    void BuildRules()
    {
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        m_pRules->m_lstFeats = std::make_unique<CQDFeat[]>(kFeatCount);
        m_pRules->m_nNumFeats = kFeatCount;
        for (uint16_t i = 0; i < kFeatCount; ++i) {
            CQDFeat& r_feat = m_pRules->m_lstFeats[i];
            // The values written here are the neutral ones: spell -1 means no spell and successor
            // 0 ends a chain.
            r_feat.m_bValid = 1;
            r_feat.m_bTargetSelf = 0;
            r_feat.m_nSpellId = -1;
            r_feat.m_nSuccessor = 0;
            r_feat.m_nNameStrref = 10000 + i;
            r_feat.m_cIcon = CResRef(("if_" + std::to_string(i)).c_str());
        }
        m_pRules->m_lstFeats[kFeatSelfOnly].m_bTargetSelf = 1;
        m_pRules->m_lstFeats[kFeatWithSubSpells].m_nSpellId = kSpellMaster;
        // 610 to 612 tests where a successor chain stops when the player lacks its last feat; 620
        // and 621 name each other to test that the walk ends.
        m_pRules->m_lstFeats[610].m_nSuccessor = 611;
        m_pRules->m_lstFeats[611].m_nSuccessor = 612;
        m_pRules->m_lstFeats[620].m_nSuccessor = 621;
        m_pRules->m_lstFeats[621].m_nSuccessor = 620;

        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = 8;
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(8);
        for (int32_t i = 0; i < 8; ++i) {
            l_pSpells->m_pSpells[i].m_nName = 20000 + i;
            l_pSpells->m_pSpells[i].m_cIcon = CResRef(("is_" + std::to_string(i)).c_str());
        }
        CQDSpell& r_master = l_pSpells->m_pSpells[kSpellMaster];
        // The table has room for kSubRadialColumns ids, of which the first two are set and
        // counted.
        r_master.m_nSubRadialSpellCount = 2;
        r_master.m_pSubRadialSpell = std::make_unique<int32_t[]>(CQDSpell::kSubRadialColumns);
        r_master.m_pSubRadialSpell[0] = kSpellSubA;
        r_master.m_pSubRadialSpell[1] = kSpellSubB;
        // The high 16 bits carry the sub-choice and the low 16 the feat: (3 << 16) | 651 is
        // 197259. Choosing the entry sends both halves.
        l_pSpells->m_pSpells[kSpellSubA].m_nFeatId = (3 << 16) | kFeatWithSubSpells;
        l_pSpells->m_pSpells[kSpellSubB].m_nFeatId = (4 << 16) | kFeatWithSubSpells;
        m_pRules->m_pSpellArray = std::move(l_pSpells);

        m_pRules->m_nNumClasses = 5;
        m_pRules->m_lstClasses = std::make_unique<CQDClass[]>(5);
        for (uint8_t l_nClass : {kClassFighter, kClassCleric}) {
            CQDClass& r_class = m_pRules->m_lstClasses[l_nClass];
            r_class.m_nName = 30000 + l_nClass;
            r_class.m_sIcon = CTavString(("ic_" + std::to_string(l_nClass)).c_str());
            r_class.m_nNumClassFeats = 12;
            r_class.m_pClassFeats = std::make_unique<CQDClassFeat[]>(12);
            for (uint16_t i = 0; i < 12; ++i) {
                // Both classes share feats 600 to 611. Rows 10 and 11 are off the menu, so owning
                // 610 or 611 does not count towards a class submenu.
                r_class.m_pClassFeats[i].m_nFeat = static_cast<uint16_t>(kFirstClassFeat + i);
                r_class.m_pClassFeats[i].m_bOnMenu = i < 10 ? 1 : 0;
            }
        }
        m_pRules->m_nNumDomains = 3;
        m_pRules->m_lstDomains = std::make_unique<CQDDomain[]>(3);
        for (uint8_t l_nDomain : {kDomainA, kDomainB}) {
            CQDDomain& r_domain = m_pRules->m_lstDomains[l_nDomain];
            r_domain.m_bValid = 1;
            r_domain.m_nGrantedFeat = l_nDomain == kDomainA ? kDomainFeatA : kDomainFeatB;
            r_domain.m_nCastableFeat = 1;
        }
    }

    CQDCCreature* AddCreature(uint32_t a_oid)
    {
        auto* l_pCreature = new CQDCCreature(a_oid);
        // AddClientObject reports success as 0. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_EQ(App().AddClientObject(l_pCreature), 0);
        return l_pCreature;
    }
    // A creature counts as a player character once a player with its object id is in this list.
    void MakePlayerCharacter(uint32_t a_oid) { In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(7, a_oid)); }
    // Replaces an earlier record, so a reference from a previous call for the same creature is no
    // longer valid.
    CQDCAssociation& PartyRecord(CQDCCreature* a_pCreature, bool a_b1, bool a_b2, bool a_b3, bool a_b4)
    {
        a_pCreature->m_pAssociation = std::make_unique<CQDCAssociation>();
        CQDCAssociation& r_record = *a_pCreature->m_pAssociation;
        r_record.m_bFlag1 = a_b1 ? 1 : 0;
        r_record.m_bFlag2 = a_b2 ? 1 : 0;
        r_record.m_bFlag3 = a_b3 ? 1 : 0;
        r_record.m_bPartyLeader = a_b4 ? 1 : 0;
        return r_record;
    }
    // Appends, so later calls in a test add to the feats already given.
    void GiveFeats(std::initializer_list<uint16_t> a_feats)
    {
        for (uint16_t l_nFeat : a_feats) {
            Stats().m_aFeats.push_back(l_nFeat);
        }
    }
    void GiveClass(uint8_t a_nSlot, uint8_t a_nClass)
    {
        // The class count follows the slot: filling slot 0 again replaces the class and leaves the
        // creature with one.
        Stats().m_nNumClasses = static_cast<uint8_t>(a_nSlot + 1);
        Stats().SetClassId(a_nSlot, a_nClass);
    }
    CQDCCreatureStatsFull& Stats() { return *m_pCreature->GetStats(); }
    CGuiMan& Gui() { return *GetClientProgram().m_pGuiMan; }

    // A popup for the creature, not opened: the caller fills it.
    std::unique_ptr<CQDRadialPopup> Popup(CQDCCreature* a_pCreature)
    {
        // The popup is not handed to the GUI, so the unique_ptr frees it. Popups that a test opens
        // are made with plain new, because they free themselves on closing.
        return std::make_unique<CQDRadialPopup>(a_pCreature, 0.0f, 0.0f, 0.0f);
    }
    // Builds a new popup per call, so creature state changed between two calls shows in the second
    // snapshot.
    Snapshot CreatureEntries(CQDCCreature* a_pCreature, int32_t a_bPartyBar = 0)
    {
        std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(a_pCreature);
        l_pPopup->FillCreatureEntries(a_bPartyBar, nullptr);
        return SnapshotOf(*l_pPopup);
    }
    Snapshot SelfMenu()
    {
        std::unique_ptr<CQDRadialPopup> l_pPopup = Popup(m_pCreature);
        l_pPopup->BuildSelfMenu();
        return SnapshotOf(*l_pPopup);
    }
    // A submenu the popup's builder makes, as a snapshot (the menu is freed).
    Snapshot Built(CQDRadialPopup& a_popup, CPanelRadialMenu* (CQDRadialPopup::*a_pBuilder)(int32_t), int32_t a_nValue)
    {
        std::unique_ptr<CPanelRadialMenu> l_pMenu((a_popup.*a_pBuilder)(a_nValue));
        // A builder that returns no menu gives an empty snapshot, so the comparison fails instead
        // of crashing.
        return l_pMenu != nullptr ? SnapshotOf(*l_pMenu) : Snapshot{};
    }
    // Opens the creature's menu as a right click does and chooses the entry; the popup must be
    // gone after.
    void OpenAndChoose(CQDCCreature* a_pCreature, int32_t a_nPosition)
    {
        a_pCreature->OpenRadialMenu();
        auto* l_pPopup = dynamic_cast<CQDRadialPopup*>(Gui().GetTopPanel());
        ASSERT_NE(l_pPopup, nullptr);
        // Watches the popup's life object, so its end can be checked without touching the freed
        // popup.
        SafePointer<CGuiObjectLife> l_alive(&l_pPopup->m_life);
        l_pPopup->OnKeyDown(KeyOf(a_nPosition), 1);
        EXPECT_EQ(l_alive.Get(), nullptr);
    }
    // Copies the recorded messages in the order they were sent.
    std::vector<Bytes> SentBytes() const
    {
        std::vector<Bytes> l_all;
        for (const RecordedMessage& r_message : m_pMessage->m_aSent) {
            l_all.push_back(r_message.m_aBytes);
        }
        return l_all;
    }

    GuiEnvironment m_env{640, 480};
    CTlkTable m_talk;
    std::unique_ptr<CQDRules> m_pRules;
    // Owned by the fixture; deleted in TearDown.
    CQDCCreature* m_pOther = nullptr;
    CQDCCreature* m_pFamiliar = nullptr;
};

}  // namespace radialpopup_test
}  // namespace qdv::test
