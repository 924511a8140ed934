// Painting of the data-aware grid and its mouse input: clicks on cells and on the ellipsis button,
// column resizing, the wheel and the scroll bar, all as the model's user actions.
#include "vcl/qt/GridPeer.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "vcl/Application.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/Field.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/Looks.h"
#include "vcl/qt/TextPositions.h"
#include "vcl/qt/MenuPeer.h"

namespace vcl::qt {

namespace {

constexpr int kResizeGrip = 3;        // pixels either side of a title separator
constexpr int kEditButtonWidth = 16;  // at 96 dpi

QString Q(const std::string& text) { return QString::fromStdString(text); }

// While the table is closed its columns are bound to no field; the title still shows the label of
// the table's field rather than the field's name.
QString TitleOf(const vcl::DBGrid& grid, const vcl::TColumn& column) {
    std::string title = column.TitleCaption();
    if (!column.GetField() && title == column.FieldName() && grid.DataSet())
        if (const vcl::Field* field = grid.DataSet()->FindField(column.FieldName())) title = field->DisplayLabel();
    return Q(title);
}

void RaisedEdge(QPainter& p, const QRect& r) {
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(160, 160, 160));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

GridWidget::GridWidget(QWidget* parent) : QWidget(parent) { setMouseTracking(false); }

vcl::DBGrid* GridWidget::Grid() const { return peer ? peer->Grid() : nullptr; }

int GridWidget::RowHeight() const { return Scaled(vcl::DBGrid::kRowHeight); }

int GridWidget::TitleHeight() const { return Grid()->Options().Has(dgTitles) ? RowHeight() : 0; }

int GridWidget::Frame() const { return Grid()->BorderStyle() == bsSingle ? Scaled(2) : 0; }

int GridWidget::IndicatorWidth() const {
    return Grid()->Options().Has(dgIndicator) ? Scaled(vcl::DBGrid::kIndicatorWidth) : 0;
}

int GridWidget::ColumnLeft(int column) const {
    const vcl::TDBGridColumns& columns = Grid()->Columns();
    int x = Frame() + IndicatorWidth();
    for (int c = 0; c < column; ++c)
        if (columns[c].Visible()) x += Scaled(columns[c].Width()) + 1;
    return x;
}

int GridWidget::ColumnAt(int x) const {
    const vcl::TDBGridColumns& columns = Grid()->Columns();
    for (int c = 0; c < columns.Count(); ++c) {
        if (!columns[c].Visible()) continue;
        const int left = ColumnLeft(c);
        if (x >= left && x <= left + Scaled(columns[c].Width())) return c;
    }
    return -1;
}

QRect GridWidget::CellRect(int screenRow, int column) const {
    const int top = Frame() + TitleHeight() + screenRow * RowHeight();
    const int height = RowHeight() - (Grid()->Options().Has(dgRowLines) ? 1 : 0);
    return QRect(ColumnLeft(column), top, Scaled(Grid()->Columns()[column].Width()), height);
}

QRect GridWidget::EditButtonRect(int screenRow, int column) const {
    const QRect cell = CellRect(screenRow, column);
    const int width = std::min(Scaled(kEditButtonWidth), cell.width());
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

// The ellipsis button shows on the current cell of a focused grid whose column asks for it.
bool GridWidget::ShowsEditButton(int column) const {
    const vcl::DBGrid* grid = Grid();
    return grid->Focused() && column == grid->SelectedIndex() && grid->Columns()[column].ShowsEditButton() &&
           grid->CurrentRow() >= 0;
}

void GridWidget::paintEvent(QPaintEvent*) {
    vcl::DBGrid* grid = Grid();
    if (!grid) return;
    QPainter p(this);
    const vcl::TDBGridColumns& columns = grid->Columns();
    const vcl::GridOptions options = grid->Options();
    const QColor background = ToQColor(grid->Color(), QColor(255, 255, 255));
    const QColor face = ToQColor(clBtnFace);
    const QColor lines(192, 192, 192);
    const int frame = Frame();
    const int rowHeight = RowHeight();
    const int titleHeight = TitleHeight();
    const int indicator = IndicatorWidth();
    p.fillRect(rect(), background);

    titles_.assign(static_cast<size_t>(columns.Count()), QString());
    if (titleHeight > 0) {
        p.setFont(ToQFont(grid->TitleFont()));
        if (indicator > 0) {
            const QRect corner(frame, frame, indicator, titleHeight);
            p.fillRect(corner, face);
            RaisedEdge(p, corner);
        }
        for (int c = 0; c < columns.Count(); ++c) {
            if (!columns[c].Visible()) continue;
            const QRect cell(ColumnLeft(c), frame, Scaled(columns[c].Width()) + 1, titleHeight);
            p.fillRect(cell, face);
            RaisedEdge(p, cell);
            titles_[static_cast<size_t>(c)] = TitleOf(*grid, columns[c]);
            p.setPen(ToQColor(grid->TitleFont().Color, Qt::black));
            p.drawText(cell.adjusted(Scaled(2), 0, -Scaled(2), 0), Qt::AlignLeft | Qt::AlignVCenter,
                       titles_[static_cast<size_t>(c)]);
        }
    }

    p.setFont(ToQFont(grid->Font()));
    const int rows = grid->RowCount();
    const int top = grid->TopRow();
    const int current = grid->CurrentRow();
    const int visible = grid->VisibleRowCount();
    const bool focused = grid->Focused();
    const vcl::ClientDataSet* table = grid->DataSet();
    cells_.clear();
    paintedCurrent_ = -1;
    for (int r = 0; r < visible && top + r < rows; ++r) {
        const int row = top + r;
        cells_.emplace_back(static_cast<size_t>(columns.Count()));
        if (row == current) paintedCurrent_ = r;
        if (indicator > 0) {
            const QRect mark(frame, frame + titleHeight + r * rowHeight, indicator, rowHeight);
            p.fillRect(mark, face);
            RaisedEdge(p, mark);
            if (row == current) {
                const QString sign = table && table->State() == dsInsert ? "*" : table && table->State() == dsEdit ? "I" : "▶";
                p.setPen(Qt::black);
                p.drawText(mark, Qt::AlignCenter, sign);
            }
        }
        for (int c = 0; c < columns.Count(); ++c) {
            if (!columns[c].Visible()) continue;
            const QRect cell = CellRect(r, c);
            const bool isCurrent = row == current && c == grid->SelectedIndex();
            const bool editing = isCurrent && grid->EditorMode();
            const bool selected = isCurrent && !editing && (focused || options.Has(dgAlwaysShowSelection));
            const vcl::Field* field = columns[c].GetField();
            const bool number = field && field->DataType() == vcl::FieldType::Float;
            QString text = editing ? Q(grid->Editor().Text()) : Q(grid->CellText(row, c));
            cells_.back()[static_cast<size_t>(c)] = text;
            QRect textArea = cell.adjusted(Scaled(2), 0, -Scaled(2), 0);
            if (ShowsEditButton(c) && row == current) textArea.setRight(EditButtonRect(r, c).left() - 1);
            if (editing) {
                p.fillRect(cell, QColor(255, 255, 255));
                p.setPen(Qt::black);
                p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text);
                const int caret = textArea.left() + p.fontMetrics().horizontalAdvance(text.left(Utf16Position(text, grid->Editor().Cursor())));
                p.drawLine(caret, cell.top() + Scaled(2), caret, cell.bottom() - Scaled(2));
            } else {
                if (selected) p.fillRect(cell, ToQColor(clHighlight));
                p.setPen(selected ? ToQColor(clHighlightText) : ToQColor(grid->Font().Color, Qt::black));
                p.drawText(textArea, (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
            }
            if (ShowsEditButton(c) && row == current) {
                const QRect button = EditButtonRect(r, c);
                p.fillRect(button, face);
                RaisedEdge(p, button);
                p.setPen(Qt::black);
                p.drawText(button, Qt::AlignCenter, "...");
            }
        }
    }

    p.setPen(lines);
    const int bottom = frame + titleHeight + std::min(visible, std::max(rows - top, 0)) * rowHeight;
    if (options.Has(dgColLines))
        for (int c = 0; c < columns.Count(); ++c)
            if (columns[c].Visible()) {
                const int x = ColumnLeft(c) + Scaled(columns[c].Width());
                p.drawLine(x, frame + titleHeight, x, bottom - 1);
            }
    if (options.Has(dgRowLines) && columns.Count() > 0) {
        const int right = ColumnLeft(columns.Count()) - 1;
        for (int r = 1; r <= visible && top + r - 1 < rows; ++r) {
            const int y = frame + titleHeight + r * rowHeight - 1;
            p.drawLine(frame + indicator, y, right, y);
        }
    }
    if (frame > 0) {
        p.setPen(QColor(160, 160, 160));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(QColor(105, 105, 105));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
    vcl::DBGrid* grid = Grid();
    if (!grid || event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int frame = Frame();
    if (at.y() < frame + TitleHeight()) {
        const vcl::TDBGridColumns& columns = grid->Columns();
        if (!grid->Options().Has(dgColumnResize)) return;
        for (int c = 0; c < columns.Count(); ++c) {
            if (!columns[c].Visible()) continue;
            const int edge = ColumnLeft(c) + Scaled(columns[c].Width());
            if (std::abs(at.x() - edge) <= kResizeGrip) {
                resizing_ = c;
                resizeStart_ = at.x();
                resizeWidth_ = columns[c].Width();
                return;
            }
        }
        return;
    }
    const int screenRow = (at.y() - frame - TitleHeight()) / RowHeight();
    const int row = grid->TopRow() + screenRow;
    const int column = ColumnAt(at.x());
    if (row == grid->CurrentRow() && column >= 0 && ShowsEditButton(column) &&
        EditButtonRect(screenRow, column).contains(at)) {
        UserAction([grid] { grid->ClickEditButton(); });
        return;
    }
    const bool onRow = row >= 0 && row < grid->RowCount();
    UserAction([grid, onRow, row, column] { grid->ClickCell(onRow ? row : -1, onRow ? column : -1); });
}

void GridWidget::mouseMoveEvent(QMouseEvent* event) {
    vcl::DBGrid* grid = Grid();
    if (!grid || resizing_ < 0 || resizing_ >= grid->Columns().Count()) return;
    const int width = std::max(8, resizeWidth_ + Unscaled(static_cast<int>(event->position().x()) - resizeStart_));
    grid->Columns()[resizing_].SetWidth(width);
    update();
}

void GridWidget::mouseReleaseEvent(QMouseEvent*) { resizing_ = -1; }

void GridWidget::wheelEvent(QWheelEvent* event) {
    vcl::DBGrid* grid = Grid();
    if (!grid) return;
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ %= 120;
    if (steps != 0) UserAction([grid, steps] { grid->MouseWheel(-steps); });
}

void GridWidget::contextMenuEvent(QContextMenuEvent* event) {
    vcl::DBGrid* grid = Grid();
    if (grid && grid->PopupMenu()) PopupAt(*grid->PopupMenu(), event->globalPos());
}

// ---- the peer ----

GridPeer::GridPeer(vcl::DBGrid& grid, ContainerPeer* parent)
    : ControlPeer(grid, new GridWidget(parent ? parent->ChildArea() : nullptr), parent),
      scroll_(new QScrollBar(Qt::Vertical, Widget())) {
    Surface()->peer = this;
    scroll_->setObjectName(QString::fromStdString(grid.Name()) + "ScrollBar");
    scroll_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        vcl::DBGrid* g = Grid();
        if (applying_ || !g || g->CurrentRow() < 0) return;
        const int distance = value - g->CurrentRow();
        if (distance != 0) UserAction([g, distance] { g->MouseWheel(distance); });
    });
}

void GridPeer::Changed(vcl::Change what) {
    ControlPeer::Changed(what);
    if (!Control()) return;
    UpdateScrollBar();
    Widget()->update();
}

void GridPeer::ApplyBounds() {
    ControlPeer::ApplyBounds();
    UpdateScrollBar();
}

void GridPeer::UpdateScrollBar() {
    vcl::DBGrid* grid = Grid();
    const int rows = grid->RowCount();
    const int visible = grid->VisibleRowCount();
    applying_ = true;
    scroll_->setRange(0, std::max(rows - 1, 0));
    scroll_->setPageStep(std::max(visible, 1));
    scroll_->setValue(std::max(grid->CurrentRow(), 0));
    applying_ = false;
    const int frame = Surface()->Frame();
    const int width = Scaled(16);
    const int top = frame + Surface()->TitleHeight();
    scroll_->setGeometry(Widget()->width() - frame - width, top, width, Widget()->height() - top - frame);
    scroll_->setVisible(rows > visible);
}

}  // namespace vcl::qt
