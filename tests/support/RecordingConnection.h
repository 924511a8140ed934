// A connection that passes every statement on to another one and keeps what it sent, so that a
// test can see which statements a method ran (and, through `after_each`, act between them).
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "db/Database.h"

namespace flx_test {

struct Statement {
    std::string sql;
    db::Params params;
};

class RecordingConnection : public db::Connection {
public:
    explicit RecordingConnection(db::Connection& inner) : inner_(inner) {}
    db::Backend backend() const override { return inner_.backend(); }
    db::Result query(const std::string& sql, const db::Params& params) override {
        seen.push_back({sql, params});
        db::Result result = inner_.query(sql, params);
        if (after_each) after_each(sql);
        return result;
    }
    long long execute(const std::string& sql, const db::Params& params) override {
        seen.push_back({sql, params});
        const long long changed = inner_.execute(sql, params);
        if (after_each) after_each(sql);
        return changed;
    }
    void begin() override { inner_.begin(); }
    void begin_read() override { inner_.begin_read(); }
    void commit() override { inner_.commit(); }
    void rollback() override { inner_.rollback(); }

    std::vector<Statement> seen;
    std::function<void(const std::string& sql)> after_each;  // run once each statement is done

private:
    db::Connection& inner_;
};

}  // namespace flx_test
