// The events of an in-memory table: which run, in what order, and what a throwing before-event
// leaves behind.
#include <gtest/gtest.h>

#include <functional>

#include "Tables.h"
#include "vcl/Exceptions.h"
#include "vcl/data/ClientDataSet.h"

namespace {

using Events = std::vector<std::string>;

// Checks which events a table raises, in what order, and what state remains when one of them
// throws. The fixture attaches a recorder to the event slots; a test acts on the table, then takes
// the recorded names and compares the whole list. Taking also empties the recorder, so whatever
// came before an action has to be taken first. Tests that put their own handler in a slot lose the
// recorder there until Watch runs again.
class TableEvents : public ::testing::Test {
protected:
    void SetUp() override {
        testdata::DeclareClients(clients);
        // Attached before any load, so the opening events can be recorded too.
        log.Watch(clients);
    }
    void LoadThree() {
        clients.LoadFromPacket(testdata::ClientPacket(3));
        // Drops the opening events, so a test sees only what it does itself.
        log.Take();
    }
    vcl::ClientDataSet clients{"cdsClienteCliente"};
    testdata::EventLog log;
};

TEST_F(TableEvents, OpeningRaisesAfterScrollOnlyWithRows) {
    // The table was still closed, so no AfterClose comes first; the two loads below replace an
    // open table and start with one.
    clients.LoadFromPacket(testdata::ClientPacket(2));
    EXPECT_EQ(log.Take(), (Events{"AfterOpen", "AfterScroll"}));
    clients.LoadFromPacket(testdata::ClientPacket(0));
    EXPECT_EQ(log.Take(), (Events{"AfterClose", "AfterOpen"}));
    clients.LoadFromPacket(testdata::ClientPacket(1));
    EXPECT_EQ(log.Take(), (Events{"AfterClose", "AfterOpen", "AfterScroll"}));
    clients.Close();
    // Opening without a packet gives an empty table: the row loaded before is gone, and there is
    // no AfterScroll.
    clients.Open();
    EXPECT_EQ(log.Take(), (Events{"AfterClose", "AfterOpen"}));
    EXPECT_TRUE(clients.IsEmpty());
}

TEST_F(TableEvents, EachOperationRaisesExactlyItsEvents) {
    struct Case {
        const char* name;
        std::function<void(vcl::ClientDataSet&)> act;
        Events expected;
    };
    // Each case starts on C1 of three fresh rows. A move that goes nowhere raises nothing, but a
    // search that finds the current row still raises both scroll events. Insert and delete wrap
    // the scroll: their own before-event comes first, then BeforeScroll, and the after-events
    // follow in the same order.
    const Case cases[] = {
        {"next", [](auto& t) { t.Next(); }, {"BeforeScroll", "AfterScroll"}},
        {"first on the first row", [](auto& t) { t.First(); }, {}},
        {"prior on the first row", [](auto& t) { t.Prior(); }, {}},
        {"last", [](auto& t) { t.Last(); }, {"BeforeScroll", "AfterScroll"}},
        {"locate found", [](auto& t) { EXPECT_TRUE(t.Locate("CDCLIENTE", {"C3"})); }, {"BeforeScroll", "AfterScroll"}},
        {"locate the current row", [](auto& t) { EXPECT_TRUE(t.Locate("CDCLIENTE", {"C1"})); },
         {"BeforeScroll", "AfterScroll"}},
        {"locate not found", [](auto& t) { EXPECT_FALSE(t.Locate("CDCLIENTE", {"C9"})); }, {}},
        {"insert", [](auto& t) { t.Insert(); }, {"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll"}},
        {"append", [](auto& t) { t.Append(); }, {"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll"}},
        {"edit", [](auto& t) { t.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"delete", [](auto& t) { t.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"cancel of an insert",
         [](auto& t) {
             // Cancelling an insert changes the current row, so AfterScroll follows, without a
             // BeforeScroll. Cancelling an edit stays on its row and raises no scroll event.
             t.Insert();
             t.Cancel();
         },
         {"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel", "AfterScroll"}},
        {"cancel of an edit",
         [](auto& t) {
             t.Edit();
             t.Cancel();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
        {"post of an edit",
         [](auto& t) {
             t.Edit();
             t.FieldByName("NMRAZSOCCLIE").SetAsString("x");
             t.Post();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}},
        {"cancel and post in browse state",
         [](auto& t) {
             // With nothing to cancel, Cancel quietly does nothing, while Post throws. Neither
             // raises an event.
             t.Cancel();
             EXPECT_THROW(t.Post(), vcl::EDatabaseError);
         },
         {}},
        {"moving off a changed row posts it",
         [](auto& t) {
             // The implicit post is complete, AfterPost included, before BeforeScroll runs.
             t.Edit();
             t.FieldByName("NMRAZSOCCLIE").SetAsString("x");
             t.Next();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"inserting over an untouched insert cancels it",
         [](auto& t) {
             // Nothing was typed into the first new row, so it is cancelled with its full set of
             // events before the second insert begins. Typed data would be posted instead, as in
             // the next case.
             t.Insert();
             t.Insert();
         },
         {"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel", "AfterScroll",
          "BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll"}},
        {"locating from a typed insert posts it",
         [](auto& t) {
             t.Append();
             t.FieldByName("CDCLIENTE").SetAsString("C4");
             EXPECT_TRUE(t.Locate("CDCLIENTE", {"C2"}));
         },
         {"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost", "BeforeScroll",
          "AfterScroll"}},
        {"delete in insert state cancels",
         [](auto& t) {
             // The row was never posted, so Delete raises the cancel events and no delete events.
             t.Insert();
             t.Delete();
         },
         {"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel", "AfterScroll"}},
    };
    for (const Case& c : cases) {
        // Loading again discards the edit or insert that the previous case may have left open.
        LoadThree();
        c.act(clients);
        EXPECT_EQ(log.Take(), c.expected) << c.name;
    }
}

TEST_F(TableEvents, DeletingTheLastRowStillScrolls) {
    clients.LoadFromPacket(testdata::ClientPacket(1));
    log.Take();
    clients.Delete();
    // AfterScroll runs although no row is left, unlike opening an empty table, which raises none.
    EXPECT_EQ(log.Take(), (Events{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    EXPECT_TRUE(clients.IsEmpty());
    EXPECT_TRUE(clients.Eof() && clients.Bof());
    EXPECT_THROW(clients.Delete(), vcl::EDatabaseError);
    // The refusal comes before any event, so no handler sees a delete that cannot happen.
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(TableEvents, ThrowingBeforeEventLeavesTheStateAsItWas) {
    // Abort throws EAbort, which the loop below expects to come through the operation unchanged.
    const auto refuse = [](vcl::ClientDataSet&) { vcl::Abort(); };
    struct Case {
        const char* name;
        // A pointer to the event member, so one loop can put the refusing handler into a different
        // slot for each case.
        vcl::ClientDataSet::Event vcl::ClientDataSet::*event;
        std::function<void(vcl::ClientDataSet&)> prepare;
        std::function<void(vcl::ClientDataSet&)> act;
        vcl::DataSetState state;
    };
    // Leaves row 2 in edit state with typed text, which has to survive the refused operation.
    const auto edited = [](vcl::ClientDataSet& t) {
        t.Next();
        t.Edit();
        t.FieldByName("NMRAZSOCCLIE").SetAsString("changed");
    };
    // Every preparation ends on row 2, hence the fixed RecNo below. In "before post while moving"
    // the post that Next triggers is refused, so the move is given up and the row stays in edit
    // state.
    const Case cases[] = {
        {"before insert", &vcl::ClientDataSet::BeforeInsert, [](auto& t) { t.Next(); }, [](auto& t) { t.Insert(); }, vcl::dsBrowse},
        {"before edit", &vcl::ClientDataSet::BeforeEdit, [](auto& t) { t.Next(); }, [](auto& t) { t.Edit(); }, vcl::dsBrowse},
        {"before post", &vcl::ClientDataSet::BeforePost, edited, [](auto& t) { t.Post(); }, vcl::dsEdit},
        {"before post while moving", &vcl::ClientDataSet::BeforePost, edited, [](auto& t) { t.Next(); }, vcl::dsEdit},
        {"before cancel", &vcl::ClientDataSet::BeforeCancel, edited, [](auto& t) { t.Cancel(); }, vcl::dsEdit},
        {"before delete", &vcl::ClientDataSet::BeforeDelete, edited, [](auto& t) { t.Delete(); }, vcl::dsEdit},
        {"before scroll", &vcl::ClientDataSet::BeforeScroll, [](auto& t) { t.Next(); }, [](auto& t) { t.Next(); }, vcl::dsBrowse},
    };
    for (const Case& c : cases) {
        LoadThree();
        c.prepare(clients);
        // Read after the preparation, so for an edited row this is "changed" and not the loaded
        // name.
        const std::string name = clients.FieldByName("NMRAZSOCCLIE").AsString();
        // Set only now, because the preparation itself moves and edits and would run into the
        // refusal.
        clients.*c.event = refuse;
        EXPECT_THROW(c.act(clients), vcl::EAbort) << c.name;
        EXPECT_EQ(clients.State(), c.state) << c.name;
        EXPECT_EQ(clients.RecNo(), 2) << c.name;
        EXPECT_EQ(clients.RecordCount(), 3) << c.name;
        EXPECT_EQ(clients.FieldByName("NMRAZSOCCLIE").AsString(), name) << c.name;
        // Text typed but not posted is not counted as a change.
        EXPECT_EQ(clients.ChangeCount(), 0) << c.name;
        // Takes the refusing handler out again. Left in BeforeEdit, for example, it would throw in
        // the preparation of the next case.
        log.Watch(clients);
    }
}

TEST_F(TableEvents, EditOnAnEmptyTableStartsAnInsert) {
    clients.Open();
    log.Take();
    // There is no row to edit, so a new one is started, with the insert events and no BeforeEdit.
    clients.Edit();
    EXPECT_EQ(clients.State(), vcl::dsInsert);
    EXPECT_EQ(log.Take(), (Events{"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll"}));
    EXPECT_EQ(clients.RecordCount(), 0);
    EXPECT_EQ(clients.RowCount(), 1);
    clients.FieldByName("CDCLIENTE").SetAsString("C1");
    clients.Post();
    EXPECT_EQ(clients.RecordCount(), 1);
    EXPECT_EQ(clients.ChangeCount(), 1);
}

TEST_F(TableEvents, RequiredFieldsAreCheckedAfterBeforePost) {
    LoadThree();
    clients.FieldByName("NRINSJURCLIE").SetRequired(true);
    // Replaces the recorder in this slot and fills a field during Post, which shows below that the
    // check for required fields comes after the handler.
    clients.BeforePost = [](vcl::ClientDataSet& t) { t.FieldByName("CDEMPRESA").SetAsString("01"); };
    clients.Append();
    clients.FieldByName("NRINSJURCLIE").SetAsString("");
    try {
        clients.Post();
        ADD_FAILURE();
    } catch (const vcl::EDatabaseError& e) {
        // The message names the field by the display label set in DeclareClients, not by its field
        // name.
        EXPECT_STREQ(e.what(), "O campo 'Inscrição' deve ser informado.");
    }
    // A refused post keeps the new row open, so the missing value can be added and Post called
    // again.
    EXPECT_EQ(clients.State(), vcl::dsInsert);
    EXPECT_EQ(clients.FieldByName("CDEMPRESA").AsString(), "01");  // before-post ran first
    clients.FieldByName("NRINSJURCLIE").SetAsString("123");
    clients.Post();
    EXPECT_EQ(clients.State(), vcl::dsBrowse);
}

TEST_F(TableEvents, AHandlerMayReplaceItselfWhileRunning) {
    LoadThree();
    int calls = 0;
    // Assigning to the slot replaces the function that is still running. The table therefore has
    // to keep the callable alive until it returns, or the handler would be destroyed during its
    // own call.
    clients.AfterScroll = [&](vcl::ClientDataSet& t) {
        ++calls;
        t.AfterScroll = nullptr;
    };
    clients.Next();
    clients.Next();
    // The second Next finds the slot empty and runs nothing.
    EXPECT_EQ(calls, 1);
}

TEST_F(TableEvents, ClosedTableRefusesOperations) {
    // The fixture declares the fields but does not open the table, so each of these has to throw
    // before it raises an event.
    for (const auto& act : std::vector<std::function<void()>>{
             [&] { clients.Next(); }, [&] { clients.First(); }, [&] { clients.Insert(); }, [&] { clients.Edit(); },
             [&] { clients.Delete(); }, [&] { clients.Post(); }, [&] { clients.Locate("CDCLIENTE", {"C1"}); }})
        EXPECT_THROW(act(), vcl::EDatabaseError);
    EXPECT_TRUE(log.Take().empty());
}

}  // namespace
