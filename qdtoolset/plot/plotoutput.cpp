// Plot output: the generated texts into the module's work folder, the cast blueprints' script
// fields and inventories, the module's acquire-item script, compiling, and taking a plot's output
// out of the module again.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/plotmodel.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/scriptcreator.h"
#include "scriptcompiler/scriptcompiler.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace plotoutput_cpp {

// Writes a plot's scripts, conversations, blueprints and journal into the work folder, and later
// deletes them by the same list. TPlotSummary::Write drives it: the nodes change the cast's
// blueprints in memory, the cast members then save those blueprints, and compiling comes last.
// Generated files are noted in Resources as name and type, and RemoveGenerated walks that list.
// The acquire-item script is held as lines in AcquireLines; it is loaded by SetAcquireScript,
// prepared by MergeAcquireScript, which sets AcquireInsertLine, and only then can AddAcquireLine
// put plot lines in. With a_bWrite false the Write methods save nothing and mostly clear the
// plot's fields from the blueprints in memory.
constexpr int32_t kSourceType = 2009;
constexpr int32_t kCompiledType = 2010;
constexpr int32_t kItemType = 2025;
constexpr int32_t kCreatureType = 2027;
constexpr int32_t kConversationType = 2029;
constexpr int32_t kDoorType = 2042;
constexpr int32_t kPlaceableType = 2044;
constexpr int32_t kDebugType = 2064;
constexpr const char* kConversationPlaceable = "qd_g0_convplac";
constexpr const char* kConversationDoor = "qd_g0_convdoor";

struct TypeExtension {
    int32_t m_nType;
    const char* m_pExtension;
};
// A type added here gets a work folder path from WorkFile and also counts as deletable in
// RemoveGenerated, unless IsGeneratedType leaves it out by name.
constexpr std::array<TypeExtension, 10> kExtensions{{{kSourceType, "nss"},
                                                     {kCompiledType, "ncs"},
                                                     {kItemType, "uti"},
                                                     {kCreatureType, "utc"},
                                                     {kConversationType, "dlg"},
                                                     {kDoorType, "utd"},
                                                     {kPlaceableType, "utp"},
                                                     {kDebugType, "ndb"},
                                                     {kPlotResType, "ptm"},
                                                     {kPlotTemplateResType, "ptt"}}};

// The extension of a type a plot makes or stores; null for any other type.
const char* ExtensionOf(int32_t a_nType)
{
    for (const TypeExtension& r_entry : kExtensions) {
        if (r_entry.m_nType == a_nType) {
            return r_entry.m_pExtension;
        }
    }
    return nullptr;
}

// The types a plot generates, the only ones its removal deletes.
bool IsGeneratedType(int32_t a_nType)
{
    // The two plot types are in the table because RemoveGenerated needs WorkFile to build the plot
    // file's own path, so they have to be excluded here. Otherwise an entry in a plot's resource
    // list could delete a plot file.
    return a_nType != kPlotResType && a_nType != kPlotTemplateResType && ExtensionOf(a_nType) != nullptr;
}

// The work folder's file of a plain resource name and a known type; empty for anything else.
std::string WorkFile(const CTavString& a_sName, int32_t a_nType)
{
    // The name is checked before it becomes part of a path, so callers can treat an empty result
    // as "do not touch the disk". For example, "MyDoor" with type 2042 gives the work folder's
    // "mydoor.utd".
    const char* l_pExtension = ExtensionOf(a_nType);
    if (l_pExtension == nullptr || a_sName.IsEmpty() || !IsValidResRef(a_sName)) {
        return std::string();
    }
    return GetWorkFolderFile(a_sName.LowerCase() + "." + l_pExtension);
}

void RefreshWorkFolder()
{
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
}

std::string Trimmed(const std::string& a_sLine)
{
    const size_t l_nStart = a_sLine.find_first_not_of(" \t\r\n");
    if (l_nStart == std::string::npos) {
        return std::string();
    }
    // A character that is not blank was found above, so this search cannot fail. A line "\tx =
    // 1;\r" becomes "x = 1;".
    const size_t l_nEnd = a_sLine.find_last_not_of(" \t\r\n");
    return a_sLine.substr(l_nStart, l_nEnd - l_nStart + 1);
}

