# Layers: every folder of src belongs to one layer, and a layer may use only the layers
# named for it. Each layer is a library of its own whose link line holds exactly those
# layers, and a check run by the build reads every #include of every source file against
# the same table, so that a header of a forbidden layer fails the build even though all
# code includes from the one root `src`.
#
# A file belongs to the layer that names the longest folder holding it, so a layer may
# own a subfolder of another's (platform/qt inside platform). Sources are found again on
# every build, so files and subfolders can come and go without edits here.

set_property(GLOBAL PROPERTY TILEWARDEN_LAYERS "")

# tilewarden_declare_layer(<name> FOLDERS <folder or file under src>... [USES <layer>...])
function(tilewarden_declare_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;USES")
  set_property(GLOBAL APPEND PROPERTY TILEWARDEN_LAYERS ${name})
  set_property(GLOBAL PROPERTY TILEWARDEN_LAYER_${name}_FOLDERS ${arg_FOLDERS})
  set_property(GLOBAL PROPERTY TILEWARDEN_LAYER_${name}_USES ${arg_USES})
endfunction()

# The .cpp and .h files of a layer: everything under its folders that no deeper folder
# of another layer claims.
function(tilewarden_layer_sources name out)
  get_property(layers GLOBAL PROPERTY TILEWARDEN_LAYERS)
  get_property(folders GLOBAL PROPERTY TILEWARDEN_LAYER_${name}_FOLDERS)
  set(root ${PROJECT_SOURCE_DIR}/src)
  set(files "")
  foreach(folder IN LISTS folders)
    if(folder MATCHES "\\.(cpp|h)$")
      list(APPEND files ${root}/${folder})
      continue()
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/${folder}/*.cpp ${root}/${folder}/*.h)
    foreach(other IN LISTS layers)
      if(other STREQUAL name)
        continue()
      endif()
      get_property(otherFolders GLOBAL PROPERTY TILEWARDEN_LAYER_${other}_FOLDERS)
      foreach(otherFolder IN LISTS otherFolders)
        string(FIND "${otherFolder}" "${folder}/" at)
        if(at EQUAL 0)
          list(FILTER found EXCLUDE REGEX "^${root}/${otherFolder}/")
        endif()
      endforeach()
    endforeach()
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Makes the static library `tilewarden_<name>` of a declared layer, linked with the
# layers it may use; LIBS are the outside libraries its headers need (PUBLIC) and
# PRIVATE_LIBS those only its sources need.
function(tilewarden_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBS;PRIVATE_LIBS")
  tilewarden_layer_sources(${name} sources)
  get_property(uses GLOBAL PROPERTY TILEWARDEN_LAYER_${name}_USES)
  set(target tilewarden_${name})
  list(TRANSFORM uses PREPEND tilewarden_)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # Headers only: nothing to compile, but the same include root and the same rules.
    add_library(${target} INTERFACE ${sources})
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${uses} ${arg_LIBS})
    add_dependencies(${target} tilewarden_layer_check)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${TILEWARDEN_WARNINGS})
  target_link_libraries(${target} PUBLIC ${uses} ${arg_LIBS} PRIVATE ${arg_PRIVATE_LIBS})
  add_dependencies(${target} tilewarden_layer_check)
endfunction()

# Writes the table for the include check and runs the check whenever a source file,
# the table or the check itself changes. Call it after the last declaration.
function(tilewarden_add_layer_check)
  get_property(layers GLOBAL PROPERTY TILEWARDEN_LAYERS)
  set(table "# layer|folders|may use (written by cmake/TilewardenLayers.cmake)\n")
  set(everything "")
  foreach(name IN LISTS layers)
    get_property(folders GLOBAL PROPERTY TILEWARDEN_LAYER_${name}_FOLDERS)
    get_property(uses GLOBAL PROPERTY TILEWARDEN_LAYER_${name}_USES)
    list(JOIN folders "," folderText)
    list(JOIN uses "," useText)
    string(APPEND table "${name}|${folderText}|${useText}\n")
    tilewarden_layer_sources(${name} sources)
    list(APPEND everything ${sources})
  endforeach()
  set(tableFile ${PROJECT_BINARY_DIR}/layers.txt)
  file(CONFIGURE OUTPUT ${tableFile} CONTENT "${table}")
  set_property(GLOBAL PROPERTY TILEWARDEN_LAYER_TABLE ${tableFile})
  set(stamp ${PROJECT_BINARY_DIR}/layers.checked)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/src -DTABLE=${tableFile} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${script} ${tableFile} ${everything}
    COMMENT "Checking that every #include keeps to its layer"
    VERBATIM)
  add_custom_target(tilewarden_layer_check DEPENDS ${stamp})
endfunction()
