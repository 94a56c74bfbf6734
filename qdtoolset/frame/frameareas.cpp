// The main window's side of a module's areas: the questions before an area closes or gives way to
// the start area, adding and deleting areas, the start location, and the bookkeeping of an import,
// which refuses to replace the open area and gives every imported area its place in the module.
// Also the tool windows that need nothing but the main window.
#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/moduleexport.h"
#include "qdtoolset/preview.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtobjectdependencies.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/findinstance.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"

namespace frameareas_cpp {

// String references: GetTlkString turns each into the text or the caption of a message box.
constexpr int32_t kStrRefSaveArea = 67396;
constexpr int32_t kStrRefCloseForStart = 67397;
constexpr int32_t kStrRefDeleteArea = 67402;
constexpr int32_t kStrRefAreaRefused = 67404;
constexpr int32_t kStrRefSaveBeforeExport = 67412;
constexpr int32_t kStrRefImportOverOpen = 67413;
constexpr int32_t kStrRefNoStartArea = 68792;
constexpr int32_t kStrRefQuestionCaption = 63391;
constexpr int32_t kStrRefErrorCaption = 63838;
constexpr int32_t kStrRefWarningCaption = 63840;
// The resource type of an area, passed to export, import and the resource manager's listing, and
// compared with m_nObject when an export list is searched for the open area.
constexpr uint16_t kTypeAre = 2012;

// Works on its own copy, so the caller's string stays as it was. Area names are compared in this
// form, which makes "Tavern" and "TAVERN" the same area.
std::string Lower(std::string a_sText)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(a_sText.begin(), a_sText.end(), a_sText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return a_sText;
}

// Only the open area's name is lowered here: a_sLowerName must already have gone through Lower, or
// a name with a capital never matches. A missing view and a view without an area both count as not
// open, so true also tells the caller that AreaView and its Area can be dereferenced.
bool IsOpen(const TfrmViewerArea* a_pView, const std::string& a_sLowerName)
{
    return a_pView != nullptr && a_pView->Area != nullptr &&
           Lower(a_pView->Area->ResRef.GetResRefStr().CStr()) == a_sLowerName;
}

// Expects the name with its extension. An empty path from GetWorkFolderFile gives false, and so
// does a directory of that name.
bool WorkFileExists(const std::string& a_sFile)
{
    const std::string l_sPath = GetWorkFolderFile(CTavString(a_sFile.c_str()));
    std::error_code l_error;
    // The overload with an error code reports a failed lookup as false instead of throwing.
    return !l_sPath.empty() && std::filesystem::is_regular_file(l_sPath, l_error);
}

}  // namespace frameareas_cpp

using namespace frameareas_cpp;

// The three-way answer goes back unchanged, so the caller can tell declining to save from
// cancelling what it was about to do.
qdv::forms::Answer TfrmFrame::AskSaveArea()
{
    return MessageBoxHidingPreview(this, TavToQString(GetTlkString(kStrRefSaveArea)),
                                   TavToQString(GetTlkString(kStrRefQuestionCaption)), qdv::forms::Icon::kWarning,
                                   qdv::forms::Buttons::kYesNoCancel);
}

// Anything but an explicit Yes counts as a refusal.
bool TfrmFrame::AskCloseStartArea()
{
    return MessageBoxHidingPreview(this, TavToQString(GetTlkString(kStrRefCloseForStart)),
                                   TavToQString(GetTlkString(kStrRefQuestionCaption)), qdv::forms::Icon::kWarning,
                                   qdv::forms::Buttons::kYesNo) == qdv::forms::Answer::kYes;
}