bool StartsWith(const std::string& a_sText, const std::string& a_sPrefix)
{
    // A text shorter than the prefix compares as unequal, so no length check is needed first.
    return a_sText.compare(0, a_sPrefix.size(), a_sPrefix) == 0;
}

std::string JoinLines(const std::vector<std::string>& a_lines)
{
    std::string l_sText;
    for (const std::string& r_sLine : a_lines) {
        l_sText += r_sLine;
        l_sText += '\n';
    }
    return l_sText;
}

int32_t ScriptIndex(const char* const* a_pLabels, int32_t a_nCount, const char* a_pLabel)
{
    for (int32_t i = 0; i < a_nCount; ++i) {
        if (std::string(a_pLabels[i]) == a_pLabel) {
            return i;
        }
    }
    return -1;
}

// Sets the script field with the given label. A label missing from the table is ignored, and an
// empty name is how callers clear the field.
void SetSituatedScript(TQDSituated& r_object, const char* a_pLabel, const CTavString& a_sName)
{
    const int32_t l_nIndex = ScriptIndex(kSituatedScriptLabels, kSituatedScripts, a_pLabel);
    if (l_nIndex >= 0) {
        r_object.m_aScripts[l_nIndex] = CResRef(a_sName);
    }
}

// Saves a blueprint into the work folder; false when it could not be written.
bool SaveBlueprintFile(TQDTemplate& r_blueprint, const CTavString& a_sName, int32_t a_nType)
{
    const std::string l_sPath = WorkFile(a_sName, a_nType);
    return !l_sPath.empty() && r_blueprint.Save(CTavString(l_sPath.c_str())) != 0;
}

// The compiler over the resource manager: sources and includes are found as resources and output
// goes out through the alias, so the process's current folder is never changed.
void CompileAll(const std::vector<TPlotCompileEntry>& a_entries)
{
    // Without the log folder nothing is compiled, and the caller is not told; the sources stay on
    // disk as written.
    if (a_entries.empty() || !EnsureCompilerLogFolder(nullptr)) {
        return;
    }
    CScriptCompiler l_compiler;
    l_compiler.SetIdentifierSpecification(CTavString("qdscript"));
    l_compiler.SetGenerateDebuggerOutput(g_pQDTOptions != nullptr && g_pQDTOptions->GenerateDebugInfo != 0 ? 1 : 0);
    l_compiler.SetOutputAlias(CTavString(kWorkFolderAlias));
    // Auto refresh is off during the batch, and the work folder is refreshed once after the loop
    // instead of after each script.
    l_compiler.SetAutoRefreshOutput(0);
    for (const TPlotCompileEntry& r_entry : a_entries) {
        // One compiler serves the whole list, so the flag is set for each entry; otherwise a plain
        // script after a conditional one would be compiled with the wrong setting.
        l_compiler.SetCompileConditionalFile(r_entry.Conditional != 0 ? 1 : 0);
        l_compiler.CompileFile(r_entry.Name);
    }
    l_compiler.CleanUpAfterCompiles();
    l_compiler.SetAutoRefreshOutput(1);
    RefreshWorkFolder();
}

}  // namespace plotoutput_cpp

// ---- resources ----

