// Demonstration data, generated from a seed with a generator of our own so that the same seed
// gives the same data on every platform.
#include "db/Demo.h"
#include <array>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>
#include "wire/Calendar.h"

namespace db {
namespace {

// The whole state is one 64-bit number, so every draw depends on the seed and the number of draws
// before it. Adding, removing or reordering a draw changes all the data generated after it.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {  // splitmix64
        // The state moves on by a fixed step and only the copy in z is mixed. The arithmetic is
        // unsigned, so overflow wraps as intended.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must be positive, as zero would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: between(1, 3) is 1 + below(3), so 1, 2 or 3.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    template <class List> const auto& pick(const List& list) { return list[below(static_cast<int>(std::size(list)))]; }
private:
    std::uint64_t state_;
};

// Must be no less than the most clients drawn for a month (45), or the loop that collects distinct
// ones would never end.
constexpr int client_count = 320;
// Paired by position with company_names. The first code also serves load_demo as the sign that the
// data is already there.
constexpr std::array<const char*, 3> company_codes = {"01", "02", "03"};
constexpr std::array<const char*, 3> company_names = {
    "Comercial Paulista de Alimentos Ltda", "Distribuidora Mineira de Tecidos S.A.",
    "Gaúcha Indústria Metalúrgica Ltda"};

constexpr std::array<const char*, 24> first_names = {
    "Ana", "Bruno", "Carla", "Daniel", "Eduarda", "Felipe", "Gabriela", "Henrique",
    "Isabela", "João", "Juliana", "Lucas", "Mariana", "Marcos", "Natália", "Otávio",
    "Patrícia", "Rafael", "Renata", "Sérgio", "Tatiane", "Thiago", "Vanessa", "Vinícius"};
constexpr std::array<const char*, 20> surnames = {
    "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira",
    "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes",
    "Soares", "Fernandes", "Vieira", "Barbosa"};
constexpr std::array<const char*, 16> company_stems = {
    "Horizonte", "Nova Era", "Vale Verde", "Serra Azul", "Bandeirantes", "Litoral",
    "Planalto", "Aurora", "Primavera", "Cruzeiro", "Ipê", "Jequitibá",
    "Três Rios", "Boa Vista", "Estrela do Sul", "Atlântico"};
constexpr std::array<const char*, 10> activities = {
    "Comércio de Alimentos", "Materiais de Construção", "Transportes", "Serviços Médicos",
    "Tecnologia da Informação", "Indústria Têxtil", "Autopeças", "Distribuidora de Bebidas",
    "Papelaria e Informática", "Agropecuária"};
constexpr std::array<const char*, 4> company_suffixes = {"Ltda", "S.A.", "ME", "EIRELI"};

// The weights set how many digits are read, so a full number may be passed and its tail is
// ignored. For 123456789 with cpf_weights_1 the sum is 210, the rest 1 and the digit 0; with that
// 0 added, cpf_weights_2 gives 255, rest 2 and digit 9.
int check_digit(const std::string& digits, const std::vector<int>& weights) {
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) sum += (digits[i] - '0') * weights[i];
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

const std::vector<int> cpf_weights_1 = {10, 9, 8, 7, 6, 5, 4, 3, 2};
// One weight longer than the first list, because the second digit also covers the first check
// digit.
const std::vector<int> cpf_weights_2 = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> cnpj_weights_1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> cnpj_weights_2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

// True for an empty string too, so the validators test the length first.
bool all_digits(const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
}

bool all_same(const std::string& s) { return s.find_first_not_of(s[0]) == std::string::npos; }

std::string random_digits(Random& r, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + r.below(10));
    return s;
}

std::string make_cpf(Random& r) {
    std::string s;
    // Nine equal digits would yield a number of eleven equal ones, such as 11111111111, whose
    // check digits agree but which valid_cpf refuses.
    do s = random_digits(r, 9); while (all_same(s));
    s += static_cast<char>('0' + check_digit(s, cpf_weights_1));
    s += static_cast<char>('0' + check_digit(s, cpf_weights_2));
    return s;
}

// Needs no test for equal digits, since the fixed 0001 already holds two different ones.
std::string make_cnpj(Random& r) {
    std::string s = random_digits(r, 8) + "0001";  // the head office's branch number
    s += static_cast<char>('0' + check_digit(s, cnpj_weights_1));
    s += static_cast<char>('0' + check_digit(s, cnpj_weights_2));
    return s;
}

struct Client {
    std::string code, inscription, corporate_name, trade_name, person_type;
};

