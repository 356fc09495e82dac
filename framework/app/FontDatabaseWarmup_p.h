#pragma once
// Fills Qt's font database on a thread of its own while the first window is
// being built. Reading the font configuration takes several milliseconds and
// the window needs it only once it measures its first text; until then the
// two run side by side. Qt's font database may be used from any thread, and
// whoever asks it while it fills waits for it, so nothing is read twice.
#include <thread>

class FontDatabaseWarmup {
public:
    FontDatabaseWarmup();   // needs Qt's GUI application object
    ~FontDatabaseWarmup();  // waits until the database is filled
    FontDatabaseWarmup(const FontDatabaseWarmup&) = delete;
    FontDatabaseWarmup& operator=(const FontDatabaseWarmup&) = delete;

private:
    std::thread m_thread;
};
