# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)

# Fills the shippable folder (cmake -P): both executables, the Qt DLLs and plugins they use,
# libheif.dll, the MinGW runtime, Qt's Chinese texts, qt.conf and the five pictures; strips
# the binaries; writes the installer's list of what to delete on uninstall.
#
# In: BIN (the build's bin/), QT (the cross-built Qt), OUT (the folder to make), QM (Qt's
# qtbase_zh_CN.qm), PLUGIN_DIRS (';'-list of further plugin folders: Qt's image formats
# module), DLL_DIRS (';'-list of further DLL folders: libheif's), RUNTIME_DIRS (';'-list of
# the MinGW runtime's folders), OBJDUMP, STRIP, FILES_NSH (the uninstall list to write).

# The plugins the program loads: the Windows platform, the native widget style and every
# picture format the wallpaper, the preview and the file dialog read besides PNG, which QtGui
# reads itself (the icons are built in as PNG pictures). HEIC and AVIF go through libheif.
set(plugins
    platforms/qwindows.dll
    imageformats/qgif.dll
    imageformats/qico.dll
    imageformats/qjpeg.dll
    imageformats/qtiff.dll
    imageformats/qwebp.dll
    styles/qwindowsvistastyle.dll)

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/Wallpaper" "${OUT}/translations")

set(binaries)
foreach(exe lumiva-wallpaper.exe lumiva-wallpaper-ad.exe)
    if(NOT EXISTS "${BIN}/${exe}")
        message(FATAL_ERROR "deploy: ${BIN}/${exe} is missing")
    endif()
    file(COPY "${BIN}/${exe}" DESTINATION "${OUT}")
    list(APPEND binaries "${OUT}/${exe}")
endforeach()
foreach(n 1 2 3 4 5)
    file(COPY "${BIN}/Wallpaper/${n}.JPG" DESTINATION "${OUT}/Wallpaper")
endforeach()
foreach(plugin IN LISTS plugins)
    set(found "")
    foreach(dir "${QT}/plugins" ${PLUGIN_DIRS})
        if(EXISTS "${dir}/${plugin}")
            set(found "${dir}/${plugin}")
            break()
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "deploy: the Qt plugin ${plugin} is in none of ${QT}/plugins;${PLUGIN_DIRS}")
    endif()
    get_filename_component(folder "${plugin}" DIRECTORY)
    file(COPY "${found}" DESTINATION "${OUT}/${folder}")
    list(APPEND binaries "${OUT}/${plugin}")
endforeach()
file(COPY "${QM}" DESTINATION "${OUT}/translations")
# Plugins beside the program, Qt's texts in translations/ (QLibraryInfo reads this).
file(WRITE "${OUT}/qt.conf" "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")

# Every DLL a shipped binary imports, transitively, from Qt's bin/, the other libraries'
# (libheif.dll) or the MinGW runtime; the rest are the system's own.
set(search "${QT}/bin" ${DLL_DIRS} ${RUNTIME_DIRS})
set(queue ${binaries})
set(shipped)
while(queue)
    list(POP_FRONT queue file)
    execute_process(COMMAND "${OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "deploy: ${OBJDUMP} failed on ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(line IN LISTS imports)
        string(REGEX REPLACE "DLL Name: " "" dll "${line}")
        string(TOLOWER "${dll}" key)
        if(key IN_LIST shipped)
            continue()
        endif()
        foreach(dir IN LISTS search)
            if(EXISTS "${dir}/${dll}")
                list(APPEND shipped "${key}")
                file(COPY "${dir}/${dll}" DESTINATION "${OUT}")
                list(APPEND queue "${OUT}/${dll}")
                list(APPEND binaries "${OUT}/${dll}")
                break()
            endif()
        endforeach()
    endforeach()
endwhile()

foreach(file IN LISTS binaries)
    execute_process(COMMAND "${STRIP}" --strip-unneeded "${file}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "deploy: ${STRIP} failed on ${file}")
    endif()
endforeach()

# The uninstaller deletes exactly these files, then each folder once it is empty.
file(GLOB_RECURSE files RELATIVE "${OUT}" "${OUT}/*")
list(SORT files)
set(nsh "; Written by deploy.cmake: what the installer puts into $INSTDIR.\n")
set(folders)
foreach(file IN LISTS files)
    string(REPLACE "/" "\\" win "${file}")
    string(APPEND nsh "Delete \"$INSTDIR\\${win}\"\n")
    get_filename_component(folder "${file}" DIRECTORY)
    if(folder AND NOT folder IN_LIST folders)
        list(APPEND folders "${folder}")
    endif()
endforeach()
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" win "${folder}")
    string(APPEND nsh "RMDir \"$INSTDIR\\${win}\"\n")
endforeach()
file(WRITE "${FILES_NSH}" "${nsh}")
list(LENGTH shipped count)
message(STATUS "deploy: ${OUT} (${count} DLLs from Qt, libheif and the MinGW runtime)")
