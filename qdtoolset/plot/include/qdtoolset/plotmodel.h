// A plot: a small quest composed from a cast (creatures, doors and placeables that take part),
// props (the items that change hands) and an ordered list of nodes, each one step of the quest.
// From it the generator makes the module's conversations, condition and action scripts, journal
// entries, blueprint settings and the lines of the module's acquire-item script, and can take all
// of that out of the module again before it regenerates.
//
// Ownership: the plot owns its cast members, props and nodes; a member owns its blueprint, a prop
// its item blueprint. Nodes point at members, props and other nodes without owning them. Every
// node has a cast member, and a node's prerequisite stands before it in the node list.
//
// Generation works in memory (Prepare fills the prewrite records); Write puts the result into the
// work folder ("WORKTEMP"), sets the blueprints' script fields and compiles; RemoveGenerated takes
// a plot's output out again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class TDataFile;
class TJournalCategory;
class TJournalFile;
class TQDContainer;
class TQDCreatureTemplate;
class TQDDoorTemplate;
class TQDItemTemplate;
class TQDPlaceableTemplate;
class TQDTemplate;
class TScriptCreator;
class TPlotSummary;

inline constexpr int32_t kPlotResType = 2065;
inline constexpr int32_t kPlotTemplateResType = 2066;

inline constexpr const char* kManagedCodeBegins = "// PLOT WIZARD MANAGED CODE BEGINS";
inline constexpr const char* kManagedCodeEnds = "// PLOT WIZARD MANAGED CODE ENDS";
inline constexpr const char* kPlotWizardInclude = "qd_i0_plotwizard";

struct TPlotResource {
    CTavString Name;
    int32_t Type = 0;
};

struct TPlotCompileEntry {
    CTavString Name;
    // 1 conditional script, 0 main script.
    int32_t Conditional = 0;
};

// A node's generated texts, alive from Prepare on.
struct TPlotNodePrewriteData {
    std::string ShowText;
    std::string AcceptText;
    std::string ActionText;
    std::string AcquireLine;
};

// A member's generated conversation and scripts. The death, open and used scripts gather one body
// per node and become one script with one main function (several main functions in one file would
// not compile).
struct TPlotCastPrewriteData {
    TPlotCastPrewriteData();
    ~TPlotCastPrewriteData();

    std::unique_ptr<TDataFile> Conversation;
    std::string PlotlessText;
    std::string DeathText;
    std::string OpenText;
    std::string UsedText;

    // The bodies (at indent 1) and whether one of them needs the plot include.
    std::vector<std::string> DeathBodies;
    std::vector<std::string> OpenBodies;
    std::vector<std::string> UsedBodies;
    bool DeathInclude = false;
    bool OpenInclude = false;
    bool UsedInclude = false;
};

class TPlotCastMember {
public:
    static constexpr int32_t kCreature = 1;
    static constexpr int32_t kDoor = 8;
    static constexpr int32_t kPlaceable = 9;

    TPlotCastMember();
    ~TPlotCastMember();
    TPlotCastMember(const TPlotCastMember&) = delete;
    TPlotCastMember& operator=(const TPlotCastMember&) = delete;

    TQDTemplate* GetBlueprint() const { return Blueprint.get(); }
    int32_t GetKind() const { return Kind; }
    // Takes the blueprint over and frees the one it replaces; Kind from its type (-1 for null; a
    // blueprint of none of the three kinds keeps the previous kind).
    void SetBlueprint(std::unique_ptr<TQDTemplate> a_pBlueprint);
    // The blueprint's tag for the three kinds, else empty.
    CTavString GetTag() const;
    TQDCreatureTemplate* GetCreature() const;
    TQDDoorTemplate* GetDoor() const;
    TQDPlaceableTemplate* GetPlaceable() const;
    // The creature's or the placeable's item container; null for doors and without blueprint.
    TQDContainer* GetInventory() const;

