// Every key in every cell: in each table state of both views and in the filter, each printable
// ASCII character, a few accented letters, an emoji and the control keys, each followed by Tab so
// that the cell's checks run on it. Nothing may crash or leave an animation or painting lock
// behind; the only messages are the screen's own, none names a table or field; the database
// changes only when a key confirmed a valid entry that the server then accepted.
#include "tests/screens/ScreenFixture.h"
#include "tests/support/Seed.h"

#include <gmock/gmock.h>

#include <functional>
#include <set>

#include "services/Session.h"
#include "services/net/TNetConnection.h"
#include "Cli_FLX00901/RelPrevEncaixe.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/controls/Keys.h"
#include "vcl/grids/DBGrid.h"

namespace flx_test {
namespace {

using Cli_FLX00900::TfrmPrevEntrada;

// A user who closes every search list and find dialog without choosing.
class ClosingSearch : public vcl::ISearchDialogs {
public:
    std::optional<int> PickOne(const vcl::SearchList&) override { return std::nullopt; }
    std::optional<std::vector<int>> PickMany(const vcl::SearchList&, const std::vector<int>&) override {
        return std::nullopt;
    }
    std::optional<vcl::FindRequest> Find(const vcl::SearchList&) override { return std::nullopt; }
};

// One key of the sweep: a typed text (one character) or a key with its modifiers.
struct Stroke {
    std::string name;
    std::string text;
    vcl::Word key = 0;
    vcl::ShiftState shift{};
};

std::vector<Stroke> Strokes() {
    std::vector<Stroke> strokes;
    for (char c = ' '; c <= '~'; ++c) strokes.push_back({std::string(1, c), std::string(1, c)});
    for (const char* letter : {"á", "ç", "Ã", "é", "ü"}) strokes.push_back({letter, letter});
    strokes.push_back({"emoji", "\xF0\x9F\x98\x80"});
    const std::pair<const char*, vcl::Word> keys[] = {
        {"Enter", vcl::VK_RETURN}, {"Esc", vcl::VK_ESCAPE},   {"Backspace", vcl::VK_BACK},
        {"Delete", vcl::VK_DELETE}, {"Insert", vcl::VK_INSERT}, {"Up", vcl::VK_UP},
        {"Down", vcl::VK_DOWN},     {"PageUp", vcl::VK_PRIOR},  {"PageDown", vcl::VK_NEXT},
        {"Home", vcl::VK_HOME},     {"End", vcl::VK_END},       {"Left", vcl::VK_LEFT},
        {"Right", vcl::VK_RIGHT},   {"F2", vcl::VK_F2},         {"Tab", vcl::VK_TAB},
    };
    for (const auto& [name, key] : keys) strokes.push_back({name, {}, key});
    strokes.push_back({"Shift+Tab", {}, vcl::VK_TAB, vcl::ShiftState{vcl::ssShift}});
    strokes.push_back({"Ctrl+Delete", {}, vcl::VK_DELETE, vcl::ShiftState{vcl::ssCtrl}});
    strokes.push_back({"Ctrl+Enter", {}, vcl::VK_RETURN, vcl::ShiftState{vcl::ssCtrl}});
    strokes.push_back({"Alt+PageDown", {}, vcl::VK_NEXT, vcl::ShiftState{vcl::ssAlt}});
    return strokes;
}

class KeySweepTest : public ScreenTest {
public:  // the targets' steps below reach into the fixture
    using ScreenTest::Focus;

    // Where the keys go: the view, and the user's steps from a freshly filtered screen.
    struct Target {
        const char* name;
        bool byDate;
        std::function<void(KeySweepTest&, TfrmPrevEntrada&)> arrange;
        // The column the keys go to once arranged; none for an edit of the filter.
        const char* field = nullptr;
        vcl::DataSetState state = vcl::dsBrowse;  // of the focused grid's table
    };

