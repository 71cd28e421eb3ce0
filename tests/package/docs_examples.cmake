# Checks that every code block of README.md and of the pages under docs/ marked
# <!-- FILE --> (FILE relative to the repository) holds exactly the lines of FILE between
# its "docs: begin" and "docs: end" comment lines (one such region a file), so that no page
# quotes stale code.
#   cmake -DSOURCE_DIR=<repository> -P docs_examples.cmake
file(GLOB_RECURSE pages RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/docs/*.md)
list(PREPEND pages README.md)

set(stale)
set(quoted)
foreach(page IN LISTS pages)
  file(READ ${SOURCE_DIR}/${page} text)
  string(REGEX MATCHALL "<!-- [A-Za-z0-9_./-]+ -->\n" markers "${text}")
  foreach(marker IN LISTS markers)
    string(REGEX REPLACE "<!-- ([^ ]+) -->\n" "\\1" source "${marker}")
    if(NOT EXISTS ${SOURCE_DIR}/${source})
      message(FATAL_ERROR "${page}: <!-- ${source} --> names no file of the repository")
    endif()
    # The page's block: from the line after the marker's opening fence to the closing one.
    string(FIND "${text}" "${marker}" start)
    string(LENGTH "${marker}" skip)
    math(EXPR start "${start} + ${skip}")
    string(SUBSTRING "${text}" ${start} -1 rest)
    if(NOT rest MATCHES "^```[a-z]*\n")
      message(FATAL_ERROR "${page}: <!-- ${source} --> is not followed by a ``` block")
    endif()
    string(LENGTH "${CMAKE_MATCH_0}" skip)
    string(SUBSTRING "${rest}" ${skip} -1 rest)
    string(FIND "${rest}" "```" length)
    string(SUBSTRING "${rest}" 0 ${length} block)

    # The source's lines: from the line after "docs: begin" to the line before "docs: end".
    file(READ ${SOURCE_DIR}/${source} code)
    if(NOT code MATCHES "[^\n]*docs: begin\n(.*\n)[^\n]*docs: end\n")
      message(FATAL_ERROR "${source} (quoted in ${page}) has no \"docs: begin\" and \"docs: end\" lines")
    endif()
    if(NOT block STREQUAL CMAKE_MATCH_1)
      list(APPEND stale "${page}'s copy of ${source}")
    endif()
    list(APPEND quoted "${page}: ${source}")
  endforeach()
endforeach()

if(NOT quoted)
  message(FATAL_ERROR "no page quotes any source (no <!-- FILE --> marker in README.md or docs/)")
endif()
if(stale)
  list(JOIN stale "; " stale)
  message(FATAL_ERROR "${stale}: differs from the lines between \"docs: begin\" and "
    "\"docs: end\"; copy those lines into the page again.")
endif()
list(JOIN quoted ", " quoted)
message(STATUS "The pages' copies are as in the sources (${quoted})")
