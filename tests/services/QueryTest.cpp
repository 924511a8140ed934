// The read-only query component over the shared connection: the screen's three reference
// queries with the parameter values the screen passes, fields and handlers, and failures.
#include <gtest/gtest.h>

#include "services/ReferenceQueries.h"
#include "services/DBGeral.h"
#include "services/Query.h"
#include "services/Text.h"
#include "tests/support/TestDb.h"
#include "vcl/Exceptions.h"
#include "vcl/MaskText.h"
#include "vcl/data/DataSource.h"

namespace {

using services::TADOIBQuery;
namespace sql = services::reference_sql;
const std::string kInjection = "' OR 1=1 --";

class QueryTest : public flx_test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        for (const char* code : {"02", "01", "03"})
            conn().execute("INSERT INTO EMPRESA VALUES (:C, :N)", {{"C", std::string(code)}, {"N", "Empresa " + std::string(code)}});
        const char* clients[][4] = {{"C2", "11222333000181", "Beta Ltda", "J"},
                                    {"C1", "52998224725", "Ana Souza", "F"},
                                    {"C3", "X-77", "Estrangeira", "E"}};
        for (const auto& c : clients)
            conn().execute("INSERT INTO CLIENTE VALUES (:C, :I, :N, :N, :T)",
                           {{"C", std::string(c[0])}, {"I", std::string(c[1])}, {"N", std::string(c[2])},
                            {"T", std::string(c[3])}});
        services::dtmDBGeral().Connect(database().connect());
    }
    void TearDown() override {
        services::dtmDBGeral().Disconnect();
        BackendTest::TearDown();
    }

    static void Load(TADOIBQuery& query, const std::vector<std::string>& lines) {
        for (const std::string& line : lines) query.SQL.Add(line);
    }

    // qryEmpresa as the screen declares it, run with a code and a flag.
    std::vector<std::string> Companies(const std::string& code, const std::string& flag) {
        TADOIBQuery query("qryEmpresa");
        Load(query, sql::qryEmpresa);
        query.AddField("CDEMPRESA", vcl::FieldType::String, 2);
        query.AddField("NMEMPRESA", vcl::FieldType::String, 40);
        query.ParamByName("P_CDEMPRESA").SetAsString(code);
        query.ParamByName("P_TCDEMPRESA").SetAsString(flag);
        query.Open();
        std::vector<std::string> names;
        for (query.First(); !query.Eof(); query.Next()) names.push_back(query.FieldByName("NMEMPRESA").AsString());
        return names;
    }
};