void TfrmFrame::GotoStartLocation()
{
    const CResRef l_cStart = GetStartAreaResRef();
    const std::string l_sStart = Lower(l_cStart.GetResRefStr().CStr());
    // Having no module and having a module without a start area end in the same message.
    if (Module == nullptr || l_sStart.empty()) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kStrRefNoStartArea)),
                                TavToQString(GetTlkString(kStrRefErrorCaption)), qdv::forms::Icon::kError,
                                qdv::forms::Buttons::kOk);
        return;
    }
    // Without its files the start area cannot be shown: nothing to do.
    if (!WorkFileExists(l_sStart + ".are") || !WorkFileExists(l_sStart + ".git")) {
        return;
    }
    if (AreaView != nullptr) {
        // The order of the tests matters: the question comes first, then the close, which can
        // itself be refused, and only then the opening. The first one that fails ends the command.
        // When the start area is already open, all three are skipped and only the camera moves.
        if (!IsOpen(AreaView, l_sStart) && (!AskCloseStartArea() || !CloseArea(true) || !OpenArea(l_cStart))) {
            return;
        }
    } else if (!OpenArea(l_cStart)) {
        return;
    }
    // AreaView is set on every path that gets here: either the start area was open already, or
    // OpenArea succeeded and left its new view there.
    AreaView->CentreOnStartLocation();
}

QTreeWidgetItem* TfrmFrame::AddAreaToModule(TArea* a_pArea, const CResRef& a_cTileSet, const CTavString& a_sName)
{
    // Module->AddArea runs only when both pointers are set, and its refusal shares the message
    // with them.
    if (Module == nullptr || a_pArea == nullptr || !Module->AddArea(a_pArea, a_cTileSet)) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kStrRefAreaRefused)),
                                TavToQString(GetTlkString(kStrRefErrorCaption)), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
        return nullptr;
    }
    // The area's files are in the work folder now: the resource manager lists them.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    // Null does not always mean a refusal: without an inventory pane there is no node to return,
    // although the area has been added.
    return fraInventory != nullptr ? fraInventory->AddAreaNode(a_pArea->ResRef.GetResRefStr(), a_sName) : nullptr;
}

void TfrmFrame::RenameAreaInContents(const CResRef& a_cArea, const CTavString& a_sName)
{
    if (fraInventory != nullptr) {
        fraInventory->RenameAreaNode(a_cArea.GetResRefStr(), a_sName);
    }
}

namespace frameareas_cpp {

// The open area with unsaved changes is saved when the user agrees; false when the user declined
// or the save failed.
bool SaveOpenAreaForExport(TfrmFrame& r_frame)
{
    // Declining stops the export altogether; it does not go on with the older state on disk.
    if (MessageBoxHidingPreview(&r_frame, TavToQString(GetTlkString(kStrRefSaveBeforeExport)),
                                TavToQString(GetTlkString(kStrRefQuestionCaption)), qdv::forms::Icon::kQuestion,
                                qdv::forms::Buttons::kYesNo) != qdv::forms::Answer::kYes) {
        return false;
    }
    // AreaView is used unchecked: both callers have established that an area is open and modified
    // before they call. Any result of SaveFile other than 1 counts as a failure.
    return r_frame.AreaView->SaveFile() == 1;
}

}  // namespace frameareas_cpp

bool TfrmFrame::ExportArea(const CResRef& a_cArea)
{
    // IsOpen comes first because it also guards the IsModified call against a null view. An area
    // that is not open, or is open without changes, is exported without a question.
    if (IsOpen(AreaView, Lower(a_cArea.GetResRefStr().CStr())) && AreaView->IsModified() == 1 &&
        !SaveOpenAreaForExport(*this)) {
        return false;
    }
    return ExportResource(a_cArea, kTypeAre, &dlgSaveExport, this);
}

// True means the export may go ahead. The user is asked only when the open area has unsaved
// changes and the list holds it as an area; another resource type with the same name does not
// count.
bool TfrmFrame::ConfirmExportOfOpenArea(const TQDResourceNameList* a_pResources)
{
    if (a_pResources == nullptr || AreaView == nullptr || AreaView->Area == nullptr || AreaView->IsModified() != 1) {
        return true;
    }
    const std::string l_sOpen = Lower(AreaView->Area->ResRef.GetResRefStr().CStr());
    for (const TQDNamedItem& r_item : a_pResources->m_items) {
        if (r_item.m_nObject == kTypeAre && Lower(r_item.m_sText.CStr()) == l_sOpen) {
            // Returning at the first match keeps the question to one, even if the list names the
            // area twice.
            return SaveOpenAreaForExport(*this);
        }
    }
    return true;
}

