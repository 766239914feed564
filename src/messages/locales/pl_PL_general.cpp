/*
 * Supplies the Polish wording for the installer's general messages by adding key and text pairs to
 * a message map that the caller passes in. The pairs stand in two constant tables: one for
 * command-line help, whose keys all start with usage_, and one for everything shown while the
 * program runs. The single function at the end hands both tables to the shared template in one
 * call, so a new entry needs no further code. Placeholders differ by table: help texts use
 * numbered ones such as %1%, which may repeat or change order, while the runtime texts use %s and
 * %.2f, which take their arguments in sequence.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Polish general texts: console, wizard, progress, reports and the
// command-line help. UTF-8, as the build's execution character set is.
//
// Punctuation and quotes are the ASCII ones of the English texts, and the
// blanks at the ends of a text are those of its English text, so that what a
// caller joins to a text reads as in English. The product word is never
// declined: "Instalator Talvo", "Instalatora Talvo".

namespace {

// The command-line help. The legacy help sections have a Polish layout: a
// description follows its option after one or two blanks, and its further
// lines stand either in the English description column or a few blanks in,
// under the option; lines are not wrapped to the English width.
constexpr MessageEntry kUsageTexts[] = {
    {"usage_header",
        "Użycie: Instalator [OPCJE]\n"
        "\n"
        "Uruchom Talvo Installer bez opcji by zacząć jako interaktywny kreator Wizard.\n"
        "\n"},
    {"usage_download",
        " Pobierz opcje:\n"
        "    --source <URL lub ścieżka bezwględna>\n"
        "                         Źródło instalacji: URL serwera lustrzanego z pakietami lub bezwzględna ścieżka\n"
        "                         do katalogu, który zawiera plik products.inf3 najwyższego poziomu.\n"
        "                         Domyślnie Talvo Installer pobiera produkty z oficjalnego serwera\n"
        "                         aktualizacji Talvo.\n"
        "\n"
        "                         Przykładowe wartości:\n"
        "                           https://updates.talvo.example/\n"
        "                           /root/orventhal/\n"
        "                           https://updates-win.talvo.example/\n"
        "                           C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <dir>  Katalog, w którym zapisywane są pobrane pakiety i pliki. Katalog zostanie\n"
        "                         utworzony, jeśli nie istnieje.\n"
        "\n"
        "                         Przykładowa wartość:\n"
        "                           /root/orventhal/\n"
        "\n"
        "    --download-retry-count <number>\n"
        "                         Maksymalna liczba ponownych prób nieudanego pobierania.\n"
        "                         Liczba musi być dodatnia.\n"
        "\n"},
    {"usage_proxy",
        " Opcje serwera proxy:\n"
        "    --proxy-host <host>  Nazwa domeny lub adres IP serwera proxy HTTP(S).\n"
        "\n"
        "    --proxy-port <port>  Numer portu serwera proxy.\n"
        "\n"
        "    --proxy-user <user>  Ustaw nazwę użytkownika do autoryzacji na serwerze proxy.\n"
        "\n"
        "    --proxy-password <password>  Ustaw hasło do autoryzacji na serwerze proxy.\n"
        "\n"},
    {"usage_selectors",
        " Opcje wybierania prroduktu i jego wersji:\n"
        "    --select-product-id <product id>  Wybierz produkt, do którego odnoszą się kolejne opcje.\n"
        "      Ta opcja musi zostać podana przed --select-release-id, --select-release-latest\n"
        "      i --select-release-current.\n"
        "      Przykład: --select-product-id talvo\n"
        "\n"
        "    --select-release-id <release id>  Wybierz wydanie o podanym ID. Aby zobaczyć ID wydań,\n"
        "      użyj opcji --show-releases lub --show-all-releases.\n"
        "      Przykład: --select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest  Wybierz najnowsze wydanie produktu dostępne dla twojego systemu\n"
        "      operacyjnego. Wydania z poziomów innych niż wybrane nie są brane pod uwagę.\n"
        "\n"
        "    --select-release-current  Wybierz aktualnie zainstalowane wydanie produktu.\n"
        "\n"
        "    --tier <tiers>  Pokaż i wybieraj tylko wydania z podanych poziomów wydania. Kilka poziomów\n"
        "      oddziel przecinkami.\n"
        "      Przykład:\n"
        "      --tier stable,release,testing\n"
        "\n"
        "    --all-versions  Pokaż wszystkie wersje produktu, bez filtrowania według poziomu wydania.\n"
        "      Od wersji 2.9 Talvo Installera każda wersja produktu należy do jednego lub kilku poziomów\n"
        "      wydania. Domyślnie pokazywane są tylko najnowsze wersje z poziomów\n"
        "      \"stable,release,current\" oraz wersja zainstalowana. Użyj tej opcji, aby zobaczyć\n"
        "      również pozostałe wersje.\n"
        "\n"},
    {"usage_install",
        " Opcje  instalacji produktu i komponentów:\n"
        "    --installation-type <type name>  Zainstaluj produkt z podanym typem instalacji, czyli\n"
        "                         wcześniej określonym zestawem komponentów. Typ instalacji wybiera\n"
        "                         komponenty do zainstalowania, więc nie musisz podawać ich pojedynczo.\n"
        "                         Aby zobaczyć typy instalacji, użyj opcji --show-installation-types.\n"
        "\n"
        "                         Przykłady:\n"
        "                         1) zainstaluj zestaw komponentów Typical najnowszego wydania Talvo:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --installation-type Typical\n"
        "                         2) zainstaluj wszystkie komponenty Talvo TALVO_7_4_12:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --installation-type Full\n"
        "\n"
        "    --install-component <komponent id>  Zainstaluj podany komponent. Powtórz opcję, aby\n"
        "                         zainstalować kilka komponentów.\n"
        "\n"
        "                         Przykłady:\n"
        "                         1) zainstaluj Talvo TALVO_7_4_12 z komponentami panel, phpgroup\n"
        "                         i web-hosting:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --install-component panel \\\n"
        "                           --install-component phpgroup \\\n"
        "                           --install-component web-hosting\n"
        "                         2) dodaj obsługę Javy do zainstalowanego wydania Talvo:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --install-component java\n"
        "\n"
        "    --set-option <setting_name>=<setting_value>  Ustaw wartość ustawienia instalacji\n"
        "                         instalowanych komponentów. Aby zobaczyć ustawienia komponentów i ich\n"
        "                         wartości, użyj opcji --show-components i --show-options.\n"
        "\n"},
    {"usage_remove",
        " Opcje usuwania produktu i komponentów:\n"
        "    --remove-component <id komponentu>  Usuń podany komponent zainstalowanego produktu.\n"
        "      Powtórz opcję, aby usunąć kilka komponentów.\n"
        "      Przykłady:\n"
        "      1) usuń Horde Webmail z zainstalowanego Talvo:\n"
        "      --select-product-id talvo --select-release-current \\\n"
        "      --remove-component horde\n"
        "      2) zastąp qmail przez postfix w zainstalowanym Talvo:\n"
        "      --select-product-id talvo --select-release-current \\\n"
        "      --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  Usuń produkt ze wszystkimi jego komponentami. Używaj razem\n"
        "      z --select-product-id. Przykład:\n"
        "      --select-product-id talvo --remove-everything\n"
        "      Ważne: dane usuniętych komponentów mogą zostać utracone. Przed usunięciem produktu\n"
        "      wykonaj kopię zapasową swoich danych.\n"
        "\n"},
    {"usage_upgrade",
        " opcje podnoszenia i aktualizowania produktu:\n"
        "    --upgrade-installed-components  Zaktualizuj zainstalowane komponenty produktu do wybranego\n"
        "      wydania lub podnieś ich parametry, gdy wybrane wydanie jest nowsze od zainstalowanego.\n"
        "      Komponenty, które nie są zainstalowane, nie są dodawane; aby je dodać, użyj\n"
        "      --install-component.\n"
        "      Przykłady:\n"
        "      1) zaktualizuj zainstalowane wydanie Talvo:\n"
        "      --select-product-id talvo --select-release-current \\\n"
        "      --upgrade-installed-components\n"
        "      2) podnieś parametry zainstalowanego Talvo do TALVO_7_4_12:\n"
        "      --select-product-id talvo \\\n"
        "      --select-release-id TALVO_7_4_12 \\\n"
        "      --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch  Zastosuj ponownie najnowszą łatkę produktu, także gdy jest już\n"
        "      zainstalowana. Używaj, gdy pliki łatki zostały uszkodzone lub zmienione ręcznie.\n"
        "      Przykład:\n"
        "      --select-product-id talvo --select-release-current \\\n"
        "      --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_no_warn",
        " opcje wygaszania ostrzeżeń:\n"
        "    --no-space-check     Zainstaluj pakiety bez sprawdzania, czy jest wystarczająco dużo wolnej\n"
        "                         przestrzeni dyskowej.\n"
        "\n"
        "    --skip-components-check\n"
        "                         Nie uruchamiaj skryptów, które sprawdzają komponenty i środowisko przed\n"
        "                         instalacją lub podniesieniem parametrów. Problemy, które znalazłyby\n"
        "                         skrypty, mogą uszkodzić twoje dane. Używaj tej opcji ostrożnie i tylko\n"
        "                         wtedy, gdy wiesz, że te problemy nie dotyczą twojego serwera.\n"
        "\n"},
    {"usage_list",
        " Opcje do wyliczenia jednostek dostepnych w źródle instalacji:\n"
        "    --show-releases  Pokaż najnowsze wydania produktów dostępnych do instalacji. Używaj razem\n"
        "                         z --select-product-id, aby pokazać tylko wydania jednego produktu.\n"
        "\n"
        "    --show-all-releases  Pokaż wszystkie wydania wszystkich produktów, które udostępnia źródło\n"
        "                         instalacji, także wydania niedostępne dla twojego systemu operacyjnego.\n"
        "\n"
        "    --show-os-list  Pokaż systemy operacyjne, dla których dostępne jest wybrane wydanie.\n"
        "                         Używaj razem z --select-product-id i --select-release-id.\n"
        "\n"
        "    --show-installation-types  Pokaż typy instalacji (wcześniej określone zestawy komponentów)\n"
        "                         wybranego wydania. Używaj razem z --select-product-id i jedną z opcji,\n"
        "                         które wybierają wydanie, na przykład:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --show-installation-types\n"
        "\n"
        "    --show-components  Pokaż komponenty wybranego wydania i to, czy każdy z nich jest\n"
        "                         zainstalowany. Używaj razem z --select-product-id i jedną z opcji,\n"
        "                         które wybierają wydanie.\n"
        "\n"
        "    --show-options  Pokaż ustawienia instalacji komponentów. Używaj tylko razem\n"
        "                         z --show-components. Aby zmienić ustawienie, użyj opcji --set-option\n"
        "                         podczas instalacji lub aktualizacji produktu.\n"
        "\n"
        "    --show-packages  Pokaż pakiety, które wybrana operacja zainstaluje, zaktualizuje lub usunie.\n"
        "                         Są one oznaczone odpowiednio [I], [U] i [R]. Używaj razem z opcjami,\n"
        "                         które wybierają wydanie i operację, na przykład:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_automation",
        " Opcje interakcji z innym programowaniem i automatycznymi aktualizacjami:\n"
        "    --enable-xml-output  Zapisz wyniki jako XML. Kod wyjścia to zawsze zero, a błędy są\n"
        "                         zgłaszane w danych wyjściowych XML.\n"
        "\n"
        "    --query-status  Sprawdź, czy Instalator Talvo jest uruchomiony. Kody wyjścia:\n"
        "                           0 - Instalator Talvo jest bezczynny\n"
        "                           1 - Instalator Talvo jest uruchomiony i zajęty\n"
        "                         Z --enable-xml-output status jest zapisywany jako XML. Opcja niczego\n"
        "                         nie zmienia na serwerze i można jej używać podczas innej instalacji.\n"
        "\n"
        "    --check-updates  Sprawdź, czy dla wybranego produktu są dostępne aktualizacje. Używaj razem\n"
        "                         z --select-product-id. Opcja nadaje się do regularnego sprawdzania\n"
        "                         uruchamianego przez cron.\n"
        "                         Przykład:\n"
        "                           --select-product-id talvo --check-updates \\\n"
        "                           --enable-xml-output\n"
        "\n"
        "    --no-daemon  Nie odłączaj się od terminala, gdy wyniki są zapisywane jako XML. Domyślnie\n"
        "                         Instalator Talvo z --enable-xml-output kontynuuje instalację w tle.\n"
        "\n"},
    {"usage_web",
        " opcje interfejsu WWW:\n"
        "    --web-interface  Uruchom interfejs WWW Instalatora Talvo.\n"
        "\n"
        "    --ssl-cert <file.pem>  Użyj certyfikatu SSL z podanego pliku do zabezpieczenia połączeń\n"
        "      z interfejsem WWW.\n"
        "\n"
        "    --without-ssl  Zezwól na połączenia z interfejsem WWW bez SSL. Twoje hasło może wtedy\n"
        "      zostać przechwycone. Zalecamy korzystanie z bezpiecznego połączenia.\n"
        "\n"},
    {"usage_override",
        " opcje nadpisania wykrytego środowiska systemu operacyjnego:\n"
        "    --override-os-name <arg>  Użyj podanej nazwy systemu operacyjnego zamiast wykrytej.\n"
        "      Razem z pozostałymi opcjami tej sekcji pozwala zobaczyć produkty dostępne dla innego\n"
        "      systemu operacyjnego.\n"
        "\n"
        "    --override-os-vendor <arg>  Użyj podanego dostawcy systemu operacyjnego zamiast wykrytego.\n"
        "\n"
        "    --override-os-version <arg>  Użyj podanej wersji systemu operacyjnego zamiast wykrytej.\n"
        "\n"
        "    --override-os-arch <arg>  Użyj podanej architektury zamiast wykrytej.\n"
        "\n"
        "    --override-environment <arg>  Użyj podanego środowiska zamiast wykrytego. Możliwe\n"
        "      wartości: 'dedicated', 'kx'.\n"
        "      Ważne: instalacja produktów dla innego środowiska niż wykryte może sprawić, że nie\n"
        "      będą działać.\n"
        "\n"},
    {"usage_console",
        " Opcje interfejsu użytkownika interaktywnej konsoli:\n"
        "    --no-clear  Nie czyść ekranu między stronami kreatora.\n"
        "\n"},
    {"usage_feedback",
        " Opcje kontroli informacji zwrotnej:\n"
        "    --enable-feedback  Pozwól Instalatorowi Talvo wysyłać do producenta Talvo informacje\n"
        "      o problemach, które występują podczas instalacji i podnoszenia parametrów. Informacje te\n"
        "      pomagają ulepszać produkty. Nie są wysyłane żadne dane osobowe. Możesz zmienić swój\n"
        "      wybór za pomocą --disable-feedback.\n"
        "\n"
        "    --disable-feedback  Nie wysyłaj informacji o problemach z instalacją i podnoszeniem\n"
        "      parametrów. Instalator Talvo zapamiętuje twój wybór i nie pyta o niego ponownie. Możesz\n"
        "      w każdej chwili zmienić swój wybór za pomocą --enable-feedback.\n"
        "\n"},
    {"usage_logging",
        " Opcje kontoli logowania:\n"
        "    --notify-email <email>  Wyślij raport na podany adres e-mail, gdy Instalator Talvo\n"
        "      zakończy pracę.\n"
        "\n"
        "    --truncate-log  Wyczyść plik logu przy każdym uruchomieniu Instalatora Talvo.\n"
        "\n"
        "    --separate-log  Używaj nowego pliku logu przy każdym uruchomieniu Instalatora Talvo.\n"
        "\n"
        "    --debug  Zapisuj szczegółowe informacje diagnostyczne w pliku logu.\n"
        "\n"},
    {"usage_help",
        " Opcje uzyskania informacji o Talvo Installer:\n"
        "    --version  Pokaż wersję Instalatora Talvo.\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options  Pokaż tę stronę pomocy.\n"
        "\n"},
    {"usage_obsolete",
        " Przestarzałe opcje:\n"
        "    --disable-talvo-sys-updates  Nie używaj serwerów aktualizacji Talvo do aktualizacji pakietów\n"
        "      systemu operacyjnego. Zamiast tego używaj źródeł aktualizacji dostawcy systemu operacyjnego.\n"
        "\n"
        "    --install-everything  Zainstaluj wszystkie komponenty produktu. Zamiast tego używaj\n"
        "      '--installation-type Full', gdy produkt udostępnia typ instalacji 'Full'.\n"
        "\n"
        "    --mirror-os <id>  Skopiuj kompilację dla podanego systemu operacyjnego z wydania wybranego\n"
        "      opcją --select-release-id do katalogu docelowego, tak aby katalog mógł służyć jako źródło\n"
        "      instalacji. Opcję można powtarzać. Zalecamy używanie zamiast niej narzędzia Talvo Mirror\n"
        "      Setup Tool. Szczegóły: https://kb.talvo.example/4104 .\n"
        "\n"
        "    --add-source <typ,priorytet,url[,username,environment variable with password]>\n"
        "      Dodaj źródło pakietów systemu operacyjnego. Typ to repodata lub directory; priorytet to\n"
        "      liczba od 1 do 999 (999 to najwyższy priorytet). Gdy źródło wymaga uwierzytelnienia,\n"
        "      podaj nazwę użytkownika i nazwę zmiennej środowiskowej, która zawiera hasło. Źródło jest\n"
        "      używane razem z repozytoriami produktu. Przykład:\n"
        "      --add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "    --show-additional-source-types  Pokaż typy dodatkowych źródeł, które przyjmuje\n"
        "      --add-source.\n"
        "\n"
        "    --show-additional-sources  Pokaż dodatkowe źródła skonfigurowane w pliku konfiguracyjnym\n"
        "      i w linii polecenia, z ich typami i priorytetami.\n"
        "\n"
        "    --disable-major-updates  Nie instaluj w trybie wsadowym aktualizacji, które są dużymi\n"
        "      aktualizacjami. Takie aktualizacje są zgłaszane i pomijane.\n"
        "\n"
        "    --allow-kernel-install  Zezwól na instalację pakietu jądra. Po zainstalowaniu jądra musisz\n"
        "      ponownie uruchomić serwer. Niektórych wersji produktu nie można zainstalować bez tej opcji.\n"
        "\n"
        "    --install-system-only  Zainstaluj tylko pakiety systemu operacyjnego wymagane przez produkt,\n"
        "      bez komponentów produktu. Używaj, aby przygotować serwer do późniejszej instalacji.\n"
        "\n"},
    {"usage_end",
        "Patrz 'installer help', aby uzyskać informacje o interfejsie opartym na poleceniach.\n"
        "Jeśli powyższe polecenie zakończy się błędem, pobierz najnowszą wersję Talvo Installera\n"
        "ze strony https://www.talvo.example/.\n"},
    {"usage_commands",
        "Użycie: POLECENIE Instalatora[OPCJE]\n"
        "\n"
        "Zainstaluj, zaktualizuj lub podnieś parametry Talvo.\n"
        "Jeśli nie podano polecenia, Instalator Talvo uruchomi się w trybie interaktywnym.\n"
        "\n"
        "Polecenia:\n"
        "    list  Pokaż dostępne produkty, wydania, komponenty lub wcześniej określone ustawienia\n"
        "    list-all  Pokaż wszystkie produkty i wydania\n"
        "    install  Zainstaluj produkt\n"
        "    update  Zaktualizuj zainstalowany produkt\n"
        "    add  Dodaj komponenty do zainstalowanego produktu\n"
        "    remove  Usuń komponenty z zainstalowanego produktu\n"
        "    upgrade  Podnieś parametry zainstalowanego produktu\n"
        "    version  Pokaż informacje o wersji Instalatora Talvo\n"
        "    help  Pokaż pomoc dla danego polecenia lub wylicz wszystkie polecenia\n"
        "\n"
        "Patrz 'installer help COMMAND', aby uzyskać więcej informacji o konkretnym poleceniu.\n"
        "Patrz 'installer --help-options', aby poznać rozszerzony interfejs oparty na opcjach.\n"},
    {"usage_cmd_prefix", "Użycie: instalator "},
    {"usage_cmd_version", "Pokaż informacje o wersji Instalatora Talvo."},
    {"usage_cmd_help", "Pokaż pomoc dla danego polecenia lub wylicz wszystkie polecenia."},
    {"usage_cmd_list_all", "Wylicz wszystkie produkty i wydania dostępne w źródle instalacji."},
    {"usage_cmd_list",
        "Wylicz jednostki dostępne dla bieżącego systemu operacyjnego: produkty, wydania, komponenty "
        "lub wcześniej określone ustawienia."},
    {"usage_cmd_list_tail",
        "Przykłady:\n"
        "Wylicz dostępne produkty:\n"
        "list\n"
        "Wylicz najnowsze dostępne wydania Talvo z domyślnych poziomów:\n"
        "list %1%\n"
        "Wylicz wszystkie dostępne wydania Talvo:\n"
        "list %1% all\n"
        "Wylicz najnowsze dostępne wydanie próbne Talvo (z poziomu 'testing'):\n"
        "list %1% testing\n"
        "Wylicz komponenty w Talvo %2% (wybranym przez ID produktu i wersję):\n"
        "list %1% %2%\n"
        "Wylicz wcześniej określone ustawienia instalacji w Talvo %2% (wybranym przez ID wydania):\n"
        "list %3% --presets\n"},
    {"usage_cmd_install", "Zainstaluj produkt, używając określonego zestawu komponentów."},
    {"usage_cmd_install_tail",
        "Przykłady:\n"
        "Zainstaluj zalecany zestaw komponentów najnowszego ogólnie dostępnego wydania Talvo:\n"
        "install\n"
        "Zainstaluj najnowsze dostępne wydanie próbne Talvo:\n"
        "install testing\n"
        "Zainstaluj Talvo %2% (wybrane przez wersję):\n"
        "install %1% %2%\n"
        "Zainstaluj pełny zestaw komponentów Talvo bez obsługi Javy i Horde Webmail\n"
        "(wydanie jest wybrane przez ID):\n"
        "install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Podnieś parametry zainstalowanego produktu."},
    {"usage_cmd_upgrade_tail",
        "Przykłady:\n"
        "Podnieś parametry do Talvo %2% (wybranego przez ID produktu i wersję):\n"
        "upgrade %1% %2%\n"
        "Podnieś parametry do Talvo %2% (wybranego przez ID wydania):\n"
        "upgrade %3%\n"
        "Podnieś parametry do najnowszego dostępnego stabilnego wydania Talvo:\n"
        "upgrade %1% stable\n"},
    {"usage_cmd_update", "Zaktualizuj zainstalowany produkt i zastosuj najnowszą wersję łatki."},
    {"usage_cmd_update_tail",
        "Przykłady:\n"
        "Zainstaluj najnowsze dostępne aktualizacje wszystkich zainstalowanych produktów:\n"
        "update\n"
        "Zaktualizuj instalację Talvo i zastosuj najnowszą wersję łatki:\n"
        "update %1%\n"
        "Zaktualizuj Talvo i zainstaluj ponownie najnowszą wersję łatki:\n"
        "update %1% --repatch\n"
        "Zainstaluj tylko aktualizacje Talvo, bez aktualizowania innych usług zarządzanych przez Talvo,\n"
        "jeśli to możliwe (dotyczy tylko produktu '%1%'):\n"
        "update --panel-only\n"},
    {"usage_cmd_add", "Dodaj komponenty do zainstalowanego produktu."},
    {"usage_cmd_remove", "Usuń komponenty z zainstalowanego produktu."},
    {"usage_cmd_add_remove_tail", "PRODUKT musi zostać podany, chyba że zainstalowany jest tylko jeden produkt.\n"},
    {"usage_selector",
        "Każdy selektor jest jednym z poniższych:\n"
        "ID produktu, np. '%1%'\n"
        "poziom wydania, np. 'stable' lub 'all', aby nie filtrować według poziomu\n"
        "wersja wydania, np. '%2%'\n"
        "ID wydania, np. '%3%'\n"
        "\n"
        "Użyj polecenia 'list', aby sprawdzić, które selektory są poprawne.\n"},
    {"usage_components",
        "Opcje, które przyjmują KOMPONENTY, mają wiele wartości.\n"
        "Wszystkie poniższe przykłady użycia są poprawne:\n"
        "  --components postfix --components dovecot\n"
        "  --components postfix dovecot\n"
        "  --components postfix,dovecot\n"},
    {"usage_product",
        "PRODUKT jest selektorem ID produktu, np. '%1%'.\n"
        "Użyj polecenia 'list', aby sprawdzić, które ID produktów są poprawne.\n"},
    {"usage_verbose", "Aby zobaczyć pełną listę dostępnych opcji, dodaj '--verbose' lub '-v' do linii polecenia."},
    {"usage_hdr_command_opts", "Opcje poleceń"},
    {"usage_hdr_general_opts", "Opcje ogólne"},
    {"usage_hdr_download_opts", "Pobierz opcje"},
    {"usage_hdr_proxy_opts", "Opcje proxy"},
    {"usage_hdr_patch_opts", "Opcje łatek"},
    {"usage_hdr_skip_opts", "Opcje wyłączania aspektów zachowania"},
    {"usage_hdr_env_opts", "Opcje unieważniania wykrytego środowiska systemu operacyjnego"},
    {"usage_opt_source",
        "Źródło instalacji: URL serwera lustrzanego lub bezwzględna ścieżka do katalogu zawierającego plik "
        "products.inf3 najwyższego poziomu"},
    {"usage_opt_target", "Katalog do przechowywania tymczasowych pobranych plików"},
    {"usage_opt_tries", "Maksymalna liczba ponownych prób operacji pobierania"},
    {"usage_opt_ext", "URL punktu końcowego katalogu rozszerzeń Talvo"},
    {"usage_opt_proxy_host", "Nazwa domeny lub adres IP serwera proxy HTTP(S)"},
    {"usage_opt_proxy_port", "Numer portu serwera proxy"},
    {"usage_opt_proxy_user", "Nazwa użytkownika serwera proxy"},
    {"usage_opt_proxy_pass", "Hasło użytkownika serwera proxy"},
    {"usage_opt_repatch", "Wymuś ponowne zastosowanie najnowszej wersji łatki"},
    {"usage_opt_skip_patch", "Nie stosuj łatki"},
    {"usage_opt_skip_examine", "Nie uruchamiaj skryptów sprawdzających środowisko i stan produktu"},
    {"usage_opt_skip_gpg", "Nie weryfikuj podpisów GPG pakietów"},
    {"usage_opt_skip_cleanup", "Nie czyść repozytoriów pakietów przy wyjściu"},
    {"usage_opt_no_self_upgrade", "Nie pozwalaj Instalatorowi Talvo na samodzielne podniesienie ani obniżenie parametrów"},
    {"usage_opt_help", "Pokaż ten komunikat pomocy"},
    {"usage_opt_xml",
        "Formatuj dane wyjściowe jako XML. W tym trybie kod wyjścia to zawsze zero, a wszystkie błędy są "
        "zgłaszane jako część XML"},
    {"usage_opt_debug", "Maksymalna szczegółowość pliku logu"},
    {"usage_opt_truncate_log", "Czyść plik logu na każdym startupie Instalatora Talvo"},
    {"usage_opt_separate_log", "Używaj nowego pliku logu na każdym startupie Instalatora Talvo"},
    {"usage_opt_email", "Adres e-mail, na który zostanie wysłany raport po zakończeniu pracy Instalatora Talvo"},
    {"usage_opt_verbose", "Pokaż bardziej szczegółowy komunikat pomocy"},
    {"usage_opt_completion", "Wypisz listę opcji czytelną dla maszyn zamiast komunikatu pomocy dla polecenia"},
    {"usage_opt_override_os_name", "Nadpisz wykrytą nazwę systemu operacyjnego"},
    {"usage_opt_override_os_vendor", "Nadpisz wykrytego dostawcę systemu operacyjnego"},
    {"usage_opt_override_os_version", "Nadpisz wykrytą wersję systemu operacyjnego"},
    {"usage_opt_override_os_arch", "Nadpisz wykrytą architekturę systemu operacyjnego"},
    {"usage_opt_override_env", "Nadpisz wykryte środowisko (możliwe wartości: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Pokaż nazwy dostępnych wcześniej określonych ustawień instalacji"},
    {"usage_opt_list_components", "Pokaż dostępne komponenty i stan ich instalacji"},
    {"usage_opt_list_options", "Pokaż ustawienia instalacji dostępne dla każdego komponentu"},
    {"usage_opt_dry_run",
        "Nie wykonuj operacji naprawdę. Zamiast tego pokaż pakiety, które zostaną zainstalowane, "
        "zaktualizowane lub usunięte, oznaczone odpowiednio [I], [U] i [R]"},
    {"usage_opt_install_preset",
        "Zainstaluj wcześniej określony zestaw komponentów. Użyj polecenia 'list' z opcją '--presets', "
        "aby sprawdzić dostępne ustawienia"},
    {"usage_opt_install_with", "Dodaj komponenty do wybranych ustawień"},
    {"usage_opt_install_without", "Odejmij komponenty od wybranych ustawień"},
    {"usage_opt_install_components", "Zainstaluj podane komponenty"},
    {"usage_opt_install_options",
        "Zmień ustawienia komponentów produktu. Użyj polecenia 'list' z opcją '--options', aby sprawdzić "
        "dostępne ustawienia"},
    {"usage_opt_update_panel_only", "Aktualizuj tylko pakiety Talvo, w miarę możliwości bez aktualizacji usług zewnętrznych"},
    {"usage_opt_addremove_components", "Dodaj lub usuń podane komponenty"},
};

// Placeholders here carry no numbers, so a reworded text must keep their count, kind and order. In
// err_pkg_downgrade the first %s is the package, the second the target version, the third the
// installed one. With 120.5 and 80.25, diskspace_page_total_required reads "Łącznie wymagane:
// 120.50 Mb, dostępne 80.25 Mb." Some entries are fragments of one sentence:
// releases_upgrade_request1 ends in a blank and releases_upgrade_request2 starts with one, leaving
// room for a version between them, and err_pkg_clash has no full stop because err_pkg_fileconfl or
// err_pkg_depconfl gives its reason. The empty error_rep_none stands for no retry advice.
constexpr MessageEntry kTexts[] = {
    {"Wendrix", "Instalator Talvo"},
    // Download and patch progress: the counter, the file name or the command
    // follow after the trailing blank.
    {"download_file", "Pobieranie pliku "},
    {"download_total_progress", "(%s z %s) "},
    {"download_retry_progress", " (spróbuj ponownie %s z %s)"},
    {"download_completed", "zakończono."},
    {"download_done", "zostało zakończone."},
    {"download_retry", "%s. Spróbuję ponownie za %s sekundę(y)..."},
    {"download_all_done", "Wszystkie pliki zostały pobrane."},
    {"mu_patching_file", "Plik z łatkami "},
    // Not padded to the width of mu_patching_file.
    {"mu_executing", "Wykonywanie "},
    {"mu_total_progress", "(%s z %s) "},
    {"mu_all_done", "Wszystkie łatki zostały zastosowane."},
    // Stage titles, also copied into the status block.
    {"progress_stage_init", "Uruchomiono Instalator Talvo"},
    {"progress_stage_prep", "Przygotowywanie systemu"},
    {"progress_stage_resolv", "Rozwiązywanie zależności pakietu"},
    {"progress_stage_download", "Pobieranie pakietów"},
    {"process_update_yum", "Próba aktualizacji narzędzia Yum..."},
    {"process_clean_space", "Zwalnianie przestrzeni dyskowej..."},
    {"process_install_patches", "Instalowanie łatek..."},
    {"process_patches_installed", "Łatki zostały zainstalowane."},
    {"process_done", "Wykonano"},
    {"process_failed", "Nieudany"},
    {"process_collecting_error_details", "Zbieranie szczegółów błędu do pliku logu..."},
    {"dpkg_register_new_arch", "Rejestrowanie obsługi architektury %s"},
    {"process_apt_get_update", "Synchronizowanie plików indeksu pakietów Debian APT..."},
    {"process_configure_zypper_sources", "Konfigurowanie źródeł pakietów Zypper..."},
    {"process_restore_zypper_sources", "Przywracanie źródeł pakietów Zypper..."},
    {"question_continue", "Czy chcesz kontynuować?"},
    // Also shown on web pages, unescaped: no markup and no quotes.
    {"examine_presetup", "Sprawdzanie komponentów przed aktualizacją"},
    {"examine_postsetup", "Sprawdzanie komponentów po aktualizacji"},
    {"examine_perform", "Uruchamianie skryptów sprawdzających komponenty..."},
    {"examine_unpassed", "Sprawdzanie komponentów wykryło co najmniej jeden ważny problem:"},
    {"examine_skip_yesno",
        "Kontynuowanie instalacji lub podnoszenia parametrów bez rozwiązania znalezionych\n"
        "problemów może uszkodzić twoje dane.\n"},
    // The list follows on the same line, so no trailing blank.
    {"check_system_packages", "Sprawdzanie zainstalowanych pakietów..."},
    {"read_system_packages", "Odzyskiwanie informacji o zainstalowanych pakietach... "},
    {"hostname_check_failed",
        "Nazwa hosta musi wskazywać na poprawny adres IP twojego serwera, chyba że używasz "
        "translacji adresów sieciowych (NAT).\n"
        "\n"
        "Zamknij Instalator Talvo, rozwiąż problem z rozwiązywaniem nazwy hosta,\n"
        "a następnie spróbuj zainstalować ponownie.\n"
        "Możesz pominąć sprawdzanie nazwy hosta i kontynuować instalację, jednak\n"
        "w takim przypadku instalator nie może zagwarantować jej powodzenia.\n"},
    {"status_not_locked", "Instalator Talvo nie jest uruchomiony."},
    {"status_locked_by_another", "Operacja aktualizacji została zablokowana przez inny proces aktualizacji."},
    {"status_daemon_launched", "Uruchomiono demona Instalatora Talvo."},
    {"status_busy", "Inna instancja Instalatora Talvo jest już uruchomiona."},
    {"status_daemon_launch_error", "Nie udało się uruchomić serwera WWW. Sprawdź przyczynę w logu Instalatora Talvo."},
    // The state of the system, retry and support lines of an error report.
    {"error_sys_stable", "Nie wszystkie pakiety zostały zainstalowane."},
    {"error_sys_unsure",
        "Uwaga! Nie wszystkie pakiety zostały zainstalowane.\n"
        "Sprawdź, czy działają usługi systemowe."},
    {"error_sys_broken", "Uwaga! Twoje oprogramowanie może nie działać."},
    {"error_rep_none", ""},
    {"error_rep_again", "Proszę spróbować zainstalować pakiety ponownie później."},
    {"error_supp_none", "Proszę rozwiązać ten problem i spróbować zainstalować te pakiety ponownie."},
    {"error_supp_maybe",
        "Proszę rozwiązać ten problem i spróbować zainstalować te pakiety ponownie.\n"
        "Jeśli nie możesz samodzielnie rozwiązać problemu, skontaktuj się z obsługą techniczną produktu."},
    {"error_supp_need", "Proszę skontaktować się z obsługą techniczną produktu."},
    {"error_supp_contacts",
        "Możesz skontaktować się z obsługą techniczną w następujący sposób:\n"
        "\n"},
    {"error_supp_contacts_form",
        "- Wyślij zgłoszenie przez formularz internetowy pod adresem\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- Wyślij wiadomość e-mail na adres\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- Zadzwoń \n"
        "    %s\n"
        "\n"},
    // The wizard: prompts, answers and the legend. The letters are those the
    // wizard compares the answers with, whatever the language.
    {"wizard_current_settings", "Bieżące ustawienia to:"},
    {"wizard_no_item_num", "Na liście nie ma elementu o tym numerze."},
    {"wizard_no_such_file", "Podany plik nie istnieje. Wpisz ścieżkę do istniejącego pliku."},
    {"yesno_retry", "Wpisz Y dla tak lub N dla nie"},
    {"message_press_enter", "(wciśnij Enter, aby kontynuować)"},
    {"message_enter_url", "Wpisz URL: "},
    {"releases_reporter_no_updates", "Brak aktualizacji. Masz aktualne wersje zainstalowanych komponentów."},
    {"releases_reporter_list_empty", "Brak odpowiednich wersji produktu."},
    {"components_allready_installed",
        "Masz już zainstalowaną najnowszą wersję produktu (produktów) i wszystkie wybrane komponenty.\n"
        "Instalacja nie będzie kontynuowana."},
    {"kernel_in_install_list", "Wymagana jest instalacja nowego jądra.\n"},
    {"kernel_update_question",
        "Czy chcesz zainstalować nowe jądro systemu?\n"
        "Po instalacji nowego jądra musisz ponownie uruchomić system."},
    {"system_native_pkg_managers_disabled",
        "Używanie natywnych menedżerów pakietów (takich jak yum i zypper) nie jest obsługiwane\n"
        "przez instalowany produkt.\n"},
    {"wizard_legend_header", "Dostępne akcje:"},
    {"wizard_legend_f_forward", "(F) Idź dalej"},
    {"wizard_legend_b_back", "(B) Idź z powrotem"},
    {"wizard_legend_q_quit", "(Q) Anuluj instalację"},
    {"wizard_legend_s_advanced_settings", "(S) Pokaż zaawansowane ustawienia"},
    {"wizard_legend_a_select_all", "(A) Wybierz wszystkie"},
    {"wizard_legend_d_deselect_all", "(D) Cofnij wybierz wszystkie"},
    {"wizard_legend_f_forward_specify_params", "(F) Idź dalej i podaj parametry dla wszystkich komponentów"},
    {"wizard_legend_f_forward_skip_params", "(F) Idź dalej i pomiń specyfikację parametrów"},
    {"wizard_legend_u_specify_undefined_params", "(U) Idź dalej i podaj tylko niezdefiniowane parametry"},
    {"wizard_legend_r_redefine_params_all", "(R) Podaj ponownie parametry dla wszystkich komponentów"},
    {"wizard_legend_r_redefine_params_one", "(R) Zdefiniuj ponownie wartości które właśnie wpisałem"},
    {"wizard_legend_s_show_packages", "(S) Pokaż listę pakietów"},
    {"wizard_prompt_action", "Wybierz akcję"},
    {"wizard_prompt_action_retry", "Wpisz jeden z symboli z legendy powyżej"},
    {"wizard_prompt_action_or_number", "Wybierz akcję lub numer"},
    {"wizard_prompt_action_or_number_retry", "Wpisz numer lub symbol akcji z legendy powyżej"},
    {"wizard_prompt_number", "Wybierz numer"},
    {"wizard_prompt_number_retry", "Wpisz numer z listy powyżej by wybrać element"},
    {"hello_page_hdr",
        "Kreator Wizard instalacji i podnoszenia parametrów Talvo przeprowadzi cię\n"
        "przez proces instalacji lub podnoszenia parametrów."},
    {"hello_page_body",
        "------ WAŻNE ------\n"
        "\n"
        "* Nowa instalacja produktu (produktów) powinna być wykonywana tylko na czystych serwerach.\n"
        "\n"
        "* Przed podniesieniem parametrów Talvo wykonaj kopię zapasową swoich danych.\n"
        "\n"
        "* Używając tego kreatora, zgadzasz się na warunki opisane tu: \n"
        "  https://www.talvo.example/legal/terms/ oraz na warunki\n"
        "  Umowy Licencyjnej Użytkownika Końcowego Talvo.\n"},
    // The settings page: each text is followed directly by its value.
    {"source_product_source", " Instaluj produkty z: "},
    {"source_target_dir", " Zapisuj pobrane pliki w: "},
    {"source_from_talvo", "Oficjalny serwer aktualizacji Talvo"},
    {"source_from_network", "inna strona sieciowa"},
    {"source_from_local", "nośnik lokalny"},
    {"proxy_no_proxy", " Nie używaj serwera proxy"},
    {"proxy_proxy_host", " Użyj proxy pod adresem (host:port) "},
    {"proxy_no_auth", " Serwer proxy nie wymaga uwierzytelniania"},
    {"proxy_auth", " Uwierzytelnij się na serwerze proxy jako użytkownik "},
    {"settings_download_retries", " Maksymalna liczba ponownych prób pobierania: "},
    {"settings_page_hdr", "Zaawansowane ustawienia"},
    // The table keeps the English columns: every bar under a cross of the ruler.
    {"settings_page_body",
        "Te ustawienia (lokalizację pakietów dystrybucyjnych produktu, miejsce przechowywania\n"
        "pobranych plików, ustawienia proxy, ustawienia pobierania) można podać albo\n"
        "przez argumenty linii polecenia, albo w pliku konfiguracyjnym.\n"
        "\n"
        " Linia polecenia            | Plik konfiguracji          | Podsumowanie\n"
        " ---------------------------+----------------------------+---------------------\n"
        " --source <URL lub ścieżka> | SOURCE = <URL lub ścieżka> | źródło instalacji\n"
        " --target <dir>             | TARGET = <dir>             | katalog pobierania\n"
        " --proxy-host <host>        | PROXY_HOST = <host>        | domena lub IP proxy\n"
        " --proxy-port <port>        | PROXY_PORT = <port>        | numer portu proxy\n"
        " --proxy-user <user>        | PROXY_USER = <user>        | użytkownik proxy\n"
        " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | hasło użytkownika proxy\n"
        " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | maks. prób pobierania\n"
        "\n"
        "Aby zmienić te ustawienia, musisz zamknąć instalator i uruchomić go\n"
        "z nowymi ustawieniami. Szczegółowe informacje o opcjach linii polecenia\n"
        "uzyskasz, uruchamiając instalator z opcją '--help-options'.\n"},
    {"settings_page_cfg", "Lokalizacja pliku konfiguracyjnego instalatora: "},
    {"question_show_settings",
        "Może to być spowodowane problemem ze źródłem instalacji, twoim połączeniem lub ustawieniami "
        "instalatora.\n"
        "Instalator zakończy pracę z powodu nieodwracalnego błędu.\n"
        "Czy chcesz zobaczyć bieżące ustawienia instalatora i dowiedzieć się, jak je zmienić?"},
    {"releases_page_hdr", "Wybierz produkty i ich wersje do zainstalowania"},
    {"releases_page_body", "Dostępne są następujące wersje produktu:"},
    {"releases_no_avail",
        "Instalacja nie będzie kontynuowana, ponieważ twój system operacyjny\n"
        "\"%s\" nie jest obsługiwany.\n"
        "\n"
        "Pełną listę obsługiwanych systemów operacyjnych\n"
        "znajdziesz w informacjach o wydaniu Talvo.\n"},
    {"releases_no_selected", "Nie wybrałeś żadnej wersji produktu."},
    {"releases_upgrade_request1", "Masz wersję produktu "},
    {"releases_upgrade_request2",
        " zainstalowane.\n"
        "Czy chcesz podnieść parametry?"},
    {"insttypes_page_hdr", "Wybierz typ instalacji"},
    {"insttypes_page_hdr1", "Wybierz typ instalacji dla %s"},
    {"insttypes_page_body", "Aby wybrać produkt lub typ instalacji, wpisz odpowiedni numer:"},
    {"freebsd_configurator_remove_packages", "Usuwanie pakietów, które są w konflikcie z portami do zainstalowania..."},
    {"components_page_hdr", "Lista głównych komponentów"},
    {"components_page_hdr1", "Główna lista komponentów dla "},
    {"components_page_body1", "Aby zobaczyć lub zmienić komponenty produktu, wpisz numer produktu:"},
    {"components_page_body2", "Wybierz komponenty %s, które chcesz zainstalować:"},
    {"components_page_body3", "Wybierz komponenty grupy, które chcesz zainstalować:"},
    {"components_page_num_selected", "%s z %s wybranych komponentów"},
    {"components_page_bottom_toggle_components", "Wpisz numer, aby przełączyć komponent."},
    {"components_page_bottom_toggle_groups", "Wpisz numer, aby przełączyć komponent lub zobaczyć grupę (oznaczoną <+>)."},
    {"components_toggle_also", "Aby zmienić stan komponentu musisz również"},
    {"components_install_also", "Zainstaluj następujące komponenty i podnieś ich parametry: "},
    {"components_remove_also", "usuń następujące komponenty: "},
    {"components_unmark_also", "odznacz następujące komponenty: "},
    {"components_install_remove_them", "Czy chcesz to zrobić?"},
    {"components_atleast_one", "Musisz wybrać co najmniej jeden komponent."},
    {"components_deny_implicit_remove",
        "Aby usunąć ten komponent, musisz najpierw usunąć komponenty, których nie można usunąć pośrednio: "},
    {"need_also_message", "Wybrane komponenty będą wymagały instalacji pakietów z następujących komponentów: \n"},
    {"need_also_remove_message", "Wybrane komponenty będą wymagały usunięcia pakietów z następujących komponentów: \n"},
    {"options_page_hdr", "Specyfikacja parametrów komponentów"},
    // Follows the number of components.
    {"options_page_body1", " komponenty wybrane do instalacji wymagają podania pewnych ustawień.\n"},
    {"options_page_body2", "Parametry komponentów %s wymagają podania.\n"},
    {"options_page_body3", "Parametry tych komponentów nie zostały jeszcze podane.\n"},
    {"options_page_body4", "Wszystkie wymagane parametry tych komponentów zostały podane.\n"},
    {"options_page_body5",
        "\n"
        "Komponent '%s': wszystkie wymagane parametry zostały zdefiniowane.\n"},
    {"options_page_body6",
        "\n"
        "\n"
        "%s) Komponent: %s\n"
        "\n"},
    {"options_select_all_IPs", "Wszystkie adresy IP"},
    {"packages_page_hdr", "Przygotowanie systemu do instalacji produktu"},
    {"packages_page_body_install",
        "Jest %s pakietów wymaganych do poprawnego działania produktu, których\n"
        "nie znaleziono w twoim systemie.\n"},
    {"packages_page_body_upgrade",
        "Jest %s pakietów, którym trzeba podnieść parametry,\n"
        "aby zainstalować produkt.\n"},
    {"packages_page_body_remove", "Jest %s pakietów, które są zainstalowane, ale zostaną usunięte.\n"},
    {"packages_install_kernel",
        "Uwaga: Zostanie zainstalowane nowe jądro. Po instalacji musisz ponownie\n"
        "uruchomić system."},
    {"packages_no_reqpackages", "Instalacja wybranych komponentów nie wymaga dodatkowych pakietów."},
    {"diskspace_page_hdr", "Określanie ilości wolnej przestrzeni dyskowej"},
    {"diskspace_page_required_in_dirs", "W katalogach wymagana jest następująca ilość przestrzeni dyskowej:\n"},
    {"diskspace_page_total_required", "Łącznie wymagane: %.2f Mb, dostępne %.2f Mb.\n"},
    {"diskspace_page_need_free", "Musisz zwolnić %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Wprowadzanie zmian w systemie"},
    {"install_remove", "Usuwanie pakietu "},
    {"install_install_package", "Instalowanie pakietu "},
    {"install_install_port", "Instalowanie portu "},
    {"install_upgrade_port", "Podnoszenie parametrów portu "},
    {"install_ok", "Zmiany zostały zastosowane."},
    {"install_error", "Nie udało się zastosować zmian."},
    {"install_again",
        "Uwaga: Nowa kompilacja produktu została wydana, gdy Instalator Talvo instalował pakiety.\n"
        "Czy chcesz ją zainstalować?"},
    {"err_port_mtime", "Nie udało się określić czasu modyfikacji portu "},
    {"err_stat_file", "Nie udało się uzyskać informacji o pliku %s: %s"},
    {"err_get_free_space", "Uwaga: Nie udało się określić ilości wolnej przestrzeni dyskowej: "},
    {"err_send_mail", "Uwaga: Nie udało się wysłać raportu z instalacji pocztą e-mail."},
    {"err_rm_tmpdir", "Nie udało się usunąć katalogu tymczasowego "},
    {"err_read_prodsinfo", "Nie udało się odczytać informacji o produkcie z pliku "},
    {"checking_comps_status", "Wykrywanie zainstalowanych komponentów produktu."},
    {"err_set_proxyvar", "Uwaga: Nie udało się ustawić zmiennej środowiskowej http_proxy."},
    {"checking_deps", "Sprawdzanie, czy zależności pakietów zostały rozwiązane."},
    {"installling_pkgs", "Instalowanie pakietów"},
    {"searching_need_pkgs", "Określanie pakietów, które trzeba zainstalować."},
    {"installing_pkglist", "Instalowanie następujących pakietów:"},
    {"err_no_librpm", "Błąd: Nie można zainstalować pakietów RPM bez librpm."},
    {"err_comp_version", "Błąd: Nie udało się określić wersji komponentu "},
    {"err_apt_reference",
        "Ostrzeżenie: Plik konfiguracyjny Instalatora Talvo zawiera błędne odwołanie\n"
        "do repozytorium pakietów APT. Dlatego to repozytorium nie zostanie zduplikowane."},
    {"warn_deprecated_option", "Ostrzeżenie: Opcja linii polecenia lub pliku konfiguracyjnego '%s' jest przestarzała."},
    {"err_chk_md5", "Nie udało się obliczyć sumy kontrolnej pliku "},
    {"new_build_avail", "Uwaga: Na serwerze jest dostępna nowa kompilacja produktu."},
    {"read_dir_pkglist", "Odczytywanie listy pakietów z katalogu "},
    {"read_dir_pkginfo", "Odczytywanie informacji o pakietach z katalogu %s..."},
    {"err_no_pagers", "Uwaga: Nie znaleziono ani narzędzia 'less', ani 'more'."},
    {"zuvidor_using", "Używanie ZUVidor do instalacji komponentów w kontenerach Tamsorine."},
    {"err_zuvidor_connect_rsn", "Nie udało się połączyć z ZUVidor: "},
    {"err_zuvidor_connect", "Nie udało się połączyć z ZUVidor."},
    {"zuvidor_ready", "ZUVidor jest gotowy."},
    {"no_base_lumo", "Nie znaleziono podstawowego szablonu Lumo."},
    {"std_tmpl_detected", "Wykryto standardowy szablon Lumo."},
    {"installing_using_lumo", "Instalowanie wybranych komponentów przy użyciu szablonów Lumo."},
    {"zuvidor_succeed", "ZUVidor pomyślnie zakończył operację."},
    {"err_zuvidor_resp", "ZUVidor zwrócił nieoczekiwaną odpowiedź."},
    {"reading_node_lumolist", "Odczytywanie listy szablonów Lumo zainstalowanych w węźle..."},
    {"err_read_node_lumolist", "Nie udało się odczytać listy szablonów Lumo zainstalowanych w węźle."},
    {"reading_vps_lumolist", "Odczytywanie listy szablonów Lumo zainstalowanych w kontenerze..."},
    {"lumolist_to_upgrade", "W kontenerze zostaną podniesione parametry następujących szablonów Lumo:"},
    {"lumolist_to_install", "W kontenerze zostaną zainstalowane następujące szablony Lumo:"},
    {"zuvidor_new_packages", "Nowe pakiety do zainstalowania w kontenerze:"},
    // An empty line ends the warning.
    {"ignored_hostname_chk",
        "Uwaga: Sprawdzanie nazwy hosta nie powiodło się.\n"
        "%s\n"
        "Nazwa hosta musi wskazywać na poprawny adres IP twojego serwera, z wyjątkiem\n"
        "przypadków, gdy używasz translacji adresów sieciowych (NAT).\n"
        "Instalator będzie kontynuował instalację z pominięciem sprawdzania nazwy hosta,\n"
        "jednak istnieje ryzyko, że produkt nie zostanie zainstalowany poprawnie.\n"
        "\n"},
    {"added_comps_by_deps", "Następujące komponenty zostaną zainstalowane, ponieważ wymagają ich wybrane przez ciebie komponenty:"},
    {"removed_comps_by_deps",
        "Następujące komponenty zostaną usunięte, ponieważ są w konflikcie z komponentami wybranymi do "
        "instalacji lub wymagają komponentów wybranych do usunięcia:"},
    {"err_dep_from_pkg_unresolved",
        "%s: Nie znaleziono odpowiednich rozwiązań\n"
        "dla zależności \"%s\".\n"},
    {"err_pkg_downgrade",
        "Nie udało się obniżyć parametrów pakietu '%s' do wersji %s:\n"
        "  obecnie zainstalowana jest wersja %s."},
    {"err_pkg_clash", "Pakiety \"%s\" i \"%s\" nie mogą zostać zainstalowane jednocześnie"},
    {"err_pkg_fileconfl", "z powodu konfliktu z plikiem \"%s\""},
    {"err_pkg_depconfl", "ponieważ \"%s\" jest w konflikcie z \"%s\"."},
    {"pkg_select_reason", "Pakiet \"%s\" został wybrany z powodu następujących zależności:"},
    {"pkg_select_depend", "    \"%s\" z \"%s\""},
    {"deps_report_head", "Przyczyną niepowodzenia instalacji może być:"},
    {"deps_long_report",
        "Wystąpiły także inne problemy. Szczegóły znajdziesz\n"
        "w pliku logu: %s.\n"},
    {"warn_apt_cdrom_in_source",
        "Uwaga: Na liście źródeł APT wykryto źródła CD/DVD.\n"
        "Może to spowodować zawieszenie Instalatora Talvo, gdy APT spróbuje zainstalować coś z CD/DVD."},
    {"select_item_number", "Aby wybrać element, wpisz odpowiedni numer"},
    {"retype_password", "Wpisz ponownie hasło: "},
    {"user_canceled", "Przerwane przez użytkownika"},
    {"not_canceled_yet", "Nie udało się zatrzymać procesu w tle. Zadanie jest w toku."},
    {"goto_webinterface_url",
        "\n"
        "Interfejs sieciowy został uruchomiony.\n"
        "  Otwórz %s w przeglądarce.\n"
        "\n"},
    {"webinterface_exit_by_timeout", " Instalator Talvo został zamknięty z powodu długiego okresu bezczynności."},
    {"major_updates_skipped",
        "Dostępne aktualizacje nie zostały zainstalowane, ponieważ są to duże aktualizacje, a instalacja\n"
        "takich aktualizacji w trybie wsadowym jest zabroniona przez obecnie zastosowaną opcję\n"
        " --disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
        "Funkcja duplikacji może zostać usunięta\n"
        "z przyszłych wersji Instalatora Talvo.\n"
        "Odwiedź https://kb.talvo.example/4101, aby dowiedzieć się, jak\n"
        "skonfigurować serwery lustrzane za pomocą narzędzia rsync."},
    {"ask_customer_feedback",
        "Czy chcesz pomóc Talvo ulepszać produkty, wysyłając informacje \n"
        "o występujących problemach, w tym o problemach z instalacją i podnoszeniem parametrów?"},
    {"press_enter_to_exit", "Wciśnij ENTER, aby wyjść ..."},
    {"confirm_uninstallation", "Czy na pewno chcesz usunąć %s?"},
    {"confirm_uninstallation_title", "Usuwanie %s"},
    {"cancel_uninstallation", "Anuluj usuwanie"},
    {"confirm_reinstallation_of_old_patch", "Czy chcesz ponownie zainstalować starą łatkę?"},
    {"warning_old_patch_is_not_reinstalled",
        "Ostrzeżenie: zainstalowałeś łatkę, która jest nowsza niż łatka dostępna w wybranym źródle instalacji. "
        "Ponowna instalacja lub brak instalacji dostępnej łatki podczas aktualizacji komponentów produktu "
        "może uszkodzić instalację produktu. Aby produkt działał po aktualizacji, podaj źródło instalacji "
        "z najnowszymi łatkami (na przykład oficjalne). Zalecane jest anulowanie instalacji i przełączenie "
        "na źródło instalacji z najnowszymi aktualizacjami."},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "Możesz użyć '%s', aby wymusić ponowną instalację starej łatki."},
    {"upgrade_from_not_supported_versions",
        "Możesz podnieść parametry %s tylko do %s lub wcześniejszej wersji. Jeśli chcesz podnieść parametry "
        "do najnowszej wersji, zapoznaj się z następującym artykułem: %s"},
    {"os_win2003_not_supported",
        "Windows Server 2003 nie jest już obsługiwany przez Talvo. Zalecamy używanie nowszych wersji "
        "systemu operacyjnego zgodnie z naszą polityką cyklu życia (https://kb.talvo.example/en/4102)."},
    {"os_win2008_not_supported_product_installed",
        "Windows Server 2008 nie jest już obsługiwany przez Talvo. Zalecamy używanie nowszych wersji "
        "systemu operacyjnego zgodnie z naszą polityką cyklu życia (https://kb.talvo.example/en/4102). "
        "Zapoznaj się z informacjami we Wskazówkach Migracji (https://kb.talvo.example/en/4103)."},
    {"os_win2008_not_supported_product_not_installed",
        "Windows Server 2008 nie jest już obsługiwany przez Talvo. Zalecamy używanie nowszych wersji "
        "systemu operacyjnego zgodnie z naszą polityką cyklu życia (https://kb.talvo.example/en/4102)."},
    {"download_ext_catalog_feed", "Pobieranie danych katalogu rozszerzeń..."},
    {"comps_no_options", "Żaden z komponentów nie ma ustawień instalacji."},
};

} // namespace

// The only name here with external linkage, since the tables sit in an unnamed namespace. The
// tables are passed as template arguments, not function arguments, so they must stay constexpr
// arrays at namespace scope; their sizes are part of their types and no count has to be maintained
// by hand. A further table takes effect only once it is added to this argument list. Keep keys
// distinct across both tables: today the usage_ prefix, which no key in kTexts has, ensures that.
// The string literals last for the whole run, so pointers to them do not expire.
void fillMessages_pl_PL_general(MessageMap& m) { fillFromTables<kUsageTexts, kTexts>(m); }
