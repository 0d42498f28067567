# Installation: headers, both libraries, the data library, tools, a
# pkg-config file and a CMake package config.
include(CMakePackageConfigHelpers)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/qel DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h" PATTERN "*.inc")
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

configure_file(${CMAKE_SOURCE_DIR}/cmake/qel-uc.pc.in ${CMAKE_BINARY_DIR}/qel-uc.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/qel-uc.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
