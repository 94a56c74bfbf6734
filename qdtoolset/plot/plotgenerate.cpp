// Plot generation in memory: every text and conversation of a plot into the prewrite records of
// its nodes and cast members.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/plotmodel.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/scriptcreator.h"
#include "tavbase/tavresman.h"

namespace plotgenerate_cpp {

// Turns a plot held in memory into conversation lines, script texts, journal entries and item
// names, without writing files here. Prepare checks the plot, resets the cast members, numbers the
// nodes and then has each node generate its part. Conversation scripts go to the node's own
// prewrite record, while death, open and used bodies pile up on cast members, because several
// nodes can share one member. Only after the last node are the fallback greetings added and the
// piled-up bodies joined into scripts. The node number ties it together: it is the journal entry
// ID and the value that the generated scripts store and compare as plot state.
constexpr const char* kEnemyEndScript = "qd_g0_plotcnvend";
// Passed to both GetNewResRef and Exists, so a name is proposed and tested within the same
// resource type.
constexpr int32_t kItemResType = 2025;

// The format attribute makes the compiler check the arguments against the format string, which
// matters because std::string and CTavString must be passed as C strings.
std::string Printf(const char* a_pFormat, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* a_pFormat, ...)
{
    va_list l_args;
    va_start(l_args, a_pFormat);
    // The first vsnprintf call only measures the text and uses up its argument list, so it gets a
    // copy and l_args stays fresh for the second call.
    va_list l_copy;
    va_copy(l_copy, l_args);
    const int l_nSize = std::vsnprintf(nullptr, 0, a_pFormat, l_copy);
    va_end(l_copy);
    std::string l_sText(l_nSize > 0 ? static_cast<size_t>(l_nSize) : 0, '\0');
    if (l_nSize > 0) {
        // The size includes the terminator, which lands on the string's own closing null. For
        // "%d;" with 12 the first pass gives 3, the string holds 3 characters and 4 bytes are
        // offered here. A zero or failed measurement gives an empty string.
        std::vsnprintf(l_sText.data(), l_sText.size() + 1, a_pFormat, l_args);
    }
    va_end(l_args);
    return l_sText;
}

// A generated name is always a plain resource name.
CTavString ResName(const CTavString& a_sText)
{
    const CTavString l_sName = ResRefToString(MakeValidResRef(a_sText, 0, CTavString()));
    return l_sName.IsEmpty() ? CTavString("plot") : l_sName;
}

std::string Lit(const CTavString& a_sText)
{
    // Prefixes, tags and resource names pass through here before they are put between quotes in a
    // generated script.
    return PlotScriptLiteral(a_sText);
}

// Adds an NPC entry (or a player reply) under the parent and answers it.
SyncStruct* AddLine(TDataFile& r_data, bool a_bReply, int32_t a_nParent, const char* a_pComment,
                    const CTavString& a_sCondition, const CTavString& a_sAction, const CTavLocString& a_sText)
{
    auto l_pDialogue = std::make_unique<TDialogue>();
    l_pDialogue->Comment = CTavString(a_pComment);
    l_pDialogue->Active = CResRef(a_sCondition);
    l_pDialogue->Script = CResRef(a_sAction);
    l_pDialogue->Text = a_sText;
    // The parent is an index into the list of the other kind: an entry hangs under a reply index,
    // a reply under an entry index, and -1 means the root. The last argument is 1 for a reply and
    // 0 for an entry.
    std::unique_ptr<SyncStruct> l_pNode =
        std::make_unique<SyncStruct>(std::move(l_pDialogue), a_nParent, -1, a_bReply ? uint8_t{1} : uint8_t{0});
    return r_data.AddNode(l_pNode, true);
}

// Root entries are shown from the highest position down: the entry goes to the place a_nPlace
// counted from the top (clamped to the count).
void PlaceAtRoot(TDataFile& r_data, SyncStruct* a_pEntry, int32_t a_nPlace)
{
    if (a_pEntry == nullptr) {
        return;
    }
    // The entry must already be in the root list. The count then includes it and is at least 1,
    // which std::clamp needs for its range of 0 to count - 1.
    const int32_t l_nCount = r_data.Entries->GetChildren(-1, nullptr);
    const int32_t l_nPlace = std::clamp(a_nPlace, 0, l_nCount - 1);
    // Turns a place counted from the top into a list position: with four root entries, place 0
    // becomes position 3 and place 3 becomes position 0.
    r_data.SetPosition(a_pEntry, l_nCount - 1 - l_nPlace);
}

// One complete script from the gathered bodies: one main function, each body in a block of its
// own when there are several (their declarations would clash otherwise).
std::string JoinBodies(const std::vector<std::string>& a_bodies, bool a_bInclude)
{
    // No bodies means no script at all, rather than a script with an empty main.
    if (a_bodies.empty()) {
        return std::string();
    }
    std::string l_sText;
    TScriptCreator l_writer;
    if (a_bInclude) {
        l_writer.AddInclude(&l_sText, kPlotWizardInclude);
    }
    l_writer.BeginMain(&l_sText);
    for (const std::string& r_sBody : a_bodies) {
        const std::vector<std::string> l_lines = SplitTextLines(r_sBody.data(), r_sBody.size());
        // Two unlock bodies, for example, both declare oTarget and could not stand in one scope. A
        // single body needs no extra block.
        if (a_bodies.size() > 1) {
            l_writer.AddLine(&l_sText, "{");
            l_writer.SetIndent(l_writer.GetIndent() + 1);
        }
        for (const std::string& r_sLine : l_lines) {
            l_writer.AddLine(&l_sText, r_sLine);
        }
        if (a_bodies.size() > 1) {
            l_writer.EndBlock(&l_sText);
        }
    }
    l_writer.EndBlock(&l_sText);
    return l_sText;
}

}  // namespace plotgenerate_cpp

