# The Windows programs' resources: an application manifest, the icon and a version
# resource, compiled by windres from the templates in packaging/windows/.
#
#   vorivaver_windows_resources(TARGET ID "description")
#
# ID names the program in its manifest's identity (Quelfa.vORivaver.ID).
#
# The icon is drawn from app/desktop/vorivaver.svg when the build is configured (rsvg-convert
# and icotool, from Debian's librsvg2-bin and icoutils), so the Linux and Windows icons are
# one picture.
enable_language(RC)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)

set(VORIVAVER_WINDOWS_PACKAGING ${PROJECT_SOURCE_DIR}/packaging/windows)
set(VORIVAVER_ICON_SOURCE ${PROJECT_SOURCE_DIR}/app/desktop/vorivaver.svg)
set(VORIVAVER_WINDOWS_ICON ${PROJECT_BINARY_DIR}/windows-resources/vorivaver.ico)

# Windows picks the size it shows from these; the largest is stored as PNG, as Windows
# expects of a 256-pixel icon.
set(icon_sizes 16 20 24 32 40 48 64 256)
set(icon_pngs)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/windows-resources)
foreach(size IN LISTS icon_sizes)
  set(png ${PROJECT_BINARY_DIR}/windows-resources/icon-${size}.png)
  execute_process(COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${VORIVAVER_ICON_SOURCE}
    RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "rsvg-convert could not draw the ${size}-pixel icon: ${error}")
  endif()
  if(size EQUAL 256)
    list(APPEND icon_pngs --raw=${png})
  else()
    list(APPEND icon_pngs ${png})
  endif()
endforeach()
execute_process(COMMAND ${ICOTOOL} --create --output ${VORIVAVER_WINDOWS_ICON}.new ${icon_pngs}
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "icotool could not make the icon: ${error}")
endif()
# Kept when unchanged, so that configuring again compiles and links nothing anew.
file(COPY_FILE ${VORIVAVER_WINDOWS_ICON}.new ${VORIVAVER_WINDOWS_ICON} ONLY_IF_DIFFERENT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORIVAVER_ICON_SOURCE})

# Version resources take four numbers.
set(VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," VERSION_COMMAS ${VERSION_QUAD})

function(vorivaver_windows_resources target id description)
  set(PROGRAM ${target})  # the program's file is named after its target
  set(PROGRAM_ID ${id})
  set(DESCRIPTION ${description})
  set(folder ${PROJECT_BINARY_DIR}/windows-resources/${target})
  set(MANIFEST_FILE ${folder}/${PROGRAM}.manifest)
  set(ICON_FILE ${VORIVAVER_WINDOWS_ICON})
  configure_file(${VORIVAVER_WINDOWS_PACKAGING}/program.manifest.in ${MANIFEST_FILE} @ONLY)
  configure_file(${VORIVAVER_WINDOWS_PACKAGING}/program.rc.in ${folder}/${PROGRAM}.rc @ONLY)
  target_sources(${target} PRIVATE ${folder}/${PROGRAM}.rc)
  # windres reads the manifest and the icon, which CMake does not see as the file's inputs.
  set_source_files_properties(${folder}/${PROGRAM}.rc TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${MANIFEST_FILE};${ICON_FILE}")
endfunction()
