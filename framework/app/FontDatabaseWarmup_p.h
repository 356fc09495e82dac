#pragma once
// Reads the font configuration, fills Qt's font database and works out the
// views' font on a thread of its own while Qt's application object and the
// first window are being made.
// Reading the configuration takes several milliseconds, and the window needs
// it only once it measures its first text; until then the two run side by
// side. fontconfig and Qt's font database may be used from any thread, and
// whoever asks Qt's database while it fills waits for it.
#include <condition_variable>
#include <mutex>
#include <thread>

class FontDatabaseWarmup {
public:
    FontDatabaseWarmup();   // before Qt's application object is made
    ~FontDatabaseWarmup();  // waits for the thread
    FontDatabaseWarmup(const FontDatabaseWarmup&) = delete;
    FontDatabaseWarmup& operator=(const FontDatabaseWarmup&) = delete;

    // Qt's GUI application object is made (or could not be): from now on
    // its font database may be filled.
    void ApplicationReady(bool bMade);

private:
    enum class Application { Pending, Made, Missing };
    void Run(bool bReadConfigurationNow);
    bool WaitForApplication();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Application m_application = Application::Pending;
    std::thread m_thread;  // last: it starts once the rest is there
};