// The marker moves only while the start area itself is the open one; with any other area open it
// is left where it is. The resize command calls this on accept and on cancel alike.
void TfrmFrame::UpdateStartMarker()
{
    if (StartPosition == nullptr || AreaView == nullptr || AreaView->Area == nullptr ||
        !IsOpen(AreaView, Lower(GetStartAreaResRef().GetResRefStr().CStr()))) {
        return;
    }
    const Vector l_vStart = GetStartPosition();
    const Quaternion l_qStart = GetStartOrientation();
    StartPosition->SetPosition(l_vStart.x, l_vStart.y, l_vStart.z);
    StartPosition->SetOrientation(l_qStart.w, l_qStart.x, l_qStart.y, l_qStart.z);
}

bool TfrmFrame::DeleteArea(const CResRef& a_cArea)
{
    // No is the preselected answer, so a hasty confirmation deletes nothing.
    if (Module == nullptr ||
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kStrRefDeleteArea)),
                                TavToQString(GetTlkString(kStrRefWarningCaption)), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kYesNo, qdv::forms::Answer::kNo) != qdv::forms::Answer::kYes) {
        return false;
    }
    SetModified(true);
    // Determined before the module drops the area, because the steps for an open view below depend
    // on it.
    const bool l_bOpen = IsOpen(AreaView, Lower(a_cArea.GetResRefStr().CStr()));
    Module->RemoveArea(a_cArea.GetResRefStr());
    if (l_bOpen) {
        // The area is gone: its view closes without saving and without asking.
        EnableSelectModeButtons(false);
        EnableDrawFilterButtons(false);
        EnablePreviewCommands(false);
        Control("sbRecenter")->setEnabled(false);
        EnableBlueprintWizards(false);
        Action("actShowPaneVisualCameraControls")->setEnabled(false);
        // CloseAreaView is used rather than CloseArea(true), which would ask about changes to an
        // area that no longer exists. It sets AreaView to null.
        CloseAreaView();
        SetStatusHint(0);
        HidePalettePane();
    }
    // The contents tree still shows the area at this point; the caller removes the node when it
    // gets true.
    return true;
}

Vector TfrmFrame::GetStartPosition() const
{
    if (Module == nullptr || Module->Info == nullptr) {
        return Vector{0.0f, 0.0f, 0.0f};
    }
    return Vector{Module->Info->EntryX, Module->Info->EntryY, Module->Info->EntryZ};
}

// Turns the module's entry direction into a rotation about z. Without module info the direction is
// (0, 1), which gives heading 0 and the identity rotation. For (1, 0), atan2 gives 90 degrees, the
// heading is -90, and the result is w = 0.707, z = -0.707.
Quaternion TfrmFrame::GetStartOrientation() const
{
    const float l_fX = Module != nullptr && Module->Info != nullptr ? Module->Info->EntryDirX : 0.0f;
    const float l_fY = Module != nullptr && Module->Info != nullptr ? Module->Info->EntryDirY : 1.0f;
    // The facing (x, y) is (sin a, cos a) of a = -heading: a turn about the up axis by the heading.
    const float l_fHeading = -std::atan2(l_fX, l_fY);
    Quaternion l_q;
    // A quaternion holds the cosine and sine of half the angle, hence the factor 0.5.
    l_q.w = std::cos(l_fHeading * 0.5f);
    l_q.x = 0.0f;
    l_q.y = 0.0f;
    l_q.z = std::sin(l_fHeading * 0.5f);
    return l_q;
}

void TfrmFrame::sbRecenterClick()
{
    if (AreaView != nullptr) {
        AreaView->RecentreCamera();
    }
}

// False refuses the resource because the open area has its name. Otherwise, while ImportList
// exists, the name is noted together with whether its .are file is in the work folder at this
// moment; FinishImport uses that flag to tell replaced areas from new ones.
bool TfrmFrame::CheckImportedResource(const CTavString& a_sName)
{
    const std::string l_sName = Lower(a_sName.CStr());
    if (IsOpen(AreaView, l_sName)) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kStrRefImportOverOpen)),
                                TavToQString(GetTlkString(kStrRefErrorCaption)), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
        return false;
    }
    if (ImportList != nullptr) {
        ImportList->emplace_back(CTavString(l_sName.c_str()), WorkFileExists(l_sName + ".are"));
    }
    return true;
}

