; The Quelby installer: installs quelby.exe for every user of the machine,
; gives the installing user a Start-menu shortcut whose working folder is
; their own Quelby folder (where the program keeps its list files), and
; registers the program in the system's list of installed programs.
;
; Built by the Windows build (target `installer`):
;   makensis -DEXE=<quelby.exe> -DOUTFILE=<setup.exe> -DICON=<main.ico> quelby.nsi

Unicode true
; A 64-bit installer for the 64-bit program (and for systems without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION
  !define VERSION "1.0.0"
!endif
!ifndef EXE
  !error "EXE must name the quelby.exe to install"
!endif
!ifndef OUTFILE
  !define OUTFILE "Quelby-${VERSION}-setup.exe"
!endif

!define PRODUCT "Quelby"
!define PUBLISHER "Quelby developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quelby"

!include "MUI2.nsh"
!include "FileFunc.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartQuelby
!define MUI_FINISHPAGE_RUN_TEXT "Start Quelby now"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Quelby has been removed"
!define MUI_FINISHPAGE_TEXT "Quelby has been removed from your computer.$\r$\n$\r$\nYour own files were left in place: the password and notes lists (palist.dat, navilist.dat and their .bak copies) and the protection key of your passwords, in $APPDATA\Quelby. Delete that folder yourself if you no longer need them."
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

; The folder where Quelby keeps the installing user's files.
!define USERDATA "$APPDATA\${PRODUCT}"

Function StartQuelby
  ; Started from the user's data folder, as the shortcut does.
  SetOutPath "${USERDATA}"
  Exec '"$INSTDIR\quelby.exe"'
FunctionEnd

Section "Quelby (required)" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=quelby.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The user's own folder: the shortcut starts Quelby there.
  SetShellVarContext current
  CreateDirectory "${USERDATA}"
  SetOutPath "${USERDATA}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quelby.exe" "" "$INSTDIR\quelby.exe" 0 SW_SHOWNORMAL "" "Quelby - Utility for Windows"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\quelby.exe$\",0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMajor" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMinor" 0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "Start Quelby with Windows" SecStartup
  SetShellVarContext current
  SetOutPath "${USERDATA}"
  CreateShortCut "$SMSTARTUP\${PRODUCT}.lnk" "$INSTDIR\quelby.exe" "" "$INSTDIR\quelby.exe" 0 SW_SHOWNORMAL "" "Quelby - Utility for Windows"
SectionEnd

Section "Uninstall"
  ; Quelby may still be running; its files are in use until it ends.
  Delete "$INSTDIR\quelby.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$SMSTARTUP\${PRODUCT}.lnk"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The user's list files and protection key in $APPDATA\Quelby stay: they are the user's data.
SectionEnd
