# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's Qt has no SVG module, so the icons go into the program as PNG pictures
# drawn from the same SVG files (rsvg-convert, when configuring), under the resource names the
# code and the forms use (":/icons/next.svg" stays the name; the picture format is read from the
# content).
#
# lumiva_rendered_qrc(SOURCE_QRC OUT_VAR): writes a copy of SOURCE_QRC into the build folder
# whose entries point at the rendered pictures and sets OUT_VAR to its path.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

function(lumiva_rendered_qrc source_qrc out_var)
    get_filename_component(qrc_dir "${source_qrc}" DIRECTORY)
    get_filename_component(qrc_name "${source_qrc}" NAME)
    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/rendered-icons")
    file(MAKE_DIRECTORY "${out_dir}")
    file(READ "${source_qrc}" qrc)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source_qrc}")
    string(REGEX MATCHALL ">[^<>]+\\.svg</file>" entries "${qrc}")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^>(.*)</file>$" "\\1" svg "${entry}")
        string(REPLACE "/" "_" png "${svg}")
        string(REGEX REPLACE "\\.svg$" ".png" png "${png}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${qrc_dir}/${svg}")
        # 128 pixels: large enough for the about box, scaled down smoothly for menus and tray
        execute_process(
            COMMAND "${RSVG_CONVERT}" -w 128 -h 128 -o "${out_dir}/${png}" "${qrc_dir}/${svg}"
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "Cannot render ${qrc_dir}/${svg}")
        endif()
        string(REPLACE "${entry}" ">${out_dir}/${png}</file>" qrc "${qrc}")
    endforeach()
    file(WRITE "${out_dir}/${qrc_name}" "${qrc}")
    set(${out_var} "${out_dir}/${qrc_name}" PARENT_SCOPE)
endfunction()