void TfrmFrame::FinishImport()
{
    SetModified(true);
    if (fraInventory != nullptr) {
        fraInventory->RefreshConversations();
        fraInventory->RefreshScripts();
    }
    if (ImportList != nullptr) {
        // Moving the list out leaves the member null during the walk, so nothing called from the
        // loop can append to the list being walked.
        const auto l_pList = std::move(ImportList);
        for (const auto& [l_sName, l_bExisted] : *l_pList) {
            if (l_bExisted) {
                if (fraInventory != nullptr) {
                    fraInventory->RefreshAreaNode(l_sName);
                }
            } else if (WorkFileExists(std::string(l_sName.CStr()) + ".are")) {
                AddImportedArea(l_sName);
            }
        }
    }
}

// Adds the tree node first, so the area shows there even when the module's list cannot be brought
// up to date. The result is true on every path.
bool TfrmFrame::AddImportedArea(const CTavString& a_sResRef)
{
    if (fraInventory != nullptr) {
        fraInventory->AddAreaNode(a_sResRef, ReadAreaName(CResRef(a_sResRef.CStr()), TextLanguage));
    }
    if (g_pTavResMan == nullptr || Module == nullptr || Module->Info == nullptr) {
        return true;
    }
    // Has to precede the listing below, which would otherwise miss files that have just arrived.
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    // Every area of the work folder stands once in the module's list, in the manager's order.
    std::unique_ptr<CTavStringList> l_pAreas(g_pTavResMan->GetResourceNamesOfType(kTypeAre, 0));
    for (int32_t i = 0; l_pAreas != nullptr && i < l_pAreas->GetCount(); ++i) {
        const CTavString* l_pName = l_pAreas->GetString(i);
        // The manager may list areas from elsewhere; only those with a file in the work folder
        // belong to the module.
        if (l_pName == nullptr || !WorkFileExists(Lower(l_pName->CStr()) + ".are")) {
            continue;
        }
        const std::string l_sName = Lower(l_pName->CStr());
        auto& r_list = Module->Info->Areas;
        // The lookup ignores case and skips null entries. It makes the pass repeatable: a second
        // imported area finds the names added for the first and adds none twice.
        const bool l_bListed = std::any_of(r_list.begin(), r_list.end(), [&l_sName](const auto& r_pArea) {
            return r_pArea != nullptr && Lower(r_pArea->GetResRefStr().CStr()) == l_sName;
        });
        if (!l_bListed) {
            r_list.push_back(std::make_unique<CResRef>(l_sName.c_str()));
        }
    }
    return true;
}

void TfrmFrame::actAreaImportExecute()
{
    // ImportRunner, when set, takes the place of the usual import. No ImportList is created here,
    // so FinishImport handles single areas only if a list already exists.
    if (ImportRunner ? ImportRunner(kTypeAre) : ImportResourceOfType(kTypeAre, &dlgOpenImport, this)) {
        FinishImport();
    }
}

void TfrmFrame::actFileImportExecute()
{
    // The list must exist before the import runs, since CheckImportedResource records names only
    // while it does.
    ImportList = std::make_unique<std::vector<std::pair<CTavString, bool>>>();
    if (ImportRunner ? ImportRunner(9997) : ImportResourceOfType(9997, &dlgOpenImport, this)) {
        FinishImport();
    }
    // After a finished import the list has already been moved out; this drops the one left by an
    // import that did not succeed, so its names cannot leak into a later one.
    ImportList.reset();
}

// An empty CResRef stands for no tree, or a current node that is not an area; callers test
// IsEmpty.
CResRef TfrmFrame::SelectedContentsArea() const
{
    if (fraInventory == nullptr || fraInventory->tvMain == nullptr) {
        return CResRef();
    }
    const CTavString l_sArea = TfraMainInventory::AreaResRefOf(fraInventory->tvMain->currentItem());
    return l_sArea.GetLength() > 0 ? CResRef(l_sArea.CStr()) : CResRef();
}