    // Straight to the server, without the fixture's relay: thousands of keys are typed here, and
    // the screen's own observer of its calls is enough to tell which changes it sent.
    void SetUp() override {
        ScreenTest::SetUp();
        services::Session().WebPort = server_->port();
        services::TNetConnection::SetCallObserver(
            [this](const std::string& method, const nlohmann::json&) { sent_.push_back(method); });
        vcl::SetSearchDialogs(std::make_shared<ClosingSearch>());
        // A client without entries, for the new rows.
        insert_clients(Conn(), {{"C004", "52998224725", "Ana Costa", "Ana", "F"}});
        Conn().execute("CREATE TABLE SWEEP_SEED AS SELECT * FROM PREVENTRADA");
        stored_ = StoredEntries();
    }
    void TearDown() override {
        services::TNetConnection::SetCallObserver({});
        ScreenTest::TearDown();
    }

    void Cell(vcl::DBGrid& grid, int row, const char* field) {
        Focus(grid);
        grid.ClickCell(row, ColumnOf(grid, field));
    }
    void Command(vcl::Control& button) { Click(button); }

    // Opens the screen afresh (closing the one left by the previous key) and arranges the target.
    void Arrange(const Target& target) {
        if (Cli_FLX00900::boidCriado) CloseScreen();
        headless_.dialogs->Clear();
        auto& s = OpenScreen();
        Filter("01", "062026");
        if (target.byDate) PickTab(*s.tshFormulario);
        target.arrange(*this, s);
        ASSERT_THAT(headless_.dialogs->Texts(vcl::DialogKind::Error), ::testing::IsEmpty()) << target.name;
        if (auto* grid = dynamic_cast<vcl::DBGrid*>(Focused()); grid || target.field) {
            ASSERT_TRUE(grid && grid->SelectedField()) << target.name;
            ASSERT_EQ(grid->SelectedField()->FieldName(), target.field) << target.name;
            ASSERT_EQ(grid->GetDataSource()->DataSet()->State(), target.state) << target.name;
        }
        headless_.dialogs->Clear();
        sent_.clear();
    }

    void Press(const Stroke& stroke) {
        auto& app = vcl::Application();
        if (!stroke.text.empty()) app.TypeText(stroke.text);
        else app.PressKey(stroke.key, stroke.shift);
    }

    void Sweep(const Target& target) {
        for (const Stroke& stroke : Strokes()) {
            SCOPED_TRACE(std::string(target.name) + ", key " + stroke.name);
            Arrange(target);
            if (HasFatalFailure()) return;
            // A question a key raises (a deletion, say) is answered No.
            while (headless_.dialogs->PendingAnswers() < 2) headless_.dialogs->ScriptConfirm(vcl::mrNo);
            Press(stroke);
            vcl::Application().PressKey(vcl::VK_TAB, {});
            CheckMessages(Screen(), {&Screen().msgPadrao, &Screen().msgMensagensPadroes});
            CheckStored();
        }
    }

    void CheckMessages(vcl::Form& form, std::initializer_list<const services::TMessages*> tables) {
        EXPECT_TRUE(busy_->Balanced());
        EXPECT_TRUE(headless_.screen->Balanced());
        const std::set<std::string> names = InternalNames(form);
        for (const vcl::DialogEntry& entry : headless_.dialogs->Log()) {
            EXPECT_TRUE(IsScreenMessage(entry.text, tables)) << "shown: " << entry.text;
            for (const std::string& name : names)
                EXPECT_EQ(entry.text.find(name), std::string::npos) << "names " << name << ": " << entry.text;
        }
    }

