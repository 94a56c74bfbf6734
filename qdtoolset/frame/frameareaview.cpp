// The main window's module and area documents: opening a module archive, the one area view in the
// area pane, and saving the open area with the module.
#include <QAction>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/path.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resref.h"
#include "tavbase/tavreslog.h"

namespace frameareaview_cpp {

bool IsPlainName(const std::string& a_sName)
{
    return !a_sName.empty() && a_sName.size() <= 16 &&
           std::all_of(a_sName.begin(), a_sName.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; });
}

}  // namespace frameareaview_cpp

void TfrmFrame::CloseAreaView()
{
    if (AreaView == nullptr) {
        return;
    }
    TfrmViewerArea* l_pView = AreaView;
    AreaView = nullptr;
    // Only a view this window made is its to destroy; one a caller lent stays the caller's.
    if (l_pView != m_pCreatedAreaView) {
        return;
    }
    m_pCreatedAreaView = nullptr;
    l_pView->FormDestroy();
    delete l_pView;
}

TfrmViewerArea* TfrmFrame::CreateAreaView()
{
    CloseAreaView();
    QWidget* l_pPane = Control("pArea");
    auto* l_pView = new TfrmViewerArea(l_pPane);
    l_pView->Preferences = g_pQDTOptions;
    l_pView->Frame = this;
    l_pView->ApplyPreferences();
    l_pView->BindToFrame(this);
    if (l_pPane != nullptr) {
        if (l_pPane->layout() == nullptr) {
            auto* l_pLayout = new QVBoxLayout(l_pPane);
            l_pLayout->setContentsMargins(0, 0, 0, 0);
        }
        l_pPane->layout()->addWidget(l_pView);
    }
    AreaView = l_pView;
    m_pCreatedAreaView = l_pView;
    // An open area offers its selection modes, filters, sound previews and camera reset.
    EnableSelectModeButtons(true);
    EnableDrawFilterButtons(true);
    EnablePreviewCommands(true);
    if (QWidget* l_pRecenter = Control("sbRecenter")) {
        l_pRecenter->setEnabled(true);
    }
    l_pView->show();
    // The palette belongs to an open area: it shows as its pane flag says, and its action is offered.
    SetPaletteShown(m_bPalettePane);
    if (QAction* l_pPalette = Action("actShowPanePalette")) {
        l_pPalette->setEnabled(true);
        l_pPalette->setChecked(m_bPalettePane);
    }
    // The filter buttons say what is shown.
    static const struct {
        const char* m_pButton;
        uint32_t m_nBit;
    } kFilters[] = {{"sbDrawCreatures", shown::kCreatures},   {"sbDrawDoors", shown::kDoors},
                    {"sbDrawEncounters", shown::kEncounters}, {"sbDrawItems", shown::kItems},
                    {"sbDrawPlaceables", shown::kPlaceables}, {"sbDrawSounds", shown::kSounds},
                    {"sbDrawStores", shown::kStores},         {"sbDrawTriggers", shown::kTriggers},
                    {"sbDrawWaypoints", shown::kWaypoints},   {"sbDrawStartLocation", shown::kStartLocation}};
    for (const auto& r_filter : kFilters) {
        auto* l_pButton = qobject_cast<QToolButton*>(Control(r_filter.m_pButton));
        l_pView->SetShownKind(r_filter.m_nBit, l_pButton == nullptr || !l_pButton->isCheckable() || l_pButton->isChecked());
    }
    return l_pView;
}

bool TfrmFrame::OpenArea(const CResRef& a_cArea)
{
    const std::string l_sName = a_cArea.GetTextStatic();
    if (Module == nullptr || Module->WorkFolder.GetLength() == 0 || !frameareaview_cpp::IsPlainName(l_sName)) {
        TavResLog("Area \"%s\": no module is open or the name is no resource name; not opened", l_sName.c_str());
        return false;
    }
    // The area already open stays as it is; another one closes first, asking about its changes.
    if (AreaView != nullptr && AreaView->Area != nullptr &&
        strcasecmp(AreaView->Area->ResRef.GetResRefStr().CStr(), l_sName.c_str()) == 0) {
        return true;
    }
    if (!CloseArea(true)) {
        return false;
    }
    const std::string l_sPath = qdv::path::ToNative(Module->WorkFolder.CStr()) + "/" + l_sName + ".are";
    TfrmViewerArea* l_pView = CreateAreaView();
    if (l_pView->OpenDocument(CTavString(l_sPath.c_str())) != 1) {
        CloseAreaView();
        std::error_code l_error;
        if (!std::filesystem::exists(l_sPath, l_error)) {
            TavResLog("Area %s: missing; not opened", l_sPath.c_str());
            MessageBoxHidingPreview(this, QStringLiteral("The area file %1 is missing.").arg(QString::fromStdString(l_sPath)),
                                    QString(), qdv::forms::Icon::kError, qdv::forms::Buttons::kOk);
        }
        return false;
    }
    // The window follows the open area: its node in the contents tree, the tileset's palette
    // pages, the blueprint wizards, the camera pane, Cut and Copy, and the selection mode's hint.
    if (fraInventory != nullptr && l_pView->Area != nullptr) {
        fraInventory->MarkOpenArea(l_pView->Area->ResRef.GetResRefStr());
    }
    if (fraPalettes != nullptr && l_pView->Area != nullptr && l_pView->Area->TileSet != nullptr) {
        fraPalettes->LoadTilesetPages(l_pView->Area->TileSet->m_cResRef);
    }
    EnableBlueprintWizards(true);
    for (const char* l_pName : {"actShowPaneVisualCameraControls", "actCut", "actCopy"}) {
        if (QAction* l_pAction = Action(l_pName)) {
            l_pAction->setEnabled(true);
        }
    }
    QAction* l_pObjects = Action("actSelectObjects");
    const bool l_bObjects = l_pObjects != nullptr && l_pObjects->isChecked();
    l_pView->SetEditMode(l_bObjects ? TfrmViewerArea::SelectObjects : TfrmViewerArea::SelectTiles);
    SetStatusHint(l_bObjects ? 2 : 1);
    return true;
}

void TfrmFrame::ConnectAreaCommands()
{
    QObject::connect(Action("actSave"), &QAction::triggered, this, [this] {
        if (!SaveModule()) {
            TavResLog("Module %s: not saved", ModulePath.CStr());
        }
    });
    QObject::connect(Action("actFindStart"), &QAction::triggered, this, [this] { GotoStartLocation(); });
}

bool TfrmFrame::ForwardKeyToAreaView(QKeyEvent* a_pEvent)
{
    if (AreaView == nullptr || a_pEvent == nullptr) {
        return false;
    }
    const int l_nKey = VirtualKeyOf(a_pEvent->key(), a_pEvent->modifiers());
    if (l_nKey == 0) {
        return false;
    }
    if (a_pEvent->type() == QEvent::KeyPress) {
        AreaView->ViewKeyDown(this, l_nKey, a_pEvent->modifiers());
    } else {
        AreaView->ViewKeyUp(this, l_nKey, a_pEvent->modifiers());
    }
    return true;
}
