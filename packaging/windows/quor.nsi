; The Windows x64 installer: the plug-ins into the folders hosts scan,
; quor-render and the documents into a program folder, and an uninstaller
; that takes away exactly what was put there.
;
; scripts/make-installer.sh compiles it with makensis, defining
;   VERSION   the release, e.g. 1.0.0
;   FILES     the generated include: for each root folder below, the macros
;             QuorInstall_ROOT and QuorRemove_ROOT (packaging/windows/quor.files)
;   LICENSE   the licence text shown before installing
;   OUTFILE   the installer to write
;
; Command line: /S installs silently; /VST2DIR=FOLDER picks the VST 2 folder
; without the page that asks for it; /D=FOLDER (last) the program folder.
; The uninstaller takes /S too.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Quor"
!define PUBLISHER "Varnel"
!define SETTINGS_KEY "Software\${PUBLISHER}\${PRODUCT}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${SETTINGS_KEY}" "ProgramFolder"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

Var Vst2Dir

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!define MUI_PAGE_HEADER_TEXT "Program folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where quor-render, the manual and the uninstaller go."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup installs quor-render, the manual and the uninstaller into this folder. The VST 3 and CLAP plug-ins always go into the Common Files folders that every host scans."
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "VST 2 plug-in folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where your VST 2 host looks for plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup installs the VST 2 plug-in Quor.dll into this folder. Pick the folder your host scans for VST 2 plug-ins (its preferences name it)."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST 2 plug-in folder"
!define MUI_DIRECTORYPAGE_VARIABLE $Vst2Dir
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The root folders of packaging/windows/quor.files.
!define ROOT_program "$INSTDIR"
!define ROOT_vst2 "$Vst2Dir"
!define ROOT_vst3 "$COMMONFILES64\VST3"
!define ROOT_clap "$COMMONFILES64\CLAP"
!include "${FILES}"

; A root folder the installer had to make is recorded, so the uninstaller
; removes it (when left empty) and no folder that was there before.
!macro RecordNewRoot NAME
    ${IfNot} ${FileExists} "${ROOT_${NAME}}\*.*"
        WriteRegDWORD HKLM "${SETTINGS_KEY}" "Made_${NAME}" 1
    ${EndIf}
!macroend
!macro RemoveNewRoot NAME
    ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "Made_${NAME}"
    ${If} $0 == 1
        RMDir "${ROOT_${NAME}}"
    ${EndIf}
!macroend
!macro ForEachRoot ACTION
    !insertmacro ${ACTION} program
    !insertmacro ${ACTION} vst2
    !insertmacro ${ACTION} vst3
    !insertmacro ${ACTION} clap
!macroend
!macro InstallRoot NAME
    !insertmacro QuorInstall_${NAME}
!macroend

Function .onInit
    SetRegView 64
    ReadRegStr $Vst2Dir HKLM "${SETTINGS_KEY}" "Vst2Folder"
    ${If} $Vst2Dir == ""
        StrCpy $Vst2Dir "$PROGRAMFILES64\VSTPlugins"
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/VST2DIR=" $1
    ${IfNot} ${Errors}
        StrCpy $Vst2Dir $1
    ${EndIf}
FunctionEnd

Section "Quor" SecQuor
    SectionIn RO
    SetRegView 64
    ; Over an earlier install the folders exist because of it: what it
    ; recorded stands.
    ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "Installed"
    ${If} $0 != 1
        !insertmacro ForEachRoot RecordNewRoot
    ${EndIf}
    !insertmacro ForEachRoot InstallRoot
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    WriteRegDWORD HKLM "${SETTINGS_KEY}" "Installed" 1
    WriteRegStr HKLM "${SETTINGS_KEY}" "ProgramFolder" "$INSTDIR"
    WriteRegStr HKLM "${SETTINGS_KEY}" "Vst2Folder" "$Vst2Dir"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
    SetRegView 64
    ReadRegStr $Vst2Dir HKLM "${SETTINGS_KEY}" "Vst2Folder"
FunctionEnd

Section "Uninstall"
    SetRegView 64
    !insertmacro QuorRemove_program
    Delete "$INSTDIR\uninstall.exe"
    !insertmacro RemoveNewRoot program
    ; Without the recorded VST 2 folder there is no telling which Quor.dll is
    ; ours, so none is touched.
    ${If} $Vst2Dir != ""
        !insertmacro QuorRemove_vst2
        !insertmacro RemoveNewRoot vst2
    ${EndIf}
    !insertmacro QuorRemove_vst3
    !insertmacro RemoveNewRoot vst3
    !insertmacro QuorRemove_clap
    !insertmacro RemoveNewRoot clap
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKLM "Software\${PUBLISHER}"
SectionEnd
