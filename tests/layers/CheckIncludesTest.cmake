# The layer check (cmake/CheckIncludes.cmake) refuses what a part may not
# include, however the include is spelled, and lets the rest through. Each
# case writes one sample file with the given include lines into a folder of
# its own, runs the check on it as the build does, and compares the outcome:
# passed (and the stamp written), or failed with the given message.
#   cmake -DWORK=<an empty folder to write into> -P CheckIncludesTest.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT WORK)
  message(FATAL_ERROR "usage: cmake -DWORK=<folder> -P CheckIncludesTest.cmake")
endif()
set(check "${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckIncludes.cmake")
file(REMOVE_RECURSE "${WORK}")

set(failures 0)
set(count 0)
# A case: what it shows; the part the file is of; what the part may use;
# the file's include lines; "" when the check passes, else what it must say.
function(expect what part allowed lines message)
  math(EXPR number "${count} + 1")
  set(count ${number} PARENT_SCOPE)
  set(folder "${WORK}/${number}/${part}")
  file(WRITE "${folder}/Sample.cpp" "${lines}\nint Sample() { return 0; }\n")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DPART=${part} "-DALLOWED=${allowed}"
            "-DFILES=${folder}/Sample.cpp" "-DSTAMP=${folder}/stamp" -P "${check}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(message STREQUAL "")
    if(NOT result EQUAL 0 OR NOT EXISTS "${folder}/stamp")
      message(NOTICE "FAILED ${number} (${what}): the check refused\n${lines}\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${output}" "${folder}/Sample.cpp: ${message}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      message(NOTICE "FAILED ${number} (${what}): expected \"${message}\", got (status ${result})\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

set(gui_uses "gui;base;core;toolkit")
set(hook_uses "hook;core/MessageRecord.h")

expect("an allowed part, quoted" gui "${gui_uses}"
  [[#include "core/WindowTree.h"]] "")
expect("an allowed part, in angle brackets" gui "${gui_uses}"
  [[#include <toolkit/Form.h>]] "")
expect("a header beside the file" core "core;base"
  [[#include "WindowTree.h"]] "")
expect("the part's own folder through ./" gui "${gui_uses}"
  [[#include "./Main.h"]] "")
expect("system and library headers" core "core;base"
  "#include <windows.h>\n#include <vector>\n#include <nlohmann/json.hpp>\n#include <gtest/gtest.h>" "")
expect("the single header of the record" hook "${hook_uses}"
  [[#include "core/MessageRecord.h"]] "")
expect("the single header of the record, through .." hook "${hook_uses}"
  [[#include "hook/../core/MessageRecord.h"]] "")
expect("a part not used, quoted" core "core;base"
  [[#include "gui/Main.h"]] "core may not use gui: ")
expect("a part not used, in angle brackets" core "core;base"
  [[#include <gui/Main.h>]] "core may not use gui: ")
expect("a part not used, behind a used one and .." base "base"
  [[#include "base/../core/WindowTree.h"]] "base may not use core: ")
expect("a part not used, from the file's folder" base "base"
  [[#include "../core/WindowTree.h"]] "base may not use core: ")
expect("a part not used, in angle brackets behind .." dump "dump;base;core"
  [[#include <nlohmann/../toolkit/Form.h>]] "dump may not use toolkit: ")
expect("a part not used, with backslashes and capitals" toolkit "toolkit;base"
  [[#include "..\Core\WindowTree.h"]] "toolkit may not use core: ")
expect("a part not used, in capitals" toolkit "toolkit;base"
  [[#include <Core/WindowTree.h>]] "toolkit may not use core: ")
expect("another header of the record's folder" hook "${hook_uses}"
  [[#include "core/WindowTree.h"]] "hook may not use core: ")
expect("a file outside src/" gui "${gui_uses}"
  [[#include "../../secret.h"]] "gui may not include a file outside src/: ")
expect("a file of src/ itself" gui "${gui_uses}"
  [[#include "../Stray.h"]] "gui may not include a file of no part: ")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${count} cases failed")
endif()
message(STATUS "${count} cases passed")
