// Small colour-keyed pictures of the head-up display and the overhead map, each in its own
// surface, kept in chains and blitted to the back buffer clipped to the screen.
#pragma once
#include <cstdint>

struct HostSurface;

struct SurfaceImage {
    int16_t m_x = 0;
    int16_t m_y = 0;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    HostSurface* m_surface = nullptr;
    SurfaceImage* m_next = nullptr;

    // Loads the bitmap (from the archives) into a surface keyed on colour 254.
    int Load(const char* path);
    void Release();
};

// The default chain, filled by the head-up display.
extern SurfaceImage* gSurfaceImages;

// An empty record in a pool block.
SurfaceImage* CreateSurfaceImage();
// Blits every picture of the chain (null = gSurfaceImages) that is at least partly on screen.
void DrawSurfaceImages(SurfaceImage* chain);
// The one picture alone, whatever chain it is in.
void DrawSurfaceImage(SurfaceImage* image);
