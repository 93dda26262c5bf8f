; The Windows installer: the VST 3 bundle into the system's common VST 3
; folder, the factory presets into the all-users preset folder, and an
; uninstaller registered with Add/Remove Programs that removes exactly the
; files it lists, so that presets a user saved beside the factory ones stay.
;
; Built by scripts/dist-installer.sh with makensis -NOCD in a staging
; folder that holds the files. Defines given on the command line:
;   VERSION, VERSION_MAJOR, VERSION_MINOR   the product version
;   FILES_NSH  the generated lists of files: the macros SUNDRAX_INSTALL_FILES
;              and SUNDRAX_REMOVE_FILES, and SUNDRAX_SIZE_KB
;   OUTFILE    where the installer is written
;
; The installer is a 64-bit program: 32-bit Windows refuses to start it
; with its own message, as it refuses every x64 program.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include LogicLib.nsh
!include "${FILES_NSH}"

!define PRODUCT "Sundrax"
!define VENDOR "Sundrax DSP"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Uninstall ${PRODUCT}.exe"

Name "${PRODUCT} ${VERSION}"
Caption "${PRODUCT} ${VERSION} Setup"
BrandingText "${VENDOR}"
OutFile "${OUTFILE}"
; Only the uninstaller lives here; the plug-in and the presets go where
; every host looks for them.
InstallDir "$PROGRAMFILES64\${VENDOR}\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${VENDOR}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} installer (VST 3, Windows x64)"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${VENDOR}"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

; An installed version, older or the same, is removed first by its own
; uninstaller, run in place and waited for, so that no file it had and this
; one lacks stays behind.
Function RemoveInstalledVersion
  ClearErrors
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} ${Errors}
  ${OrIf} $R0 == ""
    Return
  ${EndIf}
  ${IfNot} ${FileExists} "$R0\${UNINSTALLER}"
    Return
  ${EndIf}
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  DetailPrint "Removing ${PRODUCT} $R1"
  ExecWait '"$R0\${UNINSTALLER}" /S _?=$R0' $R2
  ${If} $R2 <> 0
    MessageBox MB_OK|MB_ICONSTOP "The installed ${PRODUCT} $R1 could not be removed (uninstaller exit code $R2)." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ; Run in place, the uninstaller cannot remove itself.
  Delete "$R0\${UNINSTALLER}"
  RMDir "$R0"
FunctionEnd

Section "${PRODUCT}"
  Call RemoveInstalledVersion
  !insertmacro SUNDRAX_INSTALL_FILES

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMajor" ${VERSION_MAJOR}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMinor" ${VERSION_MINOR}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SUNDRAX_SIZE_KB}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${UNINSTALLER}"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !insertmacro SUNDRAX_REMOVE_FILES
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\${VENDOR}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
