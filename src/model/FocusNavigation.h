#pragma once

#include "model/FocusMove.h"

#include <optional>

// The tiles the keyboard's ring moves over: `count` tiles laid out in reading order on
// pages of `perPage` slots in rows of `columns`. Every page but the last is full.
struct FocusGrid {
    long long count = 0;
    long long perPage = 1;
    long long columns = 1;
};

// Where the ring goes from the tile at `from` by `move`: a tile index, or nothing where
// the move leads off the tiles. Left and Right keep the row when they cross to the
// neighbouring page; a move onto an empty slot of a partly filled last page lands on
// the last tile instead, so that the ring never stops on nothing.
std::optional<long long> focusTarget(long long from, FocusMove move, const FocusGrid& grid);
