// The pictures of the main window's commands: its image lists, drawn when the window is laid out
// (16 by 16 for the menus, the actions and four tool bars; 32 by 16 for the two selection modes).
#include <QAction>
#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <utility>

#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"

namespace frameimages_cpp {

using Draw = std::function<void(QPainter&)>;

QIcon Picture(int a_nWidth, const Draw& a_draw)
{
    QPixmap l_pixmap(a_nWidth, 16);
    // A new pixmap holds undefined pixels, so it has to be cleared before anything is painted;
    // transparent lets the button show through around the picture.
    l_pixmap.fill(Qt::transparent);
    QPainter l_painter(&l_pixmap);
    l_painter.setRenderHint(QPainter::Antialiasing, true);
    l_painter.setPen(QPen(QColor(40, 40, 40), 1));
    a_draw(l_painter);
    // The painter lets go of the pixmap before the icon takes its copy.
    l_painter.end();
    return QIcon(l_pixmap);
}

void Page(QPainter& r_painter)
{
    QPolygonF l_page({{3.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 14.5}, {3.5, 14.5}});
    r_painter.setBrush(Qt::white);
    r_painter.drawPolygon(l_page);
    // The folded corner, drawn over the page and open towards the outline that already closes it.
    r_painter.drawPolyline(QPolygonF({{10.5, 1.5}, {10.5, 4.5}, {13.5, 4.5}}));
}

void Folder(QPainter& r_painter)
{
    r_painter.setBrush(QColor(230, 190, 80));
    r_painter.drawPolygon(QPolygonF({{1.5, 4.5}, {6.5, 4.5}, {7.5, 6.5}, {14.5, 6.5}, {14.5, 13.5}, {1.5, 13.5}}));
    r_painter.setBrush(QColor(250, 215, 110));
    // The front flap goes on last and shares the bottom edge with the back, covering its lower
    // part so that the folder looks open.
    r_painter.drawPolygon(QPolygonF({{3.5, 8.5}, {15.5, 8.5}, {14.5, 13.5}, {1.5, 13.5}}));
}

void Disk(QPainter& r_painter)
{
    r_painter.setBrush(QColor(60, 90, 170));
    r_painter.drawRect(QRectF(2.5, 2.5, 11, 11));
    r_painter.setBrush(Qt::white);
    r_painter.drawRect(QRectF(4.5, 2.5, 7, 4));
    r_painter.setBrush(QColor(200, 200, 200));
    r_painter.drawRect(QRectF(5.5, 9.5, 5, 4));
}

// Both directions share one set of coordinates, which point left. The other direction is the
// mirror image, so a change to the shape alters the two together.
void Arrow(QPainter& r_painter, bool a_bBack)
{
    r_painter.save();
    if (!a_bBack) {
        // The scale reaches the points first and the shift second, so x becomes 16 - x: the tip at
        // 1.5 lands on 14.5. With the two calls swapped the picture would fall outside the canvas.
        r_painter.translate(16, 0);
        r_painter.scale(-1, 1);
    }
    QPainterPath l_path;
    l_path.moveTo(12.5, 13);
    l_path.cubicTo(13.5, 6, 9, 4.5, 5, 5.5);
    r_painter.setPen(QPen(QColor(30, 110, 40), 2));
    // drawPath also fills with the current brush, which would close the open curve into a solid
    // shape.
    r_painter.setBrush(Qt::NoBrush);
    r_painter.drawPath(l_path);
    // Without an outline the head keeps its exact size; the pen 2 wide would swell it by 1 on
    // every side.
    r_painter.setPen(Qt::NoPen);
    r_painter.setBrush(QColor(30, 110, 40));
    r_painter.drawPolygon(QPolygonF({{1.5, 5.5}, {6.5, 1.5}, {6.5, 9.5}}));
    r_painter.restore();
}

void Flag(QPainter& r_painter, const QColor& a_colour)
{
    r_painter.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 14.5));
    r_painter.setBrush(a_colour);
    r_painter.drawPolygon(QPolygonF({{4, 2}, {13.5, 4.5}, {4, 8}}));
}

