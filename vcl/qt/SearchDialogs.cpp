// The search list dialogs (one row, several rows) with their filter box, and the find dialog.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "vcl/SearchText.h"
#include "vcl/Application.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/Looks.h"
#include "vcl/qt/QtDialogs.h"

namespace vcl::qt {

namespace {

// Three modal questions about a search list, each answered with nullopt on cancel. PickOne and
// PickMany share SearchDialog, which fills its table once and then only hides and shows rows as
// the filter text changes. A table row therefore keeps the number of its row in the list, and that
// number is what Chosen and Marked hand back. Find builds a small dialog of its own and remembers
// the chosen column per window.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The list, its filter box and the OK/Cancelar buttons. With `checks` the first column holds a
// check box per row.
class SearchDialog : public QDialog {
public:
    SearchDialog(const vcl::SearchList& list, bool checks) : QDialog(DialogParent()) {
        setObjectName(checks ? "flxSearchMany" : "flxSearch");
        setWindowTitle(Q(list.title));
        auto* layout = new QVBoxLayout(this);
        filter_ = new QLineEdit(this);
        filter_->setObjectName("filter");
        filter_->setPlaceholderText("Filtrar");
        // Routes the box's key presses through eventFilter below before the box handles them.
        filter_->installEventFilter(this);
        layout->addWidget(filter_);

        // Sorting stays off: row r of the table must remain row r of the list, as the answers are
        // row numbers.
        table_ = new QTableWidget(static_cast<int>(list.rows.size()), static_cast<int>(list.columns.size()), this);
        table_->setObjectName("list");
        QStringList titles;
        for (const std::string& c : list.columns) titles << Q(c);
        table_->setHorizontalHeaderLabels(titles);
        table_->verticalHeader()->hide();
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->setSelectionMode(QAbstractItemView::SingleSelection);
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int r = 0; r < table_->rowCount(); ++r) {
            const auto& row = list.rows[static_cast<size_t>(r)];
            // A row shorter than the columns leaves cells without an item, and surplus cells are
            // ignored. The other methods therefore test each item for null.
            for (int c = 0; c < table_->columnCount() && c < static_cast<int>(row.size()); ++c) {
                auto* item = new QTableWidgetItem(Q(row[static_cast<size_t>(c)]));
                if (checks && c == 0) {
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                    // Qt draws a check box only for an item that has a check state, so the
                    // unchecked state is set as well.
                    item->setCheckState(Qt::Unchecked);
                }
                table_->setItem(r, c, item);
            }
        }
        table_->resizeColumnsToContents();
        table_->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(table_);

        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton("OK", QDialogButtonBox::AcceptRole);
        buttons->addButton("Cancelar", QDialogButtonBox::RejectRole);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // With check boxes the answer is the ticked rows, so a double click closes only the single
        // choice.
        if (!checks) connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
        connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) { Filter(text); });
        resize(Scaled(520), Scaled(360));
        // Gives OK a row to answer with from the start.
        SelectFirstShown();
    }

    // A row number outside the table has no item and is passed over.
    void Mark(const std::vector<int>& rows) {
        for (int r : rows)
            if (QTableWidgetItem* item = table_->item(r, 0)) item->setCheckState(Qt::Checked);
    }

    std::optional<int> Chosen() const {
        const int row = table_->currentRow();
        // The current row can be hidden by the filter, and a row the user cannot see does not
        // count as chosen.
        if (row < 0 || table_->isRowHidden(row)) return std::nullopt;
        return row;
    }

    // Hidden rows count too, since filtering leaves the ticks alone: tick row 5, filter for
    // something else, tick row 2, and the answer is 2, 5, in list order.
    std::vector<int> Marked() const {
        std::vector<int> rows;
        for (int r = 0; r < table_->rowCount(); ++r)
            if (QTableWidgetItem* item = table_->item(r, 0); item && item->checkState() == Qt::Checked) rows.push_back(r);
        return rows;
    }

