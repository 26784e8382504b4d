# The generated sector file of the scope's tests, screenshots and benchmarks,
# and a small program that writes one: make_sector_fixture <path> [megabytes].
# Included by the test and bench folders that use it; defined once.
include_guard(GLOBAL)

add_library(pym_sector_fixture STATIC ${PROJECT_SOURCE_DIR}/tests/support/SectorFixture.cpp)
target_include_directories(pym_sector_fixture PUBLIC ${PROJECT_SOURCE_DIR})
pym_set_warnings(pym_sector_fixture)
pym_sanitize(pym_sector_fixture)
target_precompile_headers(pym_sector_fixture REUSE_FROM pym_pch_std)

pym_executable(make_sector_fixture SOURCES ${PROJECT_SOURCE_DIR}/tests/support/MakeSectorFixture.cpp)
target_link_libraries(make_sector_fixture PRIVATE pym_sector_fixture)
