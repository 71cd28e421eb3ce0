# What `cmake --install` puts under the prefix, in two components that become the two Debian
# packages:
#   runtime      bin/vorivaver, bin/ombrix-stage-sim, the desktop entry and its icons, the
#                READMEs, the settings reference and the copyright file
#   development  the headers and static libraries of ombrixapi and simhost, the CMake package
#                that `find_package(ombrixapi)` reads, ombrixapi.pc for pkg-config, and in
#                share/doc/libombrixapi-dev/ the API reference (when scripts/api-reference or
#                the api_reference target has written it), the compiler notes, the simulated
#                host's description, the example's sources and the copyright file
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

# pkg-config's file: the same usage requirements as the target, for builds without CMake.
# Its prefix is found from where it lies, so an unpacked or moved install works too.
file(RELATIVE_PATH OMBRIXAPI_PC_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
set(OMBRIXAPI_PC_DEFINITIONS "-DBOOST_ASIO_SEPARATE_COMPILATION -DBOOST_BEAST_SEPARATE_COMPILATION")
if(WIN32)
  string(APPEND OMBRIXAPI_PC_DEFINITIONS " -D_WIN32_WINNT=0x0A00")
  set(OMBRIXAPI_PC_LIBS "-lws2_32 -lmswsock -lbcrypt")
else()
  set(OMBRIXAPI_PC_LIBS "-lboost_json -pthread")
endif()
configure_file(cmake/ombrixapi.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ombrixapi.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ombrixapi.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

# Each package's copyright file, in Debian's format, with the project's licence text.
file(STRINGS LICENSE license_lines)
set(VORIVAVER_LICENSE_TEXT "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    string(APPEND VORIVAVER_LICENSE_TEXT " .\n")
  else()
    string(APPEND VORIVAVER_LICENSE_TEXT " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" VORIVAVER_LICENSE_TEXT "${VORIVAVER_LICENSE_TEXT}")
foreach(package vorivaver libombrixapi-dev)
  configure_file(packaging/debian/${package}.copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright/${package}/copyright @ONLY)
endforeach()

install(TARGETS ombrix-stage-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
set(VORIVAVER_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vorivaver)
install(FILES README.md DESTINATION ${VORIVAVER_DOC_DIR} COMPONENT runtime)
# Where the README links to it.
install(FILES docs/settings.md DESTINATION ${VORIVAVER_DOC_DIR}/docs COMPONENT runtime)
install(FILES simhost/README.md DESTINATION ${VORIVAVER_DOC_DIR} RENAME ombrix-stage-sim.md COMPONENT runtime)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright/vorivaver/copyright DESTINATION ${VORIVAVER_DOC_DIR} COMPONENT runtime)

set(OMBRIXAPI_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libombrixapi-dev)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright/libombrixapi-dev/copyright docs/compiler-notes.md
  DESTINATION ${OMBRIXAPI_DOC_DIR} COMPONENT development)
install(FILES simhost/README.md DESTINATION ${OMBRIXAPI_DOC_DIR} RENAME ombrix-stage-sim.md COMPONENT development)
install(DIRECTORY examples/wave_plugin DESTINATION ${OMBRIXAPI_DOC_DIR}/examples COMPONENT development)
# Written by scripts/api-reference into this folder (the api_reference target).
install(DIRECTORY ${CMAKE_BINARY_DIR}/api-reference/html DESTINATION ${OMBRIXAPI_DOC_DIR} COMPONENT development OPTIONAL)
add_custom_target(api_reference
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/api-reference ${CMAKE_BINARY_DIR}/api-reference
  COMMENT "Writing the API reference into ${CMAKE_BINARY_DIR}/api-reference/html"
  VERBATIM)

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
