// A bench answers --help (also -h or help) with its usage, as the project's other programs do,
// rather than starting a run of minutes.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bench {

inline void answer_help(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "help") {
            std::printf("usage: %s\n", usage);
            std::exit(0);
        }
    }
}

}  // namespace bench
