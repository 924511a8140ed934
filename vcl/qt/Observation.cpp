// Change and destruction watching of components.
#include "vcl/qt/Observation.h"

namespace vcl::qt {

// Shared with the observer the component holds, so that an Observation destroyed while the
// component is telling its observers is no longer called.
struct Observation::Link {
    Observation* owner = nullptr;
    std::function<void(vcl::Change)> changed;
    std::function<void()> gone;

    void Tell(vcl::Change what) {
        if (!owner) return;
        if (what != vcl::Change::Destroying) {
            if (changed) changed(what);
            return;
        }
        owner->target_ = nullptr;
        owner = nullptr;
        // `gone` may destroy the Observation; it runs once, from a local.
        const auto goneNow = std::move(gone);
        if (goneNow) goneNow();
    }
};

Observation::Observation(vcl::Component& target, std::function<void(vcl::Change)> changed,
                         std::function<void()> gone)
    : target_(&target) {
    auto link = std::make_shared<Link>();
    link->owner = this;
    link->changed = std::move(changed);
    link->gone = std::move(gone);
    link_ = link;
    id_ = target.AddObserver([link](vcl::Component&, vcl::Change what) { link->Tell(what); });
}

Observation::~Observation() {
    if (auto link = link_.lock()) link->owner = nullptr;
    if (target_) target_->RemoveObserver(id_);
}

}  // namespace vcl::qt