    CTavString GetConversationResRef() const;
    CTavString GetPlotlessResRef() const;
    CTavString GetDeathResRef() const;
    CTavString GetOpenResRef() const;
    CTavString GetUsedResRef() const;

    void BeginPrewrite();
    void AddGreetings();
    CTavString GeneratePlotlessCondition();
    // Joins the gathered death, open and used bodies into their scripts.
    void FinishScripts();
    // False when the blueprint file could not be written.
    bool Write(bool a_bWrite);

    uint8_t Role = 2;
    bool NewBlueprint = true;
    uint8_t IsToBeKilled = 0;
    int32_t ConversationNodeCount = 0;
    bool StartsPlot = false;
    CTavLocString GreetUndefined;
    CTavLocString GreetPlotless;
    int32_t CastID = -1;
    TPlotSummary* Summary = nullptr;
    std::unique_ptr<TPlotCastPrewriteData> Prewrite;
    int32_t Kind = -1;
    std::unique_ptr<TQDTemplate> Blueprint;
};

class TPlotProp {
public:
    TPlotProp();
    ~TPlotProp();
    TPlotProp(const TPlotProp&) = delete;
    TPlotProp& operator=(const TPlotProp&) = delete;

    std::unique_ptr<TQDItemTemplate> Item;
    bool NewItem = true;
};

class TPlotNodeConversation {
public:
    TPlotNodeConversation();
    ~TPlotNodeConversation();

    bool IsFreeForm = false;
    bool IsSingle = false;
    std::unique_ptr<TDataFile> FreeForm;
    CTavLocString Greet;
    CTavLocString Accept;
    CTavLocString Action;
    CTavLocString Reject;
    CTavString HeaderGreet;
    CTavString HeaderAccept;
    CTavString HeaderAction;
    CTavString HeaderReject;
    CTavString CondGreet;
    CTavString CondAccept;
    CTavString ActAction;
    CTavString ActReject;
};

class TPlotNode {
public:
    TPlotNode();
    ~TPlotNode();
    TPlotNode(const TPlotNode&) = delete;
    TPlotNode& operator=(const TPlotNode&) = delete;

    void SetNumber(int32_t a_nNumber);
    void SetCastMember(TPlotCastMember* a_pMember);
    void SetCastBlueprint(TQDTemplate* a_pBlueprint);
    void SetItemGive(TPlotProp* a_pProp);
    void SetItemTake(TPlotProp* a_pProp);
    void SetItemLoot(TPlotProp* a_pProp);
    bool UsesBlueprint(const TQDTemplate* a_pBlueprint) const;
    bool UsesItem(const TQDItemTemplate* a_pItem) const;
    void ReleaseCastConversation();
    CTavString GetNameText() const;

    CTavString GetShowResRef() const;
    CTavString GetAcceptResRef() const;
    CTavString GetActionResRef() const;
    bool HasJournalEntry() const;
    bool ItemObtainedElsewhere() const;
    bool JournalInConversation() const;
    bool HasValidGiveItem() const;

    // False when the prerequisite has no number (it is not in the node list before this node).
    bool Generate();
    void BuildConversation();
    CTavString GenerateGreetCondition();
    CTavString GenerateAcceptCondition();
    CTavString GenerateActionScript();
    void WriteActions(std::string* r_pText);
    CTavString GenerateDeathScript();
    void GenerateOpenScript();
    void GenerateUnlockScript();
    void GenerateAcquireLine();
    void AddJournalEntry();
    void Write(bool a_bWrite);
    void RemovePlotItems();