// The number gives only the code, 7 becoming CLI00007; the rest is drawn from r. The caller passes
// the same set for all clients so that no inscription repeats.
Client make_client(Random& r, int number, std::set<std::string>& inscriptions) {
    char code[16];
    std::snprintf(code, sizeof code, "CLI%05d", number);
    Client c;
    c.code = code;
    // Four values out of ten, so about 40% are persons, with a CPF and type F; the others get a
    // CNPJ and type J.
    const bool person = r.below(10) < 4;
    c.person_type = person ? 'F' : 'J';
    // insert reports false for an inscription already in the set, and another is then drawn.
    do c.inscription = person ? make_cpf(r) : make_cnpj(r);
    while (!inscriptions.insert(c.inscription).second);
    if (person) {
        const std::string first = r.pick(first_names);
        const std::string middle = r.pick(surnames), last = r.pick(surnames);
        c.corporate_name = first + " " + middle + " " + last;
        c.trade_name = first + " " + last;
    } else {
        const std::string stem = r.pick(company_stems);
        c.corporate_name = stem + " " + r.pick(activities) + " " + r.pick(company_suffixes);
        c.trade_name = stem;
    }
    return c;
}

// Year and month `offset` months away from the given one.
std::pair<int, int> shift_month(int year, int month, int offset) {
    // Counts months from year 0 so that the year's end needs no special case: January 2026 with
    // offset -1 is 24311, which gives 2025 and month 12.
    const int index = year * 12 + (month - 1) + offset;
    return {index / 12, index % 12 + 1};
}

}  // namespace

Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0. The date is that of the machine's
    // local time zone.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Takes bare digits only, so 12345678909 passes and 123.456.789-09 does not. The length test comes
// first because the later ones index into the text.
bool valid_cpf(const std::string& d) {
    return d.size() == 11 && all_digits(d) && !all_same(d) &&
           d[9] - '0' == check_digit(d, cpf_weights_1) && d[10] - '0' == check_digit(d, cpf_weights_2);
}

bool valid_cnpj(const std::string& d) {
    return d.size() == 14 && all_digits(d) && !all_same(d) &&
           d[12] - '0' == check_digit(d, cnpj_weights_1) && d[13] - '0' == check_digit(d, cnpj_weights_2);
}

// Gives false, having written nothing, when the first company exists. The check and all the
// inserts share one transaction, so an error midway leaves no partial data. Of the date, only year
// and month count.
bool load_demo(Connection& c, std::uint64_t seed, Date around) {
    Transaction t(c);
    if (!c.query("SELECT 1 FROM EMPRESA WHERE CDEMPRESA = :CODE", {{"CODE", std::string(company_codes[0])}})
             .rows.empty())
        return false;
    // One generator serves the whole load, so the order of the loops below is part of what a seed
    // produces.
    Random r(seed);
    for (std::size_t i = 0; i < company_codes.size(); ++i)
        c.execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES (:CODE, :NAME)",
                  {{"CODE", std::string(company_codes[i])}, {"NAME", std::string(company_names[i])}});

    std::set<std::string> inscriptions;
    std::vector<Client> clients;
    for (int n = 1; n <= client_count; ++n) {
        // Client n lands at index n - 1, which is why the indexes drawn later run from 0.
        clients.push_back(make_client(r, n, inscriptions));
        const Client& k = clients.back();
        c.execute("INSERT INTO CLIENTE (CDCLIENTE, NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, IDTPIJURCLIE)"
                  " VALUES (:CODE, :INSCRIPTION, :CORPORATE, :TRADE, :TYPE)",
                  {{"CODE", k.code}, {"INSCRIPTION", k.inscription}, {"CORPORATE", k.corporate_name},
                   {"TRADE", k.trade_name}, {"TYPE", k.person_type}});
    }

    for (const char* company : company_codes) {
        // The month before, the given one and the month after: for January 2026, December 2025 to
        // February 2026.
        for (int offset = -1; offset <= 1; ++offset) {
            const auto [year, month] = shift_month(around.year, around.month, offset);
            const int clients_in_month = r.between(25, 45);
            // A set drops repeats, so the loop draws until it has enough different clients; the
            // days below are collected likewise, giving a client one entry at most per day and
            // company.
            std::set<int> chosen;
            while (static_cast<int>(chosen.size()) < clients_in_month) chosen.insert(r.below(client_count));
            for (int index : chosen) {
                std::set<int> days;
                const int dates = r.between(1, 3);
                while (static_cast<int>(days.size()) < dates) days.insert(r.between(1, wire::days_in_month(year, month)));
                for (int day : days) {
                    // Drawn in whole cents, so values run from 100.00 to 50000.00 with no more
                    // than two decimals.
                    const double value = r.between(10000, 5000000) / 100.0;
                    c.execute("INSERT INTO PREVENTRADA (CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR)"
                              " VALUES (:COMPANY, :CLIENT, :DATE, :VALUE)",
                              {{"COMPANY", std::string(company)}, {"CLIENT", clients[index].code},
                               {"DATE", Date{year, month, day}}, {"VALUE", value}});
                }
            }
        }
    }
    // Reached only after every insert has succeeded; any earlier exit makes the guard roll back.
    t.commit();
    return true;
}

}  // namespace db
