# Reads module.manifest into variables of the including scope:
#   DISTRELAX_MANIFEST_<key>  the value of each flag line, as a list
#   DISTRELAX_SOURCES         every "source:" path
#   DISTRELAX_<FAMILY>_SOURCES  every "<family>-source:" path of each
#                             family (X86, ARM64, ...); its flags in
#                             DISTRELAX_SOURCE_FLAGS_<path with / as _>
#   DISTRELAX_FAMILY_SOURCES  the paths of every family's sources
#   DISTRELAX_INTERFACE_SOURCES  every "interface-module:" path: the
#                             tools' helper module, distrelax_interface
#   DISTRELAX_HEADERS, DISTRELAX_TOOLS, DISTRELAX_LINKER_MAP
#   DISTRELAX_MACHINES        every "machine:" line, "NAME FAMILY BITS"
# and re-runs CMake whenever the manifest changes; also, for the target's
# processor, DISTRELAX_FAMILY, DISTRELAX_BITS, DISTRELAX_TARGET_SOURCES and
# DISTRELAX_FAMILY_FLAGS. In script mode (cmake -P) only the functions and
# lists are defined: see cmake/plan_for_machine.cmake.
set(DISTRELAX_MANIFEST "${CMAKE_CURRENT_LIST_DIR}/../module.manifest")
get_filename_component(DISTRELAX_MANIFEST "${DISTRELAX_MANIFEST}" ABSOLUTE)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${DISTRELAX_MANIFEST}")
endif()
file(STRINGS "${DISTRELAX_MANIFEST}" manifest_lines REGEX "^[a-z0-9-]+:")
foreach(kind SOURCES FAMILY_SOURCES INTERFACE_SOURCES HEADERS TOOLS MACHINES)
  set(DISTRELAX_${kind})
endforeach()
foreach(line IN LISTS manifest_lines)
  string(REGEX MATCH "^([a-z0-9-]+):[ \t]*(.*)$" _ "${line}")
  set(key "${CMAKE_MATCH_1}")
  separate_arguments(words UNIX_COMMAND "${CMAKE_MATCH_2}")
  if(key STREQUAL "source")
    list(APPEND DISTRELAX_SOURCES ${words})
  elseif(key MATCHES "^([a-z0-9]+)-source$")
    string(TOUPPER "${CMAKE_MATCH_1}" family)
    list(GET words 0 path)
    list(REMOVE_AT words 0)
    list(APPEND DISTRELAX_${family}_SOURCES "${path}")
    list(APPEND DISTRELAX_FAMILY_SOURCES "${path}")
    string(REPLACE "/" "_" flag_key "${path}")
    set(DISTRELAX_SOURCE_FLAGS_${flag_key} ${words})
  elseif(key STREQUAL "interface-module")
    list(APPEND DISTRELAX_INTERFACE_SOURCES ${words})
  elseif(key STREQUAL "header")
    list(APPEND DISTRELAX_HEADERS ${words})
  elseif(key STREQUAL "tool")
    list(APPEND DISTRELAX_TOOLS ${words})
  elseif(key STREQUAL "linker-map")
    set(DISTRELAX_LINKER_MAP ${words})
  elseif(key STREQUAL "machine")
    string(JOIN " " entry ${words})
    list(APPEND DISTRELAX_MACHINES "${entry}")
  else()
    string(REPLACE "-" "_" var "${key}")
    string(TOUPPER "${var}" var)
    set(DISTRELAX_MANIFEST_${var} ${words})
  endif()
endforeach()

# The version, from the one file that holds it.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../VERSION" DISTRELAX_VERSION LIMIT_COUNT 1)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/../VERSION"
               "${CMAKE_CURRENT_LIST_DIR}/../NEWS")
endif()
# Its release date, the one NEWS gives it, also as MATLAB's ver writes it.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../NEWS" news_heading
     REGEX "distrelax ${DISTRELAX_VERSION} \\([0-9]+-[0-9]+-[0-9]+\\)" LIMIT_COUNT 1)
if(NOT news_heading MATCHES "\\(([0-9]+)-([0-9]+)-([0-9]+)\\)")
  message(FATAL_ERROR "NEWS has no entry for distrelax ${DISTRELAX_VERSION}")
endif()
set(DISTRELAX_RELEASE_DATE "${CMAKE_MATCH_1}-${CMAKE_MATCH_2}-${CMAKE_MATCH_3}")
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month_index "${CMAKE_MATCH_2} - 1")
list(GET month_names ${month_index} month_name)
set(DISTRELAX_RELEASE_DAY "${CMAKE_MATCH_3}-${month_name}-${CMAKE_MATCH_1}")

# A machine name's family and word size, from the manifest's machine
# lines; an unlisted name has no family (empty).
function(distrelax_machine name family_out bits_out)
  set(family "")
  set(bits "")
  foreach(entry IN LISTS DISTRELAX_MACHINES)
    string(REPLACE " " ";" fields "${entry}")
    list(GET fields 0 machine)
    if(machine STREQUAL name)
      list(GET fields 1 family)
      list(GET fields 2 bits)
      break()
    endif()
  endforeach()
  set(${family_out} "${family}" PARENT_SCOPE)
  set(${bits_out} "${bits}" PARENT_SCOPE)
endfunction()

# What a machine compiles: its sources (common, then its family's) as
# paths relative to the tree, and the flags of its family and word size.
function(distrelax_plan_for machine sources_out flags_out)
  distrelax_machine("${machine}" family bits)
  set(sources ${DISTRELAX_SOURCES})
  set(flags)
  if(family)
    string(TOUPPER "${family}" upper)
    list(APPEND sources ${DISTRELAX_${upper}_SOURCES})
    string(TOUPPER "FLAGS_${family}_${bits}" key)
    set(flags ${DISTRELAX_MANIFEST_${key}})
  endif()
  set(${sources_out} ${sources} PARENT_SCOPE)
  set(${flags_out} ${flags} PARENT_SCOPE)
endfunction()

# The target's processor family and its flags, the one decision every part
# of the build takes them from.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  distrelax_machine("${CMAKE_SYSTEM_PROCESSOR}" DISTRELAX_FAMILY DISTRELAX_BITS)
  distrelax_plan_for("${CMAKE_SYSTEM_PROCESSOR}" DISTRELAX_TARGET_SOURCES DISTRELAX_FAMILY_FLAGS)
endif()

# The sources of one top-level folder (kernel or host) that this target's
# processor compiles, as paths relative to that folder.
function(distrelax_sources_in folder out)
  set(result)
  foreach(path IN LISTS DISTRELAX_TARGET_SOURCES)
    if(path MATCHES "^${folder}/(.*)$")
      list(APPEND result "${CMAKE_MATCH_1}")
      string(REPLACE "/" "_" flag_key "${path}")
      if(DISTRELAX_SOURCE_FLAGS_${flag_key})
        set_source_files_properties("${CMAKE_SOURCE_DIR}/${path}" PROPERTIES
          COMPILE_OPTIONS "${DISTRELAX_SOURCE_FLAGS_${flag_key}}")
      endif()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
