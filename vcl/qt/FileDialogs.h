// Choosing a file to read or to write with Qt's file dialog.
#pragma once
#include "vcl/FileDialogs.h"

namespace vcl::qt {

class QtFileDialogs : public vcl::IFileDialogs {
public:
    std::optional<std::string> OpenFile(const std::string& title, const std::string& filter) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::string& filter) override;
};

}  // namespace vcl::qt
