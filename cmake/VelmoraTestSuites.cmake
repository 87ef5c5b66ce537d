# Run after a test program is built (cmake -P): lists its test cases and
# writes the CTest file that registers one test for each of its test suites
# (each case of the suite, by name, in one run of the program).
#
# A run of a test program costs about a third of a processor second before
# its first case (the sanitizers' start, the static set-up); a program run
# once for each of some 3,400 cases spent most of the test phase starting.
# A suite is still a unit a failure can be read from: the CTest name is the
# suite's, and the output names each failing case.
#
# Variables: EXECUTABLE, WORKING_DIR, PREFIX, FILTER (a gtest filter, may be
# empty), ENVIRONMENT (a list with '|' between its entries), ENVIRONMENT_CHANGES
# (CTest's ENVIRONMENT_MODIFICATION entries, '|' between them; may be
# empty), TIMEOUT (the listing's), CTEST_FILE.
cmake_minimum_required(VERSION 3.25)

foreach(var EXECUTABLE WORKING_DIR CTEST_FILE TIMEOUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "VelmoraTestSuites.cmake: ${var} is not set")
  endif()
endforeach()

set(filter_arg "")
if(FILTER)
  set(filter_arg "--gtest_filter=${FILTER}")
endif()
execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests ${filter_arg}
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT ${TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# The listing: a line "Suite." (perhaps "  # TypeParam = ..." after it)
# starts a suite; each of its cases follows on a line "  Case" (perhaps
# "  # GetParam() = ..." after it).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[ \t]*#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^[ \t]+(.+)$")
    if(suite STREQUAL "")
      message(FATAL_ERROR "${EXECUTABLE}: a case listed before any suite: ${line}")
    endif()
    set(case "${CMAKE_MATCH_1}")
    # Disabled cases are not run, as when the program runs them all.
    if(case MATCHES "^DISABLED_" OR suite MATCHES "(^|/)DISABLED_")
      continue()
    endif()
    list(APPEND cases_${suite_id} "${suite}.${case}")
  else()
    string(REGEX REPLACE "\\.$" "" suite "${line}")
    string(MAKE_C_IDENTIFIER "${suite}" suite_id)
    if(NOT suite IN_LIST suites)
      list(APPEND suites "${suite}")
      set(name_${suite_id} "${suite}")
    endif()
  endif()
endforeach()

string(REPLACE "|" ";" environment "${ENVIRONMENT}")
string(REPLACE "|" ";" changes "${ENVIRONMENT_CHANGES}")
set(script "")
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" suite_id)
  if(NOT cases_${suite_id})
    continue()
  endif()
  list(JOIN cases_${suite_id} ":" names)
  set(test "${PREFIX}${suite}")
  string(APPEND script
    "add_test([==[${test}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${names}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
    " ENVIRONMENT [==[${environment}]==] ENVIRONMENT_MODIFICATION [==[${changes}]==])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
