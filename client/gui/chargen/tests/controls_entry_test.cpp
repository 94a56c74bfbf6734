// The list entries of the class screens: captions at half the font's size on the feat, spell and
// domain screens, and an entry that stays hovered (its help button shown) while the pointer is on
// its own arrow or help button, and lets go when the pointer leaves them for anything else.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "clientchargen/panelchargenfeats.h"
#include "domain_fixture.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"

namespace chargen_test {
namespace {

class EntryControlsTest : public ClassScreenTest {
protected:
    CPanelCharGenFeats& OpenFighterFeats()
    {
        MakeCharacter(kFighter, 1);
        return OpenStep(new CPanelCharGenFeats(m_oid, 0, 2, 0));
    }
    static bool HelpShown(const CCharGenListEntry& a_entry)
    {
        return a_entry.m_pHelp != nullptr && a_entry.m_pHelp->GetModel() != nullptr &&
               a_entry.m_pHelp->GetModel()->GetScene() != nullptr;
    }
};

TEST_F(EntryControlsTest, FeatSpellAndDomainEntriesDrawTheirCaptionsAtHalfSize)
{
    struct Case {
        const char* name;
        std::function<CGuiScrollList&()> open;
    };
    const Case l_cases[] = {
        {"Feats", [&]() -> CGuiScrollList& { return OpenFighterFeats().m_available; }},
        {"Spells",
         [&]() -> CGuiScrollList& {
             MakeCharacter(kWizard, 1, 14);
             return OpenStep(new CPanelCharGenSpells(m_oid, 0)).m_availBox;
         }},
        {"Domains",
         [&]() -> CGuiScrollList& {
             MakeCharacter(kCleric, 1);
             return OpenStep(new CPanelCharGenDomain(m_oid, 0)).m_list;
         }},
    };
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        CGuiScrollList& r_list = r_case.open();
        ASSERT_GT(r_list.GetItemCount(), 0);
        for (int32_t i = 0; i < r_list.GetItemCount(); ++i) {
            const auto* l_pEntry = static_cast<const CCharGenListEntry*>(r_list.GetItem(i));
            EXPECT_FLOAT_EQ(l_pEntry->m_text.GetSize(), 0.5f) << "entry " << i;
        }
    }
}

// Where the pointer is, frame after frame, and whether each of two entries shows its help button.
enum class Over { kNothing, kFirst, kFirstHelp, kFirstArrow, kSecond, kSecondHelp };

struct HoverStep {
    Over over;
    bool firstShown;
    bool secondShown;
};

std::ostream& operator<<(std::ostream& r_out, Over a_over)
{
    const char* const l_names[] = {"nothing", "first", "first's help", "first's arrow", "second", "second's help"};
    return r_out << l_names[static_cast<int>(a_over)];
}

TEST_F(EntryControlsTest, AnEntryStaysHoveredWhileThePointerIsOnItsOwnButtons)
{
    CPanelCharGenFeats& r_screen = OpenFighterFeats();
    ASSERT_GE(r_screen.m_available.GetItemCount(), 2);
    CCharGenFeatEntry& r_first = *r_screen.AvailableEntry(0);
    CCharGenFeatEntry& r_second = *r_screen.AvailableEntry(1);
    CGuiMan* l_pGui = GetGuiMan();
    ASSERT_NE(l_pGui, nullptr);
    const auto l_object = [&](Over a_over) -> CGuiObject* {
        switch (a_over) {
        case Over::kFirst: return &r_first;
        case Over::kFirstHelp: return r_first.m_pHelp.get();
        case Over::kFirstArrow: return r_first.m_pAddRemove.get();
        case Over::kSecond: return &r_second;
        case Over::kSecondHelp: return r_second.m_pHelp.get();
        case Over::kNothing: break;
        }
        return nullptr;
    };
    // Each object is named twice in a row: the manager names the hovered object every frame.
    const HoverStep l_steps[] = {
        {Over::kFirst, true, false},      {Over::kFirstHelp, true, false}, {Over::kFirstHelp, true, false},
        {Over::kFirstArrow, true, false}, {Over::kFirstArrow, true, false}, {Over::kFirst, true, false},
        {Over::kFirstHelp, true, false},  {Over::kSecond, false, true},    {Over::kSecondHelp, false, true},
        {Over::kSecondHelp, false, true}, {Over::kFirstArrow, true, false}, {Over::kNothing, false, false},
    };
    EXPECT_FALSE(HelpShown(r_first));
    int32_t l_nStep = 0;
    for (const HoverStep& r_step : l_steps) {
        SCOPED_TRACE(::testing::Message() << "step " << l_nStep++ << ": over " << r_step.over);
        l_pGui->SetMouseOver(l_object(r_step.over));
        EXPECT_EQ(HelpShown(r_first), r_step.firstShown);
        EXPECT_EQ(HelpShown(r_second), r_step.secondShown);
        if (r_step.over == Over::kFirstHelp || r_step.over == Over::kFirstArrow) {
            EXPECT_TRUE(r_first.IsShowing(CGuiCheckBox::kCheckedHilite) || r_first.IsShowing(CGuiCheckBox::kHilite))
                << "the entry keeps its hover look";
        }
    }
}

}  // namespace
}  // namespace chargen_test
