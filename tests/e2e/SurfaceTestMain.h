#pragma once
// The main of a program of surface tests under a display server of its own:
// listing the tests needs no server; running them starts server (Start,
// error, Stop), points the environment at it with useServer, and runs them in
// an application of the platform rooms' surfaces.
#include "framework/app/PlatformRooms_p.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

template <class Server, class UseServer>
int RunSurfaceTests(int argc, char** argv, Server& server, const char* serverName, UseServer useServer)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!server.Start()) {
        std::fprintf(stderr, "no %s: %s\n", serverName, server.error().c_str());
        return 1;
    }
    useServer(server);
    AfxRegisterPlatformRooms();
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    server.Stop();
    return status;
}
