#include "qdtoolset/viewerarea.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineswitches.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/gldispatch.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/objectlist.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavreslog.h"
#include "tavbase/twoda.h"

void TfrmViewerArea::RetilePendingTiles(bool a_bStartNewAction, bool a_bNoUndo)
{
    // The recorded forms belong to terrain painting; growing an area asks only for this one.
    if (!a_bNoUndo || a_bStartNewAction || Area == nullptr || Area->TileSet == nullptr) {
        return;
    }
    const int32_t l_nTerrainWidth = Area->TerrainGridWidth;
    if (l_nTerrainWidth <= 0 || CornerTerrain.size() != Area->TerrainGrid.size() ||
        CornerHeight.size() != Area->CornerHeights.size()) {
        return;
    }
    for (const int32_t l_nEntry : TileKeys) {
        const int32_t l_nRow = l_nEntry / (2 * l_nTerrainWidth);
        const int32_t l_nColumn = ((l_nEntry % l_nTerrainWidth) - 1) / 2;
        if (l_nRow < 0 || l_nRow >= Area->Height || l_nColumn < 0 || l_nColumn >= Area->Width ||
            Area->GetTileAt(l_nRow, l_nColumn) != nullptr) {
            continue;
        }
        int32_t l_nLevel = 0;
        const TTilePattern l_pattern = TArea::PatternFromGrids(CornerTerrain, CornerHeight, l_nTerrainWidth,
                                                               Area->CornerGridWidth, l_nRow, l_nColumn, &l_nLevel);
        Area->TileSet->FindCandidates(l_pattern);
        if (Area->TileSet->CandidateTiles.empty()) {
            continue;
        }
        const Vector l_vAt = Area->CellCentre(l_nRow, l_nColumn, l_nLevel);
        Area->PutCandidateTile(l_nRow, l_nColumn, l_vAt.x, l_vAt.y, l_vAt.z);
    }
    SetModified(true);
}

void TfrmViewerArea::DeleteStripGroups(uint8_t a_nDirection)
{
    if (Area != nullptr) {
        Area->RemoveGroupsInStrip(a_nDirection);
    }
}

int TfrmViewerArea::SegmentHitsScene(CLumScene* a_pScene, const Vector& a_vStart, const Vector& a_vEnd, Vector& r_vHit,
                                     CHitInfo& r_hitInfo)
{
    r_hitInfo.Reset();
    if (a_pScene == nullptr) {
        return CHitInfo::kResultNothing;
    }
    int l_nKind = a_pScene->HitCheck(a_vStart, a_vEnd, &r_vHit, &r_hitInfo);
    static constexpr float kJitter[4][2] = {{0.04f, 0.1f}, {-0.1f, -0.04f}, {0.04f, -0.1f}, {-0.04f, 0.1f}};
    for (int i = 0; i < 4 && l_nKind == CHitInfo::kResultNothing; ++i) {
        const Vector l_vShift{kJitter[i][0], kJitter[i][1], 0.0f};
        l_nKind = a_pScene->HitCheck(a_vStart + l_vShift, a_vEnd + l_vShift, &r_vHit, &r_hitInfo);
    }
    return l_nKind;
}

void TfrmViewerArea::RefreshSelectionDescription()
{
    const auto* l_pObject = dynamic_cast<const TQDObject*>(CurrentObject);
    SelectionDescription = l_pObject != nullptr ? l_pObject->Tag : CTavString();
}
