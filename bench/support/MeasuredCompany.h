// The company the server benchmarks measure: company 01, clients B000..B099 (valid-looking
// inscriptions), each with an entry on every fourth day of the months asked, in one transaction.
#pragma once
#include <cstdio>
#include <string>

#include "db/Database.h"

namespace bench {

inline void SeedMeasuredCompany(db::Connection& conn, int first_month, int last_month) {
    conn.execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('01', 'Empresa de medida')");
    db::Transaction tx(conn);
    for (int c = 0; c < 100; ++c) {
        char code[8];
        std::snprintf(code, sizeof code, "B%03d", c);
        conn.execute("INSERT INTO CLIENTE (CDCLIENTE, NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, "
                     "IDTPIJURCLIE) VALUES (:C, :I, :N, :N, 'J')",
                     {{"C", std::string(code)}, {"I", "4252011000" + std::to_string(1000 + c)},
                      {"N", std::string("Cliente ") + code}});
        for (int month = first_month; month <= last_month; ++month)
            for (int day = 1 + c % 4; day <= 28; day += 4)
                conn.execute("INSERT INTO PREVENTRADA (CDEMPRESA, CDCLIENTE, DTPREVENTR, "
                             "VRPREVENTR) VALUES ('01', :C, :D, :V)",
                             {{"C", std::string(code)}, {"D", db::Date{2026, month, day}},
                              {"V", 100.0 + day}});
    }
    tx.commit();
}

}  // namespace bench