TEST_P(QueryTest, CompanyCodeAndAllFlag) {
    using Names = std::vector<std::string>;
    const Names all = {"Empresa 01", "Empresa 02", "Empresa 03"};
    struct Case { std::string code, flag; Names expected; } cases[] = {
        {"02", "", {"Empresa 02"}},
        {"09", "", {}},
        {"", "T", all},
        {"09", "T", all},
        {"", "", {}},
        {"02", "t", {"Empresa 02"}},
        {kInjection, "", {}},
        {"02", kInjection, {"Empresa 02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code '" + c.code + "' flag '" + c.flag + "'");
        EXPECT_EQ(Companies(c.code, c.flag), c.expected);
    }
    EXPECT_EQ(Companies("", "T").size(), 3u) << "the injected values changed nothing";
}

TEST_P(QueryTest, EmptyFlagAndEmptyCodeFindOnlyTheCompanyWithoutCode) {
    conn().execute("INSERT INTO EMPRESA VALUES ('', 'Sem código')");
    EXPECT_EQ(Companies("", ""), std::vector<std::string>{"Sem código"});
}

TEST_P(QueryTest, ClientListShowsDeclaredFieldsAndFormattedInscriptions) {
    TADOIBQuery qryCliente("qryCliente");
    Load(qryCliente, sql::qryCliente);
    vcl::Field& inscription = qryCliente.AddField("NRINSJURCLIE", vcl::FieldType::String, 20);
    inscription.SetDisplayLabel("Inscrição");
    inscription.OnGetText = [&](vcl::Field& field, std::string& text, bool) {
        const std::string mask = services::PictPess(field.DataSet().FieldByName("IDTPIJURCLIE").AsString());
        text = vcl::FormatMaskText(mask, field.AsString());
    };
    qryCliente.AddField("NMRAZSOCCLIE", vcl::FieldType::String, 50).SetDisplayLabel("Razão Social");
    qryCliente.AddField("CDCLIENTE", vcl::FieldType::String, 21).SetVisible(false);
    qryCliente.AddField("IDTPIJURCLIE", vcl::FieldType::String, 1).SetVisible(false);
    vcl::DataSource dtsCliente(&qryCliente);

    qryCliente.ParamByName("P_CDCLIENTE").SetAsString("");
    qryCliente.ParamByName("P_TCDCLIENTE").SetAsString("T");
    qryCliente.Open();
    EXPECT_EQ(dtsCliente.State(), vcl::dsBrowse);
    ASSERT_EQ(qryCliente.RecordCount(), 3);
    const vcl::Field& shown = qryCliente.FieldByName("NRINSJURCLIE");
    EXPECT_EQ(shown.DisplayLabel(), "Inscrição");
    EXPECT_EQ(qryCliente.DisplayTextAt(0, shown), "11.222.333/0001-81");
    EXPECT_EQ(qryCliente.DisplayTextAt(1, shown), "529.982.247-25");
    EXPECT_EQ(qryCliente.DisplayTextAt(2, shown), "X-77") << "no mask for another person type";

    // Every use closes, sets the parameters and opens again.
    qryCliente.Close();
    qryCliente.ParamByName("P_CDCLIENTE").SetAsString("C1");
    qryCliente.ParamByName("P_TCDCLIENTE").SetAsString("");
    qryCliente.Open();
    ASSERT_FALSE(qryCliente.IsEmpty());
    EXPECT_EQ(qryCliente.FieldByName("NMRAZSOCCLIE").AsString(), "Ana Souza");
    EXPECT_EQ(qryCliente.RecordCount(), 1);
}

TEST_P(QueryTest, ClientByInscriptionWithFieldsFromTheColumns) {
    TADOIBQuery qryClienteAux("qryClienteAux");
    Load(qryClienteAux, sql::qryClienteAux);
    ASSERT_EQ(qryClienteAux.Params().size(), 1u);
    qryClienteAux.ParamByName("p_nrinsjurclie").SetAsString("52998224725");
    qryClienteAux.Open();
    EXPECT_EQ(qryClienteAux.FieldCount(), 4);
    EXPECT_EQ(qryClienteAux.FieldByName("CDCLIENTE").AsString(), "C1");
    EXPECT_EQ(qryClienteAux.FieldByName("IDTPIJURCLIE").AsString(), "F");

    qryClienteAux.Close();
    qryClienteAux.ParamByName("P_NRINSJURCLIE").SetAsString(kInjection);
    qryClienteAux.Open();
    EXPECT_TRUE(qryClienteAux.IsEmpty());
    EXPECT_TRUE(qryClienteAux.Eof());
}

TEST_P(QueryTest, FailuresAreUserTextsAndTheResultIsReadOnly) {
    TADOIBQuery broken;
    broken.SQL.Add("SELECT NOSUCHCOLUMN FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA");
    broken.ParamByName("P_CDEMPRESA").SetAsString("01");
    try {
        broken.Open();
        FAIL() << "a failing statement must raise";
    } catch (const vcl::Exception& error) {
        EXPECT_STREQ(error.what(), "Erro ao consultar o banco de dados.");
    }
    EXPECT_FALSE(broken.Active());
    EXPECT_THROW(broken.ParamByName("P_OUTRO"), vcl::EDatabaseError);

    TADOIBQuery declared;
    Load(declared, sql::qryEmpresa);
    declared.AddField("NMEMPRESAX", vcl::FieldType::String, 40);
    declared.ParamByName("P_TCDEMPRESA").SetAsString("T");
    EXPECT_THROW(declared.Open(), vcl::EDatabaseError) << "a declared field the result lacks";

    TADOIBQuery companies;
    Load(companies, sql::qryEmpresa);
    companies.ParamByName("P_CDEMPRESA").SetAsString("");
    companies.ParamByName("P_TCDEMPRESA").SetAsString("T");
    companies.Open();
    EXPECT_THROW(companies.Edit(), vcl::Exception);
    EXPECT_THROW(companies.Append(), vcl::Exception);
    EXPECT_EQ(companies.State(), vcl::dsBrowse);
    EXPECT_TRUE(companies.FieldByName("CDEMPRESA").ReadOnly());
}

TEST_P(QueryTest, ChangingTheTextClosesAndKeepsParameterValues) {
    TADOIBQuery query;
    Load(query, sql::qryEmpresa);
    query.ParamByName("P_CDEMPRESA").SetAsString("03");
    query.ParamByName("P_TCDEMPRESA").SetAsString("");
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);

    query.SQL.SetText("SELECT NMEMPRESA FROM EMPRESA\nWHERE CDEMPRESA = :P_CDEMPRESA");
    EXPECT_FALSE(query.Active());
    ASSERT_EQ(query.Params().size(), 1u);
    EXPECT_EQ(query.ParamByName("P_CDEMPRESA").AsString(), "03");
    EXPECT_EQ(query.SQL.Count(), 2);
}

FLX_INSTANTIATE_BACKENDS(QueryTest);

TEST(DBGeral, QueryWithoutConnectionAndBadUrlGiveUserTexts) {
    services::dtmDBGeral().Disconnect();
    TADOIBQuery query;
    query.SQL.Add("SELECT 1 AS UM");
    EXPECT_THROW(query.Open(), vcl::Exception);
    try {
        services::dtmDBGeral().Connect("postgresql://flx:segredo@127.0.0.1:1/nada");
        FAIL() << "connecting to nowhere must raise";
    } catch (const vcl::Exception& error) {
        EXPECT_EQ(std::string(error.what()).find("segredo"), std::string::npos) << "no password in the text";
    }
    EXPECT_FALSE(services::dtmDBGeral().Connected());
}

}  // namespace
