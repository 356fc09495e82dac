#pragma once
// The surface log's lines on the path a platform's view surfaces take: each
// path told once per process, while the log is on. Path is the platform
// room's own enum class of its paths, ending in Count.
#include "framework/windows/LoggingCategories_p.h"

#include <QString>

#include <bitset>
#include <cstddef>

template <class Path>
void SayOnce(Path path, const QString& why)
{
    static std::bitset<std::size_t(Path::Count)> said;
    if (!lcSurface().isInfoEnabled() || said.test(std::size_t(path)))
        return;
    said.set(std::size_t(path));
    qCInfo(lcSurface, "%s", qPrintable(why));
}

// Why the views paint through Qt and not on the platform's own surface.
template <class Path>
void SayViewsPaintThroughQt(Path path, const QString& why)
{
    SayOnce(path, QStringLiteral("views paint through Qt: ") + why);
}
