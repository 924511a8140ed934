// Answering search dialogs from the queued picks.
#include "tools/scenario/ScriptedSearch.h"

namespace scenario {
namespace {

// Answers search dialogs from queued values in place of a user. PickOne, PickMany and Find each
// take the front entry of picks_ through Next, look its values up with Required, and keep the row
// or the column of the cell found. An empty entry cancels the dialog, while an empty queue or a
// value in no cell raises vcl::EUnscripted.
struct CellAt {
    int row, column;
};

std::optional<CellAt> FirstCell(const vcl::SearchList& list, const std::string& value) {
    // Rows are searched before columns: a value in row 0, column 2 and in row 1, column 0 gives
    // row 0.
    for (std::size_t r = 0; r < list.rows.size(); ++r)
        for (std::size_t c = 0; c < list.rows[r].size(); ++c)
            if (list.rows[r][c] == value) return CellAt{static_cast<int>(r), static_cast<int>(c)};
    return std::nullopt;
}

CellAt Required(const vcl::SearchList& list, const std::string& value) {
    if (auto cell = FirstCell(list, value)) return *cell;
    throw vcl::EUnscripted("the search \"" + list.title + "\" has no row showing \"" + value + "\"");
}

}  // namespace

std::optional<std::vector<std::string>> ScriptedSearch::Next(const vcl::SearchList& list) {
    if (picks_.empty())
        throw vcl::EUnscripted("the search \"" + list.title + "\" was shown with no pick queued");
    // The entry is used up even if the caller then refuses it, so the next dialog gets the next
    // pick.
    std::vector<std::string> values = std::move(picks_.front());
    picks_.pop_front();
    if (values.empty()) return std::nullopt;
    return values;
}

std::optional<int> ScriptedSearch::PickOne(const vcl::SearchList& list) {
    const auto values = Next(list);
    if (!values) return std::nullopt;
    if (values->size() != 1)
        throw vcl::EUnscripted("the search \"" + list.title + "\" takes one row, not a list");
    return Required(list, values->front()).row;
}

std::optional<std::vector<int>> ScriptedSearch::PickMany(const vcl::SearchList& list,
                                                         const std::vector<int>&) {
    const auto values = Next(list);
    if (!values) return std::nullopt;
    std::vector<int> rows;
    // Rows come back in the order of the values, repeats included; one missing value fails the
    // whole pick.
    for (const std::string& value : *values) rows.push_back(Required(list, value).row);
    return rows;
}

std::optional<vcl::FindRequest> ScriptedSearch::Find(const vcl::SearchList& list) {
    const auto values = Next(list);
    if (!values) return std::nullopt;
    if (values->size() != 1)
        throw vcl::EUnscripted("the find dialog \"" + list.title + "\" takes one value, not a list");
    return vcl::FindRequest{Required(list, values->front()).column, values->front()};
}

}  // namespace scenario
