# One boundary probe: with the include folders of one library, its own header
# must compile and the forbidden one must not, failing on the include itself
# (so a broken set-up cannot pass for a closed boundary).
# -DCXX= compiler, -DINCLUDES= folders joined by "|", -DSOURCE= probe.cpp,
# -DOWN= a header of the library, -DFORBIDDEN= the header it must not reach,
# -DEXPECT= a regular expression the compiler's error must match.
string(REPLACE "|" ";" _dirs "${INCLUDES}")
set(_flags -std=c++20 -fsyntax-only)
foreach(_d ${_dirs})
  list(APPEND _flags -I${_d})
endforeach()

execute_process(COMMAND ${CXX} ${_flags} "-DOK_PROBE_HEADER=${OWN}" ${SOURCE}
                RESULT_VARIABLE _rc ERROR_VARIABLE _err OUTPUT_QUIET)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "the library's own header ${OWN} does not compile:\n${_err}")
endif()

execute_process(COMMAND ${CXX} ${_flags} "-DOK_PROBE_HEADER=${FORBIDDEN}" ${SOURCE}
                RESULT_VARIABLE _rc ERROR_VARIABLE _err OUTPUT_QUIET)
if(_rc EQUAL 0)
  message(FATAL_ERROR "${FORBIDDEN} compiles: the boundary is open")
endif()
if(NOT _err MATCHES "${EXPECT}")
  message(FATAL_ERROR "${FORBIDDEN} failed for another reason than the boundary:\n${_err}")
endif()
message(STATUS "${FORBIDDEN} is refused: ${EXPECT}")
