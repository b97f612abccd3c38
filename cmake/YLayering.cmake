# The subsystem libraries form one line, bottom to top, in the order they are
# declared: a library may link only those declared before it. y_layer records
# a library's place and refuses a declared dependency that is not below it;
# the check deferred to the end of the top directory refuses any link added
# later (target_link_libraries anywhere in the tree) that points up or sideways.

# y_layer(NAME [DEPENDS libs...]): NAME takes the next place in the line.
# Only names declared as layers are checked, so imported libraries pass.
function(y_layer name)
  cmake_parse_arguments(Y "" "" "DEPENDS" ${ARGN})
  get_property(layers GLOBAL PROPERTY Y_LAYERS)
  if(name IN_LIST layers)
    message(FATAL_ERROR "Library ${name} is declared twice in the library line")
  endif()
  foreach(dep IN LISTS Y_DEPENDS)
    if(dep MATCHES "^Y[A-Za-z0-9]*$" AND NOT dep IN_LIST layers)
      message(FATAL_ERROR "Library ${name} depends on ${dep}, which is not declared below it "
                          "(declared so far: ${layers})")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY Y_LAYERS ${name})
  get_property(deferred GLOBAL PROPERTY Y_LAYERS_CHECK_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY Y_LAYERS_CHECK_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL y_check_layers)
  endif()
endfunction()

# Fails configuration when a declared library links one at its own place or above.
function(y_check_layers)
  get_property(layers GLOBAL PROPERTY Y_LAYERS)
  foreach(lib IN LISTS layers)
    if(NOT TARGET ${lib})
      continue()
    endif()
    list(FIND layers ${lib} place)
    get_target_property(type ${lib} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${lib} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${lib} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      list(FIND layers "${link}" linked)
      if(linked GREATER_EQUAL place)
        message(FATAL_ERROR "Library ${lib} links ${link}, which is not below it in the library line "
                            "(${layers}): move the code that needs ${link} into ${link} or above it")
      endif()
    endforeach()
  endforeach()
endfunction()