    void CheckStored() {
        const auto stored = StoredEntries();
        if (stored == stored_) return;
        // Only a valid entry that the server accepted may have changed what is stored.
        EXPECT_TRUE(headless_.dialogs->Errors().empty());
        EXPECT_THAT(sent_, ::testing::AnyOf(::testing::Contains("SetClienteData"), ::testing::Contains("SetDataCliente")));
        const auto outside = Conn().query(
            "SELECT COUNT(*) FROM PREVENTRADA p WHERE NOT EXISTS (SELECT 1 FROM SWEEP_SEED s WHERE "
            "s.CDEMPRESA = p.CDEMPRESA AND s.CDCLIENTE = p.CDCLIENTE AND s.DTPREVENTR = p.DTPREVENTR "
            "AND s.VRPREVENTR = p.VRPREVENTR) AND (p.CDEMPRESA <> '01' OR p.DTPREVENTR < '2026-06-01' "
            "OR p.DTPREVENTR > '2026-06-30')");
        EXPECT_EQ(std::get<double>(outside.rows.at(0).at(0)), 0) << "stored outside the screen's company and month";
        // The next key starts from the same entries.
        Conn().execute("DELETE FROM PREVENTRADA");
        Conn().execute("INSERT INTO PREVENTRADA SELECT * FROM SWEEP_SEED");
    }

    // The texts of the screen's message tables, and the refusals that name what was typed: a
    // date that is none, and a value cell's text that is no number (the value column takes any
    // character but "-", "/" and ".", and the field refuses what it cannot read).
    static bool IsScreenMessage(const std::string& text, std::initializer_list<const services::TMessages*> tables) {
        for (const services::TMessages* table : tables)
            for (const std::string& item : table->Items)
                if (item.substr(item.find('|') + 1) == text) return true;
        if (!text.starts_with("'")) return false;
        for (const std::string refusal : {"' não é uma data válida.", "' não é uma data válida.\r\n",
                                          "' não é um número válido."})
            if (text.ends_with(refusal)) return true;
        return false;
    }

    // Names of the form's tables, fields and components, and the database's table names.
    static std::set<std::string> InternalNames(vcl::Form& form) {
        std::set<std::string> names = {"PREVENTRADA", "OPERADOR", "OPEREMPRESA", "EMPRESA", "CLIENTE"};
        for (const std::string& name : form.Published().Names()) {
            names.insert(name);
            if (auto* table = form.Published().Find<vcl::ClientDataSet>(name))
                for (const vcl::Field& field : table->Fields()) names.insert(field.FieldName());
        }
        for (int i = 0; i < form.ComponentCount(); ++i)
            if (!form.Components(i)->Name().empty()) names.insert(form.Components(i)->Name());
        return names;
    }

    std::string StoredEntries() {
        std::string rows;
        const auto result = Conn().query(
            "SELECT CDEMPRESA || '|' || CDCLIENTE || '|' || DTPREVENTR || '|' || VRPREVENTR "
            "FROM PREVENTRADA ORDER BY CDEMPRESA, CDCLIENTE, DTPREVENTR");
        for (const auto& row : result.rows) rows += std::get<std::string>(row.at(0)) + ";";
        return rows;
    }

private:
    static int ColumnOf(vcl::DBGrid& grid, const char* field) {
        for (int c = 0; c < grid.Columns().Count(); ++c)
            if (grid.Columns()[c].FieldName() == field) return c;
        throw std::runtime_error(std::string("no column ") + field);
    }

