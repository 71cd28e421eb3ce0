# What `cmake --install` puts under the prefix, in two components that become the two Debian
# packages:
#   runtime      bin/vorivaver, bin/ombrix-stage-sim, the desktop entry and its icons, the READMEs
#                and the settings reference
#   development  the headers and static libraries of ombrixapi and simhost, and the CMake
#                package that `find_package(ombrixapi)` reads
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
# cpack and `make install` take what is built, rather than first building every test and
# benchmark; scripts/package-deb builds the installed targets.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(OMBRIXAPI_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ombrixapi)

install(TARGETS ombrixapi simhost EXPORT ombrixapiTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT ombrixapiTargets NAMESPACE ombrixapi:: DESTINATION ${OMBRIXAPI_CMAKE_DIR}
  COMPONENT development)

# The package config needs the Boost release the library was compiled with: Asio's and
# Beast's compiled code and Boost.JSON's library only fit the headers of that release.
get_directory_property(OMBRIXAPI_BOOST_MAJOR DIRECTORY ombrixapi DEFINITION Boost_VERSION_MAJOR)
get_directory_property(OMBRIXAPI_BOOST_MINOR DIRECTORY ombrixapi DEFINITION Boost_VERSION_MINOR)
set(OMBRIXAPI_BOOST_VERSION ${OMBRIXAPI_BOOST_MAJOR}.${OMBRIXAPI_BOOST_MINOR})
configure_package_config_file(cmake/ombrixapiConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ombrixapiConfig.cmake
  INSTALL_DESTINATION ${OMBRIXAPI_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ombrixapiConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/ombrixapiConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/ombrixapiConfigVersion.cmake
  DESTINATION ${OMBRIXAPI_CMAKE_DIR} COMPONENT development)

install(TARGETS ombrix-stage-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
set(VORIVAVER_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vorivaver)
install(FILES README.md DESTINATION ${VORIVAVER_DOC_DIR} COMPONENT runtime)
# Where the README links to it.
install(FILES docs/settings.md DESTINATION ${VORIVAVER_DOC_DIR}/docs COMPONENT runtime)
install(FILES simhost/README.md DESTINATION ${VORIVAVER_DOC_DIR} RENAME ombrix-stage-sim.md COMPONENT runtime)

if(TARGET vorivaver)
  install(TARGETS vorivaver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  install(FILES app/desktop/vorivaver.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications
    COMPONENT runtime)
  set(VORIVAVER_ICON_DIR ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
  install(FILES app/desktop/vorivaver.svg DESTINATION ${VORIVAVER_ICON_DIR}/scalable/apps COMPONENT runtime)
  # Menus that cannot draw SVG look for a 48x48 PNG first; larger ones serve launchers.
  find_program(RSVG_CONVERT rsvg-convert)
  if(RSVG_CONVERT)
    set(icon_pngs)
    foreach(size 48 128 256)
      set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/vorivaver.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png}
                ${CMAKE_CURRENT_SOURCE_DIR}/app/desktop/vorivaver.svg
        DEPENDS app/desktop/vorivaver.svg
        COMMENT "Rendering the ${size}x${size} icon")
      install(FILES ${png} DESTINATION ${VORIVAVER_ICON_DIR}/${size}x${size}/apps COMPONENT runtime)
      list(APPEND icon_pngs ${png})
    endforeach()
    add_custom_target(vorivaver_icons ALL DEPENDS ${icon_pngs})
  else()
    message(STATUS "rsvg-convert not found (Debian: librsvg2-bin): the icon is installed as SVG only")
  endif()
endif()
