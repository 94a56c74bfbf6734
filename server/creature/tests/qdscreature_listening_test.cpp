// Expressions of objects and spoken text reaching the listeners around a speaker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creaturefixture.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdslistenpattern.h"
#include "serverworld/qdsplaceable.h"

namespace qdscreature_listening_test {

using namespace qdv::test;

// Exercises numbered listen expressions, first on a lone object and then through speech broadcast
// in an area. The matching and GFF tests need no area: they use placeables on the stack and look
// at the expression list directly. The broadcast test puts objects into the area that SetUp
// registers, lets one of them speak and reads the result from the master's AI event queue, so no
// script has to run. Events stay queued until they are cleared, so a second broadcast needs an
// emptied queue first.
constexpr uint32_t kAreaId = 0x7e00;

struct HeardEvent {
    uint32_t m_oidListener;
    uint32_t m_oidSpeaker;
    // One more than the number of texts: a count of 2 comes with one text, string 1 of the event.
    int32_t m_nCount;
    int32_t m_nNumber;
    std::vector<std::string> m_texts;
};

class ListeningTest : public CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        m_pArea = new CQDSArea(kAreaId);
        // Registered under the same id that Place writes into each object, so the area can be
        // looked up from there.
        GetServerTavApp()->GetObjectArray()->AddObjectAtPos(kAreaId, m_pArea);
    }

    template <class T>
    T* Place(T* a_pObject, float a_fX, float a_fY = 0.0f, float a_fZ = 0.0f)
    {
        a_pObject->m_oidArea = kAreaId;
        // The position is set before the object joins the area, because the broadcast test relies
        // on the area's order by x.
        a_pObject->SetPosition(a_fX, a_fY, a_fZ, 1);
        a_pObject->m_bListening = 1;
        m_pArea->AddObject(a_pObject);
        return a_pObject;
    }

    // The script events of type 7 queued so far, in order.
    std::vector<HeardEvent> Heard()
    {
        std::vector<HeardEvent> l_events;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            const auto* l_pData = static_cast<const CQDScriptEvent*>(l_pEvent->m_pEventData);
            // The order of these tests matters: the cast pointer is only read once the event id
            // says it is a script event and the data is not null.
            if (l_pEvent->m_nEventId != QD_AI_EVENT_SCRIPT_EVENT || l_pData == nullptr ||
                l_pData->m_nType != 7) {
                continue;
            }
            HeardEvent l_heard{l_pEvent->m_oidObject, l_pEvent->m_oidCaller, l_pData->GetInteger(0),
                               l_pData->GetInteger(1), {}};
            // Starts at 1 because string 0 is not one of the matched parts.
            for (int32_t i = 1; i < l_heard.m_nCount; ++i) {
                l_heard.m_texts.emplace_back(l_pData->GetString(i).CStr());
            }
            l_events.push_back(l_heard);
        }
        return l_events;
    }

    CQDSArea* m_pArea = nullptr;
};

TEST_F(ListeningTest, ExpressionsKeepTheirFirstPlaceAndTheFirstMatchWins)
{
    CQDSPlaceable l_statue;
    EXPECT_EQ(l_statue.SetExpression(3, CTavString("hello**")), 0);
    EXPECT_EQ(l_statue.SetExpression(5, CTavString("**")), 0);
    EXPECT_EQ(l_statue.SetExpression(3, CTavString("bye**")), 0);
    // Three calls leave two records, since the second call for number 3 replaced the pattern
    // inside the existing record.
    ASSERT_EQ(l_statue.m_lstExpressions.num, 2);
    EXPECT_EQ(l_statue.m_lstExpressions[0]->m_nNumber, 3);
    EXPECT_STREQ(l_statue.m_lstExpressions[0]->m_sPattern.CStr(), "bye**");
    // Expression 3 stays first, so it wins over the catch-all set later.
    EXPECT_EQ(l_statue.MatchExpression(CTavString("Bye now")), 3);
    // Number 3 no longer knows "hello**", so the text falls through to the catch-all.
    EXPECT_EQ(l_statue.MatchExpression(CTavString("hello")), 5);
    // The captured part keeps the speaker's capital letter, not the pattern's spelling, and the
    // call for "hello" in between has not cleared it.
    EXPECT_STREQ(CQDSObject::GetCapturedText(l_statue.FindExpression(3), 1).CStr(), "Bye");
    EXPECT_EQ(l_statue.FindExpression(4), nullptr);
    // Null is what FindExpression gives for an unknown number, so the two calls can be chained
    // without a check.
    EXPECT_STREQ(CQDSObject::GetCapturedText(nullptr, 0).CStr(), "");
    // A broken pattern keeps its record, which then matches nothing.
    EXPECT_EQ(l_statue.SetExpression(5, CTavString("(")), -1001);
    // The old "**" would have matched, so -1 shows that the failed call did not leave the previous
    // pattern working.
    EXPECT_EQ(l_statue.MatchExpression(CTavString("hello")), -1);
}

