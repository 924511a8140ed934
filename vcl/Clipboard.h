// The desktop's text clipboard, behind an interface like the dialogs: the Qt backend installs the
// system's; headless, the process keeps its own, which tests read and fill.
#pragma once
#include <memory>
#include <string>

namespace vcl {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class HeadlessClipboard : public IClipboard {
public:
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

// The implementation in force; a headless one at first.
IClipboard& Clipboard();
void SetClipboard(std::shared_ptr<IClipboard> clipboard);

}  // namespace vcl
