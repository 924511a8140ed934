// The spreadsheet reader of the import tools on untrusted files: it either refuses the text with
// its own error or gives records numbered by the lines they start on, which, written back in the
// same form, read back as the same fields.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/Check.h"
#include "services/import/Csv.h"
#include "vcl/Exceptions.h"

namespace {

const std::string kByteOrderMark = "\xEF\xBB\xBF";

// Quoted when it holds a separator, quote or line end, when it would start the file with a
// byte-order mark, or when it is a record's only field and empty (a blank line is skipped).
std::string Field(const std::string& text, bool alone) {
    const bool quote = text.find_first_of(";\"\r\n") != std::string::npos || text.starts_with(kByteOrderMark) ||
                       (alone && text.empty());
    if (!quote) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::vector<services::CsvRecord> Read(const std::string& text) {
    std::istringstream in(text);
    return services::ReadCsv(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<services::CsvRecord> records;
    try {
        records = Read(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const vcl::Exception&) {
        return 0;
    }
    std::string written;
    int lastLine = 0;
    for (const services::CsvRecord& record : records) {
        FUZZ_CHECK(record.line > lastLine, "records are not numbered by increasing lines");
        FUZZ_CHECK(!record.fields.empty(), "a record without fields");
        lastLine = record.line;
        for (std::size_t i = 0; i < record.fields.size(); ++i)
            written += (i ? ";" : "") + Field(record.fields[i], record.fields.size() == 1);
        written += "\n";
    }
    std::vector<services::CsvRecord> again;
    try {
        again = Read(written);
    } catch (const vcl::Exception&) {
        FUZZ_CHECK(false, "written records cannot be read back");
    }
    FUZZ_CHECK(again.size() == records.size(), "written records read back as another number of records");
    for (std::size_t i = 0; i < records.size(); ++i)
        FUZZ_CHECK(again[i].fields == records[i].fields, "a record changes when written and read back");
    return 0;
}
