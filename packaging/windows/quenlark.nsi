; The Windows installer: a per-machine copy in Program Files with a Start-menu entry and an
; uninstaller. Built by scripts/windows.sh with
;   makensis -DVERSION=1.0 -DSTAGE=<folder holding the programs and their DLLs> -DOUTFILE=<setup.exe>
; The installed copy keeps no Quenlark.ini beside the program (that would make it portable): the
; shipped one goes to defaults\, from which each user's %APPDATA%\Quenlark\Quenlark.ini is made.
; A 64-bit installer for 64-bit programs (it also runs where no 32-bit layer is installed).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "x64.nsh"

Name "Quenlark ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quenlark"
RequestExecutionLevel admin
BrandingText "Quenlark ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenlark"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Quenlark"
  SetOutPath "$INSTDIR"
  File "${STAGE}\quenlark.exe"
  File "${STAGE}\quenlark-cli.exe"
  File "${STAGE}\*.dll"
  SetOutPath "$INSTDIR\platforms"
  File "${STAGE}\platforms\qwindows.dll"
  SetOutPath "$INSTDIR\styles"
  File "${STAGE}\styles\qwindowsvistastyle.dll"
  SetOutPath "$INSTDIR\defaults"
  File "${STAGE}\Quenlark.ini"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quenlark.lnk" "$INSTDIR\quenlark.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quenlark"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Quenlark developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quenlark.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The users' settings and logs in their own folders stay: they are theirs.
Section "Uninstall"
  Delete "$SMPROGRAMS\Quenlark.lnk"
  Delete "$INSTDIR\quenlark.exe"
  Delete "$INSTDIR\quenlark-cli.exe"
  Delete "$INSTDIR\*.dll"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\defaults"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