// ---- names ----

CTavString TPlotNode::GetShowResRef() const
{
    return plotgenerate_cpp::ResName(Tag + "_show");
}

CTavString TPlotNode::GetAcceptResRef() const
{
    return plotgenerate_cpp::ResName(Tag + "_show_y");
}

CTavString TPlotNode::GetActionResRef() const
{
    return plotgenerate_cpp::ResName(Tag + "_action");
}

namespace plotgenerate_cpp {

CTavString MemberName(const TPlotCastMember& a_member, const char* a_pSuffix)
{
    CTavString l_sName;
    // CastID must be set by now, as it keeps the names of members apart. Prefix "ab_", ID 2 and
    // suffix "ondeath" give "ab_c002ondeath", which ResName then turns into a resource name.
    l_sName.Format("%sc%03d%s", a_member.Summary != nullptr ? a_member.Summary->Prefix.CStr() : "", a_member.CastID,
                   a_pSuffix);
    return ResName(l_sName);
}

}  // namespace plotgenerate_cpp

CTavString TPlotCastMember::GetConversationResRef() const
{
    return plotgenerate_cpp::MemberName(*this, GetTag().CStr());
}

CTavString TPlotCastMember::GetPlotlessResRef() const
{
    return plotgenerate_cpp::MemberName(*this, "plotless");
}

CTavString TPlotCastMember::GetDeathResRef() const
{
    return plotgenerate_cpp::MemberName(*this, "ondeath");
}

CTavString TPlotCastMember::GetOpenResRef() const
{
    return plotgenerate_cpp::MemberName(*this, "onopen");
}

CTavString TPlotCastMember::GetUsedResRef() const
{
    return plotgenerate_cpp::MemberName(*this, "onused");
}

// ---- predicates ----

bool TPlotNode::HasJournalEntry() const
{
    // A text with no strings of its own still counts when it refers to a string by number; -1
    // stands for no such reference.
    return JournalEntry.GetStringCount() > 0 || JournalEntry.m_nStringRef != -1;
}

bool TPlotNode::HasValidGiveItem() const
{
    return ItemGiveResRef.IsValid();
}

bool TPlotNode::ItemObtainedElsewhere() const
{
    // True when getting the item, not finishing the talk, completes the node. WriteActions then
    // leaves out the plot state and the experience, and GenerateAcquireLine puts both into the
    // acquire line instead.
    return ItemLoot != nullptr || (HasValidGiveItem() && (ItemGivePickable || Enemy || Killable));
}

bool TPlotNode::JournalInConversation() const
{
    // The conversation may write the journal only where the talk itself completes the node. For an
    // enemy, loot, a carried item or an unlocked object, a later event does so, and an entry made
    // during the talk would come too early.
    return HasJournalEntry() && !Enemy && ItemLoot == nullptr && Unlocker == nullptr &&
           !(HasValidGiveItem() && (Killable || ItemGivePickable));
}

// ---- plot ----

