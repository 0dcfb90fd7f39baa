#pragma once

#include "catalog/AppInfo.h"
#include "base/ObserverList.h"
#include "catalog/Timestamp.h"
#include "catalog/UnicodeText.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The icon of each application path, fetched once and kept until the application
// changes on disk or disappears. Generic over the image type so that the core stays
// free of any toolkit: the front end supplies the image type and the fetch function.
// Main thread only.
template <class Image>
class IconCache {
public:
    using Fetch = std::function<Image(const std::string& path)>;
    // Makes the fetch function drop what it remembers of earlier fetches.
    using Forget = std::function<void()>;

    // The one instance of the process for this image type, created on first use.
    static IconCache& shared()
    {
        static IconCache instance;
        return instance;
    }

    IconCache() = default;
    explicit IconCache(Fetch fetch) : m_fetch(std::move(fetch)) { }
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

    // Set once by the front end, before the first icon is drawn.
    void setFetch(Fetch fetch, Forget forget = {})
    {
        m_fetch = std::move(fetch);
        m_forget = std::move(forget);
    }

    // Always an image: whatever the fetch function returns is kept, also the generic
    // icon it gives for a path that no longer exists.
    Image icon(const std::string& path)
    {
        if (const auto found = m_cache.find(path); found != m_cache.end())
            return found->second;
        if (!m_fetch)
            return Image {}; // not cached: the real icon must come once fetching is set up
        Image image = m_fetch(path);
        m_cache.emplace(path, image);
        return image;
    }

    // Drops the images of applications that are gone or whose date changed, given the
    // applications of a scan. An image fetched before any stamp was known is kept.
    void sync(const std::vector<AppInfo>& apps)
    {
        Stamps stamps;
        for (const auto& app : apps)
            stamps.insert_or_assign(app.path, app.modified.value_or(timestamp::distantPast));
        std::erase_if(m_cache, [&](const auto& entry) {
            const auto fresh = stamps.find(entry.first);
            if (fresh == stamps.end())
                return true;
            const auto old = m_stamps.find(entry.first);
            return old != m_stamps.end() && old->second != fresh->second;
        });
        m_stamps = std::move(stamps);
    }

    // The refresh command: every icon is fetched again on its next drawing, by a fetch
    // function that has forgotten its earlier answers too (an icon installed since a miss
    // is then found). The stamps stay, so the next sync still recognises unchanged
    // applications.
    void removeImages()
    {
        m_cache.clear();
        if (m_forget)
            m_forget();
        m_imagesRemoved.notify();
    }

    // Called after each removeImages(), so that whatever was drawn from the cache is made
    // again; the subscription's owner decides how long.
    Subscription observeImagesRemoved(std::function<void()> observer)
    {
        return m_imagesRemoved.subscribe(std::move(observer));
    }

    std::size_t imageCount() const { return m_cache.size(); }
    // Whether the path's image was fetched already, so that icon() costs no fetch.
    bool holds(const std::string& path) const { return m_cache.contains(path); }

private:
    // Paths are keys the way they are identities everywhere: canonically equivalent
    // spellings are one application.
    template <class Value>
    using PathMap = std::unordered_map<std::string, Value, unicode::CanonicalHash, unicode::CanonicalEqual>;
    using Stamps = PathMap<Timestamp>;

    Fetch m_fetch;
    Forget m_forget;
    PathMap<Image> m_cache;
    Stamps m_stamps;
    ObserverList<> m_imagesRemoved;
};
