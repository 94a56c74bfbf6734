/*
 * Runs a module check from a dialog and lists what it finds, one row per finding. The filter boxes
 * choose the passes of actVerifyExecute: collect unused candidates, walk for missing resources,
 * compile and recompute, spell-check files, then visit the areas, where the same four groups work
 * on placed objects. Unused names are gathered first, struck off as uses turn up, and reported
 * after the areas have been seen. Rows and their VerifyReport entries are kept in step, so a
 * double click can open the subject. The passes share the Progress window, which exists for the
 * length of a run and carries the cancel state, and the AreaResRef and AreaDisplayName of the area
 * at hand.
 */
#include "qdtoolset/verifymodule.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QElapsedTimer>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/ini.h"
#include "platform/localize.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "platform/safewrite.h"
#include "platform/tlkformat.h"
#include "qdtoolset/area.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/viewerarea.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/messagequeue.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/spellcheck.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/qdtutil.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"

namespace verifymodule_cpp {

// Talk-table entries this dialog shows, fetched through GetTlkString or FormatTlkString. Other
// entries are written as plain numbers where they are used.
constexpr int32_t kStrRefStart = 67113;
constexpr int32_t kStrRefDone = 67114;
constexpr int32_t kStrRefCancelled = 40049;
constexpr int32_t kStrRefClean = 67112;
constexpr int32_t kStrRefNoArea = 67115;
constexpr int32_t kStrRefNoStartArea = 67116;
constexpr int32_t kStrRefAreaPass = 67107;
constexpr int32_t kStrRefOtherArea = 7991;
constexpr int32_t kStrRefOtherAreaCaption = 58260;

// Resource type numbers. SpellCheckFiles compares them with what GetResTypeFromExtension returns,
// and lbResultsDblClick with the type stored in a report, so they have to agree with the numbering
// the resource system uses.
constexpr int32_t kNss = 2009;
constexpr int32_t kAre = 2012;
constexpr int32_t kIfo = 2014;
constexpr int32_t kGit = 2023;
constexpr int32_t kUti = 2025;
constexpr int32_t kUtc = 2027;
constexpr int32_t kDlg = 2029;
constexpr int32_t kUtt = 2032;
constexpr int32_t kUts = 2035;
constexpr int32_t kUte = 2040;
constexpr int32_t kUtd = 2042;
constexpr int32_t kUtp = 2044;
constexpr int32_t kUtm = 2051;
constexpr int32_t kJrl = 2056;
constexpr int32_t kUtw = 2058;
constexpr int32_t kPtm = 2065;
constexpr int32_t kPtt = 2066;

// Game strings are treated as Latin-1 here, so a character outside that set does not survive the
// trip from QString. ToQ is the way back, and names that pass through both must stay within
// Latin-1 to match again.
CTavString Text(const QString& a_sText)
{
    return CTavString(a_sText.toLatin1().constData());
}

QString ToQ(const CTavString& a_sText)
{
    // The length is passed on, so the conversion does not stop at a zero byte inside the text.
    return QString::fromLatin1(a_sText.CStr(), a_sText.GetLength());
}

CTavString Extension(int32_t a_nResType)
{
    // Without the resource base there is no extension table, and the caller gets an empty
    // extension instead of a crash. Texts built from it then just lack that part.
    if (g_pTavBase == nullptr) {
        return CTavString();
    }
    return g_pTavBase->GetResourceExtension(static_cast<uint16_t>(a_nResType));
}

// A format of this window's own (not of the talk table) filled in as talk-table formats are.
template <class... Args>
CTavString FormatTlkStringText(const char* a_pFormat, const Args&... a_args)
{
    // Braces turn the argument pack into a vector in the order written, so the first argument
    // fills the first placeholder. With "%s - Spelling Errors" and "guard.utc" the result is
    // "guard.utc - Spelling Errors".
    const std::string l_sText = qdv::forms::FormatTalkText(a_pFormat, std::vector<qdv::forms::TlkArg>{ToTlkArg(a_args)...});
    return CTavString(l_sText.c_str());
}

// The statistics a creature derives from its classes and abilities: hit points and challenge
// rating.
template <class T>
void RecomputeCreature(T& r_creature)
{
    // A template because it serves both the creature blueprints loaded in RecomputeBlueprint and
    // the placed creatures in RecomputeInstances. Current hit points are set to the new maximum,
    // so any wounds stored in the creature are lost.
    r_creature.MaxHitPoints = r_creature.ComputeHitPoints();
    r_creature.CurrentHitPoints = r_creature.MaxHitPoints;
    r_creature.ComputeChallengeRating();
}

}  // namespace verifymodule_cpp

// ---- the structure check ----

