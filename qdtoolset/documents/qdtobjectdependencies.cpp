/*
 * Walks a module resource, opens what it refers to, and sorts each reference into one of two
 * caller-supplied lists: files present in the work folder, and names found nowhere. Gather binds
 * the lists and hands the root to WalkResource, which picks a walker by type; the walkers call one
 * another and end in AddDependency or AddMissing. Shared state carries the current referrer, so a
 * walker sets it for its contents and puts the outer one back before recording itself. Scripts met
 * on the way are queued, and CompileQueuedScripts is meant to run after the walk, while the lists
 * are still bound.
 */
#include "qdtoolset/qdtobjectdependencies.h"

#include <sys/stat.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/path.h"
#include "qdtoolset/area.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtitemgenerator.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/plotfile.h"
#include "qdtoolset/plotmodel.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qdtwaypoint.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "tavbase/resgff.h"
#include "tavbase/resnss.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdtobjectdependencies_cpp {

// Resource type numbers. The same values are passed to the resource manager, stored as the object
// number of found entries and as the type of missing records, so a name and its type together
// identify a dependency.
constexpr int32_t kTga = 3;
constexpr int32_t kWav = 4;
constexpr int32_t kNss = 2009;
constexpr int32_t kNcs = 2010;
constexpr int32_t kAre = 2012;
constexpr int32_t kIfo = 2014;
constexpr int32_t kGit = 2023;
constexpr int32_t kBti = 2024;
constexpr int32_t kUti = 2025;
constexpr int32_t kBtc = 2026;
constexpr int32_t kUtc = 2027;
constexpr int32_t kDlg = 2029;
constexpr int32_t kUtt = 2032;
constexpr int32_t kUts = 2035;
constexpr int32_t kUte = 2040;
constexpr int32_t kUtd = 2042;
constexpr int32_t kUtp = 2044;
constexpr int32_t kGic = 2046;
constexpr int32_t kUtm = 2051;
constexpr int32_t kUtg = 2055;
constexpr int32_t kUtw = 2058;
constexpr int32_t kPtm = 2065;
constexpr int32_t kPtt = 2066;

// The module info's scripts that travel with the module; the other four are left to the game.
constexpr const char* kModuleInfoScripts[] = {
    "Mod_OnAcquirItem", "Mod_OnActvtItem", "Mod_OnClientEntr", "Mod_OnClientLeav", "Mod_OnHeartbeat",
    "Mod_OnModLoad",    "Mod_OnModStart",  "Mod_OnPlrDeath",   "Mod_OnPlrDying",   "Mod_OnPlrLvlUp",
    "Mod_OnSpawnBtnDn", "Mod_OnPlrRest",   "Mod_OnUnAqreItem", "Mod_OnUsrDefined"};

// The walked situated scripts, by label; the last of the shared table ("OnClick") is the door's.
constexpr int32_t kWalkedSituatedScripts = 12;
// The index just past the range WalkSituated covers: that loop stops after index 11, and WalkDoor
// then adds index 12 itself.
constexpr int32_t kDoorClickScript = 12;

// The creature scripts in walk order.
constexpr const char* kCreatureWalkOrder[] = {
    "ScriptOnBlocked", "ScriptDamaged", "ScriptDeath",  "ScriptDialogue", "ScriptDisturbed", "ScriptEndRound",
    "ScriptHeartbeat", "ScriptAttacked", "ScriptOnNotice", "ScriptRested", "ScriptSpawn", "ScriptSpellAt",
    "ScriptUserDefine"};

// The range test comes before the narrowing cast because the cast would wrap: 67545 would turn
// into 2009 and be looked up as a script source. With no resource manager, nothing exists.
bool Exists(const CResRef& a_cResRef, int32_t a_nType)
{
    return g_pTavResMan != nullptr && a_nType >= 0 && a_nType <= 0xFFFF &&
           g_pTavResMan->Exists(a_cResRef, static_cast<uint16_t>(a_nType), nullptr) != 0;
}

// Accepts regular files only, so a folder that happens to bear the name does not count as a file
// of the module.
bool FileExists(const std::string& a_sPath)
{
    struct stat l_info;
    return ::stat(a_sPath.c_str(), &l_info) == 0 && S_ISREG(l_info.st_mode);
}

// An empty result means that no file name can be built for the type. AddDependency tests for it
// and then leaves the entry out of the found list.
CTavString Extension(int32_t a_nType)
{
    if (g_pTavBase == nullptr || a_nType < 0 || a_nType > 0xFFFF) {
        return CTavString();
    }
    return g_pTavBase->GetResourceExtension(static_cast<uint16_t>(a_nType));
}

// A name that may become a file name of the work folder: resource-name characters only, so that
// no name read from a module (an include, a blueprint field) builds a path leading elsewhere. The
// five portrait sizes add a character to a full-length name, so the length is not limited here.
bool IsPlainFileName(const CTavString& a_sName)
{
    const char* l_p = a_sName.CStr();
    if (*l_p == '\0') {
        return false;
    }
    // The comparison uses explicit ASCII ranges, so the outcome does not depend on the locale.
    // Dots and slashes fail it, which rules out names such as "../x"; the extension is added by
    // the caller after the test.
    for (; *l_p != '\0'; ++l_p) {
        const char l_c = *l_p;
        if (!((l_c >= 'a' && l_c <= 'z') || (l_c >= 'A' && l_c <= 'Z') || (l_c >= '0' && l_c <= '9') || l_c == '_')) {
            return false;
        }
    }
    return true;
}

// Makes the resource manager reread the work folder. Files written there since the last reading,
// such as fresh compiler output, are looked up through Exists, so this has to run before they are
// recorded.
void RefreshWorkFolder()
{
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
}

// Lowercase is the common form of names here: the walkers use it for the m_active and m_scanned
// keys, and FindDependency and FindMissing compare text exactly.
CTavString Lower(const CResRef& a_cResRef) { return a_cResRef.GetResRefStr().LowerCase(); }

