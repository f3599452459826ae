; The Windows installer: a per-user install (no administrator rights) of the program,
; the Qt libraries and plugins it loads, the default program-folder data, the FAQ and
; the user guide. The uninstaller removes the program only: the user's programs,
; settings and history in %LOCALAPPDATA%\Velcrest stay.
;
; makensis -DVERSION=x.y.z -DSTAGE=<folder holding bin\ and share\> -DOUTFILE=<setup.exe>
;
; A silent install takes its language from /LANG=<Windows language id> (1036 French,
; 1033 English, 1040 Italian, 1043 Dutch), else from Windows' own. The language chosen
; is kept in HKCU\Software\Velcrest, where the program's first start finds it.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "Velcrest"
!define PUBLISHER "Velcrest developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velcrest"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Velcrest"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!define MUI_ICON "${STAGE}\share\velcrest\velcrest.ico"
!define MUI_UNICON "${STAGE}\share\velcrest\velcrest.ico"
; Our own picture on the welcome and finish pages.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${STAGE}\share\velcrest\installer.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${STAGE}\share\velcrest\installer.bmp"
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "Software\Velcrest"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Installer Language"
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\velcrest.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "Dutch"

; What the welcome page says will be installed, and where.
LangString WelcomeText ${LANG_FRENCH} "Cet assistant installe Velcrest ${VERSION} pour votre compte Windows, sans droits d'administrateur :$\r$\n$\r$\n- le programme, ses bibliothèques, les questions / réponses et le guide d'utilisation dans $LOCALAPPDATA\Programs\Velcrest (la page suivante permet d'en choisir un autre) ;$\r$\n- un raccourci dans le menu Démarrer et sur le Bureau.$\r$\n$\r$\nVos programmes, vos réglages et l'historique des envois seront dans $LOCALAPPDATA\Velcrest : une mise à jour ou une désinstallation les conserve."
LangString WelcomeText ${LANG_ENGLISH} "This wizard installs Velcrest ${VERSION} for your Windows account, without administrator rights:$\r$\n$\r$\n- the program, its libraries, the questions and answers and the user guide in $LOCALAPPDATA\Programs\Velcrest (the next page lets you choose another folder);$\r$\n- a shortcut in the Start menu and on the desktop.$\r$\n$\r$\nYour programs, your settings and the history of your sends will be kept in $LOCALAPPDATA\Velcrest: an update or an uninstall leaves them in place."
LangString WelcomeText ${LANG_ITALIAN} "Questa procedura installa Velcrest ${VERSION} per il tuo account Windows, senza diritti di amministratore:$\r$\n$\r$\n- il programma, le sue librerie, le domande frequenti e la guida utente in $LOCALAPPDATA\Programs\Velcrest (nella pagina seguente puoi sceglierne un'altra);$\r$\n- un collegamento nel menu Start e sul desktop.$\r$\n$\r$\nI tuoi programmi, le tue impostazioni e la cronologia degli invii saranno in $LOCALAPPDATA\Velcrest: un aggiornamento o una disinstallazione li conservano."
LangString WelcomeText ${LANG_DUTCH} "Deze wizard installeert Velcrest ${VERSION} voor uw Windows-account, zonder beheerdersrechten:$\r$\n$\r$\n- het programma, de bibliotheken, de vragen en antwoorden en de gebruikershandleiding in $LOCALAPPDATA\Programs\Velcrest (op de volgende pagina kunt u een andere map kiezen);$\r$\n- een snelkoppeling in het menu Start en op het bureaublad.$\r$\n$\r$\nUw programma's, uw instellingen en de geschiedenis van uw verzendingen komen in $LOCALAPPDATA\Velcrest: een update of een verwijdering laat ze staan."

Function .onInit
  SetShellVarContext current
  ; /LANG=<id> picks the language of a silent install.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/LANG=" $R1
  ${IfNot} ${Errors}
    StrCpy $LANGUAGE $R1
  ${EndIf}
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Velcrest"
  ; An update replaces the program's files, never the user's data.
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\bin"
  File /r "${STAGE}\share"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetOutPath "$INSTDIR\bin"
  CreateShortcut "$SMPROGRAMS\Velcrest.lnk" "$INSTDIR\bin\velcrest.exe" "" "$INSTDIR\share\velcrest\velcrest.ico"
  CreateShortcut "$DESKTOP\Velcrest.lnk" "$INSTDIR\bin\velcrest.exe" "" "$INSTDIR\share\velcrest\velcrest.ico"

  ; The program's first start speaks the language chosen here.
  WriteRegStr HKCU "Software\Velcrest" "Installer Language" "$LANGUAGE"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\share\velcrest\velcrest.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Velcrest.lnk"
  Delete "$DESKTOP\Velcrest.lnk"
  ; Only what the installer put there: the folder may hold other files of the user's.
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Velcrest"
SectionEnd
