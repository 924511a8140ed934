// Reading a ";"-separated UTF-8 file with a header line, as spreadsheets save it: a field may be
// quoted ("a;b", with "" for a quote), a byte-order mark and CR line ends are taken in stride.
#pragma once
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace flxdb {

struct CsvLine {
    int number = 0;  // counted from 1, the header included
    std::vector<std::string> fields;
    std::string error;  // set when the line cannot be split (a quote left open)
};

class CsvReader {
public:
    explicit CsvReader(std::istream& in) : in_(in) {}
    // The next line that is not blank; nullopt at the end of the file.
    std::optional<CsvLine> next();

private:
    std::istream& in_;
    int number_ = 0;
};

}  // namespace flxdb