namespace verifymodule_cpp {

// r_visited: the structures already walked. A real file holds each structure once; one reached
// twice (a structure that refers back, or one shared by two parents) ends the walk as a failure,
// so that a crafted file can neither loop nor make the walk take exponential time.
bool CheckStructure(CResGFF& r_gff, const CResGFFStructRef& a_struct, const TSpellChecker& a_misspelled, int a_nDepth,
                    std::set<uint32_t>& r_visited)
{
    // Depth 0 is the structure the caller passed in, and a depth equal to kSpellCheckMaxDepth is
    // still walked. The insert does two jobs: it records the structure and tells through its
    // second member whether it was new. A failure here looks the same to the caller as a
    // misspelled word.
    if (a_nDepth > kSpellCheckMaxDepth || !r_visited.insert(a_struct.m_nIndex).second) {
        return false;
    }
    const uint32_t l_nCount = r_gff.GetFieldCount(&a_struct);
    // A structure whose fields cannot be counted has no text to judge, so it passes. The test must
    // come before the loop, which would otherwise take the marker value as a huge count.
    if (l_nCount == CResGFF::kInvalid) {
        return true;
    }
    for (uint32_t l_nField = 0; l_nField < l_nCount; ++l_nField) {
        CResGFFField l_field;
        // A count the file cannot back ends the structure at its first unreadable field, instead
        // of asking for billions of fields that are not there.
        if (!r_gff.GetField(&a_struct, l_nField, &l_field)) {
            break;
        }
        // A std::string must not be built from a null pointer, so a missing label becomes an empty
        // one and is handled by the ordinary lookups below.
        const char* l_pLabelText = r_gff.GetFieldLabel(&a_struct, l_nField);
        const std::string l_sLabel = l_pLabelText != nullptr ? l_pLabelText : "";
        switch (l_field.m_nType) {
        case CResGFF::FIELD_CTAVLOCSTRING: {
            // Labels that contain "Name" are left out, since names are rarely dictionary words.
            // The search is case-sensitive and matches anywhere: "FirstName" and "LocName" are
            // skipped, while "Description" goes on to be checked.
            if (l_sLabel.find("Name") != std::string::npos) {
                break;
            }
            int32_t l_bFound = 0;
            const CTavLocString l_sLoc = r_gff.ReadFieldCTavLocString(&a_struct, l_sLabel.c_str(), &l_bFound);
            if (l_bFound == 0) {
                break;
            }
            const CTavString l_sText = GetLocalizedText(l_sLoc);
            if (l_sText.IsEmpty()) {
                break;
            }
            // Text that equals its talk-table entry comes from the table and not from the module,
            // so it is not the module's to correct. A reference of -1 means there is no entry.
            // Text that differs from its entry is checked like any other.
            if (l_sLoc.m_nStringRef != -1 && GetTlkString(l_sLoc.m_nStringRef) == l_sText) {
                break;
            }
            if (a_misspelled(l_sText)) {
                return false;
            }
            break;
        }
        case CResGFF::FIELD_STRUCT: {
            CResGFFStructRef l_inner;
            // A nested structure that cannot be opened is passed over; one that opens and fails
            // ends the whole walk. The set goes down by reference, so that a structure is
            // recognised again on any branch.
            if (r_gff.GetStructFromStruct(&l_inner, &a_struct, l_sLabel.c_str()) != 0 &&
                !CheckStructure(r_gff, l_inner, a_misspelled, a_nDepth + 1, r_visited)) {
                return false;
            }
            break;
        }
        case CResGFF::FIELD_LIST: {
            // The variable table holds script variables, whose names and values are not prose.
            if (l_sLabel == "VarTable") {
                break;
            }
            CResGFFListRef l_list;
            if (r_gff.GetList(&l_list, &a_struct, l_sLabel.c_str()) == 0) {
                break;
            }
            const uint32_t l_nElements = r_gff.GetListCount(&l_list);
            for (uint32_t l_nElement = 0; l_nElement < l_nElements; ++l_nElement) {
                CResGFFStructRef l_element;
                // As with nested structures, an unreadable element is skipped and the first
                // failing one settles the answer. The caller learns that something is wrong in the
                // structure, not where or how often.
                if (r_gff.GetListElement(&l_element, &l_list, l_nElement) != 0 &&
                    !CheckStructure(r_gff, l_element, a_misspelled, a_nDepth + 1, r_visited)) {
                    return false;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// The editor's silent spelling check: misspelled when the check ran and counted a word.
bool ServiceFindsMisspelling(QWidget* a_pOwner, const CTavString& a_sText)
{
    // The checker gets a copy, so the caller's constant text cannot be changed by it. If the check
    // could not run, the text counts as correct and produces no row.
    CTavString l_sText = a_sText;
    int32_t l_nMisspelled = 0;
    return SpellCheckText(a_pOwner, l_sText, false, l_nMisspelled) && l_nMisspelled > 0;
}

}  // namespace verifymodule_cpp

// True means the structure passes. The set of visited structures is new for each call, so
// SpellCheckArea can check the elements of one list one after the other without an earlier element
// making a later one fail.
bool SpellCheckStructure(CResGFF& r_gff, const CResGFFStructRef& a_struct, const TSpellChecker& a_misspelled)
{
    std::set<uint32_t> l_visited;
    return verifymodule_cpp::CheckStructure(r_gff, a_struct, a_misspelled, 0, l_visited);
}

// ---- the form ----

const qdv::forms::LocalizeRow TdlgVerifyModule::kCaptions[] = {
    {0, 0, 0},          {-1, -1, -1},       {7961, -1, -1},     {7962, -1, -1},     {7355, -1, -1},
    {2302, -1, -1},     {7367, -1, -1},     {7964, -1, -1},     {7965, -1, -1},     {7963, -1, -1},
    {-1, -1, -1},       {-1, -1, -1},       {-1, -1, -1},       {61632, 61633, -1}, {7908, -1, -1},
    {7818, 61634, -1},  {61635, -1, -1},    {7366, -1, -1},     {7368, -1, -1},     {7369, -1, -1},
    {7370, -1, -1},     {10318, -1, -1},    {7371, -1, -1},     {6798, -1, -1},     {61636, -1, -1},
    {61637, -1, -1},    {61638, -1, -1},    {7930, -1, -1},     {7907, -1, -1},     {7965, -1, -1},
    {65994, -1, -1},    {83467, -1, -1},
};
// There are 32 rows, numbered 0 to 31, and the highest tag CreateForm hands out is 31, on
// xbSpellCheck. Controls with the same caption may share a tag, as the two "Scripts" boxes do with
// 5. A control with a new tag needs a row at that position, so rows cannot be reordered or removed
// alone.
const int TdlgVerifyModule::kCaptionRows = static_cast<int>(std::size(TdlgVerifyModule::kCaptions));

// The candidates of one run. GatherUnused fills the lists with the names found in the work folder,
// each use that is found strikes a name off, and what is left at the end is what ReportUnused
// lists.
struct TdlgVerifyModule::UnusedLists {
    QStringList m_conversations;
    // creatures, doors, encounters, items, placeables, sounds, stores, triggers, waypoints
    QStringList m_blueprints[9];
    QStringList m_scripts;
};

namespace verifymodule_cpp {

// The blueprint kinds in the order of the unused lists and the missing walk.
struct TKind {
    int32_t m_nResType;
    const char* m_pMask;
    // Talk-table entry that ReportUnused fills in with the blueprint's name.
    int32_t m_nUnusedText;
};
// The position in this table is also the index into UnusedLists::m_blueprints and into the box
// array of MissingKindOn. A change of order has to be made in all three places, or a kind would be
// filtered by another kind's box.
constexpr TKind kKinds[9] = {
    {kUtc, "*.UTC", 61828}, {kUtd, "*.UTD", 61829}, {kUte, "*.UTE", 61830},
    {kUti, "*.UTI", 61831}, {kUtp, "*.UTP", 61832}, {kUts, "*.UTS", 61833},
    {kUtm, "*.UTM", 61834}, {kUtt, "*.UTT", 61835}, {kUtw, "*.UTW", 61836},
};

// Gives -1 for a type that is no blueprint kind. lbResultsDblClick and SpellCheckFiles use that as
// a test; the unused lists index with the result directly, which holds because they pass in kinds
// that are in the table.
int KindIndex(int32_t a_nResType)
{
    for (int i = 0; i < 9; ++i) {
        if (kKinds[i].m_nResType == a_nResType) {
            return i;
        }
    }
    return -1;
}

}  // namespace verifymodule_cpp

// The widgets have to exist before anything else here runs, since the captions, the filter states
// and the stored options all work on them. The stored options come last, so that they override the
// defaults set in CreateForm.
TdlgVerifyModule::TdlgVerifyModule(QWidget* a_pOwner, bool a_bKeepSettings, TIFO* a_pModuleInfo) : QDialog(a_pOwner)
{
    CreateForm();
    AreaDisplayName = CTavString();
    AreaResRef = CTavString();
    LocalizeControls(this, kCaptions, kCaptionRows);
    setSizeGripEnabled(true);
    const bool l_bSpelling = g_pQDTOptions != nullptr && g_pQDTOptions->SpellCheckAvailable != 0;
    if (!l_bSpelling) {
        // Hiding the group's parent widget takes all its boxes out of the window at once. The
        // spelling master starts unchecked, and ReadOptions keeps it so while spelling is not
        // available.
        pSpellCheck->hide();
        resize(400, height());
    }
    actEnableFiltersExecute();
    KeepSettings = a_bKeepSettings;
    ModuleInfo = a_pModuleInfo;
    // ReportNewMissing remembers how many records it has turned into rows and continues from that
    // index. Records therefore have to be appended in the order found; sorting them in would move
    // old ones behind the index and report them twice.
    Dependencies.SetRecordEveryMissing(true);
    Dependencies.SetMissingSorted(false);
    Dependencies.BindLists(&FoundResources, &MissingRecords);
    // The walker's progress callback has no use here.
    Dependencies.SetCallback(nullptr, this);
    // The targets of a double click are held as replaceable functions, with defaults that use the
    // main window. Each default tests the window and the parts it needs, so the dialog also works
    // when there is no main window. The text the script editor hands back is not needed here.
    Open.editScript = [](QWidget* a_pOwner, const CTavString& a_sName, bool a_bCompile) {
        CTavString l_sResult;
        EditScriptModal(a_pOwner, a_sName, a_bCompile, l_sResult);
    };
    Open.journal = [] {
        if (frmFrame != nullptr) {
            frmFrame->actJournalEditExecute();
        }
    };
    // The module properties command of the main window, where it has one.
    Open.moduleProperties = [] {
        QAction* l_pAction = frmFrame != nullptr ? frmFrame->Action("actModuleProperties") : nullptr;
        if (l_pAction != nullptr) {
            l_pAction->trigger();
        }
    };
    // The area view is the main window's; without a view there is nothing to close.
    Open.closeAreaView = [] { return frmFrame == nullptr || frmFrame->AreaView == nullptr; };
    Open.selectBlueprint = [](int32_t a_nResType, const CTavString& a_sName) {
        if (frmFrame != nullptr && frmFrame->fraPalettes != nullptr) {
            frmFrame->fraPalettes->SelectBlueprint(a_nResType, true, CResRef(a_sName));
        }
    };
    // An empty name stands for "no area open", which lbResultsDblClick takes as no reason to ask
    // about leaving an area.
    Open.openArea = []() -> CTavString {
        if (frmFrame == nullptr || frmFrame->AreaView == nullptr || frmFrame->AreaView->Area == nullptr) {
            return CTavString();
        }
        return frmFrame->AreaView->Area->ResRef.GetResRefStr();
    };
    Open.areaProperties = [](const CTavString&) {};
    Open.conversation = [](const CTavString&) {};
    Open.selectInstance = [](const CTavString&, int32_t, int32_t) { return false; };
    // The same flag decides in FormDestroy whether the options are written, so a dialog that did
    // not load the user's settings does not overwrite them either.
    if (KeepSettings) {
        ReadOptions();
    }
}

TdlgVerifyModule::~TdlgVerifyModule()
{
    ClearDependencyMissingList(MissingRecords);
}

// The checked state given here is also the fallback for a setting that is not in the options file,
// because ReadOptions offers the box's current state as the default. The box belongs to its parent
// widget, which deletes it.
QCheckBox* TdlgVerifyModule::AddBox(QWidget* a_pParent, const char* a_pName, const char* a_pCaption, bool a_bChecked,
                                    int a_nTag)
{
    auto* l_pBox = new QCheckBox(QString::fromLatin1(a_pCaption), a_pParent);
    l_pBox->setObjectName(QString::fromLatin1(a_pName));
    l_pBox->setChecked(a_bChecked);
    qdv::forms::SetTag(l_pBox, a_nTag);
    return l_pBox;
}

// Builds the window with English captions and a tag on the controls; the constructor then runs
// LocalizeControls with the caption table. Everything is parented to the dialog, directly or
// through a panel, so nothing needs to be deleted by hand.
void TdlgVerifyModule::CreateForm()
{
    setObjectName("dlgVerifyModule");
    setWindowTitle("Verify Module");
    qdv::forms::SetTag(this, 2);
    setMinimumWidth(400);
    setMaximumWidth(550);
    resize(kDesignWidth, kDesignHeight);

    auto* l_pLayout = new QVBoxLayout(this);
    gbFilter = new QGroupBox(this);
    gbFilter->setObjectName("gbFilter");
    qdv::forms::SetTag(gbFilter, 12);
    // The height of the unfolded state. actSetAdvancedPanelExecute uses the same 300 and works out
    // the window's change in height from the difference to the folded 45, so the two places have
    // to be changed together.
    gbFilter->setFixedHeight(300);
    auto* l_pFilters = new QGridLayout(gbFilter);
    // Tight margins: folded to 45 pixels, the box still holds a row of master boxes.
    l_pFilters->setContentsMargins(8, 4, 8, 4);

    // Each group gets a panel of its own with the master box as a direct child.
    // actSetAdvancedPanelExecute hides whatever else is a direct child of the master's parent, so
    // a master placed on a shared panel would hide its neighbours when folded.
    auto* l_pUnused = new QWidget(gbFilter);
    auto* l_pUnusedLayout = new QVBoxLayout(l_pUnused);
    l_pUnusedLayout->setContentsMargins(0, 0, 0, 0);
    // Of the four masters, this one and the spelling one start off, while missing resources and
    // compile start on. The boxes below the masters start checked, so switching a master on covers
    // its whole group.
    xbUnused = AddBox(l_pUnused, "xbUnused", "Unused", false, 13);
    xbUnusedScripts = AddBox(l_pUnused, "xbUnusedScripts", "Scripts", true, 5);
    xbUnusedConversations = AddBox(l_pUnused, "xbUnusedConversations", "Conversations", true, 14);
    xbUnusedBlueprints = AddBox(l_pUnused, "xbUnusedBlueprints", "Blueprints", true, 8);
    for (QCheckBox* l_pBox : {xbUnused, xbUnusedScripts, xbUnusedConversations, xbUnusedBlueprints}) {
        l_pUnusedLayout->addWidget(l_pBox);
    }
    l_pUnusedLayout->addStretch();
    l_pFilters->addWidget(l_pUnused, 0, 0);

    auto* l_pMissing = new QWidget(gbFilter);
    auto* l_pMissingLayout = new QVBoxLayout(l_pMissing);
    l_pMissingLayout->setContentsMargins(0, 0, 0, 0);
    xbMissing = AddBox(l_pMissing, "xbMissing", "Missing Resources", true, 15);
    xbMissingAreas = AddBox(l_pMissing, "xbMissingAreas", "Areas", true, 28);
    xbMissingConversations = AddBox(l_pMissing, "xbMissingConversations", "Conversations", true, 14);
    // A label and not a box: the missing kinds are chosen singly, without a blueprint switch above
    // them. The spelling group does have such a switch, xbSpellCheckBlueprints.
    lMissingBlueprints = new QLabel("Blueprints", l_pMissing);
    lMissingBlueprints->setObjectName("lMissingBlueprints");
    qdv::forms::SetTag(lMissingBlueprints, 29);
    xbMissingCreatures = AddBox(l_pMissing, "xbMissingCreatures", "Creatures", true, 16);
    xbMissingDoors = AddBox(l_pMissing, "xbMissingDoors", "Doors", true, 17);
    xbMissingEncounters = AddBox(l_pMissing, "xbMissingEncounters", "Encounters", true, 6);
    xbMissingItems = AddBox(l_pMissing, "xbMissingItems", "Items", true, 18);
    xbMissingPlaceables = AddBox(l_pMissing, "xbMissingPlaceables", "Placeables", true, 19);
    xbMissingSounds = AddBox(l_pMissing, "xbMissingSounds", "Sounds", true, 20);
    xbMissingStores = AddBox(l_pMissing, "xbMissingStores", "Stores", true, 21);
    xbMissingTriggers = AddBox(l_pMissing, "xbMissingTriggers", "Triggers", true, 22);
    xbMissingWaypoints = AddBox(l_pMissing, "xbMissingWaypoints", "Waypoints", true, 23);
    l_pMissingLayout->addWidget(xbMissing);
    l_pMissingLayout->addWidget(xbMissingAreas);
    l_pMissingLayout->addWidget(xbMissingConversations);
    l_pMissingLayout->addWidget(lMissingBlueprints);
    for (QCheckBox* l_pBox : {xbMissingCreatures, xbMissingDoors, xbMissingEncounters, xbMissingItems,
                              xbMissingPlaceables, xbMissingSounds, xbMissingStores, xbMissingTriggers,
                              xbMissingWaypoints}) {
        l_pMissingLayout->addWidget(l_pBox);
    }
    l_pMissingLayout->addStretch();
    l_pFilters->addWidget(l_pMissing, 0, 1);

    auto* l_pCompile = new QWidget(gbFilter);
    auto* l_pCompileLayout = new QVBoxLayout(l_pCompile);
    l_pCompileLayout->setContentsMargins(0, 0, 0, 0);
    xbCompile = AddBox(l_pCompile, "xbCompile", "Compile", true, 27);
    xbCompileScripts = AddBox(l_pCompile, "xbCompileScripts", "Scripts", true, 5);
    xbCompileCreatureCR = AddBox(l_pCompile, "xbCompileCreatureCR", "Creature CR", true, 24);
    xbCompileEncounter = AddBox(l_pCompile, "xbCompileEncounter", "Encounters", true, 6);
    xbCompilePalettes = AddBox(l_pCompile, "xbCompilePalettes", "Palettes", true, 25);
    for (QCheckBox* l_pBox : {xbCompile, xbCompileScripts, xbCompileCreatureCR, xbCompileEncounter, xbCompilePalettes}) {
        l_pCompileLayout->addWidget(l_pBox);
    }
    l_pCompileLayout->addStretch();
    // The four groups side by side, masters on top: the folded filter box shows the masters alone.
    l_pFilters->addWidget(l_pCompile, 0, 2);

    pSpellCheck = new QWidget(gbFilter);
    pSpellCheck->setObjectName("pSpellCheck");
    qdv::forms::SetTag(pSpellCheck, -1);
    auto* l_pSpellLayout = new QVBoxLayout(pSpellCheck);
    l_pSpellLayout->setContentsMargins(0, 0, 0, 0);
    xbSpellCheck = AddBox(pSpellCheck, "xbSpellCheck", "Spell Check", false, 31);
    xbSpellCheckAreas = AddBox(pSpellCheck, "xbSpellCheckAreas", "Areas", true, 28);
    xbSpellCheckConversations = AddBox(pSpellCheck, "xbSpellCheckConversations", "Conversations", true, 14);
    xbSpellCheckBlueprints = AddBox(pSpellCheck, "xbSpellCheckBlueprints", "Blueprints", true, 29);
    xbSpellCheckCreatures = AddBox(pSpellCheck, "xbSpellCheckCreatures", "Creatures", true, 16);
    xbSpellCheckDoors = AddBox(pSpellCheck, "xbSpellCheckDoors", "Doors", true, 17);
    xbSpellCheckEncounters = AddBox(pSpellCheck, "xbSpellCheckEncounters", "Encounters", true, 6);
    xbSpellCheckItems = AddBox(pSpellCheck, "xbSpellCheckItems", "Items", true, 18);
    xbSpellCheckPlaceables = AddBox(pSpellCheck, "xbSpellCheckPlaceables", "Placeables", true, 19);
    xbSpellCheckSounds = AddBox(pSpellCheck, "xbSpellCheckSounds", "Sounds", true, 20);
    xbSpellCheckStores = AddBox(pSpellCheck, "xbSpellCheckStores", "Stores", true, 21);
    xbSpellCheckTriggers = AddBox(pSpellCheck, "xbSpellCheckTriggers", "Triggers", true, 22);
    xbSpellCheckWaypoints = AddBox(pSpellCheck, "xbSpellCheckWaypoints", "Waypoints", true, 23);
    for (QCheckBox* l_pBox :
         {xbSpellCheck, xbSpellCheckAreas, xbSpellCheckConversations, xbSpellCheckBlueprints, xbSpellCheckCreatures,
          xbSpellCheckDoors, xbSpellCheckEncounters, xbSpellCheckItems, xbSpellCheckPlaceables, xbSpellCheckSounds,
          xbSpellCheckStores, xbSpellCheckTriggers, xbSpellCheckWaypoints}) {
        l_pSpellLayout->addWidget(l_pBox);
    }
    l_pSpellLayout->addStretch();
    l_pFilters->addWidget(pSpellCheck, 0, 3);
    l_pLayout->addWidget(gbFilter);

    pAdvanced = new QWidget(this);
    pAdvanced->setObjectName("pAdvanced");
    qdv::forms::SetTag(pAdvanced, 1);
    auto* l_pAdvancedLayout = new QHBoxLayout(pAdvanced);
    xbAdvanced = AddBox(pAdvanced, "xbAdvanced", "Advanced Controls", false, 26);
    l_pAdvancedLayout->addWidget(xbAdvanced);
    l_pLayout->addWidget(pAdvanced);

    gbResults = new QGroupBox("Results", this);
    gbResults->setObjectName("gbResults");
    qdv::forms::SetTag(gbResults, 9);
    gbResults->setMinimumHeight(90);
    auto* l_pResultsLayout = new QVBoxLayout(gbResults);
    lbResults = new QListWidget(gbResults);
    lbResults->setObjectName("lbResults");
    qdv::forms::SetTag(lbResults, 10);
    // Without this policy the list would not send customContextMenuRequested, and the export menu
    // connected below would not come up.
    lbResults->setContextMenuPolicy(Qt::CustomContextMenu);
    l_pResultsLayout->addWidget(lbResults);
    // The stretch factor gives the extra height of a larger window to the results and leaves the
    // other panels as they are.
    l_pLayout->addWidget(gbResults, 1);

    pBase = new QWidget(this);
    pBase->setObjectName("pBase");
    qdv::forms::SetTag(pBase, 1);
    auto* l_pBaseLayout = new QHBoxLayout(pBase);
    bVerify = new QPushButton("Build", pBase);
    bVerify->setObjectName("bVerify");
    qdv::forms::SetTag(bVerify, 3);
    bDone = new QPushButton("Done", pBase);
    bDone->setObjectName("bDone");
    qdv::forms::SetTag(bDone, 4);
    l_pBaseLayout->addStretch();
    l_pBaseLayout->addWidget(bVerify);
    l_pBaseLayout->addWidget(bDone);
    l_pLayout->addWidget(pBase);

    actVerify = new QAction("Build", this);
    actVerify->setObjectName("actVerify");
    qdv::forms::SetTag(actVerify, 3);
    actEnableFilters = new QAction(this);
    actEnableFilters->setObjectName("actEnableFilters");
    qdv::forms::SetTag(actEnableFilters, 1);
    actSetAdvancedPanel = new QAction(this);
    actSetAdvancedPanel->setObjectName("actSetAdvancedPanel");
    qdv::forms::SetTag(actSetAdvancedPanel, 1);
    actExport = new QAction("Export To File", this);
    actExport->setObjectName("actExport");
    qdv::forms::SetTag(actExport, 30);
    pmResults = new QMenu(this);
    pmResults->addAction(actExport);

    connect(actVerify, &QAction::triggered, this, [this] { actVerifyExecute(); });
    // The button goes through the action, so both ways of starting a run end in the same slot.
    connect(bVerify, &QPushButton::clicked, actVerify, &QAction::trigger);
    connect(bDone, &QPushButton::clicked, this, [this] { done(1); });
    connect(actEnableFilters, &QAction::triggered, this, [this] { actEnableFiltersExecute(); });
    connect(actSetAdvancedPanel, &QAction::triggered, this, [this] { actSetAdvancedPanelExecute(); });
    connect(actExport, &QAction::triggered, this, [this] { actExportExecute(); });
    for (QCheckBox* l_pMaster : {xbUnused, xbMissing, xbCompile, xbSpellCheck}) {
        connect(l_pMaster, &QCheckBox::clicked, actEnableFilters, &QAction::trigger);
    }
    // clicked is sent for the user's clicks but not when ReadOptions sets the box from the stored
    // value. For that case FormShow calls the panel method itself.
    connect(xbAdvanced, &QCheckBox::clicked, actSetAdvancedPanel, &QAction::trigger);
    connect(lbResults, &QListWidget::itemDoubleClicked, this, [this] { lbResultsDblClick(); });
    // The position arrives in the coordinates of the list's viewport and has to be mapped to the
    // screen, or the menu would open in the wrong place.
    connect(lbResults, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& a_point) { pmResults->popup(lbResults->viewport()->mapToGlobal(a_point)); });
    // finished follows from done(), which Escape and the window's close button reach as well, so
    // the settings are saved on these ways out too. The plain hide() at the end of a quiet run
    // does not send it.
    connect(this, &QDialog::finished, this, [this] { FormDestroy(); });
}

// Pairs each box with its key in the options file, for both reading and writing. The keys are what
// users already have on disk: a reworded key loses the stored choice and falls back to the
// default. Some differ from the box's name, as with xbCompileCreatureCR and "Build Compile
// Creatures".
std::vector<TdlgVerifyModule::FilterBox> TdlgVerifyModule::FilterBoxes() const
{
    return {
        {xbUnused, "Build Unused"},
        {xbUnusedScripts, "Build Unused Scripts"},
        {xbUnusedConversations, "Build Unused Conversations"},
        {xbUnusedBlueprints, "Build Unused Blueprints"},
        {xbMissing, "Build Missing"},
        {xbMissingAreas, "Build Missing Areas"},
        {xbMissingConversations, "Build Missing Conversations"},
        {xbMissingCreatures, "Build Missing Creatures"},
        {xbMissingDoors, "Build Missing Doors"},
        {xbMissingEncounters, "Build Missing Encounters"},
        {xbMissingItems, "Build Missing Items"},
        {xbMissingPlaceables, "Build Missing Placeables"},
        {xbMissingSounds, "Build Missing Sounds"},
        {xbMissingStores, "Build Missing Stores"},
        {xbMissingTriggers, "Build Missing Triggers"},
        {xbMissingWaypoints, "Build Missing Waypoints"},
        {xbCompile, "Build Compile"},
        {xbCompileScripts, "Build Compile Scripts"},
        {xbCompileCreatureCR, "Build Compile Creatures"},
        {xbCompileEncounter, "Build Compile Encounters"},
        {xbCompilePalettes, "Build Compile Palettes"},
        {xbSpellCheck, "Spell Check"},
        {xbSpellCheckAreas, "Spellcheck Areas"},
        {xbSpellCheckConversations, "Spellcheck Conversations"},
        {xbSpellCheckBlueprints, "Spellcheck Blueprints"},
        {xbSpellCheckCreatures, "Spellcheck Creatures"},
        {xbSpellCheckDoors, "Spellcheck Doors"},
        {xbSpellCheckEncounters, "Spellcheck Encounters"},
        {xbSpellCheckItems, "Spellcheck Items"},
        {xbSpellCheckPlaceables, "Spellcheck Placeables"},
        {xbSpellCheckSounds, "Spellcheck Sounds"},
        {xbSpellCheckStores, "Spellcheck Stores"},
        {xbSpellCheckTriggers, "Spellcheck Triggers"},
        {xbSpellCheckWaypoints, "Spellcheck Waypoints"},
        {xbAdvanced, "Build Module Advanced"},
    };
}

// Returns an empty string when the resource base, its alias table or the folder is missing, and
// both callers then leave the settings alone. The file name is added straight to the alias path,
// which therefore has to end with its separator.
std::string TdlgVerifyModule::OptionsFile()
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return {};
    }
    const CTavString& r_sFolder = g_pTavBase->m_pAliases->GetAliasPath("HD0");
    if (r_sFolder.IsEmpty()) {
        return {};
    }
    return qdv::path::ToNative((r_sFolder + "qdforge.ini").CStr());
}

void TdlgVerifyModule::ReadOptions()
{
    const std::string l_sFile = OptionsFile();
    qdv::ini::Document l_ini;
    if (l_sFile.empty() || !l_ini.Open(l_sFile)) {
        return;
    }
    const bool l_bSpelling = g_pQDTOptions != nullptr && g_pQDTOptions->SpellCheckAvailable != 0;
    for (const FilterBox& r_box : FilterBoxes()) {
        // The box's present state is the default, so a key that is absent leaves the box as
        // CreateForm set it.
        bool l_bValue = l_ini.ReadBool(kSection, r_box.m_pKey, r_box.m_pBox->isChecked());
        if (r_box.m_pBox == xbSpellCheck) {
            // A file written while spelling was available may hold a checked master. Without this
            // step the pass would run although its boxes are hidden and the checker is not there.
            l_bValue = l_bValue && l_bSpelling;
        }
        r_box.m_pBox->setChecked(l_bValue);
    }
    // The height alone is restored and the width stays as it is. If nothing is stored, the window
    // keeps its current height.
    resize(width(), l_ini.ReadInteger(kSection, "Build Module Height", height()));
}

void TdlgVerifyModule::WriteOptions()
{
    const std::string l_sFile = OptionsFile();
    qdv::ini::Document l_ini;
    if (l_sFile.empty() || !l_ini.Open(l_sFile)) {
        return;
    }
    for (const FilterBox& r_box : FilterBoxes()) {
        l_ini.WriteBool(kSection, r_box.m_pKey, r_box.m_pBox->isChecked());
    }
    l_ini.WriteInteger(kSection, "Build Module Height", height());
    // The values collected above go to the file here, so a new setting has to be written before
    // this call.
    l_ini.Flush();
}

void TdlgVerifyModule::FormDestroy()
{
    if (KeepSettings) {
        WriteOptions();
    }
}

void TdlgVerifyModule::FormShow()
{
    // Folding comes first, since the stored or default state of the advanced box has not been
    // applied to the panel yet and the run should show the final layout.
    actSetAdvancedPanelExecute();
    if (BuildOnShow) {
        // Cleared before the run begins, because the run handles events along the way and the
        // request must count once. Execute had disabled Done; it is enabled again after the run,
        // so that the user can read the results and leave the modal window.
        BuildOnShow = false;
        actVerifyExecute();
        bDone->setEnabled(true);
    }
}

void TdlgVerifyModule::showEvent(QShowEvent* a_pEvent)
{
    QDialog::showEvent(a_pEvent);
    // A window can be shown several times, for instance after being restored, and the work belongs
    // to the first time. Execute clears the flag at its end, so the next Execute starts afresh.
    if (!m_bShowing) {
        m_bShowing = true;
        // The run starts once the window is up, so that its painting and Cancel work.
        QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
    }
}

// Two ways of running with the same result. The modal way asks FormShow to start the run and
// returns when the user closes the window; the quiet way runs at once and hides the window again.
// Both buttons stay disabled during the run, so it cannot be started a second time or closed
// halfway through them.
bool TdlgVerifyModule::Execute(bool a_bQuiet)
{
    bVerify->setEnabled(false);
    bDone->setEnabled(false);
    if (a_bQuiet) {
        // Showing the window queues FormShow in the quiet case as well, and it is delivered when
        // the run first handles events. With the flag cleared it adjusts the panel and does not
        // start a second run inside the first.
        BuildOnShow = false;
        show();
        actVerifyExecute();
        hide();
    } else {
        BuildOnShow = true;
        qdv::forms::RunModal(this);
    }
    m_bShowing = false;
    bVerify->setEnabled(true);
    bDone->setEnabled(true);
    return LastRunClean;
}

void TdlgVerifyModule::actEnableFiltersExecute()
{
    // Takes plain widgets, since the missing group contains a label among its boxes. A disabled
    // box keeps its check mark, so switching the master off and on brings back the earlier choice.
    const auto l_enable = [](bool a_bOn, std::initializer_list<QWidget*> a_widgets) {
        for (QWidget* l_pWidget : a_widgets) {
            l_pWidget->setEnabled(a_bOn);
        }
    };
    l_enable(xbUnused->isChecked(), {xbUnusedScripts, xbUnusedConversations, xbUnusedBlueprints});
    l_enable(xbMissing->isChecked(),
             {xbMissingAreas, xbMissingConversations, lMissingBlueprints, xbMissingCreatures, xbMissingDoors,
              xbMissingEncounters, xbMissingItems, xbMissingPlaceables, xbMissingSounds, xbMissingStores,
              xbMissingTriggers, xbMissingWaypoints});
    l_enable(xbCompile->isChecked(), {xbCompileScripts, xbCompileCreatureCR, xbCompileEncounter, xbCompilePalettes});
    l_enable(xbSpellCheck->isChecked(),
             {xbSpellCheckAreas, xbSpellCheckConversations, xbSpellCheckBlueprints, xbSpellCheckCreatures,
              xbSpellCheckDoors, xbSpellCheckEncounters, xbSpellCheckItems, xbSpellCheckPlaceables,
              xbSpellCheckSounds, xbSpellCheckStores, xbSpellCheckTriggers, xbSpellCheckWaypoints});
}

void TdlgVerifyModule::actSetAdvancedPanelExecute()
{
    // Folded, the filter box has room for the masters only: the boxes below them go out of sight
    // (they keep their state) instead of squeezing the masters out of the box.
    const bool l_bAdvanced = xbAdvanced->isChecked();
    for (QCheckBox* l_pMaster : {xbUnused, xbMissing, xbCompile, xbSpellCheck}) {
        for (QWidget* l_pBelow : l_pMaster->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (l_pBelow != l_pMaster) {
                l_pBelow->setVisible(l_bAdvanced);
            }
        }
    }
    // Worked example: folding changes the box from 300 to 45, so a window 500 high becomes 245,
    // and unfolding brings it back to 500. A window that would end at 550 or more is not resized
    // and the layout shares out the space it has. When the height is already right, nothing moves.
    const int l_nOld = gbFilter->height();
    const int l_nNew = l_bAdvanced ? 300 : 45;
    if (l_nNew == l_nOld) {
        return;
    }
    gbFilter->setFixedHeight(l_nNew);
    const int l_nHeight = height() + (l_nNew - l_nOld);
    if (l_nHeight < 550) {
        resize(width(), l_nHeight);
    }
    // Nudged to make the panels lay themselves out again.
    pBase->setFixedHeight(pBase->sizeHint().height() + 1);
    pBase->setFixedHeight(pBase->sizeHint().height());
}

// ---- filters ----

bool TdlgVerifyModule::FilterOn(const QCheckBox* a_pMaster, const QCheckBox* a_pBox) const
{
    // The master must be checked. The single box counts only while the advanced controls are on;
    // with them folded away it is out of sight and the whole group applies. So with xbMissing on,
    // xbMissingDoors off and xbAdvanced off, doors are still walked. A null box stands for the
    // master alone.
    return a_pMaster->isChecked() && (!xbAdvanced->isChecked() || a_pBox == nullptr || a_pBox->isChecked());
}

bool TdlgVerifyModule::UnusedConversationsOn() const { return FilterOn(xbUnused, xbUnusedConversations); }
bool TdlgVerifyModule::UnusedScriptsOn() const { return FilterOn(xbUnused, xbUnusedScripts); }
bool TdlgVerifyModule::UnusedBlueprintsOn() const { return FilterOn(xbUnused, xbUnusedBlueprints); }
bool TdlgVerifyModule::MissingAreasOn() const { return FilterOn(xbMissing, xbMissingAreas); }
bool TdlgVerifyModule::MissingConversationsOn() const { return FilterOn(xbMissing, xbMissingConversations); }

bool TdlgVerifyModule::MissingKindOn(int a_nKind) const
{
    // In the order of kKinds, because the index passed in is a position in that table. An index
    // outside 0 to 8 is answered with false before the array is touched.
    const QCheckBox* const l_boxes[9] = {xbMissingCreatures,  xbMissingDoors,  xbMissingEncounters,
                                         xbMissingItems,      xbMissingPlaceables, xbMissingSounds,
                                         xbMissingStores,     xbMissingTriggers,   xbMissingWaypoints};
    return a_nKind >= 0 && a_nKind < 9 && FilterOn(xbMissing, l_boxes[a_nKind]);
}

bool TdlgVerifyModule::CompileScriptsOn() const { return FilterOn(xbCompile, xbCompileScripts); }
bool TdlgVerifyModule::CompileEncountersOn() const { return FilterOn(xbCompile, xbCompileEncounter); }
bool TdlgVerifyModule::CompileCreaturesOn() const
{
    // Recomputing encounters pulls in the creatures, because an encounter takes its creature
    // entries from the creature blueprints and would otherwise copy outdated values.
    return CompileEncountersOn() || FilterOn(xbCompile, xbCompileCreatureCR);
}
// Items have no box of their own; they are recomputed whenever creatures or encounters are. With
// just the encounter box checked, the items, the creatures and the encounters are processed, in
// the order CompilePass calls them.
bool TdlgVerifyModule::CompileItemsOn() const { return CompileCreaturesOn() || CompileEncountersOn(); }
bool TdlgVerifyModule::CompilePalettesOn() const { return FilterOn(xbCompile, xbCompilePalettes); }
bool TdlgVerifyModule::SpellAreasOn() const { return FilterOn(xbSpellCheck, xbSpellCheckAreas); }
bool TdlgVerifyModule::SpellConversationsOn() const { return FilterOn(xbSpellCheck, xbSpellCheckConversations); }
bool TdlgVerifyModule::SpellBlueprintsOn() const { return FilterOn(xbSpellCheck, xbSpellCheckBlueprints); }

// Looks at the kind's own box and the master, and leaves the wider switch to the caller:
// SpellCheckFiles adds SpellBlueprintsOn, and SpellCheckArea adds SpellAreasOn. The same kind box
// therefore governs both the blueprints and the placed objects.
bool TdlgVerifyModule::SpellKindBoxOn(int32_t a_nResType) const
{
    using namespace verifymodule_cpp;
    const QCheckBox* l_pBox = nullptr;
    switch (a_nResType) {
    case kUtc: l_pBox = xbSpellCheckCreatures; break;
    case kUtd: l_pBox = xbSpellCheckDoors; break;
    case kUte: l_pBox = xbSpellCheckEncounters; break;
    case kUti: l_pBox = xbSpellCheckItems; break;
    case kUtp: l_pBox = xbSpellCheckPlaceables; break;
    case kUts: l_pBox = xbSpellCheckSounds; break;
    case kUtm: l_pBox = xbSpellCheckStores; break;
    case kUtt: l_pBox = xbSpellCheckTriggers; break;
    case kUtw: l_pBox = xbSpellCheckWaypoints; break;
    default: return false;
    }
    return FilterOn(xbSpellCheck, l_pBox);
}

// ---- results ----

int TdlgVerifyModule::ResultCount() const
{
    return lbResults->count();
}

QString TdlgVerifyModule::ResultText(int a_nRow) const
{
    // item() gives null for a row that does not exist, which becomes an empty text here.
    const QListWidgetItem* l_pItem = lbResults->item(a_nRow);
    return l_pItem != nullptr ? l_pItem->text() : QString();
}

// Null has two meanings: there is no such row, or the row has nothing to open, as with the line
// saying that the module is clean. With no row selected the list passes -1, which the range test
// catches.
const VerifyReport* TdlgVerifyModule::ResultReport(int a_nRow) const
{
    if (a_nRow < 0 || a_nRow >= static_cast<int>(m_reports.size())) {
        return nullptr;
    }
    return m_reports[static_cast<size_t>(a_nRow)].get();
}

// The row and its report are added together, because a row number serves as the index into both.
// Rows added to the list in another way would shift every later report. A null report is allowed.
// The list is repainted at once, since a pass may take a while before it handles events again.
void TdlgVerifyModule::AddResult(const CTavString& a_sText, std::unique_ptr<VerifyReport> a_pReport)
{
    lbResults->addItem(verifymodule_cpp::ToQ(a_sText));
    m_reports.push_back(std::move(a_pReport));
    if (Messages != nullptr) {
        Messages->Post(a_sText);
    }
    lbResults->repaint();
}

void TdlgVerifyModule::ClearResults()
{
    // Both containers are emptied together to keep row numbers and reports in line.
    lbResults->clear();
    m_reports.clear();
}

bool TdlgVerifyModule::Cancelled() const
{
    // Outside a run there is no progress window and the answer is false. Code that wants to know
    // after the run whether it was cancelled must ask before Progress is reset.
    return Progress != nullptr && Progress->CancelPressed;
}

bool TdlgVerifyModule::ProgressDue()
{
    // The first call finds the clock not started and is due at once; later calls are due when
    // kProgressPaceMs have passed since the last due one. A true answer restarts the clock, so the
    // caller has to act on it.
    if (m_progressClock.isValid() && m_progressClock.elapsed() < kProgressPaceMs) {
        return false;
    }
    m_progressClock.start();
    return true;
}

void TdlgVerifyModule::ProcessMessages()
{
    // This is how a press on Cancel arrives while a pass is looping, so every long loop has to
    // come by here before it tests Cancelled(). Other events are delivered too, which is why the
    // run's entry points are disabled by Execute.
    QCoreApplication::processEvents();
}

// ---- one run ----

void TdlgVerifyModule::actVerifyExecute()
{
    using namespace verifymodule_cpp;
    // 1. Spell-checking the areas reads their saved files: the open area is closed first.
    if (SpellAreasOn()) {
        // A refusal ends the run before anything is cleared, so the results of the previous run
        // stay in the list.
        if (!Open.closeAreaView()) {
            return;
        }
        if (frmFrame != nullptr) {
            frmFrame->HidePalettePane();
        }
    }
    // 2.
    if (Messages != nullptr) {
        Messages->Post(GetTlkString(kStrRefStart));
    }
    // Reports of the last run go before the first check of this one can add a row, since an empty
    // list at the end is what counts as clean.
    ClearResults();
    FailedAreas.clear();
    // 3. Module-level checks.
    if (ModuleInfo == nullptr || ModuleInfo->Areas.empty()) {
        // The two module checks exclude each other: without areas there can be no valid start
        // area, and one row is enough. The report carries the module info type, so a double click
        // opens the module properties.
        AddResult(GetTlkString(kStrRefNoArea), std::make_unique<VerifyReport>(1, CTavString("Module"), kIfo));
    } else if (ModuleInfo->EntryArea.IsEmpty()) {
        AddResult(GetTlkString(kStrRefNoStartArea), std::make_unique<VerifyReport>(1, CTavString("Module"), kIfo));
    }
    // 4.
    Progress = std::make_unique<TdlgProgress>(this, true);
    // The passes below use Progress without testing it, so they may run only between its creation
    // here and the reset near the end.
    Progress->ShowButtons(true);
    Progress->SetTitle(FormatTlkString(kStrRefStart));
    Progress->show();
    // 5. - 9.
    if (xbUnused->isChecked()) {
        // Has to come before the area pass, which strikes names off the lists gathered here. The
        // reporting waits until the areas are done, because a resource may be used by a placed
        // object and by nothing else.
        GatherUnused();
    }
    if (xbMissing->isChecked()) {
        MissingPass();
    }
    if (xbCompile->isChecked()) {
        CompilePass();
    }
    if (xbSpellCheck->isChecked()) {
        SpellCheckFiles();
    }
    // Called without a condition, since several groups have work to do in the areas; the pass
    // itself decides whether it is needed.
    AreaPass();
    // 10. - 11.
    if (xbUnused->isChecked()) {
        // After a cancel some areas have not been searched, and names still on the lists may well
        // be in use. Reporting them would be wrong, so the call then just frees the lists.
        ReportUnused(!Cancelled());
    }
    if (xbMissing->isChecked()) {
        // Done after the area pass, because MissingAreaCheck still adds to these records and
        // reports from them.
        ClearMissing();
    }
    // 12.
    const bool l_bCancelled = Cancelled();
    // The cancel state was read on the line before, as Cancelled() answers false once the window
    // is gone.
    Progress->hide();
    Progress.reset();
    // 13. - 14.
    if (lbResults->count() == 0) {
        // Has no report behind it, so a double click on this line does nothing. The row count is
        // taken before this line is added; otherwise a clean run would look like one with
        // findings.
        AddResult(GetTlkString(kStrRefClean), nullptr);
        LastRunClean = true;
    } else {
        LastRunClean = false;
    }
    if (Messages != nullptr) {
        Messages->Post(GetTlkString(l_bCancelled ? kStrRefCancelled : kStrRefDone));
    }
}

namespace verifymodule_cpp {

// Adapter between the plain callback of ProcessGitFiles and the dialog, whose pointer AreaPass
// passes as user data. The stop flag is raised when needed and otherwise left as it came. The
// return value says whether the area's objects were touched.
bool AreaStepCallback(void* a_pUserData, TGITFile* a_pFile, QStringList*, bool* r_pStop)
{
    auto* l_pDialog = static_cast<TdlgVerifyModule*>(a_pUserData);
    bool l_bStop = false;
    const bool l_bChanged = l_pDialog->AreaStep(*a_pFile, l_bStop);
    if (l_bStop && r_pStop != nullptr) {
        *r_pStop = true;
    }
    return l_bChanged;
}

}  // namespace verifymodule_cpp

void TdlgVerifyModule::AreaPass()
{
    using namespace verifymodule_cpp;
    // The missing walk needs the areas for its area box alone, as its other kinds are covered by
    // MissingPass. The unused group needs them whatever its single boxes say, and the two compile
    // tests also cover the items.
    const bool l_bRuns = xbUnused->isChecked() || MissingAreasOn() || CompileCreaturesOn() || CompileEncountersOn() ||
                         SpellAreasOn();
    if (!l_bRuns || Cancelled()) {
        return;
    }
    QStringList l_areas;
    // The list serves to set the number of progress steps; ProcessGitFiles goes through the areas
    // by itself. The minimum of 1 keeps the total above zero for a module without areas.
    ListModuleResourcesInto(kGit, l_areas);
    Progress->TotalSteps = std::max(1, static_cast<int32_t>(l_areas.size()));
    Progress->SetProgressText(GetTlkString(kStrRefAreaPass));
    Progress->CurrentStep = 0;
    // The third argument follows the compile master, the group under which AreaStep changes an
    // area's objects. The areas that come back as failed are kept in FailedAreas.
    FailedAreas = TGITFile::ProcessGitFiles(0, nullptr, xbCompile->isChecked(), &AreaStepCallback, this);
}

// Takes one area through the four groups in a fixed order: strike off uses, look for missing
// resources, recompute the objects, check the spelling. The task bar has four steps and moves on
// after each part, also when its filter is off, so it reaches the end for every area that is not
// cut short.
bool TdlgVerifyModule::AreaStep(TGITFile& r_git, bool& r_bStop)
{
    ProcessMessages();
    if (Cancelled()) {
        r_bStop = true;
        return false;
    }
    // Set before any check, because the rows for placed objects store it as their report name,
    // which a double click then uses to find the area.
    AreaResRef = r_git.AreaResRef.GetResRefStr();
    Progress->SetTaskText(AreaResRef);
    Progress->SetTaskRange(0, 4);
    Progress->SetTaskPosition(0);
    if (xbUnused->isChecked()) {
        RemoveUnusedInArea(r_git);
    }
    Progress->StepTask();
    if (!Cancelled()) {
        if (MissingAreasOn() || SpellAreasOn()) {
            // Read here for the spelling rows, which show the name as well. When the missing check
            // runs, it loads the area and sets the name again from there.
            AreaDisplayName = ReadAreaName(r_git.AreaResRef, frmFrame != nullptr ? frmFrame->TextLanguage : 0);
        }
        if (MissingAreasOn()) {
            MissingAreaCheck(r_git.AreaResRef);
        }
    }
    Progress->StepTask();
    bool l_bChanged = false;
    if (!Cancelled() && (CompileCreaturesOn() || CompileEncountersOn())) {
        l_bChanged = RecomputeInstances(r_git);
    }
    Progress->StepTask();
    if (!Cancelled() && SpellAreasOn()) {
        SpellCheckArea(r_git.AreaResRef);
    }
    Progress->StepTask();
    // The hook runs before the cancel test, so a cancel that comes up inside it still ends the
    // walk after this area.
    if (AfterAreaStep) {
        AfterAreaStep();
    }
    if (Cancelled()) {
        r_bStop = true;
        // Unlike the early exit above, objects may have been recomputed by now, so the change is
        // passed on even though the walk stops. The area is not counted as a finished step.
        return l_bChanged;
    }
    ++Progress->CurrentStep;
    return l_bChanged;
}

// ---- double click and export ----

void TdlgVerifyModule::lbResultsDblClick()
{
    using namespace verifymodule_cpp;
    const VerifyReport* l_pReport = ResultReport(lbResults->currentRow());
    if (l_pReport == nullptr) {
        return;
    }
    switch (l_pReport->ResType) {
    case kNss:
        // Kind is 0 for an unused resource, 1 for a missing one and 2 for a failed compile,
        // recompute or spelling check. So an unused script is just opened, while a script that did
        // not compile is opened with the compile flag set.
        Open.editScript(this, l_pReport->Name, l_pReport->Kind != 0);
        return;
    case kAre:
        Open.areaProperties(l_pReport->Name);
        return;
    case kIfo:
        Open.moduleProperties();
        return;
    case kDlg:
        Open.conversation(l_pReport->Name);
        return;
    case kJrl:
        Open.journal();
        return;
    default:
        break;
    }
    // Types without an editor to go to, such as the palette files SpellCheckFiles may report, end
    // here.
    if (KindIndex(l_pReport->ResType) < 0) {
        return;
    }
    // A negative index marks a report about a blueprint, whose name is in Name. From 0 up it is
    // the position of a placed object in its area's list, and Name then holds the area.
    if (l_pReport->Index < 0) {
        Open.selectBlueprint(l_pReport->ResType, l_pReport->Name);
        return;
    }
    const CTavString l_sOpen = Open.openArea();
    // Names are compared without regard to case, as resource names are. The question comes up just
    // when a different area is open; with none open, or the same one, the jump goes ahead
    // directly.
    if (!l_sOpen.IsEmpty() && l_sOpen.LowerCase() != l_pReport->Name.LowerCase()) {
        const qdv::forms::Answer l_answer = qdv::forms::CPrompter::Current().Show(
            this, ToQ(GetTlkString(kStrRefOtherArea)), ToQ(GetTlkString(kStrRefOtherAreaCaption)),
            qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo, qdv::forms::Answer::kYes);
        if (l_answer != qdv::forms::Answer::kYes) {
            return;
        }
    }
    Open.selectInstance(l_pReport->Name, l_pReport->ResType, l_pReport->Index);
}

void TdlgVerifyModule::actExportExecute()
{
    // With no rows there is nothing to save, so the user is not asked for a file.
    if (lbResults->count() == 0) {
        return;
    }
    qdv::forms::FileRequest l_request;
    l_request.sCaption = "Export File";
    l_request.filters = QStringList{"Text Files (*.txt)", "All Files (*.*)"};
    l_request.sDefaultSuffix = "txt";
    const qdv::forms::FileAnswer l_answer = qdv::forms::CPrompter::Current().SaveFile(this, l_request);
    // An empty answer means the user backed out of the file window.
    if (l_answer.paths.isEmpty()) {
        return;
    }
    std::string l_sText;
    for (int i = 0; i < lbResults->count(); ++i) {
        // One row per line, written as UTF-8, in the order of the list. The text is put together
        // completely before the file is touched.
        l_sText += lbResults->item(i)->text().toStdString();
        l_sText += "\n";
    }
    const std::string l_sPath = qdv::path::ToNative(l_answer.paths.front().toStdString());
    std::string l_sError;
    if (!qdv::safewrite::WriteFile(l_sPath, l_sText.data(), l_sText.size(), &l_sError)) {
        qdv::forms::CPrompter::Current().Error(this, QString::fromStdString(l_sError), windowTitle());
    }
}

// ---- unused resources ----

namespace verifymodule_cpp {

// The fields whose script names count as uses, by blueprint kind (the placed objects' fields are
// the same).
struct TScriptFields {
    int32_t m_nResType;
    // The four-character type tag at the head of the file, padded with a blank, as in "UTC ".
    const char* m_pFileType;
    std::vector<const char*> m_labels;
};

const std::vector<TScriptFields>& ScriptFieldTable()
{
    // Built on the first call and kept. Items, sounds and waypoints have no row, so their
    // blueprints are not opened in the search for scripts. "OnClick" is listed for doors and left
    // out for placeables, in agreement with StrikeScriptsOfArea; a field added here usually has to
    // be added there for the placed objects.
    static const std::vector<TScriptFields> s_table = {
        {kUtc, "UTC ",
         {"ScriptHeartbeat", "ScriptOnNotice", "ScriptSpellAt", "ScriptAttacked", "ScriptDamaged", "ScriptDisturbed",
          "ScriptEndRound", "ScriptDialogue", "ScriptSpawn", "ScriptRested", "ScriptDeath", "ScriptUserDefine",
          "ScriptOnBlocked"}},
        {kUtd, "UTD ",
         {"OnClosed", "OnDamaged", "OnDeath", "OnDisarm", "OnHeartbeat", "OnLock", "OnMeleeAttacked", "OnOpen",
          "OnSpellCastAt", "OnTrapTriggered", "OnUnlock", "OnUserDefined", "OnClick", "OnFailToOpen"}},
        {kUte, "UTE ", {"OnEntered", "OnExhausted", "OnExit", "OnHeartbeat", "OnUserDefined"}},
        {kUtp, "UTP ",
         {"OnClosed", "OnDamaged", "OnDeath", "OnDisarm", "OnHeartbeat", "OnLock", "OnMeleeAttacked", "OnOpen",
          "OnSpellCastAt", "OnTrapTriggered", "OnUnlock", "OnUserDefined", "OnInvDisturbed", "OnUsed"}},
        {kUtm, "UTM ", {"OnOpenStore", "OnStoreClosed"}},
        {kUtt, "UTT ", {"OnClick", "ScriptHeartbeat", "ScriptOnEnter", "ScriptOnExit", "ScriptUserDefine"}},
    };
    return s_table;
}

// The module info's event scripts that count: every one but the chat script.
bool ModuleScriptCounts(const char* a_pLabel)
{
    return std::string(a_pLabel) != "Mod_OnPlrChat";
}

// The names of the work folder's files of the mask, without folder and extension, in listing
// order.
QStringList WorkFolderNames(const char* a_pMask)
{
    // An empty list is the answer both when there is no work folder and when no file matches.
    QStringList l_names;
    const CTavString l_sFolder = GetWorkFolderPath();
    if (l_sFolder.IsEmpty()) {
        return l_names;
    }
    QStringList l_files;
    FindFilesInFolder(QString::fromStdString(qdv::path::ToNative(l_sFolder.CStr())), QString::fromLatin1(a_pMask),
                      l_files, 0, 63);
    for (const QString& r_sFile : l_files) {
        // Takes the part behind the last slash and cuts at the last dot: "work/a.b.utc" becomes
        // "a.b". A name that starts with its only dot is kept whole, so that it does not become
        // empty.
        QString l_sName = r_sFile.section('/', -1);
        const int l_nDot = l_sName.lastIndexOf('.');
        if (l_nDot > 0) {
            l_sName.truncate(l_nDot);
        }
        l_names.append(l_sName);
    }
    return l_names;
}

// A blueprint file read as its GFF; null when it cannot be read.
std::unique_ptr<CResGFF> ReadBlueprint(const QString& a_sName, int32_t a_nResType, const char* a_pFileType)
{
    // Success means that the file was loaded and its top structure can be reached. The callers
    // fetch that structure again without testing the result, relying on this check. A file that
    // gives null is passed over, and the uses in it do not count.
    auto l_pGFF = std::make_unique<CResGFF>(a_nResType, a_pFileType, CResRef(Text(a_sName)));
    CResGFFStructRef l_top;
    if (!l_pGFF->m_bLoaded || !l_pGFF->GetTopLevelStruct(&l_top)) {
        return nullptr;
    }
    return l_pGFF;
}

}  // namespace verifymodule_cpp

// Removes a name that was found in use. An empty name, as from an event with no script set, and a
// null list are ignored. The comparison disregards case, so "guard_hb" in a creature removes
// "Guard_HB" from the list, and all entries that match go.
void TdlgVerifyModule::StrikeOff(QStringList* a_pList, const CResRef& a_cName)
{
    const QString l_sName = verifymodule_cpp::ToQ(a_cName.GetResRefStr());
    if (a_pList == nullptr || l_sName.isEmpty()) {
        return;
    }
    a_pList->removeIf([&](const QString& a_sEntry) { return a_sEntry.compare(l_sName, Qt::CaseInsensitive) == 0; });
}

// Fills the lists with the work folder's names and strikes off the uses found in blueprints, the
// module info and conversations. Uses by placed objects follow in RemoveUnusedInArea. The lists
// stay in m_pUnused until ReportUnused takes them.
void TdlgVerifyModule::GatherUnused()
{
    using namespace verifymodule_cpp;
    if (Cancelled()) {
        return;
    }
    m_pUnused = std::make_unique<UnusedLists>();
    UnusedLists& r_lists = *m_pUnused;
    Progress->SetProgressText(GetTlkString(67109));
    // One step for the script search and one for each of the three kinds searched for
    // conversations.
    Progress->TotalSteps = 4;
    Progress->CurrentStep = 0;
    Progress->SetTaskText(GetTlkString(7908));
    Progress->SetTaskPosition(0);
    ProcessMessages();
    // The script search goes through the blueprint files by these names, so the lists are filled
    // for scripts alone as well. ReportUnused tests the blueprint filter again and leaves them out
    // in that case.
    if (UnusedBlueprintsOn() || UnusedScriptsOn()) {
        for (int i = 0; i < 9; ++i) {
            r_lists.m_blueprints[i] = WorkFolderNames(kKinds[i].m_pMask);
        }
    }
    if (UnusedScriptsOn()) {
        r_lists.m_scripts = WorkFolderNames("*.NSS");
        // Here the conversations are files to be searched for scripts, not candidates. The
        // conversation part below reads the folder again for its own use.
        r_lists.m_conversations = WorkFolderNames("*.DLG");
        Progress->SetTaskText(GetTlkString(2302));
        // a. Blueprint scripts.
        int l_nCount = 0;
        bool l_bEnd = false;
        for (const TScriptFields& r_kind : ScriptFieldTable()) {
            const QStringList l_names = r_lists.m_blueprints[KindIndex(r_kind.m_nResType)];
            for (const QString& r_sName : l_names) {
                // Once no script is left there is nothing a further file could change, so opening
                // more of them would be wasted time. The flag carries the exit through both loops.
                if (r_lists.m_scripts.isEmpty()) {
                    l_bEnd = true;
                    break;
                }
                if (std::unique_ptr<CResGFF> l_pGFF = ReadBlueprint(r_sName, r_kind.m_nResType, r_kind.m_pFileType)) {
                    CResGFFStructRef l_top;
                    l_pGFF->GetTopLevelStruct(&l_top);
                    for (const char* l_pLabel : r_kind.m_labels) {
                        int32_t l_bFound = 0;
                        StrikeOff(&r_lists.m_scripts, l_pGFF->ReadFieldCResRef(&l_top, l_pLabel, &l_bFound));
                    }
                }
                // Counts first, so events are handled after the 8th, 16th and 24th file and so on,
                // across all kinds. A cancel is noticed at these points.
                if (++l_nCount % 8 == 0) {
                    ProcessMessages();
                    if (Cancelled()) {
                        l_bEnd = true;
                        break;
                    }
                }
            }
            if (l_bEnd) {
                break;
            }
        }
        // b. Module scripts.
        if (ModuleInfo != nullptr) {
            for (int i = 0; i < TIFO::kEventCount; ++i) {
                if (ModuleScriptCounts(TIFO::kEventLabels[i])) {
                    // These come from the module info the editor holds, so events changed there
                    // count without being saved first.
                    StrikeOff(&r_lists.m_scripts, ModuleInfo->EventScripts[i]);
                }
            }
        }
        // c. Conversation scripts.
        l_nCount = 0;
        for (const QString& r_sName : r_lists.m_conversations) {
            if (Cancelled() || r_lists.m_scripts.isEmpty()) {
                break;
            }
            if (std::unique_ptr<CResGFF> l_pGFF = ReadBlueprint(r_sName, kDlg, "DLG ")) {
                CResGFFStructRef l_top;
                l_pGFF->GetTopLevelStruct(&l_top);
                int32_t l_bFound = 0;
                StrikeOff(&r_lists.m_scripts, l_pGFF->ReadFieldCResRef(&l_top, "EndConversation", &l_bFound));
                StrikeOff(&r_lists.m_scripts, l_pGFF->ReadFieldCResRef(&l_top, "EndConverAbort", &l_bFound));
                // Every entry's and reply's action script, and the conditions of their links.
                for (const char* l_pList : {"EntryList", "ReplyList", "StartingList"}) {
                    // One loop serves the three lists: "Script" is the action of an entry or
                    // reply, and "Active" the condition of a starting link. Entries lead on
                    // through "RepliesList" and replies through "EntriesList", and a node that
                    // lacks one of them is simply skipped. The link conditions are read from the
                    // links, not from the nodes they lead to.
                    CResGFFListRef l_list;
                    if (l_pGFF->GetList(&l_list, &l_top, l_pList) == 0) {
                        continue;
                    }
                    for (uint32_t l_nNode = 0; l_nNode < l_pGFF->GetListCount(&l_list); ++l_nNode) {
                        CResGFFStructRef l_node;
                        if (l_pGFF->GetListElement(&l_node, &l_list, l_nNode) == 0) {
                            continue;
                        }
                        StrikeOff(&r_lists.m_scripts, l_pGFF->ReadFieldCResRef(&l_node, "Script", &l_bFound));
                        StrikeOff(&r_lists.m_scripts, l_pGFF->ReadFieldCResRef(&l_node, "Active", &l_bFound));
                        for (const char* l_pLinks : {"RepliesList", "EntriesList"}) {
                            CResGFFListRef l_links;
                            if (l_pGFF->GetList(&l_links, &l_node, l_pLinks) == 0) {
                                continue;
                            }
                            for (uint32_t l_nLink = 0; l_nLink < l_pGFF->GetListCount(&l_links); ++l_nLink) {
                                CResGFFStructRef l_link;
                                if (l_pGFF->GetListElement(&l_link, &l_links, l_nLink) != 0) {
                                    StrikeOff(&r_lists.m_scripts,
                                              l_pGFF->ReadFieldCResRef(&l_link, "Active", &l_bFound));
                                }
                            }
                        }
                    }
                }
            }
            if (++l_nCount % 8 == 0) {
                ProcessMessages();
            }
        }
        ++Progress->CurrentStep;
    }
    // Everything below searches for conversations. With that filter off the list may still hold
    // names from the script search, which is why ReportUnused checks the filter too.
    if (Cancelled() || !UnusedConversationsOn()) {
        return;
    }
    // Filled here regardless of the script part, as it is empty when that filter is off.
    // Creatures, doors and placeables are the kinds whose "Conversation" field is looked at.
    r_lists.m_conversations = WorkFolderNames("*.DLG");
    int l_nCount = 0;
    for (const auto& [l_nType, l_pMask, l_pFileType] :
         {std::tuple{kUtc, "*.UTC", "UTC "}, std::tuple{kUtd, "*.UTD", "UTD "}, std::tuple{kUtp, "*.UTP", "UTP "}}) {
        for (const QString& r_sName : WorkFolderNames(l_pMask)) {
            if (r_lists.m_conversations.isEmpty()) {
                break;
            }
            if (std::unique_ptr<CResGFF> l_pGFF = ReadBlueprint(r_sName, l_nType, l_pFileType)) {
                CResGFFStructRef l_top;
                l_pGFF->GetTopLevelStruct(&l_top);
                int32_t l_bFound = 0;
                StrikeOff(&r_lists.m_conversations, l_pGFF->ReadFieldCResRef(&l_top, "Conversation", &l_bFound));
            }
            if (++l_nCount % 8 == 0) {
                ProcessMessages();
            }
        }
        // Counted even when the file loop ended early because no conversation was left, so the bar
        // still gets through its steps.
        ++Progress->CurrentStep;
        if (Cancelled()) {
            return;
        }
    }
}

// Strikes off the scripts of the objects placed in one area and of the area itself. Placed objects
// carry their own copies of the event scripts, which may differ from their blueprint's. The lists
// must exist; RemoveUnusedInArea has checked that before it calls.
void TdlgVerifyModule::StrikeScriptsOfArea(TGITFile& r_git)
{
    QStringList* l_pScripts = &m_pUnused->m_scripts;
    const auto l_strike = [&](const CResRef& a_cName) { StrikeOff(l_pScripts, a_cName); };
    for (const auto& r_pCreature : r_git.Creatures) {
        for (const CResRef& r_cScript : r_pCreature->m_aScripts) {
            l_strike(r_cScript);
        }
    }
    for (const auto& r_pDoor : r_git.Doors) {
        for (const CResRef& r_cScript : r_pDoor->m_aScripts) {
            l_strike(r_cScript);
        }
        // This event is kept outside the door's script array and would be missed by the loop
        // above. The same holds for the two events named separately for placeables below.
        l_strike(r_pDoor->OnFailToOpen);
    }
    for (const auto& r_pEncounter : r_git.Encounters) {
        for (const CResRef* l_pScript : {&r_pEncounter->OnEntered, &r_pEncounter->OnExhausted, &r_pEncounter->OnExit,
                                         &r_pEncounter->OnHeartbeat, &r_pEncounter->OnUserDefined}) {
            l_strike(*l_pScript);
        }
    }
    for (const auto& r_pPlaceable : r_git.Placeables) {
        // A placeable's "OnClick" is no use of the script.
        for (int i = 0; i < kSituatedScripts; ++i) {
            if (std::string(kSituatedScriptLabels[i]) != "OnClick") {
                l_strike(r_pPlaceable->m_aScripts[i]);
            }
        }
        l_strike(r_pPlaceable->OnInvDisturbed);
        l_strike(r_pPlaceable->OnUsed);
    }
    for (const auto& r_pStore : r_git.Stores) {
        l_strike(r_pStore->OnOpenStore);
        l_strike(r_pStore->OnStoreClosed);
    }
    for (const auto& r_pTrigger : r_git.Triggers) {
        for (const CResRef* l_pScript : {&r_pTrigger->OnClick, &r_pTrigger->ScriptHeartbeat, &r_pTrigger->ScriptOnEnter,
                                         &r_pTrigger->ScriptOnExit, &r_pTrigger->ScriptUserDefine}) {
            l_strike(*l_pScript);
        }
    }
    // The area's own scripts: the open area's, else those of its saved file.
    const CResRef l_cArea = r_git.AreaResRef;
    // Points either to the open area, which belongs to the main window, or to the scratch area
    // loaded here. The scratch object is declared outside the branch so that it lives until the
    // scripts have been read.
    TArea* l_pArea = nullptr;
    std::unique_ptr<TArea> l_pScratch;
    if (frmFrame != nullptr && frmFrame->AreaView != nullptr && frmFrame->AreaView->Area != nullptr &&
        frmFrame->AreaView->Area->ResRef == l_cArea) {
        l_pArea = frmFrame->AreaView->Area;
    } else {
        // The smallest size is enough for an area that is loaded straight away and dropped at the
        // end.
        l_pScratch = std::make_unique<TArea>(nullptr, TArea::kMinCells, TArea::kMinCells, nullptr);
        l_pScratch->LoadARE(l_cArea, false);
        l_pArea = l_pScratch.get();
    }
    for (const CResRef* l_pScript : {&l_pArea->OnEnter, &l_pArea->OnExit, &l_pArea->OnHeartbeat, &l_pArea->OnUserDefined}) {
        l_strike(*l_pScript);
    }
}

void TdlgVerifyModule::RemoveUnusedInArea(TGITFile& r_git)
{
    using namespace verifymodule_cpp;
    // The lists are missing when the run was cancelled before GatherUnused could create them.
    if (Cancelled() || m_pUnused == nullptr) {
        return;
    }
    UnusedLists& r_lists = *m_pUnused;
    if (UnusedConversationsOn() && !r_lists.m_conversations.isEmpty()) {
        // The same three kinds as in GatherUnused, this time the placed ones. Events are handled
        // between the kinds, so a cancel is seen at the test below before the longer script and
        // blueprint work.
        for (const auto& r_pCreature : r_git.Creatures) {
            StrikeOff(&r_lists.m_conversations, r_pCreature->Conversation);
        }
        ProcessMessages();
        for (const auto& r_pDoor : r_git.Doors) {
            StrikeOff(&r_lists.m_conversations, r_pDoor->Conversation);
        }
        ProcessMessages();
        for (const auto& r_pPlaceable : r_git.Placeables) {
            StrikeOff(&r_lists.m_conversations, r_pPlaceable->Conversation);
        }
    }
    if (Cancelled()) {
        return;
    }
    if (UnusedScriptsOn() && !r_lists.m_scripts.isEmpty()) {
        StrikeScriptsOfArea(r_git);
    }
    if (!UnusedBlueprintsOn()) {
        return;
    }
    // Strikes off the blueprint each placed object was made from. The return leaves this helper
    // for the one kind whose list has run empty; the other kinds are still handled by their own
    // calls.
    const auto l_strikeKind = [&](int32_t a_nResType, const auto& a_list) {
        QStringList& r_names = r_lists.m_blueprints[KindIndex(a_nResType)];
        for (const auto& r_pObject : a_list) {
            if (r_names.isEmpty()) {
                return;
            }
            StrikeOff(&r_names, r_pObject->TemplateResRef);
        }
    };
    l_strikeKind(kUtc, r_git.Creatures);
    l_strikeKind(kUtd, r_git.Doors);
    l_strikeKind(kUte, r_git.Encounters);
    // Items: those lying in the area with what they hold, and those held by creatures, placeables
    // and stores.
    QStringList& r_items = r_lists.m_blueprints[KindIndex(kUti)];
    // Collecting goes through the inventories of the area, so it is left out when no item name is
    // left to strike.
    if (!r_items.isEmpty()) {
        TQDCollectedItems l_collected;
        r_git.CollectInventoryItems(l_collected, nullptr, nullptr, nullptr, nullptr, true);
        // The collection comes in two parts: item objects, which name their blueprint, and bare
        // blueprint names. Both are uses.
        for (const TQDItemInstance* l_pItem : l_collected.m_instances) {
            StrikeOff(&r_items, l_pItem->TemplateResRef);
        }
        for (const auto& r_pName : l_collected.m_resRefs) {
            StrikeOff(&r_items, *r_pName);
        }
    }
    l_strikeKind(kUtp, r_git.Placeables);
    l_strikeKind(kUts, r_git.Sounds);
    l_strikeKind(kUtm, r_git.Stores);
    l_strikeKind(kUtt, r_git.Triggers);
    l_strikeKind(kUtw, r_git.Waypoints);
}

// Turns the names that are left into rows, or drops them when a_bReport is false. In both cases
// the lists are freed, so nothing carries over into the next run.
void TdlgVerifyModule::ReportUnused(bool a_bReport)
{
    using namespace verifymodule_cpp;
    if (a_bReport && m_pUnused != nullptr) {
        const auto l_report = [&](const QStringList& a_names, int32_t a_nStrRef, int32_t a_nResType) {
            for (const QString& r_sName : a_names) {
                AddResult(FormatTlkString(a_nStrRef, Text(r_sName)),
                          std::make_unique<VerifyReport>(0, Text(r_sName), a_nResType));
            }
        };
        // The filters are asked again because a list can be filled for another purpose. With
        // scripts on and conversations off, m_conversations holds each conversation of the work
        // folder, used or not, and must not be reported.
        if (UnusedConversationsOn()) {
            l_report(m_pUnused->m_conversations, 61837, kDlg);
        }
        if (UnusedBlueprintsOn()) {
            for (int i = 0; i < 9; ++i) {
                l_report(m_pUnused->m_blueprints[i], kKinds[i].m_nUnusedText, kKinds[i].m_nResType);
            }
        }
        if (UnusedScriptsOn()) {
            l_report(m_pUnused->m_scripts, 61838, kNss);
        }
    }
    m_pUnused.reset();
}

// ---- missing resources ----

void TdlgVerifyModule::MissingPass()
{
    using namespace verifymodule_cpp;
    // One step for conversations and one for each kind that is on; the walk of the module info is
    // not counted. With conversations, doors and items on, the total is 3. The minimum of 1 below
    // covers a run in which none is on.
    int32_t l_nTotal = MissingConversationsOn() ? 1 : 0;
    for (int i = 0; i < 9; ++i) {
        l_nTotal += MissingKindOn(i) ? 1 : 0;
    }
    Progress->SetProgressText(GetTlkString(67097));
    Progress->TotalSteps = std::max(1, l_nTotal);
    Progress->CurrentStep = 0;
    // The count of reported records belongs to the list and goes back to zero with it. Both are
    // cleared here as well as after a run, so the pass does not depend on how the last one ended.
    MissingReported = 0;
    FoundResources.Clear();
    ClearDependencyMissingList(MissingRecords);
    Dependencies.BindLists(nullptr, nullptr);
    Dependencies.BindLists(&FoundResources, &MissingRecords);
    if (ModuleInfo != nullptr) {
        // Done whenever the missing group is on, whatever its single boxes say. ReportNewMissing
        // follows directly, so these findings stand before those of the conversations and
        // blueprints.
        Dependencies.WalkModuleInfo(CTavString("module"), *ModuleInfo);
    }
    ReportNewMissing();
    if (MissingConversationsOn() && !Cancelled()) {
        QStringList l_names;
        ListModuleResourcesInto(kDlg, l_names);
        ++Progress->CurrentStep;
        Progress->SetTaskText(GetTlkString(67099));
        Progress->SetTaskRange(0, static_cast<int32_t>(l_names.size()));
        Progress->SetTaskPosition(0);
        for (const QString& r_sName : l_names) {
            Dependencies.WalkConversation(CResRef(Text(r_sName)));
            Progress->StepTask();
            ProcessMessages();
            if (Cancelled()) {
                break;
            }
        }
        // Also reached after a cancel: what was found up to then is real and gets its rows. The
        // same goes for the blueprints below.
        ReportNewMissing();
    }
    for (int i = 0; i < 9; ++i) {
        if (Cancelled()) {
            break;
        }
        if (!MissingKindOn(i)) {
            continue;
        }
        QStringList l_names;
        ListModuleResourcesInto(static_cast<uint16_t>(kKinds[i].m_nResType), l_names);
        ++Progress->CurrentStep;
        Progress->SetTaskText(FormatTlkString(67100, GetResTypeCaption(kKinds[i].m_nResType)));
        Progress->SetTaskRange(0, static_cast<int32_t>(l_names.size()));
        Progress->SetTaskPosition(0);
        int l_nCount = 0;
        for (const QString& r_sName : l_names) {
            Dependencies.WalkBlueprint(CResRef(Text(r_sName)), kKinds[i].m_nResType);
            Progress->StepTask();
            // Counts afterwards, so events are handled at the first file and then at every fourth.
            // The break leaves the files of this kind, and the test at the top of the outer loop
            // ends the pass.
            if (l_nCount++ % 4 == 0) {
                ProcessMessages();
                if (Cancelled()) {
                    break;
                }
            }
        }
        ReportNewMissing();
    }
}

void TdlgVerifyModule::MissingAreaCheck(const CResRef& a_cArea)
{
    if (Cancelled()) {
        return;
    }
    // Works on an area loaded from its saved file, separate from any the editor has open.
    auto l_pArea = std::make_unique<TArea>(nullptr, TArea::kMinCells, TArea::kMinCells, nullptr);
    l_pArea->LoadARE(a_cArea, false);
    // Has to be set before ReportNewMissing, which puts it into the rows for placed objects.
    AreaDisplayName = GetLocalizedText(l_pArea->Name);
    Progress->SetTaskText(AreaDisplayName);
    Dependencies.WalkArea(CResRef(), l_pArea.get());
    // The loaded area is released before the rows are made, as they are written from the records
    // and the two area names alone.
    l_pArea.reset();
    ReportNewMissing();
}

void TdlgVerifyModule::ReportNewMissing()
{
    using namespace verifymodule_cpp;
    // Goes on where the last call stopped. If 3 records have been reported and a walk adds 2, the
    // rows for indexes 3 and 4 are written and the count ends at 5. It has to be called after each
    // walk, while the area names still belong to the records just added.
    for (; MissingReported < MissingRecords.size(); ++MissingReported) {
        const TQDObjectDependencyMissing& r_record = *MissingRecords[MissingReported];
        const int32_t l_nType = static_cast<int32_t>(r_record.ReferrerType);
        const CTavString l_sKind = GetResTypeCaption(l_nType);
        const CTavString l_sMissingExt = Extension(static_cast<int32_t>(r_record.MissingType));
        // Without an instance index the one that refers is a resource, named in the row and opened
        // by name. With an index it is an object placed in the current area, so the report takes
        // the area's name and the index, which leads a double click to the object itself.
        if (r_record.InstanceIndex < 0) {
            AddResult(FormatTlkString(67104, l_sKind, r_record.ReferrerName, Extension(l_nType), r_record.MissingName,
                                      l_sMissingExt),
                      std::make_unique<VerifyReport>(1, r_record.ReferrerName, l_nType));
        } else {
            auto l_pReport = std::make_unique<VerifyReport>(1, AreaResRef, l_nType);
            l_pReport->Index = r_record.InstanceIndex;
            AddResult(FormatTlkString(67106, AreaDisplayName, l_sKind, r_record.InstanceIndex, r_record.MissingName,
                                      l_sMissingExt),
                      std::move(l_pReport));
        }
    }
}

// The list and the count of reported records must go back together; a count left standing would
// make ReportNewMissing skip the first findings of the next run.
void TdlgVerifyModule::ClearMissing()
{
    FoundResources.Clear();
    ClearDependencyMissingList(MissingRecords);
    MissingReported = 0;
}

// ---- compile and recompute ----

void TdlgVerifyModule::CompilePass()
{
    if (Cancelled()) {
        return;
    }
    int32_t l_nTotal = 0;
    for (bool l_bOn : {CompileScriptsOn(), CompileItemsOn(), CompileCreaturesOn(), CompileEncountersOn(),
                       CompilePalettesOn()}) {
        l_nTotal += l_bOn ? 1 : 0;
    }
    Progress->SetProgressText(GetTlkString(67110));
    Progress->TotalSteps = std::max(1, l_nTotal);
    Progress->CurrentStep = 0;
    if (CompileScriptsOn()) {
        CompileScripts();
    }
    // The order matters here: items, then creatures, then encounters. An encounter refreshes its
    // creature entries from the creature blueprints, so those have to be rewritten first.
    // RecomputeBlueprints refreshes the resource directory after each kind so that the next one
    // reads the new files.
    if (CompileItemsOn()) {
        RecomputeBlueprints(verifymodule_cpp::kUti);
    }
    if (CompileCreaturesOn()) {
        RecomputeBlueprints(verifymodule_cpp::kUtc);
    }
    if (CompileEncountersOn()) {
        RecomputeBlueprints(verifymodule_cpp::kUte);
    }
    if (!Cancelled() && CompilePalettesOn() && frmFrame != nullptr && frmFrame->fraPalettes != nullptr) {
        // The palettes are rebuilt after the blueprints have been rewritten, then saved to the
        // work folder. This needs the main window's palette pane and is left out without it.
        frmFrame->fraPalettes->RefreshCustomPalettes(false);
        frmFrame->SetModified(true);
        frmFrame->fraPalettes->SavePalettes(GetWorkFolderPath());
    }
}

void TdlgVerifyModule::CompileScripts()
{
    using namespace verifymodule_cpp;
    if (Cancelled()) {
        return;
    }
    // Without the folder for the compiler's log nothing is compiled, and the other compile steps
    // still run.
    if (!EnsureCompilerLogFolder(this)) {
        return;
    }
    QStringList l_scripts;
    ListModuleResourcesInto(kNss, l_scripts);
    // Sources come through the resource manager and the output through the work folder's alias,
    // so the process's working folder is never changed.
    auto l_pCompiler = std::make_unique<CScriptCompiler>();
    l_pCompiler->SetIdentifierSpecification(CTavString("qdscript"));
    l_pCompiler->SetGenerateDebuggerOutput(g_pQDTOptions != nullptr && g_pQDTOptions->GenerateDebugInfo != 0 ? 1 : 0);
    l_pCompiler->SetOutputAlias(CTavString(kWorkFolderAlias));
    // Refreshing the resource directory after each script is switched off for the loop and made up
    // for by one refresh at the end. The setting is turned on again after the loop, which a cancel
    // also reaches.
    l_pCompiler->SetAutoRefreshOutput(0);
    Progress->SetProgressText(GetTlkString(67108));
    ++Progress->CurrentStep;
    Progress->SetTaskRange(0, static_cast<int32_t>(l_scripts.size()));
    Progress->SetTaskPosition(0);
    int l_nCount = 0;
    for (const QString& r_sScript : l_scripts) {
        const CTavString l_sName = Text(r_sScript);
        // The progress window repaints at once on every change, which costs more than compiling
        // a script: it is brought up to date a few times a second.
        if (ProgressDue()) {
            Progress->lTask->setText(ToQ(l_sName));
            Progress->SetTaskPosition(l_nCount);
        }
        // Set for each script anew, since the script before may have left the compiler in
        // conditional mode. The first attempt expects a main function; if there is none, the
        // second one expects a conditional. A conditional script gives SCRIPT_ERROR_NO_MAIN and
        // then 0, which is no error, while one with a mistake in it gives another code the second
        // time and is reported.
        l_pCompiler->SetCompileConditionalFile(0);
        int32_t l_nResult = l_pCompiler->CompileFile(l_sName);
        bool l_bError = l_nResult != 0;
        if (l_nResult == SCRIPT_ERROR_NO_MAIN) {
            l_pCompiler->SetCompileConditionalFile(1);
            l_nResult = l_pCompiler->CompileFile(l_sName);
            // Neither entry point: an include file, which is no error.
            l_bError = l_nResult != 0 && l_nResult != SCRIPT_ERROR_NO_CONDITIONAL;
        }
        if (l_bError) {
            AddResult(FormatTlkString(62334, l_sName, CTavString("nss")), std::make_unique<VerifyReport>(2, l_sName, kNss));
        }
        if (l_nCount++ % 4 == 0) {
            ProcessMessages();
            if (Cancelled()) {
                break;
            }
        }
    }
    // The paced updates may have left out the last scripts, so the bar is set to the number
    // actually handled.
    Progress->SetTaskPosition(l_nCount);
    l_pCompiler->CleanUpAfterCompiles();
    l_pCompiler->SetAutoRefreshOutput(1);
    if (g_pTavResMan != nullptr) {
        // Lets later reads find the compiled files written by this loop.
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    if (!l_scripts.isEmpty() && frmFrame != nullptr) {
        frmFrame->SetModified(true);
    }
}

namespace verifymodule_cpp {

// Loads, recomputes and saves one blueprint (a_sPath: the native path of its file); false when it could not be loaded (its file is then
// left as it is) or not written.
bool RecomputeBlueprint(int32_t a_nResType, const CTavString& a_sName, const CTavString& a_sPath)
{
    // Load reports success with 1 and Save with a value other than zero. Nothing is saved unless
    // the load succeeded, so an unreadable blueprint is not replaced by an empty one.
    switch (a_nResType) {
    case kUti: {
        auto l_pItem = std::make_unique<TQDItemTemplate>();
        if (l_pItem->Load(a_sName, a_nResType) != 1) {
            return false;
        }
        l_pItem->CalculateCost();
        return l_pItem->Save(a_sPath) != 0;
    }
    case kUtc: {
        auto l_pCreature = std::make_unique<TQDCreatureTemplate>();
        if (l_pCreature->Load(a_sName, a_nResType) != 1) {
            return false;
        }
        RecomputeCreature(*l_pCreature);
        return l_pCreature->Save(a_sPath) != 0;
    }
    case kUte: {
        // Loading refreshes every creature entry from its blueprint and marks the unresolved ones.
        auto l_pEncounter = std::make_unique<TQDEncounterTemplate>();
        if (l_pEncounter->Load(a_sName, a_nResType) != 1) {
            return false;
        }
        // Entries whose creature could not be found are dropped, and the saved encounter no longer
        // has them.
        l_pEncounter->RemoveUnresolvedCreatures();
        return l_pEncounter->Save(a_sPath) != 0;
    }
    default:
        return false;
    }
}

}  // namespace verifymodule_cpp

void TdlgVerifyModule::RecomputeBlueprints(int32_t a_nResType)
{
    using namespace verifymodule_cpp;
    if (Cancelled()) {
        return;
    }
    QStringList l_names;
    ListModuleResourcesInto(static_cast<uint16_t>(a_nResType), l_names);
    const int32_t l_nPhase = a_nResType == kUti ? 67102 : a_nResType == kUtc ? 67101 : 67103;
    // An encounter loads the blueprints of its creatures as well and takes longer, so events are
    // handled after each one. For items and creatures every eighth file is enough.
    const int l_nPace = a_nResType == kUte ? 1 : 8;
    ++Progress->CurrentStep;
    Progress->SetTaskRange(0, static_cast<int32_t>(l_names.size()));
    Progress->SetTaskPosition(0);
    Progress->SetProgressText(GetTlkString(l_nPhase));
    int l_nCount = 0;
    for (const QString& r_sName : l_names) {
        const CTavString l_sName = Text(r_sName);
        Progress->SetTaskText(l_sName);
        // Written over the file the listing found, under its own name.
        const std::string l_sPath = GetWorkFolderFile(l_sName + "." + Extension(a_nResType));
        // An empty path means there is no file to write to, and the test stands first so that
        // nothing is loaded in that case. Both kinds of failure get the same row, and the loop
        // goes on with the next blueprint.
        if (l_sPath.empty() || !RecomputeBlueprint(a_nResType, l_sName, CTavString(l_sPath.c_str()))) {
            // A blueprint that cannot be read or written keeps its file as it was; the line says so.
            AddResult(CTavString("Not recomputed: ") + l_sName + "." + Extension(a_nResType),
                      std::make_unique<VerifyReport>(2, l_sName, a_nResType));
        }
        Progress->StepTask();
        if (l_nCount++ % l_nPace == 0) {
            ProcessMessages();
            if (Cancelled()) {
                break;
            }
        }
    }
    if (!l_names.isEmpty()) {
        // Later steps read these blueprints again (encounters their creatures).
        if (g_pTavResMan != nullptr) {
            g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
        }
        if (frmFrame != nullptr) {
            frmFrame->SetModified(true);
        }
    }
}

bool TdlgVerifyModule::RecomputeInstances(TGITFile& r_git)
{
    using namespace verifymodule_cpp;
    // Means that objects were touched, not that a value came out different. AreaStep hands it back
    // to ProcessGitFiles as the sign that the area has changed.
    bool l_bChanged = false;
    // Handles events at the first object and then at every eighth, but tests for a cancel after
    // each. False tells the loops to stop; the objects done so far keep their new values.
    const auto l_paced = [this](int& r_nCount) {
        if (r_nCount++ % 8 == 0) {
            ProcessMessages();
        }
        return !Cancelled();
    };
    if (CompileItemsOn()) {
        int l_nCount = 0;
        for (const auto& r_pItem : r_git.Items) {
            // These are the items lying in the area. The order of kinds is the same as for the
            // blueprints, which were recomputed earlier in the run.
            r_pItem->CalculateCost();
            l_bChanged = true;
            if (!l_paced(l_nCount)) {
                return l_bChanged;
            }
        }
    }
    if (CompileCreaturesOn()) {
        int l_nCount = 0;
        for (const auto& r_pCreature : r_git.Creatures) {
            RecomputeCreature(*r_pCreature);
            l_bChanged = true;
            if (!l_paced(l_nCount)) {
                return l_bChanged;
            }
        }
    }
    if (CompileEncountersOn()) {
        int l_nCount = 0;
        for (const auto& r_pEncounter : r_git.Encounters) {
            // Placed encounters lose the entries whose creature cannot be found, as the blueprints
            // do in RecomputeBlueprint.
            r_pEncounter->RemoveUnresolvedCreatures();
            l_bChanged = true;
            if (!l_paced(l_nCount)) {
                return l_bChanged;
            }
        }
    }
    if (l_bChanged && frmFrame != nullptr) {
        frmFrame->SetModified(true);
    }
    return l_bChanged;
}

// ---- spell check ----

void TdlgVerifyModule::SpellCheckFiles()
{
    using namespace verifymodule_cpp;
    if (Cancelled()) {
        return;
    }
    const CTavString l_sFolder = GetWorkFolderPath();
    QStringList l_files;
    if (!l_sFolder.IsEmpty()) {
        // Takes every file of the folder and sorts out the types below, because this pass covers
        // areas, conversations, blueprints, palettes and the journal together.
        FindFilesInFolder(QString::fromStdString(qdv::path::ToNative(l_sFolder.CStr())), "*.*", l_files, 0, 63);
    }
    ++Progress->CurrentStep;
    Progress->SetTaskRange(0, static_cast<int32_t>(l_files.size()));
    Progress->SetTaskPosition(0);
    Progress->SetProgressText(GetTlkString(83466));
    const TSpellChecker l_misspelled = [this](const CTavString& a_sText) {
        return ServiceFindsMisspelling(this, a_sText);
    };
    for (const QString& r_sPath : l_files) {
        // Lower case makes the comparisons below independent of how the file is written on disk.
        // "Guard.UTC" becomes "guard.utc" with its dot at 5, which gives the name "guard" and the
        // extension "utc". Names with no dot, or with nothing in front of it, are passed over.
        const QString l_sFile = r_sPath.toLower().section('/', -1);
        const int l_nDot = l_sFile.lastIndexOf('.');
        if (l_nDot <= 0) {
            continue;
        }
        const QString l_sExtension = l_sFile.mid(l_nDot + 1);
        const uint16_t l_nType =
            g_pTavBase != nullptr ? g_pTavBase->GetResTypeFromExtension(Text(l_sExtension)) : TAV_RESTYPE_INVALID;
        if (l_nType == TAV_RESTYPE_INVALID) {
            continue;
        }
        const QString l_sName = l_sFile.left(l_nDot);
        Progress->SetTaskText(Text(l_sFile));
        bool l_bChecked = false;
        // Decides by type whether the file is wanted. The journal, the module info and one palette
        // type have no box of their own and go with the spelling master. Blueprints need the
        // blueprint box and the box of their kind, and any other known type ends up false, as it
        // has no place in kKinds.
        switch (l_nType) {
        case kAre: l_bChecked = SpellAreasOn(); break;
        case kIfo: l_bChecked = l_sName == "module"; break;
        case kDlg: l_bChecked = SpellConversationsOn(); break;
        case kJrl:
        case kPtt: l_bChecked = true; break;
        case kPtm: l_bChecked = SpellBlueprintsOn(); break;
        default: l_bChecked = KindIndex(l_nType) >= 0 && SpellBlueprintsOn() && SpellKindBoxOn(l_nType); break;
        }
        if (l_bChecked) {
            bool l_bFails = false;
            if (l_nType == kIfo) {
                // The module info the editor holds, not a fresh load.
                CResGFF* l_pGFF = ModuleInfo != nullptr ? ModuleInfo->m_pRes : nullptr;
                CResGFFStructRef l_top;
                // Demand and Release form a pair around the use of the shared data, so Release is
                // called just when Demand gave something back. Without a module info the file
                // passes unchecked.
                if (l_pGFF != nullptr && l_pGFF->Demand() != nullptr) {
                    if (l_pGFF->GetTopLevelStruct(&l_top)) {
                        l_bFails = !SpellCheckStructure(*l_pGFF, l_top, l_misspelled);
                    }
                    l_pGFF->Release();
                }
            } else {
                // Builds the four-character type tag from the extension: "utc" becomes "UTC ",
                // with a blank to fill it up.
                const QByteArray l_tag = l_sExtension.toUpper().left(4).leftJustified(4, ' ').toLatin1();
                CResGFF l_gff(l_nType, l_tag.constData(), CResRef(Text(l_sName)));
                CResGFFStructRef l_top;
                // A file that cannot be read gives no spelling row; there is no text in it to
                // judge.
                if (l_gff.m_bLoaded && l_gff.GetTopLevelStruct(&l_top)) {
                    l_bFails = !SpellCheckStructure(l_gff, l_top, l_misspelled);
                }
            }
            if (l_bFails) {
                // One row per file, however many words are wrong, because the check stops at the
                // first misspelled text.
                AddResult(FormatTlkStringText("%s - Spelling Errors", Text(l_sFile)),
                          std::make_unique<VerifyReport>(2, Text(l_sName), l_nType));
            }
        }
        Progress->StepTask();
        ProcessMessages();
        if (Cancelled()) {
            break;
        }
    }
}

// Checks the placed objects of one area, reading the area's saved object file by itself. It relies
// on AreaStep having set AreaResRef and AreaDisplayName for the same area, since they go into the
// rows. True means that no object failed, which includes an area whose file could not be read.
bool TdlgVerifyModule::SpellCheckArea(const CResRef& a_cArea)
{
    using namespace verifymodule_cpp;
    CResGFF l_git(kGit, "GIT ", a_cArea);
    CResGFFStructRef l_top;
    if (!l_git.m_bLoaded || !l_git.GetTopLevelStruct(&l_top)) {
        return true;
    }
    const TSpellChecker l_misspelled = [this](const CTavString& a_sText) {
        return ServiceFindsMisspelling(this, a_sText);
    };
    bool l_bPasses = true;
    // The list names as they stand in the area's object file, each with the kind whose spelling
    // box governs it. "List" is the one that holds the items lying in the area.
    for (const auto& [l_pList, l_nType] :
         {std::pair{"Creature List", kUtc}, std::pair{"Door List", kUtd}, std::pair{"Encounter List", kUte},
          std::pair{"List", kUti}, std::pair{"Placeable List", kUtp}, std::pair{"SoundList", kUts},
          std::pair{"StoreList", kUtm}, std::pair{"TriggerList", kUtt}, std::pair{"WaypointList", kUtw}}) {
        if (!SpellAreasOn() || !SpellKindBoxOn(l_nType)) {
            continue;
        }
        CResGFFListRef l_list;
        if (l_git.GetList(&l_list, &l_top, l_pList) == 0) {
            continue;
        }
        const uint32_t l_nCount = l_git.GetListCount(&l_list);
        for (uint32_t l_nIndex = 0; l_nIndex < l_nCount; ++l_nIndex) {
            CResGFFStructRef l_element;
            // An element that cannot be read is passed over like one without mistakes, but it
            // still takes up its index, so the numbers in the rows match the positions in the
            // file.
            if (l_git.GetListElement(&l_element, &l_list, l_nIndex) == 0 ||
                SpellCheckStructure(l_git, l_element, l_misspelled)) {
                continue;
            }
            // Put together in two steps: for index 3 in an area named Docks the subject starts
            // with "Area 'Docks':" and ends in "#3", and the row adds " - Spelling Errors" to it.
            // Indexes count from 0.
            const CTavString l_sSubject = FormatTlkStringText("Area '%s': %s #%d", AreaDisplayName,
                                                              GetResTypeCaption(l_nType), static_cast<int32_t>(l_nIndex));
            auto l_pReport = std::make_unique<VerifyReport>(2, AreaResRef, l_nType);
            // With the index set, a double click leads to the placed object in its area and not to
            // a blueprint.
            l_pReport->Index = static_cast<int32_t>(l_nIndex);
            AddResult(FormatTlkStringText("%s - Spelling Errors", l_sSubject), std::move(l_pReport));
            l_bPasses = false;
        }
    }
    return l_bPasses;
}
