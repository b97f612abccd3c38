# zlib, libpng, FreeType and bzip2: Debian's development packages natively, the
# static cross builds under build/deps/<target> (made by scripts/setup.sh) for Windows.
if(WIN32 AND NOT DEFINED Y_DEPS_PREFIX)
  set(Y_DEPS_PREFIX ${PROJECT_SOURCE_DIR}/build/deps/windows-${Y_ARCH})
endif()
if(WIN32)
  if(NOT EXISTS ${Y_DEPS_PREFIX}/lib/libpng.a)
    message(FATAL_ERROR "Static dependencies are missing in ${Y_DEPS_PREFIX}: run scripts/setup.sh")
  endif()
  list(PREPEND CMAKE_PREFIX_PATH ${Y_DEPS_PREFIX})
  # Static archives only: the platform's default search would prefer an
  # import library, and the plug-in would then need a DLL beside it.
  set(ZLIB_INCLUDE_DIR ${Y_DEPS_PREFIX}/include)
  set(PNG_PNG_INCLUDE_DIR ${Y_DEPS_PREFIX}/include)
  set(FREETYPE_INCLUDE_DIR_ft2build ${Y_DEPS_PREFIX}/include/freetype2)
  set(FREETYPE_INCLUDE_DIR_freetype2 ${Y_DEPS_PREFIX}/include/freetype2)
  set(BZIP2_INCLUDE_DIR ${Y_DEPS_PREFIX}/include)
  foreach(pair ZLIB:libz PNG:libpng FREETYPE:libfreetype BZIP2:libbz2)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 var)
    list(GET pair 1 file)
    set(${var}_LIBRARY ${Y_DEPS_PREFIX}/lib/${file}.a)
    set(${var}_LIBRARY_RELEASE ${Y_DEPS_PREFIX}/lib/${file}.a)
    set(${var}_LIBRARY_DEBUG ${Y_DEPS_PREFIX}/lib/${file}.a)
  endforeach()
endif()

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
if(WIN32)
  # The static FreeType inflates compressed fonts with our zlib.
  set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
endif()
find_package(BZip2 REQUIRED)

# libsodium (signatures of update packages, indexes and downloaded
# installers): Debian's package natively, the static cross build for Windows.
if(WIN32)
  set(Y_SODIUM_LIBRARY ${Y_DEPS_PREFIX}/lib/libsodium.a)
  if(NOT EXISTS ${Y_SODIUM_LIBRARY})
    message(FATAL_ERROR "libsodium is missing in ${Y_DEPS_PREFIX}: run scripts/setup.sh")
  endif()
  set(Y_SODIUM_INCLUDE_DIR ${Y_DEPS_PREFIX}/include)
else()
  find_path(Y_SODIUM_INCLUDE_DIR sodium.h REQUIRED)
  find_library(Y_SODIUM_LIBRARY sodium REQUIRED)
endif()
add_library(Sodium::Sodium UNKNOWN IMPORTED)
set_target_properties(Sodium::Sodium PROPERTIES IMPORTED_LOCATION ${Y_SODIUM_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${Y_SODIUM_INCLUDE_DIR})
if(WIN32)
  # The static archive: no import declarations; its random source is the system's.
  set_target_properties(Sodium::Sodium PROPERTIES INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC
                        INTERFACE_LINK_LIBRARIES advapi32)
endif()
