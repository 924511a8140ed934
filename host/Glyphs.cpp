// Painted glyphs of the command bar (insert, edit, delete, confirm, cancel, find, refresh, print)
// and of the search buttons.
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

QIcon Paint(const Draw& draw) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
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
    p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
    p.setPen(Pen(QColor(40, 40, 120), 2.5));
    p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
}

void Refresh(QPainter& p) {
    p.setPen(Pen(QColor(0, 90, 180), 2));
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
    p.drawRect(QRectF(5, 10, 6, 4));
}

const std::map<std::string, Draw>& Glyphs() {
    static const std::map<std::string, Draw> glyphs = {
        {"sbtIncluir", Plus},     {"sbtAlterar", Pencil},    {"sbtExcluir", Minus},
        {"sbtConfirmar", Check},  {"sbtCancelar", Cross},    {"sbtProcurar", Magnifier},
        {"sbtVerificar", Refresh}, {"sbtImprimir", Printer},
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
    QIcon& icon = cache[name];
    if (icon.isNull()) icon = Paint(glyph->second);
    return icon;
}

}  // namespace host
