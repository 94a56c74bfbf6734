# Helpers shared by every folder: one static library per folder, one test program per library.

# qdv_library(<name> DEPS <libs...>)
# Sources are every *.cpp in the calling folder; public headers live in its include/.
function(qdv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QDV_UNITY} UNITY_BUILD_BATCH_SIZE 16
                                           POSITION_INDEPENDENT_CODE ON)
  # bench/ and fuzz/ link every library.
  set_property(GLOBAL APPEND PROPERTY QDV_ALL_LIBRARIES_PROP ${name})
endfunction()

# qdv_tests(<library> DEPS <extra libs...>)
# Builds tests/*_test.cpp of the calling folder into <library>_tests and registers every case with CTest.
function(qdv_tests lib)
  if(NOT QDV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(NOT _tests)
    return()
  endif()
  add_executable(${lib}_tests ${_tests})
  target_link_libraries(${lib}_tests PRIVATE ${lib} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${lib}_tests PROPERTIES UNITY_BUILD ${QDV_UNITY} UNITY_BUILD_BATCH_SIZE 16)
  gtest_discover_tests(${lib}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
                       PROPERTIES TIMEOUT 120)
endfunction()
