// The layout pass: aligned children placed inside their parent's client area, as the entry
// screen's form description expects them.
#include <gtest/gtest.h>

#include "vcl/controls/Form.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/StdCtrls.h"

namespace {

// Builds small trees of aligned controls and compares their bounds with figures worked out from
// the parent's client area. Top, bottom and right children take strips from the edges, and the
// client-aligned child gets what remains. Moving, hiding or resizing a control, or dragging a
// splitter, places the others again without an explicit layout call. Expected bounds are written
// as position and size and turned into the edge-based rectangle that the controls report.
// Coordinates are relative to the direct parent, so nested controls start near zero again.
vcl::Rect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

template <class T>
T* Child(vcl::Form& form, vcl::WinControl* parent, vcl::Align align, int width, int height) {
    // Size and alignment are set before the parent, so the control joins the layout with its final
    // settings. Top and bottom strips keep their height, right strips their width; the other
    // dimension comes from the parent.
    auto* control = new T(&form);
    control->SetBounds(0, 0, width, height);
    control->SetAlign(align);
    control->SetParent(parent);
    return control;
}

TEST(LayoutTest, TheEntryScreenLaysOutAsItsFormDescriptionSays) {
    vcl::Form form;
    form.SetBounds(232, 213, 594, 353);
    auto* menu = Child<vcl::Panel>(form, &form, vcl::alTop, 586, 28);
    auto* navigator = Child<vcl::Panel>(form, &form, vcl::alBottom, 586, 37);
    auto* filter = Child<vcl::Panel>(form, &form, vcl::alTop, 586, 61);
    // Equal to the menu's height, which orders the filter below the menu.
    filter->SetTop(28);
    auto* pages = Child<vcl::PageControl>(form, &form, vcl::alClient, 0, 0);
    auto* sheet = new vcl::TabSheet(&form);
    sheet->SetPageControl(pages);
    auto* panel = Child<vcl::Panel>(form, sheet, vcl::alClient, 0, 0);
    panel->SetBorderWidth(2);
    auto* box = Child<vcl::ScrollBox>(form, panel, vcl::alClient, 0, 0);
    // Without a border the box offers its full width to its children.
    box->SetBorderStyle(vcl::bsNone);
    auto* left = Child<vcl::Panel>(form, box, vcl::alClient, 0, 0);
    auto* right = Child<vcl::Panel>(form, box, vcl::alRight, 198, 0);
    auto* splitter = Child<vcl::Splitter>(form, box, vcl::alRight, 3, 0);
    splitter->SetLeft(371);  // left of the grid on the right: placed nearer the middle

    // The form's frame takes 8 of the 594 across and 27 of the 353 down.
    EXPECT_EQ(form.ClientWidth(), 586);
    EXPECT_EQ(form.ClientHeight(), 326);
    EXPECT_EQ(menu->BoundsRect(), At(0, 0, 586, 28));
    EXPECT_EQ(filter->BoundsRect(), At(0, 28, 586, 61));
    // The strips above take 28 + 61 = 89, and 326 - 89 - 37 leaves 200.
    EXPECT_EQ(pages->BoundsRect(), At(0, 89, 586, 200));
    EXPECT_EQ(navigator->BoundsRect(), At(0, 289, 586, 37));
    EXPECT_EQ(sheet->BoundsRect(), At(4, 24, 578, 172));
    // The panel's bevel of 1 and border of 2 take 3 on each side: 578 - 6 = 572 and 172 - 6 = 166.
    EXPECT_EQ(box->BoundsRect(), At(3, 3, 572, 166));
    // 572 - 198 - 3 = 371.
    EXPECT_EQ(left->BoundsRect(), At(0, 0, 371, 166));
    EXPECT_EQ(splitter->BoundsRect(), At(371, 0, 3, 166));
    EXPECT_EQ(right->BoundsRect(), At(374, 0, 198, 166));
}

TEST(LayoutTest, ResizingOrHidingReplacesTheAlignedChildren) {
    vcl::Form form;
    // Setting the client size directly keeps the frame out of the figures below.
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    auto* top = Child<vcl::Panel>(form, &form, vcl::alTop, 0, 50);
    auto* rest = Child<vcl::Panel>(form, &form, vcl::alClient, 0, 0);
    auto* fixed = Child<vcl::Panel>(form, &form, vcl::alNone, 10, 10);
    // An unaligned child keeps these bounds through every pass and takes no space from the others.
    fixed->SetBounds(5, 5, 10, 10);
    EXPECT_EQ(rest->BoundsRect(), At(0, 50, 300, 150));
    form.SetClientHeight(100);
    EXPECT_EQ(rest->BoundsRect(), At(0, 50, 300, 50));
    top->SetVisible(false);
    // A hidden strip gives up its space, so the rest gets the full 100.
    EXPECT_EQ(rest->BoundsRect(), At(0, 0, 300, 100));
    top->SetVisible(true);
    top->SetHeight(70);
    EXPECT_EQ(top->BoundsRect(), At(0, 0, 300, 70));
    // 100 - 70 = 30.
    EXPECT_EQ(rest->BoundsRect(), At(0, 70, 300, 30));
    EXPECT_EQ(fixed->BoundsRect(), At(5, 5, 10, 10));
}

TEST(LayoutTest, DraggingASplitterResizesTheControlBesideItDownToItsMinimum) {
    vcl::Form form;
    form.SetClientWidth(572);
    form.SetClientHeight(166);
    auto* left = Child<vcl::Panel>(form, &form, vcl::alClient, 0, 0);
    auto* right = Child<vcl::Panel>(form, &form, vcl::alRight, 198, 0);
    auto* splitter = Child<vcl::Splitter>(form, &form, vcl::alRight, 3, 0);
    // The splitter stands at the left edge of the right panel, so that is the panel it resizes.
    ASSERT_EQ(splitter->ResizedControl(), right);
    // Dragging left widens the right panel from 198 to 298. Its left edge moves to 572 - 298 =
    // 274, and the splitter sits 3 before that.
    splitter->MoveBy(-100);
    EXPECT_EQ(right->BoundsRect(), At(274, 0, 298, 166));
    EXPECT_EQ(splitter->Left(), 271);
    EXPECT_EQ(left->Width(), 271);
    // Far more than the panel's 298, so the width stops at the minimum.
    splitter->MoveBy(1000);
    EXPECT_EQ(right->Width(), splitter->MinSize());
}

TEST(LayoutTest, ClientAreasLeaveRoomForFrames) {
    vcl::Form form;
    auto* panel = Child<vcl::Panel>(form, &form, vcl::alNone, 100, 50);
    panel->SetBevelInner(vcl::bvLowered);
    panel->SetBorderWidth(3);
    auto* group = Child<vcl::GroupBox>(form, &form, vcl::alNone, 100, 50);
    auto* box = Child<vcl::ScrollBox>(form, &form, vcl::alNone, 100, 50);
    // Outer bevel 1, inner bevel 1 and border 3 make 5 on each side.
    EXPECT_EQ(panel->ClientRect(), (vcl::Rect{5, 5, 95, 45}));
    // The top takes 15 instead of 2, leaving room for the caption.
    EXPECT_EQ(group->ClientRect(), (vcl::Rect{2, 15, 98, 48}));
    EXPECT_EQ(box->ClientRect(), (vcl::Rect{2, 2, 98, 48}));
}

}  // namespace