TEST_F(ListeningTest, ExpressionListRoundTripsAndRefusesOversizedEntries)
{
    CQDSPlaceable l_source;
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, "GFF ", "V3.2"), 1);
    // Nothing at all for an empty list.
    ASSERT_EQ(l_source.SaveExpressions(&l_gff, &l_root), 1);
    CResGFFListRef l_list;
    EXPECT_EQ(l_gff.GetList(&l_list, &l_root, "ExpressionList"), 0);

    l_source.SetExpression(-4, CTavString("*n go"));
    l_source.SetExpression(9, CTavString("(a|b)"));
    CResGFFStructRef l_struct;
    // The filled list goes into a struct of its own, apart from the root that was saved without
    // one.
    ASSERT_EQ(l_gff.AddStruct(&l_struct, &l_root, "Obj", 0), 1);
    ASSERT_EQ(l_source.SaveExpressions(&l_gff, &l_struct), 1);
    ASSERT_EQ(l_gff.GetList(&l_list, &l_struct, "ExpressionList"), 1);
    CResGFFStructRef l_element;
    ASSERT_EQ(l_gff.GetListElement(&l_element, &l_list, 1), 1);
    EXPECT_EQ(l_gff.GetStructId(&l_element), 5u);
    // An oversized pattern among them is skipped with a log line.
    ASSERT_EQ(l_gff.AddListElement(&l_element, &l_list, 5), 1);
    l_gff.WriteFieldINT(&l_element, 12, "ExpressionId");
    // One character above the limit, the shortest length that must be refused.
    const std::string l_sHuge(CQDSObject::kMaxExpressionLength + 1, 'x');
    l_gff.WriteFieldCTavString(&l_element, CTavString(l_sHuge.c_str()), "ExpressionString");

    CQDSPlaceable l_loaded;
    // The loading object already has numbers 9 and 1, so the load has to merge: 9 gets the saved
    // pattern in its old first place, 1 stays, and -4 is appended as the third.
    l_loaded.SetExpression(9, CTavString("kept place"));
    l_loaded.SetExpression(1, CTavString("own"));
    // The load still reports success; the refused entry costs only itself.
    ASSERT_EQ(l_loaded.LoadExpressions(&l_gff, &l_struct), 1);
    ASSERT_EQ(l_loaded.m_lstExpressions.num, 3);
    EXPECT_EQ(l_loaded.m_lstExpressions[0]->m_nNumber, 9);
    EXPECT_STREQ(l_loaded.m_lstExpressions[0]->m_sPattern.CStr(), "(a|b)");
    EXPECT_EQ(l_loaded.m_lstExpressions[2]->m_nNumber, -4);
    EXPECT_EQ(l_loaded.FindExpression(12), nullptr);
    EXPECT_NE(LogText().find("Expression 12"), std::string::npos);
    // Neither "(a|b)" nor "own" fits, so the last entry is reached, where *n takes the 7.
    EXPECT_EQ(l_loaded.MatchExpression(CTavString("7 go")), -4);
}

