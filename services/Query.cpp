// The read-only query component: statement lines, parameters, and loading the result rows.
#include "services/Query.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "db/NamedParams.h"
#include "services/DBGeral.h"
#include "services/Text.h"
#include "vcl/Exceptions.h"
#include "vcl/Formats.h"
#include "wire/DateText.h"
#include "wire/Utf8.h"

namespace services {
namespace {

// Serves as the BeforeInsert, BeforeEdit and BeforeDelete handler; raising there stops the change
// before it begins.
[[noreturn]] void RefuseChange(vcl::ClientDataSet&) {
    throw vcl::EDatabaseError("A consulta não pode ser alterada.");
}

// A column value as the field of `type` holds it.
vcl::Value Converted(const db::Value& value, vcl::FieldType type, const std::string& field) {
    // Null stays null whatever the field's type, so the cases below deal only with real values.
    if (std::holds_alternative<std::monostate>(value)) return std::monostate{};
    const auto mismatch = [&] { return vcl::EDatabaseError("Tipo inesperado no campo '" + field + "' da consulta."); };
    switch (type) {
    case vcl::FieldType::String:
        if (auto text = std::get_if<std::string>(&value)) return *text;
        // A whole number below 1e15 in size is written without decimals or exponent: 12.0 becomes
        // "12", while 2.5 goes through FloatToStr. The bound also keeps the cast to long long in
        // range.
        if (auto number = std::get_if<double>(&value))
            return std::trunc(*number) == *number && std::fabs(*number) < 1e15
                       ? std::to_string(static_cast<long long>(*number))
                       : vcl::FloatToStr(*number);
        throw mismatch();
    case vcl::FieldType::Float:
        if (auto number = std::get_if<double>(&value)) return *number;
        if (auto text = std::get_if<std::string>(&value)) {
            double parsed = 0;
            // The whole text must be a number with a decimal point, whatever the locale: "12.5"
            // passes, while "12,5" and "12.5 " stop early and are refused as a mismatch.
            const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), parsed);
            if (error == std::errc() && end == text->data() + text->size()) return parsed;
        }
        throw mismatch();
    case vcl::FieldType::DateTime:
        if (auto date = std::get_if<db::Date>(&value)) return vcl::EncodeDate(date->year, date->month, date->day);
        // A date may also arrive as ISO text; text that does not parse falls through to the
        // mismatch.
        if (auto text = std::get_if<std::string>(&value))
            if (auto date = wire::parse_iso_date(*text)) return vcl::EncodeDate(date->year, date->month, date->day);
        throw mismatch();
    }
    throw mismatch();
}

// The field made for a column that no declared field names: its type from its first value.
vcl::FieldDef ColumnField(const db::Result& result, int column) {
    // A column with no rows or only nulls keeps this start: a String field of size 1.
    vcl::FieldDef def{result.columns[column], vcl::FieldType::String, 1};
    const auto first = std::find_if(result.rows.begin(), result.rows.end(), [&](const auto& row) {
        return !std::holds_alternative<std::monostate>(row[column]);
    });
    // The first non-null value decides for the whole column. If it is a number, a later text such
    // as "abc" makes Converted raise; if it is a text, later numbers are turned into text.
    if (first != result.rows.end() && std::holds_alternative<double>((*first)[column])) def.type = vcl::FieldType::Float;
    if (first != result.rows.end() && std::holds_alternative<db::Date>((*first)[column])) def.type = vcl::FieldType::DateTime;
    if (def.type != vcl::FieldType::String) def.size = 0;
    // A text field is made as wide as its longest text, measured by utf8_length and not in bytes,
    // so that accented letters do not widen it.
    for (const auto& row : result.rows)
        if (auto text = std::get_if<std::string>(&row[column]); text && def.type == vcl::FieldType::String)
            def.size = std::max(def.size, static_cast<int>(wire::utf8_length(*text)));
    return def;
}

}  // namespace

void TSQLLines::Add(const std::string& line) {
    lines_.push_back(line);
    Changed();
}

// An empty statement has no parameters, so through OnChange this also drops the query's parameter
// values. Set them after the new text is complete.
void TSQLLines::Clear() {
    lines_.clear();
    Changed();
}

std::string TSQLLines::Text() const {
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines_[i];
    }
    return text;
}

// "a\r\n\r\nb\r\n" gives "a", "" and "b": blank lines inside are kept, the carriage returns go,
// and the final line break adds no empty line. OnChange is raised once, after the last line, not
// once per line as with Add.
void TSQLLines::SetText(const std::string& text) {
    lines_.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (end < text.size() || !line.empty()) lines_.push_back(std::move(line));
        start = end + 1;
    }
    Changed();
}

