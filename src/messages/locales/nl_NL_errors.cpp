/*
 * Supplies the Dutch wording for message keys that begin with err_ or param_, held as one
 * compile-time table of key and text pairs. The table has internal linkage, so other files reach
 * it through fillMessages_nl_NL_errors, which hands it to fillFromTables along with the caller's
 * map. Nothing here formats or joins messages: the %s places are still open when a text leaves
 * this file, and some entries are mere fragments that make sense only next to another entry or a
 * value. A change to a text therefore has to fit the code that looks up its key.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Dutch texts of the errors that operations raise. Every text keeps the
// placeholders and the blanks, colons and line feeds at its ends that the
// English text has, since callers join texts and values to them.

namespace {

// The %s places carry no index, so values fill them from left to right and a translation must keep
// their order even where Dutch grammar prefers another: err_rename takes the file, the new name,
// then the reason. err_dpkg_arch_register has two places and needs two values, though both are the
// architecture. Adjacent literals join with nothing between them, so a wrapped text needs its
// blank before the closing quote: "heeft " and "ontvangen." give "heeft ontvangen.". For the same
// reason, a comma lost between key and text would fuse both into one string. constexpr lets the
// array serve as a template argument.
constexpr MessageEntry kTexts[] = {
    // Four lines: the third ends in a blank, the fourth holds the last word.
    {"err_csv_no_quote",
        "De met komma's gescheiden lijst is niet geldig.\n"
        "Wanneer u waarden gebruikt die spaties bevatten,\n"
        "plaats deze waarden dan tussen dubbele \n"
        "aanhalingstekens."},
    {"err_bad_component", "De beschrijving van de component is onjuist: de naam van de component ontbreekt."},
    // The character references stay as they are, as in the English texts.
    {"err_no_debpartver", "Er is een interne fout opgetreden in DebVersion, regel &lt;line number&gt;"},
    {"err_exec_pipefail", "Kan een externe opdracht niet uitvoeren: de bewerking pipe() is mislukt."},
    {"err_exec_forkfail", "Kan een externe opdracht niet uitvoeren: de bewerking fork() is mislukt."},
    {"err_exec_systemfail", "Kan een externe opdracht niet uitvoeren: de bewerking system() is mislukt."},
    {"err_exec_execfail", "Kan een externe opdracht niet uitvoeren: de bewerking exec() is mislukt."},
    {"err_exec_pipenoblock", "Kan een pipe van het uitgevoerde proces niet in de niet-blokkerende modus zetten."},
    {"err_exec_pipenoread", "Kan de uitvoer van het uitgevoerde proces niet lezen:"},
    {"err_exec_signal",
        "Het uitgevoerde proces is beëindigd omdat het een onafgehandeld signaal van het systeem heeft "
        "ontvangen."},
    {"err_exec_cmd_not_found", "Kan de externe opdracht %s niet uitvoeren: opdracht niet gevonden"},
    {"err_empty_output", "Er zijn geen gegevens ontvangen van het hulpprogramma %s."},
    {"err_lock_get", "Kan het bestand &lt;file name&gt; niet vergrendelen vanwege een systeemfout."},
    {"err_lock_locked", "Talvo Installer is al actief."},
    {"err_lock_file", "Kan het bestand %s niet vergrendelen vanwege een systeemfout: %s"},
    {"err_lock_shutdown", "Kan de vergrendeling van het bestand %s niet opheffen"},
    {"err_bad_semnum", "Er is een fout opgetreden bij een poging een bestand te vergrendelen. Fout in Lock, regel .."},
    {"err_lock_failed", "Kan het bestand %s niet vergrendelen: %s"},
    {"err_unlock_failed", "Kan de vergrendeling van het bestand %s niet opheffen: %s"},
    {"err_lock_test", "Kan niet controleren of het bestand %s is vergrendeld: %s"},
    {"err_non_digit", "Ongeldige getalnotatie."},
    {"err_vendor_define", "Kan de leverancier van het besturingssysteem niet bepalen."},
    {"err_opsys_define",
        "Kan het besturingssysteem niet bepalen.\n"
        "Talvo Installer ondersteunt het mogelijk niet."},
    {"err_define_osversion", "Kan de versie van het besturingssysteem niet bepalen."},
    {"err_define_os_unameversion",
        "Kan de versie van het besturingssysteem niet bepalen uit de uitvoer van het hulpprogramma "
        "uname."},
    {"err_define_osarch", "Kan het type architectuur van het systeem niet bepalen:"},
    {"err_bad_pkgtag", "Er staat een fout in het configuratiebestand van Talvo Installer."},
    {"err_basepkg_noread", "Interne fout: de methode readInfo() wordt niet ondersteund door de klasse Package"},
    {"err_cache_pkgvers", "Het versienummer ontbreekt in de beschrijving van het pakket."},
    {"err_cache_semicolon",
        "Onjuiste vermelding in de beschrijving van het pakket: het tweede teken is geen dubbele punt."},
    {"err_cache_shortline",
        "Onjuiste beschrijving van het pakket:\n"
        "een van de regels is te kort om een beschrijving te zijn."},
    {"err_cache_multitag", "Dubbele vermeldingen in de beschrijving van het pakket."},
    {"err_cache_descend", "Onjuiste beschrijving van het pakket."},
    {"err_cache_unexpend", "Het bestand is onvolledig"},
    {"err_self_upgrade_no_md5sum",
        "Kan de MD5-som van het nieuwe programmabestand van Talvo Installer niet downloaden."},
    {"err_selfupg_avail_ver_too_low",
        "De gedownloade versie %s is niet geschikt voor de installatie van het product dat u hebt "
        "geselecteerd."},
    {"err_unable_to_satisfy_version",
        "De vereiste versie '%s' is niet gevonden op de server.\n"
        "Dit kan worden veroorzaakt door een configuratiefout in de installatiebron."},
    // The reason of the failure follows.
    {"err_self_upgrade_failed", "Kan de vereiste versie van Talvo Installer niet verkrijgen: "},
    {"err_deps_nochance",
        "Kan de geselecteerde componenten niet installeren vanwege problemen met de afhankelijkheden "
        "van pakketten."},
    {"err_bad_deps",
        "Kan de geselecteerde componenten niet installeren vanwege problemen met de afhankelijkheden "
        "van pakketten."},
    {"err_deps_badpkg", "Kan niet doorgaan met de installatie totdat het pakket %s van het systeem is verwijderd."},
    {"err_deps_resolve_build", "Kan het pakket \"%s\" niet installeren."},
    {"err_deps_install_build",
        "De afhankelijkheid voor \"%s\" die het pakket \"%s\" vereist,\n"
        " kan niet worden opgelost."},
    {"err_get_port_version", "Kan de versie van de port %s niet bepalen."},
    {"err_port_makefile", "Kan de versie van de port niet lezen uit de Makefile van de port %s"},
    {"err_pkg_readinfo", "Kan de informatie over het pakket niet lezen: onverwacht einde van de gegevens."},
    {"err_open_port_makefile", "Kan het bestand %s/Makefile niet openen."},
    {"err_port_mk_options", "Kan de opties van de port %s niet lezen."},
    {"err_port_mk_options_file", "Kan het optiebestand %s van de port niet lezen."},
    {"err_port_bad_option", "De optie '%s' is geen optie van de port %s."},
    {"err_options_write", "Kan de opties van de port niet naar het bestand %s schrijven."},
    {"err_bad_regexp", "Kan de reguliere expressie '%s' niet compileren: %s"},
    {"err_bad_match_arg",
        "Interne fout van het installatieprogramma. Het argument NULL is opgegeven in plaats van een "
        "tekenreeks (Regexp:match(), regel 31)."},
    {"err_regexp_nomem", "Het systeem had onvoldoende geheugen bij het vergelijken met een reguliere expressie."},
    {"err_bad_subexpr",
        "Kan de functie getNumSubexpr niet aanroepen: deze functie accepteert alleen reguliere "
        "expressies die subexpressies ondersteunen."},
    {"err_bad_subexpr2",
        "Kan de functie matchSub niet aanroepen: deze functie accepteert alleen reguliere expressies "
        "die subexpressies ondersteunen."},
    {"err_regexp_nomem2", "Het systeem had onvoldoende geheugen bij het zoeken met een reguliere expressie."},
    {"err_bad_submatch",
        "Kan de functie getMatch niet aanroepen: deze functie accepteert alleen reguliere expressies "
        "die deelovereenkomsten ondersteunen."},
    {"err_badmatch", "Kan de functie getMatch niet aanroepen: er is nog geen geslaagde zoekopdracht uitgevoerd."},
    {"err_rpm_read_config", "Kan de RPM-bibliotheek niet initialiseren."},
    {"err_deb_info_brief",
        "Kan de informatie over de pakketten die op het systeem zijn geïnstalleerd niet ophalen:\n"
        "Kan de uitvoer van het hulpprogramma dpkg-query niet lezen."},
    {"err_deb_info_apt_cache", "Kan de informatie over het pakket %s niet ophalen uit de apt-repository."},
    {"err_pkg_info_brief",
        "Kan de informatie over de pakketten die op het systeem zijn geïnstalleerd niet ophalen:\n"
        "Kan de uitvoer van het hulpprogramma pkg_info niet lezen."},
    {"err_rpm_info_brief",
        "Kan de informatie over de pakketten die op het systeem zijn geïnstalleerd niet ophalen:\n"
        "Kan de uitvoer van het hulpprogramma rpm niet lezen."},
    // Added above the lines of the error caught: ends with a colon.
    {"err_rpm_info_full",
        "Kan de gedetailleerde informatie over de pakketten die op het systeem zijn geïnstalleerd niet "
        "ophalen:"},
    {"err_rpm_info_full_read",
        "Kan de gedetailleerde informatie over de pakketten die op het systeem zijn geïnstalleerd niet ophalen:\n"
        "Kan de uitvoer van het hulpprogramma rpm niet openen."},
    {"err_rpm_info_full_read_done",
        "Kan de gedetailleerde informatie over de pakketten die op het systeem zijn geïnstalleerd niet ophalen:\n"
        "Kan de uitvoer van het hulpprogramma rpm niet lezen."},
    {"err_msi_info_brief",
        "Kan de informatie over de pakketten die op het systeem zijn geïnstalleerd niet ophalen:\n"
        "Kan de lijst met geïnstalleerde MSI-pakketten niet lezen."},
    {"err_spsepval",
        "Er staat een syntaxisfout in de regel '%s':\n"
        "scheid de waarden met spaties."},
    {"err_empty_version", "De versie is niet opgegeven. Fout in Version, regel 91."},
    {"err_unkn_comp_status", "er is een onbekende code toegekend aan de productcomponent."},
    {"err_pupgr_no_port",
        "De port %s is niet geïnstalleerd en kan dus niet worden geüpgraded met het hulpprogramma "
        "portupgrade."},
    {"err_no_portbal", "Het ports-archief %s is niet gevonden."},
    {"err_empty_portbal", "Het ports-archief %s is leeg."},
    {"err_bad_ports_url",
        "De URL van het ports-archief is onjuist.\n"
        "De URL moet eruitzien als \"ftp://ftp.example.org/pub/FreeBSD/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "Kan geen tijdelijke map voor de portscollectie maken: %s"},
    {"err_unpack_ports", "Kan het ports-archief %s niet uitpakken."},
    {"err_unpack_noports", "Het ports-archief %s bevat de map 'ports' niet."},
    {"err_ports_makefile", "De Makefile van de portscollectie is niet gevonden in de map %s."},
    {"err_cvsup_create", "Kan het configuratiebestand %s van CVSup niet maken."},
    {"err_backup_mkconf", "Kan geen back-up maken van het bestand /etc/make.conf:"},
    {"err_mkconf_tune", "Kan de instellingen van het product niet toevoegen aan het bestand /etc/make.conf."},
    {"err_mkconf_tmpl_inst", "Kan de sjabloon van het bestand make.conf niet installeren."},
    {"err_sysrelease", "Kan het releasenummer van het systeem niet bepalen."},
    {"err_sysrelease2", "Kan het releasenummer van het systeem niet bepalen."},
    {"err_sysarch", "Kan het type architectuur van het systeem niet bepalen."},
    {"err_pktools_tmpl",
        "Kan het configuratiebestand van pkgtools niet maken:\n"
        "Kan de sjabloon %s niet openen."},
    {"err_pkgtools_wrt",
        "Kan het configuratiebestand van pkgtools niet maken:\n"
        "Kan niet naar het bestand %s schrijven."},
    {"err_pkg_tools_mlt",
        "Kan het configuratiebestand van pkgtools niet maken:\n"
        "De sjabloon bevat meerdere vermeldingen voor dezelfde port."},
    {"err_pktools_nosubst",
        "Kan het configuratiebestand van pkgtools niet maken:\n"
        "De sjabloon bevat geen plaats voor de lijst met ports."},
    {"err_pim_install", "Kan het bestand talvo.install.mk niet installeren."},
    {"err_cvsuping", "Kan de portscollectie niet bijwerken met CVSup:"},
    {"err_make_idx", "Kan de index van de portscollectie in de map %s niet opbouwen."},
    {"err_portopt_get", "Kan de opties van de port %s niet ophalen."},
    {"err_port_idx", "De port %s is niet gevonden in de index van de portscollectie."},
    {"err_inf3_parse",
        "Syntaxisfout in het bestand %s:\n"
        "%s"},
    {"err_inf3_root", "Er is geen XML-hoofdelement gevonden in het bestand %s"},
    {"err_inf3_nonprod",
        "Syntaxisfout in het bestand %s:\n"
        "het hoofdelement heeft een onjuiste naam."},
    {"err_inf3_noid", "Het attribuut 'id' van het hoofdelement is niet gevonden in het bestand %s"},
    {"err_prod_keypkg", "De lijst met sleutelpakketten van het product is niet gevonden in het bestand %s"},
    {"err_inf3_norel", "Er staat geen lijst met releaseversies van het product in het bestand %s"},
    {"err_inf3_relid", "Het attribuut 'id' van de releaseversie is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_relname", "Het attribuut 'name' van de releaseversie is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_relver", "Het attribuut 'version' van de releaseversie is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_upgalw",
        "Het attribuut 'upgrade_allowed_from' van de releaseversie is niet gevonden in het bestand %s, "
        "bij %s"},
    {"err_inf3_vndr", "Het attribuut 'os_vendor' van de build is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_osname", "Het attribuut 'os_name' van de build is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_osver", "Het attribuut 'os_version' van de build is niet gevonden in het bestand %s, bij %s"},
    {"err_inf3_osarch", "Het attribuut 'os_arch' van de build is niet gevonden in het bestand %s bij %s"},
    {"err_inf3_bcfg", "Het attribuut 'config' van de build is niet gevonden in het bestand %s, bij %s"},
    {"err_missing_attr", "Het attribuut %s is niet gevonden."},
    {"err_inf_fname", "Het attribuut 'config' van de build is leeg."},
    {"err_config_parse",
        "Syntaxisfout in het bestand %s:\n"
        "%s"},
    {"err_binf3_build", "Het hoofdelement in het bestand %s heeft een onjuiste naam"},
    {"err_ports_file", "De lijst met ports is niet gevonden in het bestand %s"},
    {"err_binf3_comps", "De lijst met productcomponenten is niet gevonden in het bestand %s"},
    {"err_binf3_compkey", "De lijst met sleutelpakketten van de component %s is leeg."},
    {"err_binf3_nocomps2", "De lijst met productcomponenten is leeg."},
    {"err_comp_instalr", "De component %s is al geïnstalleerd."},
    {"err_comp_uninstall_not_supported", "De component %s kan niet worden verwijderd."},
    {"err_comp_notavail", "De component %s is niet beschikbaar."},
    {"err_comp_required",
        "Kan de component %s niet uitsluiten:\n"
        "het is een vereiste component."},
    {"err_comprem_required",
        "Kan de component %s niet verwijderen:\n"
        "het is een vereiste component."},
    {"err_no_comps_selected", "Er zijn geen componenten geselecteerd voor installatie."},
    {"err_no_inst_types",
        "Een installatietype kan alleen worden toegepast op een product dat nog niet is geïnstalleerd."},
    {"err_no_diskspace",
        "Er is niet genoeg vrije schijfruimte in de map %s.\n"
        "U moet maximaal %s megabyte vrijmaken."},
    {"err_misheaders",
        "De configuratiebestanden %s en %s van Talvo Installer bevatten lijsten met pakketten die niet "
        "overeenkomen."},
    {"err_mispkg", "Het pakket %s is in geen enkele pakketrepository gevonden en kan dus niet worden geïnstalleerd."},
    {"err_incompatible_products", "De producten '%s' en '%s' kunnen niet op dezelfde server worden geïnstalleerd."},
    {"err_build_incomp", "De buildversie die u probeerde te installeren, is niet geschikt voor uw besturingssysteem."},
    {"err_curl_init", "Kan de bibliotheek 'curl' niet initialiseren."},
    {"err_srcs_empty",
        "Kan geen pakketten ophalen, omdat u niet hebt opgegeven waarvandaan ze moeten worden "
        "gedownload."},
    {"err_curl_setup", "Kan de bibliotheek 'curl' niet instellen voor het downloaden van het pakket."},
    {"err_pkg_dwnld",
        "Kan het bestand %s niet downloaden:\n"
        "%s"},
    {"err_srclist_restore", "Kan het bestand %s niet herstellen uit de back-up."},
    {"err_srclist_backup", "Kan geen back-up maken van het bestand %s:"},
    {"err_exec_dpkg_arch_register", "Kan de opdracht `/usr/bin/dpkg --add-architecture %s` niet uitvoeren"},
    {"err_dpkg_arch_register",
        "Kan de architectuur %s niet toevoegen. Voer de opdracht `/usr/bin/dpkg --add-architecture %s` "
        "met de hand uit en start de installatie of upgrade opnieuw."},
    {"err_aptget_update_exec", "Kan de apt-cache niet bijwerken."},
    {"err_misfile", "Het bestand %s is niet gevonden."},
    {"err_mk5check",
        "De MD5-controlesom van het bestand %s komt niet overeen met de waarde die in het "
        "configuratiebestand is opgegeven."},
    {"err_no_apt", "Het hulpprogramma 'apt' is niet gevonden op het systeem."},
    {"err_debinstall", "Er is een fout opgetreden bij een poging pakketten te installeren."},
    {"err_deb_inst_exec", "Kan een opdracht voor de installatie van pakketten niet uitvoeren."},
    {"err_deb_options", "Kan de standaardopties voor de installatie niet doorgeven aan de pakketten."},
    {"err_debconf_exec",
        "Kan debconf niet uitvoeren om de standaardopties voor de installatie door te geven aan de "
        "pakketten."},
    {"err_rmhold", "Kan het pakket %s niet verwijderen, omdat u het systeem hebt opgedragen dat niet te doen."},
    // Fifteen lines: the template line as in English, the password field of the
    // explanation in Dutch.
    {"err_downgrade",
        "Er is een nieuwere versie van het pakket %s op uw systeem geïnstalleerd.\n"
        "De installatie wordt afgebroken.\n"
        " \n"
        "Het lijkt erop dat u de nieuwste pakketten van de site van de leverancier van uw besturingssysteem \n"
        "hebt geïnstalleerd. Om de pakketten van het product te kunnen installeren, moet u \n"
        "Talvo Installer naar de pakketrepository van de leverancier laten verwijzen. Maak daarvoor een \n"
        "tekstbestand met de naam .wendrixrc in de map /root/ op de server en zet de \n"
        "volgende regel in het bestand:\n"
        " \n"
        "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
        " \n"
        "Vervang hierin <type> door de \"repomd\"-waarde, <priority> door een getal van 1 tot 999\n"
        "(999 is de hoogste prioriteit) en <url> door de URL van de updatebron van de leverancier. \n"
        " De waarden <username> en <wachtwoord> zijn alleen nodig als de site van uw leverancier \n"
        "verificatie vereist. Sla het bestand op en sluit de teksteditor. Start Talvo Installer daarna opnieuw."},
    {"err_hold_replace", "Kan het pakket %s niet vervangen, omdat u het systeem hebt opgedragen dat niet te doen."},
    {"err_kernel_depsproblem", "Kan het kernelpakket niet installeren."},
    {"err_inst_rpms_cmd", "Er is een fout opgetreden tijdens de installatie van pakketten."},
    {"err_inst_rpms_cmd_exec", "Kan een opdracht voor de installatie van pakketten niet uitvoeren."},
    {"err_inst_msh", "Kan niet meerdere shell-pakketten tegelijk installeren."},
    {"err_inst_shpkg", "Kan het shell-pakket %s niet installeren."},
    {"err_exec_shpkg", "Kan een opdracht voor de installatie van pakketten niet uitvoeren."},
    {"err_unkn_pkgtype", "Interne fout in Installer, regel 251: onbekend pakkettype."},
    {"err_rpmtrans_pipe",
        "Kan een RPM-transactie niet uitvoeren.\n"
        "Kan geen pipe maken: %s"},
    {"err_rpmtrans_fork",
        "Kan een RPM-transactie niet uitvoeren.\n"
        "Kan geen fork-bewerking uitvoeren: %s"},
    {"err_rpmtrans_noblock",
        "Kan een RPM-transactie niet uitvoeren.\n"
        "Kan een pipe niet in de niet-blokkerende modus zetten:\n"
        "%s"},
    {"err_rpmtrans_read",
        "Er is een fout opgetreden tijdens het uitvoeren van een RPM-transactie:\n"
        "kan niet lezen uit een pipe."},
    {"err_rpmtrans_sig",
        "Er is een fout opgetreden tijdens het uitvoeren van een RPM-transactie:\n"
        "er is een onafgehandeld signaal van het systeem ontvangen."},
    {"err_rpmtrans_failed", "Er is een fout opgetreden tijdens de installatie van pakketten."},
    {"err_prep_group",
        "Kan de gevraagde pakketten niet installeren, omdat er problemen zijn met de afhankelijkheden "
        "van pakketten."},
    {"err_port_inst", "Kan de port %s niet installeren."},
    {"err_port_inst_exec", "Kan de installatieopdracht van de port %s niet uitvoeren."},
    {"err_unkn_pkgsys", "Interne fout: onbekend pakketsysteem '%s'."},
    {"err_malfrm_src", "U hebt een aanvullende bron onjuist opgegeven."},
    {"err_date_get", "Kan de huidige datum en tijd van het systeem niet ophalen."},
    {"err_undef_wmode", "Interne fout in main, regel 348: onbekende werkingsmodus."},
    {"err_rel_notfound",
        "De releaseversie die u hebt opgegeven, staat niet op de server.\n"
        "Start het hulpprogramma Talvo Installer met de optie --show-releases of de opdracht 'list' om te zien welke releaseversies beschikbaar zijn."},
    {"err_rel_notsuit",
        "De releaseversie die u hebt geselecteerd, kan niet over de geïnstalleerde productversie heen "
        "worden geïnstalleerd."},
    {"err_rel_notsupp", "De releaseversie die u hebt geselecteerd, is niet beschikbaar voor uw besturingssysteem."},
    // Follows err_no_product_id or err_no_release_id on the next line.
    {"err_no_prod_rel_id_advice",
        "Start Talvo Installer met de optie --show-releases of de opdracht 'list' voor de lijst met "
        "producten en hun nieuwste releases die beschikbaar zijn voor installatie. Gebruik de optie "
        "--show-all-releases of de opdracht 'list-all' voor de lijst met alle producten en hun releases "
        "in de installatiebron."},
    {"err_no_product_id", "Er is geen product met het kenmerk '%s' in de installatiebron."},
    {"err_no_release_id", "Er is geen release met het kenmerk '%s' van het product '%s' in de installatiebron."},
    {"err_rel_nocurrent",
        "De op dit moment geïnstalleerde versie van het product met het kenmerk '%s' is niet meer beschikbaar in de installatiebron.\n"
        "Upgrade naar de volgende beschikbare productversie om software-updates te blijven ontvangen."},
    {"err_prod_nocurrent", "Het product '%s' is nog niet geïnstalleerd."},
    {"err_no_command",
        "Er is geen opdrachtoptie opgegeven.\n"
        "Start het hulpprogramma Talvo Installer met de optie --help-options voor de lijst met opdrachtopties."},
    // err_examine_stopped may follow directly.
    {"err_stopped_by_user", "De installatie is op verzoek van een gebruiker gestopt. "},
    {"err_kern_inst",
        "Voor de installatie van deze productversie moet u Orventhal Products Installer toestaan het kernelpakket te installeren.\n"
        "Start daarvoor de installatie opnieuw met de optie --allow-kernel-install."},
    {"err_no_space", "Er is niet genoeg vrije schijfruimte in de map %s."},
    {"err_no_space2", "Het bestand kan niet worden gedownload, waarschijnlijk door onvoldoende vrije schijfruimte.\n"},
    {"err_mirr_src", "Geef een externe server op die u wilt spiegelen."},
    {"err_build_notfound",
        "De opgegeven build van het product is niet beschikbaar.\n"
        "Geef een andere build op met de optie --mirror-os."},
    {"err_mirror_distfiles", "Kan de index van de distfiles niet downloaden."},
    {"err_rcfile_open", "Kan het configuratiebestand %s van Orventhal Products Installer niet lezen."},
    {"err_mirror_order",
        "De opties zijn in de verkeerde volgorde opgegeven.\n"
        "Geef eerst de releaseversie op met de optie --select-release-id en geef daarna met de optie --mirror-os op welke builds moeten worden gedownload."},
    // The second sentence stays English.
    {"err_unkn_option",
        "Er is een onbekende optie opgegeven. Run Talvo Installer with the --help-options option to see "
        "options available in the option-based interface you are using."},
    // Each surplus argument follows on a line of its own.
    {"err_unkn_arg",
        "Fout bij het lezen van de opdrachtregel: na de opties mogen geen argumenten meer volgen.\n"
        "De volgende argumenten zijn na de laatste optie gevonden:\n"},
    {"err_cmd_override",
        "Er is een onjuiste combinatie van opties opgegeven.\n"
        "De opties %s en %s kunnen niet samen worden gebruikt.\n"
        "Raadpleeg de helppagina van het installatieprogramma voor details (start Talvo Installer met de optie --help-options)."},
    // The values that the setting reader accepts stay English.
    {"err_bool_val",
        "De onjuiste waarde '%s' is opgegeven voor de parameter '%s'.\n"
        "U kunt voor deze parameter alleen 'yes' of 'no'-waarden gebruiken."},
    {"err_rc_syntax", "Syntaxisfout in het configuratiebestand van Talvo Installer:"},
    // The name and the value of the parameter follow.
    {"err_rc_param", "Onbekende parameter in het rc-bestand: "},
    {"err_rc_line",
        "'%s'\n"
        "Alle regels moeten deze vorm hebben: 'naam_van_parameter=waarde_van_parameter'."},
    {"err_rc_eqsign",
        "'%s'.\n"
        "Het isgelijkteken (=) ontbreekt.\n"
        "Alle regels moeten deze vorm hebben: 'naam_van_parameter=waarde_van_parameter'."},
    {"err_rc_value",
        "'%s' - de waarde van de parameter ontbreekt.\n"
        "Alle regels moeten deze vorm hebben: 'naam_van_parameter=waarde_van_parameter'."},
    {"err_bad_src_nargs",
        "Er is een aanvullende bron onjuist opgegeven:\n"
        "deze moet bestaan uit 3 of 5 waarden, gescheiden door komma's."},
    {"err_src_args", "Onjuiste opgave van een aanvullende bron: '%s'"},
    {"err_src_priority",
        "Er is een aanvullende bron onjuist opgegeven met de optie --add-source:\n"
        "u moet een prioriteit opgeven in het bereik van 1 tot 999."},
    {"err_src_xmlblist", "De opties --enable-xml-output en --show-os-list kunnen niet tegelijk worden gebruikt."},
    {"err_md5_pre", "Kan de MD5-controlesom van het bestand %s niet berekenen."},
    {"err_rpmdb_open", "Kan de RPM-database niet openen."},
    {"err_pkgopen", "Kan het pakket %s niet installeren, omdat het pakketbestand niet kan worden geopend."},
    {"err_pkgread_rpmts",
        "Kan het pakket %s niet installeren, omdat de header van het pakket niet kan worden gelezen."},
    {"err_pkg_instadd",
        "Kan het pakket %s niet installeren, omdat het pakket niet aan de RPM-transactie kan worden "
        "toegevoegd."},
    {"err_rpmtrans_check",
        "Kan de pakketten niet installeren:\n"
        "Talvo Installer kan de afhankelijkheden van de pakketten niet oplossen."},
    {"err_rpmtrans_err", "Er is een fout opgetreden tijdens de installatie van pakketten."},
    {"err_pkgread", "Kan het pakketbestand %s niet lezen."},
    {"err_ungzip_repodata_primary", "Kan het bestand %s niet uitpakken:"},
    {"err_repodata_badnumber", "Ongeldige getalnotatie in het bestand %s,  %s."},
    {"err_ungzip_repodata_filelist", "Kan het bestand %s niet uitpakken:"},
    {"err_repodata_sync",
        "De configuratiebestanden %s en %s van repodata bevatten lijsten met pakketten die niet "
        "overeenkomen."},
    {"err_repodata_sync2",
        "De configuratiebestanden %s en %s van repodata bevatten lijsten met pakketten die niet "
        "overeenkomen."},
    {"err_repodata_depname",
        "Fout in de repodata-repository '%s'.\n"
        "De naam van een afhankelijkheid ontbreekt."},
    {"err_repodata_badcond",
        "Fout in de repodata-repository '%s': onbekende voorwaarde '%s' in de beschrijving van een "
        "afhankelijkheid."},
    {"err_syscache_open", "Kan het bestand %s niet openen."},
    {"err_syscache_read", "Kan de beschrijving van de pakketten niet lezen uit het bestand %s."},
    {"err_no_cm", "Interne fout in SourceSysStd, regel 36: het object ComponentManager ontbreekt."},
    {"err_bad_prodverfile", "Het versiebestand %s van het product is onjuist opgebouwd."},
    {"err_user_lost", "U hebt uw sessie zojuist beëindigd door op Ctrl + D te drukken."},
    {"err_bad_keypackages", "Kan geen lijst met sleutelpakketten van de productcomponent '%s' samenstellen."},
    {"err_holdpkgs_list",
        "Voor de parameter HOLD_PACKAGES zijn onjuiste waarden opgegeven in het configuratiebestand van "
        "Orventhal Products Installer."},
    {"err_pupgr_port_old", "De geïnstalleerde port %s is ouder dan de versie %s die het product vereist."},
    {"err_sysports_install", "Kan de portscollectie van het systeem niet installeren:"},
    {"err_prodports_install", "Kan de portscollectie van het product niet installeren:"},
    {"err_show_pkglist", "Kan de lijst met pakketten niet weergeven."},
    {"err_mkdir", "Kan de map %s niet maken: %s"},
    {"err_empty_comp", "Er zijn geen pakketten in de component %s."},
    {"err_rmfile1", "Kan %s niet verwijderen: het is geen bestand."},
    {"err_rmfile2", "Kan het bestand %s niet verwijderen: %s"},
    {"err_rmdir", "Kan de map %s niet verwijderen: %s"},
    {"err_rename", "Kan de naam van het bestand %s niet wijzigen in %s: %s"},
    {"err_copy1", "Kan het bestand %s niet kopiëren, omdat het bestand niet bestaat."},
    {"err_copy2", "Kan het bestand %s niet kopiëren, omdat %s een map is en geen bestand."},
    {"err_copy3", "Kan het bestand %s niet naar %s kopiëren, omdat er al een bestand met die naam bestaat."},
    {"err_opendir", "Kan de map %s niet openen: %s"},
    {"err_fileread1", "Kan het bestand %s niet openen: %s."},
    {"err_filewrite1", "Kan het bestand %s niet openen om te schrijven: %s."},
    {"err_fileread2", "Kan het bestand %s niet lezen: %s."},
    {"err_filewrite2", "Kan niet naar het bestand %s schrijven: %s."},
    {"err_deb_initobj", "Interne fout: incompatibel type van de systeemconfigurator."},
    {"err_pkginst_up2date", "Het hulpprogramma up2date kan de vereiste pakketten niet installeren."},
    {"err_pkginst_up2date_exec", "Kan het hulpprogramma up2date niet uitvoeren."},
    {"err_up2date_configure_failed", "Kan het hulpprogramma up2date niet configureren."},
    {"err_yum_not_found", "Het hulpprogramma Yum is niet op uw systeem geïnstalleerd."},
    {"err_yum_version_unsupported",
        "Er is een niet-ondersteunde versie van Yum gevonden (ten minste 3.2.22 is vereist).\n"
        "De installatie wordt niet voortgezet.\n"
        "Installeer de nieuwste updates op uw systeem en probeer het opnieuw."},
    {"err_yum_no_repos", "Er zijn geen ingeschakelde Yum-repository's. Installatie is niet mogelijk."},
    {"err_pkginst_yum", "Het hulpprogramma Yum kan de vereiste pakketten niet installeren."},
    {"err_pkginst_yum_exec", "Kan het hulpprogramma Yum niet uitvoeren."},
    {"err_zypper_not_found", "Het hulpprogramma Zypper is niet op uw systeem geïnstalleerd."},
    {"err_zypper_version_unsupported",
        "Er is een niet-ondersteunde versie van Zypper gevonden (ten minste 0.11.6 is vereist).\n"
        "De installatie wordt niet voortgezet.\n"
        "Installeer de nieuwste updates op uw systeem en probeer het opnieuw."},
    {"err_addrepo_zypper", "Kan de repository niet toevoegen aan zypper"},
    {"err_pkginst_zypper", "Het hulpprogramma Zypper kan de vereiste pakketten niet installeren."},
    {"err_pkginst_zypper_exec", "Kan het hulpprogramma Zypper niet uitvoeren."},
    // Joined: the first text, an empty line, the second, the message of apt-get.
    {"err_installation_stopped", "De installatie wordt niet voortgezet"},
    {"err_installation_stopped_apt_error", "apt-get is mislukt met de volgende melding:"},
    {"err_noquote_closed",
        "Een waarde tussen aanhalingstekens is niet afgesloten: het afsluitende aanhalingsteken "
        "ontbreekt."},
    {"err_open_missingdir", "De map %s is niet gevonden."},
    {"err_prodpkg_read", "Kan de informatie over de pakketten van het product niet lezen."},
    {"err_sysconf_init", "Interne fout: onjuiste volgorde van aangeroepen functies."},
    {"err_kxag_emptydta", "Onjuist antwoord van ZUVidor."},
    {"err_kxag_error", "ZUVidor kan een verzoek niet verwerken."},
    {"err_kxag_emptysys", "Onjuist antwoord van ZUVidor."},
    {"err_kxag_sendrq", "Kan geen verzoek naar ZUVidor verzenden: %s"},
    {"err_kxag_recvans", "Kan geen antwoord van ZUVidor ontvangen: %s"},
    {"err_kxag_parseans", "Onjuist antwoord van ZUVidor."},
    {"err_kxag_badans", "Onjuist antwoord van ZUVidor."},
    {"err_kxag_unknans", "Onjuist antwoord van ZUVidor."},
    {"err_ports_no_template", "De sjabloon van het configuratiebestand %s is niet gevonden."},
    {"err_download_mkdir", "Kan de map %s niet maken."},
    {"err_chk_exclusive", "Kan niet controleren of er al een ander exemplaar van Talvo Installer actief is."},
    {"err_std_fn_not_match_re", "De bestandsnaam %s komt niet overeen met de reguliere expressie %s."},
    {"err_no_pkg_local_src", "Het pakket %s is niet gevonden in de lokale bron."},
    {"err_timezone_not_configured",
        "De tijdzone van het systeem is niet geconfigureerd. Configureer deze met het hulpprogramma "
        "tzsetup"},
    {"err_util_exec", "Kan het hulpprogramma %s niet uitvoeren."},
    {"err_component_not_resolved", "Er is een interne fout opgetreden in Talvo Installer, Component, regel 47."},
    {"err_not_float_number", "Geef een getal op, bijvoorbeeld 1.5."},
    // Examples made of Dutch-looking names.
    {"err_not_email", "Geef een e-mailadres op in de vorm gebruiker@voorbeeld.nl"},
    {"err_not_domain", "Geef een domeinnaam op in de vorm subdomein.voorbeeld.nl"},
    {"err_not_hostname", "Geef een domeinnaam (zoals voorbeeld.nl) of een IP-adres op"},
    {"err_not_url", "Geef een URL op in de vorm protocol://zoekpad."},
    {"err_passwds_missmatch", "De opgegeven wachtwoorden komen niet overeen"},
    {"err_file_create", "Kan het bestand %s niet maken"},
    // Ten lines as in English, some of them wider.
    {"err_ssl_strong_recomended",
        "Waarschuwing: wij raden u aan verbinding te maken met de webgebaseerde installatiewizard via\n"
        "een beveiligde verbinding, zodat uw beheerderswachtwoord niet door derden kan worden\n"
        "onderschept. Geef daarvoor de opdracht bestandsnaam_van_installer --web-interface --ssl-cert\n"
        "/root/mijn_server_cert.pem, waarbij /root/mijn_server_cert.pem het pad is naar het bestand\n"
        "met het SSL-certificaat dat u gebruikt om de verbindingen met Talvo te beveiligen.\n"
        "Dit moet een geldig SSL-certificaat zijn dat is gekocht bij een certificeringsinstantie,\n"
        "of een zelfondertekend SSL-certificaat.\n"
        "Als u de beveiligingsrisico's begrijpt en geen beveiligde verbinding wilt gebruiken,\n"
        "geef dan de opdracht\n"
        "bestandsnaam_van_installer --web-interface --without-ssl.\n"},
    {"err_param_invalid", "Kan de instelling '%s' niet toepassen vanwege een onjuiste waarde ('%s')"},
    {"param_path_not_valid", "Het opgegeven pad is niet geldig."},
    {"param_path_not_full", "Het opgegeven pad is niet volledig. Geef een volledig pad op."},
    {"param_path_not_directory", "Het opgegeven pad is geen map."},
    {"param_path_contains_invalid_characters",
        "Het opgegeven pad bevat niet-ondersteunde tekens. Alleen tekens van het Latijnse alfabet "
        "worden ondersteund."},
    {"param_path_not_exists", "Het opgegeven pad bestaat niet."},
    {"param_password_too_short",
        "Het opgegeven wachtwoord is te kort. Het wachtwoord moet ten minste %s tekens lang zijn."},
    {"param_password_too_long",
        "Het opgegeven wachtwoord is te lang. Het wachtwoord mag niet langer zijn dan %s tekens."},
    {"param_password_contains_invalid_characters", "Het opgegeven wachtwoord bevat niet-ondersteunde symbolen."},
    {"param_password_policy_not_valid", "Het opgegeven wachtwoordbeleid is niet geldig."},
    {"param_password_policy_too_short",
        "Het opgegeven wachtwoord is te kort voor het wachtwoordbeleid van het systeem."},
    {"param_password_policy_too_long",
        "Het opgegeven wachtwoord is te lang voor het wachtwoordbeleid van het systeem."},
    {"param_password_policy_too_simple",
        "Het opgegeven wachtwoord is te eenvoudig voor het wachtwoordbeleid van het systeem.\n"
        "Gebruik hoofdletters en kleine letters, cijfers en andere tekens."},
    {"param_password_validation_failed",
        "Het opgegeven wachtwoord kan om een onbekende reden niet worden gevalideerd."},
    {"err_prep_actions_failed",
        "Er is een fout opgetreden bij het uitvoeren van de installatieacties van het type PREP (zie "
        "het logboek voor details). De installatie is teruggedraaid."},
    {"err_post_actions_failed",
        "Er is een fout opgetreden bij het uitvoeren van de installatieacties van het type POST (zie "
        "het logboek voor details)."},
    {"err_examine_launch_failed", "Kan het controlescript '%s' niet starten."},
    {"err_examine_stopped",
        "\n"
        " Los alle gevonden problemen op en start Talvo Installer opnieuw."},
    {"err_custom_installation_in_non_interactive_mode",
        "--installation-type Aangepast is niet toegestaan in de niet-interactieve modus. Gebruik de "
        "optie --install-component om een aangepaste installatie uit te voeren."},
    {"err_not_root", "Talvo Installer moet worden uitgevoerd met rootbevoegdheden."},
    {"err_radiogroup_multiselect",
        "De componenten %s en %s horen bij dezelfde keuzegroep en kunnen niet tegelijk worden "
        "geselecteerd."},
    {"err_retry_arg", "Onjuist argument voor de optie %s: dit moet een positief geheel getal zijn"},
    {"err_no_installed_product", "Er zijn geen geïnstalleerde producten."},
    {"err_ext_catalog_feed_dwnld",
        "Kan de feed van de extensiecatalogus niet downloaden via de URL %s:\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "Kan de feed van de extensiecatalogus niet verwerken: %s."},
    {"err_ext_catalog_feed_parse_item", "Kan een item van de feed van de extensiecatalogus niet verwerken: %s."},
    {"err_ext_catalog_collect_packages", "Kan de pakketten van de extensiecatalogus niet verzamelen: %s."},
    // The list of releases or of products asks for its own addition.
    {"err_cmd_upgrade_no_smth", "Voor de opdracht 'upgrade' moet de release uitdrukkelijk worden opgegeven. "},
    {"err_cmd_upgrade_no_product",
        "Voeg eerst aan de opdrachtregel het kenmerk toe van het product waarnaar u wilt upgraden, uit "
        "de tabel hierboven of uit de uitvoer van de opdracht 'list'."},
    {"err_cmd_upgrade_no_release",
        "Zorg ervoor dat het productkenmerk en de releaseversie, of het releasekenmerk op de "
        "opdrachtregel staan. Raadpleeg de tabel hierboven of de uitvoer van de opdracht 'list' voor "
        "mogelijke waarden."},
    {"err_opt_conflict", "De opties '--%s' en '--%s' kunnen niet samen worden opgegeven"},
    {"err_opt_requires", "Voor de optie '--%s' moet ook de optie '--%s' worden opgegeven"},
    {"err_opt_list_requires_exact_release",
        "Voor de opties --presets, --components en --options moet een exacte release worden opgegeven, "
        "als releasekenmerk of als productkenmerk en versie"},
    {"err_opt_version_requires_prod_id",
        "Samen met de versie '%s' moet een productkenmerk worden opgegeven om een release aan te wijzen"},
    {"err_opt_no_rel_for_version_in_prod_id", "Kan de release met versie '%s' in het product '%s' niet vinden"},
    {"err_opt_no_rel_id", "Kan de release met het kenmerk '%s' niet vinden"},
    {"err_opt_only_prod_id_selector", "Voor de opdracht '%s' is alleen de selector van het productkenmerk toegestaan."},
    {"err_opt_no_installed_prods",
        "Er zijn nog geen producten geïnstalleerd. Gebruik eerst de opdracht 'install' om er een te "
        "installeren."},
    {"err_opt_panel_only_requires_talvo",
        "Voor de optie --panel-only moet de selector van het productkenmerk '%s' zijn, opgegeven: '%s'"},
    {"err_opt_need_prod_id",
        "Geef op welk product u wilt wijzigen door een selector van het productkenmerk aan de "
        "opdrachtregel toe te voegen. De volgende producten zijn op dit moment geïnstalleerd: %s."},
    {"err_opt_unknown_command",
        "Onbekende opdracht: %s\n"
        "Gebruik de opdracht 'help' zonder argumenten voor de lijst met beschikbare opdrachten."},
    // Stays English: printed after the option parser's own message.
    {"err_opt_parse_add",
        "Run Talvo Installer with the 'help %s -v' options for details on the options available with "
        "this command."},
    // Joined before being formatted: each first text ends in a blank, the
    // second follows it.
    {"err_opt_selector_no_match",
        "De selector '%s' komt niet overeen met een productkenmerk, releasekenmerk, releaseniveau of "
        "releaseversie. "},
    {"err_opt_selector_ambigous", "De selector '%s' is niet eenduidig. "},
    {"err_opt_selector_use_list", "Gebruik de opdracht 'list' of 'list-all' voor een overzicht van bekende items."},
    {"err_opt_selector_multiple_prod_ids", "Er kunnen niet meerdere producten tegelijk worden geselecteerd: %s. "},
    {"err_opt_selector_multiple_rel_ids",
        "Er kunnen niet meerdere releasekenmerken tegelijk worden geselecteerd: %s. "},
    {"err_opt_selector_multiple_versions", "Er kunnen niet meerdere versies tegelijk worden geselecteerd: %s. "},
    {"err_opt_selector_rel_id_and_version",
        "Het releasekenmerk '%s' en de versie '%s' kunnen niet tegelijk worden geselecteerd. "},
    {"err_opt_selector_only_one", "Geef er maar één van op de opdrachtregel op."},
    {"err_opt_show_options_wo_components", "De optie --show-options wordt alleen gebruikt met --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
        "De opties --reinstall-patch (of --repatch) en --skip-patch sluiten elkaar uit"},
    {"err_opt_int_uninst_wo_rm_everything",
        "De optie --interactive-uninstall wordt alleen gebruikt met --remove-everything"},
    {"err_prod_ver_already_installed",
        "Versie %s van het product '%s' is al geïnstalleerd. Gebruik de opdracht 'update' om het bij te "
        "werken of de opdracht 'add' om extra componenten te installeren."},
};

} // namespace

// The table goes in as a template argument rather than a function argument, so its type, including
// the number of entries, is known at compile time; a new entry in kTexts needs no count or end
// marker kept in step. This works although kTexts sits in an unnamed namespace, because a template
// argument needs static storage, not external linkage. The map comes by non-const reference and
// stays the caller's; the function returns nothing, so its whole effect is on m.
void fillMessages_nl_NL_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
