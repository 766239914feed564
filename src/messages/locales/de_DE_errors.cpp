/*
 * Supplies the German wording for error and parameter-check messages as one constant table of key
 * and text pairs, and hands that table to a message map. The single function outside the unnamed
 * namespace passes the whole table to fillFromTables, so adding or rewording a message means
 * editing the table and nothing else here. The table keeps no state and is never written after
 * compilation; the map belongs to the caller. Because kTexts has internal linkage, other message
 * sources can use the same name for their own tables without a clash at link time.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The German error texts (UTF-8, see de_DE_general.cpp). A text that a caller
// joins to the next text or to a value keeps the blank, the colon or the line
// feed of its English text at that end.

namespace {

// Each entry is a key, which must stay exactly as spelled, and its text. The %s marks carry no
// position numbers, so German word order must keep the order of the values: err_bool_val takes the
// wrong value first, then the parameter name. Adjacent literals join with nothing between them, so
// a piece that ends mid-sentence needs its own trailing blank, as in "installiert " before
// "werden.", and a forced line break needs \n. Option names, file names and settings such as
// ADDITIONAL_SOURCE stay untranslated because users type them literally. Limits are written out
// too: the priority range 1 to 999 stands in both err_downgrade and err_src_priority.
constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "Fehlerhafte kommagetrennte Liste.\n"
        "Wenn Sie Werte angeben, die Leerzeichen enthalten,\n"
        "setzen Sie die Werte in doppelte Anführungszeichen."},
    {"err_bad_component", "Die Komponentenbeschreibung ist fehlerhaft: Der Komponentenname fehlt."},
    {"err_no_debpartver", "Ein interner Fehler ist in DebVersion, Zeile &lt;Zeile Nummer&gt;, aufgetreten"},
    {"err_exec_pipefail", "Ausführung eines externen Befehls fehlgeschlagen: pipe()-Operation fehlgeschlagen."},
    {"err_exec_forkfail", "Ausführung eines externen Befehls fehlgeschlagen: fork()-Operation fehlgeschlagen."},
    {"err_exec_systemfail", "Ausführung eines externen Befehls fehlgeschlagen: System()-Operation fehlgeschlagen."},
    {"err_exec_execfail", "Ausführung eines externen Befehls fehlgeschlagen: exec()-Operation fehlgeschlagen."},
    {"err_exec_pipenoblock",
        "Umschalten einer Pipe des ausgeführten Prozesses in den Non-Blocking-Modus fehlgeschlagen."},
    {"err_exec_pipenoread", "Lesen der Ausgabe des ausgeführten Prozesses fehlgeschlagen:"},
    {"err_exec_signal",
        "Der ausgeführte Prozess wurde aufgrund eines nicht behandelten Signals des Systems beendet."},
    {"err_exec_cmd_not_found", "Ausführung des externen Befehls %s fehlgeschlagen: Befehl nicht gefunden"},
    {"err_empty_output", "Vom Dienstprogramm %s wurden keine Daten empfangen."},
    {"err_lock_get", "Sperrung der Datei &lt;file name&gt; aufgrund eines Systemfehlers fehlgeschlagen."},
    {"err_lock_locked", "Der Talvo Installer wird bereits ausgeführt."},
    {"err_lock_file", "Sperrung der Datei %s aufgrund eines Systemfehlers fehlgeschlagen: %s"},
    {"err_lock_shutdown", "Die Datei %s kann nicht entsperrt werden"},
    {"err_bad_semnum",
        "Ein Fehler ist während des Versuchs, eine Datei zu sperren, aufgetreten. Fehler in Lock, Zeile .."},
    {"err_lock_failed", "Datei %s: %s kann nicht gesperrt werden"},
    {"err_unlock_failed", "Datei %s: %s kann nicht entsperrt werden"},
    {"err_lock_test", "Es kann nicht geprüft werden, ob die Datei %s gesperrt ist: %s"},
    {"err_non_digit", "Ungültiges Zahlenformat."},
    {"err_vendor_define", "Der Hersteller des Betriebssystems kann nicht ermittelt werden."},
    {"err_opsys_define",
        "Das Betriebssystem kann nicht ermittelt werden.\n"
        "Der Talvo Installer unterstützt es möglicherweise nicht."},
    {"err_define_osversion", "Die Version des Betriebssystems kann nicht ermittelt werden."},
    {"err_define_os_unameversion",
        "Die Version des Betriebssystems kann nicht aus der Ausgabe des Dienstprogramms uname ermittelt werden."},
    {"err_define_osarch", "Ermittlung des Architekturtyps des Systems fehlgeschlagen:"},
    {"err_bad_pkgtag", "Die Konfigurationsdatei des Talvo Installers enthält einen Fehler."},
    {"err_basepkg_noread", "Interner Fehler: Die Methode readInfo() wird von der Paketklasse nicht unterstützt"},
    {"err_cache_pkgvers", "In der Paketbeschreibung fehlt die Versionsnummer."},
    {"err_cache_semicolon",
        "Fehlerhafter Eintrag in der Paketbeschreibung: Das zweite Zeichen ist kein Doppelpunkt."},
    {"err_cache_shortline",
        "Falsch erstellte Paketbeschreibung:\n"
        "Eine Zeile ist zu kurz, um eine Beschreibung zu sein."},
    {"err_cache_multitag", "Doppelte Einträge in der Paketbeschreibung."},
    {"err_cache_descend", "Fehlerhafte Paketbeschreibung."},
    {"err_cache_unexpend", "Die Datei ist unvollständig"},
    {"err_self_upgrade_no_md5sum",
        "Die MD5-Prüfsumme für die neue Binärdatei des Talvo Installers kann nicht heruntergeladen werden."},
    {"err_selfupg_avail_ver_too_low",
        "Die heruntergeladene Version %s ist für die Installation des ausgewählten Produkts nicht geeignet."},
    {"err_unable_to_satisfy_version",
        "Die erforderliche Version '%s' wurde auf dem Server nicht gefunden.\n"
        "Die Ursache kann ein Konfigurationsfehler an der Installationsquelle sein."},
    {"err_self_upgrade_failed", "Die erforderliche Version von Talvo Installer konnte nicht abgerufen werden: "},
    {"err_deps_nochance",
        "Die ausgewählten Komponenten können aufgrund von Problemen mit Paketabhängigkeiten nicht installiert "
        "werden."},
    {"err_bad_deps",
        "Die ausgewählten Komponenten können aufgrund von Problemen mit Paketabhängigkeiten nicht installiert "
        "werden."},
    {"err_deps_badpkg",
        "Die Installation kann erst fortgesetzt werden, wenn das Paket %s aus dem System entfernt wurde."},
    {"err_deps_resolve_build", "Das Paket \"%s\" kann nicht installiert werden."},
    {"err_deps_install_build",
        "Die Abhängigkeit für \"%s\", die\n"
        " vom Paket \"%s\" benötigt wird, konnte nicht aufgelöst werden."},
    {"err_get_port_version", "Ermittlung der Version des Ports %s fehlgeschlagen."},
    {"err_port_makefile", "Die Portversion kann nicht aus dem Makefile des Ports %s gelesen werden"},
    {"err_pkg_readinfo", "Lesen der Paketinformationen fehlgeschlagen: unerwartetes Ende der Daten."},
    {"err_open_port_makefile", "Die Datei %s/Makefile kann nicht geöffnet werden."},
    {"err_port_mk_options", "Lesen der Optionen des Ports %s fehlgeschlagen."},
    {"err_port_mk_options_file", "Lesen der Port-Optionsdatei %s fehlgeschlagen."},
    {"err_port_bad_option", "Die Option '%s' ist keine Option des Ports %s."},
    {"err_options_write", "Schreiben der Port-Optionen in die Datei %s fehlgeschlagen."},
    {"err_bad_regexp", "Regulärer Ausdruck '%s': %s konnte nicht kompiliert werden"},
    {"err_bad_match_arg",
        "Interner Fehler des Installers. Anstelle einer Zeichenkette wurde das Argument NULL angegeben "
        "(Regexp:match(), Zeile 31)."},
    {"err_regexp_nomem",
        "Während der Suche mit einem regulären Ausdruck stand dem System nicht mehr genügend Speicher zur "
        "Verfügung."},
    {"err_bad_subexpr",
        "Die Funktion getNumSubexpr kann nicht aufgerufen werden: Diese Funktion akzeptiert nur reguläre Ausdrücke, "
        "die Teilausdrücke unterstützen."},
    {"err_bad_subexpr2",
        "Die Funktion matchSub kann nicht aufgerufen werden: Diese Funktion akzeptiert nur reguläre Ausdrücke, die "
        "Teilausdrücke unterstützen."},
    {"err_regexp_nomem2",
        "Während der Suche mit einem regulären Ausdruck stand dem System nicht mehr genügend Speicher zur "
        "Verfügung."},
    {"err_bad_submatch",
        "Die Funktion getMatch kann nicht aufgerufen werden: Diese Funktion akzeptiert nur reguläre Ausdrücke, die "
        "Teiltreffer unterstützen."},
    {"err_badmatch",
        "Die Funktion getMatch kann nicht aufgerufen werden: Zuvor wurde keine erfolgreiche Suche durchgeführt."},
    {"err_rpm_read_config", "Initialisierung der RPM-Bibliothek fehlgeschlagen."},
    {"err_deb_info_brief",
        "Die Informationen über die im System installierten Pakete können nicht abgerufen werden:\n"
        "Lesen der Ausgabe des Dienstprogramms dpkg-query fehlgeschlagen."},
    {"err_deb_info_apt_cache",
        "Die Informationen über das Paket %s konnten nicht aus dem apt-Repository abgefragt werden."},
    {"err_pkg_info_brief",
        "Die Informationen über die im System installierten Pakete können nicht abgerufen werden:\n"
        "Lesen der Ausgabe des Dienstprogramms pkg_info fehlgeschlagen."},
    {"err_rpm_info_brief",
        "Die Informationen über die im System installierten Pakete können nicht abgerufen werden:\n"
        "Lesen der Ausgabe des Dienstprogramms rpm fehlgeschlagen."},
    {"err_rpm_info_full",
        "Die ausführlichen Informationen über die im System installierten Pakete können nicht abgerufen werden:"},
    {"err_rpm_info_full_read",
        "Die ausführlichen Informationen über die im System installierten Pakete können nicht abgerufen werden:\n"
        "Öffnen der Ausgabe des Dienstprogramms rpm fehlgeschlagen."},
    {"err_rpm_info_full_read_done",
        "Die ausführlichen Informationen über die im System installierten Pakete können nicht abgerufen werden:\n"
        "Lesen der Ausgabe des Dienstprogramms rpm fehlgeschlagen."},
    {"err_msi_info_brief",
        "Die Informationen über die im System installierten Pakete können nicht abgerufen werden:\n"
        "Lesen der Liste der installierten MSI-Pakete fehlgeschlagen."},
    {"err_spsepval",
        "Syntaxfehler in der Zeile '%s':\n"
        "Sie sollten die Werte durch Leerzeichen trennen."},
    {"err_empty_version", "Version ist nicht angegeben. Fehler in Version, Zeile 91."},
    {"err_unkn_comp_status", "Der Produktkomponente wurde ein unbekannter Code zugewiesen."},
    {"err_pupgr_no_port",
        "Der Port %s ist nicht installiert, daher kann das Dienstprogramm portupgrade kein Upgrade durchführen."},
    {"err_no_portbal", "Das Ports-Archiv %s wurde nicht gefunden."},
    {"err_empty_portbal", "Das Ports-Archiv %s ist leer."},
    {"err_bad_ports_url",
        "Die URL des Ports-Archivs ist fehlerhaft.\n"
        "Die URL muss so aussehen: \"ftp://ftp.example.org/pub/FreeBSD/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "Erstellen eines temporären Verzeichnisses für die Ports-Sammlung fehlgeschlagen: %s"},
    {"err_unpack_ports", "Entpacken des Ports-Archivs %s fehlgeschlagen."},
    {"err_unpack_noports", "Das Ports-Archiv %s enthält das Verzeichnis 'ports' nicht."},
    {"err_ports_makefile", "Das Makefile der Ports-Sammlung wurde im Verzeichnis %s nicht gefunden."},
    {"err_cvsup_create", "Erstellen der cvsup-Konfigurationsdatei %s fehlgeschlagen."},
    {"err_backup_mkconf", "Backup der Datei /etc/make.conf fehlgeschlagen:"},
    {"err_mkconf_tune", "Hinzufügen der Produkteinstellungen zur Datei /etc/make.conf fehlgeschlagen."},
    {"err_mkconf_tmpl_inst", "Installation des Templates der Datei make.conf fehlgeschlagen."},
    {"err_sysrelease", "Ermittlung der System-Release-Nr. fehlgeschlagen."},
    {"err_sysrelease2", "Ermittlung der System-Release-Nr. fehlgeschlagen."},
    {"err_sysarch", "Ermittlung des Architekturtyps des Systems fehlgeschlagen."},
    {"err_pktools_tmpl",
        "Erstellen der pkgtools-Konfigurationsdatei fehlgeschlagen:\n"
        "Das Template %s kann nicht geöffnet werden."},
    {"err_pkgtools_wrt",
        "Erstellen der pkgtools-Konfigurationsdatei fehlgeschlagen:\n"
        "In die Datei %s kann nicht geschrieben werden."},
    {"err_pkg_tools_mlt",
        "Erstellen der pkgtools-Konfigurationsdatei fehlgeschlagen:\n"
        "Das Template enthält mehrere Einträge für denselben Port."},
    {"err_pktools_nosubst",
        "Erstellen der pkgtools-Konfigurationsdatei fehlgeschlagen:\n"
        "Das Template enthält keinen Platz für die Liste der Ports."},
    {"err_pim_install", "Installation der Datei talvo.install.mk fehlgeschlagen."},
    {"err_cvsuping", "Aktualisieren der Ports-Sammlung mit cvsup fehlgeschlagen:"},
    {"err_make_idx", "Erstellen des Index der Ports-Sammlung im Verzeichnis %s fehlgeschlagen."},
    {"err_portopt_get", "Abrufen der Optionen des Ports %s fehlgeschlagen."},
    {"err_port_idx", "Der Port %s wurde im Index der Ports-Sammlung nicht gefunden."},
    {"err_inf3_parse",
        "Syntaxfehler in Datei %s:\n"
        "%s"},
    {"err_inf3_root", "In der Datei %s wurde kein XML-Stammelement gefunden"},
    {"err_inf3_nonprod",
        "Syntaxfehler in Datei %s:\n"
        "Das Stammelement ist falsch benannt."},
    {"err_inf3_noid", "Das Attribut 'id' des Stammelements wurde in der Datei %s nicht gefunden"},
    {"err_prod_keypkg", "Die Liste der Hauptpakete des Produkts wurde in der Datei %s nicht gefunden"},
    {"err_inf3_norel", "In der Datei %s gibt es keine Liste der Release-Versionen des Produkts"},
    {"err_inf3_relid", "Das Versionsattribut 'id' wurde in Datei %s nicht gefunden, bei %s"},
    {"err_inf3_relname", "Das Versionsattribut 'name' wurde in Datei %s nicht gefunden, bei %s"},
    {"err_inf3_relver", "Das Versionsattribut 'version' wurde in Datei %s nicht gefunden, bei %s"},
    {"err_inf3_upgalw", "Das Versionsattribut 'upgrade_allowed_from' wurde in Datei %s nicht gefunden, bei %s"},
    {"err_inf3_vndr", "Das 'os_vendor'-Build-Attribut wurde in Datei %s nicht gefunden, bei %s"},
    {"err_inf3_osname", "Das 'os_name'-Build-Attribut wurde in Datei %s nicht gefunden, bei %s"},
    {"err_inf3_osver", "Das 'os_version'-Build-Attribut wurde in Datei %s nicht gefunden, bei %s"},
    {"err_inf3_osarch", "Das 'os_arch'-Build-Attribut wurde in Datei %s nicht gefunden bei %s"},
    {"err_inf3_bcfg", "Das 'config'-Build-Attribut wurde in Datei %s nicht gefunden, bei %s"},
    {"err_missing_attr", "Das Attribut %s wurde nicht gefunden."},
    {"err_inf_fname", "Das 'config'-Build-Attribut ist leer."},
    {"err_config_parse",
        "Syntaxfehler in Datei %s:\n"
        "%s"},
    {"err_binf3_build", "Das Stammelement ist in der Datei %s falsch benannt"},
    {"err_ports_file", "Die Liste der Ports wurde in der Datei %s nicht gefunden"},
    {"err_binf3_comps", "Die Liste der Produktkomponenten wurde in der Datei %s nicht gefunden"},
    {"err_binf3_compkey", "Die Liste der Hauptpakete der %s-Komponente ist leer."},
    {"err_binf3_nocomps2", "Die Liste der Produktkomponenten ist leer."},
    {"err_comp_instalr", "Die Komponente %s ist bereits installiert."},
    {"err_comp_uninstall_not_supported", "Die Komponente %s kann nicht entfernt werden."},
    {"err_comp_notavail", "Die Komponente %s ist nicht verfügbar."},
    {"err_comp_required",
        "Die Komponente %s kann nicht ausgeschlossen werden:\n"
        "Sie ist eine erforderliche Komponente."},
    {"err_comprem_required",
        "Die Komponente %s kann nicht entfernt werden:\n"
        "Sie ist eine erforderliche Komponente."},
    {"err_no_comps_selected", "Es wurden keine Komponenten zur Installation ausgewählt."},
    {"err_no_inst_types",
        "Ein Installationstyp kann nur auf ein Produkt angewendet werden, das noch nicht installiert ist."},
    {"err_no_diskspace",
        "Im Verzeichnis %s ist nicht genügend freier Speicherplatz vorhanden.\n"
        "Sie müssen bis zu %s Megabyte freigeben."},
    {"err_misheaders",
        "Die Konfigurationsdateien %s und %s des Talvo Installers enthalten Paketlisten, die nicht "
        "übereinstimmen."},
    {"err_mispkg",
        "Das Paket %s wurde in keinem der Paket-Repositories gefunden und kann daher nicht installiert werden."},
    {"err_incompatible_products", "Die Produkte '%s' und '%s' können nicht auf demselben Server installiert werden."},
    {"err_build_incomp", "Die Build-Version, die Sie installieren wollten, passt nicht zu Ihrem Betriebssystem."},
    {"err_curl_init", "Initialisierung der 'curl'-Bibliothek fehlgeschlagen."},
    {"err_srcs_empty",
        "Pakete können nicht abgerufen werden, da Sie nicht angegeben haben, woher die Pakete heruntergeladen "
        "werden sollen."},
    {"err_curl_setup", "Einrichtung der 'curl'-Bibliothek für das Herunterladen des Pakets fehlgeschlagen."},
    {"err_pkg_dwnld",
        "Herunterladen der Datei %s fehlgeschlagen:\n"
        "%s"},
    {"err_srclist_restore", "Wiederherstellen der Datei %s aus ihrer Sicherungskopie fehlgeschlagen."},
    {"err_srclist_backup", "Backup der Datei %s fehlgeschlagen:"},
    {"err_exec_dpkg_arch_register",
        "Der Befehl `/usr/bin/dpkg --add-architecture %s` konnte nicht ausgeführt werden"},
    {"err_dpkg_arch_register",
        "Die %s-Architektur kann nicht hinzugefügt werden. Bitte führen Sie den Befehl "
        "`/usr/bin/dpkg --add-architecture %s` manuell aus und starten Sie die Installation oder das Upgrade neu."},
    {"err_aptget_update_exec", "Aktualisierung des apt-Cache fehlgeschlagen."},
    {"err_misfile", "Die Datei %s wurde nicht gefunden."},
    {"err_mk5check",
        "Die MD5-Prüfsumme der Datei %s stimmt nicht mit dem in der Konfigurationsdatei angegebenen Wert überein."},
    {"err_no_apt", "Das Dienstprogramm 'apt' wurde im System nicht gefunden."},
    {"err_debinstall", "Ein Fehler ist beim Versuch, Pakete zu installieren, aufgetreten."},
    {"err_deb_inst_exec", "Ausführung eines Paketinstallationsbefehls fehlgeschlagen."},
    {"err_deb_options", "Die Standardinstallationsoptionen können nicht an die Pakete übergeben werden."},
    {"err_debconf_exec",
        "debconf kann nicht ausgeführt werden, um die Standardinstallationsoptionen an die Pakete zu übergeben."},
    {"err_rmhold",
        "Das Paket %s kann nicht entfernt werden, da Sie das System angewiesen haben, dies nicht zu tun."},
    {"err_downgrade",
        "Auf Ihrem System ist eine neuere Version des %s Pakets installiert.\n"
        "Die Installation wird nicht fortgesetzt.\n"
        " \n"
        "Offenbar haben Sie die neuesten Pakete von der Website des Herstellers Ihres Betriebssystems installiert. \n"
        "Um die Produktpakete erfolgreich zu installieren, müssen Sie den Talvo Installer auf das \n"
        "Paket-Repository des Herstellers verweisen. \n"
        "Erstellen Sie dazu auf dem Server im Verzeichnis /root/ eine Textdatei mit dem Namen .wendrixrc \n"
        "und fügen Sie der Datei die folgende Zeile hinzu:\n"
        " \n"
        "ADDITIONAL_SOURCE=\"<typ>, <priorität>, <url>, <benutzername>, <passwort>\"\n"
        " \n"
        "Ersetzen Sie dabei <typ> durch den Wert \"repomd\", <priorität> durch eine Zahl von 1 bis 999 \n"
        "(999 ist die höchste Priorität) und <url> durch die URL der Update-Quelle des Herstellers. \n"
        "Die Werte <benutzername> und <passwort> sind nur erforderlich, \n"
        "wenn die Website des Herstellers eine Authentifizierung verlangt. \n"
        "Speichern Sie die Datei und beenden Sie den Texteditor. \n"
        "Starten Sie dann den Talvo Installer erneut."},
    {"err_hold_replace",
        "Das Paket %s kann nicht ersetzt werden, da Sie das System angewiesen haben, dies nicht zu tun."},
    {"err_kernel_depsproblem", "Das Kernel-Paket kann nicht installiert werden."},
    {"err_inst_rpms_cmd", "Ein Fehler ist während der Installation von Paketen aufgetreten."},
    {"err_inst_rpms_cmd_exec", "Ausführung eines Paketinstallationsbefehls fehlgeschlagen."},
    {"err_inst_msh", "Mehrere Shell-basierte Pakete können nicht gleichzeitig installiert werden."},
    {"err_inst_shpkg", "Das Shell-basierte Paket %s kann nicht installiert werden."},
    {"err_exec_shpkg", "Ausführung eines Paketinstallationsbefehls fehlgeschlagen."},
    {"err_unkn_pkgtype", "Interner Fehler in Installer, Zeile 251: unbekannter Pakettyp."},
    {"err_rpmtrans_pipe",
        "Eine RPM-Transaktion kann nicht ausgeführt werden.\n"
        "Erstellen einer Pipe fehlgeschlagen: %s"},
    {"err_rpmtrans_fork",
        "Eine RPM-Transaktion kann nicht ausgeführt werden.\n"
        "Ausführen einer Fork-Operation fehlgeschlagen: %s"},
    {"err_rpmtrans_noblock",
        "Eine RPM-Transaktion kann nicht ausgeführt werden.\n"
        "Umschalten einer Pipe in den Non-Blocking-Modus fehlgeschlagen:\n"
        "%s"},
    {"err_rpmtrans_read",
        "Ein Fehler ist während der Ausführung einer RPM-Transaktion aufgetreten:\n"
        "Lesen aus einer Pipe fehlgeschlagen."},
    {"err_rpmtrans_sig",
        "Ein Fehler ist während der Ausführung einer RPM-Transaktion aufgetreten:\n"
        "Vom System wurde ein nicht behandeltes Signal empfangen."},
    {"err_rpmtrans_failed", "Ein Fehler ist während der Installation von Paketen aufgetreten."},
    {"err_prep_group",
        "Die angeforderten Pakete können nicht installiert werden, da Probleme mit Paketabhängigkeiten bestehen."},
    {"err_port_inst", "Installation des Ports %s fehlgeschlagen."},
    {"err_port_inst_exec", "Ausführung des Installationsbefehls des Ports %s fehlgeschlagen."},
    {"err_unkn_pkgsys", "Interner Fehler: unbekanntes Paketsystem '%s'."},
    {"err_malfrm_src", "Sie haben eine zusätzliche Quelle falsch angegeben."},
    {"err_date_get", "Abrufen des aktuellen Systemdatums und der Systemzeit fehlgeschlagen."},
    {"err_undef_wmode", "Interner Fehler in main, Zeile 348: unbekannter Betriebsmodus."},
    {"err_rel_notfound",
        "Die angegebene Release-Version ist auf dem Server nicht vorhanden.\n"
        "Um festzustellen, welche Release-Versionen verfügbar sind, müssen Sie den Talvo Installer mit der Option "
        "--show-releases oder mit dem Befehl 'list' starten."},
    {"err_rel_notsuit",
        "Die ausgewählte Release-Version kann nicht über der installierten Produktversion installiert werden."},
    {"err_rel_notsupp", "Die ausgewählte Release-Version ist für Ihr Betriebssystem nicht verfügbar."},
    {"err_no_prod_rel_id_advice",
        "Führen Sie den Talvo Installer mit der Option --show-releases oder dem Befehl 'list' aus, um die Liste der "
        "Produkte und ihrer neuesten zur Installation verfügbaren Versionen zu erhalten. Verwenden Sie die Option "
        "--show-all-releases oder den Befehl 'list-all', um die Liste aller Produkte und ihrer Versionen an der "
        "Installationsquelle zu erhalten."},
    {"err_no_product_id", "Es gibt kein Produkt mit der ID '%s' an der Installationsquelle."},
    {"err_no_release_id", "Es gibt keine Version mit der ID '%s' des Produkts '%s' an der Installationsquelle."},
    {"err_rel_nocurrent",
        "Die derzeit installierte Version des Produkts mit der ID '%s' ist an der Installationsquelle nicht mehr "
        "verfügbar.\n"
        "Bitte führen Sie ein Upgrade auf die nächste verfügbare Produktversion durch, um Software-Updates zu "
        "erhalten."},
    {"err_prod_nocurrent", "Das Produkt '%s' ist noch nicht installiert."},
    {"err_no_command",
        "Es wurde keine Befehlsoption angegeben. \n"
        "Um die Liste der Befehlsoptionen aufzurufen, führen Sie Talvo Installer mit der Option --help-options aus."},
    {"err_stopped_by_user", "Die Installation wurde von einer Benutzeranforderung angehalten. "},
    {"err_kern_inst",
        "Die Installation dieser Produktversion setzt voraus, dass Sie dem Installationsprogramm die Installation "
        "des Kernel-Pakets erlauben.\n"
        "Starten Sie dazu die Installation neu, indem Sie das Installationsprogramm mit der Option "
        "--allow-kernel-install ausführen."},
    {"err_no_space", "Im Verzeichnis %s ist nicht genügend freier Speicherplatz vorhanden."},
    {"err_no_space2",
        "Die Datei konnte nicht heruntergeladen werden, vermutlich wegen unzureichenden freien Speicherplatzes.\n"},
    {"err_mirr_src", "Geben Sie einen zu spiegelnden Remote-Server an."},
    {"err_build_notfound",
        "Der angegebene Produkt-Build ist nicht verfügbar.\n"
        "Geben Sie mit der Option --mirror-os einen anderen Build an."},
    {"err_mirror_distfiles", "Herunterladen des distfiles-Index fehlgeschlagen."},
    {"err_rcfile_open", "Die Konfigurationsdatei %s des Installationsprogramms kann nicht gelesen werden."},
    {"err_mirror_order",
        "Die Optionen wurden in der falschen Reihenfolge angegeben.\n"
        "Geben Sie zuerst mit der Option --select-release-id die Release-Version an und dann mit der Option "
        "--mirror-os die herunterzuladenden Builds."},
    {"err_unkn_option",
        "Eine unbekannte Option wurde angegeben. Um die verfügbaren Optionen für die optionsbasierte Oberfläche, "
        "die Sie verwenden, anzuzeigen, führen Sie Talvo Installer mit der Option --help-options aus."},
    {"err_unkn_arg",
        "Fehler beim Parsen der Kommandozeile: Nach den Optionen darf kein weiteres Argument folgen.\n"
        "Die folgenden Argumente wurden nach der letzten Option gefunden:\n"},
    {"err_cmd_override",
        "Es wurde eine falsche Kombination von Optionen angegeben.\n"
        "Die Optionen %s und %s können nicht zusammen verwendet werden.\n"
        "Einzelheiten finden Sie auf der Hilfeseite des Installers (führen Sie Talvo Installer mit der Option "
        "--help-options aus)."},
    {"err_bool_val",
        "Der falsche Wert '%s' wurde für den Parameter '%s' angegeben.\n"
        "Sie können mit diesem Parameter nur 'yes'- oder 'no'-Werte verwenden."},
    {"err_rc_syntax", "Syntaxfehler in der Konfigurationsdatei des Talvo Installers:"},
    {"err_rc_param", "Unbekannter Parameter in der rc-Datei: "},
    {"err_rc_line",
        "'%s'\n"
        "Alle Zeilen müssen folgendes Format aufweisen: 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
        "'%s'.\n"
        "Das Gleichheitszeichen (=) fehlt.\n"
        "Alle Zeilen müssen folgendes Format aufweisen: 'parameter_name=parameter_value'."},
    {"err_rc_value",
        "'%s' - der Wert des Parameters fehlt.\n"
        "Alle Zeilen müssen folgendes Format aufweisen: 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs",
        "Eine zusätzliche Quelle wurde falsch angegeben:\n"
        "Sie muss aus 3 oder 5 durch Kommas getrennten Werten bestehen."},
    {"err_src_args", "Falsche Angabe einer zusätzlichen Quelle: '%s'"},
    {"err_src_priority",
        "Eine zusätzliche Quelle wurde mit der Option --add-source falsch angegeben:\n"
        "Sie müssen eine Priorität im Bereich von 1 bis 999 angeben."},
    {"err_src_xmlblist",
        "Die Optionen --enable-xml-output und --show-os-list können nicht gleichzeitig verwendet werden."},
    {"err_md5_pre", "Die MD5-Prüfsumme der Datei %s kann nicht berechnet werden."},
    {"err_rpmdb_open", "Öffnen der RPM-Datenbank nicht möglich."},
    {"err_pkgopen", "Das Paket %s kann nicht installiert werden, da das Öffnen der Paketdatei fehlgeschlagen ist."},
    {"err_pkgread_rpmts",
        "Das Paket %s kann nicht installiert werden, da das Lesen des Paket-Headers fehlgeschlagen ist."},
    {"err_pkg_instadd",
        "Das Paket %s kann nicht installiert werden, da das Hinzufügen des Pakets zur RPM-Transaktion "
        "fehlgeschlagen ist."},
    {"err_rpmtrans_check",
        "Installation der Pakete fehlgeschlagen:\n"
        "Der Talvo Installer konnte die Paketabhängigkeiten nicht auflösen."},
    {"err_rpmtrans_err", "Ein Fehler ist während der Installation von Paketen aufgetreten."},
    {"err_pkgread", "Lesen der Paketdatei %s fehlgeschlagen."},
    {"err_ungzip_repodata_primary", "Datei %s kann nicht extrahiert werden:"},
    {"err_repodata_badnumber", "Ungültiges Zahlenformat bei Datei %s,  %s."},
    {"err_ungzip_repodata_filelist", "Datei %s kann nicht extrahiert werden:"},
    {"err_repodata_sync",
        "Die repodata-Konfigurationsdateien %s und %s enthalten Paketlisten, die nicht übereinstimmen."},
    {"err_repodata_sync2",
        "Die repodata-Konfigurationsdateien %s und %s enthalten Paketlisten, die nicht übereinstimmen."},
    {"err_repodata_depname",
        "Fehler im repodata-Repository '%s'.\n"
        "Ein Abhängigkeitsname fehlt."},
    {"err_repodata_badcond",
        "Fehler im repodata-Repository '%s': Unbekannte Bedingung '%s' in der Abhängigkeitsbeschreibung."},
    {"err_syscache_open", "Öffnen der Datei %s fehlgeschlagen."},
    {"err_syscache_read", "Lesen einer Paketbeschreibung aus der Datei %s fehlgeschlagen."},
    {"err_no_cm", "Interner Fehler in SourceSysStd, Zeile 36: Das ComponentManager-Objekt fehlt."},
    {"err_bad_prodverfile", "Die Produktversionsdatei %s ist fehlerhaft."},
    {"err_user_lost", "Ende der Benutzereingabe durch das Drücken der Tasten Strg + D."},
    {"err_bad_keypackages", "Erstellen einer Liste der Hauptpakete der Produktkomponente '%s' fehlgeschlagen."},
    {"err_holdpkgs_list",
        "Für den HOLD_PACKAGES-Parameter in der Konfigurationsdatei des Installationsprogramms wurden falsche Werte "
        "angegeben."},
    {"err_pupgr_port_old", "Der installierte Port %s ist älter als die Version %s, die das Produkt benötigt."},
    {"err_sysports_install", "Installation der System-Ports-Sammlung fehlgeschlagen:"},
    {"err_prodports_install", "Installation der Produkt-Ports-Sammlung fehlgeschlagen:"},
    {"err_show_pkglist", "Die Paketliste kann nicht angezeigt werden."},
    {"err_mkdir", "Erstellen des Verzeichnisses %s fehlgeschlagen: %s"},
    {"err_empty_comp", "In der %s-Komponente gibt es keine Pakete."},
    {"err_rmfile1", "%s kann nicht gelöscht werden: Es ist keine Datei."},
    {"err_rmfile2", "Die Datei %s kann nicht gelöscht werden: %s"},
    {"err_rmdir", "Das Verzeichnis %s kann nicht gelöscht werden: %s"},
    {"err_rename", "Die Datei %s kann nicht in %s umbenannt werden: %s"},
    {"err_copy1", "Die Datei %s kann nicht kopiert werden, da es keine solche Datei gibt."},
    {"err_copy2", "Die Datei %s kann nicht kopiert werden, da %s ein Verzeichnis und keine Datei ist."},
    {"err_copy3",
        "Die Datei %s kann nicht nach %s kopiert werden, da bereits eine Datei mit diesem Namen existiert."},
    {"err_opendir", "Öffnen des Verzeichnisses %s fehlgeschlagen: %s"},
    {"err_fileread1", "Öffnen der Datei %s: %s fehlgeschlagen."},
    {"err_filewrite1", "Öffnen der Datei %s zum Schreiben: %s fehlgeschlagen."},
    {"err_fileread2", "Lesen der Datei %s: %s fehlgeschlagen."},
    {"err_filewrite2", "Schreiben in die Datei %s: %s fehlgeschlagen."},
    {"err_deb_initobj", "Interner Fehler: inkompatibler Typ des Systemkonfigurators."},
    {"err_pkginst_up2date", "Das Dienstprogramm up2date konnte die erforderlichen Pakete nicht installieren."},
    {"err_pkginst_up2date_exec", "Ausführung des Dienstprogramms up2date fehlgeschlagen."},
    {"err_up2date_configure_failed", "Konfiguration des Dienstprogramms up2date fehlgeschlagen."},
    {"err_yum_not_found", "Das Dienstprogramm Yum ist auf Ihrem System nicht installiert."},
    {"err_yum_version_unsupported",
        "Es wurde eine nicht unterstützte Version von Yum entdeckt (mindestens 3.2.22 ist erforderlich).\n"
        "Die Installation wird nicht fortgesetzt.\n"
        "Bitte installieren Sie die neuesten Updates auf Ihrem System und versuchen Sie es erneut."},
    {"err_yum_no_repos", "Es gibt keine aktivierten Yum-Repositories. Die Installation ist nicht möglich."},
    {"err_pkginst_yum", "Das Dienstprogramm Yum konnte die erforderlichen Pakete nicht installieren."},
    {"err_pkginst_yum_exec", "Ausführung des Dienstprogramms Yum fehlgeschlagen."},
    {"err_zypper_not_found", "Das Dienstprogramm Zypper ist auf Ihrem System nicht installiert."},
    {"err_zypper_version_unsupported",
        "Es wurde eine nicht unterstützte Version von Zypper entdeckt (mindestens 0.11.6 ist erforderlich).\n"
        "Die Installation wird nicht fortgesetzt.\n"
        "Bitte installieren Sie die neuesten Updates auf Ihrem System und versuchen Sie es erneut."},
    {"err_addrepo_zypper", "Das Repository kann nicht zu zypper hinzugefügt werden"},
    {"err_pkginst_zypper", "Das Dienstprogramm Zypper konnte die erforderlichen Pakete nicht installieren."},
    {"err_pkginst_zypper_exec", "Ausführung des Dienstprogramms Zypper fehlgeschlagen."},
    {"err_installation_stopped", "Installation wird nicht fortgesetzt"},
    {"err_installation_stopped_apt_error", "Die Ausführung von apt-get ist mit folgender Meldung fehlgeschlagen:"},
    {"err_noquote_closed",
        "Ein Wert in Anführungszeichen ist nicht abgeschlossen: Das schließende Anführungszeichen fehlt."},
    {"err_open_missingdir", "Das Verzeichnis %s wurde nicht gefunden."},
    {"err_prodpkg_read", "Lesen der Informationen über die Produktpakete fehlgeschlagen."},
    {"err_sysconf_init", "Interner Fehler: falsche Reihenfolge der aufgerufenen Funktionen."},
    {"err_kxag_emptydta", "Unkorrekte Antwort von ZUVidor."},
    {"err_kxag_error", "ZUVidor konnte eine Anforderung nicht verarbeiten."},
    {"err_kxag_emptysys", "Unkorrekte Antwort von ZUVidor."},
    {"err_kxag_sendrq", "Senden einer Anforderung an ZUVidor fehlgeschlagen: %s"},
    {"err_kxag_recvans", "Empfangen einer Antwort von ZUVidor fehlgeschlagen: %s"},
    {"err_kxag_parseans", "Unkorrekte Antwort von ZUVidor."},
    {"err_kxag_badans", "Unkorrekte Antwort von ZUVidor."},
    {"err_kxag_unknans", "Unkorrekte Antwort von ZUVidor."},
    {"err_ports_no_template", "Das Template der %s-Konfigurationsdatei wurde nicht gefunden."},
    {"err_download_mkdir", "Das Verzeichnis %s kann nicht erstellt werden."},
    {"err_chk_exclusive", "Es kann nicht geprüft werden, ob eine andere Instanz des Talvo Installers ausgeführt wird."},
    {"err_std_fn_not_match_re", "Der Dateiname %s entspricht nicht dem regulären Ausdruck %s."},
    {"err_no_pkg_local_src", "Das Paket %s wurde in der lokalen Quelle nicht gefunden."},
    {"err_timezone_not_configured",
        "Die Zeitzone des Systems ist nicht konfiguriert. Konfigurieren Sie sie mit dem Dienstprogramm tzsetup"},
    {"err_util_exec", "Ausführung des Dienstprogramms %s fehlgeschlagen."},
    {"err_component_not_resolved", "Ein interner Fehler ist im Talvo Installer aufgetreten, Component, Zeile 47."},
    {"err_not_float_number", "Geben Sie eine Zahl an, z.B. 1.5."},
    {"err_not_email", "Geben Sie eine E-Mail-Adresse im Format benutzer@example.com an"},
    {"err_not_domain", "Geben Sie einen Domainnamen im Format subdomain.example.com an"},
    {"err_not_hostname", "Geben Sie entweder einen Domainnamen (z.B. example.com) oder eine IP-Adresse an"},
    {"err_not_url", "Bitte geben Sie eine URL im Format protokoll://pfad an."},
    {"err_passwds_missmatch", "Die angegebenen Passwörter stimmen nicht überein"},
    {"err_file_create", "Die Datei %s kann nicht erstellt werden"},
    {"err_ssl_strong_recomended",
        "Warnung: Wir empfehlen, dass Sie eine Verbindung zu dem webbasierten \n"
        "Installationsassistenten über eine sichere Verbindung herstellen. \n"
        "So verhindern Sie, dass Ihr Administratorpasswort von Dritten abgefangen wird. \n"
        "Führen Sie dazu den Befehl installer_file_name --web-interface --ssl-cert\n"
        "/root/my_server_cert.pem aus, wobei /root/my_server_cert.pem der Pfad \n"
        "zu der SSL-Zertifikatsdatei ist, mit der Sie die Verbindungen zu Talvo \n"
        "absichern. Dabei sollte es sich entweder um ein gültiges SSL-Zertifikat \n"
        "handeln, das Sie bei einer Zertifizierungsstelle erworben haben, \n"
        "oder um ein selbstsigniertes SSL-Zertifikat. \n"
        "Wenn Sie die Sicherheitsrisiken kennen und keine sichere Verbindung verwenden möchten, \n"
        "führen Sie den folgenden Befehl aus: installer_file_name --web-interface --without-ssl.\n"},
    {"err_param_invalid", "Die Einstellung '%s' kann aufgrund eines falschen Werts ('%s') nicht angewendet werden"},
    {"param_path_not_valid", "Der angegebene Pfad ist ungültig."},
    {"param_path_not_full", "Der angegebene Pfad ist nicht vollständig. Bitte geben Sie einen vollständigen Pfad an."},
    {"param_path_not_directory", "Der angegebene Pfad ist kein Verzeichnis."},
    {"param_path_contains_invalid_characters",
        "Der angegebene Pfad enthält nicht unterstützte Zeichen. Es werden nur Zeichen des lateinischen Alphabets "
        "unterstützt."},
    {"param_path_not_exists", "Der angegebene Pfad existiert nicht."},
    {"param_password_too_short",
        "Das eingegebene Passwort ist zu kurz. Das Passwort muss aus mindestens %s Zeichen bestehen."},
    {"param_password_too_long",
        "Das eingegebene Passwort ist zu lang. Das Passwort darf nicht länger als %s Zeichen sein."},
    {"param_password_contains_invalid_characters", "Das eingegebene Passwort enthält nicht unterstützte Zeichen."},
    {"param_password_policy_not_valid", "Die angegebene Passwortrichtlinie ist ungültig."},
    {"param_password_policy_too_short",
        "Das eingegebene Passwort ist für die Passwortrichtlinie des Systems zu kurz."},
    {"param_password_policy_too_long", "Das eingegebene Passwort ist für die Passwortrichtlinie des Systems zu lang."},
    {"param_password_policy_too_simple",
        "Das eingegebene Passwort ist für die Passwortrichtlinie des Systems zu einfach.\n"
        "Verwenden Sie Groß- und Kleinbuchstaben, Ziffern und andere Zeichen."},
    {"param_password_validation_failed",
        "Das eingegebene Passwort konnte aus einem unbekannten Grund nicht überprüft werden."},
    {"err_prep_actions_failed",
        "Ein Fehler ist während der Ausführung der PREP-Aktionen der Installation aufgetreten (siehe Protokoll "
        "für Einzelheiten). Die Installation wurde rückgängig gemacht."},
    {"err_post_actions_failed",
        "Ein Fehler ist während der Ausführung der POST-Aktionen der Installation aufgetreten (siehe Protokoll "
        "für Einzelheiten)."},
    {"err_examine_launch_failed", "Start des Prüfskripts '%s' fehlgeschlagen."},
    {"err_examine_stopped",
        "\n"
        " Lösen Sie alle gefunden Probleme und starten Sie den Talvo Installer erneut."},
    {"err_custom_installation_in_non_interactive_mode",
        "--installation-type Custom ist im nicht interaktiven Modus nicht zulässig. Wenn Sie eine "
        "benutzerdefinierte Installation durchführen wollen, verwenden Sie die Option --install-component ."},
    {"err_not_root", "Der Talvo Installer sollte mit Root-Rechten ausgeführt werden."},
    {"err_radiogroup_multiselect",
        "Die Komponenten %s und %s gehören zur selben Optionsgruppe und können nicht gleichzeitig ausgewählt "
        "werden."},
    {"err_retry_arg", "Falsches Argument für die Option %s: Es muss eine positive ganze Zahl sein"},
    {"err_no_installed_product", "Es sind keine Produkte installiert."},
    {"err_ext_catalog_feed_dwnld",
        "Herunterladen des Feeds des Erweiterungskatalogs über die URL %s fehlgeschlagen:\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "Parsen des Feeds des Erweiterungskatalogs fehlgeschlagen: %s."},
    {"err_ext_catalog_feed_parse_item", "Parsen eines Elements des Erweiterungskatalog-Feeds fehlgeschlagen: %s."},
    {"err_ext_catalog_collect_packages", "Sammeln der Pakete des Erweiterungskatalogs fehlgeschlagen: %s."},
    {"err_cmd_upgrade_no_smth",
        "Beim Befehl 'upgrade' muss die Release-Version explizit angegeben werden. "},
    {"err_cmd_upgrade_no_product",
        "Fügen Sie zuerst der Befehlszeile die ID des Produkts hinzu, auf das Sie ein Upgrade durchführen möchten, "
        "aus der obigen Tabelle oder aus der Ausgabe des Befehls 'list'."},
    {"err_cmd_upgrade_no_release",
        "Stellen Sie sicher, dass entweder Produkt-ID und Release-Version oder die Versions-ID in der Befehlszeile "
        "stehen. Mögliche Werte finden Sie in der obigen Tabelle oder in der Ausgabe des Befehls 'list'."},
    {"err_opt_conflict", "Die Optionen '--%s' und '--%s' können nicht zusammen angegeben werden"},
    {"err_opt_requires", "Die Option '--%s' erfordert die Angabe der Option '--%s'"},
    {"err_opt_list_requires_exact_release",
        "Die Optionen --presets, --components und --options erfordern die genaue Angabe einer Version, entweder als "
        "Versions-ID oder als Produkt-ID und Version"},
    {"err_opt_version_requires_prod_id",
        "Eine Produkt-ID muss zusammen mit der Version '%s' angegeben werden, um eine Version festzulegen."},
    {"err_opt_no_rel_for_version_in_prod_id",
        "Das Release mit der Version '%s' wurde im Produkt '%s' nicht gefunden"},
    {"err_opt_no_rel_id", "Die Version mit der ID '%s' wurde nicht gefunden"},
    {"err_opt_only_prod_id_selector", "Für den Befehl '%s' ist nur der Produkt-ID-Selektor zulässig."},
    {"err_opt_no_installed_prods",
        "Es sind noch keine Produkte installiert. Installieren Sie zuerst ein Produkt mit dem Befehl 'install'."},
    {"err_opt_panel_only_requires_talvo",
        "Die Option --panel-only erfordert den Produkt-ID-Selektor '%s', angegeben wurde: '%s'"},
    {"err_opt_need_prod_id",
        "Geben Sie das zu ändernde Produkt an, indem Sie der Befehlszeile einen Produkt-ID-Selektor hinzufügen. "
        "Derzeit sind folgende Produkte installiert: %s."},
    {"err_opt_unknown_command",
        "Unbekannter Befehl: %s\n"
        "Verwenden Sie den Befehl 'help' ohne Argumente, um die Liste der verfügbaren Befehle anzuzeigen."},
    {"err_opt_parse_add",
        "Sie können Details zu den verfügbaren Optionen für diesen Befehl aufrufen, indem Sie Talvo Installer mit "
        "der Option 'help %s -v' ausführen."},
    {"err_opt_selector_no_match",
        "Der Selektor '%s' entspricht keiner Produkt-ID, Release-ID, Versionsstufe oder Release-Version. "},
    {"err_opt_selector_ambigous", "Der Selektor '%s' ist nicht eindeutig. "},
    {"err_opt_selector_use_list",
        "Verwenden Sie den Befehl 'list' oder 'list-all', um bekannte Entitäten aufzulisten."},
    {"err_opt_selector_multiple_prod_ids", "Die gleichzeitige Auswahl mehrerer Produkte ist nicht möglich: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Die gleichzeitige Auswahl mehrerer Versions-IDs ist nicht möglich: %s. "},
    {"err_opt_selector_multiple_versions", "Die gleichzeitige Auswahl mehrerer Versionen ist nicht möglich: %s. "},
    {"err_opt_selector_rel_id_and_version",
        "Die gleichzeitige Auswahl der Versions-ID '%s' und der Version '%s' ist nicht möglich. "},
    {"err_opt_selector_only_one", "Bitte machen Sie in der Befehlszeile nur eine Angabe."},
    {"err_opt_show_options_wo_components",
        "Die Option --show-options wird nur zusammen mit --show-components verwendet"},
    {"err_opt_repatch_skip_patch_conflict",
        "Die Optionen --reinstall-patch (oder --repatch) und --skip-patch schließen sich gegenseitig aus"},
    {"err_opt_int_uninst_wo_rm_everything",
        "Die Option --interactive-uninstall wird nur zusammen mit --remove-everything verwendet"},
    {"err_prod_ver_already_installed",
        "Version %s des Produkts '%s' ist bereits installiert. Verwenden Sie den Befehl 'update', um sie zu "
        "aktualisieren, oder den Befehl 'add', um zusätzliche Komponenten zu installieren."},
};

} // namespace

// The table goes in as a template argument, not as a function argument, so kTexts must be an
// object with static storage duration whose address is a constant expression; moving it into this
// function as a plain local array would not compile. The array type carries its own length, so no
// count has to be kept in step when entries are added or removed.
void fillMessages_de_DE_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
