# Test registration. Native builds use the system GoogleTest and list every case
# in CTest; Windows builds compile GoogleTest from Debian's sources and run each
# test program under Wine with one scratch prefix per build tree.
if(NOT Y_BUILD_TESTS)
  return()
endif()
enable_testing()

if(CMAKE_CROSSCOMPILING AND WIN32)
  set(Y_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${Y_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(Y_GTEST_LIBS gtest gmock gtest_main)

  set(Y_WINE_RUN ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh)
  set(Y_WINE_ENV "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEDEBUG=-all"
                 "Y_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME wine.prefix COMMAND ${Y_WINE_RUN} --prepare)
  set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${Y_WINE_ENV}" TIMEOUT 300)
  add_test(NAME wine.shutdown COMMAND ${Y_WINE_RUN} --shutdown)
  set_tests_properties(wine.shutdown PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${Y_WINE_ENV}")
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(Y_GTEST_LIBS GTest::gtest GTest::gmock GTest::gtest_main)
endif()

# Y_UNIT_TESTS OFF (the release preset) leaves the GoogleTest programs out of
# the default build and of CTest: the sanitizer preset runs them, and the
# release preset builds only what its host tests, benchmarks and main job need.
option(Y_UNIT_TESTS "Build and register the GoogleTest programs" ON)
# Every GoogleTest program reuses one precompiled header of GoogleTest and the
# standard headers the tests use most. Y_TEST_PCH OFF (the ThreadSanitizer
# preset) compiles each test file on its own, which shows a missing include.
option(Y_TEST_PCH "Precompile the test programs' common headers" ON)
include(${CMAKE_CURRENT_LIST_DIR}/YTestUnity.cmake)
# Test code is compiled unoptimised in the optimised builds too (a third
# faster to compile than at -O1): the code under test keeps the build's own
# flags.
set(Y_TEST_OPTIMISE)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(Y_TEST_OPTIMISE -O0)
endif()
if(Y_UNIT_TESTS AND Y_TEST_PCH)
  add_executable(YTestPch EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/YTestPch.cpp)
  target_link_libraries(YTestPch PRIVATE ${Y_GTEST_LIBS})
  target_compile_options(YTestPch PRIVATE ${Y_TEST_OPTIMISE})
  target_precompile_headers(YTestPch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <filesystem>
    <fstream> <functional> <map> <memory> <set> <sstream> <string> <thread> <vector>)
endif()

# y_test(NAME SOURCES... [LIBS libs...] [NATIVE_ONLY]): one GoogleTest program.
# Under Wine the whole program is one CTest test; natively every case is listed.
function(y_test name)
  cmake_parse_arguments(Y "NATIVE_ONLY" "" "SOURCES;LIBS" ${ARGN})
  if(Y_NATIVE_ONLY AND WIN32)
    return()
  endif()
  add_executable(${name} ${Y_SOURCES})
  target_link_libraries(${name} PRIVATE ${Y_LIBS} ${Y_GTEST_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${Y_TEST_OPTIMISE})
  # Under AddressSanitizer every listed case starts the whole program anew: a
  # position-dependent program starts without relocating its image (about 1.5
  # million relocations in the large ones), which halves each start's page
  # faults.
  if(NOT WIN32 AND Y_SANITIZE MATCHES "address")
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  y_test_unity(${name})
  if(NOT Y_UNIT_TESTS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  if(TARGET YTestPch)
    target_precompile_headers(${name} REUSE_FROM YTestPch)
  endif()
  if(WIN32)
    add_test(NAME ${name} COMMAND ${Y_WINE_RUN} $<TARGET_FILE:${name}>)
    # Programs in one prefix share its clipboard and application-data folders,
    # so they run one at a time.
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${Y_WINE_ENV}" TIMEOUT 300
                         RESOURCE_LOCK wine_session)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "Y_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  endif()
endfunction()
