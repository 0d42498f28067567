# qel_data_package(<target> NAME <package> MANIFEST <manifest> OUTPUT <file.dat>
#                  [TREE <dir>] [MANIFESTS <manifest...>] [DEPENDS <files or targets...>])
#
# Builds the package <file.dat> with pkgtool from the items the manifest
# lists ("<item name> <file> [<producing target>]" a line; files relative to
# the manifest's folder or, after "build:", to the build tree), and those of
# MANIFESTS (manifests written at build time, such as qel_resource_bundles's;
# name their producers in DEPENDS). With TREE,
# the items are also written as single files <dir>/<package>/<item name>
# for searches of single files. The target builds both.
function(qel_data_package target)
  cmake_parse_arguments(P "" "NAME;MANIFEST;OUTPUT;TREE" "DEPENDS;MANIFESTS" ${ARGN})
  if(NOT P_NAME OR NOT P_MANIFEST OR NOT P_OUTPUT)
    message(FATAL_ERROR "qel_data_package: NAME, MANIFEST and OUTPUT are required")
  endif()
  set(extra "")
  foreach(m IN LISTS P_MANIFESTS)
    list(APPEND extra -m "${m}")
  endforeach()
  get_filename_component(manifest "${P_MANIFEST}" ABSOLUTE)
  get_filename_component(manifest_dir "${manifest}" DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")

  # The same reading of the manifest as pkgtool's, for the dependencies.
  set(deps "${manifest}" ${P_MANIFESTS} ${P_DEPENDS})
  file(STRINGS "${manifest}" lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(LENGTH words n)
    if(n LESS 2)
      message(FATAL_ERROR "${manifest}: line without a file: ${line}")
    endif()
    list(GET words 1 file)
    if(file MATCHES "^build:(.*)$")
      set(file "${CMAKE_BINARY_DIR}/${CMAKE_MATCH_1}")
    elseif(NOT IS_ABSOLUTE "${file}")
      set(file "${manifest_dir}/${file}")
    endif()
    list(APPEND deps "${file}")
    if(n GREATER 2)
      list(GET words 2 producer)
      list(APPEND deps ${producer})
    endif()
  endforeach()

  add_custom_command(OUTPUT "${P_OUTPUT}"
    COMMAND pkgtool build -o "${P_OUTPUT}" -n "${P_NAME}" -m "${manifest}" ${extra} -b "${CMAKE_BINARY_DIR}"
    DEPENDS pkgtool ${deps}
    COMMENT "Building data package ${P_NAME}"
    VERBATIM)
  set(outputs "${P_OUTPUT}")
  if(P_TREE)
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.tree.stamp")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND ${CMAKE_COMMAND} -E rm -rf "${P_TREE}/${P_NAME}"
      COMMAND pkgtool tree -d "${P_TREE}" "${P_OUTPUT}"
      COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
      DEPENDS pkgtool "${P_OUTPUT}"
      COMMENT "Writing the items of ${P_NAME} as single files"
      VERBATIM)
    list(APPEND outputs "${stamp}")
  endif()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# qel_data_library(<target> PACKAGE <file.dat> PACKAGE_TARGET <target>
#                  [SYMBOL <name>] [OUTPUT_NAME <name>])
#
# A shared library that holds the package and exports it as one data
# object, SYMBOL (default QEL_DATA_SYMBOL, the library's own data symbol),
# and nothing else.
function(qel_data_library target)
  cmake_parse_arguments(L "" "PACKAGE;PACKAGE_TARGET;SYMBOL;OUTPUT_NAME" "" ${ARGN})
  if(NOT L_SYMBOL)
    set(L_SYMBOL ${QEL_DATA_SYMBOL})
  endif()
  set(asm "${CMAKE_CURRENT_BINARY_DIR}/${target}_data.c")
  add_custom_command(OUTPUT "${asm}"
    COMMAND pkgtool asm -o "${asm}" -s ${L_SYMBOL} "${L_PACKAGE}"
    DEPENDS pkgtool "${L_PACKAGE}" ${L_PACKAGE_TARGET}
    COMMENT "Writing the assembler source of ${target}"
    VERBATIM)
  # .incbin is not seen by the compiler's dependency scan.
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${L_PACKAGE}")
  set(map "${CMAKE_CURRENT_BINARY_DIR}/${target}.map")
  file(WRITE "${map}" "{\n  global: ${L_SYMBOL};\n  local: *;\n};\n")
  add_library(${target} SHARED "${asm}")
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)
  if(L_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${L_OUTPUT_NAME})
  endif()
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
  add_dependencies(${target} ${L_PACKAGE_TARGET})
