; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer: per user, without administrator rights, into
; %LOCALAPPDATA%\Programs\LumivaWallpaper, with a Start-menu entry and an uninstaller.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.0.8 -DSOURCE=<folder> -DFILES=<uninstall list> \
;          -DICON=<program icon> -DOUTFILE=<setup.exe> installer.nsi
;   SOURCE: the shippable folder (build-windows/LumivaWallpaper), installed as it is.
;   FILES:  the NSIS lines that delete exactly what SOURCE holds (written with the folder).
;
; Silent: setup.exe /S [/D=folder], Uninstall.exe /S. A silent uninstall keeps the user's
; "Wallpaper.ini" and "PictureList.xml"; Uninstall.exe /S /PURGE removes them too, as does
; the uninstaller's component of that name when it runs with its pages.

; A 64-bit installer for a 64-bit program (Unicode); it also runs where no 32-bit support is
; installed, as in Debian's wine64.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define APP_NAME "Lumiva桌面壁纸软件"
!define APP_KEY "LumivaWallpaper"
!define APP_EXE "lumiva-wallpaper.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_KEY}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP_KEY}"
InstallDirRegKey HKCU "Software\${APP_KEY}" "InstallDir"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=2052 "FileDescription" "${APP_NAME} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Lumiva"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP_EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "启动${APP_NAME}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

; A running copy holds its files open. It is found by its mutex (one per logon session), and
; with the user's yes ended through its hidden window (class "LumivaWallpaper"), which takes
; WM_CLOSE as "退出程序"; a silent run ends it without asking. When it does not end within ten
; seconds the user may end it from its tray menu and retry.
!define SYNCHRONIZE 0x00100000

!macro EndRunningCopy un
; $0: 1 while a copy of the program runs in this logon session.
Function ${un}ProgramRunning
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${APP_KEY}") p .r1'
  ${If} $1 P<> 0
    System::Call 'kernel32::CloseHandle(p r1)'
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd

Function ${un}EndRunningCopy
  Call ${un}ProgramRunning
  ${If} $0 == 0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONQUESTION "${APP_NAME}正在运行。要结束它并继续吗？" /SD IDOK IDOK end
  Abort
  end:
    ; The mutex goes before the process has let go of its DLLs: wait for the process itself.
    FindWindow $2 "${APP_KEY}"
    ${If} $2 != 0
      System::Call 'user32::GetWindowThreadProcessId(p r2, *i .r4)'
      System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r4) p .r5'
      SendMessage $2 ${WM_CLOSE} 0 0 /TIMEOUT=5000
      ${If} $5 P<> 0
        System::Call 'kernel32::WaitForSingleObject(p r5, i 10000)'
        System::Call 'kernel32::CloseHandle(p r5)'
      ${EndIf}
    ${EndIf}
    ${For} $3 1 100
      Call ${un}ProgramRunning
      ${IfThen} $0 == 0 ${|} Return ${|}
      Sleep 100
    ${Next}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${APP_NAME}没有结束，请从托盘菜单中选择“退出程序”，然后重试。" /SD IDCANCEL IDRETRY end
    Abort
FunctionEnd
!macroend
!insertmacro EndRunningCopy ""
!insertmacro EndRunningCopy "un."

Function .onInit
  Call EndRunningCopy
FunctionEnd

Section "-${APP_NAME}" SecProgram
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0

  WriteRegStr HKCU "Software\${APP_KEY}" "InstallDir" "$INSTDIR"
  ; Apps & features lists per-user programs from HKCU.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Lumiva"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "un.${APP_NAME}" SecUnProgram
  SectionIn RO
  !include "${FILES}"
  ; Made by the program itself from the current picture.
  Delete "$INSTDIR\Wallpaper.bmp"
  Delete "$INSTDIR\Uninstall.exe"
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"

  ; The autostart entry would name a program that is gone; removed only when it is this one.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${APP_KEY}"
  ${If} $0 == "$INSTDIR\${APP_EXE}"
    DeleteRegValue HKCU "${RUN_KEY}" "${APP_KEY}"
  ${EndIf}
  DeleteRegValue HKCU "Software\${APP_KEY}" "InstallDir"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; Empty folders only: the kept settings, or the user's own files, keep theirs.
  RMDir "$INSTDIR\Wallpaper"
  RMDir "$INSTDIR"
SectionEnd

Section /o "un.删除设置和图片列表（Wallpaper.ini、PictureList.xml）" SecUserFiles
  Delete "$INSTDIR\Wallpaper.ini"
  Delete "$INSTDIR\PictureList.xml"
  RMDir "$INSTDIR"
  ; Where the program keeps them when its own folder is not writable.
  Delete "$LOCALAPPDATA\${APP_KEY}\Wallpaper.ini"
  Delete "$LOCALAPPDATA\${APP_KEY}\PictureList.xml"
  Delete "$LOCALAPPDATA\${APP_KEY}\Wallpaper.bmp"
  ${For} $0 1 5
    Delete "$LOCALAPPDATA\${APP_KEY}\Wallpaper\$0.JPG"
  ${Next}
  RMDir "$LOCALAPPDATA\${APP_KEY}\Wallpaper"
  RMDir "$LOCALAPPDATA\${APP_KEY}"
  ; The start counter.
  DeleteRegKey HKCU "Software\${APP_KEY}"
SectionEnd

Function un.onInit
  Call un.EndRunningCopy
  ; /PURGE: the user's settings and picture list go too (for silent runs).
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PURGE" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUserFiles}
  ${EndIf}
FunctionEnd
