// The page layout of a report: first the report's lines (group headers, rows, totals), then the
// lines put on pages under the heading, with the open group headers repeated on a new page.
#include "services/report/ReportLayout.h"

#include <cmath>

#include "services/report/ReportCells.h"

namespace services::report {
namespace {

constexpr double kMargin = 36;
constexpr double kLine = 13;
constexpr double kIndent = 12;
constexpr double kTextSize = 9;
constexpr double kTitleSize = 13;
// Top of the first body line, 92. It must stay below the heading drawn by NewPage, whose last rule
// is at 36 + 51 = 87.
constexpr double kBodyTop = kMargin + 56;
constexpr double kFootHeight = 20;

// Money is summed in cents, so that a total is the sum of the values as they are shown.
using Cents = long long;
// Rounds to the nearest cent, half away from zero. In binary 19.99 * 100 falls just under 1999, so
// cutting off the fraction would lose a cent.
Cents ToCents(double value) { return std::llround(value * 100); }

// One entry of the report before pages exist. Building the full list first lets Place look one
// line ahead.
struct Line {
    enum Kind { GroupHeader, Row, GroupTotal, GrandTotal, Empty } kind;
    int level = 0;                  // the group of a header or total
    std::string text;               // a header's text, a total's label
    std::size_t row = 0;            // the row of a Row line
    std::vector<Cents> totals;      // per total column, for a total line
};

// Where each printed column starts: after the indent of every group.
struct Columns {
    double start = 0;
    std::vector<double> x;
    std::vector<std::size_t> totalColumns;  // indexes of the columns that are summed
};

// With two groups the columns start at 36 + 2 * 12 = 60; widths of 60 and 300 then put them at 60
// and 120. The order of totalColumns is also the order of every totals list.
Columns PlaceColumns(const ReportDefinition& definition) {
    Columns columns;
    columns.start = kMargin + kIndent * static_cast<double>(definition.groups.size());
    double x = columns.start;
    for (std::size_t i = 0; i < definition.columns.size(); ++i) {
        columns.x.push_back(x);
        x += definition.columns[i].width;
        if (definition.columns[i].total) columns.totalColumns.push_back(i);
    }
    return columns;
}

// Keys are compared as plain text, the default format of a cell. A null and an empty text
// therefore fall in the same group.
std::string GroupKey(const GroupDef& group, const ReportData& data, const std::vector<db::Value>& row) {
    CellDef key;
    key.field = group.field;
    return CellText(key, data, row, CellUse::Csv);
}

std::string HeaderText(const GroupDef& group, const ReportData& data, const std::vector<db::Value>& row) {
    std::string text;
    for (const CellDef& cell : group.header) {
        const std::string value = CellText(cell, data, row, CellUse::Printed);
        // A cell titled "Empresa" with value 12, then an untitled "ACME", gives "Empresa 12 -
        // ACME".
        text += (text.empty() ? "" : " - ") + (cell.title.empty() ? value : cell.title + " " + value);
    }
    return text;
}

// The report's lines, rows grouped as they come (the query orders them by the groups' fields).
std::vector<Line> ReportLines(const ReportDefinition& definition, const ReportData& data, const Columns& columns) {
    const std::size_t levels = definition.groups.size();
    const std::size_t sums = columns.totalColumns.size();
    std::vector<Line> lines;
    std::vector<std::string> keys(levels);
    std::vector<std::vector<Cents>> groupTotals(levels, std::vector<Cents>(sums, 0));
    std::vector<std::string> labels(levels);
    std::vector<Cents> grand(sums, 0);

    // Writes the totals of the open groups from the innermost out to `level`, then clears them for
    // the next group. The test comes before the decrement, so the unsigned counter stops correctly
    // at level 0. A total line is written even when no column is summed.
    const auto closeFrom = [&](std::size_t level) {
        for (std::size_t l = levels; l-- > level;) {
            lines.push_back({Line::GroupTotal, static_cast<int>(l), labels[l], 0, groupTotals[l]});
            groupTotals[l].assign(sums, 0);
        }
    };
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        const std::vector<db::Value>& row = data.rows[r];
        // Finds the outermost group whose value changed; `levels` means none did. For rows (A,1),
        // (A,2), (B,2) it is 0, then 1, then 0: the third row also reopens the inner group, though
        // its 2 is unchanged, because it belongs to a new outer group. The first row opens every
        // group without comparing, since its key could equal the empty initial one.
        std::size_t changed = levels;
        for (std::size_t l = 0; l < levels; ++l)
            if (r == 0 || GroupKey(definition.groups[l], data, row) != keys[l]) {
                changed = l;
                break;
            }
        // The old groups must be closed before the loop below replaces their labels and writes the
        // new headers.
        if (r > 0 && changed < levels) closeFrom(changed);
        for (std::size_t l = changed; l < levels; ++l) {
            const GroupDef& group = definition.groups[l];
            keys[l] = GroupKey(group, data, row);
            const std::string header = HeaderText(group, data, row);
            labels[l] = group.totalLabel.empty() ? "Total" : group.totalLabel;
            lines.push_back({Line::GroupHeader, static_cast<int>(l), header, 0, {}});
        }
        lines.push_back({Line::Row, static_cast<int>(levels), {}, r, {}});
        for (std::size_t s = 0; s < sums; ++s) {
            const Cents value = ToCents(CellNumber(definition.columns[columns.totalColumns[s]], data, row));
            // Every level has an open group at this point, so the row counts once in each level
            // and once in the grand total.
            for (std::vector<Cents>& totals : groupTotals) totals[s] += value;
            grand[s] += value;
        }
    }
    // The groups of the last row have no following change to close them.
    if (!data.rows.empty()) closeFrom(0);
    if (data.rows.empty()) lines.push_back({Line::Empty, 0, definition.emptyText, 0, {}});
    // Also written for a report without rows, after the empty text and with zero totals.
    if (sums > 0)
        lines.push_back({Line::GrandTotal, 0, definition.totalLabel.empty() ? "Total geral" : definition.totalLabel, 0, grand});
    return lines;
}

// Puts the lines on pages, keeping in y_ the top of the next free line. It holds references to the
// definition, data and heading, so these must outlive it.
class Pages {
public:
    Pages(const ReportDefinition& definition, const ReportData& data, const PageHeading& heading,
          const vcl::PaperSize& paper)
        : definition_(definition), data_(data), heading_(heading), columns_(PlaceColumns(definition)) {
        document_.title = definition.title;
        document_.paper = paper;
        // The lowest point a body line may reach. On paper 842 high this is 842 - 36 - 20 = 786,
        // so 53 lines of 13 fit from 92 down.
        bottom_ = paper.height - kMargin - kFootHeight;
    }