CTavString TPlotSummary::MakeUniqueItemResRef(const CTavString& a_sName, std::vector<CTavString>& r_run) const
{
    using namespace plotgenerate_cpp;
    CResRef l_cCandidate(ResName(a_sName));
    if (g_pTavResMan != nullptr) {
        CResRef l_cNew;
        // The resource manager's proposal replaces the plain name only when the call reports
        // success and the result is valid; otherwise the plain name goes on to the checks below.
        if (g_pTavResMan->GetNewResRef(CResRef(ResName(a_sName)), kItemResType, l_cNew) != 0 && l_cNew.IsValid()) {
            l_cCandidate = l_cNew;
        }
    }
    CTavString l_sCandidate = ResRefToString(l_cCandidate);
    CTavString l_sBase = l_sCandidate;
    int32_t l_nCounter = 0;
    if (l_sCandidate.GetLength() >= 3) {
        const CTavString l_sDigits = l_sCandidate.Right(3);
        bool l_bNumber = true;
        for (int i = 0; i < 3; ++i) {
            l_bNumber = l_bNumber && l_sDigits[i] >= '0' && l_sDigits[i] <= '9';
        }
        // Three characters make way for three digits, so a name of three or more characters keeps
        // its length: "sword" continues as "sw000", and "ring004" as "ring" with the counter at 4.
        l_sBase = l_sCandidate.Left(l_sCandidate.GetLength() - 3);
        l_nCounter = l_bNumber ? l_sDigits.AsINT() : 0;
    }
    // Names handed out earlier in this run are checked as well as existing resources, since two
    // new items may ask for the same name before the resource manager knows either.
    const auto l_taken = [&r_run](const CTavString& a_sCandidate) {
        if (std::find(r_run.begin(), r_run.end(), a_sCandidate) != r_run.end()) {
            return true;
        }
        return g_pTavResMan != nullptr && g_pTavResMan->Exists(CResRef(a_sCandidate), kItemResType, nullptr) != 0;
    };
    // The counter is bounded: a thousand names of one base are all the three digits give.
    while (l_taken(l_sCandidate) && l_nCounter < 1000) {
        // With "ring004" taken, the first pass builds "ring004" again, which is still taken, and
        // the second tries "ring005".
        l_sCandidate.Format("%s%03d", l_sBase.CStr(), l_nCounter);
        ++l_nCounter;
    }
    r_run.push_back(l_sCandidate);
    return l_sCandidate;
}

// Returns false at the first broken node, with the reason in r_pMessage if the caller passed one.
// The steps after the check depend on their order: IDs and fresh records first, then item names,
// node numbers, node generation and finally the greetings and joined scripts.
bool TPlotSummary::Prepare(CTavString* r_pMessage)
{
    // Every node needs a member and a prerequisite standing before it; a broken plot is refused
    // before anything is made.
    for (size_t k = 0; k < Nodes.size(); ++k) {
        const TPlotNode& r_node = *Nodes[k];
        const int32_t l_nPreReq = IndexOfNode(r_node.PreReq);
        CTavString l_sProblem;
        if (r_node.CastMember == nullptr || IndexOfCast(r_node.CastMember) < 0) {
            l_sProblem.Format("Plot node %d has no cast member.", static_cast<int>(k + 1));
        } else if (r_node.PreReq != nullptr && (l_nPreReq < 0 || l_nPreReq >= static_cast<int32_t>(k))) {
            // The index must be lower than the node's own, which also rules out cycles and a node
            // that waits for itself. Node 3 has index 2, so its prerequisite must have index 0 or
            // 1.
            l_sProblem.Format("The prerequisite of plot node %d is not a node before it.", static_cast<int>(k + 1));
        }
        if (!l_sProblem.IsEmpty()) {
            if (r_pMessage != nullptr) {
                *r_pMessage = l_sProblem;
            }
            return false;
        }
    }
    // This replaces the journal of an earlier run, so JournalCategory has to be fetched again
    // before any node adds its entry.
    Journal = std::make_unique<TJournalFile>();
    Journal->Load(CTavString());
    if (JournalTag.IsEmpty()) {
        // The tag falls back to at most 32 characters of the plot name, and only when none is set,
        // so a chosen tag is kept.
        JournalTag = PlotLocText(Name).Left(32);
    }
    JournalCategory = Journal->AddCategory();
    JournalCategory->Name = JournalName;
    JournalCategory->Tag = JournalTag;
    if (AcquireLines == nullptr) {
        AcquireLines = std::make_unique<std::vector<std::string>>();
    }
    MergeAcquireScript();
    for (size_t i = 0; i < Cast.size(); ++i) {
        // The ID and the summary go into every script name of the member, so they are set before
        // any node generates. BeginPrewrite also drops what an earlier run gathered; without it,
        // bodies would pile up twice.
        Cast[i]->CastID = static_cast<int32_t>(i);
        Cast[i]->Summary = this;
        Cast[i]->BeginPrewrite();
    }
    std::vector<CTavString> l_run;
    for (const auto& r_pProp : Props) {
        if (r_pProp->Item != nullptr && r_pProp->NewItem) {
            r_pProp->Item->TemplateResRef = CResRef(MakeUniqueItemResRef(r_pProp->Item->TemplateResRef.GetResRefStr(), l_run));
            // Clearing the flag keeps the name stable: a second Prepare does not rename the item.
            // Names are settled before the nodes write scripts that quote item resource names.
            r_pProp->NewItem = false;
        }
    }
    for (size_t k = 0; k < Nodes.size(); ++k) {
        Nodes[k]->Summary = this;
        // Numbers start at 1 because an unset local integer reads as 0 in a script, so state 0
        // means that no node has been completed.
        Nodes[k]->SetNumber(static_cast<int32_t>(k + 1));
    }
    for (const auto& r_pNode : Nodes) {
        r_pNode->Generate();
    }
    for (const auto& r_pMember : Cast) {
        // This waits for all nodes: the plotless condition depends on StartsPlot, the fallbacks
        // must go below the node greetings, and a node can add bodies to its unlocker as well as
        // to its own member.
        r_pMember->AddGreetings();
        r_pMember->FinishScripts();
    }
    return true;
}

