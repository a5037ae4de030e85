# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)

# Puts the licences into the shippable folder deploy.cmake has just filled (cmake -P): the
# program's LICENSE.txt, THIRD-PARTY-NOTICES.txt and licenses\ with the Debian copyright file
# of each library shipped and the common licence texts they refer to; adds them to the
# installer's uninstall list.
#
# In: OUT (the folder), FILES_NSH (the uninstall list deploy.cmake wrote), LICENSE, NOTICES,
# COPYRIGHTS (','-list of NAME=FILE: licenses\NAME.txt), COMMON (folder of the common
# licences), COMMON_NAMES (','-list of the ones to copy).

string(REPLACE "," ";" COPYRIGHTS "${COPYRIGHTS}")
string(REPLACE "," ";" COMMON_NAMES "${COMMON_NAMES}")
set(copied LICENSE.txt THIRD-PARTY-NOTICES.txt)
configure_file("${LICENSE}" "${OUT}/LICENSE.txt" COPYONLY)
configure_file("${NOTICES}" "${OUT}/THIRD-PARTY-NOTICES.txt" COPYONLY)
foreach(entry IN LISTS COPYRIGHTS)
    string(REGEX MATCH "^([^=]+)=(.+)$" pair "${entry}")
    if(NOT pair OR NOT EXISTS "${CMAKE_MATCH_2}")
        message(FATAL_ERROR "notices: no copyright file for '${entry}'")
    endif()
    configure_file("${CMAKE_MATCH_2}" "${OUT}/licenses/${CMAKE_MATCH_1}.txt" COPYONLY)
    list(APPEND copied "licenses/${CMAKE_MATCH_1}.txt")
endforeach()
foreach(name IN LISTS COMMON_NAMES)
    # configure_file follows the symbolic links some of them are.
    configure_file("${COMMON}/${name}" "${OUT}/licenses/common/${name}.txt" COPYONLY)
    list(APPEND copied "licenses/common/${name}.txt")
endforeach()

set(nsh "")
foreach(file IN LISTS copied)
    string(REPLACE "/" "\\" win "${file}")
    string(APPEND nsh "Delete \"$INSTDIR\\${win}\"\n")
endforeach()
string(APPEND nsh "RMDir \"$INSTDIR\\licenses\\common\"\nRMDir \"$INSTDIR\\licenses\"\n")
file(APPEND "${FILES_NSH}" "${nsh}")