bool IsSpace(char a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n' || a_c == '\v' || a_c == '\f'; }

// Splits a text into lines at LF (a CR before it goes with the line's white space).
std::vector<std::string> SplitLines(const char* a_pText, size_t a_nSize)
{
    std::vector<std::string> l_lines;
    size_t l_nStart = 0;
    // The loop runs one step past the last character so that an unterminated last line is also
    // taken; the end test comes first and keeps that step from reading the text. "a\nb" gives two
    // lines and "a\n" gives one, while an empty line that ends in LF is kept as an empty string. A
    // size of 0 gives no lines.
    for (size_t i = 0; i <= a_nSize; ++i) {
        if (i == a_nSize || a_pText[i] == '\n') {
            if (i > l_nStart || i < a_nSize) {
                l_lines.emplace_back(a_pText + l_nStart, i - l_nStart);
            }
            l_nStart = i + 1;
        }
    }
    return l_lines;
}

}  // namespace qdtobjectdependencies_cpp

// ---- the name list ----

int32_t TQDResourceNameList::Add(const CTavString& a_sText, int32_t a_nObject)
{
    // An unsorted list simply appends. The returned index is valid until the next insertion or
    // removal; AddMissing relies on it to place the matching record.
    if (!Sorted) {
        m_items.push_back(TQDNamedItem{a_sText, a_nObject});
        return Count() - 1;
    }
    // Before every equal name, as a sorted list accepting duplicates finds its place.
    auto l_it = std::lower_bound(m_items.begin(), m_items.end(), a_sText,
                                 [](const TQDNamedItem& a_item, const CTavString& a_sKey) {
                                     return ::strcasecmp(a_item.m_sText.CStr(), a_sKey.CStr()) < 0;
                                 });
    // Without duplicates, a name that differs only in case counts as present: the old entry keeps
    // its spelling and its object number, and its index is returned.
    if (!AcceptDuplicates && l_it != m_items.end() && ::strcasecmp(l_it->m_sText.CStr(), a_sText.CStr()) == 0) {
        return static_cast<int32_t>(l_it - m_items.begin());
    }
    l_it = m_items.insert(l_it, TQDNamedItem{a_sText, a_nObject});
    return static_cast<int32_t>(l_it - m_items.begin());
}

// ---- free operations ----

void ClearDependencyMissingList(TQDMissingList& r_list) { r_list.clear(); }

// The type of each missing resource becomes the object number of its entry; the referrer details
// are not carried over.
TQDResourceNameList MissingListToStrings(const TQDMissingList& a_list)
{
    TQDResourceNameList l_names;
    for (const auto& r_pRecord : a_list) {
        l_names.Add(r_pRecord->MissingName, static_cast<int32_t>(r_pRecord->MissingType));
    }
    return l_names;
}

bool IsStockPortrait(const CTavString& a_sName)
{
    // The first three characters are a prefix that the table does not hold, so "po_abc" is
    // compared as "abc", ignoring case. A name of three characters or fewer leaves nothing to
    // compare.
    if (a_sName.GetLength() <= 3) {
        return false;
    }
    const CTavString l_sRest(a_sName.CStr() + 3);
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString("portraits"));
    // Without the table no portrait counts as stock, so WalkPortrait goes on to check the
    // portrait's files like those of a custom one.
    if (l_pTable == nullptr) {
        return false;
    }
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        CTavString l_sBase;
        if (l_pTable->GetCTavStringEntry(l_nRow, CTavString("BaseResRef"), l_sBase) &&
            ::strcasecmp(l_sBase.CStr(), l_sRest.CStr()) == 0) {
            return true;
        }
    }
    return false;
}

// ---- the walker ----

TQDObjectDependencies::TQDObjectDependencies()
{
    // MissingNames is a sorted shadow of the missing list: AddMissing inserts a name here and its
    // record there at the same index. Duplicates must be accepted, because one name can be missing
    // under several types or, with RecordEveryMissing, from several referrers.
    MissingNames.Sorted = true;
    MissingNames.AcceptDuplicates = true;
    if (g_pTavBase != nullptr && g_pTavBase->m_pAliases != nullptr) {
        // The folder is kept with a closing slash so that a file name can be appended directly. It
        // stays empty when there are no aliases; references are then still checked for existence,
        // but nothing enters the found list or the compile queue.
        WorkFolder = qdv::path::ToNative(g_pTavBase->m_pAliases->GetAliasPath(CTavString(kWorkFolderAlias)).CStr());
        if (!WorkFolder.empty() && WorkFolder.back() != '/') {
            WorkFolder += '/';
        }
    }
}

TQDObjectDependencies::~TQDObjectDependencies() = default;

// Binding a found list starts a new walk, so the compile queue and the set of scanned scripts are
// emptied. Passing null detaches a list and leaves the state that belongs to it as it was. The
// pointers are kept, not owned: the lists must live until they are rebound or no more calls are
// made.
void TQDObjectDependencies::BindLists(TQDResourceNameList* a_pFoundList, TQDMissingList* a_pMissingList)
{
    FoundList = a_pFoundList;
    MissingList = a_pMissingList;
    if (a_pFoundList != nullptr) {
        ScriptsToCompile.Clear();
        m_scanned.clear();
    }
    if (a_pMissingList != nullptr) {
        MissingNames.Clear();
    }
}

void TQDObjectDependencies::RestoreReferrer(const Referrer& a_referrer)
{
    InstanceIndex = a_referrer.m_nInstanceIndex;
    ReferrerType = a_referrer.m_nType;
    ReferrerName = a_referrer.m_sName;
}

// The referrer is what a missing record names as the place of the reference. An index of -1 stands
// for a resource as a whole; WalkInstanceFile sets indexes from 0 for placed objects.
void TQDObjectDependencies::SetReferrer(const CTavString& a_sName, uint32_t a_nType, int32_t a_nIndex)
{
    ReferrerName = a_sName;
    ReferrerType = a_nType;
    InstanceIndex = a_nIndex;
}

void TQDObjectDependencies::AddDependency(const CResRef& a_cResRef, int32_t a_nType)
{
    // Lowercasing here lets references that differ only in case meet as one entry in
    // FindDependency.
    AddDependency(qdtobjectdependencies_cpp::Lower(a_cResRef), a_nType);
}

