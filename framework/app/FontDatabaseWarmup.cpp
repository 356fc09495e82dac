#include "framework/app/FontDatabaseWarmup_p.h"

#include "framework/gdi/TextMask_p.h"

#include <QFontDatabase>
#include <QStringList>

#include <clocale>
#include <cstdlib>
#include <fontconfig/fontconfig.h>

namespace {

// While Qt's application object is made it sets the user's locale, by which
// fontconfig reads the numbers in its files, and it takes DESKTOP_STARTUP_ID
// out of the environment, which fontconfig reads while another thread
// changes it. The locale is set here first, to what Qt sets it to; with a
// startup id the configuration waits until Qt has taken it out.
bool CanReadConfigurationNow()
{
    if (std::getenv("DESKTOP_STARTUP_ID"))
        return false;
    std::setlocale(LC_ALL, "");
    return true;
}

}  // namespace

FontDatabaseWarmup::FontDatabaseWarmup()
    : m_thread([this, bNow = CanReadConfigurationNow()] { Run(bNow); })
{
}

FontDatabaseWarmup::~FontDatabaseWarmup()
{
    ApplicationReady(false);  // no effect once told
    m_thread.join();
}

void FontDatabaseWarmup::ApplicationReady(bool bMade)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_application != Application::Pending)
            return;
        m_application = bMade ? Application::Made : Application::Missing;
    }
    m_changed.notify_one();
}

bool FontDatabaseWarmup::WaitForApplication()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_application != Application::Pending; });
    return m_application == Application::Made;
}

void FontDatabaseWarmup::Run(bool bReadConfigurationNow)
{
    if (bReadConfigurationNow)
        FcInit();
    if (!WaitForApplication())
        return;
    QFontDatabase::families();
    SurfaceDefaultFont();
}
