# Installs the library, tarn.h, the CMake package (tarnConfig.cmake, tarnConfigVersion.cmake,
# the exported target tarn::tarn) and tarn.pc.
include(CMakePackageConfigHelpers)
set(tarn_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tarn)
get_target_property(tarn_type tarn TYPE)
# A static library carries its private dependencies (the platform's libraries, the C++ runtime)
# to whoever links it.
if(tarn_type STREQUAL "STATIC_LIBRARY")
  set(tarn_static ON)
else()
  set(tarn_static OFF)
endif()
# The platform's packages that a consumer of the static library must find too (tarnConfig.cmake).
set(tarn_config_packages)
if(tarn_static)
  set(tarn_config_packages ${TARN_PLATFORM_PACKAGES})
endif()

install(TARGETS tarn EXPORT tarnTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES tarn.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT tarnTargets NAMESPACE tarn:: DESTINATION ${tarn_cmake_dir})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tarnConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/tarnConfig.cmake
                              INSTALL_DESTINATION ${tarn_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tarnConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tarnConfig.cmake ${PROJECT_BINARY_DIR}/tarnConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/tarnSDLImageTarget.cmake
        DESTINATION ${tarn_cmake_dir})

# tarn.pc finds the prefix from its own place, so the installed tree can be moved.
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR} OR IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
  set(tarn_pc_prefix ${CMAKE_INSTALL_PREFIX})
  set(tarn_pc_libdir ${CMAKE_INSTALL_FULL_LIBDIR})
  set(tarn_pc_includedir ${CMAKE_INSTALL_FULL_INCLUDEDIR})
else()
  file(RELATIVE_PATH tarn_pc_up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" tarn_pc_up "${tarn_pc_up}")
  set(tarn_pc_prefix "\${pcfiledir}/${tarn_pc_up}")
  set(tarn_pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(tarn_pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
set(tarn_pc_requires_extra "")
set(tarn_pc_libs_extra "")
set(tarn_pc_requires_private "")
if(tarn_static)
  set(tarn_pc_libs_extra " -lstdc++ -lm")
endif()
# The platform's modules: required by the static library, private to the shared one.
list(JOIN TARN_PLATFORM_PC_MODULES " " tarn_pc_modules)
list(JOIN TARN_PLATFORM_PC_LIBS " " tarn_pc_platform_libs)
if(tarn_static AND tarn_pc_modules)
  set(tarn_pc_requires_extra " ${tarn_pc_modules}")
elseif(tarn_pc_modules)
  set(tarn_pc_requires_private "Requires.private: ${tarn_pc_modules}\n")
endif()
if(tarn_static AND tarn_pc_platform_libs)
  string(APPEND tarn_pc_libs_extra " ${tarn_pc_platform_libs}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/tarn.pc.in ${PROJECT_BINARY_DIR}/tarn.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarn.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