    vcl::PrintDocument Build() {
        // The steps depend on their order: Place needs the header slots and a current page, and
        // Foot needs the final page count. The document is moved out at the end, so an object
        // serves for one Build.
        const std::vector<Line> lines = ReportLines(definition_, data_, columns_);
        openHeaders_.assign(definition_.groups.size(), {});
        NewPage();
        for (std::size_t i = 0; i < lines.size(); ++i) Place(lines[i], i + 1 < lines.size() ? &lines[i + 1] : nullptr);
        Foot();
        return std::move(document_);
    }

private:
    vcl::PrintedPage& Page() { return document_.pages.back(); }

    void Text(double x, double y, double width, std::string text, bool bold = false,
              vcl::TextAlign align = vcl::TextAlign::Left, double size = kTextSize) {
        Page().texts.push_back({x, y, width, std::move(text), size, bold, align});
    }
    void Rule(double y) { Page().rules.push_back({kMargin, y, document_.paper.width - kMargin, y}); }
    double Width() const { return document_.paper.width - 2 * kMargin; }

    void NewPage() {
        document_.pages.emplace_back();
        const double half = Width() / 2;
        Text(kMargin, kMargin, half, definition_.title, true, vcl::TextAlign::Left, kTitleSize);
        Text(kMargin + half, kMargin + 3, half, "Impresso em " + heading_.printedAt, false, vcl::TextAlign::Right);
        Text(kMargin, kMargin + 20, half, heading_.subtitle);
        Text(kMargin + half, kMargin + 20, half, "Operador: " + heading_.operatorCode, false, vcl::TextAlign::Right);
        Rule(kMargin + 34);
        for (std::size_t i = 0; i < definition_.columns.size(); ++i) {
            const CellDef& column = definition_.columns[i];
            Text(columns_.x[i], kMargin + 38, column.width, column.title, true, Align(column));
        }
        Rule(kMargin + 51);
        // Every new page starts its body here, whatever position the previous page had reached.
        y_ = kBodyTop;
    }

    static vcl::TextAlign Align(const CellDef& cell) {
        return cell.rightAligned ? vcl::TextAlign::Right : vcl::TextAlign::Left;
    }