// Sorts a reference into one of three outcomes: missing when the resource manager does not know
// it, found when its file lies in the work folder, and unrecorded when it comes from elsewhere.
// Empty names are ignored, so callers may pass unset fields.
void TQDObjectDependencies::AddDependency(const CTavString& a_sName, int32_t a_nType)
{
    using namespace qdtobjectdependencies_cpp;
    if (a_sName.IsEmpty()) {
        return;
    }
    const CResRef l_cLookup(a_sName.Left(16).LowerCase());
    // The existence test comes before the work folder test. The other way round, a resource
    // supplied by the game data would be reported as missing because it has no file in the work
    // folder.
    if (!Exists(l_cLookup, a_nType)) {
        AddMissing(a_sName, a_nType);
        return;
    }
    // The found list accepts duplicates, since one name can stand for several files: an area
    // "cave" has an ARE, a GIT and a GIC entry. Repeats of the same name and type therefore have
    // to be stopped here.
    if (FoundList == nullptr || FindDependency(a_sName, a_nType) >= 0) {
        return;
    }
    // Only the module's own files travel; the game data and haks supply the rest.
    const CTavString l_sExtension = Extension(a_nType);
    if (WorkFolder.empty() || l_sExtension.IsEmpty() || !IsPlainFileName(a_sName)) {
        return;
    }
    if (FileExists(WorkFolder + a_sName.CStr() + "." + l_sExtension.CStr())) {
        FoundList->Add(a_sName, a_nType);
    }
}

void TQDObjectDependencies::AddScriptDependency(const CTavString& a_sName)
{
    using namespace qdtobjectdependencies_cpp;
    // The compiled form is chosen only when it exists and the source does not. With both present
    // the source is recorded, and with neither the script is reported missing as source.
    const CResRef l_cLookup(a_sName.Left(16).LowerCase());
    AddDependency(a_sName, !a_sName.IsEmpty() && !Exists(l_cLookup, kNss) && Exists(l_cLookup, kNcs) ? kNcs : kNss);
}

void TQDObjectDependencies::AddMissing(const CTavString& a_sName, int32_t a_nType)
{
    if (MissingList == nullptr) {
        return;
    }
    // Unless every reference is wanted, the first referrer to name a missing resource is the one
    // on record, so the order of the walk decides which one the user sees.
    if (!RecordEveryMissing && FindMissing(a_sName, a_nType) >= 0) {
        return;
    }
    // The name's index is also the record's index, which keeps both lists in the same order. The
    // minimum matters when the missing list was emptied from outside while MissingNames kept its
    // entries: an index of 5 in a list of size 0 becomes 0, a valid place to insert.
    const int32_t l_nIndex = std::min(MissingNames.Add(a_sName, a_nType), static_cast<int32_t>(MissingList->size()));
    auto l_pRecord = std::make_unique<TQDObjectDependencyMissing>();
    l_pRecord->InstanceIndex = InstanceIndex;
    l_pRecord->ReferrerName = ReferrerName;
    l_pRecord->ReferrerType = ReferrerType;
    l_pRecord->MissingName = a_sName;
    l_pRecord->MissingType = static_cast<uint32_t>(a_nType);
    MissingList->insert(MissingList->begin() + l_nIndex, std::move(l_pRecord));
}

// Returns the index, or -1 when the pair is absent or no list is bound. Name and type must both
// match, and the text is compared as stored.
int32_t TQDObjectDependencies::FindDependency(const CTavString& a_sName, int32_t a_nType) const
{
    if (FoundList == nullptr) {
        return -1;
    }
    for (int32_t i = 0; i < FoundList->Count(); ++i) {
        const TQDNamedItem& r_item = (*FoundList)[i];
        if (r_item.m_nObject == a_nType && r_item.m_sText == a_sName) {
            return i;
        }
    }
    return -1;
}

