// Deleting a module's conversation or script: first, when the user wants it, every reference to it
// is emptied (the module info, the areas, the placed objects of every instance file, the blueprints
// of the work folder and, for scripts, the conversations), then its files leave the work folder.
//
// A name comes from the contents tree or the resource dialog; only a plain resource name is
// accepted, so that nothing outside the work folder is touched. Names match without regard to case.
// A file that cannot be loaded is logged and passed over; the walk goes on with the next one.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <string>

#include "qdtoolset/area.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resref.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"
#include "platform/path.h"

namespace framereferences_cpp {

// Both deletions follow one course: check the name, ask Yes, No or Cancel, empty the references on
// Yes, delete the files, mark the module modified and refresh the work folder's directory. At the
// bottom is ClearIfNamed, which empties a single field; the Clear methods for each kind of object
// build on it and pass up whether something changed, and the file passes write a file back only on
// that answer. The script methods for creatures, doors, placeables, triggers and encounters serve
// placed instances and blueprints alike. Instance files are reached through
// TGITFile::ProcessGitFiles, which is handed a callback and a TReferenceWalk with the name.
constexpr uint16_t kTypeAre = 2012;
// DeleteScript runs through this type and the next two in one braced list, which needs all three
// to have the same integer type.
constexpr uint16_t kTypeNss = 2009;
constexpr uint16_t kTypeNcs = 2010;
constexpr uint16_t kTypeNdb = 2064;
constexpr uint16_t kTypeDlg = 2029;
constexpr int32_t kTypeUtc = 2027;
constexpr int32_t kTypeUtd = 2042;
constexpr int32_t kTypeUtp = 2044;
constexpr int32_t kTypeUtt = 2032;
constexpr int32_t kTypeUte = 2040;
constexpr int32_t kStrRefDeleteConversation = 67421;
constexpr int32_t kStrRefDeleteConversationCaption = 58002;
constexpr int32_t kStrRefDeleteScript = 67420;
constexpr int32_t kStrRefQuestionCaption = 63391;
constexpr int kAllAttributes = 63;

std::string Lower(std::string a_sText)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(a_sText.begin(), a_sText.end(), a_sText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return a_sText;
}

// Letters, digits and "_", 1 to 16: never a separator, "..", ":" or anything a path could use.
bool IsPlainResourceName(const std::string& a_sName)
{
    // The length counts bytes. "door_01" passes; an empty name, one of 17 characters and "a.b" all
    // fail, the last because of its dot.
    return !a_sName.empty() && a_sName.size() <= 16 &&
           std::all_of(a_sName.begin(), a_sName.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}

// Empties the field when it names the resource (which the caller passes in lower case).
bool ClearIfNamed(CResRef& r_field, const std::string& a_sLowerName)
{
    // Only the field is lowered here, so a name passed with a capital would never match:
    // "MyScript" in the field matches "myscript", not "MyScript". An empty field counts as no
    // match, so clearing twice reports a change only the first time.
    if (r_field.IsEmpty() || Lower(r_field.GetResRefStr().CStr()) != a_sLowerName) {
        return false;
    }
    r_field = CResRef();
    return true;
}

// The array is taken by reference so that N comes from its declaration: a slot added to such an
// array is covered without a change here. A plain pointer does not compile.
template <size_t N>
bool ClearAllNamed(CResRef (&r_fields)[N], const std::string& a_sLowerName)
{
    bool l_bChanged = false;
    for (CResRef& r_field : r_fields) {
        // The call stands left of the || on purpose. With l_bChanged first, the || would stop at
        // the first hit and later slots would keep the name: for "x", "y", "x" the third slot
        // would never be looked at.
        l_bChanged = ClearIfNamed(r_field, a_sLowerName) || l_bChanged;
    }
    return l_bChanged;
}

// What the instance passes are given: the name in lower case.
struct TReferenceWalk {
    // Travels through ProcessGitFiles as a void pointer and is cast back to TReferenceWalk in both
    // callbacks, so nothing of another type may be passed with them. It lives on the caller's
    // stack for the length of that call.
    std::string m_sName;
};

// The hourglass while the walk runs, given back on every way out.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one matching restore.
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore a second time when destroyed and could take away an override cursor set
    // by someone else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The blueprint files of one kind in the work folder, each loaded, cleaned and written back only
// when the cleaner changed it.
template <class Template, class Cleaner>
void CleanBlueprintFiles(const char* a_pMask, int32_t a_nType, const std::string& a_sLowerName, Cleaner a_clean)
{
    const CTavString l_sWork = GetWorkFolderPath();
    if (l_sWork.IsEmpty()) {
        return;
    }
    // The list is complete before the first file is written, so saving blueprints cannot disturb
    // the walk.
    QStringList l_files;
    FindFilesInFolder(QString::fromStdString(qdv::path::ToNative(l_sWork.CStr())), QString::fromLatin1(a_pMask),
                      l_files, 0, kAllAttributes);
    for (const QString& r_sPath : l_files) {
        const QFileInfo l_file(r_sPath);
        // isFile() is also true for a link that leads to a file, hence the separate test: writing
        // through a link could change a file outside the work folder.
        if (l_file.isSymLink() || !l_file.isFile()) {
            continue;
        }
        // completeBaseName() cuts at the last dot only. "a.b.utc" gives "a.b", which the next
        // check drops; cutting at the first dot would give "a" and load a different blueprint.
        const std::string l_sBase = l_file.completeBaseName().toStdString();
        if (!IsPlainResourceName(l_sBase)) {
            continue;
        }
        // A new object for each file, so nothing loaded from one blueprint can end up in the next.
        Template l_blueprint;
        if (l_blueprint.Load(CTavString(l_sBase.c_str()), a_nType) == 0) {
            TavResLog("Clean-up: blueprint %s could not be read; passed over", r_sPath.toStdString().c_str());
            continue;
        }
        // The cleaner runs first and Save is reached only when it returns true, so a blueprint
        // without the name keeps its file untouched. Save reports failure with 0; the loop then
        // goes on.
        if (a_clean(l_blueprint, a_sLowerName) &&
            l_blueprint.Save(CTavString(r_sPath.toStdString().c_str())) == 0) {
            TavResLog("Clean-up: blueprint %s could not be written", r_sPath.toStdString().c_str());
        }
    }
}

// Deletes "name.ext" of the work folder; a missing file is no error, a refused one is reported.
void DeleteWorkFile(QWidget* a_pOwner, const std::string& a_sName, uint16_t a_nType)
{
    QString l_sPath;
    // A refusal is shown to the user but not returned, so the callers carry on with their
    // remaining steps either way.
    if (DeleteWorkFolderResource(QString::fromStdString(a_sName), a_nType, l_sPath) == EWorkFileDelete::kRefused) {
        ReportRefusedDelete(a_pOwner, l_sPath);
    }
}

}  // namespace framereferences_cpp

using namespace framereferences_cpp;

// Lowers the name itself, so callers may pass it in any case. The same holds for the other Clear
// methods that take a CTavString.
bool TfrmFrame::ClearCreatureConversation(TQDCreature& r_creature, const CTavString& a_sName)
{
    return ClearIfNamed(r_creature.Conversation, Lower(a_sName.CStr()));
}

// Doors and placeables both come through here, as both convert to TQDSituated.
bool TfrmFrame::ClearSituatedConversation(TQDSituated& r_object, const CTavString& a_sName)
{
    return ClearIfNamed(r_object.Conversation, Lower(a_sName.CStr()));
}

// Used for placed creatures and, since the template converts to TQDCreature, for blueprints. The
// blueprint lambda calls it without capturing this, so it has to stay static, as do the door,
// placeable, trigger and encounter versions.
bool TfrmFrame::ClearCreatureScripts(TQDCreature& r_creature, const CTavString& a_sName)
{
    return ClearAllNamed(r_creature.m_aScripts, Lower(a_sName.CStr()));
}

// Covers only the array that doors and placeables share; ClearDoorScripts and
// ClearPlaceableScripts call it and then add the fields of their own kind.
bool TfrmFrame::ClearSituatedScripts(TQDSituated& r_object, const CTavString& a_sName)
{
    return ClearAllNamed(r_object.m_aScripts, Lower(a_sName.CStr()));
}

bool TfrmFrame::ClearDoorScripts(TQDDoor& r_door, const CTavString& a_sName)
{
    const std::string l_sName = Lower(a_sName.CStr());
    // The shared array's result is kept and carried through the two door fields below. If only the
    // array held the name, the last line yields false || true, so the change is still reported.
    bool l_bChanged = ClearSituatedScripts(r_door, a_sName);
    l_bChanged = ClearIfNamed(r_door.OnFailToOpen, l_sName) || l_bChanged;
    return ClearIfNamed(r_door.OnDialog, l_sName) || l_bChanged;
}

bool TfrmFrame::ClearPlaceableScripts(TQDPlaceable& r_placeable, const CTavString& a_sName)
{
    const std::string l_sName = Lower(a_sName.CStr());
    bool l_bChanged = ClearSituatedScripts(r_placeable, a_sName);
    // These two fields lie outside the shared array and have to be named one by one.
    l_bChanged = ClearIfNamed(r_placeable.OnInvDisturbed, l_sName) || l_bChanged;
    return ClearIfNamed(r_placeable.OnUsed, l_sName) || l_bChanged;
}

bool TfrmFrame::ClearTriggerScripts(TQDTrigger& r_trigger, const CTavString& a_sName)
{
    const std::string l_sName = Lower(a_sName.CStr());
    bool l_bChanged = false;
    // Triggers have their script fields listed by hand here. A field left out of this list would
    // keep the name of a deleted script in placed triggers and in trigger blueprints.
    for (CResRef* l_pField : {&r_trigger.OnClick, &r_trigger.ScriptHeartbeat, &r_trigger.ScriptOnEnter,
                              &r_trigger.ScriptOnExit, &r_trigger.ScriptUserDefine, &r_trigger.OnDisarm,
                              &r_trigger.OnTrapTriggered}) {
        l_bChanged = ClearIfNamed(*l_pField, l_sName) || l_bChanged;
    }
    return l_bChanged;
}

bool TfrmFrame::ClearEncounterScripts(TQDEncounter& r_encounter, const CTavString& a_sName)
{
    const std::string l_sName = Lower(a_sName.CStr());
    bool l_bChanged = false;
    // As with triggers, this list decides which encounter fields are cleaned, for instances and
    // blueprints alike.
    for (CResRef* l_pField : {&r_encounter.OnEntered, &r_encounter.OnExhausted, &r_encounter.OnExit,
                              &r_encounter.OnHeartbeat, &r_encounter.OnUserDefined}) {
        l_bChanged = ClearIfNamed(*l_pField, l_sName) || l_bChanged;
    }
    return l_bChanged;
}

bool TfrmFrame::ClearModuleScripts(TIFO& r_info, const CTavString& a_sName)
{
    // Changes the module info in memory only; nothing is written here. DeleteScript marks the
    // module modified afterwards, whatever this returns.
    return ClearAllNamed(r_info.EventScripts, Lower(a_sName.CStr()));
}

bool TfrmFrame::ClearAreaScripts(TArea& r_area, const CTavString& a_sName)
{
    const std::string l_sName = Lower(a_sName.CStr());
    bool l_bChanged = false;
    for (CResRef* l_pField : {&r_area.OnEnter, &r_area.OnExit, &r_area.OnHeartbeat, &r_area.OnUserDefined}) {
        l_bChanged = ClearIfNamed(*l_pField, l_sName) || l_bChanged;
    }
    return l_bChanged;
}

// Each area name the resource manager lists takes one of three ways: the open area is changed in
// memory, an area with a file in the work folder is loaded, cleaned and written back, and the
// others are passed over.
void TfrmFrame::ClearScriptInAreas(const CTavString& a_sName)
{
    if (g_pTavResMan == nullptr) {
        return;
    }
    // The unique_ptr takes over the list, so it is freed on every way out.
    std::unique_ptr<CTavStringList> l_pAreas(g_pTavResMan->GetResourceNamesOfType(kTypeAre, 0));
    if (l_pAreas == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_pAreas->GetCount(); ++i) {
        const CTavString* l_pArea = l_pAreas->GetString(i);
        // A missing string becomes an empty name, which the check below rejects. The lower-case
        // form serves both the comparison with the open area and the file name built further down.
        const std::string l_sArea = l_pArea != nullptr ? Lower(l_pArea->CStr()) : std::string();
        if (!IsPlainResourceName(l_sArea)) {
            continue;
        }
        // This test has to come before the file is touched. If the file were cleaned instead, the
        // copy in the view would still hold the name and the next save of the area would write it
        // back.
        if (AreaView != nullptr && AreaView->Area != nullptr &&
            Lower(AreaView->Area->ResRef.GetResRefStr().CStr()) == l_sArea) {
            // The open area keeps its change until it is saved with the module.
            if (ClearAreaScripts(*AreaView->Area, a_sName)) {
                AreaView->SetModified(true);
            }
            // Reached even when nothing was emptied, so the file of the open area is never
            // rewritten here.
            continue;
        }
        // Only areas of the work folder are written: one of the game's own stays as it is.
        const std::string l_sPath = GetWorkFolderFile(CTavString((l_sArea + ".are").c_str()));
        if (l_sPath.empty() || !QFileInfo::exists(QString::fromStdString(l_sPath))) {
            continue;
        }
        // The sizes only give the constructor something valid to start from; the area's data comes
        // from LoadARE.
        TArea l_area(nullptr, TArea::kMinCells, TArea::kMinCells, nullptr);
        l_area.LoadARE(CResRef(l_sArea.c_str()), true);
        // Failure is read from the area's own ResRef, not from the call: still empty after loading
        // means there is nothing to clean.
        if (l_area.ResRef.IsEmpty()) {
            TavResLog("Clean-up: area %s could not be read; passed over", l_sPath.c_str());
            continue;
        }
        // SaveARE counts as successful only when it returns 1, unlike the blueprints' Save, where
        // 0 alone is failure. It runs only after a change.
        if (ClearAreaScripts(l_area, a_sName) && l_area.SaveARE(CTavString(l_sPath.c_str())) != 1) {
            TavResLog("Clean-up: area %s could not be written", l_sPath.c_str());
        }
    }
}

// Callback for ProcessGitFiles; the unnamed parameters are there to fit its signature. It visits
// creatures, doors and placeables, the same three kinds whose blueprints
// ClearConversationInBlueprints cleans, and returns whether one of them lost its conversation.
bool TfrmFrame::ClearConversationInInstances(void* a_pData, TGITFile* a_pFile, QStringList*, bool*)
{
    const auto* l_pWalk = static_cast<const TReferenceWalk*>(a_pData);
    const CTavString l_sName(l_pWalk->m_sName.c_str());
    bool l_bChanged = false;
    for (auto& r_pCreature : a_pFile->Creatures) {
        l_bChanged = ClearCreatureConversation(*r_pCreature, l_sName) || l_bChanged;
    }
    for (auto& r_pDoor : a_pFile->Doors) {
        l_bChanged = ClearSituatedConversation(*r_pDoor, l_sName) || l_bChanged;
    }
    for (auto& r_pPlaceable : a_pFile->Placeables) {
        l_bChanged = ClearSituatedConversation(*r_pPlaceable, l_sName) || l_bChanged;
    }
    return l_bChanged;
}

// The script counterpart, with triggers and encounters added. Each kind goes through its own Clear
// method, so a field added there is cleaned here too.
bool TfrmFrame::ClearScriptInInstances(void* a_pData, TGITFile* a_pFile, QStringList*, bool*)
{
    const auto* l_pWalk = static_cast<const TReferenceWalk*>(a_pData);
    const CTavString l_sName(l_pWalk->m_sName.c_str());
    bool l_bChanged = false;
    for (auto& r_pCreature : a_pFile->Creatures) {
        l_bChanged = ClearCreatureScripts(*r_pCreature, l_sName) || l_bChanged;
    }
    for (auto& r_pDoor : a_pFile->Doors) {
        l_bChanged = ClearDoorScripts(*r_pDoor, l_sName) || l_bChanged;
    }
    for (auto& r_pPlaceable : a_pFile->Placeables) {
        l_bChanged = ClearPlaceableScripts(*r_pPlaceable, l_sName) || l_bChanged;
    }
    for (auto& r_pTrigger : a_pFile->Triggers) {
        l_bChanged = ClearTriggerScripts(*r_pTrigger, l_sName) || l_bChanged;
    }
    for (auto& r_pEncounter : a_pFile->Encounters) {
        l_bChanged = ClearEncounterScripts(*r_pEncounter, l_sName) || l_bChanged;
    }
    return l_bChanged;
}

void TfrmFrame::ClearConversationInBlueprints(const CTavString& a_sName)
{
    // Lowered here because the lambdas below call ClearIfNamed directly, and it does not lower the
    // name it is given.
    const std::string l_sName = Lower(a_sName.CStr());
    CleanBlueprintFiles<TQDCreatureTemplate>("*.utc", kTypeUtc, l_sName, [](TQDCreatureTemplate& r_blueprint,
                                                                            const std::string& a_sLower) {
        return ClearIfNamed(r_blueprint.Conversation, a_sLower);
    });
    CleanBlueprintFiles<TQDDoorTemplate>("*.utd", kTypeUtd, l_sName,
                                         [](TQDDoorTemplate& r_blueprint, const std::string& a_sLower) {
                                             return ClearIfNamed(r_blueprint.Conversation, a_sLower);
                                         });
    CleanBlueprintFiles<TQDPlaceableTemplate>("*.utp", kTypeUtp, l_sName,
                                              [](TQDPlaceableTemplate& r_blueprint, const std::string& a_sLower) {
                                                  return ClearIfNamed(r_blueprint.Conversation, a_sLower);
                                              });
}

void TfrmFrame::ClearScriptInBlueprints(const CTavString& a_sName)
{
    const std::string l_sName = Lower(a_sName.CStr());
    // The lambdas ignore the lowered name they are handed and pass a_sName, since the Clear
    // methods lower it themselves. Capturing it by reference holds because CleanBlueprintFiles
    // runs the lambda before it returns and does not store it.
    CleanBlueprintFiles<TQDCreatureTemplate>("*.utc", kTypeUtc, l_sName,
                                             [&a_sName](TQDCreatureTemplate& r_blueprint, const std::string&) {
                                                 return ClearCreatureScripts(r_blueprint, a_sName);
                                             });
    CleanBlueprintFiles<TQDDoorTemplate>("*.utd", kTypeUtd, l_sName,
                                         [&a_sName](TQDDoorTemplate& r_blueprint, const std::string&) {
                                             return ClearDoorScripts(r_blueprint, a_sName);
                                         });
    CleanBlueprintFiles<TQDPlaceableTemplate>("*.utp", kTypeUtp, l_sName,
                                              [&a_sName](TQDPlaceableTemplate& r_blueprint, const std::string&) {
                                                  return ClearPlaceableScripts(r_blueprint, a_sName);
                                              });
    CleanBlueprintFiles<TQDTriggerTemplate>("*.utt", kTypeUtt, l_sName,
                                            [&a_sName](TQDTriggerTemplate& r_blueprint, const std::string&) {
                                                return ClearTriggerScripts(r_blueprint, a_sName);
                                            });
    CleanBlueprintFiles<TQDEncounterTemplate>("*.ute", kTypeUte, l_sName,
                                              [&a_sName](TQDEncounterTemplate& r_blueprint, const std::string&) {
                                                  return ClearEncounterScripts(r_blueprint, a_sName);
                                              });
}

// Loads one conversation, empties the script in its two end fields and in both fields of each
// node, and saves it under the same name if something changed. The result tells whether a
// reference was found.
bool TfrmFrame::ClearConversationScripts(const CTavString& a_sConversation, const CTavString& a_sScript)
{
    if (a_sConversation.IsEmpty() || !IsPlainConversationName(a_sConversation)) {
        return false;
    }
    TDataFile l_data;
    TDialogueFile l_file;
    if (l_file.LoadConversationFile(&l_data, a_sConversation) == 0) {
        TavResLog("Clean-up: conversation %s could not be read; passed over", a_sConversation.CStr());
        return false;
    }
    const std::string l_sName = Lower(a_sScript.CStr());
    // The first result is assigned directly; from here on each call stands left of the || so that
    // all fields are visited.
    bool l_bChanged = ClearIfNamed(l_data.EndConversation, l_sName);
    l_bChanged = ClearIfNamed(l_data.EndConverAbort, l_sName) || l_bChanged;
    for (TDialogueList* l_pList : {l_data.Replies.get(), l_data.Entries.get()}) {
        // Either list may be null. The pointer is tested in the loop condition before GetCount is
        // called, so a null list simply gives no passes.
        for (int32_t i = 0; l_pList != nullptr && i < l_pList->GetCount(); ++i) {
            SyncStruct* l_pNode = l_pList->Get(i);
            if (l_pNode == nullptr || l_pNode->Dialogue == nullptr) {
                continue;
            }
            // A node names scripts in two places, Script and Active, and either can hold the
            // deleted one. Both are tested, so a node that names it twice loses both.
            l_bChanged = ClearIfNamed(l_pNode->Dialogue->Script, l_sName) || l_bChanged;
            l_bChanged = ClearIfNamed(l_pNode->Dialogue->Active, l_sName) || l_bChanged;
        }
    }
    if (l_bChanged && !l_file.SaveConversationFile(&l_data, a_sConversation)) {
        TavResLog("Clean-up: conversation %s could not be written", a_sConversation.CStr());
    }
    return l_bChanged;
}

void TfrmFrame::ClearScriptsInConversations(const CTavString& a_sName)
{
    const CTavString l_sWork = GetWorkFolderPath();
    if (l_sWork.IsEmpty()) {
        return;
    }
    QStringList l_files;
    FindFilesInFolder(QString::fromStdString(qdv::path::ToNative(l_sWork.CStr())), QStringLiteral("*.dlg"), l_files,
                      0, kAllAttributes);
    for (const QString& r_sPath : l_files) {
        const QFileInfo l_file(r_sPath);
        if (!l_file.isSymLink() && l_file.isFile()) {
            // The name is checked inside ClearConversationScripts, and its failures are logged
            // there, so the result is not needed here.
            ClearConversationScripts(QStringToTav(l_file.completeBaseName()), a_sName);
        }
    }
}

bool TfrmFrame::DeleteConversation(QWidget* a_pOwner, const CTavString& a_sResRef)
{
    const std::string l_sName = Lower(a_sResRef.CStr());
    QString l_sPath;
    // The order matters: the name is checked before it is used to look for a file. With no module,
    // a name that is not plain, or no such file in the work folder, the method returns false
    // without asking anything.
    if (Module == nullptr || !IsPlainResourceName(l_sName) ||
        !WorkFolderResourceExists(QString::fromStdString(l_sName), kTypeDlg, l_sPath)) {
        return false;
    }
    QWidget* l_pOwner = a_pOwner != nullptr ? a_pOwner : this;
    const qdv::forms::Answer l_answer = qdv::forms::CPrompter::Current().YesNoCancel(
        l_pOwner, TavToQString(GetTlkString(kStrRefDeleteConversation)),
        TavToQString(FormatTlkString(kStrRefDeleteConversationCaption)), qdv::forms::Icon::kQuestion,
        qdv::forms::Answer::kYes);
    // Nothing has been changed up to this point, so Cancel leaves the module as it was. No skips
    // only the clean-up; the files are still deleted.
    if (l_answer == qdv::forms::Answer::kCancel) {
        return false;
    }
    if (l_answer == qdv::forms::Answer::kYes) {
        // The cursor is given back at the end of this block, before DeleteWorkFile may have to
        // show a refusal to the user.
        const WaitCursor l_wait;
        TReferenceWalk l_walk{l_sName};
        // The areas returned are only logged: one that could not be processed does not stop the
        // deletion, and its instances may still name the conversation.
        const QStringList l_failed =
            TGITFile::ProcessGitFiles(0, nullptr, true, &TfrmFrame::ClearConversationInInstances, &l_walk);
        for (const QString& r_sArea : l_failed) {
            TavResLog("Clean-up: the instances of area %s were passed over", r_sArea.toStdString().c_str());
        }
        ClearConversationInBlueprints(CTavString(l_sName.c_str()));
    }
    DeleteWorkFile(l_pOwner, l_sName, kTypeDlg);
    TDialogueFile().DeleteConversationBackup(CTavString(l_sName.c_str()));
    // Set after No as well as after Yes, and also when the file could not be deleted.
    SetModified(true);
    if (g_pTavResMan != nullptr) {
        // Comes after the deletions, so that the refreshed directory no longer lists the files
        // just removed.
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    return true;
}

bool TfrmFrame::DeleteScript(QWidget* a_pOwner, const CTavString& a_sResRef)
{
    const std::string l_sName = Lower(a_sResRef.CStr());
    QString l_sPath;
    // The source must exist in the work folder; a script present there only in compiled form is
    // not accepted and returns false.
    if (Module == nullptr || !IsPlainResourceName(l_sName) ||
        !WorkFolderResourceExists(QString::fromStdString(l_sName), kTypeNss, l_sPath)) {
        return false;
    }
    QWidget* l_pOwner = a_pOwner != nullptr ? a_pOwner : this;
    const qdv::forms::Answer l_answer = qdv::forms::CPrompter::Current().YesNoCancel(
        l_pOwner, TavToQString(GetTlkString(kStrRefDeleteScript)), TavToQString(GetTlkString(kStrRefQuestionCaption)),
        qdv::forms::Icon::kQuestion, qdv::forms::Answer::kYes);
    if (l_answer == qdv::forms::Answer::kCancel) {
        return false;
    }
    if (l_answer == qdv::forms::Answer::kYes) {
        const WaitCursor l_wait;
        const CTavString l_sScript(l_sName.c_str());
        // Module was tested above, but its Info can be null on its own; the other passes run all
        // the same.
        if (Module->Info != nullptr) {
            ClearModuleScripts(*Module->Info, l_sScript);
        }
        ClearScriptInAreas(l_sScript);
        // The walk carries the name already in lower case, and the callback turns it into a
        // CTavString for the Clear methods.
        TReferenceWalk l_walk{l_sName};
        const QStringList l_failed =
            TGITFile::ProcessGitFiles(0, nullptr, true, &TfrmFrame::ClearScriptInInstances, &l_walk);
        for (const QString& r_sArea : l_failed) {
            TavResLog("Clean-up: the instances of area %s were passed over", r_sArea.toStdString().c_str());
        }
        ClearScriptInBlueprints(l_sScript);
        // Conversations are walked for scripts only; DeleteConversation has no such step.
        ClearScriptsInConversations(l_sScript);
    }
    // A script never compiled has no byte code and no debug information: nothing to delete there.
    for (uint16_t l_nType : {kTypeNss, kTypeNcs, kTypeNdb}) {
        // Each file is deleted on its own: a refused source file is reported and the other two are
        // still tried.
        DeleteWorkFile(l_pOwner, l_sName, l_nType);
    }
    SetModified(true);
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    return true;
}
