#pragma once
// Keeps the display awake while the program runs: the desktop's screensaver inhibit over D-Bus
// where a session bus offers it; nothing otherwise.

class WakeLock
{
public:
    static bool enable();
    static void disable();
    static bool isHeld();
};
