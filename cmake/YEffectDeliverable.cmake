# Plug-in deliverables from product folders.
#
# y_effect_deliverable(PRODUCT SOURCES file... [LIBS lib...])
#
# Called from a product folder, plugins/<product in lower case>/, which holds
# only the product's own code: the effect class PRODUCTAudioEffectPlugin
# (default-constructible, declared in PRODUCTAudioEffectPlugin.h) and
# whatever else it needs (SOURCES, relative to the folder). Its identity (ids,
# sub-category, editor size, colours, style, web page) is its row of the
# table in framework/effects/YEffectIdentity.cpp; the function refuses a
# product that has none. LIBS are further libraries the effect links.
#
# It makes:
#   PRODUCTEffect  static library: SOURCES plus the generated effect entry
#                  PRODUCTAudioEffectPluginInterface and the creation function
#                  PRODUCT::YCreatePluginObject(), both declared in
#                  "plugins/<folder>/PRODUCTDeliverable.h". Unit tests, fuzz
#                  targets and benchmarks link this.
#   PRODUCT        the library hosts load, with VST 2.4 and VST 3 in one:
#                  Linux:   PRODUCT.so and the bundle
#                           PRODUCT.vst3/Contents/<arch>-linux/PRODUCT.so
#                  Windows: PRODUCT.dll (x86 and x64), exports from a generated
#                           .def: VSTPluginMain, main, GetPluginFactory,
#                           InitDll, ExitDll, the effect entry and
#                           YLibraryDLLInitialize; the test PRODUCT.exports
#                           checks them and that only system DLLs are imported.
#
# Example, plugins/orvaine/CMakeLists.txt:
#   y_effect_deliverable(Orvaine SOURCES OrvaineAudioEffectPlugin.cpp OrvaineProcessing.cpp)
# and one line "add_subdirectory(orvaine)" in plugins/CMakeLists.txt.

set(Y_MAKER_WEB_ADDRESS "" CACHE STRING "The maker's web address: the VST 3 factory information, the maker's server and the uninstall entry")
set(Y_MAKER_MAIL_ADDRESS "" CACHE STRING "The maker's mail address in the VST 3 factory information")
set(Y_EFFECT_TEMPLATES ${CMAKE_CURRENT_LIST_DIR}/../framework/effects/deliverable)

# y_vst3_bundle(TARGET): on Linux, the folder TARGET.vst3 beside the module
# TARGET with a hard link to it as Contents/<arch>-linux/TARGET.so after each
# build, which is how VST 3 hosts find a module there. The link is made anew
# after each link of the module (the linker writes a new file), so it never
# holds an older build; a link saves one copy of a large debug module.
function(y_vst3_bundle target)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(bundle_arch x86_64-linux)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86)$")
    set(bundle_arch i386-linux)
  else()
    set(bundle_arch ${CMAKE_SYSTEM_PROCESSOR}-linux)
  endif()
  set(bundle $<TARGET_FILE_DIR:${target}>/${target}.vst3)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/${bundle_arch}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${bundle}/Contents/${bundle_arch}/${target}.so
    COMMAND ${CMAKE_COMMAND} -E create_hardlink $<TARGET_FILE:${target}> ${bundle}/Contents/${bundle_arch}/${target}.so)
endfunction()

# y_dll_exports_test(TARGET EFFECT_ENTRY): on Windows, the test TARGET.exports:
# the DLL exports the host entries and EFFECT_ENTRY undecorated and imports
# only system DLLs.
function(y_dll_exports_test target entry)
  if(NOT WIN32 OR NOT Y_BUILD_TESTS)
    return()
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(pe_format pei-i386)
  else()
    set(pe_format pei-x86-64)
  endif()
  add_test(NAME ${target}.exports
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/check-pe-imports.sh ${Y_MINGW_TRIPLE}-objdump ${pe_format}
            $<TARGET_FILE:${target}> VSTPluginMain main GetPluginFactory InitDll ExitDll
            ${entry} YLibraryDLLInitialize)
endfunction()

function(y_effect_deliverable product)
  cmake_parse_arguments(Y "" "" "SOURCES;LIBS" ${ARGN})
  file(READ ${PROJECT_SOURCE_DIR}/framework/effects/YEffectIdentity.cpp table)
  string(FIND "${table}" "{\"${product}\"," row)
  if(row EQUAL -1)
    message(FATAL_ERROR "y_effect_deliverable: ${product} has no row in framework/effects/YEffectIdentity.cpp")
  endif()
  string(TOLOWER ${product} folder)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${product}AudioEffectPlugin.h)
    message(FATAL_ERROR "y_effect_deliverable: ${CMAKE_CURRENT_SOURCE_DIR} has no ${product}AudioEffectPlugin.h")
  endif()

  # Tools that picture every deliverable read this list.
  set_property(GLOBAL APPEND PROPERTY Y_EFFECT_PRODUCTS ${product})
  set(Y_PRODUCT ${product})
  set(Y_FOLDER ${folder})
  set(generated ${CMAKE_BINARY_DIR}/generated)
  set(out ${generated}/plugins/${folder})
  configure_file(${Y_EFFECT_TEMPLATES}/YEffectDeliverable.h.in ${out}/${product}Deliverable.h @ONLY)
  configure_file(${Y_EFFECT_TEMPLATES}/YEffectEntry.cpp.in ${out}/${product}Entry.cpp @ONLY)
  configure_file(${Y_EFFECT_TEMPLATES}/YEffectExports.cpp.in ${out}/${product}Exports.cpp @ONLY)

  set(effect ${product}Effect)
  add_library(${effect} STATIC ${Y_SOURCES} ${out}/${product}Entry.cpp)
  target_include_directories(${effect} PUBLIC ${PROJECT_SOURCE_DIR} ${generated})
  target_link_libraries(${effect} PUBLIC YEffects ${Y_LIBS})

  add_library(${product} MODULE ${out}/${product}Exports.cpp)
  target_link_libraries(${product} PRIVATE ${effect})
  set_target_properties(${product} PROPERTIES PREFIX "")
  # The default style as the library's built-in package (cmake/YStyles.cmake).
  if(COMMAND y_builtin_style)
    y_builtin_style(${product} ${product})
  endif()
  if(WIN32)
    configure_file(${Y_EFFECT_TEMPLATES}/YEffect-${Y_ARCH}.def.in ${out}/${product}-${Y_ARCH}.def @ONLY)
    target_sources(${product} PRIVATE ${Y_EFFECT_TEMPLATES}/win32/YEffectDllMain.cpp ${out}/${product}-${Y_ARCH}.def)
    y_dll_exports_test(${product} ${product}AudioEffectPluginInterface)
  else()
    y_vst3_bundle(${product})
  endif()
endfunction()
