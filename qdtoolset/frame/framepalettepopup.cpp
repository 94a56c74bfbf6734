// The blueprint palette's popup menu: Update Instances carries a blueprint's data into the
// instances placed from it.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cstdint>
#include <memory>

#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/instanceupdater.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resref.h"

namespace framepalettepopup_cpp {

// The blueprint the popup was opened on, kept by value: the tree may be refilled before the user
// picks an item.
struct TPopupBlueprint {
    int32_t m_nResType = -1;
    CResRef m_cResRef;
};

}  // namespace framepalettepopup_cpp

void TfrmFrame::ConnectPalettePopup()
{
    if (fraPalettes == nullptr) {
        return;
    }
    auto l_pChosen = std::make_shared<framepalettepopup_cpp::TPopupBlueprint>();
    auto* l_pMenu = new QMenu(fraPalettes);
    l_pMenu->setObjectName(QStringLiteral("pmPaletteBlueprint"));
    QAction* l_pUpdate = l_pMenu->addAction(QStringLiteral("Update Instances"));
    l_pUpdate->setObjectName(QStringLiteral("miUpdateInstances"));
    QObject::connect(l_pUpdate, &QAction::triggered, this, [this, l_pChosen] {
        UpdateInstancesFromBlueprint(static_cast<uint32_t>(l_pChosen->m_nResType), l_pChosen->m_cResRef);
    });
    for (QTreeWidget* l_pTree : fraPalettes->findChildren<QTreeWidget*>()) {
        l_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(l_pTree, &QTreeWidget::customContextMenuRequested, this,
                         [l_pTree, l_pMenu, l_pChosen](const QPoint& a_point) {
                             const QTreeWidgetItem* l_pNode = l_pTree->itemAt(a_point);
                             if (!IsPaletteBlueprint(l_pNode)) {
                                 return;
                             }
                             l_pChosen->m_nResType = GetPaletteNodeResType(l_pNode);
                             l_pChosen->m_cResRef = GetPaletteNodeResRef(l_pNode);
                             l_pMenu->popup(l_pTree->viewport()->mapToGlobal(a_point));
                         });
    }
}

void TfrmFrame::UpdateInstancesFromBlueprint(uint32_t a_nResType, const CResRef& a_cResRef)
{
    if (Module == nullptr || a_cResRef.IsEmpty()) {
        return;
    }
    // A palette run: the updater asks whether all areas or the open one, and whether to choose.
    TQDInstanceUpdater l_updater;
    l_updater.UpdateFromBlueprint(fraPalettes, AreaView != nullptr ? AreaView->GitFile : nullptr, a_nResType,
                                  a_cResRef);
}
