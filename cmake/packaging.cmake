# The two Debian packages, made by CPack from the install components (scripts/package-deb):
#   vorivaver         the program, the simulated host, the desktop entry, the READMEs and
#                     the settings reference
#   libombrixapi-dev  the headers, the static libraries and the CMake package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorivaver)
set(CPACK_PACKAGE_VENDOR "Quelfa Inc.")
set(CPACK_PACKAGE_CONTACT "Quelfa Inc.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Each package's description below starts with its own summary line; left empty, the
# project's description is not put in front of it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME vorivaver)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
# The libraries the programs load (SDL2, SDL2_ttf, fontconfig, Boost.JSON, the C++ runtime),
# read from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# The window's default font is the best one for Japanese text.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS fonts-noto-cjk)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
"game controller as live parameters of Ombrix Stage
vORivaver turns one game controller into live parameters of Ombrix Stage: every
axis, button, hat and trackball becomes a parameter, and the four right-hand face
buttons start the host's motions of the same names. A small window shows the
controller's readings.
.
The package also holds ombrix-stage-sim, a simulated Ombrix Stage plugin endpoint
for trying plugins without the real host.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libombrixapi-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "libboost${OMBRIXAPI_BOOST_VERSION}-dev, libboost-json${OMBRIXAPI_BOOST_VERSION}-dev")
# ombrix-stage-sim is what a plugin is tried against.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_RECOMMENDS vorivaver)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
"C++20 client library for Ombrix Stage's plugin API
ombrixapi is a client for the whole plugin API of Ombrix Stage (43 operations) over
its local WebSocket endpoint, built on Boost.Asio coroutines, Boost.Beast and
Boost.JSON. Host refusals and connection failures arrive as distinct exception
types.
.
The package holds the headers, the static libraries ombrixapi and
ombrixapi-simhost (the simulated host, to run in-process in a plugin's tests) and
the CMake package: find_package(ombrixapi) gives ombrixapi::ombrixapi and
ombrixapi::simhost.")

include(CPack)
