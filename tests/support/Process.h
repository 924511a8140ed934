// Runs a program of ours to completion for a test: given arguments, standard input and extra
// environment variables; gives back its exit code and what it printed.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace flx_test {

struct ProcessResult {
    int exit_code = -1;  // -1 when it did not exit normally
    std::string out, err;
};

// env: variables to set (a value) or to remove (nullopt) on top of this process's environment.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input = "",
                          const std::map<std::string, std::optional<std::string>>& env = {});

}  // namespace flx_test
