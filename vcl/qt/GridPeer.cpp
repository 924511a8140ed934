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
    // A title equal to the field name is taken as one nobody set, so it may be replaced by the
    // label. Any other caption is kept, as is the field name when the table has no such field.
    if (!column.GetField() && title == column.FieldName() && grid.DataSet())
        if (const vcl::Field* field = grid.DataSet()->FindField(column.FieldName())) title = field->DisplayLabel();
    return Q(title);
}

// The grey lines are drawn after the white ones, so the corners they share come out grey.
void RaisedEdge(QPainter& p, const QRect& r) {
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(160, 160, 160));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// The ellipsis button's place at the right end of its cell.
QRect EditButtonIn(const QRect& cell) {
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a cell from 10 to
    // 59, a button 16 pixels wide starts at 44 and ends at 59. A cell narrower than the button
    // gives it all its width.
    const int width = std::min(Scaled(kEditButtonWidth), cell.width());
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

}  // namespace

GridWidget::GridWidget(QWidget* parent) : QWidget(parent) { setMouseTracking(false); }

// Null until GridPeer's constructor has set `peer`. The event handlers check for this before they
// use the measuring methods, which dereference the grid unchecked.
vcl::DBGrid* GridWidget::Grid() const { return peer ? peer->Grid() : nullptr; }

int GridWidget::RowHeight() const { return Scaled(vcl::DBGrid::kRowHeight); }

int GridWidget::TitleHeight() const { return Grid()->Options().Has(dgTitles) ? RowHeight() : 0; }

int GridWidget::Frame() const { return Grid()->BorderStyle() == bsSingle ? Scaled(2) : 0; }

int GridWidget::IndicatorWidth() const {
    return Grid()->Options().Has(dgIndicator) ? Scaled(vcl::DBGrid::kIndicatorWidth) : 0;
}

GridWidget::Geometry GridWidget::Layout() const {
    const vcl::DBGrid* grid = Grid();
    Geometry g;
    g.frame = Frame();
    g.indicator = IndicatorWidth();
    g.titleHeight = TitleHeight();
    g.rowHeight = RowHeight();
    const vcl::TDBGridColumns& columns = grid->Columns();
    int x = g.frame + g.indicator;
    // One entry for each column, hidden ones included, so that column numbers index it directly,
    // and one more for the right end. With a frame of 2, an indicator of 12 and columns of 50, 30
    // (hidden) and 40 pixels, the entries are 14, 65, 65 and 106: each visible column adds its
    // width and one pixel for its separator.
    g.lefts.reserve(static_cast<size_t>(columns.Count()) + 1);
    for (int c = 0; c < columns.Count(); ++c) {
        g.lefts.push_back(x);
        if (columns[c].Visible()) x += Scaled(columns[c].Width()) + 1;
    }
    g.lefts.push_back(x);
    return g;
}

QRect GridWidget::Geometry::Cell(const vcl::DBGrid& grid, int screenRow, int column) const {
    const int top = frame + titleHeight + screenRow * rowHeight;
    // The cell leaves out the pixel of the row line below it and that of the separator at its
    // right, so filling a cell does not reach into either.
    const int height = rowHeight - (grid.Options().Has(dgRowLines) ? 1 : 0);
    return QRect(lefts[static_cast<size_t>(column)], top, Scaled(grid.Columns()[column].Width()), height);
}

int GridWidget::ColumnAt(int x) const {
    const vcl::TDBGridColumns& columns = Grid()->Columns();
    const Geometry g = Layout();
    for (int c = 0; c < columns.Count(); ++c) {
        if (!columns[c].Visible()) continue;
        const int left = g.lefts[static_cast<size_t>(c)];
        // Both ends are included, so the separator belongs to the column at its left. A column at
        // 14 with a width of 50 takes 14 to 64, and the next starts at 65. A point on the
        // indicator or past the last column gives -1.
        if (x >= left && x <= left + Scaled(columns[c].Width())) return c;
    }
    return -1;
}