// Ten corners 36 degrees apart, alternating between the outer radius 7 and the inner radius 3,
// give five points.
void Star(QPainter& r_painter)
{
    QPolygonF l_star;
    for (int l_n = 0; l_n < 10; ++l_n) {
        const double l_fRadius = l_n % 2 == 0 ? 7.0 : 3.0;
        // Starts at -90 degrees, which is straight up because y grows downwards: corner 0 is (8,
        // 1.5) and corner 1, at -54 degrees, is about (9.8, 6.1).
        const double l_fAngle = -M_PI / 2 + l_n * M_PI / 5;
        // The centre is at 8.5 and not 8 because the star reaches 7 up but only about 5.7 down, to
        // y 14.2.
        l_star << QPointF(8 + l_fRadius * std::cos(l_fAngle), 8.5 + l_fRadius * std::sin(l_fAngle));
    }
    r_painter.setBrush(QColor(240, 200, 30));
    r_painter.drawPolygon(l_star);
}

void Person(QPainter& r_painter)
{
    r_painter.setBrush(QColor(210, 150, 110));
    r_painter.drawEllipse(QRectF(5.5, 1.5, 5, 5));
    r_painter.setBrush(QColor(170, 40, 40));
    r_painter.drawRoundedRect(QRectF(3.5, 7.5, 9, 7), 2, 2);
}

void Door(QPainter& r_painter)
{
    r_painter.setBrush(QColor(140, 90, 40));
    r_painter.drawRect(QRectF(4.5, 1.5, 8, 13));
    r_painter.setBrush(QColor(240, 210, 60));
    r_painter.drawEllipse(QRectF(9.5, 7.5, 2, 2));
}

void Diamond(QPainter& r_painter)
{
    r_painter.setBrush(QColor(220, 40, 40));
    r_painter.drawPolygon(QPolygonF({{8, 1.5}, {14.5, 8}, {8, 14.5}, {1.5, 8}}));
}

void Sword(QPainter& r_painter)
{
    r_painter.setPen(QPen(QColor(120, 120, 140), 2));
    r_painter.drawLine(QPointF(3, 13), QPointF(13, 3));
    r_painter.setPen(QPen(QColor(120, 70, 30), 2));
    // The guard crosses the blade at right angles: its middle, (5, 11), lies on the blade's line,
    // where x + y is 16.
    r_painter.drawLine(QPointF(3, 9), QPointF(7, 13));
}

void Chest(QPainter& r_painter)
{
    r_painter.setBrush(QColor(160, 100, 50));
    r_painter.drawRect(QRectF(2.5, 6.5, 11, 7));
    // Angles count in sixteenths of a degree, so this is the upper half of the ellipse. The
    // ellipse's middle is at 2.5 + 4 = 6.5, the top of the box, so the lid's flat side meets it.
    r_painter.drawChord(QRectF(2.5, 2.5, 11, 8), 0, 180 * 16);
    r_painter.setBrush(QColor(240, 210, 60));
    r_painter.drawRect(QRectF(7, 7.5, 2, 3));
}

// The wave count tells the pictures apart: one for the sound buttons, two for the preview of
// placed sounds. Zero would draw the bare speaker.
void Speaker(QPainter& r_painter, int a_nWaves)
{
    r_painter.setBrush(QColor(80, 80, 80));
    r_painter.drawPolygon(QPolygonF({{1.5, 6}, {4.5, 6}, {8.5, 2.5}, {8.5, 13.5}, {4.5, 10}, {1.5, 10}}));
    r_painter.setBrush(Qt::NoBrush);
    for (int l_n = 0; l_n < a_nWaves; ++l_n) {
        // Radii are 3, then 5.5, around (8, 8). A third wave would have radius 8 and touch the
        // canvas edge.
        const double l_f = 3 + 2.5 * l_n;
        // From 50 degrees below the horizontal to 50 above it, on the right-hand side, again in
        // sixteenths of a degree.
        r_painter.drawArc(QRectF(8 - l_f, 8 - l_f, 2 * l_f, 2 * l_f), -50 * 16, 100 * 16);
    }
}