protected:
    // Up and Down in the filter box move through the list, so the keyboard alone can choose.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == filter_ && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                Step(key == Qt::Key_Down ? 1 : -1);
                // The key ends here; other keys go on to the box, so typing still filters.
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    void Filter(const QString& text) {
        for (int r = 0; r < table_->rowCount(); ++r) {
            // An empty filter shows each row. Otherwise one matching cell is enough and ends the
            // inner loop: "ana" keeps a row with the cells "10" and "Mariana".
            bool shown = text.isEmpty();
            for (int c = 0; c < table_->columnCount() && !shown; ++c)
                if (QTableWidgetItem* item = table_->item(r, c))
                    shown = vcl::SearchContains(item->text().toStdString(), text.toStdString());
            table_->setRowHidden(r, !shown);
        }
        // The current row stays while it is still shown; otherwise the choice moves to the first
        // row that is.
        if (!Chosen()) SelectFirstShown();
    }

    void SelectFirstShown() {
        for (int r = 0; r < table_->rowCount(); ++r)
            if (!table_->isRowHidden(r)) {
                table_->selectRow(r);
                return;
            }
        table_->clearSelection();
        // With no row shown there is no current row either, so Chosen answers nullopt and Step
        // starts from -1.
        table_->setCurrentCell(-1, -1);
    }

    // Skips hidden rows: from row 1 with rows 2 and 3 hidden, a step down selects row 4. Past
    // either end the selection stays where it is, without wrapping round.
    void Step(int step) {
        for (int r = table_->currentRow() + step; r >= 0 && r < table_->rowCount(); r += step)
            if (!table_->isRowHidden(r)) {
                table_->selectRow(r);
                return;
            }
    }

    QLineEdit* filter_;
    QTableWidget* table_;
};

}  // namespace

std::optional<int> QtSearchDialogs::PickOne(const vcl::SearchList& list) {
    SearchDialog dialog(list, false);
    if (ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
    // Also nullopt when OK is pressed while the filter hides every row.
    return dialog.Chosen();
}

std::optional<std::vector<int>> QtSearchDialogs::PickMany(const vcl::SearchList& list,
                                                          const std::vector<int>& marked) {
    SearchDialog dialog(list, true);
    dialog.Mark(marked);
    if (ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
    // OK with nothing ticked gives an empty list, which the caller can tell from a cancel.
    return dialog.Marked();
}

std::optional<vcl::FindRequest> QtSearchDialogs::Find(const vcl::SearchList& list) {
    QDialog dialog(DialogParent());
    dialog.setObjectName("flxFind");
    dialog.setWindowTitle(list.title.empty() ? QString("Procurar") : Q(list.title));
    auto* layout = new QFormLayout(&dialog);
    auto* column = new QComboBox(&dialog);
    column->setObjectName("column");
    for (const std::string& c : list.columns) column->addItem(Q(c));
    auto* text = new QLineEdit(&dialog);
    text->setObjectName("text");
    layout->addRow("Campo", column);
    layout->addRow("Procurar", text);
    // The column chosen last on this screen, and the focus in the text to find.
    QWidget* screen = nullptr;
    if (vcl::Form* form = vcl::Application().ActiveForm()) screen = WindowOf(*form);
    const auto remembered = findColumns_.find(screen);
    // The map is keyed by the window's address, which a later window may reuse; the QPointer is
    // null once the old window is gone, so its column is not taken over. The index is checked
    // because this list may have fewer columns than the last one.
    if (remembered != findColumns_.end() && remembered->second.first && remembered->second.second < column->count())
        column->setCurrentIndex(remembered->second.second);
    text->setFocus();
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancelar", QDialogButtonBox::RejectRole);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
    // Remembered only after OK, and only when there is a window to remember it for.
    if (screen) findColumns_[screen] = {screen, column->currentIndex()};
    // The column is its position in the list's columns, or -1 when the list has none.
    return vcl::FindRequest{column->currentIndex(), text->text().toStdString()};
}

}  // namespace vcl::qt
