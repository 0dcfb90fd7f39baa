#pragma once

#include "model/ScrollEvent.h"
#include "model/ScrollTracking.h"
#include "platform/Clock.h"

// One paged area, the main grid or the open folder: the page it shows and how far a
// swipe in progress has pulled it aside. It decides what a scroll event does; the model
// makes that change, so that it is observed and animated like any other.
class Pager {
public:
    // What a scroll event asks of the area.
    struct Step {
        enum class Kind { none, follow, settle };
        Kind kind = Kind::none;
        double offset = 0;  // follow: the offset that tracks the fingers
        long long page = 0; // settle: the page to come to rest on (not yet clamped)

        static Step none() { return {}; }
        static Step follow(double offset) { return {Kind::follow, offset, 0}; }
        static Step settle(long long page) { return {Kind::settle, 0, page}; }
        friend bool operator==(const Step&, const Step&) = default;
    };

    long long page() const { return m_page; }
    double offset() const { return m_offset; }
    void setPage(long long page) { m_page = page; }
    void setOffset(double offset) { m_offset = offset; }

    // `page` brought within an area of `pageCount` pages (at least one).
    static long long clamped(long long page, long long pageCount);

    // A precise (touchpad) event follows the fingers and settles on the page the swipe
    // points to once it ends; a wheel notch turns one page, at most once per 0.3 s on the
    // monotonic clock. `current` is the page shown, `pageCount` the area's pages.
    static Step handleScroll(const ScrollEvent& event, long long current, long long pageCount, MonotonicTime now,
                             ScrollTracking& tracking);

private:
    long long m_page = 0;
    double m_offset = 0;
};
