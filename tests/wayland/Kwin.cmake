# The same end-to-end view under kwin, its output a window of a private X
# server: keys, pointer and the window list through kwin's own protocols.
find_package(PlasmaWaylandProtocols REQUIRED)
ostrel2_wayland_protocols(kwin_protocol_sources
  ${PLASMA_WAYLAND_PROTOCOLS_DIR}/fake-input.xml
  ${PLASMA_WAYLAND_PROTOCOLS_DIR}/plasma-window-management.xml)
add_executable(kwin_input kwin_input.cpp ${kwin_protocol_sources})
target_include_directories(kwin_input PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(kwin_input PRIVATE PkgConfig::WAYLAND_INPUT)

add_executable(ostrel2_kwin_session_test KwinSessionTest.cpp KwinServer.cpp KwinDesktop.cpp)
target_link_libraries(ostrel2_kwin_session_test PRIVATE ostrel2_compositor_support GTest::gtest GTest::gtest_main)
target_compile_definitions(ostrel2_kwin_session_test PRIVATE OSTREL2_KWIN_INPUT_PATH="$<TARGET_FILE:kwin_input>")
add_dependencies(ostrel2_kwin_session_test kwin_input)
# kwin composites its whole output in software all the while: beside another
# desktop on two cores it starves that one, so it runs alone.
gtest_discover_tests(ostrel2_kwin_session_test DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "${OSTREL2_WAYLAND_TEST_ENV}" TIMEOUT 120 LABELS kwin RUN_SERIAL TRUE)

# The framework's modal loop as a Wayland client of kwin.
add_executable(ostrel2_kwin_modal_test ModalOwnerTest.cpp KwinServer.cpp)
target_link_libraries(ostrel2_kwin_modal_test PRIVATE ostrel2_compositor_support ostrel2_surface_test_support
  ostrel2_framework Qt6::Widgets Qt6::GuiPrivate Qt6::Test GTest::gtest)
gtest_discover_tests(ostrel2_kwin_modal_test DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "${OSTREL2_WAYLAND_TEST_ENV}" TIMEOUT 120 LABELS kwin RUN_SERIAL TRUE)
