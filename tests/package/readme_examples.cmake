# Checks that every code block of README.md marked <!-- examples/FILE --> holds exactly the
# lines of that example file between its "// README: begin" and "// README: end" lines.
#   cmake -DSOURCE_DIR=<repository> -P readme_examples.cmake
set(begin_line "// README: begin\n")
set(end_line "// README: end\n")

file(READ ${SOURCE_DIR}/README.md readme)
string(REGEX MATCHALL "<!-- examples/[^ ]+ -->" markers "${readme}")
if(NOT markers)
  message(FATAL_ERROR "README.md quotes no example (no <!-- examples/... --> marker)")
endif()

set(stale)
set(quoted_examples)
foreach(marker IN LISTS markers)
  string(REGEX REPLACE "<!-- (examples/[^ ]+) -->" "\\1" example "${marker}")
  list(APPEND quoted_examples ${example})
  # The README's block: from the line after the marker's "```cpp" to the closing "```".
  string(FIND "${readme}" "${marker}\n```cpp\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "README.md: ${marker} is not followed by a ```cpp block")
  endif()
  string(LENGTH "${marker}\n```cpp\n" skip)
  math(EXPR start "${start} + ${skip}")
  string(SUBSTRING "${readme}" ${start} -1 rest)
  string(FIND "${rest}" "```" length)
  string(SUBSTRING "${rest}" 0 ${length} quoted)

  file(READ ${SOURCE_DIR}/${example} code)
  string(FIND "${code}" "${begin_line}" from)
  string(FIND "${code}" "${end_line}" to)
  if(from EQUAL -1 OR to EQUAL -1)
    message(FATAL_ERROR "${example} has no \"// README: begin\" and \"// README: end\" lines")
  endif()
  string(LENGTH "${begin_line}" skip)
  math(EXPR from "${from} + ${skip}")
  math(EXPR length "${to} - ${from}")
  string(SUBSTRING "${code}" ${from} ${length} region)

  if(NOT quoted STREQUAL region)
    list(APPEND stale ${example})
  endif()
endforeach()

if(stale)
  message(FATAL_ERROR "README.md's copy of ${stale} differs from the example's lines between "
    "\"// README: begin\" and \"// README: end\": copy those lines into the README again.")
endif()
list(JOIN quoted_examples ", " quoted_examples)
message(STATUS "README.md's copies of ${quoted_examples} are as in the examples")
