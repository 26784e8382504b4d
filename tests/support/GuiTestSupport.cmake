# The support library of the GUI tests: the shared wx test main, the
# window managers of the test's own X server, and the helpers that pump
# events, answer message boxes and drive modal dialogs.
# Included by every folder with GUI tests; defined once.
include_guard(GLOBAL)

find_package(X11 REQUIRED)

# Waiting for windows on the X screen and their frames; the frame
# benchmarks, which have a main of their own, use it too.
add_library(pym_testsupport_screen STATIC ${PROJECT_SOURCE_DIR}/tests/support/OnScreen.cpp)
target_include_directories(pym_testsupport_screen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pym_testsupport_screen PUBLIC pym_testsupport pym_wx_gui)
target_link_libraries(pym_testsupport_screen PRIVATE ${X11_LIBRARIES} ${CMAKE_DL_LIBS})
target_include_directories(pym_testsupport_screen PRIVATE ${X11_INCLUDE_DIR})
pym_set_warnings(pym_testsupport_screen)
pym_sanitize(pym_testsupport_screen)
target_precompile_headers(pym_testsupport_screen REUSE_FROM pym_pch_wx)

add_library(pym_testsupport_gui STATIC
  ${PROJECT_SOURCE_DIR}/tests/support/GuiTestMain.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/GuiMain.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/WindowManagers.cpp)
target_include_directories(pym_testsupport_gui PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pym_testsupport_gui PUBLIC pym_testsupport_screen pym_resources pym_wx_gui)
target_link_libraries(pym_testsupport_gui PRIVATE ${X11_LIBRARIES} ${CMAKE_DL_LIBS})
target_include_directories(pym_testsupport_gui PRIVATE ${X11_INCLUDE_DIR})
pym_set_warnings(pym_testsupport_gui)
pym_sanitize(pym_testsupport_gui)
target_precompile_headers(pym_testsupport_gui REUSE_FROM pym_pch_wx)