int32_t TPlotSummary::FindResource(const CTavString& a_sName, int32_t a_nType) const
{
    // The key is name and type together, because one script name is listed up to three times: as
    // source, compiled and debug file.
    for (size_t i = 0; i < Resources.size(); ++i) {
        if (Resources[i].Type == a_nType && Resources[i].Name == a_sName) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void TPlotSummary::AddResource(const CResRef& a_cName, int32_t a_nType)
{
    if (!a_cName.IsValid()) {
        return;
    }
    // The name is stored in the form the CResRef gives back, and the search uses that same form,
    // so adding a pair a second time leaves the list as it was.
    const CTavString l_sName = ResRefToString(a_cName);
    if (FindResource(l_sName, a_nType) < 0) {
        Resources.push_back(TPlotResource{l_sName, a_nType});
    }
}

void TPlotSummary::AddResourceName(const CTavString& a_sName, int32_t a_nType)
{
    if (!a_sName.IsEmpty()) {
        AddResource(CResRef(a_sName), a_nType);
    }
}

void TPlotSummary::AddScriptToCompile(const CTavString& a_sName, bool a_bConditional)
{
    using namespace plotoutput_cpp;
    // Call this once the source has been written, since compiling happens later from the list. The
    // debug file is recorded even when the options leave debug output off; removal then tries a
    // name with no file, which does no harm.
    CompileList.push_back(TPlotCompileEntry{a_sName, a_bConditional ? 1 : 0});
    for (const int32_t l_nType : {kSourceType, kCompiledType, kDebugType}) {
        AddResourceName(a_sName, l_nType);
    }
}

void TPlotSummary::CompileScripts()
{
    plotoutput_cpp::CompileAll(CompileList);
}

// ---- writing ----

bool TPlotSummary::Write(bool a_bWrite)
{
    using namespace plotoutput_cpp;
    // Turns false when an item blueprint, a cast blueprint or the acquire script cannot be saved.
    // Node scripts and compile results do not change it, as neither reports back here.
    bool l_bWritten = true;
    if (a_bWrite) {
        for (const auto& r_pProp : Props) {
            if (r_pProp->Item != nullptr) {
                // Recorded also when the save failed, so that removal tries to delete it.
                const CTavString l_sName = ResRefToString(r_pProp->Item->TemplateResRef);
                // The save stands to the left of the && so that it still runs after an earlier
                // item has failed.
                l_bWritten = SaveBlueprintFile(*r_pProp->Item, l_sName, kItemType) && l_bWritten;
                AddResourceName(l_sName, kItemType);
            }
        }
        RefreshWorkFolder();
    }
    // Nodes must come before the cast: they put script names and inventory entries into the cast's
    // blueprints in memory, and each cast member then saves its blueprint. In the other order the
    // saved files would lack those entries.
    for (const auto& r_pNode : Nodes) {
        r_pNode->Write(a_bWrite);
    }
    for (const auto& r_pMember : Cast) {
        l_bWritten = r_pMember->Write(a_bWrite) && l_bWritten;
    }
    if (a_bWrite) {
        // The blueprints are on disk by now, so the plot's items leave the copies in memory.
        // Without this the next write would add the same entries on top of the old ones.
        for (const auto& r_pNode : Nodes) {
            r_pNode->RemovePlotItems();
        }
        const CTavString l_sAcquire = ResRefToString(AcquireScript);
        if (AcquireLines != nullptr && WriteScriptText(l_sAcquire, JoinLines(*AcquireLines))) {
            // The module's script, not the plot's: compiled, never recorded for removal.
            CompileList.push_back(TPlotCompileEntry{l_sAcquire, 0});
        } else if (AcquireLines != nullptr) {
            l_bWritten = false;
        }
        // The compiler finds sources as resources, so the resource manager has to see the new
        // files before compiling starts.
        RefreshWorkFolder();
        CompileScripts();
        if (Journal != nullptr) {
            Journal->Save();
        }
    }
    // Dropped whether or not anything was written. The journal has to be set up again before
    // another write, or that write saves none.
    Journal.reset();
    JournalCategory = nullptr;
    return l_bWritten;
}

void TPlotNode::Write(bool a_bWrite)
{
    using namespace plotoutput_cpp;
    if (Summary == nullptr || CastMember == nullptr) {
        return;
    }
    // A script is queued only after its source was written, so the compile list does not name a
    // source that failed. Accept and show are compiled as conditionals, action as a plain script.
    if (a_bWrite && (HasConv || UnlockerConv) && Prewrite != nullptr) {
        if (WriteScriptText(GetActionResRef(), Prewrite->ActionText)) {
            Summary->AddScriptToCompile(GetActionResRef(), false);
        }
        if (WriteScriptText(GetAcceptResRef(), Prewrite->AcceptText)) {
            Summary->AddScriptToCompile(GetAcceptResRef(), true);
        }
        if (WriteScriptText(GetShowResRef(), Prewrite->ShowText)) {
            Summary->AddScriptToCompile(GetShowResRef(), true);
        }
    }
    TQDPlaceableTemplate* l_pPlaceable = CastMember->GetPlaceable();
    TQDDoorTemplate* l_pDoor = CastMember->GetDoor();
    TQDPlaceableTemplate* l_pUnlocker = Unlocker != nullptr ? Unlocker->GetPlaceable() : nullptr;
    // For a conversation the object gets a fixed script. The placeable loses its inventory, so
    // that using it does not open a container, and the door is locked because OnFailToOpen fires
    // only when opening fails. This is done for both values of a_bWrite.
    if (HasConv) {
        if (l_pPlaceable != nullptr) {
            l_pPlaceable->HasInventory = 0;
            l_pPlaceable->OnUsed = CResRef(kConversationPlaceable);
        } else if (l_pDoor != nullptr) {
            l_pDoor->Locked = 1;
            l_pDoor->OnFailToOpen = CResRef(kConversationDoor);
        }
    } else if (l_pDoor != nullptr || (l_pPlaceable != nullptr && ItemLoot == nullptr)) {
        TQDSituated* l_pOpened = l_pPlaceable != nullptr ? static_cast<TQDSituated*>(l_pPlaceable) : l_pDoor;
        if (a_bWrite) {
            const CTavString l_sOpen = CastMember->GetOpenResRef();
            if (CastMember->Prewrite != nullptr && WriteScriptText(l_sOpen, CastMember->Prewrite->OpenText)) {
                Summary->AddScriptToCompile(l_sOpen, false);
                // Opening and destroying the object run the same script, so a player who breaks it
                // instead of opening it still moves the plot on. Both fields keep their old values
                // if the script could not be written.
                SetSituatedScript(*l_pOpened, "OnDeath", l_sOpen);
                SetSituatedScript(*l_pOpened, "OnOpen", l_sOpen);
            }
            if (l_pUnlocker != nullptr) {
                CTavString l_sUsed = Unlocker->GetUsedResRef();
                if (Unlocker->Prewrite != nullptr && WriteScriptText(l_sUsed, Unlocker->Prewrite->UsedText)) {
                    Summary->AddScriptToCompile(l_sUsed, false);
                } else {
                    // Emptied so that the assignment below clears OnUsed instead of naming a
                    // script that was not written.
                    l_sUsed = CTavString();
                }
                l_pUnlocker->OnUsed = CResRef(l_sUsed);
            }
        } else {
            SetSituatedScript(*l_pOpened, "OnDeath", CTavString());
            SetSituatedScript(*l_pOpened, "OnOpen", CTavString());
            if (l_pUnlocker != nullptr) {
                l_pUnlocker->OnUsed = CResRef();
            }
        }
    }
    // A static or unusable placeable cannot be clicked in the game, so its scripts and inventory
    // could not be reached. Either pointer may be null here.
    for (TQDPlaceableTemplate* l_pUsable : {l_pPlaceable, l_pUnlocker}) {
        if (l_pUsable != nullptr) {
            l_pUsable->Useable = 1;
            l_pUsable->Static = 0;
        }
    }
    TQDContainer* l_pInventory = CastMember->GetInventory();
    if (l_pInventory == nullptr) {
        return;
    }
    // The item goes into the inventory only when the player can get it that way, by killing the
    // owner or picking its pocket. RemovePlotItems tests the same condition; if the two drift
    // apart, entries stay behind in the blueprint.
    if (HasValidGiveItem() && (Killable || ItemGivePickable)) {
        if (a_bWrite) {
            l_pInventory->AddEntry(ItemGiveResRef,
                                   static_cast<uint8_t>(QDInventoryObjectRef::kDroppable |
                                                        (ItemGivePickable ? QDInventoryObjectRef::kPickpocketable : 0)));
        } else {
            l_pInventory->RemoveEntry(ItemGiveResRef);
        }
    }
    if (ItemLoot != nullptr && ItemLoot->Item != nullptr) {
        if (l_pPlaceable != nullptr) {
            // Comes after the conversation branch above, so a placeable with both a conversation
            // and loot ends up with an inventory.
            l_pPlaceable->HasInventory = 1;
        }
        if (a_bWrite) {
            l_pInventory->AddEntry(ItemLoot->Item->TemplateResRef,
                                   static_cast<uint8_t>(QDInventoryObjectRef::kDroppable |
                                                        (ItemLootPickable ? QDInventoryObjectRef::kPickpocketable : 0)));
        } else {
            l_pInventory->RemoveEntry(ItemLoot->Item->TemplateResRef);
        }
    }
}

// Undoes in memory the inventory entries that Write(true) added. Scripts, locks and flags stay as
// they were set.
void TPlotNode::RemovePlotItems()
{
    TQDContainer* l_pInventory = CastMember != nullptr ? CastMember->GetInventory() : nullptr;
    if (l_pInventory == nullptr) {
        return;
    }
    if (HasValidGiveItem() && (Killable || ItemGivePickable)) {
        l_pInventory->RemoveEntry(ItemGiveResRef);
    }
    if (ItemLoot != nullptr && ItemLoot->Item != nullptr) {
        l_pInventory->RemoveEntry(ItemLoot->Item->TemplateResRef);
    }
}

bool TPlotCastMember::Write(bool a_bWrite)
{
    using namespace plotoutput_cpp;
    // Stays empty unless a conversation is written, and is assigned to the blueprint either way,
    // so a member without one, or a call with a_bWrite false, gets its Conversation field cleared.
    // l_sDeath works the same way for creatures.
    CTavString l_sConversation;
    if (ConversationNodeCount >= 1 && a_bWrite && Prewrite != nullptr && Summary != nullptr) {
        l_sConversation = GetConversationResRef();
        TDialogueFile l_file;
        if (l_file.SaveConversationFile(Prewrite->Conversation.get(), l_sConversation)) {
            Summary->AddResourceName(l_sConversation, kConversationType);
        }
        const CTavString l_sPlotless = GetPlotlessResRef();
        if (WriteScriptText(l_sPlotless, Prewrite->PlotlessText)) {
            Summary->AddScriptToCompile(l_sPlotless, true);
        }
    }
    CTavString l_sDeath;
    if (IsToBeKilled != 0 && a_bWrite && Prewrite != nullptr && Summary != nullptr) {
        l_sDeath = GetDeathResRef();
        if (WriteScriptText(l_sDeath, Prewrite->DeathText)) {
            Summary->AddScriptToCompile(l_sDeath, false);
        } else {
            l_sDeath = CTavString();
        }
    }
    TQDObject* l_pData = nullptr;
    int32_t l_nType = 0;
    if (TQDCreatureTemplate* l_pCreature = GetCreature()) {
        l_pCreature->Conversation = CResRef(l_sConversation);
        const int32_t l_nDeath = ScriptIndex(kCreatureScriptLabels, kCreatureScripts, "ScriptDeath");
        if (l_nDeath >= 0) {
            l_pCreature->m_aScripts[l_nDeath] = CResRef(l_sDeath);
        }
        l_pData = l_pCreature;
        l_nType = kCreatureType;
    } else if (TQDDoorTemplate* l_pDoor = GetDoor()) {
        l_pDoor->Conversation = CResRef(l_sConversation);
        l_pData = l_pDoor;
        l_nType = kDoorType;
    } else if (TQDPlaceableTemplate* l_pPlaceable = GetPlaceable()) {
        l_pPlaceable->Conversation = CResRef(l_sConversation);
        l_pData = l_pPlaceable;
        l_nType = kPlaceableType;
    }
    if (l_pData == nullptr) {
        // A cast member with no creature, door or placeable blueprint has nothing to save, which
        // counts as success.
        return true;
    }
    // A new blueprint asks for a fresh name built on its own name, or on "plotcast" if it has
    // none. If no name is found it keeps the one it has. This runs before the save because the
    // file name comes from TemplateResRef.
    if (NewBlueprint && g_pTavResMan != nullptr) {
        CResRef l_cNew;
        const CResRef l_cBase = l_pData->TemplateResRef.IsValid() ? l_pData->TemplateResRef : CResRef("plotcast");
        if (g_pTavResMan->GetNewResRef(l_cBase, static_cast<uint16_t>(l_nType), l_cNew) != 0) {
            l_pData->TemplateResRef = l_cNew;
        }
    }
    const CTavString l_sName = ResRefToString(l_pData->TemplateResRef);
    if (!a_bWrite || Summary == nullptr || !IsValidResRef(l_sName)) {
        return true;
    }
    if (!SaveBlueprintFile(*Blueprint, l_sName, l_nType)) {
        return false;
    }
    // Written, the blueprint is the module's own: the next write goes back under this name.
    NewBlueprint = false;
    Summary->AddResourceName(l_sName, l_nType);
    // Refreshing after each blueprint lets the resource manager know this name before the next
    // cast member asks it for a new one.
    RefreshWorkFolder();
    return true;
}

// ---- the acquire-item script ----

void TPlotSummary::SetAcquireScript(const CTavString& a_sName)
{
    AcquireScript = CResRef(a_sName);
    AcquireLines = std::make_unique<std::vector<std::string>>();
    if (AcquireScript.IsValid() && IsValidResRef(a_sName)) {
        LoadScriptLines(a_sName, *AcquireLines);
        return;
    }
    const CResRef l_cDefault("onacquireitem");
    if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cDefault, 2009, nullptr) != 0) {
        CResRef l_cNew;
        if (g_pTavResMan->GetNewResRef(l_cDefault, 2009, l_cNew) != 0) {
            AcquireScript = l_cNew;
            return;
        }
    }
    AcquireScript = l_cDefault;
}

