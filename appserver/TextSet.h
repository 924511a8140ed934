// A set of short texts (client codes) built once and then asked about many times: the texts in
// one block, a table of slots twice their number probed in turn, so a look-up costs a hash and,
// mostly, one slot and one comparison, without a node or a string of its own per text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace appserver {

class TextSet {
public:
    // Adds `text` unless it is there already.
    void insert(std::string_view text);
    bool contains(std::string_view text) const;
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t offset = empty_slot;  // of the text in texts_
        std::uint32_t length = 0;
    };
    static constexpr std::uint32_t empty_slot = UINT32_MAX;

    // The slot that holds `text`, or the empty one where it would go.
    std::size_t find(std::string_view text, std::uint32_t hash) const;
    void grow();

    std::vector<Slot> slots_ = std::vector<Slot>(64);  // a power of two, at most half full
    std::string texts_;
    std::size_t count_ = 0;
};

}  // namespace appserver
