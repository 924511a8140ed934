// Loading a screen module of the suite and calling its plain entry. Failures are errors to show
// the user (vcl::Exception), never fatal to the host.
#pragma once
#include <string>

namespace host {

class ModuleLoader {
public:
    // `folder` holds the modules (the library folder next to the binary by default).
    explicit ModuleLoader(std::string folder);
    // Loads `file` (once; it stays loaded for the life of the process) and calls its `entry`, a
    // function without arguments or result. Errors of the entry pass on as they are.
    void Call(const std::string& file, const std::string& entry);

private:
    std::string folder_;
};

// The library folder next to the running binary: <bin>/../lib.
std::string DefaultModuleFolder();

}  // namespace host
