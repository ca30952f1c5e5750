# The public calls of tarn.h, and the check that an implementation of tarn.h defines every one.
# A public call is a function that tarn.h declares on a line that begins with its return type
# (after any TARN_ marker such as TARN_NORETURN) followed by its name, tarn and a capital
# (tarnCreateWindow); names of the form tarn_x are internal, and typedefs, macros and comments
# are not declarations. A call added to tarn.h is picked up from there, with nothing to list.
#
# tarn_add_calls_check(TARGET [SOURCES file...] [LIBRARIES target...] [EXTRA_HEADER file])
# makes the executable TARGET from a C99 source that the build writes from tarn.h (and the calls
# that EXTRA_HEADER declares besides, for the test of the check itself), which takes the address
# of every public call, linked with SOURCES and LIBRARIES: the link fails, naming the call
# ("undefined reference to `tarnX'"), when the implementation lacks one. The source is written
# again whenever the header changes.
#
# As a script, writes that source for a header:
#   cmake -DHEADER=framework/tarn.h [-DEXTRA_HEADER=file] -DOUT=calls.c -P cmake/tarnPublicCalls.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.21)
endif()

# Sets out to the names of the public calls that header declares, in its order.
function(tarn_public_calls out header)
  file(READ ${header} text)
  string(REGEX MATCHALL
         "\n(TARN_[A-Z_]+[ \t]+)*([A-Za-z_][A-Za-z0-9_]*[ \t*]+)+tarn[A-Z][A-Za-z0-9_]*[ \t]*\\("
         declarations "\n${text}")
  set(names)
  foreach(declaration IN LISTS declarations)
    string(REGEX MATCH "tarn[A-Z][A-Za-z0-9_]*[ \t]*\\($" name "${declaration}")
    string(REGEX REPLACE "[ \t]*\\($" "" name "${name}")
    if(NOT declaration MATCHES "^\n[ \t]*(typedef|return)[ \t]" AND NOT name IN_LIST names)
      list(APPEND names ${name})
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${header} declares no public call (tarnX) that cmake/tarnPublicCalls.cmake can read")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Writes into file the C source that refers to every public call of the headers.
function(tarn_write_calls_source file)
  set(names)
  foreach(header IN LISTS ARGN)
    tarn_public_calls(calls ${header})
    list(APPEND names ${calls})
  endforeach()
  set(text "// Written by the build from tarn.h (cmake/tarnPublicCalls.cmake): every public call of\n")
  string(APPEND text "// tarn.h by its address, so that linking this with an implementation of tarn.h fails,\n")
  string(APPEND text "// naming the call, when that implementation lacks one.\n")
  string(APPEND text "#include \"tarn.h\"\n\n")
  string(APPEND text "void (*const tarn_publicCalls[])(void) = {\n")
  foreach(name IN LISTS names)
    # (name) rather than name: a call that tarn.h also defines as a macro (tarnCriticalError).
    string(APPEND text "    (void (*)(void))(${name}),\n")
  endforeach()
  string(APPEND text "};\n\n")
  string(APPEND text "int main(int argc, char** argv) {\n")
  string(APPEND text "    (void)argv;\n")
  string(APPEND text "    return tarn_publicCalls[argc % (sizeof tarn_publicCalls / sizeof *tarn_publicCalls)] == 0;\n")
  string(APPEND text "}\n")
  file(WRITE ${file} "${text}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT HEADER OR NOT OUT)
    message(FATAL_ERROR "usage: cmake -DHEADER=tarn.h -DOUT=file.c -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  tarn_write_calls_source(${OUT} ${HEADER} ${EXTRA_HEADER})
  return()
endif()

function(tarn_add_calls_check target)
  cmake_parse_arguments(ARG "" "EXTRA_HEADER" "SOURCES;LIBRARIES" ${ARGN})
  set(header ${PROJECT_SOURCE_DIR}/framework/tarn.h)
  set(extra)
  if(ARG_EXTRA_HEADER)
    set(extra -DEXTRA_HEADER=${ARG_EXTRA_HEADER})
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.c)
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${header} ${extra} -DOUT=${source}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${header} ${ARG_EXTRA_HEADER} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Listing the public calls of tarn.h for ${target}"
    VERBATIM)
  add_executable(${target} ${source} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  set_target_properties(${target} PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON
                        C_EXTENSIONS OFF)
endfunction()
