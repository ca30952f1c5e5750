# Prints the program table of programs/CMakeLists.txt without a build tree, as the build writes
# it into programs/tarn_programs.tsv: a header row of the column names (TARN_PROGRAM_COLUMNS of
# tarnProgramTable.cmake), then one program a line, tab-separated: name, folder, caption, width,
# height, description, still frame, animation ("first step count"), pictures (bare names),
# libraries, silent ("yes" for a program marked SILENT), defaulted (the facts that the sources
# do not give and the table gave a default: description, caption, size), sources (relative to
# the tree's root where inside it); "-" for an empty field. Each default given is also said on
# standard error, in one line. Read a column by its name (tarn_program_columns of
# scripts/lib/common.sh), not by its place.
#   cmake -P cmake/tarnListPrograms.cmake            (to standard output)
#   cmake -DOUT=file -P cmake/tarnListPrograms.cmake (into a file)
cmake_minimum_required(VERSION 3.21)
get_filename_component(tarn_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/tarnProgramTable.cmake)
if(NOT OUT)
  set(OUT /dev/stdout)
endif()
tarn_program_header(tarn_table)
string(APPEND tarn_table "\n")

function(tarn_add_program name)
  tarn_describe_program(${tarn_root}/programs ${name} ${ARGN})
  foreach(warning IN LISTS tarn_program_warnings)
    message(NOTICE "warning: ${warning}")
  endforeach()
  set(tarn_table "${tarn_table}${tarn_program_line}\n" PARENT_SCOPE)
endfunction()

include(${tarn_root}/programs/CMakeLists.txt)
if(OUT STREQUAL "/dev/stdout")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${tarn_table}")
else()
  file(WRITE ${OUT} "${tarn_table}")
endif()
