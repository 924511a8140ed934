// The rows of an import: columns found by their header, each row checked in the entry screen's
// order (company, client, date, value), then against the other rows and the stored entries.
#include "services/import/ForecastImport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "services/DBGeral.h"
#include "services/Rounding.h"
#include "services/Text.h"
#include "services/access/OperatorAccess.h"
#include "services/import/Csv.h"
#include "services/net/CheckResultServ.h"
#include "services/net/TNetConnection.h"
#include "vcl/Exceptions.h"
#include "vcl/Formats.h"
#include "wire/ChangeSet.h"
#include "wire/EntryTables.h"

namespace services {
namespace {

using nlohmann::json;

// What the server keeps: years 1900 to 9999, values below 10^13.
constexpr int kFirstYear = 1900;
// Checks a spreadsheet of forecast entries and stores the accepted ones on the server, in two
// separate steps. CheckImport passes each row through CheckRow, drops repeats within the file and
// rows over the company limit, then asks the server which entries it already has. The outcome is a
// list of entries and a list of refusals with their lines, and nothing is written. StoreImport
// takes such entries and sends one change set per company, deleting what it had already stored if
// a later company is refused.
constexpr double kValueLimit = 1e13;

struct Columns {
    // -1 stands for a column the header does not have; Field turns it into empty text.
    int company = -1, code = -1, inscription = -1, date = -1, value = -1;
};

bool HeaderIs(const std::string& header, std::initializer_list<const char*> names) {
    const std::string trimmed = Ajusta(header, 0);
    for (const char* name : names)
        if (SameText(trimmed, name)) return true;
    return false;
}

Columns FindColumns(const CsvRecord& header) {
    Columns c;
    for (int i = 0; i < static_cast<int>(header.fields.size()); ++i) {
        const std::string& h = header.fields[static_cast<std::size_t>(i)];
        // The chain gives a header at most one slot, and a header it does not know gets none, so
        // extra columns in the file are ignored.
        int* slot = HeaderIs(h, {"Empresa", "CDEMPRESA"})                    ? &c.company
                    : HeaderIs(h, {"Cliente", "Código", "Codigo", "CDCLIENTE"}) ? &c.code
                    : HeaderIs(h, {"Inscrição", "Inscricao", "NRINSJURCLIE"})   ? &c.inscription
                    : HeaderIs(h, {"Data", "DTPREVENTR"})                        ? &c.date
                    : HeaderIs(h, {"Valor", "VRPREVENTR"})                       ? &c.value
                                                                                 : nullptr;
        // The first matching column wins. With both "Data" and "DTPREVENTR" in the header, the one
        // further left is used.
        if (slot && *slot < 0) *slot = i;
    }
    auto require = [](int at, const char* name) {
        if (at < 0) throw vcl::Exception(std::string("O cabeçalho do arquivo não tem a coluna ") + name + ".");
    };
    require(c.company, "Empresa");
    // One way of naming the client is enough, so a file may bring the code, the inscription or
    // both.
    if (c.code < 0 && c.inscription < 0)
        throw vcl::Exception("O cabeçalho do arquivo não tem a coluna Cliente nem a coluna Inscrição.");
    require(c.date, "Data");
    require(c.value, "Valor");
    return c;
}

std::string Digits(const std::string& text) {
    std::string out;
    // Dropping everything but digits lets inscriptions match however they are punctuated:
    // "12.345-6" and "123456" are the same key.
    for (char ch : text)
        if (ch >= '0' && ch <= '9') out += ch;
    return out;
}

// Companies, clients and grants, each read once for the whole file.
class References {
public:
    // The tables are loaded up front so that checking a row needs no query for its company or
    // client. The cells must be text, since std::get raises on another type.
    References() {
        db::Connection& conn = dtmDBGeral().adcGeral();
        for (const auto& row : conn.query("SELECT CDEMPRESA FROM EMPRESA").rows)
            companies_.insert(std::get<std::string>(row[0]));
        for (const auto& row : conn.query("SELECT CDCLIENTE, NRINSJURCLIE FROM CLIENTE").rows) {
            const auto& code = std::get<std::string>(row[0]);
            codes_.insert(code);
            // The multimap keeps clients that share an inscription, which is how Client can tell
            // that a number is ambiguous.
            byInscription_.emplace(Digits(std::get<std::string>(row[1])), code);
        }
    }
    bool Company(const std::string& code) const { return companies_.count(code) > 0; }
    bool Granted(const std::string& company) {
        // The answer is remembered, refusals included, so access is asked once per company and not
        // once per row.
        const auto known = granted_.find(company);
        if (known != granted_.end()) return known->second;
        return granted_[company] = AcessoOperEmpresa(Operador(), company);
    }
    // The client a code or an inscription names, or nothing.
    std::optional<std::string> Client(const std::string& code, const std::string& inscription) const {
        // An exact code takes precedence over the inscription, even if the inscription belongs to
        // another client.
        if (!code.empty() && codes_.count(code)) return code;
        // The code column is tried last as an inscription, for files that put that number there.
        // Text without digits, or digits shared by two clients, names nobody, and the search goes
        // on to the next text.
        for (const std::string& text : {inscription, code}) {
            const std::string digits = Digits(text);
            if (digits.empty() || byInscription_.count(digits) != 1) continue;
            return byInscription_.find(digits)->second;
        }
        return std::nullopt;
    }

private:
    std::set<std::string> companies_, codes_;
    std::multimap<std::string, std::string> byInscription_;
    std::map<std::string, bool> granted_;
};

std::string Field(const CsvRecord& r, int at) {
    // A row shorter than the header reads as having empty cells, so it is refused for the missing
    // value rather than reading past its end.
    return at >= 0 && at < static_cast<int>(r.fields.size()) ? Ajusta(r.fields[static_cast<std::size_t>(at)], 0) : "";
}

// The row as an entry, or the reason it is refused.
std::variant<ImportEntry, std::string> CheckRow(const CsvRecord& r, const Columns& c, References& refs) {
    // The first failed check ends the row, so a row with several errors reports one reason. The
    // company must be known before its grant is looked up.
    ImportEntry e;
    e.line = r.line;
    e.company = Ajusta(Field(r, c.company), 2);
    if (e.company.empty()) return std::string("Empresa deve ser informada.");
    if (!refs.Company(e.company)) return std::string("Empresa não cadastrada.");
    if (!refs.Granted(e.company)) return std::string("Empresa não relacionada ao operador logado.");

    const std::string code = Field(r, c.code), inscription = Field(r, c.inscription);
    if (code.empty() && inscription.empty()) return std::string("Cliente deve ser informado.");
    const auto client = refs.Client(code, inscription);
    if (!client) return std::string("Cliente não cadastrado.");
    e.client = *client;

    const std::string dateText = Field(r, c.date);
    if (dateText.empty()) return std::string("Data deve ser informada.");
    const auto date = vcl::ParseDate(dateText);
    // A text that is no date and a date before 1900 get the same refusal, which quotes the text as
    // it was given.
    if (!date || vcl::DecodeDate(*date).year < kFirstYear)
        return "'" + dateText + "' não é uma data válida.";
    e.date = *date;

    const std::string valueText = Field(r, c.value);
    if (valueText.empty()) return std::string("Valor deve ser informado.");
    const auto value = vcl::ParseFloat(valueText);
    if (!value || std::abs(*value) >= kValueLimit) return "'" + valueText + "' não é um valor válido.";
    e.value = RoundDec(*value, 2);
    // Tested after rounding, so a value such as 0.004, which becomes 0.00, is refused as well.
    if (e.value <= 0) return std::string("Valor deve ser maior que zero.");
    return e;
}

using EntryKey = std::tuple<std::string, std::string, vcl::TDateTime>;

// The keys of the entries the server already holds for the companies of `entries`, one call per
// company over the dates its rows span.
std::set<EntryKey> StoredKeys(const std::vector<ImportEntry>& entries, TNetConnection& server) {
    std::map<std::string, std::pair<vcl::TDateTime, vcl::TDateTime>> spans;
    for (const auto& e : entries) {
        // A company's first row opens a span of one day and later rows widen it. Rows dated 3, 10
        // and 5 March give 3 to 10 March, whatever their order in the file.
        auto [it, fresh] = spans.try_emplace(e.company, e.date, e.date);
        it->second.first = std::min(it->second.first, e.date);
        it->second.second = std::max(it->second.second, e.date);
    }
    std::set<EntryKey> keys;
    // Without entries there are no spans, and the server is not called.
    for (const auto& [company, span] : spans) {
        const vcl::CheckedPacket packet = CheckPacketServ(
            server.AppServerText("GetPrevisaoPeriodo", {company, span.first, span.second}));
        // The first three columns are company, client and date, in the order of EntryKey. All
        // three must be equal for an entry to count as stored.
        for (const vcl::Row& row : packet.Packet().rows)
            keys.emplace(std::get<std::string>(row[0]), std::get<std::string>(row[1]), std::get<double>(row[2]));
    }
    return keys;
}

// One change set of the entries table: each entry inserted, or deleted again. The inserts name
// the import as their origin, for the server's history.
json ChangeSet(const std::vector<const ImportEntry*>& entries, bool remove) {
    // A removal is sent without an origin.
    wire::ChangeSet set{wire::tables::cliente_data, {}, remove ? "" : wire::origin::import};
    for (const ImportEntry* e : entries) {
        // The cells follow the order company, client, date and value. A delete carries the row in
        // the first of the two row places and an insert in the second, with the other left empty.
        vcl::Row row{e->company, e->client, e->date, e->value};
        set.changes.push_back(remove ? wire::RowChange{wire::ChangeOp::Delete, std::move(row), {}}
                                     : wire::RowChange{wire::ChangeOp::Insert, {}, std::move(row)});
    }
    return wire::write_change_set(set);
}

}  // namespace

ImportCheck CheckImport(std::istream& csv, TNetConnection& server) {
    const std::vector<CsvRecord> records = ReadCsv(csv);
    if (records.empty()) throw vcl::Exception("O arquivo está vazio.");
    // The header is checked before the reference tables are read, so a wrong file fails without a
    // query.
    const Columns columns = FindColumns(records.front());
    References refs;
    ImportCheck check;
    std::map<EntryKey, int> firstLine;
    std::map<std::string, std::size_t> perCompany;
    // Record 0 is the header, so rows start at 1.
    for (std::size_t i = 1; i < records.size(); ++i) {
        auto outcome = CheckRow(records[i], columns, refs);
        if (auto* reason = std::get_if<std::string>(&outcome)) {
            check.refused.push_back({records[i].line, *reason});
            continue;
        }
        ImportEntry& e = std::get<ImportEntry>(outcome);
        const auto [at, fresh] = firstLine.try_emplace({e.company, e.client, e.date}, e.line);
        if (!fresh) {
            check.refused.push_back({e.line, "Empresa, cliente e data repetem os da linha " +
                                                 std::to_string(at->second) + "."});
        } else if (++perCompany[e.company] > kImportMaxRowsPerCompany) {
            // Repeated rows are not counted, because the branch above takes them first. The row
            // that reaches the limit exactly is accepted and the next one is refused.
            check.refused.push_back({e.line, "A empresa " + e.company + " passa de " +
                                                 std::to_string(kImportMaxRowsPerCompany) +
                                                 " linhas, o limite de uma importação."});
        } else {
            check.entries.push_back(std::move(e));
        }
    }
    // Asked once the loop is over, when the full span of dates of each company is known.
    const std::set<EntryKey> stored = StoredKeys(check.entries, server);
    std::vector<ImportEntry> fresh;
    for (auto& e : check.entries) {
        if (stored.count({e.company, e.client, e.date}))
            check.refused.push_back({e.line, "Data já cadastrada para empresa e cliente informados."});
        else
            fresh.push_back(std::move(e));
    }
    check.entries = std::move(fresh);
    std::stable_sort(check.refused.begin(), check.refused.end(),
                     [](const ImportRefusal& a, const ImportRefusal& b) { return a.line < b.line; });
    return check;
}

long long StoreImport(const std::vector<ImportEntry>& entries, TNetConnection& server) {
    std::map<std::string, std::vector<const ImportEntry*>> byCompany;
    // The groups hold pointers into the caller's list, which must stay unchanged until this
    // function returns.
    for (const auto& e : entries) byCompany[e.company].push_back(&e);
    std::vector<const std::vector<const ImportEntry*>*> sent;
    long long stored = 0;
    for (const auto& [company, rows] : byCompany) {
        try {
            // The rows of a company travel in one change set. The count is added after the reply
            // has been checked.
            stored += CheckResultServ(server.AppServer("SetClienteData", {ChangeSet(rows, false)}))
                          .at("applied").get<long long>();
            // Noted only after the server accepted the company, so the undo below leaves out the
            // one that failed.
            sent.push_back(&rows);
        } catch (const vcl::Exception& refusal) {
            // Change sets are separate per company, so the earlier ones are already stored and
            // have to be deleted row by row with the same keys and values. If the third company is
            // refused, the first two are removed before the exception goes on to the caller.
            for (const auto* done : sent)
                CheckResultServ(server.AppServer("SetClienteData", {ChangeSet(*done, true)}));
            throw vcl::Exception("Empresa " + company + ": " + refusal.what() +
                                 " Nada foi importado.");
        }
    }
    return stored;
}

}  // namespace services
