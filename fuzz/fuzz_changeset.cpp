// Change sets from untrusted JSON: the shared reader must round-trip through the writer what it
// accepts, and the server's reading on top of it must refuse anything malformed as a parameter
// error and let through only rows whose codes, dates and values are in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "appserver/Arguments.h"
#include "appserver/ChangeSet.h"
#include "appserver/OleDate.h"
#include "appserver/RpcError.h"
#include "fuzz/Check.h"
#include "wire/ChangeSet.h"
#include "wire/Rounding.h"
#include "wire/Utf8.h"

namespace {

// Each input is parsed once as JSON and handed to two independent checks, SharedCodec for the wire
// reader and ServerReader for the application server's. A refusal with the expected exception type
// ends that check quietly. An exception of another type is not caught and ends the run as a crash.
void SharedCodec(const nlohmann::json& json) {
    wire::ChangeSet changes;
    try {
        changes = wire::read_change_set(json);
    } catch (const wire::PacketError&) {
        return;
    }
    try {
        wire::check_change_set(changes);
    } catch (const wire::PacketError&) {
        FUZZ_CHECK(false, "a change set the reader accepted fails its own checks");
    }
    wire::ChangeSet again;
    try {
        // Going through dump and parse tests the written text itself, not just the JSON tree in
        // memory.
        again = wire::read_change_set(nlohmann::json::parse(wire::write_change_set(changes).dump()));
    } catch (const wire::PacketError&) {
        FUZZ_CHECK(false, "a written change set is not readable");
    }
    FUZZ_CHECK(again == changes, "a change set changes when written and read back");
}

// Fields a row leaves out are skipped. Code lengths count characters, not bytes: "Ação" is 4 long
// although it takes 6 bytes.
void CheckRow(const appserver::EntryRow& row) {
    if (row.company)
        FUZZ_CHECK(wire::utf8_length(*row.company) <= appserver::company_size, "company code too long");
    if (row.client)
        FUZZ_CHECK(wire::utf8_length(*row.client) <= appserver::client_size, "client code too long");
    if (row.date) FUZZ_CHECK(appserver::is_forecast_date(*row.date), "an invalid date let through");
    if (row.value) {
        FUZZ_CHECK(std::isfinite(*row.value) && std::fabs(*row.value) < 1e13, "a value out of range let through");
        // Rounding an already rounded value must change nothing, so 12.345 getting through would
        // be caught here.
        FUZZ_CHECK(wire::round_cents(*row.value) == *row.value, "a value not rounded to cents");
    }
}

void ServerReader(const nlohmann::json& json) {
    std::vector<appserver::Change> changes;
    try {
        changes = appserver::read_change_set(json).changes;
    } catch (const appserver::RpcError& e) {
        // Both codes count as a proper refusal; any other one breaks the property.
        FUZZ_CHECK(e.code() == appserver::code::invalid_params || e.code() == appserver::code::rule_refused,
                   "a malformed change set refused with another code");
        return;
    }
    // Both rows are checked whatever kind of change it is.
    for (const auto& change : changes) {
        CheckRow(change.old_row);
        CheckRow(change.new_row);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The final false makes the parser return a discarded value instead of throwing, so input that
    // is not JSON ends quietly below.
    const auto json = nlohmann::json::parse(reinterpret_cast<const char*>(data),
                                            reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (json.is_discarded()) return 0;
    SharedCodec(json);
    ServerReader(json);
    return 0;
}
