// Prints where a slot of the main grid sits on screen, for the whole-program test that
// clicks and drags tiles: "grid_point WIDTH HEIGHT COLUMNS ROWS SLOT" answers
// "<icon centre x> <icon centre y>" in whole pixels.

#include "model/GridMetrics.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: grid_point WIDTH HEIGHT COLUMNS ROWS SLOT\n";
        return 2;
    }
    const GridMetrics grid {{std::atof(argv[1]), std::atof(argv[2])}, std::atoll(argv[3]), std::atoll(argv[4])};
    const Point cell = grid.cellCenter(std::atoll(argv[5]));
    std::cout << std::lround(cell.x) << ' ' << std::lround(cell.y - grid.iconCenterOffset()) << '\n';
    return 0;
}
