// The page control: its tabs, the active page, and moving the focus off a page being left.
#include "vcl/controls/PageControl.h"

#include <algorithm>

#include "vcl/controls/Form.h"

namespace vcl {

// ---- TabSheet ----

TabSheet::~TabSheet() {
    // Leaving pages_ here keeps the page control from holding a pointer to a destroyed page.
    if (pageControl_) pageControl_->RemovePage(this);
    pageControl_ = nullptr;
}

// The old page control lets go first, so that the page does not stay in two pages_ lists.
// InsertPage comes last because it realigns, and by then the page has its parent.
void TabSheet::SetPageControl(vcl::PageControl* control) {
    if (control == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    pageControl_ = control;
    SetParent(control);
    if (control) control->InsertPage(this);
}

int TabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TabSheet::SetTabVisible(bool visible) {
    if (visible == tabVisible_) return;
    tabVisible_ = visible;
    Changed(Change::State);
}

bool TabSheet::Showing() const {
    if (!pageControl_) return Control::Showing();
    return Visible() && pageControl_->ActivePage() == this && pageControl_->Showing();
}

// ---- PageControl ----

PageControl::PageControl(Component* owner) : WinControl(owner) { SetTabStop(true); }

PageControl::~PageControl() {
    // A page that outlives its control must not call RemovePage on it from its own destructor.
    for (TabSheet* page : pages_) page->pageControl_ = nullptr;
    pages_.clear();
}

void PageControl::InsertPage(TabSheet* page) {
    pages_.push_back(page);
    if (!activePage_) activePage_ = page;
    Changed(Change::Children);
    Realign();
}

void PageControl::RemovePage(TabSheet* page) {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    const auto index = static_cast<size_t>(it - pages_.begin());
    pages_.erase(it);
    // The page that moves into the gap becomes active, or else the new last one: of A, B, C,
    // removing active B gives C, and removing active C gives min(2, 1), so B. The focus is not
    // moved here.
    if (activePage_ == page) activePage_ = pages_.empty() ? nullptr : pages_[std::min(index, pages_.size() - 1)];
    Changed(Change::Children);
}

// The tab row of the default font takes 24 pixels, the page frame 4 on the other sides.
Rect PageControl::ClientRect() const {
    const Rect r = WinControl::ClientRect();
    // A base area of 200 by 100 at 0, 0 gives 4, 24, 196, 96; max keeps a tiny control's area from
    // turning negative.
    return {r.Left + 4, r.Top + 24, std::max(r.Left + 4, r.Right - 4), std::max(r.Top + 24, r.Bottom - 4)};
}

void PageControl::AlignControls() {
    for (TabSheet* page : pages_) PlaceChild(*page, ClientRect());
}

void PageControl::SetActivePage(TabSheet* page) {
    if (page && page->PageControl() != this) return;
    ChangeActivePage(page);
}

void PageControl::SetActivePageIndex(int index) {
    // An index out of range, -1 included, leaves no page active.
    SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr);
}

bool PageControl::ChangeActivePage(TabSheet* page) {
    if (page == activePage_) return true;
    Form* form = ParentForm();
    TabSheet* const old = activePage_;
    // The focus goes to the old page while that is still the active one, so that a refusal can
    // leave activePage_ untouched.
    if (form && old && old->ContainsControl(form->ActiveControl()) && old->CanFocus()) {
        form->FocusControl(*old);
        if (form->ActiveControl() != old) return false;  // a handler kept the focus elsewhere
    }
    activePage_ = page;
    Changed(Change::State);
    // Focus still on the old page now sits on something no longer showing; it goes on into the new
    // page, or to the tabs when there is no page that can take it.
    if (form && old && form->ActiveControl() == old) {
        if (page && page->CanFocus()) {
            form->FocusControl(*page);
            if (form->ActiveControl() == page) form->SelectFirst(page);
        } else if (CanFocus()) {
            form->FocusControl(*this);
        }
    }
    return true;
}

void PageControl::UserSelectTab(TabSheet& page) {
    if (page.PageControl() != this || &page == activePage_) return;
    if (!page.TabVisible() || !page.Enabled() || !EffectiveEnabled() || !Showing()) return;
    bool allow = true;
    if (OnChanging) OnChanging(*this, allow);
    if (!allow) return;
    if (!ChangeActivePage(&page)) return;
    if (OnChange) OnChange(*this);
}

void PageControl::KeyDown(Word& key, ShiftState shift) {
    if ((key != VK_LEFT && key != VK_RIGHT) || !shift.Empty() || !activePage_) return;
    const int step = key == VK_LEFT ? -1 : 1;
    // Disabled and hidden tabs are stepped over, without wrapping: with tab 1 disabled, Right on
    // tab 0 picks tab 2. When no tab is left that way, key stays set.
    for (int i = activePage_->PageIndex() + step; i >= 0 && i < PageCount(); i += step) {
        TabSheet& page = *pages_[static_cast<size_t>(i)];
        if (!page.TabVisible() || !page.Enabled()) continue;
        key = 0;
        UserSelectTab(page);
        return;
    }
}

}  // namespace vcl
