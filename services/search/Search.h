// The suite's search routines: pick one row of a table from a list, pick a list of keys, and the
// find dialog. Each shows the table's rows as their fields display them.
#pragma once
#include <string>
#include <vector>

namespace vcl {
class ClientDataSet;
class DataSource;
}  // namespace vcl

namespace services {

// Shows the rows of the source's table in the search dialog. `titles` is the dialog title, "|",
// and the text shown instead of the dialog when the table has no rows ("Cliente|Não há cliente
// cadastrado."). `allFields` lists hidden fields too; `reportEmpty` shows that empty-list text
// (when false, an empty table just gives false). True when the user chose a row: the table is
// then on it. False on cancel or an empty table, and the table stays where it was.
bool Pesquisar(vcl::DataSource& source, const std::string& titles, bool allFields = false,
               bool reportEmpty = true);

// Shows the rows of the source's table for the user to mark several. `list` holds the keys
// (values of `keyField`, as the field displays them) separated by ","; the rows whose keys it
// holds come marked, and on confirmation it is rewritten with the marked rows' keys in table
// order (empty when none is marked). `title` takes the same "title|empty-list text" form as in
// Pesquisar; the empty-list text, when given, is shown instead of an empty list. True when the
// user confirmed; on cancel the list is left as it was. The table's position does not change.
bool PesquisaLista(vcl::DataSource& source, const std::string& keyField, const std::string& title,
                   bool allFields, std::string& list);
// The keys of a PesquisaLista list, without the blanks around them; empty items are skipped.
std::vector<std::string> KeysOfList(const std::string& list);

// The find dialog over the table's visible fields: the user names a column and a text, and the
// table moves to the first row whose text in that column begins with it, ignoring letter case.
// True when a row was found; "Registro não encontrado." when none was, and the table stays.
bool Procura(vcl::ClientDataSet& table);

}  // namespace services
