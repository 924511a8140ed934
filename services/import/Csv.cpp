// The record reader of the spreadsheet form.
#include "services/import/Csv.h"
#include <iterator>
#include "vcl/Exceptions.h"

namespace services {

// Reads the whole stream into memory and splits it in one pass over the characters, the outer loop
// taking a record and the inner one its fields. Inside quotes, separators and line breaks are
// plain text.
std::vector<CsvRecord> ReadCsv(std::istream& in) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    std::vector<CsvRecord> records;
    int line = 1;
    while (i < text.size()) {
        CsvRecord record{line, {}};
        std::string field;
        bool quoted = false, endOfRecord = false;
        while (i < text.size() && !endOfRecord) {
            const char c = text[i++];
            if (quoted) {
                // A doubled quote is one quote of data: "a""b";c gives the fields a"b and c.
                if (c == '"' && i < text.size() && text[i] == '"') { field += '"'; ++i; }
                else if (c == '"') quoted = false;
                else { if (c == '\n') ++line; field += c; }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ';') {
                record.fields.push_back(std::move(field));
                field.clear();
            } else if (c == '\n') {
                // Breaks inside quotes are counted too, so later records keep their true line
                // numbers.
                ++line;
                endOfRecord = true;
            } else if (c != '\r' || i >= text.size() || text[i] != '\n') {
                field += c;
            }
        }
        if (quoted)
            throw vcl::Exception("Aspas abertas na linha " + std::to_string(record.line) +
                                 " não foram fechadas.");
        // The last field has no separator after it, so it is added here.
        record.fields.push_back(std::move(field));
        // A line holding just ";" has two fields and is kept.
        const bool blank = record.fields.size() == 1 && record.fields[0].find_first_not_of(" \t") == std::string::npos;
        if (!blank) records.push_back(std::move(record));
    }
    return records;
}

}  // namespace services
