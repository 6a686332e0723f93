# A catalogue text missing a language must not compile, with the reason in
# the compiler's error; complete texts, the same words on both sides
# included, must. -DCXX= compiler, -DROOT= the repository, -DSOURCE= probe.cpp.
cmake_policy(SET CMP0007 NEW)  # the empty sides are list items too
set(_cases
    "complete|Ready?|준비됐나요?|ok"
    "same words|GV|GV|ok"
    "no Korean|Ready?||refused"
    "no English||준비됐나요?|refused"
    "neither|||refused")
foreach(_case ${_cases})
  string(REPLACE "|" ";" _f "${_case}")
  list(GET _f 0 _name)
  list(GET _f 1 _en)
  list(GET _f 2 _ko)
  list(GET _f 3 _want)
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOT} "-DOK_PROBE_EN=\"${_en}\""
                          "-DOK_PROBE_KO=\"${_ko}\"" ${SOURCE}
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err OUTPUT_QUIET)
  if(_want STREQUAL "ok" AND NOT _rc EQUAL 0)
    message(FATAL_ERROR "${_name}: a complete text does not compile:\n${_err}")
  endif()
  if(_want STREQUAL "refused")
    if(_rc EQUAL 0)
      message(FATAL_ERROR "${_name}: a text missing a language compiles")
    endif()
    if(NOT _err MATCHES "a_text_needs_both_english_and_korean")
      message(FATAL_ERROR "${_name}: refused for another reason:\n${_err}")
    endif()
  endif()
  message(STATUS "${_name}: ${_want}")
endforeach()
