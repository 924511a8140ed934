// Qt keys as the platform's key codes and modifiers, as the screens' key handlers compare them.
#include <gtest/gtest.h>

#include "vcl/qt/Keys.h"

namespace {

using vcl::ShiftState;

// Runs a table of Qt key and modifier pairs through TranslateKey and compares the code and shift
// state of each result, then checks that a key with no counterpart gives an empty result.
TEST(QtKeys, TranslateToThePlatformsCodesAndModifiers) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        vcl::Word code;
        ShiftState shift;
    };
    // The key alone does not decide the code: 7 is '7' on the main row but VK_NUMPAD0 + 7 with
    // KeypadModifier, which itself never appears in the shift state. Shifted symbols go back to
    // their key, so Key_Exclam with Shift is '1', and Backtab counts as Shift+Tab even when Qt
    // reports no modifier.
    const std::vector<Case> cases = {
        {Qt::Key_A, Qt::NoModifier, 'A', {}},
        {Qt::Key_A, Qt::ShiftModifier, 'A', {vcl::ssShift}},
        {Qt::Key_Delete, Qt::ControlModifier, vcl::VK_DELETE, {vcl::ssCtrl}},
        {Qt::Key_PageDown, Qt::AltModifier, vcl::VK_NEXT, {vcl::ssAlt}},
        {Qt::Key_PageUp, Qt::AltModifier, vcl::VK_PRIOR, {vcl::ssAlt}},
        {Qt::Key_Return, Qt::ControlModifier, vcl::VK_RETURN, {vcl::ssCtrl}},
        {Qt::Key_Enter, Qt::KeypadModifier, vcl::VK_RETURN, {}},
        {Qt::Key_Backtab, Qt::ShiftModifier, vcl::VK_TAB, {vcl::ssShift}},
        {Qt::Key_Backtab, Qt::NoModifier, vcl::VK_TAB, {vcl::ssShift}},
        {Qt::Key_F2, Qt::NoModifier, vcl::VK_F2, {}},
        {Qt::Key_F12, Qt::NoModifier, vcl::VK_F12, {}},
        {Qt::Key_Escape, Qt::NoModifier, vcl::VK_ESCAPE, {}},
        {Qt::Key_Insert, Qt::NoModifier, vcl::VK_INSERT, {}},
        {Qt::Key_7, Qt::NoModifier, '7', {}},
        {Qt::Key_7, Qt::KeypadModifier, vcl::VK_NUMPAD0 + 7, {}},
        {Qt::Key_Comma, Qt::KeypadModifier, vcl::VK_DECIMAL, {}},
        {Qt::Key_Minus, Qt::KeypadModifier, vcl::VK_SUBTRACT, {}},
        {Qt::Key_Exclam, Qt::ShiftModifier, '1', {vcl::ssShift}},
        {Qt::Key_Slash, Qt::NoModifier, vcl::VK_OEM_2, {}},
        {Qt::Key_Question, Qt::ShiftModifier, vcl::VK_OEM_2, {vcl::ssShift}},
        {Qt::Key_Comma, Qt::NoModifier, vcl::VK_OEM_COMMA, {}},
        {Qt::Key_Ccedilla, Qt::NoModifier, vcl::VK_PACKET, {}},
    };
    for (const Case& c : cases) {
        // The trace shows only the Qt key number, so rows that share a key, such as the two for
        // Key_7, look alike in a failure.
        SCOPED_TRACE(c.key);
        const auto stroke = vcl::qt::TranslateKey(c.key, c.modifiers);
        // Must stop the test here, since the lines below dereference the optional.
        ASSERT_TRUE(stroke.has_value());
        EXPECT_EQ(stroke->key, c.code);
        EXPECT_TRUE(stroke->shift == c.shift);
    }
    EXPECT_FALSE(vcl::qt::TranslateKey(Qt::Key_VolumeUp, Qt::NoModifier).has_value());
}

}  // namespace
