# cmake --install of the engine: headers, libraries, the CMake package
# (find_package(Norvalto)) and the pkg-config file norvalto-bank.pc, all in
# the component "Development".
include(CMakePackageConfigHelpers)

get_property(norvalto_libraries GLOBAL PROPERTY NORVALTO_LIBRARIES)
get_property(norvalto_include_dirs GLOBAL PROPERTY NORVALTO_PUBLIC_INCLUDE_DIRS)
set(norvalto_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Norvalto)

install(TARGETS ${norvalto_libraries} EXPORT NorvaltoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(dir IN LISTS norvalto_include_dirs)
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development
    FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT NorvaltoTargets NAMESPACE norvalto:: DESTINATION ${norvalto_cmake_dir} COMPONENT Development)
# The same targets straight from this build tree, without installing.
export(EXPORT NorvaltoTargets NAMESPACE norvalto:: FILE ${PROJECT_BINARY_DIR}/NorvaltoTargets.cmake)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/NorvaltoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/NorvaltoConfig.cmake
  INSTALL_DESTINATION ${norvalto_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/NorvaltoConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/NorvaltoConfig.cmake ${PROJECT_BINARY_DIR}/NorvaltoConfigVersion.cmake
  DESTINATION ${norvalto_cmake_dir} COMPONENT Development)

# pkg-config paths relative to the .pc file itself, so the installed tree
# works wherever it is put (cmake --install --prefix, a package's root).
if(BUILD_SHARED_LIBS)
  set(NORVALTO_PC_CFLAGS "")
else()
  set(NORVALTO_PC_CFLAGS " -DNORVALTO_BANK_STATIC_DEFINE -DNORVALTO_CORE_STATIC_DEFINE")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(NORVALTO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH to_prefix "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
  set(NORVALTO_PC_PREFIX "\${pcfiledir}/${to_prefix}")
endif()
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_LIBDIR BASE_DIRECTORY "\${prefix}" OUTPUT_VARIABLE NORVALTO_PC_LIBDIR)
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_INCLUDEDIR BASE_DIRECTORY "\${prefix}" OUTPUT_VARIABLE NORVALTO_PC_INCLUDEDIR)
configure_file(${PROJECT_SOURCE_DIR}/cmake/norvalto-bank.pc.in ${PROJECT_BINARY_DIR}/norvalto-bank.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/norvalto-bank.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