int32_t TQDObjectDependencies::FindMissing(const CTavString& a_sName, int32_t a_nType) const
{
    if (MissingList == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < MissingList->size(); ++i) {
        const TQDObjectDependencyMissing& r_record = *(*MissingList)[i];
        if (r_record.MissingType == static_cast<uint32_t>(a_nType) && r_record.MissingName == a_sName) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Runs a whole walk from one root. Returns false for an empty name or a null list, and also when
// the root itself does not exist; in that last case the root has been added to the missing list.
// Missing references deeper down do not change the result. Both lists stay bound afterwards, so
// they must outlive any later call such as CompileQueuedScripts.
bool TQDObjectDependencies::Gather(const CResRef& a_cResRef, int32_t a_nType, TQDMissingList* a_pMissingList,
                                   TQDResourceNameList* a_pFoundList)
{
    using namespace qdtobjectdependencies_cpp;
    if (a_cResRef.GetResRefStr().IsEmpty() || a_pMissingList == nullptr || a_pFoundList == nullptr) {
        return false;
    }
    // The caller's flags are borrowed for the walk and put back at the end. The entries themselves
    // stay in sorted order.
    const bool l_bSorted = a_pFoundList->Sorted;
    const bool l_bDuplicates = a_pFoundList->AcceptDuplicates;
    a_pFoundList->Sorted = true;
    a_pFoundList->AcceptDuplicates = true;
    // Add finds its place by binary search, which needs the entries in order under the same
    // case-insensitive comparison. A list already marked sorted is taken at its word.
    if (!l_bSorted) {
        std::stable_sort(a_pFoundList->m_items.begin(), a_pFoundList->m_items.end(),
                         [](const TQDNamedItem& a_left, const TQDNamedItem& a_right) {
                             return ::strcasecmp(a_left.m_sText.CStr(), a_right.m_sText.CStr()) < 0;
                         });
    }
    BindLists(a_pFoundList, a_pMissingList);
    bool l_bFound = false;
    if (Exists(a_cResRef, a_nType)) {
        RefreshWorkFolder();
        WalkResource(a_cResRef, a_nType);
        l_bFound = true;
    } else {
        // A missing root has no referrer, so its record carries an empty name, its own type and no
        // instance.
        SetReferrer(CTavString(), static_cast<uint32_t>(a_nType), -1);
        AddMissing(Lower(a_cResRef), a_nType);
    }
    a_pFoundList->Sorted = l_bSorted;
    a_pFoundList->AcceptDuplicates = l_bDuplicates;
    return l_bFound;
}

void TQDObjectDependencies::WalkResource(const CResRef& a_cResRef, int32_t a_nType)
{
    using namespace qdtobjectdependencies_cpp;
    int32_t l_nType = a_nType;
    // Blueprint types are first mapped to the form the switch knows; 0xFFFF means the type is not
    // a blueprint and stays as given. Types without a case are recorded by name and not opened.
    const int32_t l_nUserType = NormalizeBlueprintResType(a_nType);
    if (l_nUserType != 0xFFFF) {
        l_nType = l_nUserType;
    }
    switch (l_nType) {
    case kNss:
        WalkScript(false, false, a_cResRef);
        break;
    case kAre:
        WalkArea(a_cResRef, nullptr);
        break;
    case kUti:
    case kUtc:
    case kUtt:
    case kUts:
    case kUte:
    case kUtd:
    case kUtp:
    case kUtm:
    case kUtw:
        WalkBlueprint(a_cResRef, l_nType);
        break;
    case kDlg:
        WalkConversation(a_cResRef);
        break;
    case kPtm:
    case kPtt:
        WalkPlotFile(l_nType == kPtm, a_cResRef);
        break;
    default:
        AddDependency(a_cResRef, l_nType);
        break;
    }
}

// Loads a blueprint, walks its contents with the blueprint as referrer, then records the blueprint
// itself. Contents come first, so within one branch the innermost resources are recorded before
// those that hold them.
void TQDObjectDependencies::WalkBlueprint(const CResRef& a_cName, int32_t a_nType)
{
    using namespace qdtobjectdependencies_cpp;
    const Referrer l_outer = SaveReferrer();
    const CTavString l_sName = Lower(a_cName);
    const std::pair<std::string, int32_t> l_key(l_sName.CStr(), a_nType);
    // m_active holds the blueprints now open further up the call chain. A container item that
    // lists itself, directly or through another item, would otherwise recurse without end; the
    // second meeting records the name and turns back. The key is erased on the way out, so the
    // same item in two separate chests is walked twice, and FindDependency drops the repeats.
    if (!m_active.insert(l_key).second) {
        AddDependency(l_sName, a_nType);
        return;
    }
    SetReferrer(l_sName, static_cast<uint32_t>(a_nType), -1);
    // Inventory entries naming items found nowhere stay, so that they are recorded missing.
    const TQDQuietInventoryRead l_quiet;
    // A blueprint that cannot be read is walked with its default, empty fields.
    switch (a_nType) {
    case kUti: {
        TQDItemTemplate l_blueprint;
        l_blueprint.Load(l_sName, kNoResType);
        WalkItem(l_blueprint, false);
        break;
    }
    case kUtc: {
        TQDCreatureTemplate l_blueprint;
        l_blueprint.Load(l_sName, kNoResType);
        WalkCreature(l_blueprint, false);
        break;
    }
    case kUtt: {
        TQDTriggerTemplate l_blueprint;
        l_blueprint.Load(l_sName, kNoResType);
        WalkTrigger(l_blueprint);
        break;
    }
    case kUts: {
        TQDSoundTemplate l_blueprint;
        l_blueprint.Load(l_sName, kNoResType);
        WalkSound(l_blueprint);
        break;
    }
    case kUte: {
        TQDEncounterTemplate l_blueprint;
        l_blueprint.Load(l_sName, kNoResType);
        WalkEncounter(l_blueprint);
        break;
    }
    case kUtd: {
        TQDDoorTemplate l_blueprint;
        l_blueprint.Load(l_sName, kNoResType);
        WalkDoor(l_blueprint);
        break;
    }
    case kUtp: {
        TQDPlaceableTemplate l_blueprint;
        l_blueprint.Load(l_sName, kNoResType);
        WalkPlaceable(l_blueprint, false);
        break;
    }
    case kUtm: {
        TQDStoreTemplate l_blueprint;
        l_blueprint.Load(l_sName, kNoResType);
        WalkStore(l_blueprint, false);
        break;
    }
    case kUtg: {
        TQDItemGeneratorTemplate l_blueprint;
        l_blueprint.Load(l_sName, kNoResType);
        WalkItemGenerator(l_blueprint);
        break;
    }
    case kUtw: {
        TQDWaypointTemplate l_blueprint;
        l_blueprint.Load(l_sName, kNoResType);
        WalkWaypoint(l_blueprint);
        break;
    }
    default:
        break;
    }
    m_active.erase(l_key);
    // The outer referrer has to be back before the blueprint is recorded: if its file is missing,
    // the record must name the resource that asked for it, not the blueprint itself.
    RestoreReferrer(l_outer);
    AddDependency(l_sName, a_nType);
}

// ---- the kinds ----

void TQDObjectDependencies::WalkCreature(const TQDCreature& a_creature, bool a_bPlaced)
{
    using namespace qdtobjectdependencies_cpp;
    WalkConversation(a_creature.Conversation);
    // m_aScripts is indexed by kCreatureScriptLabels, whose order need not match the walk order,
    // so each label is looked up by text. A label absent from that table is passed over without a
    // report.
    for (const char* l_pLabel : kCreatureWalkOrder) {
        for (int32_t i = 0; i < kCreatureScripts; ++i) {
            if (std::strcmp(kCreatureScriptLabels[i], l_pLabel) == 0) {
                WalkScriptField(a_creature.m_aScripts[i]);
                break;
            }
        }
    }
    WalkInventory(a_creature, a_bPlaced);
    WalkPortrait(a_creature.Portrait);
}

// The part that doors and placeables share. Script slots from index 12 on are left to the caller,
// as WalkDoor does.
void TQDObjectDependencies::WalkSituated(const TQDSituated& a_situated)
{
    using namespace qdtobjectdependencies_cpp;
    WalkConversation(a_situated.Conversation);
    WalkPortrait(a_situated.Portrait);
    for (int32_t i = 0; i < kWalkedSituatedScripts; ++i) {
        WalkScriptField(a_situated.m_aScripts[i]);
    }
}

void TQDObjectDependencies::WalkDoor(const TQDDoor& a_door)
{
    WalkSituated(a_door);
    // "OnFailToOpen" is left to the game.
    WalkScriptField(a_door.m_aScripts[qdtobjectdependencies_cpp::kDoorClickScript]);
}

void TQDObjectDependencies::WalkPlaceable(const TQDPlaceable& a_placeable, bool a_bPlaced)
{
    WalkSituated(a_placeable);
    // Items are followed only while the flag is set; entries still stored in a placeable marked as
    // having no inventory add nothing.
    if (a_placeable.HasInventory != 0) {
        WalkInventory(a_placeable.Inventory, a_bPlaced);
    }
    WalkScriptField(a_placeable.OnInvDisturbed);
    WalkScriptField(a_placeable.OnUsed);
}

void TQDObjectDependencies::WalkEncounter(const TQDEncounter& a_encounter)
{
    using namespace qdtobjectdependencies_cpp;
    // The entries are blueprint names even in a placed encounter, so they are followed for
    // blueprints and instances alike.
    if (a_encounter.m_lCreatures != nullptr) {
        for (const auto& r_pEntry : *a_encounter.m_lCreatures) {
            WalkItemList(r_pEntry->ResRef, kUtc, kBtc);
        }
    }
    WalkScriptField(a_encounter.OnEntered);
    WalkScriptField(a_encounter.OnExhausted);
    WalkScriptField(a_encounter.OnExit);
    WalkScriptField(a_encounter.OnHeartbeat);
    WalkScriptField(a_encounter.OnUserDefined);
}

void TQDObjectDependencies::WalkItem(const TQDItem& a_item, bool a_bPlaced) { WalkInventory(a_item.Container, a_bPlaced); }

void TQDObjectDependencies::WalkItemGenerator(const TQDItemGenerator& a_generator)
{
    using namespace qdtobjectdependencies_cpp;
    for (const auto& r_pItem : a_generator.ResRefList) {
        WalkItemList(*r_pItem, kUti, kBti);
    }
}

// For a placed store only the script is followed, as its stock consists of item instances.
void TQDObjectDependencies::WalkStore(const TQDStore& a_store, bool a_bPlaced)
{
    if (!a_bPlaced) {
        // The pages by their page numbers.
        for (uint32_t l_nPage = 0; l_nPage < static_cast<uint32_t>(TQDStore::kStockCount); ++l_nPage) {
            // The lookup is not declared const, hence the cast; the page it returns is only read.
            // A page number without a stock gives null and is skipped.
            const TQDContainer* l_pStock = const_cast<TQDStore&>(a_store).StockOfStructId(l_nPage);
            if (l_pStock != nullptr) {
                WalkInventory(*l_pStock, false);
            }
        }
    }
    WalkScriptField(a_store.OnOpenStore);
}

void TQDObjectDependencies::WalkSound(const TQDSound& a_sound)
{
    for (const CTavString& r_sName : a_sound.Sounds) {
        AddDependency(r_sName, qdtobjectdependencies_cpp::kWav);
    }
}

void TQDObjectDependencies::WalkTrigger(const TQDTrigger& a_trigger)
{
    WalkScriptField(a_trigger.OnClick);
    WalkScriptField(a_trigger.OnDisarm);
    WalkScriptField(a_trigger.OnTrapTriggered);
    WalkScriptField(a_trigger.ScriptHeartbeat);
    WalkScriptField(a_trigger.ScriptOnEnter);
    WalkScriptField(a_trigger.ScriptOnExit);
    WalkScriptField(a_trigger.ScriptUserDefine);
    WalkPortrait(a_trigger.Portrait);
}

// Nothing in a waypoint is followed. Its own blueprint is still recorded by WalkBlueprint.
void TQDObjectDependencies::WalkWaypoint(const TQDWaypoint& /*a_waypoint*/) {}

void TQDObjectDependencies::WalkInventory(const TQDContainer& a_inventory, bool a_bPlaced)
{
    using namespace qdtobjectdependencies_cpp;
    // A placed object's inventory holds item instances, not blueprint names.
    if (a_bPlaced) {
        return;
    }
    // Carried and equipped items are handled alike. Either list may be absent, and entries without
    // a blueprint name are skipped.
    for (const TInventoryList* l_pList : {a_inventory.m_lItems.get(), a_inventory.m_lEquipped.get()}) {
        if (l_pList == nullptr) {
            continue;
        }
        for (const auto& r_pEntry : *l_pList) {
            if (r_pEntry != nullptr && r_pEntry->m_pResRef != nullptr) {
                WalkItemList(*r_pEntry->m_pResRef, kUti, kBti);
            }
        }
    }
}

// Resolves a blueprint name that may exist in a current or an old type. The current one is walked
// and recorded. If only the old one exists, the name is accepted without being opened or recorded.
// If neither exists, it is reported missing under the current type.
void TQDObjectDependencies::WalkItemList(const CResRef& a_cName, int32_t a_nType, int32_t a_nOldType)
{
    using namespace qdtobjectdependencies_cpp;
    if (Exists(a_cName, a_nType)) {
        WalkBlueprint(a_cName, a_nType);
    } else if (!Exists(a_cName, a_nOldType)) {
        AddMissing(Lower(a_cName), a_nType);
    }
}

// ---- areas ----

void TQDObjectDependencies::WalkArea(const CResRef& a_cResRef, TArea* a_pArea)
{
    using namespace qdtobjectdependencies_cpp;
    const CTavString l_sName = Lower(a_cResRef);
    std::unique_ptr<TArea> l_pTemporary;
    TArea* l_pArea = a_pArea;
    CTavString l_sAreaName;
    if (l_pArea != nullptr) {
        l_sAreaName = Lower(l_pArea->ResRef);
    } else {
        if (l_sName.IsEmpty()) {
            return;
        }
        l_pTemporary = std::make_unique<TArea>(nullptr, TArea::kMinCells, TArea::kMinCells, nullptr);
        l_pTemporary->LoadARE(a_cResRef, false);
        l_pArea = l_pTemporary.get();
        l_sAreaName = l_sName;
    }
    const Referrer l_outer = SaveReferrer();
    SetReferrer(l_sAreaName, kAre, -1);
    WalkScriptField(l_pArea->OnEnter);
    WalkScriptField(l_pArea->OnExit);
    WalkScriptField(l_pArea->OnHeartbeat);
    WalkScriptField(l_pArea->OnUserDefined);
    // Copied before the reset, because l_pArea points into the temporary and must not be used
    // after it.
    const CResRef l_cInstances = l_pArea->ResRef;
    l_pTemporary.reset();
    // WalkInstanceFile overwrites the referrer with its own lists and does not put it back. Saving
    // it here lets the GIT and GIC files be recorded as references of the area, while the ARE file
    // below belongs to whoever asked for the area.
    const Referrer l_area = SaveReferrer();
    WalkInstanceFile(a_pArea != nullptr ? l_cInstances : a_cResRef);
    RestoreReferrer(l_area);
    AddDependency(l_sName, kGit);
    AddDependency(l_sName, kGic);
    RestoreReferrer(l_outer);
    AddDependency(l_sName, kAre);
}

void TQDObjectDependencies::WalkInstanceFile(const CResRef& a_cResRef)
{
    using namespace qdtobjectdependencies_cpp;
    // A missing instance file is no cause for a report here; WalkArea records it right after this
    // call.
    if (a_cResRef.GetResRefStr().IsEmpty() || !Exists(a_cResRef, kGit)) {
        return;
    }
    CResGFF l_git(kGit, "GIT ", a_cResRef);
    CResGFFStructRef l_top;
    if (!l_git.m_bLoaded || !l_git.GetTopLevelStruct(&l_top)) {
        return;
    }
    // Each list read into instances of its kind, walked as placed objects.
    const auto l_walkList = [&](const char* a_pList, int32_t a_nType, const auto& a_walkOne) {
        CResGFFListRef l_list;
        if (!l_git.GetList(&l_list, &l_top, a_pList)) {
            return;
        }
        // Placed objects are identified by kind and position, not by name: a script missing from
        // the third door gives a record with an empty referrer name, the door type and index 2.
        // Walkers that set their own referrer restore this one, so it holds for the whole list.
        ReferrerName = CTavString();
        ReferrerType = static_cast<uint32_t>(a_nType);
        const uint32_t l_nCount = l_git.GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!l_git.GetListElement(&l_element, &l_list, i)) {
                break;
            }
            InstanceIndex = static_cast<int32_t>(i);
            a_walkOne(&l_element);
        }
        // Cleared so that the last position does not cling to whatever is recorded next.
        InstanceIndex = -1;
    };
    // The instances below are temporary objects outside any scene, read from one list element and
    // dropped after their walk. The order of the lists decides which object is named when several
    // refer to the same missing resource.
    l_walkList("Creature List", kUtc, [&](const CResGFFStructRef* a_pStruct) {
        TQDCreatureInstance l_placed(nullptr, nullptr);
        l_placed.ReadGITFields(&l_git, a_pStruct, nullptr, nullptr);
        WalkCreature(l_placed, true);
    });
    l_walkList("Door List", kUtd, [&](const CResGFFStructRef* a_pStruct) {
        TQDDoorInstance l_placed;
        l_placed.ReadGITFields(&l_git, a_pStruct, nullptr, nullptr);
        WalkDoor(l_placed);
    });
    l_walkList("Encounter List", kUte, [&](const CResGFFStructRef* a_pStruct) {
        TQDEncounterInstance l_placed;
        l_placed.ReadGITFields(&l_git, a_pStruct, nullptr, nullptr);
        WalkEncounter(l_placed);
    });
    l_walkList("List", kUti, [&](const CResGFFStructRef* a_pStruct) {
        TQDItemInstance l_placed(static_cast<Scene*>(nullptr));
        l_placed.ReadGITFields(&l_git, a_pStruct, nullptr, nullptr);
        WalkItem(l_placed, true);
    });
    l_walkList("Placeable List", kUtp, [&](const CResGFFStructRef* a_pStruct) {
        TQDPlaceableInstance l_placed;
        l_placed.ReadGITFields(&l_git, a_pStruct, nullptr, nullptr);
        WalkPlaceable(l_placed, true);
    });
    l_walkList("SoundList", kUts, [&](const CResGFFStructRef* a_pStruct) {
        TQDSoundInstance l_placed;
        l_placed.ReadGITFields(&l_git, a_pStruct, nullptr, nullptr);
        WalkSound(l_placed);
    });
    l_walkList("StoreList", kUtm, [&](const CResGFFStructRef* a_pStruct) {
        TQDStoreInstance l_placed(static_cast<Scene*>(nullptr));
        l_placed.ReadGITFields(&l_git, a_pStruct, nullptr, nullptr);
        WalkStore(l_placed, true);
    });
    l_walkList("TriggerList", kUtt, [&](const CResGFFStructRef* a_pStruct) {
        TQDTriggerInstance l_placed;
        l_placed.ReadGITFields(&l_git, a_pStruct, nullptr, nullptr);
        WalkTrigger(l_placed);
    });
    l_walkList("WaypointList", kUtw, [&](const CResGFFStructRef* a_pStruct) {
        TQDWaypointInstance l_placed;
        l_placed.ReadGITFields(&l_git, a_pStruct, nullptr, nullptr);
        WalkWaypoint(l_placed);
    });
}

