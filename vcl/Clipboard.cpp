// The clipboard in force.
#include "vcl/Clipboard.h"

namespace vcl {
namespace {

std::shared_ptr<IClipboard>& Current() {
    static std::shared_ptr<IClipboard> current = std::make_shared<HeadlessClipboard>();
    return current;
}

}  // namespace

IClipboard& Clipboard() { return *Current(); }

// The previous clipboard may be destroyed here, so a reference obtained from Clipboard() must not
// be kept across this call.
void SetClipboard(std::shared_ptr<IClipboard> clipboard) { Current() = std::move(clipboard); }

}  // namespace vcl
