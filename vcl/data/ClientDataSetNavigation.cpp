// Moving through an in-memory table and locating rows by key fields.
#include <algorithm>

#include "vcl/SameText.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/FieldConvert.h"

namespace vcl {
namespace {

// Moves the cursor of an in-memory table and finds rows by field values. First, Last and MoveBy
// require an active table, call LeaveRow, and then hand a row inside the table to MoveTo, which
// sets cursor_, eof_ and bof_ and raises the scroll events. Locate sets those three itself, after
// resolving the key fields and converting the wanted values, so a value that will not convert
// raises before the current row is left.
bool SameKeyText(const std::string& a, const std::string& b, bool caseInsensitive) {
    return caseInsensitive ? SameText(a, b) : a == b;
}

// Empty parts are kept: "A; B" gives "A" and "B", while "A;" gives "A" and an empty name. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> SplitNames(std::string_view names) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t semicolon = names.find(';');
        std::string_view part = names.substr(0, semicolon);
        const std::size_t begin = part.find_first_not_of(' ');
        part = begin == std::string_view::npos ? std::string_view{} : part.substr(begin, part.find_last_not_of(' ') - begin + 1);
        parts.push_back(part);
        if (semicolon == std::string_view::npos) return parts;
        names.remove_prefix(semicolon + 1);
    }
}

// Text fields compare null and empty text as the same: both mean "no text".
bool SameValue(const Value& stored, const Value& wanted, bool caseInsensitive) {
    const auto* storedText = std::get_if<std::string>(&stored);
    const auto* wantedText = std::get_if<std::string>(&wanted);
    if (storedText || wantedText) {
        static const std::string kEmpty;
        // The side that is not text must be null; text against a number is a mismatch, not an
        // error.
        if ((!storedText && !IsNullValue(stored)) || (!wantedText && !IsNullValue(wanted))) return false;
        return SameKeyText(storedText ? *storedText : kEmpty, wantedText ? *wantedText : kEmpty, caseInsensitive);
    }
    return stored == wanted;
}

}  // namespace

// Both flags are set before NotifyScrolled and AfterScroll, so listeners see the new row and its
// flags together. When the row stays the same only the flags change and no event is raised, as
// when Next is called on the last row.
void ClientDataSet::MoveTo(int row, bool eof, bool bof) {
    if (row != cursor_) {
        Fire(BeforeScroll);
        const int distance = row - cursor_;
        cursor_ = row;
        eof_ = eof;
        bof_ = bof;
        NotifyScrolled(distance);
        Fire(AfterScroll);
    } else {
        eof_ = eof;
        bof_ = bof;
    }
}

void ClientDataSet::First() {
    RequireActive();
    LeaveRow();
    if (rows_.empty()) return;
    MoveTo(0, false, true);
}

void ClientDataSet::Last() {
    RequireActive();
    LeaveRow();
    if (rows_.empty()) return;
    MoveTo(RowCount() - 1, true, false);
}

void ClientDataSet::Next() { MoveBy(1); }

void ClientDataSet::Prior() { MoveBy(-1); }

int ClientDataSet::MoveBy(int distance) {
    RequireActive();
    LeaveRow();
    if (rows_.empty()) return 0;
    const long wanted = static_cast<long>(cursor_) + distance;
    // With 10 rows and the cursor at 8, MoveBy(5) wants 13, stops at 9, sets eof_ and returns 1.
    // Landing exactly on row 9 leaves eof_ false, because nothing was cut off.
    const int target = static_cast<int>(std::clamp<long>(wanted, 0, RowCount() - 1));
    const int from = cursor_;
    MoveTo(target, wanted > target, wanted < target);
    return cursor_ - from;
}

// The first row from the top that matches every key wins, wherever the cursor stands. Without a
// match the cursor and flags are not set here, though LeaveRow has already run.
bool ClientDataSet::Locate(std::string_view keyFields, const std::vector<Value>& values, LocateOptions options) {
    RequireActive();
    std::vector<const Field*> keys;
    for (std::string_view name : SplitNames(keyFields)) keys.push_back(&FieldByName(name));
    if (keys.size() != values.size())
        Fail("Locate com " + std::to_string(keys.size()) + " campos e " + std::to_string(values.size()) + " valores.");
    std::vector<Value> wanted;
    wanted.reserve(values.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Text for a text field is taken as given: a text longer than the field simply matches nothing.
        const bool asGiven = keys[i]->DataType() == FieldType::String && std::holds_alternative<std::string>(values[i]);
        // Conversion gives the wanted value the stored type, so the text "10" can match 10 in a
        // number field.
        wanted.push_back(asGiven ? values[i] : detail::ConvertForField(*keys[i], values[i]));
    }
    LeaveRow();

    const bool caseInsensitive = options.Has(loCaseInsensitive);
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const StoredRow& row) {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!SameValue(row.values[keys[i]->Index()], wanted[i], caseInsensitive)) return false;
        return true;
    });
    if (found == rows_.end()) return false;
    // Unlike MoveTo, this raises the scroll events even when the row found is the current one.
    Fire(BeforeScroll);
    cursor_ = static_cast<int>(found - rows_.begin());
    eof_ = bof_ = false;
    NotifyScrolled(0);
    Fire(AfterScroll);
    return true;
}

}  // namespace vcl
