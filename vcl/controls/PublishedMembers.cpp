// Lookup of a form's published members by name.
#include "vcl/controls/PublishedMembers.h"

#include "vcl/SameText.h"

namespace vcl {

// Keeps the members in a flat list searched from the front with letter case ignored; Put
// overwrites an entry of the same name in place, so names stay unique and keep their first
// position.
void PublishedMembers::Put(Entry entry) {
    for (Entry& e : entries_)
        if (SameText(e.name, entry.name)) {
            e = std::move(entry);
            return;
        }
    entries_.push_back(std::move(entry));
}

const PublishedMembers::Entry* PublishedMembers::Lookup(std::string_view name) const {
    for (const Entry& e : entries_)
        if (SameText(e.name, name)) return &e;
    return nullptr;
}

std::vector<std::string> PublishedMembers::Names() const {
    std::vector<std::string> names;
    for (const Entry& e : entries_) names.push_back(e.name);
    return names;
}

}  // namespace vcl