    int32_t Number = -1;
    bool PreReqIsConv = false;
    TPlotNode* PreReq = nullptr;
    TPlotSummary* Summary = nullptr;
    CTavLocString Name;
    CTavString Tag;
    CTavString Comments;
    CTavLocString JournalEntry;
    int32_t XP = 0;
    int32_t CastKind = -1;
    TPlotCastMember* CastMember = nullptr;
    TQDTemplate* CastBlueprint = nullptr;
    TQDCreatureTemplate* CastCreature = nullptr;
    TQDDoorTemplate* CastDoor = nullptr;
    TQDPlaceableTemplate* CastPlaceable = nullptr;
    TPlotCastMember* Unlocker = nullptr;
    bool JournalEnd = false;
    bool Killable = false;
    bool Enemy = false;
    TPlotProp* ItemGive = nullptr;
    CResRef ItemGiveResRef;
    CTavString ItemGiveTag;
    bool ItemGivePickable = false;
    int32_t GoldGive = 0;
    TPlotProp* ItemTake = nullptr;
    CTavString ItemTakeTag;
    int32_t GoldTake = 0;
    TPlotProp* ItemLoot = nullptr;
    bool ItemLootPickable = false;
    std::unique_ptr<TScriptCreator> ScriptCreator;
    std::unique_ptr<TPlotNodePrewriteData> Prewrite;
    bool HasConv = false;
    bool UnlockerConv = false;
    TPlotNodeConversation Conversation;
};

class TPlotSummary {
public:
    TPlotSummary();
    ~TPlotSummary();
    TPlotSummary(const TPlotSummary&) = delete;
    TPlotSummary& operator=(const TPlotSummary&) = delete;

    void SetID(int32_t a_nID);

    // ---- cast ----
    int32_t GetCastCount() const { return static_cast<int32_t>(Cast.size()); }
    TPlotCastMember* GetCast(int32_t a_nIndex) const;
    int32_t IndexOfCast(const TPlotCastMember* a_pMember) const;
    int32_t InsertCast(std::unique_ptr<TPlotCastMember> a_pMember, int32_t a_nIndex);
    bool RemoveCast(const TPlotCastMember* a_pMember);
    TPlotCastMember* FindCastByRole(uint8_t a_nRole, int32_t a_nNth) const;
    TPlotCastMember* GetPlotGiver() const { return FindCastByRole(0, 1); }
    TPlotCastMember* GetVillain() const { return FindCastByRole(1, 1); }
    TPlotCastMember* GetExtra(int32_t a_nNth) const { return FindCastByRole(2, a_nNth); }
    TQDTemplate* GetPlotGiverBlueprint() const;
    TQDTemplate* GetVillainBlueprint() const;
    TQDTemplate* GetExtraBlueprint(int32_t a_nIndex) const;
    int32_t GetExtraCount() const;
    int32_t IndexOfExtra(const TQDTemplate* a_pBlueprint) const;
    // The blueprint setters take the blueprint over (null removes the member; see the cpp).
    void SetPlotGiverBlueprint(std::unique_ptr<TQDTemplate> a_pBlueprint);
    void SetVillainBlueprint(std::unique_ptr<TQDTemplate> a_pBlueprint);
    int32_t SetExtraBlueprint(std::unique_ptr<TQDTemplate> a_pBlueprint, int32_t a_nIndex);
    int32_t InsertExtra(std::unique_ptr<TQDTemplate> a_pBlueprint, int32_t a_nIndex, bool a_bNewBlueprint);
    void SetPlotGiverNewBlueprint(bool a_bFlag);
    void SetVillainNewBlueprint(bool a_bFlag);
    void SetExtraNewBlueprint(bool a_bFlag, int32_t a_nIndex);

    // ---- props ----
    int32_t GetPropCount() const { return static_cast<int32_t>(Props.size()); }
    TPlotProp* GetProp(int32_t a_nIndex) const;
    TQDItemTemplate* GetPropItem(int32_t a_nIndex) const;
    int32_t InsertProp(std::unique_ptr<TPlotProp> a_pProp, int32_t a_nIndex);
    int32_t IndexOfProp(const TPlotProp* a_pProp) const;
    int32_t IndexOfPropItem(const TQDItemTemplate* a_pItem) const;
    int32_t SetPropItem(std::unique_ptr<TQDItemTemplate> a_pItem, int32_t a_nIndex);
    void SetPropNewItem(int32_t a_nIndex, bool a_bFlag);

