# What `cmake --install` gives: the library, its headers, a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

install(TARGETS quendra quendra_headers EXPORT Quendra FILE_SET HEADERS
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")

set(package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/Quendra")
install(EXPORT Quendra NAMESPACE Quendra:: FILE QuendraConfig.cmake DESTINATION "${package_dir}")
write_basic_package_version_file(QuendraConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/QuendraConfigVersion.cmake" DESTINATION "${package_dir}")

# The paths start from the file itself, so that they hold for any --prefix.
file(RELATIVE_PATH pc_includedir "${CMAKE_INSTALL_FULL_LIBDIR}" "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
file(GENERATE OUTPUT quendra.pc CONTENT "\
libdir=\${pcfiledir}/..
includedir=\${libdir}/${pc_includedir}

Name: ${PROJECT_NAME}
Description: ${PROJECT_DESCRIPTION}
Version: ${PROJECT_VERSION}
Cflags: -I\${includedir}
Libs: -L\${libdir} -l$<TARGET_FILE_BASE_NAME:quendra>
")
install(FILES "${PROJECT_BINARY_DIR}/quendra.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
