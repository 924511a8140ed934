// HISTPREVENTRADA: who changed which entry when, and its value before and after. No foreign keys,
// so that a history row never stands in the way of removing a company or client, and triggers on
// both databases so that no program, the server included, can rewrite or delete the history.
#include "db/HistorySchema.h"

namespace db {

std::vector<std::string> history_statements(Backend backend) {
    const bool sqlite = backend == Backend::SQLite;
    std::vector<std::string> out = {
        std::string("CREATE TABLE IF NOT EXISTS HISTPREVENTRADA (\n") +
            (sqlite ? "  NRHISTORICO INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                    : "  NRHISTORICO BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,\n") +
            "  CDOPERADOR VARCHAR(20) NOT NULL,\n"
            "  DTHISTORICO VARCHAR(19) NOT NULL,\n"  // UTC, YYYY-MM-DD HH:MM:SS
            "  DSOPERACAO VARCHAR(30) NOT NULL,\n"
            "  CDEMPRESA CHAR(2) NOT NULL,\n"
            "  CDCLIENTE VARCHAR(21) NOT NULL,\n"
            "  DTPREVENTR DATE NOT NULL,\n"
            "  VRANTERIOR NUMERIC(15,2),\n"
            "  VRPOSTERIOR NUMERIC(15,2))",
        "CREATE INDEX IF NOT EXISTS IX_HISTPREVENTRADA_EMPRESA_DATA ON HISTPREVENTRADA (CDEMPRESA, DTPREVENTR)",
        "CREATE INDEX IF NOT EXISTS IX_HISTPREVENTRADA_EMPRESA_CLIENTE ON HISTPREVENTRADA (CDEMPRESA, CDCLIENTE)",
    };
    if (sqlite) {
        out.push_back("CREATE TRIGGER IF NOT EXISTS HISTPREVENTRADA_SEM_ALTERACAO BEFORE UPDATE ON HISTPREVENTRADA "
                      "BEGIN SELECT RAISE(ABORT, 'o histórico não pode ser alterado'); END");
        out.push_back("CREATE TRIGGER IF NOT EXISTS HISTPREVENTRADA_SEM_EXCLUSAO BEFORE DELETE ON HISTPREVENTRADA "
                      "BEGIN SELECT RAISE(ABORT, 'o histórico não pode ser excluído'); END");
    } else {
        out.push_back("CREATE OR REPLACE FUNCTION HISTPREVENTRADA_IMUTAVEL() RETURNS trigger LANGUAGE plpgsql AS "
                      "'BEGIN RAISE EXCEPTION ''o histórico não pode ser alterado nem excluído''; END'");
        out.push_back("CREATE OR REPLACE TRIGGER HISTPREVENTRADA_SEM_ALTERACAO BEFORE UPDATE OR DELETE "
                      "ON HISTPREVENTRADA FOR EACH ROW EXECUTE FUNCTION HISTPREVENTRADA_IMUTAVEL()");
        out.push_back("CREATE OR REPLACE TRIGGER HISTPREVENTRADA_SEM_TRUNCATE BEFORE TRUNCATE "
                      "ON HISTPREVENTRADA FOR EACH STATEMENT EXECUTE FUNCTION HISTPREVENTRADA_IMUTAVEL()");
    }
    return out;
}

}  // namespace db
