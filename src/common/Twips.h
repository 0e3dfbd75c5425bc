#pragma once

// Window and control sizes are kept in twips (1/1440 inch); at 96 dpi 15 twips make one pixel.
inline int twips(int t)
{
    return (t + 7) / 15;
}