TEST_F(ListeningTest, SpokenTextReachesTheListenersThatHearIt)
{
    CQDSCreature* l_pSpeaker = Place(NewCreature(), 10.0f);
    // The speaker listens too and would match its own words, yet no event for it is expected.
    l_pSpeaker->SetExpression(1, CTavString("**"));
    auto* l_pEdge = Place(new CQDSPlaceable, 13.0f, 4.0f);    // exactly 5 away
    // The offsets 5 and 0.1 give a distance of about 5.001, while the edge object's 3 and 4 give
    // exactly 5, which still counts.
    auto* l_pBeyond = Place(new CQDSPlaceable, 15.0f, 0.1f);  // just beyond
    auto* l_pDeaf = Place(new CQDSPlaceable, 11.0f);
    // It stands 1 away and gets a catch-all below, so this flag alone keeps it silent.
    l_pDeaf->m_bListening = 0;
    auto* l_pOther = Place(new CQDSPlaceable, 9.0f);
    CQDSCreature* l_pHearing = Place(NewCreature(), 7.0f);
    CQDSCreature* l_pUnaware = Place(NewCreature(), 8.0f);
    // The two entries differ in the second and third arguments; only the creature with the third
    // set hears another creature speak.
    l_pHearing->AddPerceptionEntry(l_pSpeaker->m_idSelf, 0, 1, 0, 0);
    l_pUnaware->AddPerceptionEntry(l_pSpeaker->m_idSelf, 1, 0, 0, 0);
    // Set before the catch-all that the loop adds, so number 1 is the one reported for this
    // listener.
    l_pEdge->SetExpression(1, CTavString("give *n gold**"));
    for (CQDSObject* l_pListener : std::vector<CQDSObject*>{l_pEdge, l_pBeyond, l_pDeaf, l_pHearing, l_pUnaware}) {
        l_pListener->SetExpression(2, CTavString("**"));
    }
    l_pOther->SetExpression(6, CTavString("never"));

    l_pSpeaker->BroadcastSpokenText(CTavString("Give 5 gold now"), 5.0f);
    const std::vector<HeardEvent> l_events = Heard();
    ASSERT_EQ(l_events.size(), 2u);
    // In the area's order by x.
    EXPECT_EQ(l_events[0].m_oidListener, l_pHearing->m_idSelf);
    EXPECT_EQ(l_events[0].m_nNumber, 2);
    EXPECT_EQ(l_events[0].m_nCount, 2);
    EXPECT_EQ(l_events[0].m_texts, std::vector<std::string>{"Give 5 gold now"});
    EXPECT_EQ(l_events[1].m_oidListener, l_pEdge->m_idSelf);
    EXPECT_EQ(l_events[1].m_oidSpeaker, l_pSpeaker->m_idSelf);
    EXPECT_EQ(l_events[1].m_nNumber, 1);
    // Literal stretches and wildcards are captured alike, and the parts joined together give the
    // spoken text again.
    EXPECT_EQ(l_events[1].m_texts, (std::vector<std::string>{"Give ", "5", " gold", " now"}));
    m_pMaster->ClearEventQueue();

    // A creature hears a non-creature speaker within its hearing range.
    l_pHearing->m_fHearingRange = 2.5f;  // 2 away
    l_pUnaware->m_fHearingRange = 0.5f;  // 1 away
    // The broadcast distance of 20 covers everyone, which leaves the creatures' own hearing ranges
    // to decide; no perception entry for this speaker is added.
    l_pOther->BroadcastSpokenText(CTavString("hi"), 20.0f);
    std::vector<uint32_t> l_heardBy;
    for (const HeardEvent& r_event : Heard()) {
        l_heardBy.push_back(r_event.m_oidListener);
    }
    EXPECT_EQ(l_heardBy, (std::vector<uint32_t>{l_pHearing->m_idSelf, l_pEdge->m_idSelf, l_pBeyond->m_idSelf}));
}

}  // namespace qdscreature_listening_test
