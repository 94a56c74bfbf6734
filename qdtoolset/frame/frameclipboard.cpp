// The main window's editing commands on blueprints and on the open area: Delete of a module
// blueprint from the palette (a blueprint that shadows a standard one turns back into it), and
// Copy, Cut and Paste through the editor's own clipboard, which holds either copies of objects or
// a block of tiles with its doors. Paste only prepares the ghosts; the area view places them where
// the user clicks, and the clipboard keeps its copies for the next paste.
#include <QAction>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>
#include <string>

#include "math3d/vector.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/plotmanagerframe.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace frameclipboard_cpp {

constexpr int32_t kStrRefStandardRefused = 67136;
constexpr int32_t kStrRefDeleteBlueprint = 67407;
constexpr int32_t kStrRefDeleteShadowing = 67408;
constexpr int32_t kStrRefOtherTileset = 67419;
constexpr int32_t kStrRefQuestionCaption = 63391;
constexpr int32_t kStrRefWarningCaption = 63838;
constexpr int32_t kNoStandardType = 0xFFFF;

template <class Template>
CTavString ReadName(const CResRef& a_cResRef, int32_t a_nResType)
{
    Template l_blueprint;
    if (l_blueprint.Load(a_cResRef.GetResRefStr(), a_nResType) == 0) {
        return CTavString();
    }
    return l_blueprint.m_sDisplayName;
}

bool InTileMode(uint8_t a_nMode)
{
    return a_nMode <= TfrmViewerArea::PasteTiles || a_nMode == TfrmViewerArea::SelectTilesDrag;
}

}  // namespace frameclipboard_cpp

using namespace frameclipboard_cpp;

CTavString TfrmFrame::GetBlueprintName(int32_t a_nResType, const CResRef& a_cResRef)
{
    switch (StandardBlueprintResType(a_nResType)) {
    case 2024:
        return ReadName<TQDItemTemplate>(a_cResRef, a_nResType);
    case 2026:
        return ReadName<TQDCreatureTemplate>(a_cResRef, a_nResType);
    case 2031:
        return ReadName<TQDTriggerTemplate>(a_cResRef, a_nResType);
    case 2034:
        return ReadName<TQDSoundTemplate>(a_cResRef, a_nResType);
    case 2039:
        return ReadName<TQDEncounterTemplate>(a_cResRef, a_nResType);
    case 2041:
        return ReadName<TQDDoorTemplate>(a_cResRef, a_nResType);
    case 2043:
        return ReadName<TQDPlaceableTemplate>(a_cResRef, a_nResType);
    case 2050:
        return ReadName<TQDStoreTemplate>(a_cResRef, a_nResType);
    default:
        return CTavString();
    }
}

void TfrmFrame::actTemplateDeleteExecute()
{
    QTreeWidget* l_pTree = GetActivePaletteTree();
    QTreeWidgetItem* l_pNode = l_pTree != nullptr ? l_pTree->currentItem() : nullptr;
    if (l_pNode == nullptr || !IsPaletteBlueprint(l_pNode) || g_pTavResMan == nullptr || g_pTavBase == nullptr) {
        return;
    }
    const int32_t l_nType = GetPaletteNodeResType(l_pNode);
    const CResRef l_cResRef = GetPaletteNodeResRef(l_pNode);
    const int32_t l_nStandard = StandardBlueprintResType(l_nType);
    if (l_nStandard == l_nType || l_nStandard == kNoStandardType) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kStrRefStandardRefused)), QString(),
                                qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        return;
    }
    // A blueprint a plot uses leaves the plot without it: the author confirms that first.
    if (fraPalettes != nullptr && fraPalettes->fraPlotManager != nullptr &&
        !fraPalettes->fraPlotManager->FindPlotUsingBlueprint(l_cResRef.GetResRefStr(), l_nType).IsEmpty() &&
        MessageBoxHidingPreview(this, QStringLiteral("Remove Plot?"), TavToQString(GetTlkString(kStrRefQuestionCaption)),
                                qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo,
                                qdv::forms::Answer::kNo) != qdv::forms::Answer::kYes) {
        return;
    }
    const bool l_bShadows = g_pTavResMan->Exists(l_cResRef, static_cast<uint16_t>(l_nStandard), nullptr) != 0;
    const qdv::forms::Answer l_answer = MessageBoxHidingPreview(
        this, TavToQString(GetTlkString(l_bShadows ? kStrRefDeleteShadowing : kStrRefDeleteBlueprint)),
        TavToQString(GetTlkString(kStrRefQuestionCaption)), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kYesNo,
        qdv::forms::Answer::kNo);
    if (l_answer != qdv::forms::Answer::kYes) {
        return;
    }
    // The name comes from the palette's own data: only a plain resource name reaches the folder.
    const std::string l_sName = l_cResRef.GetResRefStr().CStr();
    const std::string l_sExtension = g_pTavBase->GetResourceExtension(static_cast<uint16_t>(l_nType)).CStr();
    const std::string l_sWork = qdv::path::ToNative(GetWorkFolderPath().CStr());
    if (!l_sWork.empty() && !l_sName.empty() && l_sName.find_first_of("/\\:.") == std::string::npos) {
        if (!qdv::folders::DeleteFileBelow(l_sWork, l_sName + "." + l_sExtension)) {
            TavResLog("Delete: blueprint %s.%s was not in the work folder", l_sName.c_str(), l_sExtension.c_str());
        }
    }
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    SetModified(true);
    if (l_bShadows && g_pTavResMan->Exists(l_cResRef, static_cast<uint16_t>(l_nStandard), nullptr) != 0) {
        // The standard blueprint shows through again, under its own name.
        SetPaletteBlueprintData(l_pNode, l_nStandard, l_cResRef);
        l_pNode->setText(0, TavToQString(GetBlueprintName(l_nStandard, l_cResRef)));
        return;
    }
    delete l_pNode;
}