void TPlotSummary::LoadScriptLines(const CTavString& a_sName, std::vector<std::string>& r_lines)
{
    // Cleared first, so a failed read leaves no lines instead of those of an earlier script.
    r_lines.clear();
    std::string l_sText;
    if (ReadScriptSource(a_sName, l_sText)) {
        r_lines = SplitTextLines(l_sText.data(), l_sText.size());
    }
}

bool TPlotSummary::CodeFollows(const std::string& a_sText, bool a_bInComment, bool* r_pInComment)
{
    bool l_bInComment = a_bInComment;
    size_t i = 0;
    while (i < a_sText.size()) {
        if (l_bInComment) {
            if (a_sText.compare(i, 2, "*/") == 0) {
                l_bInComment = false;
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        const char l_c = a_sText[i];
        if (l_c == ' ' || l_c == '\t' || l_c == '\r' || l_c == '\n') {
            ++i;
        } else if (a_sText.compare(i, 2, "/*") == 0) {
            l_bInComment = true;
            i += 2;
        } else if (a_sText.compare(i, 2, "//") == 0) {
            return false;
        } else {
            if (r_pInComment != nullptr) {
                *r_pInComment = false;
            }
            return true;
        }
    }
    if (r_pInComment != nullptr) {
        *r_pInComment = l_bInComment;
    }
    return false;
}

// Makes sure the acquire script has the include, a main and the two managed markers, and sets
// AcquireInsertLine between the markers. Returns 0 for a newly built script, 1 for a merged one, 2
// when no main of the expected form is found and 3 when only one marker is there. On 2 and 3 the
// lines and the insert position are unchanged.
int32_t TPlotSummary::MergeAcquireScript()
{
    using namespace plotoutput_cpp;
    if (AcquireLines == nullptr) {
        AcquireLines = std::make_unique<std::vector<std::string>>();
    }
    std::vector<std::string>& r_lines = *AcquireLines;
    const std::string l_sBegins = std::string("\t") + kManagedCodeBegins;
    const std::string l_sEnds = std::string("\t") + kManagedCodeEnds;
    const std::string l_sInclude = std::string("#include \"") + kPlotWizardInclude + "\"";
    if (!AcquireScript.IsValid() || r_lines.empty() || (r_lines.size() == 1 && r_lines[0].empty())) {
        std::string l_sText;
        TScriptCreator l_writer;
        l_writer.AddInclude(&l_sText, kPlotWizardInclude);
        l_writer.BeginMain(&l_sText);
        // The markers bring their own tab, so the writer must not indent them again.
        l_writer.SetIndent(0);
        l_writer.AddLine(&l_sText, l_sBegins);
        r_lines = SplitTextLines(l_sText.data(), l_sText.size());
        // The number of lines up to and including the begin marker is the index where the end
        // marker goes next, so inserting there lands between the two. The text is then split again
        // with the end marker and closing brace in it.
        AcquireInsertLine = static_cast<int32_t>(r_lines.size());
        l_writer.AddLine(&l_sText, l_sEnds);
        l_writer.SetIndent(1);
        l_writer.EndBlock(&l_sText);
        r_lines = SplitTextLines(l_sText.data(), l_sText.size());
        return 0;
    }
    const std::string l_sQuoted = std::string("\"") + kPlotWizardInclude + "\"";
    int32_t l_nInclude = -1;
    int32_t l_nMain = -1;
    int32_t l_nBegin = -1;
    int32_t l_nEnd = -1;
    const int32_t l_nCount = static_cast<int32_t>(r_lines.size());
    for (int32_t i = 0; i < l_nCount; ++i) {
        const std::string l_sLine = Trimmed(r_lines[static_cast<size_t>(i)]);
        if (l_nInclude == -1 && StartsWith(l_sLine, "#include ")) {
            const std::string l_sRest = Trimmed(l_sLine.substr(9));
            // A comment after the file name is accepted, but other text after it is not.
            if (StartsWith(l_sRest, l_sQuoted) && !CodeFollows(l_sRest.substr(l_sQuoted.size()), false, nullptr)) {
                l_nInclude = i;
            }
        }
        // Markers count only after main has been found, and an end marker only after a begin
        // marker, so stray ones higher up are ignored.
        if (l_nMain != -1) {
            if (l_nBegin == -1) {
                if (StartsWith(l_sLine, kManagedCodeBegins)) {
                    l_nBegin = i;
                }
            } else if (l_nEnd == -1 && StartsWith(l_sLine, kManagedCodeEnds)) {
                l_nEnd = i;
            }
            continue;
        }
        // Main is recognised only as "void main()" with the opening brace starting the next line
        // and no code after that brace, since new lines are placed straight below it. With "void
        // main() {" and a statement on the next line the result is 2.
        if (StartsWith(l_sLine, "void ") && StartsWith(Trimmed(l_sLine.substr(5)), "main()") && i + 1 < l_nCount) {
            const std::string l_sNext = Trimmed(r_lines[static_cast<size_t>(i + 1)]);
            if (StartsWith(l_sNext, "{") && !CodeFollows(l_sNext.substr(1), false, nullptr)) {
                l_nMain = i;
                ++i;
            }
        }
    }
    if (l_nMain == -1) {
        return 2;
    }
    if ((l_nBegin == -1) != (l_nEnd == -1)) {
        return 3;
    }
    // An include below main does not help the code in main, so it is treated as missing. The new
    // line goes directly above main and pushes down each index found so far by one.
    if (l_nInclude == -1 || l_nInclude >= l_nMain) {
        r_lines.insert(r_lines.begin() + l_nMain, l_sInclude);
        ++l_nMain;
        if (l_nBegin != -1) {
            ++l_nBegin;
            ++l_nEnd;
        }
    }
    if (l_nBegin == -1) {
        // Skips the main line and its brace. For the lines "void main()", "{" and "}", the include
        // moves main to 1, the markers land at 3 and 4, and AcquireInsertLine becomes 4, the end
        // marker's place.
        l_nBegin = l_nMain + 2;
        r_lines.insert(r_lines.begin() + l_nMain + 2, l_sBegins);
        r_lines.insert(r_lines.begin() + l_nMain + 3, l_sEnds);
    }
    AcquireInsertLine = l_nBegin + 1;
    return 1;
}

// Needs a successful MergeAcquireScript first; without lines or a position in range the line is
// dropped silently. The position does not advance, so adding A and then B leaves B above A.
void TPlotSummary::AddAcquireLine(const std::string& a_sLine)
{
    if (AcquireLines == nullptr || AcquireInsertLine < 0 ||
        AcquireInsertLine > static_cast<int32_t>(AcquireLines->size())) {
        return;
    }
    AcquireLines->insert(AcquireLines->begin() + AcquireInsertLine, "\t" + a_sLine);
}

// ---- removal ----

bool TPlotSummary::RemoveGenerated()
{
    using namespace plotoutput_cpp;
    if (WizCreated) {
        for (const TPlotResource& r_entry : Resources) {
            // The plot file decides what is deleted, and it may come from a shared module: only a
            // plain name of a generated type, inside the work folder, is taken.
            const std::string l_sPath = IsGeneratedType(r_entry.Type) ? WorkFile(r_entry.Name, r_entry.Type) : "";
            if (l_sPath.empty()) {
                TavResLog("Plot %s: the resource list names \"%s\" of type %d, which the plot cannot have made; kept\n",
                          ResRef.GetResRefStr().CStr(), r_entry.Name.CStr(), r_entry.Type);
                continue;
            }
            std::remove(l_sPath.c_str());
        }
        TJournalFile l_journal;
        if (l_journal.Load(CTavString())) {
            for (int32_t i = 0; i < l_journal.GetCategoryCount(); ++i) {
                const TJournalCategory* l_pCategory = l_journal.GetCategory(i);
                // Tag and name must both match, so another category that shares just one of them
                // is kept. The loop stops after the removal because the later indices have
                // shifted.
                if (l_pCategory->Tag == JournalTag && l_pCategory->Name == JournalName) {
                    l_journal.RemoveCategory(i);
                    l_journal.Save();
                    break;
                }
            }
        }
        if (AcquireLines == nullptr) {
            // Loaded on demand: the plot's own acquire script, else the default name.
            AcquireLines = std::make_unique<std::vector<std::string>>();
            if (!AcquireScript.IsValid()) {
                AcquireScript = CResRef("onacquireitem");
            }
            LoadScriptLines(ResRefToString(AcquireScript), *AcquireLines);
        }
        if (!AcquireLines->empty()) {
            // The match runs from the opening quote to the closing one, so only this plot's
            // variable fits. With a prefix p1 the line must contain "p1state" in quotes, and the
            // lines of a plot with prefix p1x stay.
            const std::string l_sPrefix = std::string("PWSetMinLocalIntAndJournalForItemAcquired(\"") +
                                          PlotScriptLiteral(Prefix) + "state\"";
            for (auto l_it = AcquireLines->begin(); l_it != AcquireLines->end();) {
                const std::string l_sLine = Trimmed(*l_it);
                // Nothing below the end marker is touched, so the same call written by hand
                // further down survives.
                if (l_sLine == kManagedCodeEnds) {
                    break;
                }
                l_it = StartsWith(l_sLine, l_sPrefix) ? AcquireLines->erase(l_it) : l_it + 1;
            }
            const CTavString l_sAcquire = ResRefToString(AcquireScript);
            if (WriteScriptText(l_sAcquire, JoinLines(*AcquireLines))) {
                RefreshWorkFolder();
                // Compiled on its own, not through CompileList, which may hold scripts whose
                // sources were just deleted.
                CompileAll({TPlotCompileEntry{l_sAcquire, 0}});
            }
        }
    }
    // The plot file goes whether or not WizCreated is set. Success is judged by whether the file
    // is still there, not by the result of the delete, so a file that was already gone counts as
    // removed.
    bool l_bRemoved = true;
    if (ResRef.IsValid()) {
        const std::string l_sPlotFile = WorkFile(ResRefToString(ResRef), kPlotResType);
        if (!l_sPlotFile.empty()) {
            std::remove(l_sPlotFile.c_str());
            // A plot file that stays keeps the plot in the module.
            std::error_code l_error;
            l_bRemoved = !std::filesystem::exists(l_sPlotFile, l_error);
        }
    }
    RefreshWorkFolder();
    return l_bRemoved;
}
