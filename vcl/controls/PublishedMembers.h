// The members of a form that are not components (tables, queries, fields, data sources, server
// connections), kept by name so that tools can find them at run time as FindComponent finds the
// controls.
#pragma once
#include <any>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vcl {

class ClientDataSet;

class PublishedMembers {
public:
    // A later member of the same name takes the place of the earlier one.
    template <class T>
    void Add(std::string name, T& member) {
        ClientDataSet* table = nullptr;
        if constexpr (std::is_convertible_v<T*, ClientDataSet*>) table = &member;
        Put(Entry{std::move(name), std::any(&member), table});
    }

    // The member of that name (letter case ignored) when it is a T, else nullptr. Every table
    // is found as a ClientDataSet too, whatever its own class (a query, say).
    template <class T>
    T* Find(std::string_view name) const {
        const Entry* entry = Lookup(name);
        if (!entry) return nullptr;
        if constexpr (std::is_same_v<T, ClientDataSet>) {
            return entry->table;
        } else {
            T* const* member = std::any_cast<T*>(&entry->member);
            return member ? *member : nullptr;
        }
    }

    // The names in the order they were added.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string name;
        std::any member;  // a pointer to the member, of its own type
        ClientDataSet* table;
    };
    void Put(Entry entry);
    const Entry* Lookup(std::string_view name) const;

    std::vector<Entry> entries_;
};

}  // namespace vcl
