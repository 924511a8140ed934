// Importing forecast entries from the spreadsheet form: every row checked with the entry screen's
// rules, every refused row named by its line, and nothing stored unless every row passes. The
// entries go through the application server, one change set of the entries table per company.
#pragma once
#include <istream>
#include <string>
#include <vector>

#include "vcl/DateTime.h"

namespace services {

class TNetConnection;

struct ImportEntry {
    int line = 0;
    std::string company, client;  // company and client codes, as stored
    vcl::TDateTime date = 0;
    double value = 0;  // rounded to cents
};

struct ImportRefusal {
    int line = 0;
    std::string reason;
};

struct ImportCheck {
    std::vector<ImportEntry> entries;    // the rows that passed, in the file's order
    std::vector<ImportRefusal> refused;  // by line
    bool Passed() const { return refused.empty(); }
};

// The most rows of one company a file may hold: what one change set may carry to the server.
constexpr std::size_t kImportMaxRowsPerCompany = 10000;

// Reads and checks the file. The header names the columns: the company ("Empresa"), the client
// by code ("Cliente" or "Código") or inscription ("Inscrição"), the date ("Data", dd/mm/yyyy)
// and the value ("Valor", decimal comma); other columns are left alone. Companies, clients and
// grants are read through the shared connection (dtmDBGeral) for the logged-in operator, the
// entries already stored through `server`, one call per company. An unreadable file raises
// vcl::Exception.
ImportCheck CheckImport(std::istream& csv, TNetConnection& server);

// Sends the entries of a check that passed, one change set per company, and gives how many were
// stored. When a company's set is refused (someone stored one of its entries meanwhile), the
// companies sent before it are taken out again and the refusal raises vcl::Exception.
long long StoreImport(const std::vector<ImportEntry>& entries, TNetConnection& server);

}  // namespace services
