/*
 * Paints line icons with QPainter and hands them out as pixmaps or as a QIcon. appIcon asks
 * appIconPixmap for two resolutions. That function looks in the application-wide QPixmapCache
 * first, and only on a miss sets up a painter scaled to the 24-unit grid and lets drawIcon put
 * down the strokes. drawIcon knows nothing of pixels or ratios, so a shape is changed in grid
 * units alone. As with QPixmap in general, this is work for the GUI thread.
 */
#include "components/app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

namespace tamrik {

namespace {

// Every icon is drawn on a 24 x 24 grid with a 2-unit round pen.
void drawIcon(QPainter &p, AppIcon icon, const QColor &color)
{
    // The pen is centred on its line, so each stroke reaches 1 unit past its coordinates: a ring
    // of radius 9 around 12 covers 2 to 22. Shapes need that unit of room at the edge of the grid.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A filled spot in the icon's colour. Pen and brush are restored afterwards, since the strokes
    // that follow count on the outline pen and the empty brush. Without a pen the radius is exact:
    // 1.3 gives a spot 2.6 wide, a little more than a stroke.
    auto dot = [&](qreal x, qreal y, qreal r) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(x, y), r, r);
        p.restore();
    };
    // There is no default branch, so a compiler that checks switches can report an icon added to
    // the enum without a drawing. A value without a case would leave the pixmap transparent.
    switch (icon) {
    case AppIcon::Error:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        dot(12, 16.5, 1.3);
        break;
    case AppIcon::Check:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({{8, 12.5}, {11, 15.5}, {16.5, 9}}));
        break;
    case AppIcon::Globe:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QRectF(8, 3, 8, 18));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
        p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
        break;
    case AppIcon::Person:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        // drawArc takes sixteenths of a degree, from three o'clock and counter-clockwise when
        // positive. 0 to 180 is therefore the upper half of the ellipse: from (19, 20) over (12,
        // 14) to (5, 20).
        p.drawArc(QRectF(5, 14, 14, 12), 0, 180 * 16);
        break;
    case AppIcon::Lock:
    case AppIcon::LockOpen:
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
        // The closed shackle ends at y = 9 on both sides, where the two legs take over down to the
        // body at 11. The open one is 1 unit higher and starts at 20 degrees, so its right end
        // hangs free; on the left the round caps bridge the step from 8 to 9.
        if (icon == AppIcon::Lock)
            p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
        else
            p.drawArc(QRectF(8, 3, 8, 10), 20 * 16, 160 * 16);
        p.drawLine(QPointF(8, 9), QPointF(8, 11));
        // Only the closed lock has a right leg; the left one is common to both.
        if (icon == AppIcon::Lock)
            p.drawLine(QPointF(16, 9), QPointF(16, 11));
        dot(12, 16, 1.3);
        break;
    case AppIcon::Eye:
    case AppIcon::EyeOff: {
        QPainterPath eye;
        // A quadratic curve goes halfway to its control point: with controls at y = 2 and 22 the
        // lids reach y = 7 and 17, leaving room for the pupil of radius 3.
        eye.moveTo(2.5, 12);
        eye.quadTo(12, 2, 21.5, 12);
        eye.quadTo(12, 22, 2.5, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        if (icon == AppIcon::EyeOff)
            p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case AppIcon::Translate:
        p.drawLine(QPointF(3, 6), QPointF(12, 6));
        p.drawLine(QPointF(7.5, 4), QPointF(7.5, 6));
        // From 180 to 300 degrees: down from (3, 8), through the lowest point (7.5, 14), ending
        // near (9.8, 13.2).
        p.drawArc(QRectF(3, 2, 9, 12), 180 * 16, 120 * 16);
        p.drawLine(QPointF(6, 10), QPointF(11, 14));
        p.drawPolyline(QPolygonF({{12, 21}, {16.5, 10}, {21, 21}}));
        // The ends lie on the legs of the letter: at y = 17 the left leg is at x = 13.6 and the
        // right one at 19.4. Moving the legs means working these out again.
        p.drawLine(QPointF(13.6, 17), QPointF(19.4, 17));
        break;
    case AppIcon::PointOfSale:
        p.drawRoundedRect(QRectF(4, 10, 16, 11), 2, 2);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.drawLine(QPointF(8, 14), QPointF(10, 14));
        p.drawLine(QPointF(14, 14), QPointF(16, 14));
        p.drawLine(QPointF(8, 17.5), QPointF(16, 17.5));
        break;
    case AppIcon::PlusCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        // The ring is the only difference, so the plus itself is shared with the next case.
        [[fallthrough]];
    case AppIcon::Plus:
        p.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
        p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
        break;
    case AppIcon::Grid:
        // Tiles of 6.5 at 4 and 13.5 end at 10.5 and 20, which centres the block on the grid. The
        // 3 units between them lose 1 to the pen on either side, so a gap of 1 remains.
        for (qreal x : {4.0, 13.5})
            for (qreal y : {4.0, 13.5})
                p.drawRoundedRect(QRectF(x, y, 6.5, 6.5), 1.5, 1.5);
        break;
    case AppIcon::Receipt:
        // A polyline does not close itself, so the first point is repeated at the end of the torn
        // lower edge.
        p.drawPolyline(QPolygonF(
            {{5, 21}, {5, 3}, {19, 3}, {19, 21}, {16.5, 19.5}, {14, 21}, {12, 19.5}, {10, 21}, {7.5, 19.5}, {5, 21}}));
        p.drawLine(QPointF(8.5, 8), QPointF(15.5, 8));
        p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        p.drawLine(QPointF(8.5, 16), QPointF(13, 16));
        break;
    case AppIcon::History:
        // A negative span runs clockwise: from 200 degrees over the top and round to 250, leaving
        // a 50-degree gap at the lower left.
        p.drawArc(QRectF(3.5, 3.5, 17, 17), 200 * 16, -310 * 16);
        p.drawPolyline(QPolygonF({{3, 7}, {4.2, 10.2}, {7.5, 9}}));
        p.drawPolyline(QPolygonF({{12, 7.5}, {12, 12}, {15, 14}}));
        break;
    case AppIcon::Printer:
        p.drawRect(QRectF(7, 3, 10, 5));
        p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case AppIcon::Monitor:
        p.drawRoundedRect(QRectF(3, 4, 18, 12), 2, 2);
        p.drawLine(QPointF(12, 16), QPointF(12, 20));
        p.drawLine(QPointF(8, 20.5), QPointF(16, 20.5));
        break;
    case AppIcon::Power:
        p.drawArc(QRectF(4, 4.5, 16, 16), 125 * 16, -250 * 16);
        p.drawLine(QPointF(12, 3), QPointF(12, 11.5));
        break;
    case AppIcon::CloudSync:
    case AppIcon::CloudOff: {
        QPainterPath cloud;
        cloud.moveTo(7, 19);
        // Unlike drawArc, arcTo takes whole degrees, and it joins the current point to the start
        // of the arc with a line. The three clockwise arcs make the left, top and right bulges,
        // and closing the path draws the flat base back to (7, 19).
        cloud.arcTo(QRectF(2, 10, 9, 9), 270, -180);
        cloud.arcTo(QRectF(6.5, 4, 11, 11), 160, -150);
        cloud.arcTo(QRectF(14, 9.5, 8, 9.5), 90, -180);
        cloud.closeSubpath();
        p.drawPath(cloud);
        if (icon == AppIcon::CloudOff) {
            p.drawLine(QPointF(3, 3), QPointF(21, 21));
        } else {
            p.drawArc(QRectF(9, 10.5, 6, 6), 30 * 16, 240 * 16);
            p.drawLine(QPointF(14.6, 11.2), QPointF(14.6, 13.2));
        }
        break;
    }
    case AppIcon::Report: {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // The half step of 22.5 degrees gives the octagon flat sides at the top, bottom, left
            // and right instead of corners. The first corner is at about (20.8, 15.6).
            const qreal a = (22.5 + 45 * i) * M_PI / 180.0;
            octagon << QPointF(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
        }
        p.drawPolygon(octagon);
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        dot(12, 16.5, 1.3);
        break;
    }
    case AppIcon::Search:
        p.drawEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
        // The ring's edge on the diagonal is at about 15.1, so a handle starting at 15.5 touches
        // it through its round cap.
        p.drawLine(QPointF(15.5, 15.5), QPointF(20.5, 20.5));
        break;
    case AppIcon::Close:
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    case AppIcon::Box:
        // The hexagon is the outline of a cube; the inner lines meet at (12, 11.5) and split it
        // into a lid and two sides.
        p.drawPolygon(QPolygonF({{12, 2.5}, {20.5, 7}, {20.5, 17}, {12, 21.5}, {3.5, 17}, {3.5, 7}}));
        p.drawPolyline(QPolygonF({{3.5, 7}, {12, 11.5}, {20.5, 7}}));
        p.drawLine(QPointF(12, 11.5), QPointF(12, 21.5));
        break;
    case AppIcon::Hash:
        p.drawLine(QPointF(10, 4), QPointF(8, 20));
        p.drawLine(QPointF(16, 4), QPointF(14, 20));
        p.drawLine(QPointF(4.5, 9), QPointF(19.5, 9));
        p.drawLine(QPointF(4, 15), QPointF(19, 15));
        break;
    case AppIcon::Tag:
        p.drawPolygon(QPolygonF({{3, 3}, {11.5, 3}, {21, 12.5}, {12.5, 21}, {3, 11.5}}));
        dot(7.5, 7.5, 1.5);
        break;
    case AppIcon::Percent:
        p.drawLine(QPointF(18.5, 5.5), QPointF(5.5, 18.5));
        p.drawEllipse(QPointF(7, 7), 2.5, 2.5);
        p.drawEllipse(QPointF(17, 17), 2.5, 2.5);
        break;
    case AppIcon::Delete:
        p.drawLine(QPointF(3.5, 6.5), QPointF(20.5, 6.5));
        p.drawPolyline(QPolygonF({{9, 6.5}, {9, 3.5}, {15, 3.5}, {15, 6.5}}));
        p.drawPolygon(QPolygonF({{5.5, 6.5}, {18.5, 6.5}, {17.2, 20.5}, {6.8, 20.5}}));
        p.drawLine(QPointF(10, 10.5), QPointF(10, 16.5));
        p.drawLine(QPointF(14, 10.5), QPointF(14, 16.5));
        break;
    case AppIcon::Refresh:
        // A positive span, so counter-clockwise from 60 to 350 degrees. The 70-degree gap is at
        // the upper right, and the arrowhead's tip sits by the 60-degree end, near (16, 5.1).
        p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 290 * 16);
        p.drawPolyline(QPolygonF({{14.5, 2.5}, {17, 5.5}, {13.8, 7.8}}));
        break;
    case AppIcon::Store:
        p.drawPolyline(QPolygonF({{3, 9}, {5, 3.5}, {19, 3.5}, {21, 9}}));
        p.drawLine(QPointF(3, 9), QPointF(21, 9));
        p.drawPolyline(QPolygonF({{5, 9}, {5, 20.5}, {19, 20.5}, {19, 9}}));
        p.drawRect(QRectF(9.5, 14, 5, 6.5));
        break;
    case AppIcon::Calendar:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        dot(8.5, 14.5, 1.2);
        dot(12, 14.5, 1.2);
        dot(15.5, 14.5, 1.2);
        break;
    case AppIcon::Clipboard:
        p.drawRoundedRect(QRectF(5, 4.5, 14, 16.5), 2, 2);
        p.drawRoundedRect(QRectF(9, 2.5, 6, 4), 1, 1);
        p.drawLine(QPointF(8.5, 11), QPointF(15.5, 11));
        p.drawLine(QPointF(8.5, 15), QPointF(13.5, 15));
        break;
    case AppIcon::Undo:
        p.drawPolyline(QPolygonF({{8, 4.5}, {4, 8.5}, {8, 12.5}}));
        // The right half of the ellipse, from (12, 20.5) up to (12, 8.5). The two lines after it
        // begin or end at exactly these points, so the three must move together.
        p.drawArc(QRectF(4, 8.5, 16, 12), 270 * 16, 180 * 16);
        p.drawLine(QPointF(4, 8.5), QPointF(12, 8.5));
        p.drawLine(QPointF(12, 20.5), QPointF(7, 20.5));
        break;
    case AppIcon::Cart:
        p.drawPolyline(QPolygonF({{2.5, 4}, {5.5, 4}, {8, 15.5}, {18.5, 15.5}, {20.5, 7.5}, {6.5, 7.5}}));
        dot(9, 19.5, 1.6);
        dot(17.5, 19.5, 1.6);
        break;
    case AppIcon::Truck:
        p.drawRect(QRectF(2.5, 6, 11, 10.5));
        p.drawPolyline(QPolygonF({{13.5, 9.5}, {18, 9.5}, {21.5, 13}, {21.5, 16.5}, {13.5, 16.5}}));
        p.drawEllipse(QPointF(7, 18), 2, 2);
        p.drawEllipse(QPointF(17.5, 18), 2, 2);
        break;
    case AppIcon::Chart:
        p.drawPolyline(QPolygonF({{3.5, 3.5}, {3.5, 20.5}, {20.5, 20.5}}));
        p.drawLine(QPointF(8, 16.5), QPointF(8, 12));
        p.drawLine(QPointF(12.5, 16.5), QPointF(12.5, 8));
        p.drawLine(QPointF(17, 16.5), QPointF(17, 5));
        break;
    case AppIcon::People:
        p.drawEllipse(QPointF(9, 8), 3.5, 3.5);
        p.drawArc(QRectF(2.5, 14, 13, 11), 0, 180 * 16);
        // The second person is drawn as the right half of a head and a quarter of the shoulders,
        // which makes the figure seem to stand behind the first.
        p.drawArc(QRectF(13.5, 4, 6, 7.5), 270 * 16, 180 * 16);
        p.drawArc(QRectF(15, 14, 7, 8), 0, 90 * 16);
        break;
    case AppIcon::Settings: {
        p.drawEllipse(QPointF(12, 12), 3, 3);
        QPolygonF gear;
        for (int i = 0; i < 16; ++i) {
            // Sixteen corners, 22.5 degrees apart, alternate in pairs between the outer and inner
            // radius: 0 and 1 lie at 9, 2 and 3 at 6.5, 4 and 5 at 9 again. That makes four teeth;
            // another number of teeth needs another corner count and angle step.
            const qreal r = (i % 4 < 2) ? 9.0 : 6.5;
            const qreal a = (i * 22.5 + 11.25) * M_PI / 180.0;
            gear << QPointF(12 + r * std::cos(a), 12 + r * std::sin(a));
        }
        p.drawPolygon(gear);
        break;
    }
    case AppIcon::Calculator:
        p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
        p.drawRect(QRectF(8, 5.5, 8, 4));
        dot(9, 13, 1.2);
        dot(12, 13, 1.2);
        dot(15, 13, 1.2);
        dot(9, 17, 1.2);
        dot(12, 17, 1.2);
        dot(15, 17, 1.2);
        break;
    case AppIcon::Briefcase:
        p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
        p.drawPolyline(QPolygonF({{9, 7}, {9, 4}, {15, 4}, {15, 7}}));
        p.drawLine(QPointF(3, 12.5), QPointF(21, 12.5));
        break;
    case AppIcon::Factory:
        p.drawPolygon(QPolygonF(
            {{2.5, 20.5}, {2.5, 10}, {8, 13.5}, {8, 10}, {13.5, 13.5}, {13.5, 3.5}, {18.5, 3.5}, {21.5, 20.5}}));
        p.drawLine(QPointF(6, 17), QPointF(8, 17));
        p.drawLine(QPointF(11, 17), QPointF(13, 17));
        break;
    case AppIcon::Download:
        p.drawLine(QPointF(12, 3.5), QPointF(12, 15));
        p.drawPolyline(QPolygonF({{7.5, 10.5}, {12, 15}, {16.5, 10.5}}));
        p.drawPolyline(QPolygonF({{4, 16}, {4, 20.5}, {20, 20.5}, {20, 16}}));
        break;
    case AppIcon::Clock:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({{12, 7}, {12, 12}, {15.5, 14}}));
        break;
    case AppIcon::Info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        dot(12, 7.8, 1.3);
        break;
    case AppIcon::Restaurant:
        // A fork (three tines) and a knife.
        p.drawLine(QPointF(7, 3.5), QPointF(7, 20.5));
        p.drawLine(QPointF(4.5, 3.5), QPointF(4.5, 8));
        p.drawLine(QPointF(9.5, 3.5), QPointF(9.5, 8));
        // The lower half of a circle from (4.5, 8) to (9.5, 8), where the outer tines end; its
        // lowest point (7, 10.5) lies on the handle.
        p.drawArc(QRectF(4.5, 5.5, 5, 5), 180 * 16, 180 * 16);
        p.drawLine(QPointF(17, 13), QPointF(17, 20.5));
        p.drawPolygon(QPolygonF({{17, 3.5}, {19.5, 6.5}, {19.5, 13}, {17, 13}}));
        break;
    case AppIcon::PersonAdd:
        p.drawEllipse(QPointF(10, 8), 4, 4);
        p.drawArc(QRectF(3, 14, 14, 12), 0, 180 * 16);
        p.drawLine(QPointF(19, 6), QPointF(19, 12));
        p.drawLine(QPointF(16, 9), QPointF(22, 9));
        break;
    case AppIcon::Edit:
        p.drawPolygon(QPolygonF({{4, 20}, {5, 15.5}, {15.5, 5}, {19, 8.5}, {8.5, 19}}));
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    case AppIcon::Checklist:
        for (const qreal y : {6.5, 12.0, 17.5}) {
            p.drawLine(QPointF(3.5, y), QPointF(12.5, y));
            // Each tick is placed relative to its row: for y = 6.5 it runs (15, 6.5), (17, 8.5),
            // (20.5, 4.5).
            p.drawPolyline(QPolygonF({{15, y}, {17, y + 2}, {20.5, y - 2}}));
        }
        break;
    case AppIcon::CalendarEvent:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        p.save();
        p.setBrush(color);
        // The pen is still on, so the filled 4 x 3.5 mark comes out as 6 x 5.5.
        p.drawRect(QRectF(13, 13.5, 4, 3.5));
        p.restore();
        break;
    case AppIcon::MembershipCard:
        p.drawRoundedRect(QRectF(2.5, 4.5, 19, 13), 2, 2);
        p.drawLine(QPointF(6, 9), QPointF(14, 9));
        p.drawLine(QPointF(6, 12.5), QPointF(11, 12.5));
        // The ribbon begins and ends on the card's lower edge, 4.5 + 13 = 17.5.
        p.drawPolyline(QPolygonF({{15.5, 17.5}, {15.5, 21.5}, {17.5, 20}, {19.5, 21.5}, {19.5, 17.5}}));
        break;
    case AppIcon::PersonSearch:
        p.drawEllipse(QPointF(9, 7.5), 3.5, 3.5);
        p.drawArc(QRectF(2.5, 14, 13, 11), 0, 180 * 16);
        p.drawEllipse(QPointF(17, 14), 2.8, 2.8);
        p.drawLine(QPointF(19, 16), QPointF(21.5, 18.5));
        break;
    case AppIcon::Phone: {
        QPainterPath handset;
        handset.moveTo(6.5, 3.5);
        handset.lineTo(9.5, 3.5);
        handset.lineTo(11, 8);
        handset.lineTo(8.5, 9.5);
        handset.quadTo(10.5, 13.5, 14.5, 15.5);
        handset.lineTo(16, 13);
        handset.lineTo(20.5, 14.5);
        handset.lineTo(20.5, 17.5);
        handset.quadTo(20.5, 20.5, 17.5, 20.5);
        // The curves with a control point on a corner round that corner off. The last one returns
        // to the starting point, so the path needs no closing call.
        handset.quadTo(3.5, 19.5, 3.5, 6.5);
        handset.quadTo(3.5, 3.5, 6.5, 3.5);
        p.drawPath(handset);
        break;
    }
    case AppIcon::Mail:
        p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        p.drawPolyline(QPolygonF({{3.5, 6.5}, {12, 13}, {20.5, 6.5}}));
        break;
    case AppIcon::StickyNote:
        p.drawPolygon(QPolygonF({{4, 4}, {20, 4}, {20, 14}, {14, 20}, {4, 20}}));
        p.drawPolyline(QPolygonF({{20, 14}, {14, 14}, {14, 20}}));
        break;
    case AppIcon::Circle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        break;
    case AppIcon::ArrowLeft:
    case AppIcon::ArrowRight:
        // Mirrors the grid, x becoming 24 - x, so the tip at 5 lands on 19. The transform is not
        // undone here, which holds as long as nothing is painted after this case.
        if (icon == AppIcon::ArrowRight) {
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawPolyline(QPolygonF({{11, 6}, {5, 12}, {11, 18}}));
        break;
    }
}

} // namespace

