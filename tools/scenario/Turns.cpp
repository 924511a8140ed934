// Turn marks as files: written whole under a temporary name and renamed, so that a waiting run
// never sees half a mark.
#include "tools/scenario/Turns.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace scenario {

// Signal and Wait both get the file from here, so the folder and name checks run before anything
// is written or awaited.
std::string Turns::Path(const std::string& name) const {
    if (folder_.empty()) throw std::runtime_error("no folder for turns: give the runs --turns DIR");
    if (name.find('/') != std::string::npos || name.starts_with("."))
        throw std::runtime_error("a turn's name is a plain file name: \"" + name + "\"");
    return (std::filesystem::path(folder_) / name).string();
}

void Turns::Signal(const std::string& name) const {
    const std::string path = Path(name);
    const std::string partial = path + ".partial";
    // The temporary stream is closed as soon as the condition is evaluated, so the empty file is
    // complete before the rename.
    if (!std::ofstream(partial)) throw std::runtime_error("cannot write the turn mark " + path);
    std::filesystem::rename(partial, path);
}

void Turns::Wait(const std::string& name, std::chrono::seconds patience) const {
    const std::string path = Path(name);
    // The steady clock keeps the deadline unaffected by a change of the system time.
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!std::filesystem::exists(path)) {
        // The mark is looked for before the deadline, so one already there succeeds even with zero
        // patience.
        if (std::chrono::steady_clock::now() > until)
            throw std::runtime_error("the other run did not reach \"" + name + "\" in time");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace scenario
