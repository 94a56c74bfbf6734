# Run by CTest before it runs the tests of one test program: registers one CTest test per
# GoogleTest suite of the program, each running every case of its suite in one process.
#
# A process per case started every test program about thirteen thousand times, and most cases
# take less time than the program's own start (its libraries, the GL context, the toolkit). One
# per suite keeps what a name tells (a failing test names its suite; its output names the case)
# and what -R finds by suite name. Names are "<program>/<suite>": programs share suite names.
#
# Set by the including file: QDV_SUITES_EXE (the test program), QDV_SUITES_PROGRAM (its name),
# QDV_SUITES_OUT (the list this writes), QDV_SUITES_DIR (the working folder), QDV_SUITES_TIMEOUT
# (seconds per suite), QDV_SUITES_CONFIG (the per-user configuration folder the suites get instead of
# the tester's own: what a program records for its user, a test records there).

if(NOT EXISTS "${QDV_SUITES_EXE}")
  # Not built: one test that fails, naming the program, instead of none at all.
  add_test("${QDV_SUITES_PROGRAM}_NOT_BUILT" "${QDV_SUITES_EXE}")
  return()
endif()

# Listed again when the program, this script or its settings changed since the last list.
if(NOT EXISTS "${QDV_SUITES_OUT}" OR "${QDV_SUITES_EXE}" IS_NEWER_THAN "${QDV_SUITES_OUT}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${QDV_SUITES_OUT}"
   OR "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${QDV_SUITES_OUT}")
  execute_process(COMMAND "${QDV_SUITES_EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${QDV_SUITES_DIR}"
                  TIMEOUT 30
                  OUTPUT_VARIABLE _listing
                  ERROR_VARIABLE _errors
                  RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${QDV_SUITES_EXE} --gtest_list_tests failed (${_result}):\n${_errors}")
  endif()
  # Suite lines start in the first column and end with a point (a type or value comment may
  # follow); case lines are indented.
  string(REPLACE ";" "\\;" _listing "${_listing}")
  string(REPLACE "\n" ";" _lines "${_listing}")
  set(_script "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(_suite "${CMAKE_MATCH_1}")
      if(_suite MATCHES "^DISABLED_|/DISABLED_")
        continue()
      endif()
      set(_name "${QDV_SUITES_PROGRAM}/${_suite}")
      string(APPEND _script "add_test([==[${_name}]==] [==[${QDV_SUITES_EXE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
                            "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${QDV_SUITES_DIR}]==]"
                            " TIMEOUT ${QDV_SUITES_TIMEOUT} ENVIRONMENT_MODIFICATION [==[XDG_CONFIG_HOME=set:${QDV_SUITES_CONFIG}]==])\n")
    endif()
  endforeach()
  file(WRITE "${QDV_SUITES_OUT}" "${_script}")
endif()
include("${QDV_SUITES_OUT}")
