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

# Test programs and their helpers: optimisation keeps its macros but spends
# far less time, and line tables are enough for a test's backtrace; their
# precompiled headers are built the same way, which also makes them quicker
# to load. Benchmarks keep full optimisation; the program and its libraries
# keep their full debug information.
set(PYM_TEST_FLAGS -O1 -g1)
set(PYM_BENCH_FLAGS -g1)

# Unity builds: here every compiler run pays seconds before its first line
# (loading a precompiled header of 80-235 MB costs some 10 CPU-seconds,
# mostly page faults, and a test source parses GoogleTest), so the test
# programs and the window libraries compile their sources in batches, one
# run per batch. Off, every source compiles alone, which rebuilds faster
# after an edit of one file.
option(PYM_UNITY_BUILD "Compile the test programs and the window libraries in batches" ON)
set(PYM_UNITY_BATCH_SIZE 16)
# The fuzz build compiles each source alone: of the window libraries it
# builds only the scope's.
if(PYM_FUZZ)
  set(PYM_UNITY_BUILD OFF)
endif()

# pym_unity_alone(folder sources...)
# Sources of `folder` (from the project's root) that compile alone in a
# unity build: a file-local name of theirs is also declared by another
# source of their target or by a header that a later source includes (a
# kWidth of another value, a Row of other fields, a Status function beside
# the class). A source that clashes in a batch belongs here.
function(pym_unity_alone folder)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/${folder}/)
  set_source_files_properties(${ARGN} DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The fuzz build: libFuzzer's usual flags, which also cost less to compile.
if(PYM_FUZZ)
  add_compile_options(-O1 -gline-tables-only)
endif()

# pym_light_pch(suffix flags)
# A copy of each shared precompiled header, pym_pch_<kind>_<suffix>, built
# with `flags` after the build type's own.
function(pym_light_pch suffix flags)
  foreach(pch pym_pch_std pym_pch_wx)
    if(TARGET ${pch})
      set(copy ${pch}_${suffix})
      add_library(${copy} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
      foreach(property LINK_LIBRARIES COMPILE_OPTIONS)
        get_target_property(values ${pch} ${property})
        if(values)
          set_property(TARGET ${copy} PROPERTY ${property} ${values})
        endif()
      endforeach()
      target_compile_options(${copy} PRIVATE ${flags})
      get_target_property(headers ${pch} PRECOMPILE_HEADERS)
      target_precompile_headers(${copy} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()

# pym_light_build(dir flags [suffix])
# Adds `flags` after the build type's own to every compiled target defined in
# `dir` and its subfolders; with `suffix`, they use the precompiled headers
# that pym_light_pch(suffix ...) made.
function(pym_light_build dir flags)
  set(suffix ${ARGV2})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${flags})
      get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      if(suffix AND reuse AND TARGET ${reuse}_${suffix})
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${reuse}_${suffix})
        add_dependencies(${target} ${reuse}_${suffix})
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    pym_light_build(${subdir} "${flags}" ${suffix})
  endforeach()
endfunction()
