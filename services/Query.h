// TADOIBQuery: a read-only parameterised query over the shared database connection. Every row
// is read when it opens and is then browsed like an in-memory table, with declared fields,
// labels and get-text handlers, so that grids and search dialogs can show it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "db/Database.h"
#include "vcl/DateTime.h"
#include "vcl/data/ClientDataSet.h"

namespace services {

// The statement text of a query, line by line.
class TSQLLines {
public:
    void Add(const std::string& line);
    void Clear();
    // The lines joined with line breaks.
    std::string Text() const;
    // Replaces the lines with those of `text` (split at line breaks).
    void SetText(const std::string& text);
    const std::vector<std::string>& Lines() const { return lines_; }
    int Count() const { return static_cast<int>(lines_.size()); }

    // Raised after every change; the query re-reads its parameters.
    std::function<void()> OnChange;

private:
    void Changed();
    std::vector<std::string> lines_;
};

// A :NAME parameter of the statement. Null until set.
class TParam {
public:
    explicit TParam(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    // The text of a text parameter; empty otherwise.
    std::string AsString() const;
    void SetAsString(const std::string& text) { value_ = text; }
    void SetAsFloat(double value) { value_ = value; }
    // The calendar day of the value (its time of day dropped).
    void SetAsDate(vcl::TDateTime value);
    // Null, a text or a number.
    void SetValue(const vcl::Value& value);
    void Clear() { value_ = std::monostate{}; }
    const db::Value& DbValue() const { return value_; }

private:
    std::string name_;
    db::Value value_;
};

class TADOIBQuery : public vcl::ClientDataSet {
public:
    explicit TADOIBQuery(std::string name = {});

    // Changing the text closes the query; parameters that keep their name keep their value.
    TSQLLines SQL;

    // The parameters in the order they first appear in the text; names ignore letter case.
    const std::vector<TParam>& Params() const { return params_; }
    // Raises vcl::EDatabaseError for a name the text does not hold.
    TParam& ParamByName(const std::string& name);

    // The connection to read through; the shared one of dtmDBGeral when none is set.
    db::Connection* Connection = nullptr;
    // The data source that shows this query (kept for the screens; parameters are never taken
    // from it).
    vcl::DataSource* DataSource = nullptr;

    // Runs the statement and loads every row, on the first one (nothing when already open).
    // Declared fields take the columns of the same name; without declared fields they are made
    // from the columns of the first open. A database failure raises vcl::Exception with a text
    // for the user; the statement is never shown.
    void Open();

private:
    void ReadParams();
    vcl::DataPacket ReadRows(const db::Result& result) const;

    std::vector<TParam> params_;
};

}  // namespace services
