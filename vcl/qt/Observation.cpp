// Change and destruction watching of components.
#include "vcl/qt/Observation.h"

namespace vcl::qt {

// Owned by the observer the component holds: when the component is destroyed, its observers go,
// and with them the link, which then tells its Observation.
struct Observation::Link {
    Observation* owner = nullptr;
    std::function<void(vcl::Change)> changed;
    std::function<void()> gone;
    ~Link() {
        if (!owner) return;
        owner->target_ = nullptr;
        if (gone) gone();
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
    id_ = target.AddObserver([link](vcl::Component&, vcl::Change what) {
        if (link->owner && link->changed) link->changed(what);
    });
}

Observation::~Observation() {
    if (auto link = link_.lock()) link->owner = nullptr;
    if (target_) target_->RemoveObserver(id_);
}

}  // namespace vcl::qt