// ---- node ----

bool TPlotNode::Generate()
{
    ScriptCreator = std::make_unique<TScriptCreator>();
    Prewrite = std::make_unique<TPlotNodePrewriteData>();
    // Generation needs the member's record from BeginPrewrite and a prerequisite that already has
    // its number, because that number is written into the conditions.
    if (CastMember == nullptr || CastMember->Prewrite == nullptr || (PreReq != nullptr && PreReq->Number < 1)) {
        return false;
    }
    if (PreReq == nullptr) {
        // Read later by GeneratePlotlessCondition, which must then also look at the "began" flag.
        CastMember->StartsPlot = true;
    }
    SetItemGive(ItemGive);
    SetItemTake(ItemTake);
    SetItemLoot(ItemLoot);
    if (HasConv) {
        // A door or placeable without a conversation of its own advances the plot when it is
        // opened. A placeable with loot is left out, since there taking the item does it through
        // the acquire line.
        BuildConversation();
    } else if (CastKind == TPlotCastMember::kDoor || (CastKind == TPlotCastMember::kPlaceable && ItemLoot == nullptr)) {
        GenerateOpenScript();
        if (Unlocker != nullptr && Unlocker->Prewrite != nullptr) {
            if (UnlockerConv) {
                BuildConversation();
            }
            GenerateUnlockScript();
        }
    }
    if (Enemy) {
        GenerateDeathScript();
    }
    if (HasValidGiveItem() || ItemLoot != nullptr) {
        GenerateAcquireLine();
    }
    if (HasJournalEntry()) {
        AddJournalEntry();
    }
    return true;
}

void TPlotNode::BuildConversation()
{
    using namespace plotgenerate_cpp;
    // With an unlocker set, the lines go into the unlocker's conversation, not into that of the
    // door or placeable it opens.
    TPlotCastMember* l_pOwner = Unlocker != nullptr ? Unlocker : CastMember;
    if (l_pOwner == nullptr || l_pOwner->Prewrite == nullptr) {
        return;
    }
    TDataFile& r_data = *l_pOwner->Prewrite->Conversation;
    if (Conversation.IsFreeForm) {
        if (Conversation.FreeForm != nullptr) {
            // A free-form conversation is merged as it stands: no greeting, condition or action
            // script is generated for it.
            r_data.Merge(nullptr, Conversation.FreeForm.get());
        }
        return;
    }
    SyncStruct* l_pGreeting = AddLine(r_data, false, -1, "Greeting node. Must stay at root level.",
                                      GenerateGreetCondition(), CTavString(), Conversation.Greet);
    // Greetings follow node order from the top. If a member has only nodes 1 and 3, their places
    // are 0 and 2, and the second is clamped to 1.
    PlaceAtRoot(r_data, l_pGreeting, Number - 1);
    if (!Conversation.IsSingle && l_pGreeting != nullptr) {
        // Children name their parent by index, so the index is looked up only after PlaceAtRoot
        // has moved the greeting.
        const int32_t l_nGreeting = r_data.Entries->IndexOf(l_pGreeting);
        SyncStruct* l_pAccept = AddLine(r_data, true, l_nGreeting, "Appears only if PC has required item",
                                        GenerateAcceptCondition(), CTavString(), Conversation.Accept);
        SyncStruct* l_pAction =
            AddLine(r_data, false, r_data.Replies->IndexOf(l_pAccept),
                    "Action node. Item exchanges, journal updates, and other scripted actions happen here.", CTavString(),
                    GenerateActionScript(), Conversation.Action);
        if (l_pAction != nullptr && JournalInConversation()) {
            l_pAction->Dialogue->Quest = Summary->JournalTag;
            // Must equal the ID that AddJournalEntry gives the entry, or the conversation would
            // point to the wrong journal text.
            l_pAction->Dialogue->QuestEntry = Number;
        }
        // Rejecting runs no script and changes no state, so the conditions of the greeting are
        // left as they were.
        AddLine(r_data, true, l_nGreeting, "Rejection node", CTavString(), CTavString(), Conversation.Reject);
    }
    if (Enemy) {
        // Set for both the normal end and the abort, so breaking off the talk runs the same script
        // as finishing it.
        r_data.EndConversation = CResRef(kEnemyEndScript);
        r_data.EndConverAbort = CResRef(kEnemyEndScript);
    }
}

