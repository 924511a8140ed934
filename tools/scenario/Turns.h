// Turns between scenario runs that share one server and database: a run marks a point it has
// reached (`signal NAME`) and another waits for it (`wait NAME`), so that a driver script fixes
// the interleaving of two workstations. A mark is an empty file of that name in the folder the
// runs are given (--turns DIR).
#pragma once
#include <chrono>
#include <string>

namespace scenario {

class Turns {
public:
    // Empty: no folder given, and the turn lines cannot run.
    explicit Turns(std::string folder = {}) : folder_(std::move(folder)) {}

    // Raises std::runtime_error without a folder or when the mark cannot be written.
    void Signal(const std::string& name) const;
    // Raises std::runtime_error without a folder or when the mark has not come within `patience`.
    void Wait(const std::string& name, std::chrono::seconds patience = std::chrono::seconds(120)) const;

private:
    std::string Path(const std::string& name) const;
    std::string folder_;
};

}  // namespace scenario
