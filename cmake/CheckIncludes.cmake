# Fails when a file of one part of the program includes a header of a part it
# may not use. Run by the build (cmake -P), once each time a file of the part
# changes:
#   -DPART=<folder> -DALLOWED=<folders and single headers, ;-separated> -DFILES=<files> -DSTAMP=<file>
# What an include names, before it is judged:
#   - a quoted bare name ("Outline.h") is a header beside the file: allowed;
#   - a quoted path that starts with "./" or "../" starts from the file's own
#     folder, as the compiler looks there first; any other path, quoted or in
#     angle brackets, starts from src/ ("core/WindowTree.h");
#   - "." and ".." are resolved, so "base/../core/X.h" names core;
#   - a path that climbs out of src/ (or is absolute) is refused, and so is a
#     quoted one that lands on no folder;
#   - an angle-bracket path whose first folder is not a folder under src/ is a
#     system or library header (<windows.h>, <nlohmann/json.hpp>): allowed.
# Backslashes count as slashes and case is ignored, as on Windows.
# An allowed entry with a slash allows that header alone. Each refused
# include is named on a line of its own ("<file>: <part> may not ..."), then
# the check fails.
cmake_minimum_required(VERSION 3.25)

# The program's folders: those under src/, the parts.
set(src "${CMAKE_CURRENT_LIST_DIR}/../src")
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${src}" "${src}/*")
set(folders "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${src}/${entry}")
    string(TOLOWER "${entry}" entry)
    list(APPEND folders "${entry}")
  endif()
endforeach()
string(TOLOWER "${ALLOWED}" allowed)
string(TOLOWER "${PART}" part)

set(refused OFF)
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      continue()
    endif()
    set(quoted OFF)
    if(CMAKE_MATCH_1 STREQUAL "\"")
      set(quoted ON)
    endif()
    string(REPLACE "\\" "/" path "${CMAKE_MATCH_2}")
    string(TOLOWER "${path}" path)
    if(quoted AND NOT path MATCHES "/")
      continue()
    endif()
    if(quoted AND path MATCHES "^\\.\\.?/")
      set(path "${part}/${path}")
    endif()
    cmake_path(SET path NORMALIZE "${path}")
    if(path MATCHES "^(/|[a-z]:|\\.\\.(/|$))")
      message(NOTICE "${file}: ${PART} may not include a file outside src/: ${line}")
      set(refused ON)
      continue()
    endif()
    string(REGEX MATCH "^[^/]*" folder "${path}")
    if(NOT path MATCHES "/")
      if(quoted)
        message(NOTICE "${file}: ${PART} may not include a file of no part: ${line}")
        set(refused ON)
      endif()
      continue()
    endif()
    if(folder IN_LIST allowed OR path IN_LIST allowed)
      continue()
    endif()
    if(NOT quoted AND NOT folder IN_LIST folders)
      continue()
    endif()
    message(NOTICE "${file}: ${PART} may not use ${folder}: ${line}")
    set(refused ON)
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "${PART} includes what it may not use (${PART} may use: ${ALLOWED})")
endif()
file(TOUCH "${STAMP}")
