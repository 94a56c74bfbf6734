# Helpers shared by every folder: one static library per folder, one test program per library.

# Warnings of every target of the project: libraries, tests, benchmarks, fuzz targets, programs and
# tools link this target instead of setting options of their own. With QDV_WERROR (CI) a warning
# fails the build.
add_library(qdv_warnings INTERFACE)
target_compile_options(qdv_warnings INTERFACE -Wall -Wextra)
if(QDV_WERROR)
  target_compile_options(qdv_warnings INTERFACE -Werror)
endif()

# qdv_library(<name> [PUBLIC <libs...>] [PRIVATE <libs...>] [SUBDIRS <folders...>])
# Sources are every *.cpp in the calling folder and in its SUBDIRS; public headers live in its
# include/.
# PUBLIC: what the library's headers need (its users get it too); PRIVATE: what only its sources
# need. DEPS is kept as another name for PUBLIC.
function(qdv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC;PRIVATE;SUBDIRS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  # A library whose subsystems call each other both ways lies over several folders (SUBDIRS).
  foreach(_subdir IN LISTS ARG_SUBDIRS)
    file(GLOB _subsources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${_subdir}/*.cpp")
    list(APPEND _sources ${_subsources})
  endforeach()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} qdv_warnings)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QDV_UNITY} UNITY_BUILD_BATCH_SIZE 16
                                           POSITION_INDEPENDENT_CODE ON)
  # bench/ and fuzz/ link every library.
  set_property(GLOBAL APPEND PROPERTY QDV_ALL_LIBRARIES_PROP ${name})
endfunction()

# Properties every end-to-end test registration adds: a headless client under test draws at most
# one frame every 16 ms. A test waits for what the game does, not for frames, and an unpaced
# software-rendered client takes three to four processors from the server and the tests beside it.
set(QDV_E2E_PROPERTIES ENVIRONMENT_MODIFICATION "QDCLIENT_LEAST_FRAME_MS=set:16")

# qdv_tests(<name> [LIBRARY <library>] DEPS <extra libs...>)
# Builds tests/*_test.cpp of the calling folder (or of FOLDER) into <name>_tests, linked with the
# library <name> (or LIBRARY), and registers every suite with CTest (qdv_register_suites).
# Parameterized suites give their cases names through a name generator, so that a failing case's
# output names it readably.
function(qdv_tests lib)
  if(NOT QDV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LIBRARY;FOLDER" "DEPS" ${ARGN})
  set(_library ${lib})
  if(ARG_LIBRARY)
    set(_library ${ARG_LIBRARY})
  endif()
  set(_folder "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_FOLDER)
    set(_folder "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}")
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS "${_folder}/tests/*.cpp")
  if(NOT _tests)
    return()
  endif()
  # Test programs carry the version record too, so that a test can read its own.
  add_executable(${lib}_tests ${_tests} "${QDV_VERSION_RECORD_SOURCE}")
  target_link_libraries(${lib}_tests PRIVATE ${_library} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock
                                             qdv_warnings)
  set_target_properties(${lib}_tests PROPERTIES UNITY_BUILD ${QDV_UNITY} UNITY_BUILD_BATCH_SIZE 16)
  qdv_register_suites(${lib}_tests)
endfunction()

# qdv_register_suites(<test program> [TIMEOUT <seconds>])
# Registers with CTest one test per GoogleTest suite of the program, named "<program>/<suite>", each
# running its suite's cases in one process. The suites are listed when CTest starts (the program
# is listed again only after it was rebuilt), as gtest_discover_tests' PRE_TEST mode does.
set(QDV_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/qdvsuites.cmake")
function(qdv_register_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  set(_timeout 300)
  if(ARG_TIMEOUT)
    set(_timeout ${ARG_TIMEOUT})
  endif()
  math(EXPR _timeout "${_timeout} * ${QDV_TEST_TIMEOUT_SCALE}")
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT
"set(QDV_SUITES_EXE [==[$<TARGET_FILE:${target}>]==])
set(QDV_SUITES_PROGRAM [==[${target}]==])
set(QDV_SUITES_OUT [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
set(QDV_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(QDV_SUITES_TIMEOUT ${_timeout})
set(QDV_SUITES_CONFIG [==[${PROJECT_BINARY_DIR}/test-config]==])
include([==[${QDV_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()

# The version record of every program: an ELF section .qdv.version holding "key=value" texts, each
# ended by a zero byte, with the version texts of tavversion.h. qdv::os::ReadVersionRecord reads it
# from any program file, as the About boxes, the configuration program and the updater do.
set(_qdv_version_header "${CMAKE_CURRENT_LIST_DIR}/../libsource/tavbase/include/tavbase/tavversion.h")
set_property(DIRECTORY "${CMAKE_CURRENT_LIST_DIR}/.." APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_qdv_version_header}")
file(READ "${_qdv_version_header}" _qdv_version_text)
set(_qdv_version_record "")
foreach(_pair "FileVersion;FILE_VERSION" "PrivateBuild;PRIVATE_BUILD" "ProductVersion;PRODUCT_VERSION")
  list(GET _pair 0 _key)
  list(GET _pair 1 _macro)
  if(NOT _qdv_version_text MATCHES "TAV_VERSION_${_macro} = \"([^\"]*)\"")
    message(FATAL_ERROR "tavversion.h has no TAV_VERSION_${_macro} text")
  endif()
  string(APPEND _qdv_version_record "${_key}=${CMAKE_MATCH_1}\\0")
endforeach()
set(QDV_VERSION_RECORD_SOURCE "${CMAKE_BINARY_DIR}/qdv_version_record.cpp")
file(CONFIGURE OUTPUT "${QDV_VERSION_RECORD_SOURCE}" CONTENT
"// Made by cmake/qdv.cmake from tavversion.h: the version record of the program.
namespace {
// Neither used by the code nor dropped by the linker: readers find it by its section name.
[[gnu::used, gnu::section(\".qdv.version\")]] const char kVersionRecord[] = \"${_qdv_version_record}\";
}  // namespace
")

# qdv_program(<name> <sources...>)
# A program of programs/ or tools/ (the only places with a main); link its libraries after it.
function(qdv_program name)
  add_executable(${name} ${ARGN} "${QDV_VERSION_RECORD_SOURCE}")
  target_link_libraries(${name} PRIVATE qdv_warnings)
endfunction()

# qdv_optimize_test_programs(<folder>)
# Every test program (an executable named *_tests) of the folder and the folders below it compiles
# its own sources at -Og in RelWithDebInfo builds; a build type's -O2 comes first on the command
# line and the last level given holds.
function(qdv_optimize_test_programs folder)
  get_property(_targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "EXECUTABLE" AND _target MATCHES "_tests$")
      target_compile_options(${_target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
    endif()
  endforeach()
  get_property(_folders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _folders)
    qdv_optimize_test_programs("${_sub}")
  endforeach()
endfunction()