namespace plotgenerate_cpp {

// Puts the condition body into a function of its own. NWScript has no nested functions, so this
// must come before BeginConditional, at indent 0. The body is appended as it is, without going
// through the writer's indentation.
void WrapAdditionalCondition(TScriptCreator& r_writer, std::string& r_sText, const CTavString& a_sBody)
{
    r_writer.SetIndent(0);
    r_writer.AddLine(&r_sText, "int PWAdditionalCondition()\n{");
    r_writer.SetIndent(1);
    r_sText += a_sBody.CStr();
    r_writer.EndBlock(&r_sText);
}

}  // namespace plotgenerate_cpp

// Fills ShowText and returns the script's name for the greeting. For a single greeting the script
// also carries out the node's actions, as no action node exists to do it.
CTavString TPlotNode::GenerateGreetCondition()
{
    using namespace plotgenerate_cpp;
    std::string& r_sText = Prewrite->ShowText;
    TScriptCreator& r_writer = *ScriptCreator;
    const std::string l_sPrefix = Lit(Summary->Prefix);
    if (Conversation.IsSingle) {
        // Only a single greeting calls the PW helpers, through WriteActions; the plain condition
        // needs no include.
        r_writer.AddInclude(&r_sText, kPlotWizardInclude);
    }
    r_sText += Conversation.HeaderGreet.CStr();
    if (!Conversation.CondGreet.IsEmpty()) {
        WrapAdditionalCondition(r_writer, r_sText, Conversation.CondGreet);
    }
    r_writer.BeginConditional(&r_sText);
    if (PreReq != nullptr && PreReqIsConv) {
        const CTavString l_sTag = PreReq->CastMember != nullptr ? PreReq->CastMember->GetTag() : CTavString();
        // The tagged state records the talk with that member, while the plain "state" below moves
        // when the node is completed. If node 2 sends the player to fetch an item, a node that
        // needs only the talk opens at once; one that needs completion waits for the item.
        r_writer.AddLine(&r_sText, Printf("int nShow = GetLocalInt(GetPCSpeaker(), \"%sstate_%s\") >= %d;",
                                          l_sPrefix.c_str(), Lit(l_sTag).c_str(), PreReq->Number));
    } else if (PreReq != nullptr) {
        r_writer.AddLine(&r_sText, Printf("int nShow = GetLocalInt(GetPCSpeaker(), \"%sstate\") >= %d;",
                                          l_sPrefix.c_str(), PreReq->Number));
    } else {
        // The flag sits on the speaking object, not on the player, so once anyone has started the
        // plot this greeting is closed to everyone.
        r_writer.AddLine(&r_sText, Printf("int nShow = !GetLocalInt(OBJECT_SELF, \"%sbegan\");", l_sPrefix.c_str()));
    }
    if (!Conversation.CondGreet.IsEmpty()) {
        r_writer.AddLine(&r_sText, "nShow = nShow && PWAdditionalCondition();");
    }
    if (Conversation.IsSingle && Unlocker == nullptr) {
        // The actions sit behind nShow because the engine runs this script to decide on the
        // greeting; unguarded, they would also happen when it is not shown.
        r_writer.AddLine(&r_sText, "if (nShow)");
        r_writer.AddLine(&r_sText, "{");
        r_writer.SetIndent(r_writer.GetIndent() + 1);
        WriteActions(&r_sText);
        if (JournalInConversation()) {
            r_writer.AddLine(&r_sText, Printf("AddJournalQuestEntry(\"%s\", %d, GetPCSpeaker(), TRUE, FALSE, FALSE);",
                                              Lit(Summary->JournalTag).c_str(), Number));
        }
        r_writer.SetIndent(r_writer.GetIndent() - 1);
        r_writer.AddLine(&r_sText, "}");
    }
    r_writer.AddLine(&r_sText, "return nShow;");
    r_writer.EndBlock(&r_sText);
    return GetShowResRef();
}

