# What makes a build from a fresh clone cheaper, measured on the build's
# profile: test sources cost most (each pulls in gtest and the window headers),
# then the links of some forty test programs.

# lld links the test programs in a fraction of the time of the default linker;
# used wherever the compiler can drive it.
include(CheckLinkerFlag)
option(PYM_USE_LLD "Link with lld when it is installed" ON)
if(PYM_USE_LLD)
  check_linker_flag(CXX -fuse-ld=lld PYM_HAVE_LLD)
  if(PYM_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Test programs and their helpers: optimisation keeps its macros (so the
# shared precompiled headers stay valid) but spends far less time, and line
# tables are enough for a test's backtrace. Benchmarks keep full optimisation;
# the program and its libraries keep their full debug information.
set(PYM_TEST_FLAGS -O1 -g1)
set(PYM_BENCH_FLAGS -g1)

# The fuzz build: libFuzzer's usual flags, which also cost less to compile.
if(PYM_FUZZ)
  add_compile_options(-O1 -gline-tables-only)
endif()

# pym_light_build(dir flags)
# Adds `flags` after the build type's own to every compiled target defined in
# `dir` and its subfolders.
function(pym_light_build dir flags)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${flags})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    pym_light_build(${subdir} "${flags}")
  endforeach()
endfunction()
