; The vORivaver setup program: a per-user install (no administrator rights) into
; %LOCALAPPDATA%\Programs\vORivaver (or a folder the user chooses), a Start-menu entry, and
; an uninstaller listed in the user's installed apps. The data folder (%LOCALAPPDATA%\Quelfa\vORivaver: token, log) is
; never touched. Built by scripts/package-windows, which defines:
;   VERSION        the project's version, VERSION_QUAD the same in four numbers
;   INSTALL_LIST   a file of SetOutPath and File lines: the zip's files
;   UNINSTALL_LIST a file of Delete and RMDir lines for the same files and their folders
;   ICON           the program's icon
;   LICENSE        vORivaver's licence text (LICENSE.txt of the zip), shown on the first page
;   OUTFILE        the setup program to write
;   SIGN_COMMAND   (optional) a command that signs the file given as its argument in place

; A 64-bit setup program for a 64-bit program (it also runs where no 32-bit layer is
; installed, as in a 64-bit-only Wine).
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS Win10
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "vORivaver"
!define PUBLISHER "Quelfa"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; Held by every running vORivaver, whatever its window's title
; (app/platform/desktop_program_windows.cpp).
!define RUNNING_MUTEX "Local\vORivaver-running"
!define SYNCHRONIZE 0x00100000

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the installed version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!ifdef SIGN_COMMAND
  ; The uninstaller is signed before it is packed into the setup program.
  !uninstfinalize '"${SIGN_COMMAND}" "%1"' = 0
!endif

; The programs' version resources name no copyright holder either.
!pragma warning disable 9100
VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\vorivaver.exe"
; The MIT licence asks nothing of a user: the page informs, and goes on with Next.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LICENSE_BOTTOM)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the default; Windows' display language picks the other.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString LICENSE_BOTTOM ${LANG_ENGLISH} "${PRODUCT} is free software under the MIT licence; the licences of the libraries it holds are in the licenses folder."
LangString LICENSE_BOTTOM ${LANG_JAPANESE} "${PRODUCT} は MIT ライセンスのフリーソフトウェアです。含まれるライブラリのライセンスは licenses フォルダーにあります。"
LangString RUNNING ${LANG_ENGLISH} "${PRODUCT} is running. Close its window, then choose Retry."
LangString RUNNING ${LANG_JAPANESE} "${PRODUCT} が実行中です。ウィンドウを閉じてから［再試行］を選んでください。"
LangString FOLDER_TAKEN ${LANG_ENGLISH} "$INSTDIR holds files of another program. Choose another folder."
LangString FOLDER_TAKEN ${LANG_JAPANESE} "$INSTDIR には他のプログラムのファイルがあります。別のフォルダーを選んでください。"

; Files in use cannot be replaced or removed: while a vORivaver runs, the user is asked to
; close it; a silent run fails with status 2.
!macro REFUSE_WHILE_RUNNING prefix
  Function ${prefix}RefuseWhileRunning
    retry:
    System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}") p .r0'
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RUNNING)" /SD IDCANCEL IDRETRY retry
      SetErrorLevel 2
      Quit
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_RUNNING ""
!insertmacro REFUSE_WHILE_RUNNING "un."

Function .onInit
  Call RefuseWhileRunning
FunctionEnd

Function un.onInit
  Call un.RefuseWhileRunning
FunctionEnd

; Whether the folder $R0 may take vORivaver's files ($R1: 1 or 0): a folder that does not
; exist yet, an empty one, or a vORivaver install.
Function IsFolderForInstall
  ${DirState} "$R0" $R1
  ${If} $R1 != 1
    StrCpy $R1 1
  ${ElseIf} ${FileExists} "$R0\vorivaver.exe"
  ${AndIf} ${FileExists} "$R0\uninstall.exe"
    StrCpy $R1 1
  ${Else}
    StrCpy $R1 0
  ${EndIf}
FunctionEnd

; A folder that holds other files gets a "vORivaver" folder inside it: files of the same
; names there (a README.txt, another program's SDL2.dll) would be overwritten now and
; deleted by the uninstaller later.
Function ChooseInstallFolder
  StrCpy $R0 "$INSTDIR"
  Call IsFolderForInstall
  ${If} $R1 == 0
    StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
    StrCpy $R0 "$INSTDIR"
    Call IsFolderForInstall
    ${If} $R1 == 0
      MessageBox MB_OK|MB_ICONSTOP "$(FOLDER_TAKEN)" /SD IDOK
      SetErrorLevel 2
      Abort
    ${EndIf}
  ${EndIf}
  DetailPrint "Installing into $INSTDIR"
FunctionEnd

Section "vORivaver"
  Call ChooseInstallFolder
  ; An installed version is removed first by its own uninstaller, run in place and waited
  ; for, so that no file it had and this version lacks stays behind.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S _?=$0' $1
    ${If} $1 <> 0
      DetailPrint "The installed version's uninstaller ended with status $1."
    ${EndIf}
  ${EndIf}

  !include "${INSTALL_LIST}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut starts the program in the folder set last.
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\vorivaver.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vorivaver.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only the files this version installed are removed: never the folder's whole content,
; which may be a folder the user chose and filled.
Section "Uninstall"
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
