#include "tools/PYMWeatherPanel.h"

PYMWeatherPanel* gWeatherPanel = nullptr;

PYMWeatherPanel::PYMWeatherPanel()
{
    defaultWidth = 212;
}

PYMWeatherPanel::~PYMWeatherPanel() = default;

void PYMWeatherPanel::Create()
{
    CreateWindow("Weather Panel", "Error creating weather panel dialog!", /*sizable=*/true, 200);
}
