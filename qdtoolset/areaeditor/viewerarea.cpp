/*
 * Gives the area viewer three helpers: removing tile groups along one side through its Area,
 * testing a line segment against a scene, and keeping the selection text in step with
 * CurrentObject.
 */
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

void TfrmViewerArea::DeleteStripGroups(uint8_t a_nDirection)
{
    if (Area != nullptr) {
        Area->RemoveGroupsInStrip(a_nDirection);
    }
}

int TfrmViewerArea::SegmentHitsScene(CLumScene* a_pScene, const Vector& a_vStart, const Vector& a_vEnd, Vector& r_vHit,
                                     CHitInfo& r_hitInfo)
{
    // Clears the result before the null check, so a caller does not read a previous hit from
    // r_hitInfo; r_vHit stays untouched for a null scene.
    r_hitInfo.Reset();
    if (a_pScene == nullptr) {
        return CHitInfo::kResultNothing;
    }
    int l_nKind = a_pScene->HitCheck(a_vStart, a_vEnd, &r_vHit, &r_hitInfo);
    // Retries for a segment that slips through a seam. Both ends move by the same x and y, so the
    // segment stays parallel: start (1, 1, 5) is retried first at (1.04, 1.1, 5). The loop ends at
    // the first hit.
    static constexpr float kJitter[4][2] = {{0.04f, 0.1f}, {-0.1f, -0.04f}, {0.04f, -0.1f}, {-0.04f, 0.1f}};
    for (int i = 0; i < 4 && l_nKind == CHitInfo::kResultNothing; ++i) {
        const Vector l_vShift{kJitter[i][0], kJitter[i][1], 0.0f};
        l_nKind = a_pScene->HitCheck(a_vStart + l_vShift, a_vEnd + l_vShift, &r_vHit, &r_hitInfo);
    }
    return l_nKind;
}

void TfrmViewerArea::RefreshSelectionDescription()
{
    // The cast also yields null for a null CurrentObject or one that is no TQDObject, and the
    // description is then emptied.
    const auto* l_pObject = dynamic_cast<const TQDObject*>(CurrentObject);
    SelectionDescription = l_pObject != nullptr ? l_pObject->Tag : CTavString();
}