// ---- conversations, scripts, portraits, the module info ----

void TQDObjectDependencies::WalkConversation(const CResRef& a_cResRef)
{
    using namespace qdtobjectdependencies_cpp;
    const CTavString l_sName = Lower(a_cResRef);
    if (l_sName.IsEmpty()) {
        return;
    }
    const Referrer l_outer = SaveReferrer();
    SetReferrer(l_sName, kDlg, -1);
    // Read as the game finds it, without the editor's backup question.
    CResGFF l_gff(kDlg, "DLG ", CResRef(l_sName));
    TDataFile l_data;
    if (l_gff.m_bLoaded != 0 && TDialogueFile().ReadConversation(l_gff, &l_data) != 0) {
        WalkScriptField(l_data.EndConversation);
        WalkScriptField(l_data.EndConverAbort);
        for (const TDialogueList* l_pNodes : {l_data.Replies.get(), l_data.Entries.get()}) {
            for (int32_t i = 0; l_pNodes != nullptr && i < l_pNodes->GetCount(); ++i) {
                const SyncStruct* l_pNode = l_pNodes->Get(i);
                if (l_pNode == nullptr || l_pNode->Dialogue == nullptr) {
                    continue;
                }
                // A link carries only the condition of its place; the node it leads to has the rest.
                const bool l_bLink = l_pNode->AsLink() != nullptr;
                if (!l_bLink) {
                    WalkScriptField(l_pNode->Dialogue->Script);
                }
                // The script deciding whether a node is shown is queued as conditional, as it has
                // a different entry function from an action script. This is followed for links
                // too, since the condition belongs to the link.
                WalkScript(true, false, l_pNode->Dialogue->Active);
                if (!l_bLink) {
                    AddDependency(l_pNode->Dialogue->Sound, kWav);
                }
            }
        }
    }
    RestoreReferrer(l_outer);
    AddDependency(l_sName, kDlg);
}

