#include "tools/PYMControllerList.h"

PYMControllerList* gControllerList = nullptr;

PYMControllerList::PYMControllerList()
{
    defaultWidth = 212;
}

PYMControllerList::~PYMControllerList() = default;

void PYMControllerList::Create()
{
    CreateWindow("Controllers & Chat", "Error creating controller list dialog!", /*sizable=*/true, 300);
}