QRect GridWidget::CellRect(int screenRow, int column) const { return Layout().Cell(*Grid(), screenRow, column); }

QRect GridWidget::EditButtonRect(int screenRow, int column) const {
    return EditButtonIn(CellRect(screenRow, column));
}

// The ellipsis button shows on the current cell of a focused grid whose column asks for it.
bool GridWidget::ShowsEditButton(int column) const {
    const vcl::DBGrid* grid = Grid();
    // Only the column is compared with the selection. Callers have to make sure themselves that
    // the row they ask about is the current one.
    return grid->Focused() && column == grid->SelectedIndex() && grid->Columns()[column].ShowsEditButton() &&
           grid->CurrentRow() >= 0;
}

GridWidget::Shown GridWidget::ReadShown(const vcl::DBGrid& grid) const {
    const vcl::TDBGridColumns& columns = grid.Columns();
    Shown shown;
    // Hidden columns keep an empty string, both here and in the cells, so that texts and columns
    // share the same numbers.
    shown.titles.assign(static_cast<size_t>(columns.Count()), QString());
    if (TitleHeight() > 0)
        for (int c = 0; c < columns.Count(); ++c)
            if (columns[c].Visible()) shown.titles[static_cast<size_t>(c)] = TitleOf(grid, columns[c]);
    const int rows = grid.RowCount();
    const int top = grid.TopRow();
    const int current = grid.CurrentRow();
    // Stops at the window's end or the table's, whichever comes first: with 10 visible rows, a top
    // row of 95 and 98 rows in all, three are read.
    for (int r = 0; r < grid.VisibleRowCount() && top + r < rows; ++r) {
        const int row = top + r;
        shown.cells.emplace_back(static_cast<size_t>(columns.Count()));
        // Kept as a row of the screen, not of the table. When the current row is scrolled out of
        // view this is not reached and the initial value stands.
        if (row == current) shown.currentRow = r;
        for (int c = 0; c < columns.Count(); ++c) {
            if (!columns[c].Visible()) continue;
            // While a cell is being edited its text comes from the editor, which holds what was
            // typed so far.
            const bool editing = row == current && c == grid.SelectedIndex() && grid.EditorMode();
            shown.cells.back()[static_cast<size_t>(c)] = editing ? Q(grid.Editor().Text()) : Q(grid.CellText(row, c));
        }
    }
    return shown;
}

void GridWidget::paintEvent(QPaintEvent*) {
    vcl::DBGrid* grid = Grid();
    if (!grid) return;
    const Geometry g = Layout();
    // The texts are read once, before anything is drawn, and the painting methods take them from
    // here.
    Shown shown = ReadShown(*grid);
    QPainter p(this);
    p.fillRect(rect(), ToQColor(grid->Color(), QColor(255, 255, 255)));
    PaintTitles(p, *grid, g, shown);
    paintedCaret_ = PaintRows(p, *grid, g, shown);
    PaintLines(p, *grid, g);
    // The painted texts are kept for later use. The move empties them in `shown`, so it has to
    // follow the painting, which indexes them.
    titles_ = std::move(shown.titles);
    cells_ = std::move(shown.cells);
    paintedCurrent_ = shown.currentRow;
}

void GridWidget::PaintTitles(QPainter& p, const vcl::DBGrid& grid, const Geometry& g, const Shown& shown) const {
    if (g.titleHeight <= 0) return;
    const vcl::TDBGridColumns& columns = grid.Columns();
    const QColor face = ToQColor(clBtnFace);
    p.setFont(ToQFont(grid.TitleFont()));
    if (g.indicator > 0) {
        const QRect corner(g.frame, g.frame, g.indicator, g.titleHeight);
        p.fillRect(corner, face);
        RaisedEdge(p, corner);
    }
    for (int c = 0; c < columns.Count(); ++c) {
        if (!columns[c].Visible()) continue;
        // One pixel wider than the column, to cover the separator too; the raised title cells then
        // meet without a gap.
        const QRect cell(g.lefts[static_cast<size_t>(c)], g.frame, Scaled(columns[c].Width()) + 1, g.titleHeight);
        p.fillRect(cell, face);
        RaisedEdge(p, cell);
        p.setPen(ToQColor(grid.TitleFont().Color, Qt::black));
        p.drawText(cell.adjusted(Scaled(2), 0, -Scaled(2), 0), Qt::AlignLeft | Qt::AlignVCenter,
                   shown.titles[static_cast<size_t>(c)]);
    }
}

