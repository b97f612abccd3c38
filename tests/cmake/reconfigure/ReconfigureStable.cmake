# Configures a cross build of the project twice in one build folder and
# fails when a compile command differs between the two runs: a build command
# after the test command (which configures again) would then recompile
# everything under the changed command.
# cmake -DSOURCE=<project> -DBINARY=<scratch folder> -DTOOLCHAIN=<file> -P ReconfigureStable.cmake
file(REMOVE_RECURSE ${BINARY})
function(configure_once out)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja
                          -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release -DY_BUILD_TESTS=OFF
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configure failed:\n${log}")
  endif()
  file(STRINGS ${BINARY}/build.ninja lines REGEX "^  (FLAGS|INCLUDES|DEFINES|LINK_FLAGS|LINK_LIBRARIES) = ")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
configure_once(first)
configure_once(second)
file(REMOVE_RECURSE ${BINARY})
list(LENGTH first count)
if(count EQUAL 0)
  message(FATAL_ERROR "no compile commands found in build.ninja")
endif()
if(NOT first STREQUAL second)
  list(REMOVE_ITEM first ${second})
  list(REMOVE_DUPLICATES first)
  list(GET first 0 example)
  message(FATAL_ERROR "a second configure changes the compile commands, for example:\n${example}")
endif()
message(STATUS "${count} command variables unchanged by a second configure")