CTavString TPlotNode::GenerateAcceptCondition()
{
    using namespace plotgenerate_cpp;
    const bool l_bEnemyPreReq = PreReq != nullptr && PreReq->Enemy;
    const bool l_bTake = !ItemTakeTag.IsEmpty();
    // With no gold, no item and no enemy to defeat first there is nothing to test, so the reply
    // gets an empty script name and no script is made.
    if (GoldTake <= 0 && !l_bTake && !l_bEnemyPreReq) {
        return CTavString();
    }
    std::string& r_sText = Prewrite->AcceptText;
    TScriptCreator& r_writer = *ScriptCreator;
    r_sText += Conversation.HeaderAccept.CStr();
    if (!Conversation.CondAccept.IsEmpty()) {
        WrapAdditionalCondition(r_writer, r_sText, Conversation.CondAccept);
    }
    r_writer.BeginConditional(&r_sText);
    const std::string l_sItemLine =
        Printf("int nShow = OBJECT_INVALID != GetItemPossessedBy(GetPCSpeaker(), \"%s\");", Lit(ItemTakeTag).c_str());
    if (l_bTake && GoldTake <= 0) {
        r_writer.AddLine(&r_sText, l_sItemLine);
    } else if (!l_bTake && GoldTake >= 1) {
        r_writer.AddLine(&r_sText, Printf("int nShow = GetGold(GetPCSpeaker()) >= %d;", GoldTake));
    } else if (l_bTake) {
        // Both demands must hold: an item plus 50 gold gives the possession line, followed by a
        // line that adds GetGold >= 50.
        r_writer.AddLine(&r_sText, l_sItemLine);
        r_writer.AddLine(&r_sText, Printf("nShow = nShow && (GetGold(GetPCSpeaker()) >= %d);", GoldTake));
    } else {
        // Reached only for an enemy prerequisite, so PreReq is not null here. Its death script
        // sets the state to its number, so this tests that the enemy has been killed.
        r_writer.AddLine(&r_sText, Printf("int nShow = GetLocalInt(GetPCSpeaker(), \"%sstate\") >= %d;",
                                          Lit(Summary->Prefix).c_str(), PreReq->Number));
    }
    if (!Conversation.CondAccept.IsEmpty()) {
        r_writer.AddLine(&r_sText, "nShow = nShow && PWAdditionalCondition();");
    }
    r_writer.AddLine(&r_sText, "return nShow;");
    r_writer.EndBlock(&r_sText);
    return GetAcceptResRef();
}

CTavString TPlotNode::GenerateActionScript()
{
    std::string& r_sText = Prewrite->ActionText;
    TScriptCreator& r_writer = *ScriptCreator;
    // The include is needed for the PWSetMin and PWGiveExperience helpers that WriteActions calls.
    r_writer.AddInclude(&r_sText, kPlotWizardInclude);
    r_sText += Conversation.HeaderAction.CStr();
    r_writer.BeginMain(&r_sText);
    WriteActions(&r_sText);
    r_writer.EndBlock(&r_sText);
    return GetActionResRef();
}

