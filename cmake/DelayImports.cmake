# Delay-loaded system DLLs: wintree_delay_imports(<dll>...) makes, for each
# DLL, a delay-import library of every function that the toolchain's own
# import library names, and a target of the DLL's name (`comdlg32`) that
# links it. A part that says `SYSTEM comdlg32`, and every program through
# wintree_options, then links the delay library before the compiler's
# standard libraries (which name comdlg32, ole32, shell32 too): the first
# call of one of its functions loads the DLL, and a program that never calls
# one never loads it. Callers change nothing: the functions keep their names
# and declarations, and the delay-load helper of the C runtime
# (__delayLoadHelper2) loads the DLL by name, as the system's loader would
# for a plain import, and fills in its functions.
#
# The libraries are made when the build is configured, from the import
# library that the toolchain itself would link: its function names (a name
# whose library member holds both the call's stub and its `__imp_` pointer;
# data has no stub and cannot be delay-loaded) written as a .def file for
# dlltool. The 32-bit names keep their @N, which dlltool's -k strips from the
# name looked up in the DLL.
function(wintree_delay_imports)
  set(folder ${CMAKE_BINARY_DIR}/delay-imports)
  file(MAKE_DIRECTORY ${folder})
  foreach(dll IN LISTS ARGN)
    find_library(WINTREE_IMPORT_LIBRARY_${dll} NAMES ${dll} REQUIRED NO_CACHE)
    set(imports ${WINTREE_IMPORT_LIBRARY_${dll}})
    execute_process(COMMAND ${CMAKE_NM} -g ${imports}
                    OUTPUT_VARIABLE symbols RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      message(FATAL_ERROR "${CMAKE_NM} could not read ${imports}")
    endif()
    string(REGEX MATCHALL "[0-9a-fA-F]+ T [^\n]+" stubs "${symbols}")
    set(names "")
    foreach(stub IN LISTS stubs)
      string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" name "${stub}")
      string(FIND "${symbols}" " I __imp_${name}\n" pointer)
      if(pointer EQUAL -1)
        continue()
      endif()
      if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        # The 32-bit C names start with an underscore of the calling convention.
        string(REGEX REPLACE "^_" "" name "${name}")
      endif()
      list(APPEND names "${name}")
    endforeach()
    if(NOT names)
      message(FATAL_ERROR "no function found in ${imports}")
    endif()
    list(REMOVE_DUPLICATES names)
    list(JOIN names "\n  " exports)
    set(def ${folder}/${dll}.def)
    file(WRITE ${def} "LIBRARY ${dll}.dll\nEXPORTS\n  ${exports}\n")
    set(delayed ${folder}/lib${dll}_delay.a)
    # Named from within its folder: dlltool names the library's symbols and
    # members after the path it is given, and the build's folder must not
    # show in the program (two builds in two folders give the same bytes).
    execute_process(COMMAND ${CMAKE_DLLTOOL} -k -d ${dll}.def -y lib${dll}_delay.a --temp-prefix ${dll}_delay
                    WORKING_DIRECTORY ${folder} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${CMAKE_DLLTOOL} could not make ${delayed}")
    endif()
    add_library(${dll} STATIC IMPORTED GLOBAL)
    set_target_properties(${dll} PROPERTIES IMPORTED_LOCATION ${delayed})
  endforeach()
endfunction()
