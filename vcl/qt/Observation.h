// Watching a component for a Qt peer: its changes, and the moment it goes away (its last change,
// Change::Destroying).
#pragma once
#include <functional>
#include <memory>

#include "vcl/controls/Component.h"

namespace vcl::qt {

class Observation {
public:
    Observation(vcl::Component& target, std::function<void(vcl::Change)> changed,
                std::function<void()> gone);
    // Stops watching (the target, when still alive, forgets the observer); `gone` does not run.
    ~Observation();
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;

    // The component, or nullptr once it went away.
    vcl::Component* Target() const { return target_; }

private:
    struct Link;
    vcl::Component* target_;
    std::weak_ptr<Link> link_;  // owned by the observer the component holds, which may outlive us
    int id_ = 0;
};

}  // namespace vcl::qt
