// The screen's layout once the aligned controls are placed: the filter under the command bar,
// the two grids and their splitter side by side on each tab.
#include "tests/screens/ScreenFixture.h"

#include <gmock/gmock.h>

namespace flx_test {
namespace {

class LayoutTest : public ScreenTest {};

TEST_F(LayoutTest, AlignedControlsSitWhereTheFormDescriptionPutsThem) {
    auto& s = OpenScreen();
    struct Place { vcl::Control* control; vcl::Rect bounds; };
    const Place places[] = {
        {s.panFiltro, {0, 28, 586, 89}},      {s.pgcPadrao, {0, 89, 586, 289}},
        {s.panNavigator, {0, 289, 586, 326}}, {s.dbgPadrao, {0, 0, 371, 166}},
        {s.Splitter1, {371, 0, 374, 166}},    {s.dbgClienteData, {374, 0, 572, 166}},
        {s.dbgDataData, {0, 0, 127, 166}},    {s.Splitter2, {127, 0, 128, 166}},
        {s.dbgDataCliente, {128, 0, 572, 166}},
    };
    for (const Place& p : places) EXPECT_EQ(p.bounds, p.control->BoundsRect()) << p.control->Name();
}

}  // namespace
}  // namespace flx_test