// Needs the inventory pane and its tree to exist already; called earlier, it connects nothing.
void TfrmFrame::ConnectContentsCommands()
{
    if (fraInventory == nullptr || fraInventory->tvMain == nullptr) {
        return;
    }
    // The commands of an area node of the contents tree, on the node that is current.
    const struct {
        const char* m_pName;
        const char* m_pCaption;
        void (*m_run)(TfrmFrame&, const CResRef&);
    } kCommands[] = {
        {"actContentsOpenArea", "Open", [](TfrmFrame& r_frame, const CResRef& a_cArea) { r_frame.OpenArea(a_cArea); }},
        {"actContentsAreaProperties", "Properties",
         [](TfrmFrame& r_frame, const CResRef& a_cArea) { r_frame.EditAreaProperties(a_cArea); }},
        {"actContentsExportArea", "Export...",
         [](TfrmFrame& r_frame, const CResRef& a_cArea) { r_frame.ExportArea(a_cArea); }},
        {"actContentsDeleteArea", "Delete",
         [](TfrmFrame& r_frame, const CResRef& a_cArea) {
             // The node is taken before DeleteArea puts up its question, so the one deleted is the
             // one the command was chosen on. Deleting a QTreeWidgetItem also takes it out of its
             // tree.
             QTreeWidgetItem* l_pNode = r_frame.fraInventory->tvMain->currentItem();
             if (r_frame.DeleteArea(a_cArea)) {
                 delete l_pNode;
             }
         }},
    };
    auto* l_pMenu = new QMenu(this);
    l_pMenu->setObjectName(QStringLiteral("pmContentsArea"));
    for (const auto& r_command : kCommands) {
        QAction* l_pAction = AddAction(r_command.m_pName, -1, r_command.m_pCaption);
        l_pMenu->addAction(l_pAction);
        // Copied out because kCommands is a local array, gone by the time the action is triggered.
        const auto l_run = r_command.m_run;
        QObject::connect(l_pAction, &QAction::triggered, this, [this, l_run] {
            // The area is looked up when the action fires, not when it is connected, so one set of
            // actions serves every node.
            const CResRef l_cArea = SelectedContentsArea();
            if (!l_cArea.IsEmpty()) {
                l_run(*this, l_cArea);
            }
        });
    }
    QTreeWidget* l_pTree = fraInventory->tvMain;
    l_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(l_pTree, &QTreeWidget::customContextMenuRequested, this, [l_pTree, l_pMenu](const QPoint& a_point) {
        QTreeWidgetItem* l_pNode = l_pTree->itemAt(a_point);
        if (TfraMainInventory::AreaResRefOf(l_pNode).GetLength() == 0) {
            return;
        }
        // The commands act on the current node, so the node under the pointer must become current
        // before the menu opens.
        l_pTree->setCurrentItem(l_pNode);
        l_pMenu->popup(l_pTree->viewport()->mapToGlobal(a_point));
    });
    // Uses the node that was double-clicked and does not depend on which one is current.
    QObject::connect(l_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* a_pNode) {
        const CTavString l_sArea = TfraMainInventory::AreaResRefOf(a_pNode);
        if (l_sArea.GetLength() > 0) {
            OpenArea(CResRef(l_sArea.CStr()));
        }
    });
}

void TfrmFrame::actEditorScriptExecute()
{
    TdlgScriptEditor l_editor(this);
    qdv::forms::RunModal(&l_editor);
    // Runs after RunModal has returned, once the editor's modal loop is over.
    RestoreIdleHandler();
}

void TfrmFrame::miFindInstanceClick()
{
    QAction* l_pItem = Action("miFindInstance");
    if (l_pItem == nullptr || FindDialog == nullptr) {
        return;
    }
    // A QAction shows a check mark only when it is checkable, so this comes before setChecked.
    // Triggering a checkable action also toggles it; the explicit setChecked calls below tie the
    // mark to the window instead.
    l_pItem->setCheckable(true);
    // The item's mark says whether the window is up.
    if (FindDialog->isVisible()) {
        FindDialog->hide();
        l_pItem->setChecked(false);
    } else {
        FindDialog->show();
        l_pItem->setChecked(true);
    }
}