void TfrmFrame::CopySelectionToClipboard(TfrmViewerArea* a_pView)
{
    TfrmViewerArea* l_pView = a_pView != nullptr ? a_pView : AreaView;
    if (l_pView != nullptr) {
        l_pView->CopySelectionToClipboard(l_pView->TileClipBoard());
    }
}

Vector TfrmFrame::GetClipboardCentre(const TMainClipBoard* a_pClipBoard)
{
    if (a_pClipBoard == nullptr || a_pClipBoard->Instances.empty()) {
        return Vector{0.0f, 0.0f, 0.0f};
    }
    Vector l_vLow = a_pClipBoard->Instances.front()->m_vPosition;
    Vector l_vHigh = l_vLow;
    for (const TQDBase* l_pInstance : a_pClipBoard->Instances) {
        l_vLow = VectorMin(l_vLow, l_pInstance->m_vPosition);
        l_vHigh = VectorMax(l_vHigh, l_pInstance->m_vPosition);
    }
    return (l_vLow + l_vHigh) * 0.5f;
}

void TfrmFrame::actCopyExecute(TfrmViewerArea* a_pView)
{
    TfrmViewerArea* l_pView = a_pView != nullptr ? a_pView : AreaView;
    // A view without a main window has a clipboard of its own.
    TMainClipBoard* l_pClip = l_pView != nullptr ? l_pView->TileClipBoard() : nullptr;
    if (l_pClip == nullptr) {
        return;
    }
    if (InTileMode(l_pView->EditMode)) {
        // An empty selection leaves the clipboard as it was.
        if (l_pView->SelectedTiles.empty()) {
            return;
        }
        l_pClip->Clear();
        l_pClip->ContentKind = 1;
        l_pView->CopyTilesToClipboard(l_pClip, nullptr);
    } else if (TfrmViewerArea::IsObjectMode(l_pView->EditMode)) {
        if (l_pView->Selection.empty()) {
            return;
        }
        l_pClip->Clear();
        l_pClip->ContentKind = 0;
        CopySelectionToClipboard(l_pView);
    } else {
        return;
    }
    if (QAction* l_pPaste = Action("actPaste")) {
        l_pPaste->setEnabled(true);
    }
}

void TfrmFrame::actCutExecute(TfrmViewerArea* a_pView)
{
    TfrmViewerArea* l_pView = a_pView != nullptr ? a_pView : AreaView;
    // A view without a main window has a clipboard of its own.
    TMainClipBoard* l_pClip = l_pView != nullptr ? l_pView->TileClipBoard() : nullptr;
    if (l_pClip == nullptr) {
        return;
    }
    if (InTileMode(l_pView->EditMode)) {
        if (l_pView->SelectedTiles.empty()) {
            return;
        }
        // The view's cut copies the block itself and removes it as one undo action, without its
        // question about the objects on it.
        l_pClip->Clear();
        l_pClip->ContentKind = 1;
        l_pView->CutTiles(l_pClip);
    } else if (TfrmViewerArea::IsObjectMode(l_pView->EditMode)) {
        if (l_pView->Selection.empty()) {
            return;
        }
        l_pClip->Clear();
        l_pClip->ContentKind = 0;
        CopySelectionToClipboard(l_pView);
        l_pView->DeleteSelection(true, true, true);
    } else {
        return;
    }
    if (QAction* l_pPaste = Action("actPaste")) {
        l_pPaste->setEnabled(true);
    }
}

void TfrmFrame::actPasteExecute(TfrmViewerArea* a_pView)
{
    TfrmViewerArea* l_pView = a_pView != nullptr ? a_pView : AreaView;
    QAction* l_pPaste = Action("actPaste");
    TMainClipBoard* l_pClip = l_pView != nullptr ? l_pView->TileClipBoard() : nullptr;
    if (l_pView == nullptr || l_pView->Area == nullptr || l_pClip == nullptr ||
        (l_pClip->ContentKind == 0 && l_pClip->Instances.empty()) ||
        (l_pClip->ContentKind == 1 && l_pClip->Tiles.empty()) || l_pClip->ContentKind > 1) {
        if (l_pPaste != nullptr) {
            l_pPaste->setEnabled(false);
        }
        return;
    }
    if (l_pClip->ContentKind == 0) {
        // Objects paste into any area, each at its offset from the middle of the copied group.
        l_pView->PasteClipboardObjects(l_pClip);
    } else {
        const TTileSet* l_pTileSet = l_pView->Area->TileSet;
        const CTavString l_sTileSet = l_pTileSet != nullptr ? l_pTileSet->GetName() : CTavString();
        if (!l_sTileSet.CompareNoCase(l_pClip->TileSetName)) {
            MessageBoxHidingPreview(this, TavToQString(GetTlkString(kStrRefOtherTileset)),
                                    TavToQString(GetTlkString(kStrRefWarningCaption)), qdv::forms::Icon::kWarning,
                                    qdv::forms::Buttons::kOk);
            return;
        }
        l_pView->Selection.clear();
        l_pView->PastePlaced = 0;
        l_pView->FillPasteList(l_pClip);
    }
    l_pView->update();
}
