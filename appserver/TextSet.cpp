/*
 * Open addressing with linear probing: insert and contains both rely on find, which stops at the
 * text's slot or the first empty one, so insert doubles the table before it can fill up.
 */
#include "appserver/TextSet.h"
#include <functional>

namespace appserver {
namespace {

std::uint32_t hash_of(std::string_view text) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

}  // namespace

std::size_t TextSet::find(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.offset == empty_slot) return i;
        if (slot.hash == hash && std::string_view(texts_).substr(slot.offset, slot.length) == text) return i;
    }
}

void TextSet::insert(std::string_view text) {
    const std::uint32_t hash = hash_of(text);
    Slot& slot = slots_[find(text, hash)];
    if (slot.offset != empty_slot) return;
    // The offset is the block's size before the append, so the slot is filled first.
    slot = {hash, static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size())};
    texts_.append(text);
    // With 64 slots the 33rd text gives 66 > 64 and doubles the table; `slot` dangles after that.
    if (++count_ * 2 > slots_.size()) grow();
}

bool TextSet::contains(std::string_view text) const {
    return slots_[find(text, hash_of(text))].offset != empty_slot;
}

void TextSet::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.offset == empty_slot) continue;
        // The stored hash places each entry again without reading its text.
        std::size_t i = slot.hash & mask;
        while (slots_[i].offset != empty_slot) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace appserver
