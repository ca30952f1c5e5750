# The program table: each tarn_add_program line of programs/CMakeLists.txt describes one program,
# and everything that needs the list of programs (build, tests, gallery, web index, Windows
# folder, benchmark, scripts/run.sh --help) takes it from here. The build (tarnAddProgram.cmake)
# and the listing without a build tree (tarnListPrograms.cmake) both read a line through
# tarn_describe_program, so they cannot disagree.
#
#   tarn_add_program(NAME [SOURCES file...] [PICTURES file...] [PICTURES_FROM target...]
#                    [LIBRARIES target...] [STILL_FRAME n] [ANIMATION first step count]
#                    [DESCRIPTION "one line"] [CAPTION "caption"] [SIZE width height] [SILENT])
#
# SOURCES: relative to programs/NAME/; main.cpp by default, or main.c when only that exists
# (.c files compile as C). PICTURES: files the program opens by bare name, relative to
# programs/NAME/. PICTURES_FROM: targets that make those pictures at build time. LIBRARIES:
# targets linked besides tarn (OpenGL::GLU, GLUT::GLUT). STILL_FRAME: the frame its pictures
# show (1 unless told). ANIMATION: the program moves; its animation is COUNT frames from FIRST,
# STEP frames apart. SILENT: the program prints nothing on either output when nothing goes
# wrong, which the tests of every program then check (the eight are; a program that prints is
# not marked). DESCRIPTION, CAPTION and SIZE: what it shows in one line, its window's caption
# and size, only where the sources do not give them as below.
#
# The main source is the first of SOURCES that calls tarnCreateWindow. The description is the
# first sentence of its header comment that is not a copyright, licence, warranty or
# government-rights notice, a paragraph in capitals or code commented out, without a leading
# "NAME: ", "FILE: " or "FILE " naming the file the comment heads; the caption and the size are
# its tarnCreateWindow("caption", WIDTH, HEIGHT call's, written there as a string and two
# numbers. What the sources do not give that way gets a default that the table marks (its
# column "defaulted" names it): the description is the caption, the caption the program's
# name, the size 640 x 480. The configure step warns of each, naming the program, and the docs
# check (tests/docs/docs_check.sh) names a program without a description of its own.
#
# The table's columns are TARN_PROGRAM_COLUMNS; what reads the table as text (the scripts, the
# web pages' scripts) finds them by the names of its header row. An empty field reads "-";
# silent reads "yes" for a SILENT program; defaulted lists the facts given a default
# (description, caption, size).

set(TARN_PROGRAM_OPTIONS SILENT)
set(TARN_PROGRAM_ONE_VALUE STILL_FRAME DESCRIPTION CAPTION)
set(TARN_PROGRAM_MULTI_VALUE SOURCES PICTURES PICTURES_FROM LIBRARIES ANIMATION SIZE)
set(TARN_PROGRAM_COLUMNS name folder caption width height description still animation pictures
    libraries silent defaulted sources)
# The window's size where the sources do not give it.
set(TARN_PROGRAM_DEFAULT_SIZE 640 480)

# Sets out to the paragraphs of the comments that open a source, up to its first line of code,
# each joined into one line, one a line: // and /* */ comments alike; a paragraph ends at an
# empty comment line, an empty line, a line of rule characters or the end of a /* */ block.
function(tarn_header_paragraphs out file)
  # The lines as a list: ";", "[" and "]", which a list would take for its own, become the
  # characters 1, 2 and 3 until tarn_header_sentence puts them back.
  file(READ ${file} text)
  string(ASCII 1 semicolon)
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(paragraphs "")
  set(paragraph "")
  set(block FALSE)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    set(ends FALSE)
    if(block)
      if(line MATCHES "^(.*)\\*/")
        set(line "${CMAKE_MATCH_1}")
        set(block FALSE)
        set(ends TRUE)
      endif()
      string(REGEX REPLACE "^\\*+ ?" "" text "${line}")
    elseif(line MATCHES "^//+(.*)$")
      set(text "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^/\\*+(.*)$")
      set(text "${CMAKE_MATCH_1}")
      if(text MATCHES "^(.*)\\*/")
        set(text "${CMAKE_MATCH_1}")
        set(ends TRUE)
      else()
        set(block TRUE)
      endif()
    elseif(line STREQUAL "")
      set(text "")
    else()
      break()
    endif()
    string(STRIP "${text}" text)
    if(text MATCHES "^[-=*/#_~+ ]*$")
      set(ends TRUE)
    else()
      string(APPEND paragraph " ${text}")
    endif()
    if(ends)
      string(STRIP "${paragraph}" paragraph)
      if(NOT paragraph STREQUAL "")
        string(APPEND paragraphs "${paragraph}\n")
      endif()
      set(paragraph "")
    endif()
  endforeach()
  string(STRIP "${paragraph}" paragraph)
  if(NOT paragraph STREQUAL "")
    string(APPEND paragraphs "${paragraph}\n")
  endif()
  set(${out} "${paragraphs}" PARENT_SCOPE)