void TSQLLines::Changed() {
    if (OnChange) OnChange();
}

std::string TParam::AsString() const {
    const auto text = std::get_if<std::string>(&value_);
    return text ? *text : std::string();
}

void TParam::SetAsDate(vcl::TDateTime value) {
    const vcl::DateParts day = vcl::DecodeDate(value);
    value_ = db::Date{day.year, day.month, day.day};
}

// The value keeps its own kind, and vcl::Value has none for dates: a date passed here would go in
// as a plain number. Use SetAsDate for those.
void TParam::SetValue(const vcl::Value& value) {
    std::visit([this](const auto& v) { value_ = v; }, value);
}

TADOIBQuery::TADOIBQuery(std::string name) : vcl::ClientDataSet(std::move(name)) {
    // Closing comes first, so rows read with the old text are not left showing beside the new
    // parameters. The handler captures `this`, so the query must not be copied or moved.
    SQL.OnChange = [this] {
        Close();
        ReadParams();
    };
    BeforeInsert = RefuseChange;
    BeforeEdit = RefuseChange;
    BeforeDelete = RefuseChange;
}

// Builds the new list beside the old one, because the values to keep are copied from params_ by
// name; a name not seen before starts null. The swap at the end ends the life of references given
// out by ParamByName, so fetch them again after any change to SQL.
void TADOIBQuery::ReadParams() {
    std::vector<TParam> read;
    for (const std::string& name : db::detail::number_parameters(SQL.Text(), "?").names) {
        const auto kept = std::find_if(params_.begin(), params_.end(),
                                       [&](const TParam& p) { return SameText(p.Name(), name); });
        read.push_back(kept != params_.end() ? *kept : TParam(name));
    }
    params_ = std::move(read);
}

TParam& TADOIBQuery::ParamByName(const std::string& name) {
    for (TParam& param : params_)
        if (SameText(param.Name(), name)) return param;
    throw vcl::EDatabaseError("Parâmetro '" + name + "' não encontrado na consulta.");
}

// New parameter values do not reach an open query, since this returns at once; call Close first.
// The connection is chosen at each opening, and the shared one raises when the module is
// disconnected.
void TADOIBQuery::Open() {
    if (Active()) return;
    if (SQL.Count() == 0) throw vcl::EDatabaseError("A consulta não tem texto.");
    db::Connection& connection = Connection ? *Connection : dtmDBGeral().adcGeral();
    db::Params values;
    for (const TParam& param : params_) values.emplace_back(param.Name(), param.DbValue());
    db::Result result;
    try {
        result = connection.query(SQL.Text(), values);
    } catch (const db::Error&) {
        // The database's own message is dropped here. Only db::Error is translated; other
        // exceptions pass through unchanged.
        throw vcl::Exception("Erro ao consultar o banco de dados.");
    }
    // ReadRows converts every row before anything is loaded, so a missing column or a value of the
    // wrong type raises with the query still closed.
    LoadFromPacket(ReadRows(result));
    // Done after loading, because without declared fields there are none to mark until the packet
    // has made them.
    for (vcl::Field& field : Fields()) field.SetReadOnly(true);
}

vcl::DataPacket TADOIBQuery::ReadRows(const db::Result& result) const {
    vcl::DataPacket packet;
    std::vector<int> columns;
    // Fields made by a first open count as declared from then on, so a later statement must still
    // return their columns. Columns that no field names are ignored; a field without its column
    // raises.
    if (FieldCount() > 0) {
        for (const vcl::Field& field : Fields()) {
            const int column = result.column(field.FieldName());
            if (column < 0) throw vcl::EDatabaseError("Campo '" + field.FieldName() + "' não encontrado na consulta.");
            columns.push_back(column);
            packet.fields.push_back({field.FieldName(), field.DataType(), field.Size()});
        }
    } else {
        for (int column = 0; column < static_cast<int>(result.columns.size()); ++column) {
            columns.push_back(column);
            packet.fields.push_back(ColumnField(result, column));
        }
    }
    packet.rows.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        vcl::Row values;
        values.reserve(columns.size());
        // columns[i] and packet.fields[i] were filled in step, so position i holds the source
        // column and the target type of the same field, even when the statement returns its
        // columns in another order.
        for (size_t i = 0; i < columns.size(); ++i)
            values.push_back(Converted(row[columns[i]], packet.fields[i].type, packet.fields[i].name));
        packet.rows.push_back(std::move(values));
    }
    return packet;
}

}  // namespace services
