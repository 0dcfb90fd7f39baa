#pragma once

#include "catalog/LaunchItem.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

// The items laid out on the pages, without copying them: the layout itself while
// browsing, or the search results picked out of the search index's items. Thousands of
// results are a handful of integers, so a keystroke never copies an application path.
// Like any reference into the model, it is valid until the model next changes.
class DisplayedItems {
public:
    // A layout is displayed as it stands.
    DisplayedItems(const Layout& items) // NOLINT(google-explicit-constructor)
        : m_pool(&items)
    {
    }
    // The items of `pool` at the positions `picks`, in that order.
    DisplayedItems(const Layout& pool, const std::vector<std::uint32_t>& picks)
        : m_pool(&pool)
        , m_picks(&picks)
    {
    }

    std::size_t size() const { return m_picks != nullptr ? m_picks->size() : m_pool->size(); }
    bool empty() const { return size() == 0; }
    const LaunchItem& operator[](std::size_t i) const
    {
        return (*m_pool)[m_picks != nullptr ? (*m_picks)[i] : i];
    }
    const LaunchItem& front() const { return (*this)[0]; }
    Layout toLayout() const { return Layout(begin(), end()); }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LaunchItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const LaunchItem*;
        using reference = const LaunchItem&;

        Iterator() = default;
        Iterator(const DisplayedItems* items, std::size_t at)
            : m_items(items)
            , m_at(at)
        {
        }
        reference operator*() const { return (*m_items)[m_at]; }
        pointer operator->() const { return &(*m_items)[m_at]; }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_at;
            return before;
        }
        // Position in the displayed items.
        std::size_t index() const { return m_at; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_at == b.m_at; }

    private:
        const DisplayedItems* m_items = nullptr;
        std::size_t m_at = 0;
    };

    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    const Layout* m_pool;
    const std::vector<std::uint32_t>* m_picks = nullptr;
};