// Shared by the action script and the single greeting's condition. It writes statements only, so
// the caller must have opened a function in which GetPCSpeaker is valid.
void TPlotNode::WriteActions(std::string* r_pText)
{
    using namespace plotgenerate_cpp;
    if (r_pText == nullptr) {
        return;
    }
    TScriptCreator& r_writer = *ScriptCreator;
    const std::string l_sPrefix = Lit(Summary->Prefix);
    if (PreReq == nullptr) {
        // Closes the greeting condition of a node without prerequisite, which tests this same
        // flag.
        r_writer.AddLine(r_pText, Printf("SetLocalInt(OBJECT_SELF, \"%sbegan\", %d);", l_sPrefix.c_str(), Number));
    }
    if (!ItemTakeTag.IsEmpty()) {
        r_writer.AddLine(r_pText, Printf("object oItemToTake = GetItemPossessedBy(GetPCSpeaker(), \"%s\");",
                                         Lit(ItemTakeTag).c_str()));
        r_writer.AddLine(r_pText, "DestroyObject(oItemToTake);");
    }
    // Without a pickable item or killable owner, the item is created from its resource name.
    // Otherwise the owner already carries it, so it is found by tag and handed over, which avoids
    // a second copy.
    if (HasValidGiveItem() && !ItemGivePickable && !Killable) {
        r_writer.AddLine(r_pText, Printf("CreateItemOnObject(\"%s\", GetPCSpeaker());",
                                         Lit(ItemGiveResRef.GetResRefStr()).c_str()));
    } else if (!ItemGiveTag.IsEmpty() && (ItemGivePickable || Killable)) {
        r_writer.AddLine(r_pText, Printf("object oItemToGive = GetItemPossessedBy(OBJECT_SELF, \"%s\");",
                                         Lit(ItemGiveTag).c_str()));
        r_writer.AddLine(r_pText, "ActionGiveItem(oItemToGive, GetPCSpeaker());");
    }
    if (GoldTake > 0) {
        r_writer.AddLine(r_pText, Printf("TakeGoldFromCreature(%d, GetPCSpeaker());", GoldTake));
    }
    if (GoldGive > 0) {
        r_writer.AddLine(r_pText, Printf("GiveGoldToCreature(GetPCSpeaker(), %d);", GoldGive));
    }
    const CTavString l_sTag = CastMember != nullptr ? CastMember->GetTag() : CTavString();
    r_writer.AddLine(r_pText, Printf("PWSetMinLocalIntPartyPCSpeaker(\"%sstate_%s\", %d);", l_sPrefix.c_str(),
                                     Lit(l_sTag).c_str(), Number));
    // The plain state moves here only if the talk completes the node. For enemies the death script
    // does it, and for items gained elsewhere the acquire line.
    if (!ItemObtainedElsewhere() && !Enemy && !Killable) {
        r_writer.AddLine(r_pText, Printf("PWSetMinLocalIntPartyPCSpeaker(\"%sstate\", %d);", l_sPrefix.c_str(), Number));
        if (XP != 0) {
            r_writer.AddLine(r_pText, Printf("PWGiveExperienceParty(GetPCSpeaker(), %d);", XP));
        }
    }
    if (Enemy) {
        // A single greeting has no replies to wait for, so the owner attacks at once. In a longer
        // talk only a flag is set, as the conversation is still running.
        if (Conversation.IsSingle) {
            r_writer.AddLine(r_pText, "ChangeToStandardFaction(OBJECT_SELF, STANDARD_FACTION_HOSTILE);");
            r_writer.AddLine(r_pText, "ActionAttack(GetPCSpeaker());");
        } else {
            r_writer.AddLine(r_pText, "SetLocalInt(OBJECT_SELF, \"GoHostile\", TRUE);");
        }
    }
    if (!Conversation.ActAction.IsEmpty()) {
        // The extra block gives the custom action its own scope, so its variables cannot clash
        // with oItemToTake or oItemToGive.
        r_writer.AddLine(r_pText, "{");
        r_writer.SetIndent(r_writer.GetIndent() + 1);
        *r_pText += Conversation.ActAction.CStr();
        r_writer.EndBlock(r_pText);
    }
}

CTavString TPlotNode::GenerateDeathScript()
{
    using namespace plotgenerate_cpp;
    // With loot, the acquire line completes the node, so the kill must not advance the plot.
    if (ItemLoot != nullptr || CastMember == nullptr || CastMember->Prewrite == nullptr) {
        return CTavString();
    }
    const std::string l_sPrefix = Lit(Summary->Prefix);
    // A death has no conversation partner, so the killer stands in for GetPCSpeaker in every line.
    std::string l_sBody = Printf("AddJournalQuestEntry(\"%s\", %d, GetLastKiller(), TRUE);\n",
                                 Lit(Summary->JournalTag).c_str(), Number);
    l_sBody += Printf("PWSetMinLocalIntParty(GetLastKiller(), \"%sstate\", %d);\n", l_sPrefix.c_str(), Number);
    if (XP != 0) {
        l_sBody += Printf("PWGiveExperienceParty(GetLastKiller(), %d);\n", XP);
    }
    CastMember->Prewrite->DeathBodies.push_back(l_sBody);
    CastMember->Prewrite->DeathInclude = true;
    return CastMember->GetDeathResRef();
}

void TPlotNode::GenerateOpenScript()
{
    using namespace plotgenerate_cpp;
    if (CastMember == nullptr || CastMember->Prewrite == nullptr) {
        return;
    }
    // One helper call carries state, journal tag, node number and experience. Like the death
    // bodies, it is added to a list so that several nodes can share one door.
    CastMember->Prewrite->OpenBodies.push_back(
        Printf("PWSetMinLocalIntAndJournalForOpenerParty(\"%sstate\", \"%s\", %d, %d);\n", Lit(Summary->Prefix).c_str(),
               Lit(Summary->JournalTag).c_str(), Number, XP));
    CastMember->Prewrite->OpenInclude = true;
}

