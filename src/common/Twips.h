#pragma once

// Sizes of windows and controls are given in twips (1/1440 inch); at 96 dpi 15 twips are one
// pixel, and Qt scales logical pixels on high-density screens.
inline int twips(int t)
{
    return (t + 7) / 15;
}
