#pragma once

// A step of the keyboard's ring over the tiles of a grid of pages.
enum class FocusMove {
    left,      // the previous column; from the first column, the previous page's last
    right,     // the next column; from the last column, the next page's first
    up,        // the row above
    down,      // the row below
    next,      // the next tile in reading order, across pages (Tab)
    previous,  // the previous tile in reading order (Shift+Tab)
    pageFirst, // the first tile of the page (Home)
    pageLast,  // the last tile of the page (End)
    pageUp,    // the same place on the previous page
    pageDown,  // the same place on the next page
};