endfunction()

# qel_resource_bundles(<target> SOURCES <file.json...> OUTPUT_DIR <dir> [POOL]
#                      [TREE <tree>])
#
# Compiles resource bundle sources (tools/qelrc/README.md) with qelrc into
# <dir>/<name>.res, one per source, and writes <dir>/manifest.txt, the
# pkgtool manifest of what it wrote (items <tree>/<name>.res with TREE).
# With POOL, <dir>/pool.res holds the keys of all the sources and every
# bundle takes its keys from it. All the sources are compiled in one run.
function(qel_resource_bundles target)
  cmake_parse_arguments(B "POOL" "OUTPUT_DIR;TREE" "SOURCES" ${ARGN})
  if(NOT B_OUTPUT_DIR OR NOT B_SOURCES)
    message(FATAL_ERROR "qel_resource_bundles: SOURCES and OUTPUT_DIR are required")
  endif()
  set(sources "")
  set(outputs "${B_OUTPUT_DIR}/manifest.txt")
  foreach(src IN LISTS B_SOURCES)
    get_filename_component(src "${src}" ABSOLUTE)
    get_filename_component(name "${src}" NAME_WE)
    list(APPEND sources "${src}")
    list(APPEND outputs "${B_OUTPUT_DIR}/${name}.res")
  endforeach()
  set(pool "")
  if(B_POOL)
    set(pool --write-pool)
    list(APPEND outputs "${B_OUTPUT_DIR}/pool.res")
  endif()
  set(tree "")
  if(B_TREE)
    set(tree --tree "${B_TREE}")
  endif()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${B_OUTPUT_DIR}"
    COMMAND qelrc -d "${B_OUTPUT_DIR}" ${pool} --manifest ${tree} ${sources}
    DEPENDS qelrc ${sources}
    COMMENT "Compiling resource bundles into ${B_OUTPUT_DIR}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# qel_resource_package(<target> NAME <package> SOURCES <file.json...>
#                      OUTPUT <file.dat> [TREE <dir>] [POOL])
#
# A package of resource bundles compiled from JSON sources: the bundles go
# to <target>_res/ in the current binary folder (see qel_resource_bundles),
# the package to OUTPUT, and with TREE every item also as the single file
# <dir>/<package>/<name>.res. For test fixtures and overlay packages; open
# the bundles with the package path "<folder of OUTPUT>/<package>".
function(qel_resource_package target)
  cmake_parse_arguments(P "POOL" "NAME;OUTPUT;TREE" "SOURCES" ${ARGN})
  if(NOT P_NAME OR NOT P_OUTPUT OR NOT P_SOURCES)
    message(FATAL_ERROR "qel_resource_package: NAME, SOURCES and OUTPUT are required")
  endif()
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_res")
  set(pool "")
  if(P_POOL)
    set(pool POOL)
  endif()
  qel_resource_bundles(${target}_bundles SOURCES ${P_SOURCES} OUTPUT_DIR "${dir}" ${pool})
  set(items "${dir}/manifest.txt")
  foreach(src IN LISTS P_SOURCES)
    get_filename_component(name "${src}" NAME_WE)
    list(APPEND items "${dir}/${name}.res")
  endforeach()
  get_filename_component(out_dir "${P_OUTPUT}" DIRECTORY)
  add_custom_command(OUTPUT "${P_OUTPUT}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND pkgtool build -o "${P_OUTPUT}" -n "${P_NAME}" -m "${dir}/manifest.txt"
    DEPENDS pkgtool ${items} ${target}_bundles
    COMMENT "Building resource package ${P_NAME}"
    VERBATIM)
  set(outputs "${P_OUTPUT}")
  if(P_TREE)
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.tree.stamp")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND ${CMAKE_COMMAND} -E rm -rf "${P_TREE}/${P_NAME}"
      COMMAND pkgtool tree -d "${P_TREE}" "${P_OUTPUT}"
      COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
      DEPENDS pkgtool "${P_OUTPUT}"
      COMMENT "Writing the items of ${P_NAME} as single files"
      VERBATIM)
    list(APPEND outputs "${stamp}")
  endif()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
