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
endif()

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
find_package(BZip2 REQUIRED)
