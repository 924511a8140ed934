// Small tables for the tests: a client list shaped like the client view's master, and a dates
// table, with an event recorder.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "vcl/data/ClientDataSet.h"

namespace testdata {

// Builds the tables, packets and event recorder that the tests share. The declare functions add
// fields to a closed table, and the packet functions return data with the same field names, types
// and sizes in the same order, ready for LoadFromPacket. A test declares first and loads second,
// since an open table takes no more fields. The recorder fills a table's event slots with handlers
// that append each event's name to one list.
inline void DeclareClients(vcl::ClientDataSet& table) {
    table.AddField("NRINSJURCLIE", vcl::FieldType::String, 20).SetDisplayLabel("Inscrição");
    table.AddField("NMRAZSOCCLIE", vcl::FieldType::String, 50).SetDisplayLabel("Razão Social");
    table.AddField("CDCLIENTE", vcl::FieldType::String, 21);
    table.AddField("IDTPIJURCLIE", vcl::FieldType::String, 1);
    table.AddField("CDEMPRESA", vcl::FieldType::String, 2);
}

inline vcl::DataPacket ClientPacket(int rows) {
    vcl::DataPacket packet;
    // Has to agree with DeclareClients: a change to a field's name, type or size there belongs
    // here too.
    packet.fields = {{"NRINSJURCLIE", vcl::FieldType::String, 20},
                     {"NMRAZSOCCLIE", vcl::FieldType::String, 50},
                     {"CDCLIENTE", vcl::FieldType::String, 21},
                     {"IDTPIJURCLIE", vcl::FieldType::String, 1},
                     {"CDEMPRESA", vcl::FieldType::String, 2}};
    // Rows count from 1: row 2 is "Cliente 2" with code "C2". With 0 rows the packet still has its
    // fields, which the tests use to open an empty table.
    for (int i = 1; i <= rows; ++i) {
        const std::string n = std::to_string(i);
        packet.rows.push_back({"0000000000" + n, "Cliente " + n, "C" + n, "F", "01"});
    }
    return packet;
}

// A table of values by date, declared like the client view's detail.
inline void DeclareEntries(vcl::ClientDataSet& table) {
    table.AddField("CDEMPRESA", vcl::FieldType::String, 2);
    table.AddField("CDCLIENTE", vcl::FieldType::String, 21);
    table.AddField("DTPREVENTR", vcl::FieldType::DateTime);
    // The picture shapes the display text only: 1234.56 shows as "1.234,56" but is edited as
    // "1234,56".
    table.AddField("VRPREVENTR", vcl::FieldType::Float).SetDisplayFormat("#,##0.00");
}

// Each row gives company, client, date and value in this order; std::monostate{} stands for null.
// The rows are taken by value and moved into the packet.
inline vcl::DataPacket EntryPacket(std::vector<vcl::Row> rows) {
    return {{{"CDEMPRESA", vcl::FieldType::String, 2},
             {"CDCLIENTE", vcl::FieldType::String, 21},
             {"DTPREVENTR", vcl::FieldType::DateTime, 0},
             {"VRPREVENTR", vcl::FieldType::Float, 0}},
            std::move(rows)};
}

// Records the events of a table by name, in order.
struct EventLog {
    std::vector<std::string> events;

    // Overwrites all fourteen slots, so handlers set earlier are lost; one test uses this to put
    // the recorder back after a handler of its own. Names already recorded stay.
    void Watch(vcl::ClientDataSet& t) {
        // The handlers keep a pointer to this recorder, so it must stay in place and alive as long
        // as the table can raise events. They keep only the pointer to the name as well, which
        // suits string literals but not a temporary string.
        auto record = [this](const char* name) { return [this, name](vcl::ClientDataSet&) { events.push_back(name); }; };
        t.BeforeInsert = record("BeforeInsert");
        t.AfterInsert = record("AfterInsert");
        t.BeforeEdit = record("BeforeEdit");
        t.AfterEdit = record("AfterEdit");
        t.BeforePost = record("BeforePost");
        t.AfterPost = record("AfterPost");
        t.BeforeCancel = record("BeforeCancel");
        t.AfterCancel = record("AfterCancel");
        t.BeforeDelete = record("BeforeDelete");
        t.AfterDelete = record("AfterDelete");
        t.BeforeScroll = record("BeforeScroll");
        t.AfterScroll = record("AfterScroll");
        t.AfterOpen = record("AfterOpen");
        t.AfterClose = record("AfterClose");
    }
    // The events recorded since the last call.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

}  // namespace testdata