int GridWidget::PaintRows(QPainter& p, const vcl::DBGrid& grid, const Geometry& g, const Shown& shown) const {
    const vcl::TDBGridColumns& columns = grid.Columns();
    const vcl::GridOptions options = grid.Options();
    const QColor face = ToQColor(clBtnFace);
    const bool focused = grid.Focused();
    const vcl::ClientDataSet* table = grid.DataSet();
    p.setFont(ToQFont(grid.Font()));
    // Stays -1 unless the cell in edit mode is among the painted ones; otherwise it becomes the x
    // position of the caret, which the method returns.
    int caretAt = -1;
    for (int r = 0; r < static_cast<int>(shown.cells.size()); ++r) {
        const bool currentRow = r == shown.currentRow;
        if (g.indicator > 0) {
            const QRect mark(g.frame, g.frame + g.titleHeight + r * g.rowHeight, g.indicator, g.rowHeight);
            p.fillRect(mark, face);
            RaisedEdge(p, mark);
            if (currentRow) {
                // The sign tells the table's state: inserting, editing, or otherwise just the
                // current row. A grid without a table gets the arrow.
                const QString sign = table && table->State() == dsInsert ? "*" : table && table->State() == dsEdit ? "I" : "▶";
                p.setPen(Qt::black);
                p.drawText(mark, Qt::AlignCenter, sign);
            }
        }
        for (int c = 0; c < columns.Count(); ++c) {
            if (!columns[c].Visible()) continue;
            const QRect cell = g.Cell(grid, r, c);
            const bool isCurrent = currentRow && c == grid.SelectedIndex();
            const bool editing = isCurrent && grid.EditorMode();
            // A cell being edited is never highlighted. Without the focus, the current cell is
            // highlighted only if the options ask for it.
            const bool selected = isCurrent && !editing && (focused || options.Has(dgAlwaysShowSelection));
            const vcl::Field* field = columns[c].GetField();
            // The column has no field while the table is closed; its text is then aligned to the
            // left like any other.
            const bool number = field && field->DataType() == vcl::FieldType::Float;
            const QString& text = shown.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const bool button = currentRow && ShowsEditButton(c);
            const QRect buttonRect = EditButtonIn(cell);
            QRect textArea = cell.adjusted(Scaled(2), 0, -Scaled(2), 0);
            // The text ends before the button, and the sliding of edited text below works with
            // this narrower width.
            if (button) textArea.setRight(buttonRect.left() - 1);
            if (editing) {
                p.fillRect(cell, QColor(255, 255, 255));
                p.setPen(Qt::black);
                // A text wider than its cell slides left, as in an edit box, so that the caret
                // and what was just typed stay inside the cell.
                const int advance = p.fontMetrics().horizontalAdvance(text.left(Utf16Position(text, grid.Editor().Cursor())));
                // If the text before the cursor takes 120 pixels and the area is 96 wide, the
                // slide is 25 and the caret stands at 95, the last pixel of the area. Text that
                // fits does not slide.
                const int slide = std::max(0, advance - textArea.width() + 1);
                p.save();
                // Slid text starts left of the cell, so it is clipped to keep it off the
                // neighbouring column. The clip is dropped again before the caret and the other
                // cells are drawn.
                p.setClipRect(textArea);
                p.drawText(textArea.adjusted(-slide, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
                p.restore();
                caretAt = textArea.left() - slide + advance;
                p.drawLine(caretAt, cell.top() + Scaled(2), caretAt, cell.bottom() - Scaled(2));
            } else {
                if (selected) p.fillRect(cell, ToQColor(clHighlight));
                p.setPen(selected ? ToQColor(clHighlightText) : ToQColor(grid.Font().Color, Qt::black));
                p.drawText(textArea, (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
            }
            if (button) {
                // Drawn last, so that the button covers the fill of the cell beneath it.
                p.fillRect(buttonRect, face);
                RaisedEdge(p, buttonRect);
                p.setPen(Qt::black);
                p.drawText(buttonRect, Qt::AlignCenter, "...");
            }
        }
    }
    return caretAt;
}

void GridWidget::PaintLines(QPainter& p, const vcl::DBGrid& grid, const Geometry& g) const {
    const vcl::TDBGridColumns& columns = grid.Columns();
    const vcl::GridOptions options = grid.Options();
    const int rows = grid.RowCount();
    const int top = grid.TopRow();
    const int visible = grid.VisibleRowCount();
    p.setPen(QColor(192, 192, 192));
    // The lines end with the last row that has data. The inner max keeps the count from going
    // negative when the top row lies past the end of the table.
    const int bottom = g.frame + g.titleHeight + std::min(visible, std::max(rows - top, 0)) * g.rowHeight;
    if (options.Has(dgColLines))
        for (int c = 0; c < columns.Count(); ++c)
            if (columns[c].Visible()) {
                // This is the pixel that Layout adds after each visible column and that Cell
                // leaves out.
                const int x = g.lefts[static_cast<size_t>(c)] + Scaled(columns[c].Width());
                p.drawLine(x, g.frame + g.titleHeight, x, bottom - 1);
            }
    if (options.Has(dgRowLines) && columns.Count() > 0) {
        // The extra last entry less one is the separator of the last visible column, so the row
        // lines end exactly there.
        const int right = g.lefts.back() - 1;
        for (int r = 1; r <= visible && top + r - 1 < rows; ++r) {
            const int y = g.frame + g.titleHeight + r * g.rowHeight - 1;
            p.drawLine(g.frame + g.indicator, y, right, y);
        }
    }
    if (g.frame > 0) {
        p.setPen(QColor(160, 160, 160));
        // With a pen one pixel wide, drawRect covers one pixel more than the rectangle's width and
        // height; the -1 keeps the right and bottom sides inside the widget.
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
    // A press on the titles can only start a resize and never reaches the cells.
    if (at.y() < frame + TitleHeight()) {
        const vcl::TDBGridColumns& columns = grid->Columns();
        if (!grid->Options().Has(dgColumnResize)) return;
        const Geometry g = Layout();
        for (int c = 0; c < columns.Count(); ++c) {
            if (!columns[c].Visible()) continue;
            const int edge = g.lefts[static_cast<size_t>(c)] + Scaled(columns[c].Width());
            // The grip reaches into both neighbours: a separator at 64 is caught from 61 to 67.
            // Where the grips of narrow columns overlap, the leftmost column wins.
            if (std::abs(at.x() - edge) <= kResizeGrip) {
                resizing_ = c;
                resizeStart_ = at.x();
                // The width is kept in the model's units and the start in pixels; mouseMoveEvent
                // converts the distance before it adds the two.
                resizeWidth_ = columns[c].Width();
                return;
            }
        }
        return;
    }
    // With rows 20 pixels high, a press 45 pixels below the titles falls in screen row 2, counted
    // from 0. TopRow then turns it into a row of the table.
    const int screenRow = (at.y() - frame - TitleHeight()) / RowHeight();
    const int row = grid->TopRow() + screenRow;
    const int column = ColumnAt(at.x());
    // The button lies inside its cell, so it is tested before the plain cell click. The comparison
    // of rows is needed because ShowsEditButton looks at the column alone.
    if (row == grid->CurrentRow() && column >= 0 && ShowsEditButton(column) &&
        EditButtonRect(screenRow, column).contains(at)) {
        UserAction([grid] { grid->ClickEditButton(); });
        return;
    }
    const bool onRow = row >= 0 && row < grid->RowCount();
    // A click below the last row sends -1 for both. On a row, the column alone can be -1, as for a
    // click on the indicator.
    UserAction([grid, onRow, row, column] { grid->ClickCell(onRow ? row : -1, onRow ? column : -1); });
}

void GridWidget::mouseMoveEvent(QMouseEvent* event) {
    vcl::DBGrid* grid = Grid();
    // The number of columns may have changed since the press, so the index is checked on every
    // move.
    if (!grid || resizing_ < 0 || resizing_ >= grid->Columns().Count()) return;
    // Each move starts again from the width at the press, so rounding errors do not add up over a
    // long drag. The column never gets narrower than 8.
    const int width = std::max(8, resizeWidth_ + Unscaled(static_cast<int>(event->position().x()) - resizeStart_));
    grid->Columns()[resizing_].SetWidth(width);
    update();
}

void GridWidget::mouseReleaseEvent(QMouseEvent*) { resizing_ = -1; }

void GridWidget::wheelEvent(QWheelEvent* event) {
    vcl::DBGrid* grid = Grid();
    if (!grid) return;
    // A full wheel notch is 120, but fine wheels and touchpads send less. The rest is carried
    // over: three deltas of 50 make one step and leave 30. Division and remainder both keep the
    // sign, so turning the other way works alike.
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ %= 120;
    // Qt's delta is positive when the wheel turns away from the user, towards earlier rows, while
    // a positive count moves the model to later ones.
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
    // Until this is set the widget has no grid, so it comes before anything that measures or
    // paints.
    Surface()->peer = this;
    scroll_->setObjectName(QString::fromStdString(grid.Name()) + "ScrollBar");
    scroll_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        vcl::DBGrid* g = Grid();
        // The scroll bar's value is the current row, not the top row. Values set by
        // UpdateScrollBar are skipped through applying_, and an empty grid has no row to move
        // from.
        if (applying_ || !g || g->CurrentRow() < 0) return;
        // The model moves by a distance: from row 10, a value of 14 sends 4, and a value of 7
        // sends -3.
        const int distance = value - g->CurrentRow();
        if (distance != 0) UserAction([g, distance] { g->MouseWheel(distance); });
    });
}

void GridPeer::Changed(vcl::Change what) {
    ControlPeer::Changed(what);
    // The control can be gone after the base class has handled the change, and UpdateScrollBar
    // uses the grid unchecked.
    if (!Control()) return;
    UpdateScrollBar();
    Widget()->update();
}

void GridPeer::ApplyBounds() {
    ControlPeer::ApplyBounds();
    // A new size changes both the number of rows that fit and the place of the scroll bar.
    UpdateScrollBar();
}

void GridPeer::UpdateScrollBar() {
    vcl::DBGrid* grid = Grid();
    const int rows = grid->RowCount();
    const int visible = grid->VisibleRowCount();
    // The flag covers the range as well as the value, since a shrinking range can change the value
    // by itself and emit valueChanged, which would move the current row.
    applying_ = true;
    // The range covers rows 0 to the last one. An empty table gives 0 to 0, and a current row of
    // -1 is shown as 0.
    scroll_->setRange(0, std::max(rows - 1, 0));
    scroll_->setPageStep(std::max(visible, 1));
    scroll_->setValue(std::max(grid->CurrentRow(), 0));
    applying_ = false;
    const int frame = Surface()->Frame();
    const int width = Scaled(16);
    const int top = frame + Surface()->TitleHeight();
    scroll_->setGeometry(Widget()->width() - frame - width, top, width, Widget()->height() - top - frame);
    // Hidden while all rows fit in the window.
    scroll_->setVisible(rows > visible);
}

}  // namespace vcl::qt