// Follows a script's includes, queues it for compiling where that applies, and records it.
// a_bIncluded marks a file reached through an include: it is recorded but not queued by that
// reference. ScanIncludes calls back into this method, with this script as the referrer of what it
// includes.
void TQDObjectDependencies::WalkScript(bool a_bConditional, bool a_bIncluded, const CResRef& a_cResRef)
{
    using namespace qdtobjectdependencies_cpp;
    const CTavString l_sName = Lower(a_cResRef);
    if (l_sName.IsEmpty()) {
        return;
    }
    const Referrer l_outer = SaveReferrer();
    SetReferrer(l_sName, kNss, -1);
    // Each script's includes are followed once per walk: scripts that include each other end.
    if (m_scanned.insert(std::string(l_sName.CStr())).second && Exists(a_cResRef, kNss)) {
        CResHelper<CResNSS, kNss> l_source;
        l_source.SetResRef(a_cResRef);
        CResNSS* l_pRes = l_source.m_pRes;
        if (l_pRes != nullptr && l_pRes->Demand() != nullptr) {
            std::vector<std::string> l_lines;
            if (l_pRes->GetNSSDataPtr() != nullptr) {
                // The lines are copies, so the resource can be released before ScanIncludes goes
                // on to open further sources.
                l_lines = SplitLines(l_pRes->GetNSSDataPtr(), l_pRes->GetNSSSize());
            }
            l_pRes->Release();
            ScanIncludes(l_lines);
        }
    }
    if (!a_bIncluded && Exists(a_cResRef, kNss) && !WorkFolder.empty() && IsPlainFileName(l_sName)) {
        bool l_bQueued = false;
        // A script is queued once, with the kind of its first use. If a later use is of the other
        // kind, the entry stays as it is; CompileQueuedScripts tries the second kind when the
        // first finds no entry function.
        for (const TQDNamedItem& r_item : ScriptsToCompile.m_items) {
            l_bQueued = l_bQueued || ::strcasecmp(r_item.m_sText.CStr(), l_sName.CStr()) == 0;
        }
        if (!l_bQueued && FileExists(WorkFolder + l_sName.CStr() + ".nss")) {
            ScriptsToCompile.Add(l_sName, a_bConditional ? 1 : 0);
        }
    }
    RestoreReferrer(l_outer);
    AddScriptDependency(l_sName);
}

