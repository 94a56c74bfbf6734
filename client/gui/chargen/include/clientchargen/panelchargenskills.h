// CPanelCharGenSkills ("CG_SKILLS"): the skill points of the level being taken are spent here on
// ranks, straight into the character's statistics. It follows the package screen's by-hand branch
// for a new character and the class or level-up ability screen in a level-up, and hands on to the
// feat screen when feats are to be chosen, else to the class's own screen.
//
// The screens of the hand-configured chain and of a level-up pass the owner and completion
// callback of the screen before them on to the next one (chargen::HandOver), so that every result
// reaches the main screen or the level-up flow. Which screen follows the skill and feat steps is
// one table (chargen::DecideNextScreen):
//
//   mode      class                         next            closes with
//   new       1, 9                          spells          confirm code
//   new       2                             domains         confirm code
//   new       3                             companion       confirm code
//   new       10                            school          confirm code
//   new       other                         none            confirm code
//   level-up  10 at class level 1           school          nothing (only deleted)
//   level-up  10 later                      spells          confirm code
//   level-up  1, 9                          spells          confirm code
//   level-up  3; 7 at class level 6 or more companion       confirm code
//   level-up  2 at class level 1            domains         nothing
//   level-up  other                         none            0x8016 (the level-up is complete)
//
// Ownership: the screen owns its start ranks; the list owns its entries, each entry its icon.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientchargen/chargencontrols.h"
#include "clientchargen/panelchargensteps.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolllist.h"
#include "tavbase/tavstring.h"

class CGuiIcon;
class CQDCCreatureStats;

namespace chargen {

constexpr uint32_t kResultSkillsDone = 0x8010;
constexpr uint32_t kResultFeatsDone = 0x800e;
constexpr uint32_t kResultLevelUpDone = 0x8016;
constexpr uint32_t kResultChainCancelled = 3;

enum class NextScreen { None, Feats, Spells, Domain, School, Companion };

struct NextStep {
    NextScreen m_screen = NextScreen::None;
    // 0: the screen closes without a result (it is only deleted).
    uint32_t m_nClose = 0;
};

// The table above; a_nConfirm is the screen's own confirm code.
NextStep DecideNextScreen(bool a_bLevelUp, uint8_t a_nClass, uint8_t a_nClassLevel, uint32_t a_nConfirm);

// The next screen gets the owner and completion callback of a_from (a main screen keeps track of
// it as of its own steps), is opened on top and, during a level-up, becomes the level-up's
// current screen. a_from is not touched; call it after a_from has closed with its owner and
// callback copied, through the snapshot below.
struct Handing {
    CPanel* m_pOwner = nullptr;
    CPanel::CDoneCallback m_done;
};
Handing TakeHanding(const CPanelTop& a_from);
void HandOver(const Handing& a_handing, CPanelTop* a_pNext);
// Records the screen as the one the level-up shows, when a level-up is under way.
void TellLevelUp(CPanel* a_pScreen);
// Closes a step screen that hands on without a result: its owner hears nothing, and it goes.
void CloseWithoutResult(CPanelTop& r_screen);
// The class's own screen the table names (spells, domains, school, companion for the class
// level), made for the character; null for none (the feat screen is made by its opener).
CPanelTop* MakeClassScreen(const NextStep& a_next, uint32_t a_oidCharacter, bool a_bLevelUp, uint8_t a_nClassLevel);
// The skill or feat screen confirmed: it closes with the table's result (or without one) and the
// class's own screen the table names takes over. The screen is gone afterwards.
void ConfirmAndHandOn(CPanelCharGenStep& r_screen, CQDCCreatureStats& r_stats, bool a_bLevelUp, uint32_t a_nConfirm);
// The skill or feat screen cancelled: the package's choices go; 2 in a level-up, the chain's
// cancel for a new character, 0 when the character is gone.
void CancelChain(CPanelCharGenStep& r_screen, bool a_bLevelUp);

// The packages row the preferences come from: the default package of the levelled slot's class
// when it is not the first slot, else the starting package.
int32_t PreferencePackageRow(const CQDCCreatureStats& a_stats);
// Whether "Packages" can be read at all.
bool PackagesLoadable();
// A text column of that row of "Packages"; false when the table, the row or the value is missing.
bool ReadPackageColumn(const CQDCCreatureStats& a_stats, const char* a_pColumn, CTavString& r_sValue);
// A text of the client's talk table; empty for -1 or a reference it does not hold.
CTavString TalkText(int32_t a_nStrRef);
// Whether the expansion is installed (0 always is).
bool HasExpansion(int32_t a_nExpansion);

}  // namespace chargen

class CPanelCharGenSkills;

// A skill entry: the buttons act on the entry after selecting it, as a click on it does.
class CCharGenSkillEntry final : public CCharGenListEntry {
public:
    explicit CCharGenSkillEntry(CPanelCharGenSkills* a_pScreen) : m_pScreen(a_pScreen) {}

    void OnUp();
    void OnDown();
    void Select();

    CPanelCharGenSkills* m_pScreen;
    uint16_t m_nSkill = 0;
    bool m_bEnabled = true;
    std::unique_ptr<CGuiIcon> m_pIcon;
};

class CPanelCharGenSkills final : public CPanelCharGenStep {
public:
    static constexpr uint32_t kClassSkillSuffix = 52951;

    CPanelCharGenSkills(uint32_t a_oidCharacter, int32_t a_bLevelUp);

    void OnModelLoaded() override;
    // The list fits its viewport and scroll bar as the screen opens.
    void Refresh() override { m_list.Refresh(); }
    int OnEscape() override
    {
        OnCancel();
        return 1;
    }

    void FillSkills();
    void OnSkillUp();
    void OnSkillDown();
    int ShowSkillHelp(int32_t a_nIndex);
    void OnRecommend();
    void OnOk();
    void OnCancel();

    // The entry of a skill; null when it is not listed.
    CCharGenSkillEntry* FindEntry(uint16_t a_nSkill) const;
    CCharGenSkillEntry* SelectedEntry() const;
    // Rank boxes and the points label show the statistics again.
    void ShowRanks();

    int32_t m_bLevelUp;
    std::vector<uint8_t> m_anStartRanks;
    uint16_t m_nStartPoints = 0;
    CCharGenHelpBox m_help;
    CCharGenButton m_recommendButton;
    CGuiLabel m_pointsLabel;
    CGuiLabel m_costLabel;
    CGuiScrollList m_list;

private:
    // The entry's help, enabled or not.
    void ShowHelpFor(const CCharGenSkillEntry& a_entry);
};
