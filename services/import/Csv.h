// Reading the forecast's spreadsheet form: UTF-8 text, fields separated by ";", a field in double
// quotes when it holds ";", a quote or a line break (a quote inside doubled), a header line first.
#pragma once
#include <istream>
#include <string>
#include <vector>

namespace services {

struct CsvRecord {
    int line = 0;  // the line of the file the record starts on, counting from 1
    std::vector<std::string> fields;
};

// Every record of the text, the header included; a UTF-8 byte-order mark at the start is dropped,
// line ends may be "\n" or "\r\n", and blank lines are skipped. A quote left open at the end of
// the text raises vcl::Exception naming the line it opened on.
std::vector<CsvRecord> ReadCsv(std::istream& in);

}  // namespace services