    // A new page when the line (with the next one, for a header) does not fit; the groups the
    // line belongs to get their headers again there.
    void Place(const Line& line, const Line* next) {
        // Asking for two lines keeps a header from being the last thing on a page, apart from the
        // line it introduces.
        const double needed = line.kind == Line::GroupHeader && next ? 2 * kLine : kLine;
        if (y_ + needed > bottom_) {
            NewPage();
            // How many outer headers to repeat. A header of level 1 repeats only level 0, as its
            // own comes next; a total of level 1 repeats levels 0 and 1, as it closes that group;
            // a row repeats all; the grand total and the empty text belong to no group.
            const std::size_t open = line.kind == Line::GroupHeader ? static_cast<std::size_t>(line.level)
                                     : line.kind == Line::GroupTotal ? static_cast<std::size_t>(line.level) + 1
                                     : line.kind == Line::Row       ? openHeaders_.size()
                                                                    : 0;
            for (std::size_t l = 0; l < open; ++l) Header(static_cast<int>(l), openHeaders_[l] + " (continuação)");
        }
        switch (line.kind) {
        case Line::GroupHeader:
            // Stored after the page check, so that a break before this header does not repeat the
            // text of the group that has just ended.
            openHeaders_[static_cast<std::size_t>(line.level)] = line.text;
            Header(line.level, line.text);
            break;
        case Line::Row: Row(data_.rows[line.row]); break;
        case Line::GroupTotal: Total(kMargin + kIndent * (line.level + 1), line); break;
        case Line::GrandTotal:
            Rule(y_ - 1);
            Total(kMargin, line);
            break;
        case Line::Empty:
            Text(kMargin, y_, Width(), line.text);
            y_ += kLine;
            break;
        }
    }

    void Header(int level, const std::string& text) {
        Text(kMargin + kIndent * level, y_, Width() - kIndent * level, text, true);
        y_ += kLine;
    }

    void Row(const std::vector<db::Value>& row) {
        for (std::size_t i = 0; i < definition_.columns.size(); ++i) {
            const CellDef& column = definition_.columns[i];
            Text(columns_.x[i], y_, column.width, CellText(column, data_, row, CellUse::Printed), false, Align(column));
        }
        y_ += kLine;
    }

    void Total(double x, const Line& line) {
        // The label runs up to the first summed column, or across the page when there is none, so
        // it stays clear of the amounts.
        const double labelWidth = (columns_.totalColumns.empty() ? Width() : columns_.x[columns_.totalColumns[0]] - x);
        Text(x, y_, labelWidth, line.text, true);
        for (std::size_t s = 0; s < columns_.totalColumns.size(); ++s) {
            const std::size_t i = columns_.totalColumns[s];
            // Entry s of the totals belongs to column totalColumns[s]; the cents become a money
            // value again only for display.
            Text(columns_.x[i], y_, definition_.columns[i].width,
                 MoneyText(static_cast<double>(line.totals[s]) / 100.0, CellUse::Printed), true, vcl::TextAlign::Right);
        }
        y_ += kLine;
        // Half a line of space separates outermost groups. The kind is tested too because the
        // grand total also has level 0.
        if (line.level == 0 && line.kind == Line::GroupTotal) y_ += kLine / 2;
    }

    // The page numbers, once the number of pages is known.
    void Foot() {
        const std::size_t count = document_.pages.size();
        // Six below the body's limit, so the foot rule never touches the last line.
        const double y = document_.paper.height - kMargin - kFootHeight + 6;
        for (std::size_t p = 0; p < count; ++p) {
            vcl::PrintedPage& page = document_.pages[p];
            page.rules.push_back({kMargin, y, document_.paper.width - kMargin, y});
            page.texts.push_back({kMargin, y + 3, Width() / 2, definition_.code, kTextSize, false, vcl::TextAlign::Left});
            page.texts.push_back({kMargin + Width() / 2, y + 3, Width() / 2,
                                  "Página " + std::to_string(p + 1) + " de " + std::to_string(count), kTextSize,
                                  false, vcl::TextAlign::Right});
        }
    }

    const ReportDefinition& definition_;
    const ReportData& data_;
    const PageHeading& heading_;
    const Columns columns_;
    vcl::PrintDocument document_;
    std::vector<std::string> openHeaders_;
    // Top of the next line to draw; whatever draws a body line moves it down.
    double y_ = 0;
    double bottom_ = 0;
};

}  // namespace

// The temporary lives until Build has returned, so its references to the arguments stay valid
// throughout.
vcl::PrintDocument LayOut(const ReportDefinition& definition, const ReportData& data,
                          const PageHeading& heading, const vcl::PaperSize& paper) {
    return Pages(definition, data, heading, paper).Build();
}

}  // namespace services::report
