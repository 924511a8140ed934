// Message tables and MensErro: lookups by key in any letter case, what the user is shown.
#include <gtest/gtest.h>

#include "services/Messages.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"

namespace {

using namespace services;

// The entry screen's message table, as it stores it.
const std::vector<std::string> kEntryScreenMessages = {
    "Empr_ni|Empresa deve ser informada.",
    "Empr_nc|Empresa não cadastrada.",
    "Mes_Inf|Mês deve ser informado.",
    "Cliente|Cliente",
    "CLI_N_CAD|Cliente não cadastrado.",
    "Cli_Inf|Cliente deve ser informado.",
    "N_h_Clie|Não há cliente cadastrado.",
    "Cli_Cad|Cliente já cadastrado para empresa e mês informados.",
    "Cli_ja_cad|Cliente já cadastrado para empresa e data informados.",
    "Data_Inf|Data deve ser informada.",
    "Data_cad|Data já cadastrada para empresa e cliente informados.",
    "Data_Mes|Data deve estar dentro do mês informado.",
    "Data_ja_cad|Data já cadastrada para empresa e mês informados.",
    "Valor_inf|Valor deve ser informado.",
    "Valor_menor|Valor deve ser maior que zero.",
    "Excl_Data|Todos os clientes da data serão excluídos. Confirma exclusão?",
    "Excl_Cliente|Todas as datas do cliente serão excluídas. Confirma exclusão?",
    "Clie_Inf|Cliente deve ser informado.",
    "Data_Inv|não é uma data válida.\r\n",
    "Emp_Nr|Empresa não relacionada ao operador logado.",
};

std::string Flipped(std::string key) {
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return key;
}

TEST(TMessages, EveryKeyMatchesInAnyLetterCase) {
    const TMessages table(kEntryScreenMessages);
    for (const std::string& line : kEntryScreenMessages) {
        const std::string key = line.substr(0, line.find('|'));
        const std::string text = line.substr(line.find('|') + 1);
        EXPECT_EQ(table.Msg(key), text);
        EXPECT_EQ(table.Msg(Flipped(key)), text) << Flipped(key);
    }
    // The spellings the checks use.
    EXPECT_EQ(table.Msg("Valor_Menor"), "Valor deve ser maior que zero.");
    EXPECT_EQ(table.Msg("CLI_CAD"), "Cliente já cadastrado para empresa e mês informados.");
    EXPECT_EQ(table.Msg("Data_ja_Cad"), "Data já cadastrada para empresa e mês informados.");
    const std::string invalid = table.Msg("data_inv");
    ASSERT_GE(invalid.size(), 2u);
    EXPECT_EQ(invalid.substr(invalid.size() - 2), "\r\n");
}

TEST(TMessages, OnlyTheFirstBarSeparatesAndUnknownKeysRaise) {
    const TMessages table({"no separator here", "Titulo|Empresa|Não há empresa.", "Dup|first", "dup|second"});
    EXPECT_EQ(table.Msg("titulo"), "Empresa|Não há empresa.");
    EXPECT_EQ(table.Msg("DUP"), "first");
    EXPECT_THROW(table.Msg("Empr"), vcl::Exception) << "a key prefix is no match";
    EXPECT_THROW(table.Msg("no separator here"), vcl::Exception);
}

class ShownMessages : public ::testing::Test {
protected:
    std::shared_ptr<vcl::HeadlessDialogs> dialogs = vcl::InstallHeadless().dialogs;
};

TEST_F(ShownMessages, ConfirmationGivesTheAnswer) {
    const TMessages table(kEntryScreenMessages);
    dialogs->ScriptConfirm(vcl::mrYes);
    dialogs->ScriptConfirm(vcl::mrNo);
    EXPECT_EQ(table.ShowMsg("Excl_Data", mtConfirmation, mbYes | mbNo, 0), vcl::mrYes);
    EXPECT_EQ(table.ShowMsg("excl_cliente", mtConfirmation, mbYes | mbNo, 0), vcl::mrNo);
    EXPECT_EQ(dialogs->Questions(),
              (std::vector<std::string>{"Todos os clientes da data serão excluídos. Confirma exclusão?",
                                        "Todas as datas do cliente serão excluídas. Confirma exclusão?"}));
    EXPECT_EQ(table.ShowMsg("Cliente", mtInformation), vcl::mrOk);
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{"Cliente"});
}

TEST_F(ShownMessages, MensErroShowsOnceThenAbortsSilently) {
    EXPECT_THROW(MensErro("Empresa deve ser informada.", true), vcl::EAbort);
    ASSERT_EQ(dialogs->Log().size(), 1u);
    EXPECT_EQ(dialogs->Errors(), std::vector<std::string>{"Empresa deve ser informada."});

    EXPECT_NO_THROW(MensErro("Só aviso.", false));
    EXPECT_EQ(dialogs->Errors().size(), 2u);
}

}  // namespace
