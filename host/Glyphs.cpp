// Painted glyphs of the command bar (insert, edit, delete, confirm, cancel, find, refresh, print),
// of the report commands (edit, print, preview, save as, printer set-up) and of the search buttons.
#include "host/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <map>
#include <string>

#include "vcl/controls/Control.h"

namespace host {

namespace {

using Draw = std::function<void(QPainter&)>;

// Runs one drawing function over a transparent pixmap, so whatever the glyph leaves unpainted
// stays see-through on the button. A QPixmap needs the Qt application object to exist, so no glyph
// may be painted before it does.
QIcon Paint(const Draw& draw) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The point (8, 3) lands on pixel (16, 6) and a pen of width 3 paints 6 pixels.
    p.scale(2, 2);  // drawn on a 16 x 16 grid
    draw(p);
    return QIcon(pixmap);
}

QPen Pen(const QColor& colour, double width) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Plus(QPainter& p) {
    p.setPen(Pen(QColor(0, 140, 0), 3));
    p.drawLine(QPointF(8, 3), QPointF(8, 13));
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
}

void Pencil(QPainter& p) {
    p.setPen(Pen(QColor(90, 60, 0), 1));
    p.setBrush(QColor(240, 190, 40));
    QPainterPath body;
    body.moveTo(3, 13);
    body.lineTo(4, 10);
    body.lineTo(11, 3);
    body.lineTo(13, 5);
    body.lineTo(6, 12);
    body.closeSubpath();
    p.drawPath(body);
}

void Minus(QPainter& p) {
    p.setPen(Pen(QColor(200, 0, 0), 3));
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
}

void Check(QPainter& p) {
    p.setPen(Pen(QColor(0, 140, 0), 2.5));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
}

void Cross(QPainter& p) {
    p.setPen(Pen(QColor(200, 0, 0), 2.5));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void Magnifier(QPainter& p) {
    p.setPen(Pen(QColor(40, 40, 120), 1.8));
    p.setBrush(QColor(200, 230, 255));
    // The circle reaches to 6.5 + 4 * 0.707, about 9.33, on the diagonal, so the handle starting
    // at 9.5 touches its rim.
    p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
    p.setPen(Pen(QColor(40, 40, 120), 2.5));
    p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
}

void Refresh(QPainter& p) {
    p.setPen(Pen(QColor(0, 90, 180), 2));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // runs from 60 to 340 degrees and leaves a gap at the right; the arrow head sits over its
    // start, near (10.5, 3.7).
    p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
    p.setBrush(QColor(0, 90, 180));
    p.drawPolygon(QPolygonF({QPointF(10, 1.5), QPointF(13.5, 4), QPointF(9.5, 6)}));
}

void Printer(QPainter& p) {
    p.setPen(Pen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 2, 6, 4));
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(2, 6, 12, 5));
    p.setBrush(Qt::white);
    // Painted last, so that the sheet coming out covers the lower edge of the body, which ends at
    // 11.
    p.drawRect(QRectF(5, 10, 6, 4));
}

void Page(QPainter& p) {
    p.setPen(Pen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(3, 1.5), QPointF(10, 1.5), QPointF(13, 4.5), QPointF(13, 14.5), QPointF(3, 14.5)}));
    p.setPen(Pen(QColor(150, 150, 150), 1));
    for (double y : {6.0, 8.5, 11.0}) p.drawLine(QPointF(5, y), QPointF(11, y));
}

void PageWithPencil(QPainter& p) {
    Page(p);
    // The shift adds to the doubling set in Paint and so counts in grid units: the pencil's tip at
    // (3, 13) moves to (5, 14).
    p.translate(2, 1);
    Pencil(p);
}

void PageWithMagnifier(QPainter& p) {
    Page(p);
    // Shift before scale: x becomes 3 + 0.8x, which takes the handle's end from 13.5 to 13.8. In
    // the other order the shift itself would shrink to 2.4.
    p.translate(3, 3);
    p.scale(0.8, 0.8);
    Magnifier(p);
}

void Disk(QPainter& p) {
    p.setPen(Pen(QColor(30, 50, 110), 1));
    p.setBrush(QColor(60, 90, 170));
    p.drawRect(QRectF(2, 2, 12, 12));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 2, 7, 4.5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4.5, 9, 7, 5));
}

void PrinterWithGear(QPainter& p) {
    Printer(p);
    p.setPen(Pen(QColor(0, 90, 180), 2.5));
    // The white brush left by Printer fills this circle and hides the printer behind it.
    p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
}

const std::map<std::string, Draw>& Glyphs() {
    static const std::map<std::string, Draw> glyphs = {
        {"sbtIncluir", Plus},     {"sbtAlterar", Pencil},    {"sbtExcluir", Minus},
        {"sbtConfirmar", Check},  {"sbtCancelar", Cross},    {"sbtProcurar", Magnifier},
        {"sbtVerificar", Refresh}, {"sbtImprimir", Printer},
        // The report commands.
        {"sbtReportEdit", PageWithPencil}, {"sbtPrint", Printer}, {"sbtPreview", PageWithMagnifier},
        {"sbtSalvarComo", Disk},           {"sbtConfigImpr", PrinterWithGear},
    };
    return glyphs;
}

}  // namespace

QIcon SuiteGlyph(const vcl::Control& control) {
    static std::map<std::string, QIcon> cache;
    std::string name = control.Name();
    if (name.rfind("btp", 0) == 0) name = "sbtProcurar";  // every search button shows the magnifier
    const auto glyph = Glyphs().find(name);
    if (glyph == Glyphs().end()) return QIcon();
    // The first request inserts a null icon, which the next line paints; later requests find it
    // ready. Names without a glyph have returned before this, so they add no entry.
    QIcon& icon = cache[name];
    if (icon.isNull()) icon = Paint(glyph->second);
    return icon;
}

}  // namespace host