    // ---- nodes ----
    int32_t GetNodeCount() const { return static_cast<int32_t>(Nodes.size()); }
    TPlotNode* GetNode(int32_t a_nIndex) const;
    int32_t IndexOfNode(const TPlotNode* a_pNode) const;
    int32_t InsertNode(std::unique_ptr<TPlotNode> a_pNode, int32_t a_nIndex);
    bool DeleteNode(int32_t a_nIndex);
    bool MoveNodeUp(int32_t a_nIndex);
    bool MoveNodeDown(int32_t a_nIndex);
    bool SwapNodeWithNext(int32_t a_nIndex);
    int32_t FindNodesOfBlueprint(const TQDTemplate* a_pBlueprint, std::vector<TPlotNode*>* r_pNodes) const;
    int32_t FindNodesOfItem(const TQDItemTemplate* a_pItem, std::vector<TPlotNode*>* r_pNodes) const;
    void ReplaceItemInCast(const TQDItemTemplate* a_pOld, const TQDItemTemplate* a_pNew, bool a_bReplaceKeyNames,
                           bool a_bReAdd);

    // ---- resources ----
    int32_t GetResourceCount() const { return static_cast<int32_t>(Resources.size()); }
    // "0" out of range.
    CTavString GetResource(int32_t a_nIndex, int32_t* r_pType) const;
    int32_t FindResource(const CTavString& a_sName, int32_t a_nType) const;
    void AddResource(const CResRef& a_cName, int32_t a_nType);
    void AddResourceName(const CTavString& a_sName, int32_t a_nType);
    void AddScriptToCompile(const CTavString& a_sName, bool a_bConditional);
    void CompileScripts();

    // ---- the acquire-item script ----
    void SetAcquireScript(const CTavString& a_sName);
    static void LoadScriptLines(const CTavString& a_sName, std::vector<std::string>& r_lines);
    // 0 a fresh script, 1 merged, 2 no main function, 3 only one of the markers.
    int32_t MergeAcquireScript();
    static bool CodeFollows(const std::string& a_sText, bool a_bInComment, bool* r_pInComment);
    void AddAcquireLine(const std::string& a_sLine);

    // ---- generation and output ----
    CTavString MakeUniqueItemResRef(const CTavString& a_sName, std::vector<CTavString>& r_run) const;
    // False (with the message) when the plot cannot be generated; nothing is written then.
    bool Prepare(CTavString* r_pMessage = nullptr);
    // False when a file of the plot's output could not be written (the others still are).
    bool Write(bool a_bWrite);
    // False when the plot file is still there afterwards.
    bool RemoveGenerated();

    CResRef ResRef;
    int32_t ID = 0;
    bool WizCreated = true;
    CTavString Prefix;
    CTavLocString Name;
    CTavLocString JournalName;
    std::vector<std::unique_ptr<TPlotCastMember>> Cast;
    std::vector<std::unique_ptr<TPlotProp>> Props;
    std::vector<std::unique_ptr<TPlotNode>> Nodes;
    CTavString JournalTag;
    std::unique_ptr<TJournalFile> Journal;
    TJournalCategory* JournalCategory = nullptr;
    CResRef AcquireScript;
    std::unique_ptr<std::vector<std::string>> AcquireLines;
    int32_t AcquireInsertLine = -1;
    std::vector<TPlotResource> Resources;
    std::vector<TPlotCompileEntry> CompileList;

private:
    int32_t SetRoleBlueprint(uint8_t a_nRole, std::unique_ptr<TQDTemplate> a_pBlueprint, bool a_bCreateForNull);
};

// The kind number of a blueprint (1, 8, 9), or -1.
int32_t PlotKindOfBlueprint(const TQDTemplate* a_pBlueprint);
// The text in the editor's current language.
CTavString PlotLocText(const CTavLocString& a_sText);
// The text for a string literal of generated source: quote and backslash escaped, line breaks and
// other control characters dropped.
std::string PlotScriptLiteral(const CTavString& a_sText);
