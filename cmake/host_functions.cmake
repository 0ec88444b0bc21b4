# Reads host/host_functions.h, the one list of the host functions the
# gateways call, into
#   DISTRELAX_HOST_IMPORTS_<HOST>_<module>_<library>   the symbols the
#       module (distrelax or interface) for HOST (MATLAB or OCTAVE) imports
#       from library (mx or mex)
# and writes, into the build folder,
#   host-imports-<host>[-interface].txt   "library symbol" a line: each
#                             module's import list, for the module checks
#   <library>.def             MATLAB's names of every function, for the
#                             Windows import libraries both modules link
set(DISTRELAX_HOST_FUNCTIONS_FILE "${CMAKE_CURRENT_LIST_DIR}/../host/host_functions.h")
get_filename_component(DISTRELAX_HOST_FUNCTIONS_FILE "${DISTRELAX_HOST_FUNCTIONS_FILE}" ABSOLUTE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${DISTRELAX_HOST_FUNCTIONS_FILE}")
# Each entry's head, "F(library, naming, callers, type, name,"; the
# entries' lines end in the macro's backslash, which a CMake list would
# take for an escape, so they are matched in the text rather than read as
# lines.
file(READ "${DISTRELAX_HOST_FUNCTIONS_FILE}" host_functions_text)
string(REGEX MATCHALL "\n[ \t]*F\\([a-z]+, [a-z]+, [a-z]+, [^,\n]+, [A-Za-z0-9_]+,"
       host_function_lines "${host_functions_text}")
set(host_modules distrelax interface)
foreach(host MATLAB OCTAVE)
  foreach(module ALL ${host_modules})
    foreach(library mx mex)
      set(DISTRELAX_HOST_IMPORTS_${host}_${module}_${library})
    endforeach()
  endforeach()
endforeach()
foreach(line IN LISTS host_function_lines)
  if(NOT line MATCHES "F\\((mx|mex), (plain|sized), (distrelax|interface|both), [^,]+, ([A-Za-z0-9_]+),$")
    message(FATAL_ERROR "host_functions.h: cannot read the entry: ${line}")
  endif()
  set(library "${CMAKE_MATCH_1}")
  set(callers "${CMAKE_MATCH_3}")
  set(name "${CMAKE_MATCH_4}")
  # The naming rule of host_functions.h: a sized function is name_730 in
  # MATLAB and the plain name in Octave.
  set(matlab_name "${name}")
  if(CMAKE_MATCH_2 STREQUAL "sized")
    set(matlab_name "${name}_730")
  endif()
  set(modules ${callers})
  if(callers STREQUAL "both")
    set(modules ${host_modules})
  endif()
  foreach(module ALL ${modules})
    list(APPEND DISTRELAX_HOST_IMPORTS_MATLAB_${module}_${library} "${matlab_name}")
    list(APPEND DISTRELAX_HOST_IMPORTS_OCTAVE_${module}_${library} "${name}")
  endforeach()
endforeach()
if(NOT DISTRELAX_HOST_IMPORTS_MATLAB_distrelax_mx)
  message(FATAL_ERROR "host_functions.h lists no function")
endif()

foreach(host MATLAB OCTAVE)
  string(TOLOWER "${host}" host_name)
  foreach(module IN LISTS host_modules)
    set(text "")
    foreach(library mx mex)
      foreach(name IN LISTS DISTRELAX_HOST_IMPORTS_${host}_${module}_${library})
        string(APPEND text "lib${library} ${name}\n")
      endforeach()
    endforeach()
    set(suffix "")
    if(NOT module STREQUAL "distrelax")
      set(suffix "-${module}")
    endif()
    file(WRITE "${CMAKE_BINARY_DIR}/host-imports-${host_name}${suffix}.txt" "${text}")
  endforeach()
endforeach()
foreach(library mx mex)
  set(text "LIBRARY lib${library}.dll\nEXPORTS\n")
  foreach(name IN LISTS DISTRELAX_HOST_IMPORTS_MATLAB_ALL_${library})
    string(APPEND text "    ${name}\n")
  endforeach()
  file(WRITE "${CMAKE_BINARY_DIR}/host/lib${library}.def" "${text}")
endforeach()
