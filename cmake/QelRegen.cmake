# The regen target reruns every importer and generator, writing their
# output into the source tree. Generated files are committed; a fresh clone
# never needs to run them. scripts/check-regen verifies that regenerating
# reproduces the committed files byte for byte.
add_custom_target(regen COMMENT "Regenerating every generated source")

# qel_add_regen(<name> COMMAND <cmd...> [DEPENDS <targets...>])
# Adds one importer step to the regen target.
function(qel_add_regen name)
  cmake_parse_arguments(R "" "" "COMMAND;DEPENDS" ${ARGN})
  add_custom_target(regen-${name}
    COMMAND ${R_COMMAND}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "regen: ${name}"
    VERBATIM)
  if(R_DEPENDS)
    add_dependencies(regen-${name} ${R_DEPENDS})
  endif()
  add_dependencies(regen regen-${name})
endfunction()

find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  qel_add_regen(urename COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/renamegen/renamegen.py
                ${CMAKE_SOURCE_DIR})
endif()
