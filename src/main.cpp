#include "catalog/AppScanner.h"

#include <iostream>

int main()
{
    const auto apps = AppScanner::scan();
    for (const auto& app : apps)
        std::cout << app.name << '\t' << app.path << '\n';
    std::cout << apps.size() << " applications\n";
    return 0;
}
