# The engine as an installed C++ package: the exact kinematics (src/engine/,
# without the dialogue's own reproduction in src/engine/as_printed/), the
# reader of the physicist's notation (src/calc/notation.*), the mass tables and
# particle files as values (src/masses/, with the fields and column layouts of
# src/text/ they are read by), the names, keys and units of the result
# columns (src/report/result_columns.h), the stopping tables and the energy
# loss through layers (src/stopping/) and the reaction inside a target with
# its vertex and resolution budget (src/target/), as one static library with
# its headers, for analysis code:
#
#   find_package(tamsor 0.1 REQUIRED)
#   target_link_libraries(my_analysis PRIVATE tamsor::engine)
#   #include <tamsor/engine/reaction.h>   (or "engine/reaction.h")
#
# The archive is built from the sources again rather than from the program's
# own engine library, which carries the reproduction of the printed values.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

file(GLOB tamsor_public_engine_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/engine/*.cc)
file(GLOB tamsor_public_engine_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/engine/*.h)
set(tamsor_public_notation_headers ${PROJECT_SOURCE_DIR}/src/calc/notation.h)
file(GLOB tamsor_public_masses_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/masses/*.cc)
file(GLOB tamsor_public_masses_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/masses/*.h)
file(GLOB tamsor_public_text_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/text/*.cc)
file(GLOB tamsor_public_text_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/text/*.h)
set(tamsor_public_report_headers ${PROJECT_SOURCE_DIR}/src/report/result_columns.h)
file(GLOB tamsor_public_stopping_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/stopping/*.cc)
file(GLOB tamsor_public_stopping_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/stopping/*.h)
file(GLOB tamsor_public_target_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/target/*.cc)
file(GLOB tamsor_public_target_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/target/*.h)

add_library(tamsor_package_engine STATIC
  ${tamsor_public_engine_sources} ${PROJECT_SOURCE_DIR}/src/calc/notation.cc
  ${tamsor_public_masses_sources} ${tamsor_public_text_sources}
  ${tamsor_public_stopping_sources} ${tamsor_public_target_sources})
add_library(tamsor::engine ALIAS tamsor_package_engine)
set_target_properties(tamsor_package_engine PROPERTIES
  OUTPUT_NAME tamsor_engine
  EXPORT_NAME engine
  # Linked into shared objects too: Python modules, compiled ROOT macros.
  POSITION_INDEPENDENT_CODE ON
  ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/package)
target_compile_features(tamsor_package_engine PUBLIC cxx_std_20)
# The headers' inline arithmetic (Q, the threshold) runs in the user's own
# translation units: without contraction into fused multiply-adds it gives
# the same bits as the engine's commands.
target_compile_options(tamsor_package_engine INTERFACE
  $<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang,AppleClang>:-ffp-contract=off>)
target_include_directories(tamsor_package_engine PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tamsor>)

set(tamsor_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tamsor)
install(TARGETS tamsor_package_engine EXPORT tamsorTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${tamsor_public_engine_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tamsor/engine)
install(FILES ${tamsor_public_notation_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tamsor/calc)
install(FILES ${tamsor_public_masses_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tamsor/masses)
install(FILES ${tamsor_public_text_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tamsor/text)
install(FILES ${tamsor_public_report_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tamsor/report)
install(FILES ${tamsor_public_stopping_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tamsor/stopping)
install(FILES ${tamsor_public_target_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tamsor/target)
install(EXPORT tamsorTargets NAMESPACE tamsor:: DESTINATION ${tamsor_cmake_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tamsorConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/tamsorConfig.cmake
  INSTALL_DESTINATION ${tamsor_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/tamsorConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/tamsorConfig.cmake
              ${PROJECT_BINARY_DIR}/package/tamsorConfigVersion.cmake
        DESTINATION ${tamsor_cmake_dir})