// Finds include directives line by line and walks each named file. A directive counts when it is
// the first text on its line and lies outside block comments. l_bInBlock is the only state carried
// between lines, so the lines must be passed in order and from the start of the text.
void TQDObjectDependencies::ScanIncludes(const std::vector<std::string>& a_lines)
{
    using namespace qdtobjectdependencies_cpp;
    constexpr size_t npos = std::string::npos;
    bool l_bInBlock = false;
    for (const std::string& r_line : a_lines) {
        size_t l_nPos = 0;
        while (l_nPos < r_line.size() && IsSpace(r_line[l_nPos])) {
            ++l_nPos;
        }
        // Inside a block comment everything up to the closing mark is skipped, so a directive that
        // is commented out does not count. A line without a closing mark is skipped whole.
        if (l_bInBlock) {
            const size_t l_nClose = r_line.find("*/", l_nPos);
            if (l_nClose == npos) {
                continue;
            }
            l_nPos = l_nClose + 2;
            l_bInBlock = false;
        }
        if (l_nPos >= r_line.size()) {
            continue;
        }
        const size_t l_nInclude = r_line.find("#include", l_nPos);
        size_t l_nLine = r_line.find("//", l_nPos);
        const size_t l_nOpen = r_line.find("/*", l_nPos);
        const size_t l_nClose = r_line.find("*/", l_nPos);
        if (l_nInclude == l_nPos && (l_nLine == npos || l_nInclude < l_nLine) &&
            (l_nOpen == npos || l_nInclude < l_nOpen) && (l_nClose == npos || l_nInclude < l_nClose)) {
            // Eight is the length of "#include". For the line #include "inc_a" the directive
            // starts at 0, the opening quote is at 9 and the closing one at 15, which gives a name
            // of 15 - 9 - 1 = 5 characters.
            size_t l_nQuote = l_nInclude + 8;
            while (l_nQuote < r_line.size() && IsSpace(r_line[l_nQuote])) {
                ++l_nQuote;
            }
            if (l_nQuote < r_line.size() && r_line[l_nQuote] == '"') {
                const size_t l_nEnd = r_line.find('"', l_nQuote + 1);
                const size_t l_nLength = l_nEnd == npos ? 0 : l_nEnd - l_nQuote - 1;
                // An unclosed quote, an empty name or one longer than the 16 characters used for
                // resource names is passed over without a report.
                if (l_nEnd != npos && l_nLength >= 1 && l_nLength <= 16) {
                    WalkScript(false, true, CResRef(r_line.data() + l_nQuote + 1, static_cast<int>(l_nLength)));
                }
            }
        }
        // Block comments opened before the line comment; the flag carries over to the next line.
        const size_t l_nLastClose = r_line.rfind("*/");
        for (size_t l_nAt = l_nOpen; l_nAt != npos && (l_nLine == npos || l_nAt < l_nLine);
             l_nAt = r_line.find("/*", l_nAt + 2)) {
            l_bInBlock = true;
            const size_t l_nFirstClose = r_line.find("*/", l_nAt + 2);
            if (l_nFirstClose == npos) {
                continue;
            }
            l_bInBlock = false;
            // From the second closing mark on, the line comment counts only after the last one.
            if (l_nLastClose != l_nFirstClose) {
                l_nLine = r_line.find("//", l_nLastClose + 2);
            }
        }
    }
}

// A custom portrait is five image files, one per size letter: "po_abc" leads to "po_abch",
// "po_abcl" and so on. Each is checked by itself, so a portrait with one size absent yields one
// missing record.
void TQDObjectDependencies::WalkPortrait(const CResRef& a_cResRef)
{
    using namespace qdtobjectdependencies_cpp;
    const CTavString l_sName = Lower(a_cResRef);
    if (l_sName.IsEmpty() || IsStockPortrait(l_sName)) {
        return;
    }
    for (const char* l_pSize : {"h", "l", "m", "s", "t"}) {
        AddDependency(l_sName + l_pSize, kTga);
    }
}