void TPlotNode::GenerateUnlockScript()
{
    using namespace plotgenerate_cpp;
    if (Unlocker == nullptr || Unlocker->Prewrite == nullptr) {
        return;
    }
    const CTavString l_sTag = CastMember != nullptr ? CastMember->GetTag() : CTavString();
    std::string l_sBody = Printf("object oTarget = GetNearestObjectByTag(\"%s\");\n", Lit(l_sTag).c_str());
    l_sBody += "SetLocked(oTarget, FALSE);\n";
    if (Unlocker->ConversationNodeCount > 0) {
        l_sBody += "ActionStartConversation(GetLastUsedBy());\n";
    }
    // The script belongs to the unlocker, while the door or placeable appears in it only by tag.
    // This body calls no PW helper, so UsedInclude is left alone.
    Unlocker->Prewrite->UsedBodies.push_back(l_sBody);
}

void TPlotNode::GenerateAcquireLine()
{
    using namespace plotgenerate_cpp;
    if (!ItemObtainedElsewhere()) {
        return;
    }
    const CTavString l_sJournal = HasJournalEntry() ? Summary->JournalTag : CTavString();
    const CTavString l_sItemTag =
        ItemLoot != nullptr ? (ItemLoot->Item != nullptr ? ItemLoot->Item->Tag : CTavString()) : ItemGiveTag;
    // With prefix "ab_", journal tag "abj", node 4, item tag "RING" and 100 experience, the
    // arguments become "ab_state", "abj", 4, "RING", 100. Without a journal entry the second
    // argument is an empty string.
    Prewrite->AcquireLine =
        Printf("PWSetMinLocalIntAndJournalForItemAcquired(\"%sstate\", \"%s\", %d, \"%s\", %d);",
               Lit(Summary->Prefix).c_str(), Lit(l_sJournal).c_str(), Number, Lit(l_sItemTag).c_str(), XP);
    Summary->AddAcquireLine(Prewrite->AcquireLine);
}

void TPlotNode::AddJournalEntry()
{
    if (Summary == nullptr || Summary->JournalCategory == nullptr) {
        return;
    }
    TJournalEntry* l_pEntry = Summary->JournalCategory->AddEntry();
    l_pEntry->SetID(Number);
    l_pEntry->Finish = JournalEnd;
    l_pEntry->Text = JournalEntry;
}

// ---- cast member ----

void TPlotCastMember::BeginPrewrite()
{
    Prewrite = std::make_unique<TPlotCastPrewriteData>();
}

void TPlotCastMember::AddGreetings()
{
    using namespace plotgenerate_cpp;
    if (Prewrite == nullptr) {
        return;
    }
    TDataFile& r_data = *Prewrite->Conversation;
    SyncStruct* l_pPlotless =
        AddLine(r_data, false, -1, "Plotless greeting", GeneratePlotlessCondition(), CTavString(), GreetPlotless);
    PlaceAtRoot(r_data, l_pPlotless, Summary != nullptr ? Summary->GetNodeCount() : 0);
    SyncStruct* l_pUndefined = AddLine(r_data, false, -1, "Undefined greeting", CTavString(), CTavString(), GreetUndefined);
    // This greeting has no condition and would fit every player, so it goes below the plotless
    // one, at the very bottom.
    PlaceAtRoot(r_data, l_pUndefined, r_data.Entries->GetChildren(-1, nullptr));
}

CTavString TPlotCastMember::GeneratePlotlessCondition()
{
    using namespace plotgenerate_cpp;
    TScriptCreator l_writer;
    std::string& r_sText = Prewrite->PlotlessText;
    const std::string l_sPrefix = Lit(Summary != nullptr ? Summary->Prefix : CTavString());
    l_writer.BeginConditional(&r_sText);
    // A starting member greets newcomers with the first node until the plot has begun, so the
    // plotless line must wait for "began". Other members use it for any player whose state is
    // still 0.
    if (StartsPlot) {
        l_writer.AddLine(&r_sText, Printf("return GetLocalInt(OBJECT_SELF, \"%sbegan\") && !GetLocalInt(GetPCSpeaker(), "
                                          "\"%sstate\");",
                                          l_sPrefix.c_str(), l_sPrefix.c_str()));
    } else {
        l_writer.AddLine(&r_sText, Printf("return !GetLocalInt(GetPCSpeaker(), \"%sstate\");", l_sPrefix.c_str()));
    }
    l_writer.EndBlock(&r_sText);
    return GetPlotlessResRef();
}

void TPlotCastMember::FinishScripts()
{
    using namespace plotgenerate_cpp;
    if (Prewrite == nullptr) {
        return;
    }
    // Joining replaces the texts, so it must run after the last node has added its bodies; later
    // additions would be missing from the scripts.
    Prewrite->DeathText = JoinBodies(Prewrite->DeathBodies, Prewrite->DeathInclude);
    Prewrite->OpenText = JoinBodies(Prewrite->OpenBodies, Prewrite->OpenInclude);
    Prewrite->UsedText = JoinBodies(Prewrite->UsedBodies, Prewrite->UsedInclude);
}
