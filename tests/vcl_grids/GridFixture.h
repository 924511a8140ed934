// A shown form holding a grid over a small table, an edit to move the focus to and a
// command-bar button, with the headless dialogs installed; every step goes through user actions.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"

namespace vcl::test {

class GridTest : public ::testing::Test {
protected:
    // Columns NAME (text 10) and QTY (number); rows as (name, qty).
    void SetUp() override {
        headless = InstallHeadless();
        table.AddField("NAME", FieldType::String, 10).SetDisplayLabel("Nome");
        table.AddField("QTY", FieldType::Float).SetDisplayLabel("Qtde");
        source.SetDataSet(&table);

        form.SetBounds(0, 0, 400, 300);
        grid = new DBGrid(&form);
        grid->SetParent(&form);
        grid->SetBounds(0, 0, 300, 4 + DBGrid::kRowHeight * 6);  // a title row and 5 rows
        grid->SetDataSource(&source);
        edit = new Edit(&form);
        edit->SetParent(&form);
        edit->SetBounds(0, 200, 100, 21);
        button = new SpeedButton(&form);
        button->SetParent(&form);
        form.Show();
        Application().UserFocus(*grid);
    }

    void Load(const std::vector<std::pair<std::string, double>>& rows) {
        table.Open();
        for (const auto& [name, qty] : rows) {
            table.Append();
            table.FieldByName("NAME").SetAsString(name);
            table.FieldByName("QTY").SetAsFloat(qty);
            table.Post();
        }
        table.MergeChangeLog();
        table.First();
    }

    Field& Name() { return table.FieldByName("NAME"); }
    Field& Qty() { return table.FieldByName("QTY"); }

    void Press(Word key, ShiftState shift = {}) { Application().PressKey(key, shift); }
    void Type(const std::string& text) { Application().TypeText(text); }

    std::vector<std::string> Errors() const { return headless.dialogs->Errors(); }

    HeadlessSet headless;
    ClientDataSet table{"cdsTest"};
    DataSource source;
    Form form;
    DBGrid* grid = nullptr;
    Edit* edit = nullptr;
    SpeedButton* button = nullptr;
};

}  // namespace vcl::test
