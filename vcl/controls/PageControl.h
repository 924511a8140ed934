// The page control and its tabs. Only the active tab's controls are showing. Setting the active
// tab from code raises no event; a user's pick of an enabled, visible tab raises OnChanging and
// OnChange. Leaving a tab that holds the focus first moves the focus to that tab itself, so the
// exit handlers of what is left run, and a failing one keeps the tab.
#pragma once
#include <functional>
#include <vector>

#include "vcl/controls/Control.h"

namespace vcl {

class PageControl;

class TabSheet : public WinControl {
public:
    explicit TabSheet(Component* owner = nullptr) : WinControl(owner) {}
    ~TabSheet() override;

    vcl::PageControl* PageControl() const { return pageControl_; }
    // Puts the tab on a page control (its parent), as the last tab; nullptr takes it off.
    void SetPageControl(vcl::PageControl* control);
    int PageIndex() const;
    // A hidden tab shows no tab and cannot be picked.
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);

    bool Showing() const override;

private:
    friend class vcl::PageControl;
    vcl::PageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

class PageControl : public WinControl {
public:
    explicit PageControl(Component* owner = nullptr);
    ~PageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
    TabSheet* ActivePage() const { return activePage_; }
    // From code: no event. Raises what the exit handlers of a page being left raise.
    void SetActivePage(TabSheet* page);
    int ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }
    void SetActivePageIndex(int index);

    // The user picks a tab. A disabled or hidden tab, or a disabled page control, cannot be
    // picked; OnChanging may refuse; OnChange runs once the tab is shown.
    void UserSelectTab(TabSheet& page);

    Rect ClientRect() const override;

    NotifyEvent OnChange;
    std::function<void(Control&, bool& allowChange)> OnChanging;

protected:
    void AlignControls() override;
    // With the focus on the tabs, Left and Right pick the tab beside the active one.
    void KeyDown(Word& key, ShiftState shift) override;

private:
    friend class TabSheet;
    void InsertPage(TabSheet* page);
    void RemovePage(TabSheet* page);
    // False when the focus could not leave the old page.
    bool ChangeActivePage(TabSheet* page);

    std::vector<TabSheet*> pages_;
    TabSheet* activePage_ = nullptr;
};

}  // namespace vcl
