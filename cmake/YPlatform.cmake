# Chooses the platform back end folders and the compiler flags of each target.
if(WIN32)
  set(Y_PLATFORM win32)
  set(Y_WIN32_LIBS kernel32 user32 gdi32 msimg32 comctl32 shell32 ole32 winmm ws2_32 wsock32 advapi32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  # The runtime is linked statically so that no extra DLL has to sit beside a plug-in.
  add_link_options(-static -static-libgcc -static-libstdc++)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(Y_ARCH x86)
    # SSE2 is the baseline instruction set of the 32-bit product.
    add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
  else()
    set(Y_ARCH x64)
  endif()
else()
  set(Y_PLATFORM posix)
  set(Y_ARCH native)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Native builds link with lld where it is installed: it links the large test
# programs several times faster than the default linker.
if(NOT WIN32)
  find_program(Y_LLD ld.lld)
  if(Y_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

if(Y_SANITIZE)
  # Y_SANITIZE is a comma-separated list for -fsanitize (for example "address,undefined");
  # Y_NO_SANITIZE names checks of that list to leave out. The debug preset
  # leaves out null and alignment: GCC makes them one check whose data at every
  # access doubles the programs' size (4 GB more on disk) and costs a fifth of
  # the compile time, while AddressSanitizer already stops a null access and
  # both targets take unaligned ones.
  add_compile_options(-fsanitize=${Y_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  if(Y_NO_SANITIZE)
    add_compile_options(-fno-sanitize=${Y_NO_SANITIZE})
  endif()
  add_link_options(-fsanitize=${Y_SANITIZE})
endif()
if(Y_FUZZ)
  # Coverage for libFuzzer in everything; the fuzz programs link its driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
  # Optimised as far as keeps the reports readable (asserts stay on): an
  # unoptimised build under the sanitizers runs the large readers several
  # times slower.
  add_compile_options(-O1)
endif()

if(WIN32)
  set(Y_PLATFORM_DIRS win32)
else()
  set(Y_PLATFORM_DIRS posix headless)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/YLayering.cmake)

# The standard headers most files include are precompiled once and reused by
# every framework library, product, tool, installer library, benchmark and
# test program that has no precompiled header of its own (a file compiled
# with options of its own skips them): once for libraries and once for
# programs, since a precompiled header serves only code made with its own
# -fPIC or -fPIE. Y_LIBRARY_PCH OFF (the ThreadSanitizer preset) compiles
# each file on its own, which shows a missing include.
option(Y_LIBRARY_PCH "Precompile the common standard headers" ON)
set(Y_LIBRARY_PCH_HEADERS <algorithm> <atomic> <cmath> <cstdint> <cstring> <functional> <memory> <mutex>
    <string> <utility> <vector>)
if(Y_LIBRARY_PCH)
  add_library(YLibraryPch STATIC EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/YCommonPch.cpp)
  add_executable(YProgramPch EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/YCommonPch.cpp)
  foreach(pch YLibraryPch YProgramPch)
    target_precompile_headers(${pch} PRIVATE ${Y_LIBRARY_PCH_HEADERS})
  endforeach()
endif()
# y_common_pch(TARGET...): each C++ library or program reuses the precompiled
# standard headers of its kind, unless it has precompiled headers already.
function(y_common_pch)
  if(NOT Y_LIBRARY_PCH)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    if(imported OR reused OR own OR target MATCHES "^Y(Library|Program|Test)Pch$")
      continue()
    elseif(type STREQUAL "EXECUTABLE")
      target_precompile_headers(${target} REUSE_FROM YProgramPch)
    elseif(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      target_precompile_headers(${target} REUSE_FROM YLibraryPch)
    endif()
  endforeach()
endfunction()
# y_common_pch_in(FOLDER...): y_common_pch for every target the folders and
# their subfolders define.
function(y_common_pch_in)
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    y_common_pch(${targets})
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    if(subfolders)
      y_common_pch_in(${subfolders})
    endif()
  endforeach()
endfunction()
# y_unity_batches(TARGET SIZE): TARGET compiles its files in batches of SIZE.
# GCC takes the types a batched file keeps in its anonymous namespace for a
# header's, and warns about every class that holds one.
function(y_unity_batches target size)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/YLibraryUnity.cmake)

# y_subsystem(NAME FOLDER [DEPENDS libs...]): one static library per framework
# subsystem, made of FOLDER's sources, those of its subfolders that are not a
# platform back end, and those of the back-end folders of this target.
# EXCLUDE names subfolders that form libraries of their own. The subsystem's
# unit tests come from tests/FOLDER, less the same subfolders (one program).
# Each subsystem takes the next place in the library line (YLayering.cmake),
# even before it has sources, so DEPENDS may name only subsystems declared earlier.
function(y_subsystem name folder)
  cmake_parse_arguments(Y "" "" "DEPENDS;EXCLUDE" ${ARGN})
  y_layer(${name} DEPENDS ${Y_DEPENDS})
  set(root ${PROJECT_SOURCE_DIR}/${folder})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
  set(sources)
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel ${root} ${f})
    set(keep TRUE)
    foreach(sub IN LISTS Y_EXCLUDE)
      if(rel MATCHES "^${sub}/")
        set(keep FALSE)
      endif()
    endforeach()
    foreach(p win32 posix headless)
      if(rel MATCHES "(^|/)${p}/" AND NOT p IN_LIST Y_PLATFORM_DIRS)
        set(keep FALSE)
      endif()
    endforeach()
    if(keep)
      list(APPEND sources ${f})
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  y_common_pch(${name})
  y_library_unity(${name} ${sources})
  foreach(dep IN LISTS Y_DEPENDS)
    # A framework library without sources yet is left out.
    if(TARGET ${dep} OR NOT dep MATCHES "^Y")
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  if(WIN32 AND EXISTS ${root}/win32)
    target_link_libraries(${name} PUBLIC ${Y_WIN32_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY Y_SUBSYSTEMS ${name})
  set_property(GLOBAL PROPERTY Y_SUBSYSTEM_DIR_${name} ${folder})
  set_property(GLOBAL PROPERTY Y_SUBSYSTEM_EXCLUDE_${name} ${Y_EXCLUDE})
endfunction()