    std::vector<std::string> sent_;  // the methods called since the target was arranged
    std::string stored_;
};

TEST_F(KeySweepTest, TheFilter) {
    Sweep({"company", false, [](auto& t, auto& s) { t.Focus(*s.medCdEmpresa); }});
    Sweep({"month", false, [](auto& t, auto& s) { t.Focus(*s.depMes); }});
}

TEST_F(KeySweepTest, ByClient) {
    const auto newClient = [](KeySweepTest& t, TfrmPrevEntrada& s) {
        t.Focus(*s.dbgPadrao);
        t.Command(*s.sbtIncluir);
    };
    const auto newDate = [](KeySweepTest& t, TfrmPrevEntrada& s) {
        t.Focus(*s.dbgClienteData);
        t.Command(*s.sbtIncluir);
    };
    const Target targets[] = {
        {"clients browsing", false, [](auto& t, auto& s) { t.Cell(*s.dbgPadrao, 2, "NRINSJURCLIE"); },
         "NRINSJURCLIE"},
        {"dates browsing, date", false, [](auto& t, auto& s) { t.Cell(*s.dbgClienteData, 1, "DTPREVENTR"); },
         "DTPREVENTR"},
        {"dates browsing, value", false, [](auto& t, auto& s) { t.Cell(*s.dbgClienteData, 1, "VRPREVENTR"); },
         "VRPREVENTR"},
        {"new client", false, newClient, "NRINSJURCLIE", vcl::dsInsert},
        {"new client, its first date", false,
         [&](auto& t, auto& s) {
             newClient(t, s);
             vcl::Application().TypeText("52998224725");
             t.Cell(*s.dbgClienteData, 0, "DTPREVENTR");
         },
         "DTPREVENTR"},
        {"new date, date", false, newDate, "DTPREVENTR", vcl::dsInsert},
        {"new date, value", false,
         [&](auto& t, auto& s) {
             newDate(t, s);
             vcl::Application().TypeText("25062026");
             vcl::Application().PressKey(vcl::VK_TAB, {});
         },
         "VRPREVENTR", vcl::dsInsert},
        {"changing a value", false, [](auto& t, auto& s) { t.Command(*s.sbtAlterar); }, "VRPREVENTR",
         vcl::dsEdit},
    };
    for (const Target& target : targets) Sweep(target);
}

TEST_F(KeySweepTest, ByDate) {
    const auto newClient = [](KeySweepTest& t, TfrmPrevEntrada& s) {
        t.Focus(*s.dbgDataCliente);
        t.Command(*s.sbtIncluir);
    };
    const Target targets[] = {
        {"dates browsing", true, [](auto& t, auto& s) { t.Cell(*s.dbgDataData, 1, "DTPREVENTR"); }, "DTPREVENTR"},
        {"clients browsing, inscription", true,
         [](auto& t, auto& s) { t.Cell(*s.dbgDataCliente, 0, "NRINSJURCLIE"); }, "NRINSJURCLIE"},
        {"clients browsing, value", true, [](auto& t, auto& s) { t.Cell(*s.dbgDataCliente, 0, "VRPREVENTR"); },
         "VRPREVENTR"},
        {"new date", true,
         [](auto& t, auto& s) {
             t.Focus(*s.dbgDataData);
             t.Command(*s.sbtIncluir);
         },
         "DTPREVENTR", vcl::dsInsert},
        {"new client of the date, inscription", true, newClient, "NRINSJURCLIE", vcl::dsInsert},
        {"new client of the date, value", true,
         [&](auto& t, auto& s) {
             newClient(t, s);
             vcl::Application().TypeText("52998224725");
             vcl::Application().PressKey(vcl::VK_TAB, {});
             vcl::Application().PressKey(vcl::VK_TAB, {});
         },
         "VRPREVENTR", vcl::dsInsert},
        {"changing a value", true, [](auto& t, auto& s) { t.Command(*s.sbtAlterar); }, "VRPREVENTR", vcl::dsEdit},
    };
    for (const Target& target : targets) Sweep(target);
}

// The report screen, opened by the print command for each key: its two date edits.
TEST_F(KeySweepTest, TheReportScreen) {
    auto& entry = OpenScreen();
    Filter("01", "062026");
    for (const bool initial : {true, false}) {
        for (const Stroke& stroke : Strokes()) {
            SCOPED_TRACE(std::string(initial ? "initial" : "final") + " date, key " + stroke.name);
            headless_.dialogs->Clear();
            int shown = 0;
            std::size_t shownInside = 0;
            vcl::Application().SetModalLoop([&](vcl::Form& form) {
                auto& report = dynamic_cast<Cli_FLX00901::TfrmRelPrevEncaixe&>(form);
                ++shown;
                Focus(initial ? *report.depDtInicial : *report.depDtFinal);
                Press(stroke);
                vcl::Application().PressKey(vcl::VK_TAB, {});
                CheckMessages(report, {&report.msgPadrao});
                shownInside = headless_.dialogs->Log().size();
            });
            Click(*entry.sbtImprimir);
            vcl::Application().SetModalLoop({});
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(headless_.dialogs->Log().size(), shownInside) << "shown once the report screen closed";
        }
    }
    CheckStored();
}

}  // namespace
}  // namespace flx_test