QPixmap appIconPixmap(AppIcon icon, const QColor &color, int size, qreal devicePixelRatio)
{
    // Painted icons are asked for on every repaint of a card or a row: drawn once per look.
    const int px = qMax(1, qRound(size * devicePixelRatio));
    // The ratio is part of the key although px already includes it: size 20 at 2.0 and size 40 at
    // 1.0 are both 40 pixels, but the stored pixmaps carry different ratios. Anything new that
    // alters the look must be added here, or stale pictures are returned.
    const QString key =
        QStringLiteral("tamrik-icon-%1-%2-%3-%4").arg(int(icon)).arg(color.rgba(), 0, 16).arg(px).arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(px, px);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At 40 pixels one unit is 1.67 pixels, and the 2-unit pen about 3.3.
    p.scale(px / 24.0, px / 24.0);
    drawIcon(p, icon, color);
    p.end();
    // Set only after painting: a painter on a pixmap with ratio 2 would scale once more and push
    // the drawing out of the picture.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// For size 24 this holds 24 and 48 pixels, both 24 logical pixels wide, and QIcon picks the one
// that suits the screen.
QIcon appIcon(AppIcon icon, const QColor &color, int size)
{
    QIcon result;
    result.addPixmap(appIconPixmap(icon, color, size, 1.0));
    result.addPixmap(appIconPixmap(icon, color, size, 2.0));
    return result;
}

} // namespace tamrik