// Records the module's event scripts by name only. Unlike WalkScript, this neither follows their
// includes nor queues them for compiling. A list must already be bound, or the results go nowhere.
void TQDObjectDependencies::WalkModuleInfo(const CTavString& a_sName, const TIFO& a_info)
{
    using namespace qdtobjectdependencies_cpp;
    const Referrer l_outer = SaveReferrer();
    SetReferrer(a_sName, kIfo, -1);
    for (const char* l_pLabel : kModuleInfoScripts) {
        for (int i = 0; i < TIFO::kEventCount; ++i) {
            if (std::strcmp(TIFO::kEventLabels[i], l_pLabel) == 0) {
                AddScriptDependency(Lower(a_info.EventScripts[i]));
                break;
            }
        }
    }
    RestoreReferrer(l_outer);
}

void TQDObjectDependencies::WalkPlotFile(bool a_bManager, const CResRef& a_cResRef)
{
    using namespace qdtobjectdependencies_cpp;
    const CTavString l_sName = Lower(a_cResRef);
    if (l_sName.IsEmpty()) {
        return;
    }
    const int32_t l_nType = a_bManager ? kPtm : kPtt;
    const std::pair<std::string, int32_t> l_key(l_sName.CStr(), l_nType);
    // A manager can list further plot files, so the same guard against cycles as in WalkBlueprint
    // applies. The type is part of the key: a manager and a template of the same name can be open
    // together.
    if (!m_active.insert(l_key).second) {
        AddDependency(l_sName, l_nType);
        return;
    }
    const Referrer l_outer = SaveReferrer();
    SetReferrer(l_sName, static_cast<uint32_t>(l_nType), -1);
    TPlotSummary l_plot;
    TPlotFile l_file;
    if (a_bManager) {
        if (l_file.ReadPlot(&l_plot, l_sName)) {
            for (const TPlotResource& r_entry : l_plot.Resources) {
                // A manager's entries can be of any type and go through the general dispatch, so
                // blueprints, areas and scripts listed there are walked in full.
                WalkResource(CResRef(r_entry.Name), r_entry.Type);
            }
        }
    } else if (l_file.ReadTemplate(&l_plot, l_sName)) {
        for (const auto& r_pMember : l_plot.Cast) {
            // Cast and props are blueprints stored within the plot file. Their contents are walked
            // with the plot as referrer, and they are not recorded by name, as they have no file
            // of their own. A member without a blueprint, or of another kind, matches none of the
            // casts and is skipped.
            if (auto* l_pCreature = dynamic_cast<TQDCreatureTemplate*>(r_pMember->Blueprint.get())) {
                WalkCreature(*l_pCreature, false);
            } else if (auto* l_pDoor = dynamic_cast<TQDDoorTemplate*>(r_pMember->Blueprint.get())) {
                WalkDoor(*l_pDoor);
            } else if (auto* l_pPlaceable = dynamic_cast<TQDPlaceableTemplate*>(r_pMember->Blueprint.get())) {
                WalkPlaceable(*l_pPlaceable, false);
            }
        }
        for (const auto& r_pProp : l_plot.Props) {
            if (r_pProp->Item != nullptr) {
                WalkItem(*r_pProp->Item, false);
            }
        }
        for (const auto& r_pNode : l_plot.Nodes) {
            const TPlotNodeConversation& r_conv = r_pNode->Conversation;
            for (const CTavString* l_pText :
                 {&r_conv.HeaderGreet, &r_conv.HeaderAccept, &r_conv.HeaderAction, &r_conv.HeaderReject}) {
                // The four header texts are script fragments held in the plot, so they are
                // searched for includes only; there is no script name to queue or record for them.
                ScanIncludes(SplitLines(l_pText->CStr(), static_cast<size_t>(l_pText->GetLength())));
            }
        }
    }
    m_active.erase(l_key);
    RestoreReferrer(l_outer);
    AddDependency(l_sName, l_nType);
}

// ---- compiling ----

void TQDObjectDependencies::CompileQueuedScripts()
{
    using namespace qdtobjectdependencies_cpp;
    if (!EnsureCompilerLogFolder(nullptr)) {
        return;
    }
    // Sources come through the resource manager and output through the alias, so the process's
    // working folder stays what it is.
    auto l_pCompiler = std::make_unique<CScriptCompiler>();
    l_pCompiler->SetIdentifierSpecification(CTavString("qdscript"));
    l_pCompiler->SetOutputAlias(CTavString(kWorkFolderAlias));
    l_pCompiler->SetGenerateDebuggerOutput(g_pQDTOptions != nullptr && g_pQDTOptions->GenerateDebugInfo != 0 ? 1 : 0);
    // Refreshing is turned off for the batch and done once after the last script, instead of after
    // each output file.
    l_pCompiler->SetAutoRefreshOutput(0);
    for (const TQDNamedItem& r_item : ScriptsToCompile.m_items) {
        const bool l_bConditional = r_item.m_nObject == 1;
        l_pCompiler->SetCompileConditionalFile(l_bConditional ? 1 : 0);
        const int32_t l_nResult = l_pCompiler->CompileFile(r_item.m_sText);
        // The queued kind is a guess from the first use. A script queued as an action (0) that
        // turns out to have no main function is compiled again as a conditional, and the reverse.
        // Other errors do not lead to a second attempt.
        if ((!l_bConditional && l_nResult == SCRIPT_ERROR_NO_MAIN) ||
            (l_bConditional && l_nResult == SCRIPT_ERROR_NO_CONDITIONAL)) {
            l_pCompiler->SetCompileConditionalFile(l_bConditional ? 0 : 1);
            l_pCompiler->CompileFile(r_item.m_sText);
        }
    }
    l_pCompiler->CleanUpAfterCompiles();
    l_pCompiler->SetAutoRefreshOutput(1);
    // Must come before the loop below, which looks each compiled file up through the resource
    // manager; without it, newly written files could be reported as missing.
    RefreshWorkFolder();
    for (const TQDNamedItem& r_item : ScriptsToCompile.m_items) {
        // The compiler's results are not consulted here. A script that produced no compiled file,
        // and has none from elsewhere, shows up as a missing one.
        AddDependency(r_item.m_sText, kNcs);
    }
}
