// The plot engine's tests: a temporary installation with the rules' tables, the compiler's
// identifier list and the include scripts in its override folder, a talk table in which entry n
// reads "#n", and an open module. BuildQuest makes the fixture plot p007:
//
//   cast   0 the elder (creature, plot giver), 1 the bandit (creature, villain, to be killed),
//          2 the cellar door (door), 3 the lever (placeable, the door's unlocker)
//   props  0 the old ring, 1 the letter
//   nodes  1 the elder gives the ring (quest), 2 the elder's single statement, 3 the bandit as
//          enemy with a full conversation, 4 the killable bandit gives the letter, 5 the cellar
//          door opens
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "qdtoolset/plotmodel.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tlktable.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace plot_test {

// Reads the whole file in binary, so line ends stay as they are. A file that cannot be opened
// gives an empty string and no error of its own.
inline std::string RulesFile(const char* a_pName)
{
    std::ifstream l_file(std::string(QDV_RULES_DIR) + "/" + a_pName, std::ios::binary);
    std::ostringstream l_bytes;
    l_bytes << l_file.rdbuf();
    return l_bytes.str();
}

// Stores the text under language 0, the same one that Text reads back; the two have to agree.
inline CTavLocString English(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// Returns a std::string so that a failed comparison prints readable text.
inline std::string Text(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetLanguageString(0, l_sText);
    return l_sText.CStr();
}

// Works for any blueprint type with these three fields. The tag doubles as the displayed name, so
// a test passes only one of them.
template <class Blueprint>
std::unique_ptr<Blueprint> MakeBlueprint(const char* a_pResRef, const char* a_pTag)
{
    auto l_pBlueprint = std::make_unique<Blueprint>();
    l_pBlueprint->TemplateResRef = CResRef(a_pResRef);
    l_pBlueprint->Tag = CTavString(a_pTag);
    l_pBlueprint->LocalizedName = English(a_pTag);
    return l_pBlueprint;
}

// With a_bNew the plot has to create the item under a free name when it is prepared: "gem" becomes
// "gem002" if gem001 is taken.
inline std::unique_ptr<TPlotProp> MakeProp(const char* a_pResRef, const char* a_pTag, bool a_bNew = false)
{
    auto l_pProp = std::make_unique<TPlotProp>();
    l_pProp->Item = MakeBlueprint<TQDItemTemplate>(a_pResRef, a_pTag);
    l_pProp->NewItem = a_bNew;
    return l_pProp;
}

// Hands a new member to the plot, which owns it from then on; the returned pointer is valid only
// as long as the plot keeps the member.
inline TPlotCastMember* AddMember(TPlotSummary& r_plot, std::unique_ptr<TQDTemplate> a_pBlueprint, uint8_t a_nRole)
{
    auto l_pMember = std::make_unique<TPlotCastMember>();
    l_pMember->Role = a_nRole;
    l_pMember->SetBlueprint(std::move(a_pBlueprint));
    l_pMember->GreetPlotless = English("Move along.");
    l_pMember->GreetUndefined = English("Hm?");
    // Taken before the move, as l_pMember is null afterwards. The object itself does not move, so
    // the pointer stays good.
    TPlotCastMember* l_pAdded = l_pMember.get();
    // Position -1 appends, and the index returned becomes the member's CastID: the fixture's elder
    // gets 0, the lever 3.
    l_pAdded->CastID = r_plot.InsertCast(std::move(l_pMember), -1);
    return l_pAdded;
}

// Appends a node and returns it, so that it can serve as the prerequisite of the next. A null
// a_pJournal leaves the journal entry empty, and a_pMember must not be null when a_bConv is set.
inline TPlotNode* AddNode(TPlotSummary& r_plot, TPlotCastMember* a_pMember, TPlotNode* a_pPreReq, bool a_bConv,
                          const char* a_pJournal)
{
    auto l_pNode = std::make_unique<TPlotNode>();
    l_pNode->SetCastMember(a_pMember);
    l_pNode->PreReq = a_pPreReq;
    l_pNode->HasConv = a_bConv;
    if (a_bConv) {
        // Kept by hand here, so a test that changes HasConv later has to adjust the count itself.
        ++a_pMember->ConversationNodeCount;
    }
    if (a_pJournal != nullptr) {
        l_pNode->JournalEntry = English(a_pJournal);
    }
    l_pNode->Conversation.Greet = English("Greetings.");
    l_pNode->Conversation.Accept = English("Yes.");
    l_pNode->Conversation.Action = English("Done.");
    l_pNode->Conversation.Reject = English("No.");
    l_pNode->Name = English("step");
    TPlotNode* l_pAdded = l_pNode.get();
    // Numbers start at 1 and indices at 0, so the first node, at index 0, becomes number 1.
    l_pAdded->SetNumber(r_plot.InsertNode(std::move(l_pNode), -1) + 1);
    return l_pAdded;
}

// Shortcuts into the plot that BuildQuest filled. They own nothing and must not outlive it;
// m_apNodes[i] is the node with number i + 1.
struct Quest {
    TPlotCastMember* m_pElder = nullptr;
    TPlotCastMember* m_pBandit = nullptr;
    TPlotCastMember* m_pDoor = nullptr;
    TPlotCastMember* m_pLever = nullptr;
    TPlotNode* m_apNodes[5] = {};
};

// Members and props come first because the nodes point to them. The nodes form one chain, each
// needing the one before, so the plot state runs from 1 to 5.
inline Quest BuildQuest(TPlotSummary& r_plot)
{
    Quest l_quest;
    r_plot.SetID(7);
    r_plot.Name = English("The Old Ring");
    r_plot.JournalName = English("The Old Ring");
    r_plot.JournalTag = CTavString("ring_quest");
    l_quest.m_pElder = AddMember(r_plot, MakeBlueprint<TQDCreatureTemplate>("elder", "Elder"), 0);
    l_quest.m_pBandit = AddMember(r_plot, MakeBlueprint<TQDCreatureTemplate>("bandit", "Bandit"), 1);
    l_quest.m_pBandit->IsToBeKilled = 1;
    // Fighters of level 1, as the game reads a creature only with a class.
    for (TPlotCastMember* l_pMember : {l_quest.m_pElder, l_quest.m_pBandit}) {
        l_pMember->GetCreature()->m_aClasses[0].m_nClassId = 4;
        l_pMember->GetCreature()->m_aClasses[0].m_nLevel = 1;
    }
    l_quest.m_pDoor = AddMember(r_plot, MakeBlueprint<TQDDoorTemplate>("cellardoor", "CellarDoor"), 2);
    l_quest.m_pLever = AddMember(r_plot, MakeBlueprint<TQDPlaceableTemplate>("lever", "Lever"), 2);
    r_plot.InsertProp(MakeProp("oldring", "OldRing"), -1);
    r_plot.InsertProp(MakeProp("letter", "Letter"), -1);
    TPlotNode* l_pGive = AddNode(r_plot, l_quest.m_pElder, nullptr, true, "The elder gave me his ring.");
    l_pGive->SetItemGive(r_plot.GetProp(0));
    l_pGive->XP = 50;
    TPlotNode* l_pSingle = AddNode(r_plot, l_quest.m_pElder, l_pGive, true, "The elder spoke of a bandit.");
    l_pSingle->Conversation.IsSingle = true;
    TPlotNode* l_pEnemy = AddNode(r_plot, l_quest.m_pBandit, l_pSingle, true, "I slew the bandit.");
    l_pEnemy->Enemy = true;
    l_pEnemy->XP = 100;
    TPlotNode* l_pKillable = AddNode(r_plot, l_quest.m_pBandit, l_pEnemy, true, "The bandit had a letter.");
    l_pKillable->Killable = true;
    l_pKillable->SetItemGive(r_plot.GetProp(1));
    TPlotNode* l_pDoor = AddNode(r_plot, l_quest.m_pDoor, l_pKillable, false, "The cellar is open.");
    // The door's node has no conversation; the lever is tied to it only through this pointer and
    // has no node of its own.
    l_pDoor->Unlocker = l_quest.m_pLever;
    l_pDoor->XP = 10;
    l_pDoor->JournalEnd = true;
    l_quest.m_apNodes[0] = l_pGive;
    l_quest.m_apNodes[1] = l_pSingle;
    l_quest.m_apNodes[2] = l_pEnemy;
    l_quest.m_apNodes[3] = l_pKillable;
    l_quest.m_apNodes[4] = l_pDoor;
    return l_quest;
}

class PlotFixture : public qdv::test::ToolsetFixture {
protected:
    // The order matters: the folder is filled before it is registered, and the talk table is
    // written before it is opened. A failed ASSERT ends SetUp, and the test body is then not run.
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        ASSERT_TRUE(qdv::test::InstallRulesData(m_install));
        for (const char* l_pScript : {"qdscript.nss", "qd_i0_plotwizard.nss"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string("override/") + l_pScript, RulesFile(l_pScript))) << l_pScript;
        }
        ASSERT_EQ(m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:")), 1);
        ASSERT_TRUE(m_install.WriteFile("talk.tlk", qdv::test::BuildNumberedTalkTable(m_nTalkEntries)));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:talk"), 1);
        // The global borrows the fixture's own table, so TearDown has to reset it before m_talk is
        // destroyed.
        g_pTlkTable = &m_talk;
    }

    void TearDown() override
    {
        g_pTlkTable = nullptr;
        ToolsetFixture::TearDown();
    }

    CTlkTable m_talk;
    // The editor's windows name references up to 70000.
    uint32_t m_nTalkEntries = 4000;
};

}  // namespace plot_test
