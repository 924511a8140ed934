// Every member the screen publishes can be found by its name at run time: controls and menu
// entries as components, tables, queries, fields, data sources and the connection as published
// members.
#include "tests/screens/ScreenFixture.h"

namespace flx_test {
namespace {

// Looks up the screen's members by name through two routes: FindComponent for controls and menu
// entries, and the typed Published().Find for data members. Each list is checked in a loop that
// prints the name on failure, so one missing member does not hide the others. The last checks pin
// down identity, letter case and type.
class PublishedTest : public ScreenTest {};

TEST_F(PublishedTest, EveryMemberIsFoundByItsName) {
    auto& s = OpenScreen();
    const char* components[] = {"panFiltro", "lblEmpresa", "medCdEmpresa", "btpEmpresa", "edtNmEmpresa",
                                "dbgDataData", "Label1", "depMes", "Splitter1", "dbgClienteData",
                                "dbgDataCliente", "Splitter2", "dbgPadrao", "pgcPadrao", "tshFolhaDados",
                                "tshFormulario", "dbnPadrao", "dbtNome", "sbtIncluir", "mnuFolhaDados",
                                "mnuFormulario", "mnuVerificar"};
    for (const char* name : components) EXPECT_NE(nullptr, s.FindComponent(name)) << name;

    // The queries are looked up as ClientDataSet too, so a search by a base type has to find
    // members of a derived one.
    const char* tables[] = {"cdsClienteCliente", "cdsDataData", "cdsClienteData", "cdsDataCliente",
                            "cdsClienteMes", "cdsDataAux", "cdsDataMes", "qryEmpresa", "qryCliente",
                            "qryClienteAux"};
    for (const char* name : tables) EXPECT_NE(nullptr, s.Published().Find<vcl::ClientDataSet>(name)) << name;

    // One field from each of the ten tables above, judged by the prefix of its name.
    const char* fields[] = {"qryEmpresaCDEMPRESA", "qryClienteIDTPIJURCLIE", "cdsClienteClienteCDEMPRESA",
                            "cdsClienteMesCTCLIENTE", "cdsDataAuxDTPREVENTR", "qryClienteAuxCDCLIENTE",
                            "cdsClienteDataVRPREVENTR", "cdsDataDataDTPREVENTR", "cdsDataMesCTDATA",
                            "cdsDataClienteIDTPIJURCLIE"};
    for (const char* name : fields) EXPECT_NE(nullptr, s.Published().Find<vcl::Field>(name)) << name;

    // The name cdsClienteAux belongs in this list: it is published as a data source despite its
    // prefix.
    const char* sources[] = {"dtsPadrao", "dtsDataData", "dtsDataCliente", "dtsClienteData",
                             "dtsEmpresa", "dtsCliente", "cdsClienteAux"};
    for (const char* name : sources) EXPECT_NE(nullptr, s.Published().Find<vcl::DataSource>(name)) << name;

    // Comparing addresses shows that the search returns the screen's own member, not merely
    // something under that name.
    EXPECT_EQ(&s.netPrevEntrada, s.Published().Find<services::TNetConnection>("netPrevEntrada"));
    // The upper-case name finds qryCliente, so letter case does not matter.
    EXPECT_EQ(&s.qryCliente, s.Published().Find<services::TADOIBQuery>("QRYCLIENTE"));
    EXPECT_EQ(s.cdsDataClienteNRINSJURCLIE, s.Published().Find<vcl::Field>("cdsDataClienteNRINSJURCLIE"));
    // dtsEmpresa exists but is a data source; asked for as a field it gives null instead of a
    // wrongly typed pointer.
    EXPECT_EQ(nullptr, s.Published().Find<vcl::Field>("dtsEmpresa"));
}

}  // namespace
}  // namespace flx_test
