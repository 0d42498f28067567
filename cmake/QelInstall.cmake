# Installation: headers, both libraries, the data library, tools, a
# pkg-config file and a CMake package config.
include(CMakePackageConfigHelpers)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/qel DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h" PATTERN "*.inc")
# The version header configured from the project version.
install(FILES ${QEL_GENERATED_INCLUDE_DIR}/qel/uvernum.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qel)
install(TARGETS qeluc qeluc_static EXPORT qelTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT qelTargets NAMESPACE qel:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qel)

configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/qelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/qelConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qel)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/qelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/qelConfig.cmake ${CMAKE_BINARY_DIR}/qelConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qel)

# The pkg-config file finds the prefix relative to its own folder, so an
# installed tree works wherever it is installed (cmake --install --prefix,
# DESTDIR, a copied tree).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(QEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  file(RELATIVE_PATH QEL_PC_LIBDIR "${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_LIBDIR}")
  if(QEL_PC_LIBDIR MATCHES "^\\.\\.")
    set(QEL_PC_PREFIX "/")
    set(QEL_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
  endif()
else()
  file(RELATIVE_PATH _qel_pc_up "/qel/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/qel")
  string(REGEX REPLACE "/$" "" _qel_pc_up "${_qel_pc_up}")
  set(QEL_PC_PREFIX "\${pcfiledir}/${_qel_pc_up}")
  set(QEL_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(QEL_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(QEL_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/qel-uc.pc.in ${CMAKE_BINARY_DIR}/qel-uc.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/qel-uc.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