void Coin(QPainter& r_painter)
{
    r_painter.setBrush(QColor(240, 200, 40));
    r_painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    r_painter.drawText(QRectF(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("$"));
}

void Outline(QPainter& r_painter)
{
    r_painter.setPen(QPen(QColor(30, 120, 200), 1.5, Qt::DashLine));
    r_painter.setBrush(QColor(30, 120, 200, 60));
    r_painter.drawPolygon(QPolygonF({{2, 4}, {12, 2}, {14, 12}, {5, 14}}));
}

void Pin(QPainter& r_painter)
{
    r_painter.setBrush(QColor(40, 160, 60));
    QPainterPath l_path;
    l_path.moveTo(8, 15);
    l_path.cubicTo(1, 7, 3, 1, 8, 1);
    // Mirrors the first curve about x = 8 (control points 13 and 15 against 3 and 1); change both
    // together to keep the pin even.
    l_path.cubicTo(13, 1, 15, 7, 8, 15);
    r_painter.drawPath(l_path);
    r_painter.setBrush(Qt::white);
    r_painter.drawEllipse(QRectF(6, 4, 4, 4));
}

void Eye(QPainter& r_painter, bool a_bCrossed)
{
    QPainterPath l_path;
    l_path.moveTo(1, 8);
    // The control point is not on the curve: the lid peaks at y 4.5, halfway between 8 and 1, and
    // the lower one reaches 11.5. The pupil, 5.5 to 10.5, just fits between them.
    l_path.quadTo(8, 1, 15, 8);
    l_path.quadTo(8, 15, 1, 8);
    r_painter.setBrush(Qt::white);
    r_painter.drawPath(l_path);
    r_painter.setBrush(QColor(40, 90, 160));
    r_painter.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    // The stroke comes last so that it lies over the whole eye.
    if (a_bCrossed) {
        r_painter.setPen(QPen(QColor(200, 30, 30), 2));
        r_painter.drawLine(QPointF(2, 14), QPointF(14, 2));
    }
}

void Sun(QPainter& r_painter)
{
    r_painter.setBrush(QColor(250, 200, 40));
    r_painter.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    for (int l_n = 0; l_n < 8; ++l_n) {
        const double l_fAngle = l_n * M_PI / 4;
        // Rays run from radius 5 to 7, every 45 degrees, leaving a gap around the disc, whose
        // radius is 3.5.
        r_painter.drawLine(QPointF(8 + 5 * std::cos(l_fAngle), 8 + 5 * std::sin(l_fAngle)),
                           QPointF(8 + 7 * std::cos(l_fAngle), 8 + 7 * std::sin(l_fAngle)));
    }
}

void Shadow(QPainter& r_painter)
{
    r_painter.setPen(Qt::NoPen);
    r_painter.setBrush(QColor(0, 0, 0, 90));
    // Painted before the block, which then covers the part of the shadow beneath it.
    r_painter.drawEllipse(QRectF(3, 11, 12, 4));
    // The pen was switched off for the soft shadow and has to be set again, or the block would
    // have no outline.
    r_painter.setPen(QPen(QColor(40, 40, 40), 1));
    r_painter.setBrush(QColor(200, 120, 60));
    r_painter.drawRect(QRectF(4.5, 3.5, 5, 9));
}

void Fog(QPainter& r_painter)
{
    r_painter.setPen(QPen(QColor(130, 140, 160), 2));
    for (int l_n = 0; l_n < 3; ++l_n) {
        QPainterPath l_path;
        // Waves at y 4, 8 and 12. The control points lie 3 above and 3 below, so each line swells
        // up and then dips.
        const double l_fY = 4 + 4 * l_n;
        l_path.moveTo(1, l_fY);
        l_path.cubicTo(5, l_fY - 3, 9, l_fY + 3, 15, l_fY);
        r_painter.drawPath(l_path);
    }
}

void Notes(QPainter& r_painter, bool a_bTwo)
{
    r_painter.setBrush(QColor(40, 40, 40));
    r_painter.drawEllipse(QRectF(2, 10, 4, 3));
    // The stem rises from the right end of the head: 2 + 4 = 6, at the head's middle height 11.5.
    // The second note is built the same way at 13.
    r_painter.drawLine(QPointF(6, 11.5), QPointF(6, 2));
    if (a_bTwo) {
        r_painter.drawEllipse(QRectF(9, 8, 4, 3));
        r_painter.drawLine(QPointF(13, 9.5), QPointF(13, 1));
        r_painter.drawLine(QPointF(6, 2), QPointF(13, 1));
    } else {
        r_painter.drawLine(QPointF(6, 2), QPointF(10, 5));
    }
}

void Window(QPainter& r_painter)
{
    r_painter.setBrush(Qt::white);
    r_painter.drawRect(QRectF(1.5, 2.5, 13, 11));
    r_painter.setBrush(QColor(50, 90, 180));
    r_painter.drawRect(QRectF(1.5, 2.5, 13, 3));
    r_painter.setBrush(QColor(220, 150, 60));
    r_painter.drawEllipse(QRectF(5.5, 7, 5, 5));
}

void Camera(QPainter& r_painter)
{
    r_painter.setBrush(Qt::NoBrush);
    r_painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    r_painter.drawLine(QPointF(8, 0.5), QPointF(8, 15.5));
    r_painter.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
    r_painter.setBrush(QColor(200, 40, 40));
    r_painter.drawEllipse(QRectF(6, 6, 4, 4));
}

void Cross(QPainter& r_painter)
{
    r_painter.setPen(QPen(QColor(190, 30, 30), 2));
    r_painter.drawLine(QPointF(4, 4), QPointF(12, 12));
    r_painter.drawLine(QPointF(12, 4), QPointF(4, 12));
}

// The selection modes: a tile grid, and a block standing on it.
void Terrain(QPainter& r_painter)
{
    r_painter.setBrush(QColor(110, 170, 80));
    r_painter.drawPolygon(QPolygonF({{4, 14}, {12, 2}, {28, 2}, {20, 14}}));
    r_painter.drawLine(QPointF(8, 8), QPointF(24, 8));
    r_painter.drawLine(QPointF(16, 2), QPointF(12, 14));
}

void Object(QPainter& r_painter)
{
    r_painter.setBrush(QColor(110, 170, 80, 120));
    r_painter.drawPolygon(QPolygonF({{4, 14}, {12, 9}, {28, 9}, {20, 14}}));
    r_painter.setBrush(QColor(200, 120, 60));
    r_painter.drawRect(QRectF(12.5, 2.5, 7, 8));
    r_painter.setBrush(QColor(230, 160, 90));
    // The top face: its front edge is the block's upper edge, and its back edge is the same one
    // moved 3 right and 2 up.
    r_painter.drawPolygon(QPolygonF({{12.5, 2.5}, {15.5, 0.5}, {22.5, 0.5}, {19.5, 2.5}}));
}

}  // namespace frameimages_cpp

