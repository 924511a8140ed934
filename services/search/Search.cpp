// Search routines over the platform's search dialogs.
#include "services/search/Search.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "services/Text.h"
#include "vcl/Dialogs.h"
#include "vcl/Exceptions.h"
#include "vcl/SearchText.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"

namespace services {
namespace {

// Lets the user pick or find rows of a client dataset through the platform's search dialogs.
// Pesquisar, PesquisaLista and Procura first ask HasRowsToList whether the table can be listed,
// then ListOf copies its display texts into a SearchList for the dialog. The dialogs answer with
// positions in that copy, which match the table's row positions, so a pick becomes a cursor move
// in MoveToRow or a key in the returned list. Positions are range-checked before use.
struct Titles {
    std::string title;
    std::string emptyList;
};

// Splits at the first bar: "Cliente|Vazio" gives "Cliente" and "Vazio", and a later bar stays in
// the second text. Without a bar the empty-list text is empty.
Titles SplitTitles(const std::string& titles) {
    const auto bar = titles.find('|');
    if (bar == std::string::npos) return {titles, {}};
    return {titles.substr(0, bar), titles.substr(bar + 1)};
}

vcl::ClientDataSet& TableOf(vcl::DataSource& source) {
    vcl::ClientDataSet* table = source.DataSet();
    if (!table) throw vcl::EDatabaseError("A fonte de dados da pesquisa não tem tabela.");
    return *table;
}

// The rows are listed by position and the pick moves to that position, which only holds while
// no new or changed row is pending (leaving it would post or drop it and shift the rows).
bool HasRowsToList(const vcl::ClientDataSet& table) {
    // A closed table counts as having no rows. The state is tested before emptiness, so a pending
    // insert raises even in a table with no other rows.
    if (!table.Active()) return false;
    if (table.State() != vcl::dsBrowse)
        throw vcl::EDatabaseError("Confirme ou cancele a edição antes de pesquisar.");
    return !table.IsEmpty();
}

vcl::SearchList ListOf(const vcl::ClientDataSet& table, const std::string& title, bool allFields) {
    vcl::SearchList list;
    list.title = title;
    // Headings and cells are both built from this list, so column i of every row belongs to
    // heading i.
    std::vector<const vcl::Field*> shown;
    for (const vcl::Field& field : table.Fields()) {
        if (!allFields && !field.Visible()) continue;
        shown.push_back(&field);
        list.columns.push_back(field.DisplayLabel());
    }
    if (!table.Active()) return list;
    for (int row = 0; row < table.RowCount(); ++row) {
        std::vector<std::string> texts;
        for (const vcl::Field* field : shown) texts.push_back(table.DisplayTextAt(row, *field));
        list.rows.push_back(std::move(texts));
    }
    return list;
}

// MoveBy takes a distance, not a position: from row 4 to row 7 it is called with 3.
void MoveToRow(vcl::ClientDataSet& table, int row) {
    if (row != table.RowIndex()) table.MoveBy(row - table.RowIndex());
}

}  // namespace

// " A, ,B" gives "A" and "B"; blanks inside a key are kept. The last item ends at the list's size,
// so `start` then passes it and the loop stops, also for an empty list.
std::vector<std::string> KeysOfList(const std::string& list) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string key = list.substr(start, end - start);
        const auto first = key.find_first_not_of(' ');
        if (first != std::string::npos) keys.push_back(key.substr(first, key.find_last_not_of(' ') - first + 1));
        start = end + 1;
    }
    return keys;
}

bool Pesquisar(vcl::DataSource& source, const std::string& titles, bool allFields, bool reportEmpty) {
    vcl::ClientDataSet& table = TableOf(source);
    const Titles parts = SplitTitles(titles);
    if (!HasRowsToList(table)) {
        if (reportEmpty) vcl::Dialogs().ShowMessage(parts.emptyList);
        return false;
    }
    const std::optional<int> row = vcl::SearchDialogs().PickOne(ListOf(table, parts.title, allFields));
    if (!row || *row < 0 || *row >= table.RowCount()) return false;
    MoveToRow(table, *row);
    return true;
}

bool PesquisaLista(vcl::DataSource& source, const std::string& keyField, const std::string& title,
                   bool allFields, std::string& list) {
    vcl::ClientDataSet& table = TableOf(source);
    const vcl::Field& key = table.FieldByName(keyField);
    const Titles parts = SplitTitles(title);
    // HasRowsToList comes first in the condition so that a pending edit raises even when no
    // empty-list text was given. Without that text an empty table still opens the dialog, with no
    // rows.
    if (!HasRowsToList(table) && !parts.emptyList.empty()) {
        vcl::Dialogs().ShowMessage(parts.emptyList);
        return false;
    }
    const vcl::SearchList rows = ListOf(table, parts.title, allFields);
    // Kept parallel to `rows`: keys[i] belongs to listed row i. Reading by row index leaves the
    // table's position alone.
    std::vector<std::string> keys;
    for (int row = 0; row < static_cast<int>(rows.rows.size()); ++row)
        keys.push_back(table.DisplayTextAt(row, key));

    const std::vector<std::string> listed = KeysOfList(list);
    // Rows sharing a marked key all come marked. A key that no row has marks nothing, so it is
    // absent from the list after confirmation.
    const std::set<std::string> marked(listed.begin(), listed.end());
    std::vector<int> chosen;
    for (int row = 0; row < static_cast<int>(keys.size()); ++row)
        if (marked.count(keys[row])) chosen.push_back(row);

    std::optional<std::vector<int>> picked = vcl::SearchDialogs().PickMany(rows, chosen);
    if (!picked) return false;

    chosen = std::move(*picked);
    // Sorting the row numbers gives table order whatever the order of marking, and puts repeats
    // side by side for `unique`: 3, 1, 3 becomes 1, 3.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    std::string result;
    for (int row : chosen) {
        if (row < 0 || row >= static_cast<int>(keys.size())) continue;
        if (!result.empty()) result += ',';
        result += keys[row];
    }
    list = result;
    return true;
}

bool Procura(vcl::ClientDataSet& table) {
    if (!HasRowsToList(table)) return false;
    const vcl::SearchList list = ListOf(table, "Procurar", false);
    const std::optional<vcl::FindRequest> request = vcl::SearchDialogs().Find(list);
    // The column is a position among the visible fields passed to ListOf, not among all the
    // table's fields.
    if (!request || request->column < 0 || request->column >= static_cast<int>(list.columns.size()))
        return false;
    // The search starts at the first row rather than the current one, so repeating a request finds
    // the same row again.
    for (int row = 0; row < static_cast<int>(list.rows.size()); ++row) {
        if (vcl::SearchStartsWith(list.rows[row][request->column], request->text)) {
            MoveToRow(table, row);
            return true;
        }
    }
    vcl::Dialogs().ShowMessage("Registro não encontrado.");
    return false;
}

}  // namespace services
