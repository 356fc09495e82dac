// Watches a running program's largest window (its view, where the view is a
// native window) for a while and prints, one "name value" a line, how many
// frames a second the X server was asked to show there, the window's size
// and the refresh rate of the screen it is on.
#include "PresentWatch.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

bool ParsePositive(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int pid = 0, milliseconds = 0, timeoutMs = 10000;
    bool parsed = argc % 2 == 1;
    for (int i = 1; parsed && i + 1 < argc; i += 2) {
        const std::string_view name(argv[i]);
        int* target = name == "--pid" ? &pid : name == "--ms" ? &milliseconds : name == "--timeout-ms" ? &timeoutMs : nullptr;
        parsed = target && ParsePositive(argv[i + 1], *target);
    }
    if (!parsed || pid == 0 || milliseconds == 0) {
        std::fprintf(stderr, "usage: present_watch --pid PID --ms MILLISECONDS [--timeout-ms N]\n");
        return 2;
    }
    CPresentWatch watch;
    if (!watch.Open()) {
        std::fprintf(stderr, "present_watch: cannot open the display with its Damage extension\n");
        return 1;
    }
    const auto target = watch.FindLargestWindowOf(pid, CPresentWatch::Clock::now() + std::chrono::milliseconds(timeoutMs));
    if (!target) {
        std::fprintf(stderr, "present_watch: process %d has no mapped window\n", pid);
        return 1;
    }
    const CPresentWatch::Count count = watch.CountFrames(*target, std::chrono::milliseconds(milliseconds));
    const CPresentWatch::Refresh refresh = watch.RefreshAt(*target);
    std::printf("window_size %dx%d\nwindow_at %d,%d\n", target->width, target->height, target->x, target->y);
    std::printf("frames %ld\nframes_per_second %.2f\n", count.frames, count.perSecond);
    std::printf("refresh_hz %.2f\nrefresh_reported %s\n", refresh.hz, refresh.reported ? "yes" : "no");
    return 0;
}
