// Freeing a form: its controls go first, while its tables and data sources (plain members) are
// still alive, and every holder of a link into what goes away lets it go and hears of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/DBControls.h"
#include "vcl/controls/Form.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"

namespace vcl::test {
namespace {

// A link held outside the form, counting what it is told.
class WatchingLink : public DataLink {
public:
    int activeChanges = 0;
    void ActiveChanged() override { ++activeChanges; }
};

// A screen as the suite builds one: an open table with an edit pending, its data source with a
// state handler into the form, and a grid, a label and a navigator bound to it.
class EntryForm : public Form {
public:
    explicit EntryForm(std::vector<std::string>& log) : log_(log) {
        table.AddField("CODIGO", FieldType::String, 4);
        table.AddField("NOME", FieldType::String, 20);
        table.LoadFromPacket(DataPacket{table.FieldDefs(), {{std::string("01"), std::string("Ana")}}});
        source.SetDataSet(&table);
        source.OnStateChange = [this](DataSource&) { log_.push_back("state"); };
        grid = new DBGrid(this);
        grid->SetParent(this);
        grid->Columns().Add("NOME");
        grid->SetDataSource(&source);
        label = new DBText(this);
        label->SetParent(this);
        label->SetDataField("NOME");
        label->SetDataSource(&source);
        auto* navigator = new DBNavigator(this);
        navigator->SetParent(this);
        navigator->SetDataSource(&source);
        table.Edit();
        table.FieldByName("NOME").SetAsString("Bia");
    }

    DataSource source;  // declared before the table, so it outlives it
    ClientDataSet table{"cdsEntrada"};
    DBGrid* grid;
    DBText* label;

private:
    std::vector<std::string>& log_;
};

TEST(DestructionOrder, ControlsGoFirstWhileTheTablesLiveAndEveryOutsideHolderLetsGo) {
    std::vector<std::string> log;
    auto* form = new EntryForm(log);
    ASSERT_EQ(dsEdit, form->table.State());

    // What the controls see of the form's members at the moment each one goes.
    form->grid->AddObserver([form, &log](Component&, Change what) {
        if (what == Change::Destroying)
            log.push_back(std::string("grid goes, table ") + (form->table.State() == dsEdit ? "editing" : "gone"));
    });
    form->label->AddObserver([form, &log](Component&, Change what) {
        if (what == Change::Destroying)
            log.push_back(std::string("label goes, source ") + (form->source.DataSet() ? "bound" : "unbound"));
    });
    int formObserversAfterDestroying = 0;
    bool formHeardDestroying = false;
    form->AddObserver([&](Component&, Change what) {
        if (formHeardDestroying) ++formObserversAfterDestroying;
        if (what == Change::Destroying) formHeardDestroying = true;
    });

    // Holders outside the form: a link on its data source, and a grid of another form shown
    // through a data source of its own over the form's table.
    WatchingLink outsideLink;
    outsideLink.SetDataSource(&form->source);
    DataSource outsideSource(&form->table);
    int outsideStateChanges = 0;
    outsideSource.OnStateChange = [&](DataSource&) { ++outsideStateChanges; };
    auto other = std::make_unique<Form>();
    auto* outsideGrid = new DBGrid(other.get());
    outsideGrid->SetParent(other.get());
    outsideGrid->Columns().Add("NOME");
    outsideGrid->SetDataSource(&outsideSource);
    ASSERT_NE(nullptr, outsideGrid->Columns()[0].GetField());
    const int activeChangesBefore = outsideLink.activeChanges;
    log.clear();

    delete form;

    // Newest first: the label was created after the grid.
    EXPECT_EQ((std::vector<std::string>{"label goes, source bound", "grid goes, table editing"}), log);
    EXPECT_TRUE(formHeardDestroying);
    EXPECT_EQ(0, formObserversAfterDestroying);
    EXPECT_EQ(nullptr, outsideLink.GetDataSource());
    EXPECT_EQ(activeChangesBefore + 2, outsideLink.activeChanges);  // the table went, then its source
    EXPECT_EQ(nullptr, outsideSource.DataSet());
    EXPECT_EQ(dsInactive, outsideSource.State());
    EXPECT_EQ(0, outsideStateChanges);  // the table's going raises no state event
    EXPECT_EQ(nullptr, outsideGrid->DataSet());
    EXPECT_EQ(nullptr, outsideGrid->Columns()[0].GetField());
}

TEST(DestructionOrder, AComponentOnTheStackFreesWhatItOwnsFromItsDestructor) {
    DataSource source;
    bool gridHeardDestroying = false;
    {
        Form form;
        auto* grid = new DBGrid(&form);
        grid->SetDataSource(&source);
        grid->AddObserver([&](Component&, Change what) { gridHeardDestroying |= what == Change::Destroying; });
    }
    EXPECT_TRUE(gridHeardDestroying);
}  // the data source goes last: a link the grid left behind would be told here

}  // namespace
}  // namespace vcl::test
