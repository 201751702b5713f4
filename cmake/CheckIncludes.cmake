# Fails when a file of one part of the program includes a header of a part it
# may not use. Run by the build (cmake -P), once each time a file of the part
# changes:
#   -DPART=<folder> -DALLOWED=<folders and single headers, ;-separated> -DFILES=<files> -DSTAMP=<file>
# A project include names its folder ("core/WindowTree.h"); a bare name is a
# header beside the file. An allowed entry with a slash allows that header alone.
cmake_minimum_required(VERSION 3.25)
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" folder "${line}")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    if(NOT folder IN_LIST ALLOWED AND NOT header IN_LIST ALLOWED)
      message(FATAL_ERROR "${file}: ${PART} may not use ${folder}: ${line}\n"
                          "(${PART} may use: ${ALLOWED})")
    endif()
  endforeach()
endforeach()
file(TOUCH "${STAMP}")
