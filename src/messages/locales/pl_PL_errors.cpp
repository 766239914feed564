/*
 * Supplies the Polish wording of the installer's failure messages, from locks, package tools and
 * downloads to command line checks and password rules. A constant table pairs each message key
 * with its text, and one function hands that table to the shared fill template along with the
 * caller's map. Nothing here formats or prints: texts with %s are templates whose values come in
 * later, and some texts are only the first or last part of a longer message. Changing a text
 * therefore means keeping its directives, their order and its ends, not just its meaning.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Polish error texts (UTF-8, see pl_PL_general.cpp). A text that a caller
// joins to the next text or to a value keeps the blank or the colon of its
// English text at that end.

namespace {

// The %s directives carry no position numbers, so a translation must keep them in the order of the
// values. In err_no_diskspace the directory comes first and the megabytes second: "/var" and "500"
// give "W katalogu /var ..." and then "Musisz zwolnić do 500 megabajtów."; swapping the sentences
// would swap the values. The line feed that ends err_unkn_arg puts the first surplus argument on a
// new line. Option names, commands and ADDITIONAL_SOURCE are typed by the user literally and stay
// untranslated. Equal texts, as under err_sysrelease and err_sysrelease2, belong to separate keys,
// so editing one leaves the other unchanged.
constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "Zniekształcona lista oddzielona przecinkiem.\n"
        "Określając wartości zawierające znaki niedrukowalne, \n"
        "zamknij wartości w podwójnym cudzysłowie."},
    {"err_bad_component", "Opis komponentu jest niepoprawny: brak nazwy komponentu."},
    {"err_no_debpartver", "Wystąpił wewnętrzny błąd w DebVersion, linia &lt;numer linii&gt;"},
    {"err_exec_pipefail", "Nie udało się wykonać zewnętrznego polecenia: operacja pipe() nieudana."},
    {"err_exec_forkfail", "Nie udało się wykonać zewnętrznego polecenia: operacja fork nieudana."},
    {"err_exec_systemfail", "Nie udało się wykonać zewnętrznego polecenia: nieudana operacja systemu()."},
    {"err_exec_execfail", "Nie udało się wykonać zewnętrznego polecenia: operacja exec() nieudana."},
    {"err_exec_pipenoblock", "Nie udało się przełączyć kanału wykonywanego procesu w tryb nieblokujący."},
    {"err_exec_pipenoread", "Nie udało się odczytać danych wyjściowych wykonywanego procesu:"},
    {"err_exec_signal", "Wykonywany proces został zakończony z powodu nieobsłużonego sygnału otrzymanego od systemu."},
    {"err_exec_cmd_not_found", "Nie udało się wykonać zewnętrznego polecenia %s: nie znaleziono polecenia"},
    {"err_empty_output", "Nie otrzymano danych od narzędzia %s."},
    {"err_lock_get", "Nie udało się zablokować pliku &lt;file name&gt; z powodu błędu w systemie."},
    {"err_lock_locked", "Instalator Talvo jest już uruchomiony."},
    {"err_lock_file", "Nie udało się zablokować pliku %s z powodu błędu systemu: %s"},
    {"err_lock_shutdown", "Nie udało się odblokować pliku %s"},
    {"err_bad_semnum", "Pojawił się błąd podczas próby zablokowania pliku. Błąd w Lock, linia .."},
    {"err_lock_failed", "Nie udało się zablokować pliku %s: %s"},
    {"err_unlock_failed", "Nie udało się odblokować pliku %s: %s"},
    {"err_lock_test", "Nie udało się sprawdzić, czy plik %s jest zablokowany: %s"},
    {"err_non_digit", "Niepoprawny format liczby."},
    {"err_vendor_define", "Nie udało się wykryć dostawcy systemu operacyjnego."},
    {"err_opsys_define",
        "Nie udało się wykryć systemu operacyjnego.\n"
        "Może on nie być obsługiwany przez instalatora Talvo."},
    {"err_define_osversion", "Nie udało się wykryć wersji systemu operacyjnego."},
    {"err_define_os_unameversion", "Nie udało się wykryć wersji systemu operacyjnego z danych wyjściowych narzędzia uname"},
    {"err_define_osarch", "Nie udało się wykryć typu architektury systemu:"},
    {"err_bad_pkgtag", "W pliku konfiguracyjnym instalatora Talvo jest błąd."},
    {"err_basepkg_noread", "Błąd wewnętrzny: metoda readInfo() nie jest obsługiwana przez klasę Pakiet (Package)"},
    {"err_cache_pkgvers", "W opisie pakietu brakuje numeru wersji."},
    {"err_cache_semicolon", "Zniekształcony wpis w opisie pakietu: drugi znak nie jest dwukropkiem."},
    {"err_cache_shortline",
        "Zniekształcony opis pakietu:\n"
        "jedna z linii jest za krótka, by była opisem."},
    {"err_cache_multitag", "Zduplikowane wpisy w opisie pakietu."},
    {"err_cache_descend", "Zniekształcony opis pakietu"},
    {"err_cache_unexpend", "Plik jest niekompletny"},
    {"err_self_upgrade_no_md5sum", "Nie udało się pobrać sumy kontrolnej MD5 nowego pliku binarnego Instalatora Talvo."},
    {"err_selfupg_avail_ver_too_low", "Pobrana wersja %s nie nadaje się do instalacji wybranego produktu."},
    {"err_unable_to_satisfy_version",
        "Nie znaleziono na serwerze wymaganej wersji '%s'.\n"
        "Mogło to się stać z powodu błędu konfiguracji w źródle instalacji."},
    // A line of its own above the lines of the failure, or in the web
    // interface followed by its reason.
    {"err_self_upgrade_failed", "Nie udało się zdobyć wymaganej wersji Instalatora Talvo: "},
    {"err_deps_nochance", "Nie udało się zainstalować wybranych komponentów z powodu problemów zależności pakietu."},
    {"err_bad_deps", "Nie udało się zainstalować wybranych komponentów z powodu problemów zależności pakietu."},
    {"err_deps_badpkg", "Nie można kontynuować instalacji, dopóki pakiet %s nie zostanie usunięty z systemu."},
    {"err_deps_resolve_build", "Nie udało się zainstalować pakietu \"%s\"."},
    // The dependency first, the package that requires it second.
    {"err_deps_install_build",
        "Zależność dla \"%s\" wymagana przez pakiet \n"
        "\"%s\" nie mogła zostać rozwiązana."},
    {"err_get_port_version", "Nie udało się określić wersji portu %s."},
    {"err_port_makefile", "Nie udało się odczytać wersji portu z pliku Makefile portu %s"},
    {"err_pkg_readinfo", "Nie udało się odczytać informacji o pakiecie: nieoczekiwany koniec danych."},
    {"err_open_port_makefile", "Nie udało się otworzyć pliku %s/Makefile."},
    {"err_port_mk_options", "Nie udało się odczytać opcji portu %s."},
    {"err_port_mk_options_file", "Nie udało się odczytać pliku opcji portu %s."},
    {"err_port_bad_option", "Opcja '%s' nie jest opcją portu %s."},
    {"err_options_write", "Nie udało się zapisać opcji portu do pliku %s."},
    {"err_bad_regexp", "Nie udało się skompilować regularnego wyrażenia '%s': %s"},
    {"err_bad_match_arg",
        "Wewnętrzny błąd instalatora. Zamiast ciągu tekstowego podano argument NULL (Regexp:match(), linia 31)."},
    {"err_regexp_nomem", "Podczas wyszukiwania z użyciem regularnych wyrażeń w systemie zabrakło pamięci."},
    {"err_bad_subexpr",
        "Nie udało się wywołać funkcji getNumSubexpr: ta funkcja przyjmuje tylko regularne wyrażenia, "
        "które obsługują podwyrażenia."},
    {"err_bad_subexpr2",
        "Nie udało się wywołać funkcji matchSub: ta funkcja przyjmuje tylko regularne wyrażenia, "
        "które obsługują podwyrażenia."},
    {"err_regexp_nomem2", "Podczas wyszukiwania z użyciem regularnych wyrażeń w systemie zabrakło pamięci."},
    {"err_bad_submatch",
        "Nie udało się wywołać funkcji getMatch: ta funkcja przyjmuje tylko regularne wyrażenia, "
        "które obsługują dopasowania częściowe."},
    {"err_badmatch", "Nie udało się wywołać funkcji getMatch: wcześniej nie wykonano udanego wyszukiwania."},
    {"err_rpm_read_config", "Nie udało się zainicjować biblioteki RPM."},
    {"err_deb_info_brief",
        "Nie udało się odzyskać informacji o pakietach zainstalowanych w systemie:\n"
        "nie udało się odczytać danych wyjściowych narzędzia dpkg-query."},
    {"err_deb_info_apt_cache", "Nie udało się odzyskać informacji o pakiecie %s z repozytorium apt."},
    {"err_pkg_info_brief",
        "Nie udało się odzyskać informacji o pakietach zainstalowanych w systemie:\n"
        "nie udało się odczytać danych wyjściowych narzędzia pkg_info."},
    {"err_rpm_info_brief",
        "Nie udało się odzyskać informacji o pakietach zainstalowanych w systemie:\n"
        "nie udało się odczytać danych wyjściowych narzędzia rpm."},
    // A line of its own above the lines of the failure.
    {"err_rpm_info_full", "Nie udało się odzyskać szczegółowych informacji o pakietach zainstalowanych w systemie:"},
    {"err_rpm_info_full_read",
        "Nie udało się odzyskać szczegółowych informacji o pakietach zainstalowanych w systemie:\n"
        "nie udało się otworzyć danych wyjściowych narzędzia rpm."},
    {"err_rpm_info_full_read_done",
        "Nie udało się odzyskać szczegółowych informacji o pakietach zainstalowanych w systemie:\n"
        "nie udało się odczytać danych wyjściowych narzędzia rpm."},
    {"err_msi_info_brief",
        "Nie udało się odzyskać informacji o pakietach zainstalowanych w systemie:\n"
        "nie udało się odczytać listy zainstalowanych pakietów MSI."},
    {"err_spsepval",
        "W linii '%s' jest błąd składni:\n"
        "wartości należy oddzielać białymi znakami."},
    {"err_empty_version", "Wersja jest nieokreślona. Błąd w Version, linia 91."},
    {"err_unkn_comp_status", "komponentowi produktu przypisano nieznany kod."},
    {"err_pupgr_no_port", "Port %s nie jest zainstalowany, więc narzędzie portupgrade nie może podnieść jego parametrów."},
    {"err_no_portbal", "Nie znaleziono archiwum portów %s."},
    {"err_empty_portbal", "Archiwum portów %s jest puste."},
    {"err_bad_ports_url",
        "URL archiwum portów jest niepoprawny.\n"
        "URL musi mieć następującą formę \"ftp://ftp.example.org/pub/FreeBSD/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "Nie udało się utworzyć katalogu tymczasowego dla kolekcji portów: %s"},
    {"err_unpack_ports", "Nie udało się wypakować archiwum portów %s."},
    {"err_unpack_noports", "Archiwum portów %s nie zawiera katalogu 'ports'."},
    {"err_ports_makefile", "Nie znaleziono pliku Makefile kolekcji portów w katalogu %s."},
    {"err_cvsup_create", "Nie udało się utworzyć pliku konfiguracyjnego CVSup %s."},
    {"err_backup_mkconf", "Nie udało się wykonać kopii zapasowej pliku /etc/make.conf:"},
    {"err_mkconf_tune", "Nie udało się dodać ustawień produktu do pliku /etc/make.conf."},
    {"err_mkconf_tmpl_inst", "Nie udało się zainstalować szablonu pliku make.conf."},
    {"err_sysrelease", "Nie udało się wykryć numeru publikacji."},
    {"err_sysrelease2", "Nie udało się wykryć numeru publikacji."},
    {"err_sysarch", "Nie udało się wykryć typu architektury systemu:"},
    {"err_pktools_tmpl",
        "Nie udało się utworzyć pliku konfiguracyjnego pkgtools:\n"
        "nie można otworzyć szablonu %s."},
    {"err_pkgtools_wrt",
        "Nie udało się utworzyć pliku konfiguracyjnego pkgtools:\n"
        "nie można zapisać do pliku %s."},
    {"err_pkg_tools_mlt",
        "Nie udało się utworzyć pliku konfiguracyjnego pkgtools: szablon zawiera kilka wpisów dla tego samego portu."},
    {"err_pktools_nosubst",
        "Nie udało się utworzyć pliku konfiguracyjnego pkgtools: \n"
        "szablon nie zawiera miejsca na listę portów."},
    {"err_pim_install", "Nie udało się zainstalować pliku talvo.install.mk."},
    {"err_cvsuping", "Nie udało się zaktualizować kolekcji portów za pomocą CVSup."},
    {"err_make_idx", "Nie udało się zbudować indeksu kolekcji portów w katalogu %s."},
    {"err_portopt_get", "Nie udało się pobrać opcji portu %s."},
    {"err_port_idx", "Nie znaleziono portu %s w indeksie kolekcji portów."},
    {"err_inf3_parse",
        "Błąd składni w pliku %s:\n"
        "%s"},
    {"err_inf3_root", "Nie znaleziono elementu root XML w pliku %s"},
    {"err_inf3_nonprod",
        "Błąd składni w pliku %s:\n"
        "element root ma niepoprawną nazwę."},
    {"err_inf3_noid", "Nie znaleziono atrybutu 'id' elementu root w pliku %s"},
    {"err_prod_keypkg", "Nie znaleziono listy kluczowych pakietów produktu w pliku %s"},
    {"err_inf3_norel", "W pliku %s nie ma listy wersji publikacji produktu"},
    {"err_inf3_relid", "Nie znaleziono atrybutu wersji publikacji 'id' w pliku %s, w %s"},
    {"err_inf3_relname", "Nie znaleziono atrybutu wersji publikacji 'name' w pliku %s, w %s"},
    {"err_inf3_relver", "Nie znaleziono atrybutu wersji publikacji 'version' w pliku %s, w %s"},
    {"err_inf3_upgalw", "Nie znaleziono atrybutu wersji publikacji 'upgrade_allowed_from' w pliku %s, w %s"},
    {"err_inf3_vndr", "Nie znaleziono atrybutu kompilacji 'os_vendor' w pliku %s, w %s"},
    {"err_inf3_osname", "Nie znaleziono atrybutu kompilacji 'os_name' w pliku %s, w %s"},
    {"err_inf3_osver", "Nie znaleziono atrybutu kompilacji 'os_version' w pliku %s, w %s"},
    {"err_inf3_osarch", "Nie znaleziono atrybutu kompilacji 'os_arch' w pliku %s w %s"},
    {"err_inf3_bcfg", "Nie znaleziono atrybutu kompilacji 'config' w pliku %s, w %s"},
    {"err_missing_attr", "Nie znaleziono atrybutu %s."},
    {"err_inf_fname", "Atrybut kompilacji 'config' jest pusty."},
    {"err_config_parse",
        "Błąd składni w pliku %s:\n"
        "%s"},
    {"err_binf3_build", "Element root ma niepoprawną nazwę w pliku %s"},
    {"err_ports_file", "Nie znaleziono listy portów w pliku %s"},
    {"err_binf3_comps", "Nie znaleziono listy komponentów produktu w pliku %s"},
    {"err_binf3_compkey", "Lista kluczowych pakietów komponentu %s jest pusta."},
    {"err_binf3_nocomps2", "Lista komponentów produktu jest pusta."},
    {"err_comp_instalr", "Komponent %s jest już zainstalowany."},
    {"err_comp_uninstall_not_supported", "Komponentu %s nie można usunąć."},
    {"err_comp_notavail", "Komponent %s jest niedostępny."},
    {"err_comp_required",
        "Nie udało się wykluczyć komponentu %s:\n"
        "jest to komponent wymagany."},
    {"err_comprem_required",
        "Nie udało się usunąć komponentu %s:\n"
        "jest to komponent wymagany."},
    {"err_no_comps_selected", "Nie wybrano żadnych komponentów do instalacji."},
    {"err_no_inst_types", "Typ instalacji można zastosować tylko do produktu, który nie jest jeszcze zainstalowany."},
    {"err_no_diskspace",
        "W katalogu %s nie ma wystarczająco dużo wolnej przestrzeni dyskowej.\n"
        "Musisz zwolnić do %s megabajtów."},
    {"err_misheaders", "Pliki konfiguracyjne Instalatora Talvo %s i %s zawierają listę pakietów, które nie pasują."},
    {"err_mispkg", "Nie znaleziono pakietu %s w żadnym z repozytoriów pakietów, więc nie można go zainstalować."},
    {"err_incompatible_products", "Produkty '%s' i '%s' nie mogą zostać zainstalowane na tym samym serwerze."},
    {"err_build_incomp", "Wersja kompilacji, którą próbowałeś zainstalować, nie pasuje do twojego systemu operacyjnego."},
    {"err_curl_init", "Nie udało się zainicjować biblioteki cURL."},
    {"err_srcs_empty", "Nie udało się odzyskać pakietów, ponieważ nie określiłeś, skąd je pobrać."},
    {"err_curl_setup", "Nie udało się skonfigurować biblioteki 'curl' do pobrania pakietu."},
    {"err_pkg_dwnld",
        "Nie udało się pobrać pliku %s:\n"
        "%s"},
    {"err_srclist_restore", "Nie udało się przywrócić pliku %s z jego kopii zapasowej."},
    {"err_srclist_backup", "Nie udało się wykonać kopii zapasowej pliku %s:"},
    {"err_exec_dpkg_arch_register", "Nie można wykonać polecenia `/usr/bin/dpkg --add-architecture %s`"},
    // Both directives receive the architecture.
    {"err_dpkg_arch_register",
        "Nie udało się dodać architektury %s. Uruchom polecenie `/usr/bin/dpkg --add-architecture %s` ręcznie "
        "i uruchom ponownie instalacje lub podnoszenie parametrów."},
    {"err_aptget_update_exec", "Nie udało się zaktualizować pamięci podręcznej apt."},
    {"err_misfile", "Nie znaleziono pliku %s."},
    {"err_mk5check", "Suma kontrolna MD5 pliku %s nie pasuje do wartości podanej w pliku konfiguracyjnym."},
    {"err_no_apt", "Nie znaleziono w systemie narzędzia 'apt'."},
    {"err_debinstall", "Wystąpił błąd podczas próby instalacji pakietów."},
    {"err_deb_inst_exec", "Nie udało się wykonać komendy instalacji pakietu"},
    {"err_deb_options", "Nie udało się przekazać pakietom domyślnych opcji instalacji."},
    {"err_debconf_exec", "Nie udało się uruchomić debconf w celu przekazania pakietom domyślnych opcji instalacji."},
    {"err_rmhold", "Nie udało się usunąć pakietu %s, ponieważ powiedziałeś systemowi, aby tego nie robił."},
    // Sixteen lines, as the English text.
    {"err_downgrade",
        "Masz nowszą wersję pakietu %s zainstalowaną w swoim systemie.\n"
        "Instalacja nie będzie kontynuowana.\n"
        " \n"
        "Wygląda na to, że zainstalowałeś najnowsze pakiety ze strony dostawcy swojego systemu operacyjnego. \n"
        "Aby pomyślnie zainstalować pakiety produktu, musisz wskazać instalatorowi Talvo repozytorium pakietów sprzedawcy.\n"
        "Aby to zrobić, utwórz plik tekstowy \n"
        "o nazwie  .wendrixrc w katalogu /root/ na serwerze i dodaj \n"
        "poniższą linię do pliku:\n"
        " \n"
        "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
        " \n"
        "gdzie <type> należy zastąpić wartością \"repomd\", <priority> liczbą od 1 do 999 (999 to najwyższy priorytet), a <url> \n"
        "adresem URL źródła aktualizacji sprzedawcy. Wartości <username> i <password> \n"
        "są wymagane tylko wtedy, gdy strona sprzedawcy wymaga uwierzytelnienia. \n"
        "Zapisz plik i zamknij edytor tekstu. \n"
        "Potem ponownie uruchom instalator Talvo."},
    {"err_hold_replace", "Nie udało się zastąpić pakietu %s, ponieważ powiedziałeś systemowi, aby tego nie robił."},
    {"err_kernel_depsproblem", "Nie udało się zainstalować pakietu jądra systemu operacyjnego."},
    {"err_inst_rpms_cmd", "Wystąpił błąd podczas instalacji pakietów."},
    {"err_inst_rpms_cmd_exec", "Nie udało się wykonać komendy instalacji pakietu"},
    {"err_inst_msh", "Nie można zainstalować jednocześnie kilku pakietów opartych na powłoce."},
    {"err_inst_shpkg", "Nie udało się zainstalować pakietu %s opartego na powłoce."},
    {"err_exec_shpkg", "Nie udało się wykonać komendy instalacji pakietu"},
    {"err_unkn_pkgtype", "Wewnętrzny błąd w Installer, linia 251: nieznany typ pakietu."},
    {"err_rpmtrans_pipe",
        "Nie udało się wykonać transakcji RPM.\n"
        "Nie udało się utworzyć kanału: %s"},
    {"err_rpmtrans_fork",
        "Nie udało się wykonać transakcji RPM.\n"
        "Operacja fork nieudana: %s"},
    {"err_rpmtrans_noblock",
        "Nie udało się wykonać transakcji RPM.\n"
        "Nie udało się przełączyć kanału w tryb nieblokujący:\n"
        "%s"},
    {"err_rpmtrans_read",
        "Wystąpił błąd podczas wykonywania transakcji RPM:\n"
        "nie udało się odczytać danych z kanału."},
    {"err_rpmtrans_sig",
        "Wystąpił błąd podczas wykonywania transakcji RPM:\n"
        "otrzymano od systemu nieobsłużony sygnał."},
    {"err_rpmtrans_failed", "Wystąpił błąd podczas instalacji pakietów."},
    {"err_prep_group", "Nie udało się zainstalować żądanych pakietów, ponieważ występują problemy zależności pakietów."},
    {"err_port_inst", "Nie udało się zainstalować portu %s."},
    {"err_port_inst_exec", "Nie udało się uruchomić polecenia instalacji portu %s."},
    {"err_unkn_pkgsys", "Błąd wewnętrzny: nieznany system pakietów '%s'."},
    {"err_malfrm_src", "Niepoprawnie podałeś dodatkowe źródło."},
    {"err_date_get", "Nie udało się odzyskać bieżącej daty i godziny systemu."},
    {"err_undef_wmode", "Wewnętrzny błąd w main, linia 348: nieznany tryb operacyjny."},
    {"err_rel_notfound",
        "Podana przez ciebie wersja wydania nie jest obecna na serwerze.\n"
        "Aby dowiedzieć się, które wersje wydań są dostępne, uruchom Talvo Installer z opcją --show-releases "
        "lub poleceniem 'list'."},
    {"err_rel_notsuit", "Wybranej wersji wydania nie można zainstalować na zainstalowanej wersji produktu."},
    {"err_rel_notsupp", "Wybrana wersja wydania nie jest dostępna dla twojego systemu operacyjnego."},
    {"err_no_prod_rel_id_advice",
        "Uruchom Talvo Installer z opcją --show-releases lub poleceniem 'list' by uzyskać listę produktów "
        "i ich najświeższe wydania dostępne do zainstalowania. Użyj opcji --show-all-releases lub polecenie "
        "'list-all' by uzyskać listę wszystkich produktów i ich najświeższe wydania ze źródła instalacji."},
    {"err_no_product_id", "Nie ma produktu z ID '%s' w źródle instalacji."},
    {"err_no_release_id", "Nie ma wydania z ID '%s' produktu '%s' w źródle instalacji."},
    {"err_rel_nocurrent",
        "Obecnie zainstalowana wersja produktu z ID '%s' nie jest już dostępna w źródle instalacji.\n"
        "Podnieś parametry do następnej dostępnej wersji produktu, aby otrzymywać aktualizacje oprogramowania."},
    {"err_prod_nocurrent", "Produkt '%s' nie jest jeszcze zainstalowany."},
    {"err_no_command",
        "Nie podano opcji polecenia.\n"
        "Aby uzyskać listę opcji poleceń, uruchom narzędzie Instalator Talvo z opcją --help-options."},
    // Alone, or followed directly by err_examine_stopped.
    {"err_stopped_by_user", "Instalacja została zatrzymana na życzenie użytkownika. "},
    {"err_kern_inst",
        "Instalacja tej wersji produktu wymaga, abyś pozwolił narzędziu instalatora zainstalować pakiet "
        "jądra systemu operacyjnego.\n"
        "Aby to zrobić, musisz ponownie rozpocząć instalację, uruchamiając narzędzie instalatora z opcją "
        "--allow-kernel-install."},
    {"err_no_space", "W katalogu %s nie ma wystarczająco dużo wolnej przestrzeni dyskowej."},
    {"err_no_space2", "Nie udało się pobrać pliku, prawdopodobnie z powodu niewystarczającej ilości wolnej przestrzeni dyskowej.\n"},
    {"err_mirr_src", "Podaj zdalny serwer, który chcesz zduplikować."},
    {"err_build_notfound",
        "Podana budowa produktu nie jest dostępna.\n"
        "Podaj inną budowę za pomocą opcji --mirror-os."},
    {"err_mirror_distfiles", "Nie udało się pobrać indeksu distfiles."},
    {"err_rcfile_open", "Nie udało się odczytać pliku konfiguracyjnego instalatora %s."},
    {"err_mirror_order",
        "Opcje zostały podane w złej kolejności.\n"
        "Najpierw podaj wersję wydania za pomocą opcji --select-release-id, a następnie określ, które budowy "
        "pobrać, za pomocą opcji --mirror-os."},
    {"err_unkn_option",
        "Podano nieznaną opcję. Uruchom Talvo Installer z opcją --help-options, aby zobaczyć opcje dostępne "
        "w używanym przez ciebie interfejsie opartym na opcjach."},
    // Each surplus argument follows on a line of its own.
    {"err_unkn_arg",
        "Błąd analizy linii polecenia: Nie może być więcej argumentów po opcjach.\n"
        "Następujące argumenty zostały znalezione po ostatniej opcji:\n"},
    {"err_cmd_override",
        "Podano złą kombinację opcji.\n"
        "Opcje %s i %s nie mogą być używane razem.\n"
        "Szczegóły znajdziesz na stronie pomocy Talvo Installera (uruchom Talvo Installer z opcją --help-options)."},
    {"err_bool_val",
        "Błędna wartość '%s' została podana dla parametru '%s'.\n"
        "Można używac tylko wartości 'yes' lub 'no' dla tego parametru."},
    {"err_rc_syntax", "Jest błąd w składni w pliku konfiguracyjnym instalatora Talvo:"},
    // The parameter's name and value follow after the blank.
    {"err_rc_param", "Nieznany parametr w pliku rc: "},
    {"err_rc_line",
        "'%s'\n"
        "Wszystkie linie powinny być w formacie 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
        "'%s'.\n"
        "Brak znaku równości (=).\n"
        "Wszystkie linie powinny być w formacie 'parametr_nazwa=parametr_wartość'."},
    {"err_rc_value",
        "'%s' - brak wartości parametru.\n"
        "Wszystkie linie powinny być w formacie 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs",
        "Dodatkowe źródło zostało podane niepoprawnie:\n"
        "musi składać się z 3 lub 5 wartości oddzielonych przecinkami."},
    {"err_src_args", "Niepoprawna specyfikacja dodatkowego źródła: '%s'"},
    {"err_src_priority",
        "Dodatkowe źródło zostało podane niepoprawnie za pomocą opcji --add-source:\n"
        "musisz podać priorytet z zakresu od 1 do 999."},
    {"err_src_xmlblist", "Opcji --enable-xml-output i --show-os-list nie można używać jednocześnie."},
    {"err_md5_pre", "Nie można obliczyć sumy kontrolnej MD5 pliku %s."},
    {"err_rpmdb_open", "Nie można otworzyć bazy danych RPM."},
    {"err_pkgopen", "Nie udało się zainstalować pakietu %s, ponieważ nie udało się otworzyć pliku pakietu."},
    {"err_pkgread_rpmts", "Nie udało się zainstalować pakietu %s, ponieważ nie udało się odczytać nagłówka pakietu."},
    {"err_pkg_instadd", "Nie udało się zainstalować pakietu %s, ponieważ nie udało się dodać pakietu do transakcji RPM."},
    {"err_rpmtrans_check",
        "Nie udało się zainstalować pakietów:\n"
        "Instalator Talvo nie mógł rozwiązać zależności pakietów."},
    {"err_rpmtrans_err", "Wystąpił błąd podczas instalacji pakietów."},
    {"err_pkgread", "Nie udało się odczytać pliku pakietu %s."},
    // A line of its own above the lines of the failure.
    {"err_ungzip_repodata_primary", "Nie udało się wypakować pliku %s:"},
    {"err_repodata_badnumber", "Niepoprawna forma liczby w pliku %s,  %s."},
    {"err_ungzip_repodata_filelist", "Nie udało się wypakować pliku %s:"},
    {"err_repodata_sync", "Pliki konfiguracyjne repodata %s i %s zawierają listy pakietów, które nie pasują."},
    {"err_repodata_sync2", "Pliki konfiguracyjne repodata %s i %s zawierają listy pakietów, które nie pasują."},
    {"err_repodata_depname",
        "Błąd w repozytorium repodata '%s'. \n"
        "Brak nazwy zależności."},
    {"err_repodata_badcond", "Błąd w repozytorium repodata '%s': nieznany warunek '%s' w opisie zależności."},
    {"err_syscache_open", "Nie udało się otworzyć pliku %s:"},
    {"err_syscache_read", "Nie udało się odczytać opisu pakietów z pliku %s."},
    {"err_no_cm", "Wewnętrzny błąd w SourceSysStd, linia 36: brak obiektu ComponentManager."},
    {"err_bad_prodverfile", "Plik wersji produktu %s jest zniekształcony."},
    {"err_user_lost", "Właśnie zakończyłeś sesję przyciskając Ctrl + D."},
    {"err_bad_keypackages", "Nie udało się sporządzić listy kluczowych pakietów komponentu produktu '%s'."},
    {"err_holdpkgs_list", "W pliku konfiguracyjnym instalatora podano niepoprawne wartości parametru HOLD_PACKAGES."},
    {"err_pupgr_port_old", "Zainstalowany port %s jest starszy niż wersja %s, której wymaga produkt."},
    {"err_sysports_install", "Nie udało się zainstalować systemowej kolekcji portów:"},
    {"err_prodports_install", "Nie udało się zainstalować kolekcji portów produktu:"},
    {"err_show_pkglist", "Nie udało się pokazać listy pakietów."},
    {"err_mkdir", "Nie udało się utworzyć katalogu %s: %s"},
    {"err_empty_comp", "W komponencie %s nie ma pakietów."},
    {"err_rmfile1", "Nie udało się usunąć %s: to nie jest plik."},
    {"err_rmfile2", "Nie udało się usunąć pliku %s: %s"},
    {"err_rmdir", "Nie udało się usunąć katalogu %s: %s"},
    {"err_rename", "Nie udało się zmienić nazwy pliku %s na %s: %s"},
    {"err_copy1", "Nie udało się skopiować pliku %s, ponieważ taki plik nie istnieje."},
    {"err_copy2", "Nie można skopiować pliku %s, ponieważ istnieje katalog %s, a nie plik."},
    {"err_copy3", "Nie udało się skopiować pliku %s do %s, ponieważ plik o takiej nazwie już istnieje."},
    {"err_opendir", "Nie udało się otworzyć katalogu %s: %s"},
    {"err_fileread1", "Nie udało się otworzyć pliku %s: %s."},
    {"err_filewrite1", "Nie udało się otworzyć pliku %s do zapisu: %s."},
    {"err_fileread2", "Nie udało się odczytać pliku %s: %s."},
    {"err_filewrite2", "Nie udało się zapisać do pliku %s: %s."},
    {"err_deb_initobj", "Błąd wewnętrzny: niezgodny typ konfiguratora systemu"},
    {"err_pkginst_up2date", "Narzędzie up2date nie zainstalowało wymaganych pakietów."},
    {"err_pkginst_up2date_exec", "Nie udało się uruchomić narzędzia up2date."},
    {"err_up2date_configure_failed", "Nie udało się skonfigurować narzędzia up2date."},
    {"err_yum_not_found", "Narzędzie Yum nie jest zainstalowane w twoim systemie."},
    {"err_yum_version_unsupported",
        "Wykryto nieobsługiwaną wersję Yum (wymagana to co najmniej 3.2.22).\n"
        "Instalacja nie będzie kontynuowana.\n"
        "Proszę zainstalować aktualizacje w systemie i spróbować ponownie."},
    {"err_yum_no_repos", "Nie ma włączonych repozytoriów Yum. Instalacja nie jest możliwa."},
    {"err_pkginst_yum", "Narzędzie Yum nie zainstalowało wymaganych pakietów."},
    {"err_pkginst_yum_exec", "Nie udało się uruchomić narzędzia Yum."},
    {"err_zypper_not_found", "Narzędzie Zypper nie jest zainstalowane w twoim systemie."},
    {"err_zypper_version_unsupported",
        "Wykryto nieobsługiwaną wersję Zypper (wymagana to co najmniej 0.11.6). \n"
        "Instalacja nie będzie kontynuowana. \n"
        "Proszę zainstalować najnowsze aktualizacje w systemie i spróbować ponownie."},
    {"err_addrepo_zypper", "Nie udało się dodać repozytorium do zypper."},
    {"err_pkginst_zypper", "Narzędzie Zypper nie zainstalowało wymaganych pakietów."},
    {"err_pkginst_zypper_exec", "Nie udało się uruchomić narzędzia Zypper."},
    // An empty line and err_installation_stopped_apt_error follow.
    {"err_installation_stopped", "Instalacja nie będzie kontynuowana"},
    {"err_installation_stopped_apt_error", "Polecenie apt-get zakończyło się niepowodzeniem z następującym komunikatem:"},
    {"err_noquote_closed", "Wartość w cudzysłowie nie jest zamknięta: brak zamykającego cudzysłowu."},
    {"err_open_missingdir", "Nie znaleziono katalogu %s."},
    {"err_prodpkg_read", "Nie udało się odczytać informacji o pakietach produktu."},
    {"err_sysconf_init", "Błąd wewnętrzny: niewłaściwa kolejność wywołanych funkcji."},
    {"err_kxag_emptydta", "Niepoprawna odpowiedź od ZUVidor."},
    {"err_kxag_error", "ZUVidor nie przetworzył żądania."},
    {"err_kxag_emptysys", "Niepoprawna odpowiedź od ZUVidor."},
    {"err_kxag_sendrq", "Nie udało się wysłać żądania do ZUVidor: %s"},
    {"err_kxag_recvans", "Nie udało się odebrać odpowiedzi od ZUVidor: %s"},
    {"err_kxag_parseans", "Niepoprawna odpowiedź od ZUVidor."},
    {"err_kxag_badans", "Niepoprawna odpowiedź od ZUVidor."},
    {"err_kxag_unknans", "Niepoprawna odpowiedź od ZUVidor."},
    {"err_ports_no_template", "Nie znaleziono szablonu pliku konfiguracyjnego %s."},
    {"err_download_mkdir", "Nie udało się utworzyć katalogu %s."},
    {"err_chk_exclusive", "Nie udało się sprawdzić, czy uruchomiona jest inna instancja Instalatora Talvo."},
    {"err_std_fn_not_match_re", "Nazwa pliku %s nie pasuje do regularnego wyrażenia %s."},
    {"err_no_pkg_local_src", "Nie znaleziono pakietu %s w źródle lokalnym."},
    {"err_timezone_not_configured", "Strefa czasowa systemu nie jest skonfigurowana. Skonfiguruj ją za pomocą narzędzia tzsetup."},
    {"err_util_exec", "Nie udało się wykonać narzędzia %s."},
    {"err_component_not_resolved", "Wystąpił wewnętrzny błąd w Instalatorze Talvo, Component, linia 47."},
    {"err_not_float_number", "Podaj liczbę, na przykład 1.5."},
    {"err_not_email", "Proszę określić adres e-mail w formacie user@example.com"},
    {"err_not_domain", "Proszę określić nazwę domeny w formacie subdomain.example.com"},
    {"err_not_hostname", "Proszę określić nazwę domeny (np. example.com) lub adres IP"},
    {"err_not_url", "Proszę określić URL w formie protocol://path"},
    {"err_passwds_missmatch", "Podane hasła nie pasują."},
    {"err_file_create", "Nie udało się utworzyć pliku %s"},
    // Ten lines and a final line feed; the command lines and the path as in
    // English.
    {"err_ssl_strong_recomended",
        "Ostrzeżenie: Zalecamy połączenie z instalatorem bazującym na sieci \n"
        "przez bezpieczne połączenie, aby zapobiec przechwyceniu twojego hasła \n"
        " administracyjnego przez osobę trzecią. Aby to zrobić, wydaj \n"
        "polecenie installer_file_name --web-interface --ssl-cert\n"
        " /root/my_server_cert.pem, gdzie /root/my_server_cert.pem jest ścieżką \n"
        "do pliku certyfikatu SSL, którego użyjesz do zabezpieczenia połączeń \n"
        "z Talvo. Powinien to być ważny certyfikat SSL \n"
        "zakupiony w urzędzie certyfikacji lub certyfikat SSL podpisany przez siebie.\n"
        "Jeśli rozumiesz zagrożenia bezpieczeństwa i nie chcesz używać bezpiecznego \n"
        "połączenia, wydaj polecenie installer_file_name --web-interface --without-ssl.\n"},
    {"err_param_invalid", "Nie udało się zastosować ustawienia '%s' z powodu niepoprawnej wartości ('%s')"},
    {"param_path_not_valid", "Podana ścieżka jest niepoprawna."},
    {"param_path_not_full", "Podana ścieżka nie jest pełna. Proszę podać pełną ścieżkę."},
    {"param_path_not_directory", "Podana ścieżka nie jest katalogiem."},
    {"param_path_contains_invalid_characters",
        "Podana ścieżka zawiera nieobsługiwane znaki. Obsługiwane są tylko znaki alfabetu łacińskiego."},
    {"param_path_not_exists", "Podana ścieżka nie istnieje."},
    {"param_password_too_short", "Podane hasło jest za krótkie. Hasło powinno mieć co najmniej %s znaki/ów."},
    {"param_password_too_long", "Podane hasło jest za długie. Hasło powinno mieć nie więcej niż %s znaki/ów."},
    {"param_password_contains_invalid_characters", "Podane hasło zawiera nieobsługiwane symbole."},
    {"param_password_policy_not_valid", "Podane zasady haseł są niepoprawne."},
    {"param_password_policy_too_short", "Podane hasło jest za krótkie dla zasad haseł systemu."},
    {"param_password_policy_too_long", "Podane hasło jest za długie dla zasad haseł systemu."},
    {"param_password_policy_too_simple",
        "Podane hasło jest zbyt proste dla zasad haseł systemu.\n"
        "Używaj liter obu wielkości, cyfr i innych znaków."},
    {"param_password_validation_failed", "Nie udało się zweryfikować podanego hasła z nieznanego powodu."},
    {"err_prep_actions_failed",
        "Wystąpił błąd podczas wykonywania akcji instalacji PREP (szczegóły w logu). Instalacja została wycofana."},
    {"err_post_actions_failed", "Wystąpił błąd podczas wykonywania akcji instalacji POST (szczegóły w logu)."},
    {"err_examine_launch_failed", "Nie udało się uruchomić skryptu sprawdzającego '%s'."},
    // Follows err_stopped_by_user on the same message line.
    {"err_examine_stopped",
        "\n"
        "Rozwiąż wszystkie znalezione problemy i uruchom Instalator Talvo ponownie."},
    {"err_custom_installation_in_non_interactive_mode",
        "--installation-type Custom nie jest dozwolony w trybie nieinteraktywnym. Aby wykonać instalację "
        "niestandardową, użyj opcji --install-component."},
    {"err_not_root", "Instalator Talvo powinien zostać wykonany z uprawnieniami podstawowymi (root)."},
    {"err_radiogroup_multiselect",
        "Komponenty %s i %s należą do tej samej grupy radiogroup i nie mogą zostać wybrane jednocześnie."},
    {"err_retry_arg", "Niepoprawny argument opcji %s: powinna to być dodatnia liczba całkowita"},
    {"err_no_installed_product", "Nie ma zainstalowanych produktów."},
    {"err_ext_catalog_feed_dwnld",
        "Nie udało się pobrać danych katalogu rozszerzeń z URL %s:\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "Nie udało się przetworzyć danych katalogu rozszerzeń: %s."},
    {"err_ext_catalog_feed_parse_item", "Nie udało się przetworzyć elementu danych katalogu rozszerzeń: %s."},
    {"err_ext_catalog_collect_packages", "Nie udało się zebrać pakietów katalogu rozszerzeń: %s."},
    // The next text follows after the blank on the same line.
    {"err_cmd_upgrade_no_smth", "Polecenie 'upgrade' wymaga wyraźnie określonego wydania. "},
    {"err_cmd_upgrade_no_product",
        "Zacznij od dodania do linii polecenia ID produktu, do którego chcesz podnieść parametry, z powyższej "
        "tabeli lub z danych wyjściowych polecenia 'list'."},
    {"err_cmd_upgrade_no_release",
        "Upewnij się, że w linii polecenia jest ID produktu i wersja wydania albo ID wydania. Możliwe wartości "
        "znajdziesz w powyższej tabeli lub w danych wyjściowych polecenia 'list'."},
    {"err_opt_conflict", "Opcji '--%s' i '--%s' nie można podać razem"},
    {"err_opt_requires", "Opcja '--%s' wymaga podania opcji '--%s'"},
    {"err_opt_list_requires_exact_release",
        "Opcje --presets, --components i --options wymagają podania dokładnego wydania jako ID wydania albo "
        "ID produktu i wersji"},
    {"err_opt_version_requires_prod_id", "Aby określić wydanie, wraz z wersją '%s' należy podać ID produktu"},
    {"err_opt_no_rel_for_version_in_prod_id", "Nie można znaleźć wydania w wersji '%s' w produkcie '%s'"},
    {"err_opt_no_rel_id", "Nie można znaleźć wydania z ID '%s'"},
    {"err_opt_only_prod_id_selector", "Dla polecenia '%s' dozwolony jest tylko selektor ID produktu."},
    {"err_opt_no_installed_prods",
        "Nie ma jeszcze zainstalowanych produktów. Użyj polecenia 'install' by zainstalować pierwszy produkt."},
    {"err_opt_panel_only_requires_talvo", "Opcja --panel-only wymaga selektora ID produktu '%s', podano: '%s'"},
    {"err_opt_need_prod_id",
        "Podaj produkt do zmiany, dodając selektor ID produktu do linii polecenia. Obecnie zainstalowane są "
        "następujące produkty: %s."},
    {"err_opt_unknown_command",
        "Nieznane polecenie: '%s'\n"
        "Użyj polecenia 'help' bez argumentów by uzyskać listę dostepnych poleceń."},
    {"err_opt_parse_add",
        "Uruchom Talvo Installer za pomocą 'help %s -v' opcji by uzyskać szczegóły opcji dostępnych z tym poleceniem."},
    // The selector texts end with a full stop and a blank: the next text follows.
    {"err_opt_selector_no_match",
        "Selektor '%s' nie pasuje do żadnego ID produktu, ID wydania, poziomu wydania ani wersji wydania. "},
    {"err_opt_selector_ambigous", "Selektor '%s' jest dwuznaczny. "},
    {"err_opt_selector_use_list", "Użyj polecenia 'list' lub 'list-all' by sporządzić listę znanych jednostek."},
    {"err_opt_selector_multiple_prod_ids", "Nie można wybrać wielu produktów w tym samym czasie: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Nie można wybrać wielu ID wydań w tym samym czasie: %s. "},
    {"err_opt_selector_multiple_versions", "Nie można wybrać wielu wersji w tym samym czasie: %s. "},
    {"err_opt_selector_rel_id_and_version", "Nie można wybrać ID wydania '%s' i wersji '%s' w tym samym czasie. "},
    {"err_opt_selector_only_one", "Proszę podać tylko jedną z nich w linii polecenia."},
    {"err_opt_show_options_wo_components", "Opcja --show-options jest używana tylko z --show-components"},
    {"err_opt_repatch_skip_patch_conflict", "Opcje --reinstall-patch (lub --repatch) i --skip-patch wykluczają się wzajemnie"},
    {"err_opt_int_uninst_wo_rm_everything", "Opcja --interactive-uninstall jest używana tylko z --remove-everything"},
    {"err_prod_ver_already_installed",
        "Wersja %s produktu '%s' jest już zainstalowana. Użyj polecenia 'update' by zaktualizować lub polecenia "
        "'add' by zainstalować dodatkowe komponenty."},
};

} // namespace

// Only the rows of kTexts are handed on, so a key absent from the table gets no Polish text from
// this call. The name kTexts means the array of this file, since the unnamed namespace hides it
// from other translation units, and the template is instantiated for exactly this array. Rows can
// be added or moved without touching this line, but the table has to stay a namespace-scope
// constant to be valid as a template argument. The texts are UTF-8, so their length in bytes
// exceeds the number of letters: "są" is two letters and three bytes.
void fillMessages_pl_PL_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
