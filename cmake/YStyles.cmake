# Our default style packages ("Default", "Silver", "Silver (standard
# sliders)") are rendered at build time by yskin into <build>/styles, with
# the source that builds "Default" into a deliverable as its built-in
# package. Cross builds run a native yskin (see Y_NATIVE_TOOLS_DIR below).
set(Y_STYLE_DIR ${CMAKE_BINARY_DIR}/styles CACHE INTERNAL "The rendered style packages")
set(Y_BUILTIN_STYLE_SOURCE ${Y_STYLE_DIR}/YBuiltInStyle.cpp)
set_property(GLOBAL PROPERTY Y_BUILTIN_STYLE_SOURCE ${Y_BUILTIN_STYLE_SOURCE})
# The same package with the equalizer's own images, for its library.
set(Y_BUILTIN_QUINDLE_SOURCE ${Y_STYLE_DIR}/YBuiltInQuindle.cpp)
set_property(GLOBAL PROPERTY Y_BUILTIN_QUINDLE_SOURCE ${Y_BUILTIN_QUINDLE_SOURCE})
set(Y_STYLE_PACKAGES ${Y_STYLE_DIR}/Default.yrf ${Y_STYLE_DIR}/Silver.yrf
    "${Y_STYLE_DIR}/Silver (standard sliders).yrf")

if(CMAKE_CROSSCOMPILING)
  # The build machine's tools (yskin, and the installer's packer) come from
  # one native build, which the presets share: Y_NATIVE_TOOLS_DIR. A lock
  # keeps two cross builds from building it at once.
  set(Y_NATIVE_TOOLS_DIR ${CMAKE_BINARY_DIR}/native-tools CACHE PATH "The native build of the build tools")
  set(native ${Y_NATIVE_TOOLS_DIR})
  find_program(Y_FLOCK flock REQUIRED)
  include(ExternalProject)
  ExternalProject_Add(yskin_native
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${native}
    CONFIGURE_COMMAND ${Y_FLOCK} ${native}.lock ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${native} -G Ninja
                      -DCMAKE_BUILD_TYPE=Release -DY_BUILD_TESTS=OFF -DY_BUILD_BENCH=OFF
    BUILD_COMMAND ${Y_FLOCK} ${native}.lock ${CMAKE_COMMAND} --build ${native} --target yskin ysetuppack --parallel 4
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${native}/tools/yskin/yskin ${native}/tools/setuppack/ysetuppack
    USES_TERMINAL_BUILD OFF
    EXCLUDE_FROM_ALL ON)
  set(tool ${native}/tools/yskin/yskin)
  set(tool_target yskin_native)
else()
  set(tool $<TARGET_FILE:yskin>)
  set(tool_target yskin)
endif()

add_custom_command(
  OUTPUT ${Y_STYLE_PACKAGES} ${Y_BUILTIN_STYLE_SOURCE} ${Y_BUILTIN_QUINDLE_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${Y_STYLE_DIR}
  COMMAND ${tool} ${Y_STYLE_DIR} ${PROJECT_SOURCE_DIR}/resources/fonts ${Y_BUILTIN_STYLE_SOURCE}
          ${Y_BUILTIN_QUINDLE_SOURCE}
  DEPENDS ${tool_target} ${tool} ${PROJECT_SOURCE_DIR}/tools/yskin/main.cpp ${PROJECT_SOURCE_DIR}/tools/yskin/QuindleImages.cpp
  COMMENT "Rendering the default style packages"
  VERBATIM)
add_custom_target(YStylePackages ALL DEPENDS ${Y_STYLE_PACKAGES} ${Y_BUILTIN_STYLE_SOURCE} ${Y_BUILTIN_QUINDLE_SOURCE})

# Each built-in package is compiled once, into an object library that every
# deliverable and program carrying it links whole (its registration runs
# when the module loads).
foreach(package Style Quindle)
  string(TOUPPER ${package} key)
  set(objects YBuiltIn${package}Objects)
  add_library(${objects} OBJECT EXCLUDE_FROM_ALL ${Y_BUILTIN_${key}_SOURCE})
  set_source_files_properties(${Y_BUILTIN_${key}_SOURCE} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_include_directories(${objects} PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(${objects} YStylePackages)
  set_property(GLOBAL PROPERTY Y_BUILTIN_${key}_OBJECTS ${objects})
endforeach()

# Builds the "Default" package into a deliverable as its built-in package;
# with a product name whose package the skin renders (Quindle), that one.
function(y_builtin_style target)
  string(TOUPPER "${ARGV1}" product)
  if(product)
    get_property(objects GLOBAL PROPERTY Y_BUILTIN_${product}_OBJECTS)
  endif()
  if(NOT objects)
    get_property(objects GLOBAL PROPERTY Y_BUILTIN_STYLE_OBJECTS)
  endif()
  target_link_libraries(${target} PRIVATE ${objects})
endfunction()
