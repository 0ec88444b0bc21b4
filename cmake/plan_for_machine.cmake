# What the CMake build compiles for a machine name, from the manifest's
# rules, for the test that holds every build to the same decision:
#   cmake -DMACHINE=armv7l -P cmake/plan_for_machine.cmake
# prints "sources: ..." and "flags: ..." (sources sorted).
include("${CMAKE_CURRENT_LIST_DIR}/manifest.cmake")
distrelax_plan_for("${MACHINE}" sources flags)
list(SORT sources)
string(JOIN " " sources_text ${sources})
string(JOIN " " flags_text ${flags})
message("sources: ${sources_text}")
message("flags: ${flags_text}")
