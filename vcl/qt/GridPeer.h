// The data-aware grid in Qt: a painted widget that draws the title row and only the rows that fit,
// each from the table's display text without moving its cursor; the cell editor with the field's
// mask as the model keeps it; the ellipsis button where the column's button style asks for one.
#pragma once
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <vector>

#include "vcl/grids/DBGrid.h"
#include "vcl/qt/Peer.h"

namespace vcl::qt {

class GridPeer;

class GridWidget : public QWidget {
public:
    explicit GridWidget(QWidget* parent);
    GridPeer* peer = nullptr;

    // What the last paint showed: the title of each column and the text of each cell, by row
    // on the screen (0 is the first row under the titles) and column index.
    const std::vector<QString>& PaintedTitles() const { return titles_; }
    const std::vector<std::vector<QString>>& PaintedCells() const { return cells_; }
    // The row whose cell was painted as the current one, or -1.
    int PaintedCurrentRow() const { return paintedCurrent_; }
    // Where the cell editor's caret was drawn (x in the widget), or -1 when no editor showed.
    int PaintedCaret() const { return paintedCaret_; }

    // Layout in device pixels, from the model's geometry.
    int RowHeight() const;
    int TitleHeight() const;
    int Frame() const;
    int IndicatorWidth() const;
    // The column under x, or -1; the cell's rectangle.
    int ColumnAt(int x) const;
    QRect CellRect(int screenRow, int column) const;
    QRect EditButtonRect(int screenRow, int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Where the columns stand, worked out once for a paint or a mouse event: the left edge of
    // every column (a hidden one has no width) and, last, the right end of the last column.
    struct Geometry {
        int frame = 0;
        int indicator = 0;
        int titleHeight = 0;
        int rowHeight = 0;
        std::vector<int> lefts;
        QRect Cell(const vcl::DBGrid& grid, int screenRow, int column) const;
    };
    // The texts a paint shows, read from the model before anything is drawn; kept afterwards as
    // the record of what was painted.
    struct Shown {
        std::vector<QString> titles;
        std::vector<std::vector<QString>> cells;
        int currentRow = -1;
    };

    vcl::DBGrid* Grid() const;
    bool ShowsEditButton(int column) const;
    Geometry Layout() const;
    Shown ReadShown(const vcl::DBGrid& grid) const;
    void PaintTitles(QPainter& p, const vcl::DBGrid& grid, const Geometry& g, const Shown& shown) const;
    // Returns where the editor's caret was drawn, or -1.
    int PaintRows(QPainter& p, const vcl::DBGrid& grid, const Geometry& g, const Shown& shown) const;
    void PaintLines(QPainter& p, const vcl::DBGrid& grid, const Geometry& g) const;

    std::vector<QString> titles_;
    std::vector<std::vector<QString>> cells_;
    int paintedCurrent_ = -1;
    int paintedCaret_ = -1;
    int resizing_ = -1;  // the column whose width the user drags
    int resizeStart_ = 0;
    int resizeWidth_ = 0;
    int wheelRest_ = 0;
};

class GridPeer : public ControlPeer {
public:
    GridPeer(vcl::DBGrid& grid, ContainerPeer* parent);
    vcl::DBGrid* Grid() const { return static_cast<vcl::DBGrid*>(Control()); }
    GridWidget* Surface() const { return static_cast<GridWidget*>(Widget()); }
    QScrollBar* ScrollBar() const { return scroll_; }

protected:
    void Changed(vcl::Change what) override;
    void ApplyBounds() override;
    vcl::Color DefaultColor() const override { return clWindow; }

private:
    void UpdateScrollBar();
    QScrollBar* scroll_;
    bool applying_ = false;
};

}  // namespace vcl::qt
