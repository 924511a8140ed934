// Operators: passwords only as slow salted hashes, logins checked against them, company grants.
#include <gtest/gtest.h>
#include "db/Operators.h"
#include "tests/support/TestDb.h"

namespace {

TEST(PasswordHash, SaltedArgon2idThatOnlyTheRightPasswordMatches) {
    // The same password is hashed twice on purpose: the salt makes the results differ, yet both
    // must verify, because verification takes the salt from the hash it is given.
    const std::string first = db::hash_password("segredo 123");
    const std::string second = db::hash_password("segredo 123");
    EXPECT_EQ(first.rfind("$argon2id$", 0), 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("segredo"), std::string::npos);
    EXPECT_TRUE(db::verify_password(first, "segredo 123"));
    EXPECT_TRUE(db::verify_password(second, "segredo 123"));
    // One character short, another letter case, a trailing space and nothing at all: the password
    // is neither trimmed nor case-folded before it is compared.
    for (const std::string wrong : {"segredo 12", "Segredo 123", "segredo 123 ", ""})
        EXPECT_FALSE(db::verify_password(first, wrong)) << wrong;
    // Text that is not a hash counts as a failed match and must not throw.
    EXPECT_FALSE(db::verify_password("not a hash", "segredo 123"));
}

class Operators : public flx_test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it uses the connection.
        if (IsSkipped()) return;
        for (const char* code : {"01", "02"})
            conn().execute("INSERT INTO EMPRESA VALUES (:C, 'Empresa')", {{"C", std::string(code)}});
        // maria starts without any company; the grant test relies on that.
        db::add_operator(conn(), "maria", "Maria Souza", "senha-forte");
    }
};

TEST_P(Operators, StoredHashAuthenticatesOnlyTheRightOperatorAndPassword) {
    const auto stored = conn().query("SELECT NMOPERADOR, DSSENHAHASH FROM OPERADOR WHERE CDOPERADOR = 'maria'");
    EXPECT_EQ(stored.rows.at(0).at(0), db::Value(std::string("Maria Souza")));
    EXPECT_EQ(std::get<std::string>(stored.rows[0][1]).find("senha-forte"), std::string::npos);
    EXPECT_TRUE(db::authenticate(conn(), "maria", "senha-forte"));
    EXPECT_FALSE(db::authenticate(conn(), "maria", "senha-fraca"));
    EXPECT_FALSE(db::authenticate(conn(), "joao", "senha-forte"));
    // The quote must arrive as part of an operator code that nobody has, not as SQL that makes the
    // condition true.
    EXPECT_FALSE(db::authenticate(conn(), "' OR 1=1 --", "x"));
    EXPECT_TRUE(db::operator_exists(conn(), "maria"));
    EXPECT_FALSE(db::operator_exists(conn(), "joao"));
}

TEST_P(Operators, SecondOperatorWithTheSameCodeIsRefused) {
    // Caught by hand rather than with EXPECT_THROW, because the kind of the error matters: callers
    // can tell a duplicate from other failures.
    try {
        db::add_operator(conn(), "maria", "Outra Maria", "x");
        FAIL() << "duplicate accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::Error::Kind::Unique);
    }
    // The refused call must not have replaced the first password.
    EXPECT_TRUE(db::authenticate(conn(), "maria", "senha-forte"));
}

TEST_P(Operators, GrantsAreIdempotentAndPerCompany) {
    EXPECT_FALSE(db::operator_may_use(conn(), "maria", "01"));
    db::grant(conn(), "maria", "01");
    // Granting what is already granted is accepted silently.
    db::grant(conn(), "maria", "01");
    EXPECT_TRUE(db::operator_may_use(conn(), "maria", "01"));
    EXPECT_FALSE(db::operator_may_use(conn(), "maria", "02"));
    EXPECT_FALSE(db::operator_may_use(conn(), "joao", "01"));
    // Each pair has one unknown side, first the company, then the operator. Both must surface as
    // foreign key errors, so grant may not pass over every failed insert as a repeat.
    for (const auto& [op, company] : {std::pair{"maria", "99"}, std::pair{"joao", "01"}}) {
        try {
            db::grant(conn(), op, company);
            ADD_FAILURE() << op << " " << company << " granted";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), db::Error::Kind::ForeignKey);
        }
    }
}

FLX_INSTANTIATE_BACKENDS(Operators);

}  // namespace
