; The Windows installer: per machine into Program Files, a Start-menu entry with the icon, the
; licence page, and an uninstaller registered under Apps (Add/Remove Programs) that removes
; every file and key the installer made. The screen saver emberlet.scr goes into the 64-bit
; System32, where Windows lists screen savers. /S installs and uninstalls silently. An upgrade
; goes where the registration says the program is, also on the Directory page; /D= says
; otherwise.
; makensis -DVERSION=1.0.0 -DVERSION_QUAD=1.0.0.0 -DSTAGE=dir -DICON=file.ico -DOUTFILE=setup.exe
Unicode true
; A 64-bit installer: Debian's makensis otherwise makes a 32-bit one, which 64-bit-only
; Windows (and Wine) cannot run.
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include x64.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Emberlet"

Name "Emberlet ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Emberlet"
; A 64-bit installer reads the 64-bit view of the registry, where the registration is written.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "Emberlet ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "Emberlet"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "The Emberlet authors"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Emberlet authors, zlib licence"
VIAddVersionKey "FileDescription" "Emberlet ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\emberlet.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Emberlet"
    SetOutPath "$INSTDIR"
    File "${STAGE}\emberlet.exe"
    File "${STAGE}\emberlet.com"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\README.txt"
    ${DisableX64FSRedirection}
    SetOutPath "$SYSDIR"
    File "${STAGE}\emberlet.scr"
    ${EnableX64FSRedirection}
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Emberlet.lnk" "$INSTDIR\emberlet.exe" "" "$INSTDIR\emberlet.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Emberlet"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Emberlet authors"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\emberlet.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    ; The size Apps shows, in KiB: the folder and the screen saver in System32.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${DisableX64FSRedirection}
    ${GetSize} "$SYSDIR" "/M=emberlet.scr /S=0K /G=0" $3 $1 $2
    ${EnableX64FSRedirection}
    IntOp $0 $0 + $3
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Emberlet.lnk"
    Delete "$INSTDIR\emberlet.exe"
    Delete "$INSTDIR\emberlet.com"
    ${DisableX64FSRedirection}
    Delete "$SYSDIR\emberlet.scr"
    ${EnableX64FSRedirection}
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