endfunction()

# What marks a paragraph of a header comment as a copyright, licence or warranty notice, in
# lower case.
set(TARN_NOTICE_WORDS "copyright|licen[cs]e|spdx-|all rights reserved|rights reserved|restricted rights|government|\\(c\\) [0-9]|©|permission is hereby granted|permission to use|redistribution|warrant|as[- ]is|liabilit|trademark|disclaim")

# Sets out to the first sentence of the source's header comment that is not a copyright or
# licence notice, without a leading "NAME: " or "FOLDER/FILE: " (the file the comment heads) and
# without its full stop; empty when there is none.
function(tarn_header_sentence out name file)
  tarn_header_paragraphs(paragraphs ${file})
  string(REPLACE "\n" ";" paragraphs "${paragraphs}")
  set(sentence "")
  foreach(text IN LISTS paragraphs)
    string(TOLOWER "${text}" lower)
    if(lower MATCHES "${TARN_NOTICE_WORDS}")
      continue()
    endif()
    # A paragraph without a small letter is a notice in capitals (a vendor's disclaimer); one
    # that begins as a directive or ends as a statement or a block is code commented out.
    if(NOT text MATCHES "[a-z]" OR text MATCHES "^#[a-z]|[;{}]$")
      continue()
    endif()
    if(text MATCHES "^([^ :]+): (.*)$")
      set(label "${CMAKE_MATCH_1}")
      set(rest "${CMAKE_MATCH_2}")
      if(label STREQUAL name OR label MATCHES "/|\\.(c|cc|cpp|cxx|h|hpp)$")
        set(text "${rest}")
      endif()
    elseif(text MATCHES "^[^ ]+\\.(c|cc|cpp|cxx|h|hpp)( (.*))?$")
      set(text "${CMAKE_MATCH_3}") # the file's name alone on the comment's first line
    endif()
    string(FIND "${text}" ". " dot)
    if(dot GREATER -1)
      string(SUBSTRING "${text}" 0 ${dot} text)
    endif()
    string(REGEX REPLACE "\\.$" "" text "${text}")
    string(STRIP "${text}" text)
    if(NOT text STREQUAL "")
      set(sentence "${text}")
      break()
    endif()
  endforeach()
  string(ASCII 1 semicolon)
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(REPLACE "${semicolon}" ";" sentence "${sentence}")
  string(REPLACE "${open}" "[" sentence "${sentence}")
  string(REPLACE "${close}" "]" sentence "${sentence}")
  set(${out} "${sentence}" PARENT_SCOPE)
endfunction()