// Needs the actions, controls, tool bars and the two selection actions to exist already, since it
// looks them up and sets their icons. The palette pane may still be absent. A repeated call
// rebuilds both lists and sets the icons anew.
void TfrmFrame::CreateImages()
{
    using namespace frameimages_cpp;
    struct Entry {
        const char* pName;
        Draw draw;
    };
    // The image index of each picture is its place in this table.
    const Entry l_frame[] = {
        {"actNew", Page},
        {"actOpen", Folder},
        {"actSave", Disk},
        {"sbUndo", [](QPainter& r_p) { Arrow(r_p, true); }},
        {"sbRedo", [](QPainter& r_p) { Arrow(r_p, false); }},
        {"sbFindStart", [](QPainter& r_p) { Flag(r_p, QColor(40, 110, 220)); }},
        {"sbRecenter", frameimages_cpp::Camera},
        {"sbDrawCreatures", Person},
        {"sbDrawDoors", Door},
        {"sbDrawEncounters", Diamond},
        {"sbDrawItems", Sword},
        {"sbDrawStores", Coin},
        {"sbDrawPlaceables", Chest},
        {"sbDrawSounds", [](QPainter& r_p) { Speaker(r_p, 1); }},
        {"sbDrawTriggers", Outline},
        {"sbDrawWaypoints", Pin},
        {"sbDrawStartLocation", Star},
        {"tbDrawAll", [](QPainter& r_p) { Eye(r_p, false); }},
        {"tbDrawNone", [](QPainter& r_p) { Eye(r_p, true); }},
        {"tbDisplayShadows", Shadow},
        {"tbFog", Fog},
        {"tbUseAreaLighting", Sun},
        {"actPreviewAmbientSound", [](QPainter& r_p) { Notes(r_p, false); }},
        {"actPreviewAmbientMusic", [](QPainter& r_p) { Notes(r_p, true); }},
        {"actPreviewPlacedSounds", [](QPainter& r_p) { Speaker(r_p, 2); }},
        {"actShowPreviewWindow", Window},
        {"actTemplateDelete", Cross},
    };
    // Emptied first, so that a second call does not append and the indexes still match the table.
    ilFrame.clear();
    for (const Entry& l_entry : l_frame) {
        const QIcon l_icon = Picture(16, l_entry.draw);
        // Added before the lookup, whatever that finds: a name with no action or button must still
        // take its place, or all later indexes would shift by one.
        ilFrame.push_back(l_icon);
        // A name is tried as an action first and only then as a tool button; one that is neither
        // is passed over.
        if (QAction* l_pAction = Action(l_entry.pName)) {
            l_pAction->setIcon(l_icon);
        } else if (QToolButton* l_pButton = qobject_cast<QToolButton*>(Control(l_entry.pName))) {
            l_pButton->setIcon(l_icon);
        }
    }
    // The palette's paint buttons show the pictures of their kinds (their names are tool tips):
    // eleven captions do not fit the pane's width.
    if (fraPalettes != nullptr) {
        const std::pair<QToolButton*, Draw> l_paint[] = {
            {fraPalettes->sbTerrain, Terrain},
            {fraPalettes->sbStartLocation, Star},
            {fraPalettes->tbCreatures, Person},
            {fraPalettes->tbDoors, Door},
            {fraPalettes->tbEncounters, Diamond},
            {fraPalettes->tbItems, Sword},
            {fraPalettes->tbPlaceables, Chest},
            {fraPalettes->tbSounds, [](QPainter& r_p) { Speaker(r_p, 1); }},
            {fraPalettes->tbStores, Coin},
            {fraPalettes->tbTriggers, Outline},
            {fraPalettes->tbWaypoints, Pin},
        };
        for (const auto& [l_pButton, l_draw] : l_paint) {
            if (l_pButton != nullptr) {
                l_pButton->setIcon(Picture(16, l_draw));
                l_pButton->setIconSize(QSize(16, 16));
                l_pButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
            }
        }
    }
    ilObjectMode = {Picture(32, Terrain), Picture(32, Object)};
    Action("actSelectTerrain")->setIcon(ilObjectMode[0]);
    Action("actSelectObjects")->setIcon(ilObjectMode[1]);

    for (int l_n = 0; l_n < 5; ++l_n) {
        QToolBar* l_pBand = Band(l_n);
        l_pBand->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Band 2 holds the selection modes, whose pictures are twice as wide.
        l_pBand->setIconSize(l_n == 2 ? QSize(32, 16) : QSize(16, 16));
        // Buttons 23 apart, the selection modes 40, as the bands were designed.
        l_pBand->layout()->setSpacing(0);
        for (QToolButton* l_pButton : l_pBand->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            // Names starting with qt_ belong to Qt's own helpers, such as the button that opens a
            // bar's overflow; these keep their own look and size.
            if (l_pButton->objectName().startsWith(QLatin1String("qt_"))) {
                continue;
            }
            l_pButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
            // Reads the size given to the band above, so that has to be set first.
            l_pButton->setIconSize(l_pBand->iconSize());
            // With no spacing in the layout, the fixed width is also the distance between buttons:
            // 23 leaves 7 around a picture of 16, and 40 leaves 8 around one of 32.
            l_pButton->setFixedSize(l_n == 2 ? QSize(40, 22) : QSize(23, 22));
        }
    }
}
