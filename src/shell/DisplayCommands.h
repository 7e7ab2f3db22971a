#pragma once

#include "core/DisplayTypes.h"

#include <QString>

#include <vector>

namespace helixor
{

struct DisplayTab {
    QString text;
    int displayType;
    bool addedOnFirstUse; // the tab appears the first time its type is selected
};

// The tabs of the trace display in their order.
const std::vector<DisplayTab> &displayTabs();

// Switch To Next View: 1 -> 2 -> 3 -> 5 -> 4 -> 6 -> 7 -> 1; anything else -> 1.
int nextDisplayType(int current);

} // namespace helixor