# Parses one tarn_add_program line of the folder programs_dir into tarn_program_* variables of
# the caller: sources and pictures (absolute paths), pictures_from, libraries, caption, width,
# height, description, still, animation (empty, or first;step;count) and line, the table's
# tab-separated line for it (the columns of TARN_PROGRAM_COLUMNS).
function(tarn_describe_program programs_dir name)
  cmake_parse_arguments(ARG "${TARN_PROGRAM_OPTIONS}" "${TARN_PROGRAM_ONE_VALUE}"
                        "${TARN_PROGRAM_MULTI_VALUE}" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tarn_add_program(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(folder ${programs_dir}/${name})
  if(NOT ARG_SOURCES)
    if(NOT EXISTS ${folder}/main.cpp AND EXISTS ${folder}/main.c)
      set(ARG_SOURCES main.c)
    else()
      set(ARG_SOURCES main.cpp)
    endif()
  endif()
  set(sources)
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${folder}/${source})
    endif()
    list(APPEND sources ${source})
  endforeach()
  set(pictures)
  set(picture_names)
  foreach(picture IN LISTS ARG_PICTURES)
    if(NOT IS_ABSOLUTE ${picture})
      set(picture ${folder}/${picture})
    endif()
    list(APPEND pictures ${picture})
    get_filename_component(file ${picture} NAME)
    list(APPEND picture_names ${file})
  endforeach()

  # The main source is the one that opens the window: it holds the caption and the size, when
  # they are written there as a string and two numbers (not a variable, nor argv[0]).
  set(caption "")
  set(width "")
  set(height "")
  set(main "")
  set(space "[ \t\r\n]*")
  foreach(source IN LISTS sources)
    if(EXISTS ${source})
      file(READ ${source} text)
      if(text MATCHES "tarnCreateWindow${space}\\(")
        set(main ${source})
        if(text MATCHES "tarnCreateWindow${space}\\(${space}\"([^\"]*)\"")
          set(caption "${CMAKE_MATCH_1}")
        endif()
        if(text MATCHES "tarnCreateWindow${space}\\(${space}(\"[^\"]*\"|[^,\"]*),${space}([0-9]+)${space},${space}([0-9]+)${space},")
          set(width ${CMAKE_MATCH_2})
          set(height ${CMAKE_MATCH_3})
        endif()
        break()
      endif()
    endif()
  endforeach()
  if(NOT main)
    list(GET sources 0 main)
  endif()
  file(RELATIVE_PATH shown ${programs_dir}/.. ${main})
  if(NOT EXISTS ${main})
    message(FATAL_ERROR "tarn_add_program(${name}): there is no ${shown}")
  endif()

  # What the line gives, then what the sources give, then the defaults, each named.
  set(defaulted)
  set(warnings)
  if(DEFINED ARG_CAPTION)
    set(caption "${ARG_CAPTION}")
  elseif(caption STREQUAL "")
    set(caption "${name}")
    list(APPEND defaulted caption)
    string(CONCAT warning "the caption is not written as a string in ${shown}'s tarnCreateWindow "
         "call: the table takes the program's name, \"${name}\" (give the line CAPTION \"...\")")
    list(APPEND warnings "tarn_add_program(${name}): ${warning}")
  endif()
  list(LENGTH ARG_SIZE size_count)
  if(size_count EQUAL 2 AND "${ARG_SIZE}" MATCHES "^[0-9]+;[0-9]+$")
    list(GET ARG_SIZE 0 width)
    list(GET ARG_SIZE 1 height)
  elseif(DEFINED ARG_SIZE)
    message(FATAL_ERROR "tarn_add_program(${name}): SIZE takes two numbers: width height")
  elseif(width STREQUAL "")
    list(GET TARN_PROGRAM_DEFAULT_SIZE 0 width)
    list(GET TARN_PROGRAM_DEFAULT_SIZE 1 height)
    list(APPEND defaulted size)
    string(CONCAT warning "the window's size is not written as two numbers in ${shown}'s "
         "tarnCreateWindow call: the table takes ${width} x ${height} (give the line SIZE width "
         "height)")
    list(APPEND warnings "tarn_add_program(${name}): ${warning}")
  endif()
  set(description "${ARG_DESCRIPTION}")
  if(description STREQUAL "")
    tarn_header_sentence(description ${name} ${main})
  endif()
  if(description STREQUAL "")
    set(description "${caption}")
    list(APPEND defaulted description)
    string(CONCAT warning "${shown} begins with no comment that says what it shows: the table "
         "takes its caption, \"${caption}\" (begin ${shown} with a comment such as \"// ${name}: "
         "what the program shows.\" or give the line DESCRIPTION \"...\")")
    list(APPEND warnings "tarn_add_program(${name}): ${warning}")
  endif()
  if(description MATCHES "[\t\n]")
    message(FATAL_ERROR "tarn_add_program(${name}): the description holds a tab or a newline")
  endif()

  set(still 1)
  if(DEFINED ARG_STILL_FRAME)
    set(still ${ARG_STILL_FRAME})
  endif()
  if(NOT still MATCHES "^[0-9]+$")
    message(FATAL_ERROR "tarn_add_program(${name}): STILL_FRAME must be a frame number")
  endif()
  list(LENGTH ARG_ANIMATION count)
  if(NOT (count EQUAL 0 OR count EQUAL 3) OR NOT "${ARG_ANIMATION}" MATCHES "^[0-9;]*$")
    message(FATAL_ERROR "tarn_add_program(${name}): ANIMATION takes three frame numbers: "
                        "first step count")
  endif()

  set(silent "")
  if(ARG_SILENT)
    set(silent yes)
  endif()
  # The sources as the sources column gives them: relative to the tree's root where inside it.
  set(source_paths)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${programs_dir}/.. ${source})
    if(NOT relative MATCHES "^\\.\\./")
      set(source ${relative})
    endif()
    list(APPEND source_paths ${source})
  endforeach()

  set(line "${name}\tprograms/${name}")
  foreach(field "${caption}" ${width} ${height} "${description}" ${still} "${ARG_ANIMATION}"
                "${picture_names}" "${ARG_LIBRARIES}" "${silent}" "${defaulted}" "${source_paths}")
    if(field STREQUAL "")
      set(field "-")
    endif()
    string(REPLACE ";" " " field "${field}")
    string(APPEND line "\t${field}")
  endforeach()

  foreach(var sources pictures caption width height description still line silent defaulted)
    set(tarn_program_${var} "${${var}}" PARENT_SCOPE)
  endforeach()
  # Each warning in one line, for the caller to say.
  set(tarn_program_warnings "${warnings}" PARENT_SCOPE)
  set(tarn_program_pictures_from "${ARG_PICTURES_FROM}" PARENT_SCOPE)
  set(tarn_program_libraries "${ARG_LIBRARIES}" PARENT_SCOPE)
  set(tarn_program_animation "${ARG_ANIMATION}" PARENT_SCOPE)
endfunction()

# Sets out to the table's header row: the names of TARN_PROGRAM_COLUMNS, tab-separated.
function(tarn_program_header out)
  string(REPLACE ";" "\t" header "${TARN_PROGRAM_COLUMNS}")
  set(${out} "${header}" PARENT_SCOPE)
endfunction()
