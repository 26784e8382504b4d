# Third-party libraries, all from Debian packages (see scripts/install-deps.sh).

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)

if(TRUE)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl xrc html core base net)
  find_package(OpenGL REQUIRED)
  find_package(CURL REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  find_package(SDL2 REQUIRED)
  pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
  if(PYM_BUILD_TESTS)
    find_package(GTest REQUIRED)
  endif()

  # wxWidgets as two interface targets: the base library for logic folders,
  # the GUI libraries for the windows.
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
  set(PYM_WX_BASE_LIBRARIES ${wxWidgets_LIBRARIES})
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl xrc html core base net)
  add_library(pym_wx_base INTERFACE)
  target_include_directories(pym_wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(pym_wx_base INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(pym_wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(pym_wx_base INTERFACE ${PYM_WX_BASE_LIBRARIES})
  add_library(pym_wx_gui INTERFACE)
  target_link_libraries(pym_wx_gui INTERFACE pym_wx_base ${wxWidgets_LIBRARIES} OpenGL::GL OpenGL::GLU)

  # Precompiled headers shared by the folders' libraries.
  add_library(pym_pch_wx STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
  target_link_libraries(pym_pch_wx PUBLIC pym_wx_gui)
  pym_set_warnings(pym_pch_wx)
  pym_sanitize(pym_pch_wx)
  target_precompile_headers(pym_pch_wx PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_wx.h)
endif()

add_library(pym_pch_std STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
pym_set_warnings(pym_pch_std)
pym_sanitize(pym_pch_std)
target_precompile_headers(pym_pch_std PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_std.h)

# clang stamps each header's modification time into a precompiled header, so
# that ccache cannot reuse one in a fresh clone; ccache and the build already
# follow the headers' contents.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  foreach(pch pym_pch_std pym_pch_wx)
    target_compile_options(${pch} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endforeach()
endif()
