// The search dialogs of a scenario: each dialog takes the next queued pick, the first row in which
// some column's text equals the value (one value per row for a list search), or a cancel.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "vcl/Dialogs.h"

namespace scenario {

class ScriptedSearch : public vcl::ISearchDialogs {
public:
    // Values to pick; empty: cancel the dialog.
    void Queue(std::vector<std::string> values) { picks_.push_back(std::move(values)); }
    int Pending() const { return static_cast<int>(picks_.size()); }

    // Each raises vcl::EUnscripted when nothing is queued, or when a value is in no row.
    std::optional<int> PickOne(const vcl::SearchList& list) override;
    std::optional<std::vector<int>> PickMany(const vcl::SearchList& list,
                                             const std::vector<int>& marked) override;
    // The find dialog: the column of the first cell that equals the value, and the value.
    std::optional<vcl::FindRequest> Find(const vcl::SearchList& list) override;

private:
    std::optional<std::vector<std::string>> Next(const vcl::SearchList& list);

    std::deque<std::vector<std::string>> picks_;
};

}  // namespace scenario
