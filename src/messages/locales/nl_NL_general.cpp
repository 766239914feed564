/*
 * Supplies the Dutch wording of the general messages as two constant tables of key and text pairs,
 * which one function hands over to the caller's message map. The tables sit in an anonymous
 * namespace, so other source files reach the texts only through that function. Nothing is
 * formatted here: placeholders stay in the texts until the values are known. The command-line help
 * uses numbered ones, where %1% stands for a product identifier, %2% for a version and %3% for a
 * release identifier, so one value can appear several times and in any order. The second table
 * uses the printf forms %s and %.2f, which are tied to argument order.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Dutch general texts: console, wizard, progress, reports and the
// command-line help. UTF-8, as the build's execution character set is.
//
// Texts that a caller joins to a value or to another text keep the blanks and
// line feeds at their ends that the English texts have. The product is named
// "Talvo Installer" as in English; the letters that the wizard reads and every
// option, command, path and identifier stay as they are.

namespace {

// The command-line help. The legacy help sections have a layout of their own:
// a title one blank in, options three or four blanks in, descriptions and their
// continuation lines sixteen blanks in, a further sentence and the headings of
// examples twenty-five blanks in, example command lines and sample values
// eighteen blanks in; the lines are not wrapped to a fixed width.
constexpr MessageEntry kUsageTexts[] = {
    {"usage_header",
        "Gebruik: installer [OPTIES]\n"
        "\n"
        "Start Talvo Installer zonder opties om het als interactieve wizard uit te voeren.\n"
        "\n"},
    {"usage_install",
        " Opties voor de installatie van producten en componenten:\n"
        "   --installation-type <type-naam>\n"
        "                Installeert het product met het opgegeven installatietype, een vooraf gedefinieerde set\n"
        "                componenten.\n"
        "                         Een installatietype selecteert de te installeren componenten, zodat u ze niet\n"
        "                een voor een hoeft te noemen.\n"
        "                         Gebruik de optie --show-installation-types om de installatietypen te bekijken.\n"
        "\n"
        "                         Voorbeelden:\n"
        "                1) De set componenten Typical van de nieuwste release van Talvo installeren:\n"
        "                  --select-product-id talvo --select-release-latest \\\n"
        "                  --installation-type Typical\n"
        "                2) Alle componenten van Talvo TALVO_7_4_12 installeren:\n"
        "                  --select-product-id talvo \\\n"
        "                  --select-release-id TALVO_7_4_12 \\\n"
        "                  --installation-type Full\n"
        "\n"
        "    --install-component <componentkenmerk>\n"
        "                Installeert de opgegeven component.\n"
        "                         Herhaal de optie om meerdere componenten te installeren.\n"
        "\n"
        "                         Voorbeelden:\n"
        "                1) Talvo TALVO_7_4_12 installeren met de componenten panel, phpgroup en web-hosting:\n"
        "                  --select-release-id TALVO_7_4_12 \\\n"
        "                  --install-component panel --install-component phpgroup \\\n"
        "                  --install-component web-hosting\n"
        "                2) Ondersteuning voor Java toevoegen aan de geïnstalleerde release van Talvo:\n"
        "                  --select-product-id talvo --select-release-current \\\n"
        "                  --install-component java\n"
        "\n"
        "    --set-option <naam_van_instelling>=<waarde_van_instelling>\n"
        "                Stelt de waarde in van een installatie-instelling van de componenten die worden geïnstalleerd.\n"
        "                         Gebruik de opties --show-components en --show-options om de instellingen van de\n"
        "                componenten en hun waarden te bekijken.\n"
        "\n"},
    {"usage_remove",
        " Opties voor het verwijderen van producten en componenten:\n"
        "   --remove-component <componentkenmerk>\n"
        "                Verwijdert de opgegeven component van het geïnstalleerde product.\n"
        "                         Herhaal de optie om meerdere componenten te verwijderen.\n"
        "                         Voorbeelden:\n"
        "                1) De webmail Horde verwijderen uit de geïnstalleerde Talvo:\n"
        "                  --remove-component horde\n"
        "                2) qmail vervangen door postfix in de geïnstalleerde Talvo:\n"
        "                  --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  Verwijdert het product met al zijn componenten.\n"
        "                         Gebruik deze optie samen met --select-product-id. Voorbeeld:\n"
        "                  --select-product-id talvo --remove-everything\n"
        "                         Belangrijk: de gegevens van de verwijderde componenten kunnen verloren gaan.\n"
        "                         Maak een back-up van uw gegevens voordat u een product verwijdert.\n"
        "\n"},
    {"usage_upgrade",
        " Opties voor het bijwerken en upgraden van een product:\n"
        "   --upgrade-installed-components\n"
        "                Werkt de geïnstalleerde componenten van het product bij naar de geselecteerde release, of\n"
        "                upgradet ze wanneer de geselecteerde release nieuwer is dan de geïnstalleerde.\n"
        "                         Componenten die niet zijn geïnstalleerd, worden niet toegevoegd; gebruik daarvoor\n"
        "                --install-component.\n"
        "                         Voorbeelden:\n"
        "                1) De geïnstalleerde release van Talvo bijwerken:\n"
        "                  --select-product-id talvo --select-release-current \\\n"
        "                  --upgrade-installed-components\n"
        "                2) De geïnstalleerde Talvo upgraden naar TALVO_7_4_12:\n"
        "                  --select-product-id talvo \\\n"
        "                  --select-release-id TALVO_7_4_12 \\\n"
        "                  --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch    Past de nieuwste patch van het product opnieuw toe, ook als deze al is geïnstalleerd.\n"
        "                         Gebruik deze optie wanneer de bestanden van de patch beschadigd zijn of met de hand\n"
        "                zijn gewijzigd.\n"
        "                         Voorbeeld:\n"
        "                  --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_selectors",
        " Opties voor het selecteren van een product en de versie ervan:\n"
        "   --select-product-id <productkenmerk>\n"
        "                Selecteert het product waarop de opties die volgen van toepassing zijn.\n"
        "                         Geef deze optie op vóór --select-release-id, --select-release-latest en\n"
        "                --select-release-current.\n"
        "                         Voorbeeld: --select-product-id talvo\n"
        "\n"
        "    --select-release-id <release id>\n"
        "                Selecteert de release met het opgegeven kenmerk.\n"
        "                         Gebruik de optie --show-releases of --show-all-releases om de kenmerken van de\n"
        "                releases te bekijken.\n"
        "                         Voorbeeld: --select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest\n"
        "                Selecteert de nieuwste release van het product die voor uw besturingssysteem beschikbaar is.\n"
        "                         Releases van andere niveaus dan de geselecteerde worden niet meegenomen.\n"
        "\n"
        "    --select-release-current\n"
        "                Selecteert de release van het product die op dit moment is geïnstalleerd.\n"
        "\n"
        "    --tier <tiers>       Toont en selecteert alleen de releases van de opgegeven releaseniveaus (tiers).\n"
        "                         Scheid meerdere niveaus met komma's.\n"
        "                         Voorbeeld:\n"
        "                  --tier stable,release,testing\n"
        "\n"
        "    --all-versions       Toont alle productversies, zonder ze op releaseniveau te filteren.\n"
        "                         Sinds Talvo Installer 2.9 hoort elke productversie bij een of meer releaseniveaus.\n"
        "                         Standaard worden alleen de nieuwste versies van de niveaus \"stable,release,current\"\n"
        "                en de geïnstalleerde versie getoond.\n"
        "                         Gebruik deze optie om ook de andere versies te zien.\n"
        "\n"},
    {"usage_list",
        " Opties voor het weergeven van wat de installatiebron beschikbaar stelt:\n"
        "   --show-releases      Toont de nieuwste releases van de producten die beschikbaar zijn voor installatie.\n"
        "                         Gebruik deze optie samen met --select-product-id om alleen de releases van één\n"
        "                product te tonen.\n"
        "\n"
        "    --show-all-releases  Toont alle releases van alle producten die de installatiebron aanbiedt, ook de\n"
        "                releases die niet beschikbaar zijn voor uw besturingssysteem.\n"
        "\n"
        "    --show-os-list       Toont de besturingssystemen waarvoor de geselecteerde release beschikbaar is.\n"
        "                         Gebruik deze optie samen met --select-product-id en --select-release-id.\n"
        "\n"
        "    --show-installation-types\n"
        "                Toont de installatietypen (vooraf gedefinieerde sets componenten) van de geselecteerde release.\n"
        "                         Gebruik deze optie samen met --select-product-id en een van de opties die een\n"
        "                release selecteren.\n"
        "                         Bijvoorbeeld:\n"
        "                  --select-product-id talvo --select-release-latest \\\n"
        "                  --show-installation-types\n"
        "\n"
        "    --show-components    Toont de componenten van de geselecteerde release en of elk ervan is geïnstalleerd.\n"
        "                         Gebruik deze optie samen met --select-product-id en een van de opties die een release\n"
        "                selecteren.\n"
        "\n"
        "    --show-options       Toont de installatie-instellingen van de componenten.\n"
        "                         Gebruik deze optie alleen samen met --show-components.\n"
        "                         Gebruik de optie --set-option om een instelling te wijzigen wanneer u het product\n"
        "                installeert of bijwerkt.\n"
        "\n"
        "    --show-packages      Toont de pakketten die de geselecteerde bewerking zal installeren, bijwerken of\n"
        "                verwijderen, gemarkeerd als geïnstalleerd (I), bijgewerkt (U) of verwijderd (R).\n"
        "                         Gebruik deze optie samen met de opties die een release en een bewerking selecteren.\n"
        "                         Bijvoorbeeld:\n"
        "                  --select-product-id talvo --select-release-current \\\n"
        "                  --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_feedback",
        " Opties voor feedback:\n"
        "   --enable-feedback    Staat Talvo Installer toe om informatie over problemen die zich voordoen tijdens\n"
        "                installaties en upgrades te verzenden naar de maker van Talvo.\n"
        "                         Met deze informatie worden de producten beter.\n"
        "                         Er worden geen persoonlijke gegevens verzonden.\n"
        "                         U kunt uw keuze wijzigen met --disable-feedback.\n"
        "\n"
        "    --disable-feedback   Verzendt geen informatie over problemen bij installaties en upgrades.\n"
        "                         Talvo Installer onthoudt uw keuze en vraagt er niet opnieuw naar.\n"
        "                         U kunt uw keuze op elk moment wijzigen met --enable-feedback.\n"
        "\n"},
    {"usage_download",
        " Downloadopties:\n"
        "   --source <URL of absoluut zoekpad>\n"
        "                De installatiebron: de URL van een pakketmirror of een absoluut zoekpad naar een map die het\n"
        "                bestand products.inf3 op het hoogste niveau bevat.\n"
        "                         Standaard downloadt Talvo Installer de producten van de officiële updateserver\n"
        "                van Talvo.\n"
        "\n"
        "                         Voorbeeldwaarden:\n"
        "                  https://updates.talvo.example/\n"
        "                  /root/orventhal/\n"
        "                  https://updates-win.talvo.example/\n"
        "                  C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <dir>       De map waarin de gedownloade pakketten en bestanden worden opgeslagen.\n"
        "                         De map wordt aangemaakt als deze nog niet bestaat.\n"
        "\n"
        "                         Voorbeeldwaarde:\n"
        "                  /root/orventhal/\n"
        "\n"
        "    --download-retry-count <getal>\n"
        "                Het maximale aantal nieuwe pogingen voor een mislukte download.\n"
        "                         Het getal moet positief zijn.\n"
        "\n"},
    {"usage_proxy",
        " Opties voor de proxyserver:\n"
        "   --proxy-host <host>  Domeinnaam of IP-adres van de HTTP(S)-proxyserver.\n"
        "\n"
        "    --proxy-port <port>  Poortnummer van de proxyserver.\n"
        "\n"
        "    --proxy-user <user>  Gebruikersnaam voor autorisatie bij de proxyserver.\n"
        "\n"
        "    --proxy-password <password>\n"
        "                Wachtwoord voor autorisatie bij de proxyserver.\n"
        "\n"},
    {"usage_override",
        " Opties om de gedetecteerde omgeving van het besturingssysteem te vervangen:\n"
        "   --override-os-name <arg>\n"
        "                Gebruikt de opgegeven naam van het besturingssysteem in plaats van de gedetecteerde naam.\n"
        "                         Samen met de andere opties van deze sectie kunt u zo de producten bekijken die\n"
        "                beschikbaar zijn voor een ander besturingssysteem.\n"
        "\n"
        "    --override-os-vendor <arg>\n"
        "                Gebruikt de opgegeven leverancier van het besturingssysteem in plaats van de gedetecteerde.\n"
        "\n"
        "    --override-os-version <arg>\n"
        "                Gebruikt de opgegeven versie van het besturingssysteem in plaats van de gedetecteerde.\n"
        "\n"
        "    --override-os-arch <arg>\n"
        "                Gebruikt de opgegeven architectuur in plaats van de gedetecteerde.\n"
        "\n"
        "    --override-environment <arg>\n"
        "                Gebruikt de opgegeven omgeving in plaats van de gedetecteerde.\n"
        "                         Mogelijke waarden: 'dedicated', 'kx'.\n"
        "                         Belangrijk: als u de producten installeert voor een andere omgeving dan de\n"
        "                gedetecteerde, werken ze mogelijk niet.\n"
        "\n"},
    {"usage_no_warn",
        " Opties om waarschuwingen te onderdrukken:\n"
        "   --no-space-check     Installeert de pakketten zonder te controleren of er genoeg vrije schijfruimte is.\n"
        "\n"
        "    --skip-components-check\n"
        "                Voert de scripts die de componenten en de omgeving controleren niet uit vóór de installatie\n"
        "                of upgrade.\n"
        "                         Problemen die de scripts zouden vinden, kunnen uw gegevens beschadigen.\n"
        "                         Gebruik deze optie voorzichtig en alleen als u weet dat de problemen uw server\n"
        "                niet raken.\n"
        "\n"},
    {"usage_automation",
        " Opties voor samenwerking met andere software en het automatiseren van updates:\n"
        "   --enable-xml-output  Schrijft de resultaten als XML. De afsluitcode is altijd nul en fouten worden in\n"
        "                de XML-uitvoer gemeld.\n"
        "\n"
        "    --query-status       Controleert of Talvo Installer actief is. Afsluitcodes:\n"
        "                  0 - Talvo Installer is niet bezig\n"
        "                  1 - Talvo Installer is actief en bezig\n"
        "                         Met --enable-xml-output wordt de status als XML geschreven.\n"
        "                         De optie wijzigt niets op de server en kan worden gebruikt terwijl een andere\n"
        "                installatie loopt.\n"
        "\n"
        "    --check-updates      Controleert of er updates beschikbaar zijn voor het geselecteerde product.\n"
        "                         Gebruik deze optie samen met --select-product-id.\n"
        "                         De optie is geschikt voor een regelmatige controle door cron.\n"
        "                         Voorbeeld:\n"
        "                  --select-product-id talvo --check-updates \\\n"
        "                  --enable-xml-output\n"
        "\n"
        "    --no-daemon          Koppelt niet los van de terminal wanneer de resultaten als XML worden geschreven.\n"
        "                         Standaard zet Talvo Installer met --enable-xml-output de installatie op de\n"
        "                achtergrond voort.\n"
        "\n"},
    {"usage_web",
        " Opties voor de webinterface:\n"
        "   --web-interface      Start de webinterface van Talvo Installer.\n"
        "\n"
        "    --ssl-cert <file.pem>\n"
        "                Gebruikt het SSL-certificaat uit het opgegeven bestand om de verbindingen met de\n"
        "                webinterface te beveiligen.\n"
        "\n"
        "    --without-ssl        Staat verbindingen met de webinterface zonder SSL toe.\n"
        "                         Uw wachtwoord kan dan worden onderschept.\n"
        "                         Wij raden u aan een beveiligde verbinding te gebruiken.\n"
        "\n"},
    {"usage_console",
        " Opties voor de interactieve gebruikersinterface in de console:\n"
        "   --no-clear           Wist het scherm niet tussen de pagina's van de wizard.\n"
        "\n"},
    {"usage_obsolete",
        " Verouderde opties:\n"
        "   --disable-talvo-sys-updates\n"
        "                Gebruikt de updateservers van Talvo niet voor de updates van de pakketten van het\n"
        "                besturingssysteem.\n"
        "                         Gebruik in plaats daarvan de updatebronnen van de leverancier van uw\n"
        "                besturingssysteem.\n"
        "\n"
        "    --install-everything\n"
        "                Installeert alle componenten van het product.\n"
        "                         Gebruik in plaats daarvan '--installation-type Full' als het product het\n"
        "                installatietype 'Full' aanbiedt.\n"
        "\n"
        "    --mirror-os <kenmerk>\n"
        "                Kopieert de build voor het opgegeven besturingssysteem van de release die met\n"
        "                --select-release-id is geselecteerd naar de doelmap, zodat de map als installatiebron\n"
        "                kan dienen.\n"
        "                         De optie kan worden herhaald.\n"
        "                         Wij raden u aan in plaats daarvan de Talvo Mirror Setup Tool te gebruiken.\n"
        "                         Zie voor details https://kb.talvo.example/4104 .\n"
        "\n"
        "    --add-source <type,prioriteit,url[,gebruikersnaam,omgevingsvariabele met wachtwoord]>\n"
        "                Voegt een bron van pakketten van het besturingssysteem toe. Het type is repodata of directory;\n"
        "                de prioriteit is een getal van 1 tot 999 (999 is de hoogste prioriteit).\n"
        "                         Als de bron verificatie vereist, geeft u de gebruikersnaam op en de naam van een\n"
        "                omgevingsvariabele die het wachtwoord bevat.\n"
        "                         De bron wordt samen met de productrepository's gebruikt. Voorbeeld:\n"
        "                  --add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "    --show-additional-source-types\n"
        "                Toont de typen aanvullende bronnen die --add-source accepteert.\n"
        "\n"
        "    --show-additional-sources\n"
        "                Toont de aanvullende bronnen die in het configuratiebestand en op de opdrachtregel zijn\n"
        "                ingesteld, met hun typen en prioriteiten.\n"
        "\n"
        "    --disable-major-updates\n"
        "                Installeert in de batchmodus geen updates die grote updates zijn.\n"
        "                         Zulke updates worden gemeld en overgeslagen.\n"
        "\n"
        "    --allow-kernel-install  Staat de installatie van het kernelpakket toe.\n"
        "                         Nadat de kernel is geïnstalleerd, moet u de server opnieuw opstarten.\n"
        "                         Sommige productversies kunnen zonder deze optie niet worden geïnstalleerd.\n"
        "\n"
        "    --install-system-only\n"
        "                Installeert alleen de pakketten van het besturingssysteem die het product nodig heeft, zonder\n"
        "                de productcomponenten.\n"
        "                         Gebruik deze optie om een server voor te bereiden op een latere installatie.\n"
        "\n"},
    {"usage_logging",
        " Opties voor de logboekregistratie:\n"
        "   --notify-email <email>\n"
        "                Verzendt een rapport naar het opgegeven e-mailadres wanneer Talvo Installer klaar is.\n"
        "\n"
        "    --truncate-log       Wist het logbestand telkens wanneer Talvo Installer start.\n"
        "\n"
        "    --separate-log       Gebruikt telkens wanneer Talvo Installer start een nieuw logbestand.\n"
        "\n"
        "    --debug              Schrijft gedetailleerde foutopsporingsinformatie naar het logbestand.\n"
        "\n"},
    {"usage_help",
        " Opties voor informatie over Talvo Installer:\n"
        "   --version            Toont de versie van Talvo Installer.\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       Toont deze helppagina.\n"
        "\n"},
    {"usage_end",
        "Zie 'installer help' voor informatie over de interface met opdrachten.\n"
        "Als de bovenstaande opdracht een fout geeft, download dan de nieuwste versie van Talvo Installer\n"
        "van https://www.talvo.example/ .\n"},
    {"usage_commands",
        "Gebruik: installer OPDRACHT [OPTIES]\n"
        "\n"
        "Talvo installeren, bijwerken of upgraden.\n"
        "Als er geen opdracht wordt opgegeven, start Talvo Installer in de interactieve modus.\n"
        "\n"
        "Opdrachten:\n"
        "   list      Beschikbare producten, releases, componenten of presets tonen\n"
        "   list-all  Alle producten en releases tonen\n"
        "   install   Een product installeren\n"
        "   update    Een geïnstalleerd product bijwerken\n"
        "   add       Componenten toevoegen aan een geïnstalleerd product\n"
        "   remove    Componenten verwijderen uit een geïnstalleerd product\n"
        "   upgrade   Een geïnstalleerd product upgraden\n"
        "   version   Versie-informatie van Talvo Installer tonen\n"
        "   help      Help voor een opdracht tonen of alle opdrachten weergeven\n"
        "\n"
        "Zie 'installer help COMMAND' voor meer informatie over een specifieke opdracht.\n"
        "Zie 'installer --help-options' voor uitgebreid optie-gebaseerd scherm.\n"},
    {"usage_cmd_prefix", "Gebruik: installer "},
    {"usage_cmd_version", "Versie-informatie van Talvo Installer tonen."},
    {"usage_cmd_help", "Help voor een opdracht tonen of alle opdrachten weergeven."},
    {"usage_cmd_list_all", "Alle producten en releases weergeven die de installatiebron beschikbaar stelt."},
    {"usage_cmd_list",
        "Weergeven wat voor het huidige besturingssysteem beschikbaar is: producten, releases, "
        "componenten of presets."},
    {"usage_cmd_list_tail",
        "Voorbeelden:\n"
        " Beschikbare producten weergeven:\n"
        "   list\n"
        " Nieuwste beschikbare releases van Talvo met de standaardniveaus weergeven:\n"
        "   list %1%\n"
        " Alle beschikbare releases van Talvo weergeven:\n"
        "   list %1% all\n"
        " Nieuwste beschikbare testrelease van Talvo weergeven (met het niveau 'testing'):\n"
        "   list %1% testing\n"
        " Componenten in Talvo %2% weergeven (geselecteerd op productkenmerk en versie):\n"
        "   list %1% %2%\n"
        " Installatiepresets in Talvo %2% weergeven (geselecteerd op releasekenmerk):\n"
        "   list %3% --presets\n"},
    {"usage_cmd_install", "Een product installeren met een bepaalde set componenten."},
    {"usage_cmd_install_tail",
        "Voorbeelden:\n"
        " De aanbevolen set componenten van de nieuwste algemeen beschikbare\n"
        " release van Talvo installeren:\n"
        "   install\n"
        " De nieuwste beschikbare testrelease van Talvo installeren:\n"
        "   install testing\n"
        " Talvo %2% installeren (geselecteerd op versie):\n"
        "   install %1% %2%\n"
        " De volledige set componenten van Talvo installeren zonder Java-ondersteuning en de webmail Horde\n"
        " (release geselecteerd op kenmerk):\n"
        "   install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Een geïnstalleerd product upgraden."},
    {"usage_cmd_upgrade_tail",
        "Voorbeelden:\n"
        " Upgraden naar Talvo %2% (geselecteerd op productkenmerk en versie):\n"
        "   upgrade %1% %2%\n"
        " Upgraden naar Talvo %2% (geselecteerd op releasekenmerk):\n"
        "   upgrade %3%\n"
        " Upgraden naar de nieuwste beschikbare stabiele release van Talvo:\n"
        "   upgrade %1% stable\n"},
    {"usage_cmd_update", "Een geïnstalleerd product bijwerken en de nieuwste patchversie toepassen."},
    {"usage_cmd_update_tail",
        "Voorbeelden:\n"
        " De nieuwste beschikbare updates voor alle geïnstalleerde producten installeren:\n"
        "   update\n"
        " De installatie van Talvo bijwerken en de nieuwste patchversie toepassen:\n"
        "   update %1%\n"
        " Talvo bijwerken en de nieuwste patchversie opnieuw installeren:\n"
        "   update %1% --repatch\n"
        " Alleen de updates van Talvo installeren en andere services die Talvo beheert zo mogelijk niet\n"
        " bijwerken (alleen van toepassing op het product '%1%'):\n"
        "   update --panel-only\n"},
    {"usage_cmd_add", "Componenten toevoegen aan een geïnstalleerd product."},
    {"usage_cmd_remove", "Componenten verwijderen uit een geïnstalleerd product."},
    {"usage_cmd_add_remove_tail", "PRODUCT moet worden opgegeven, tenzij er maar één product is geïnstalleerd.\n"},
    {"usage_selector",
        "Elke SELECTOR is een van de volgende:\n"
        " productkenmerk,    b.v. '%1%'\n"
        " releaseniveau,     b.v. 'stable' of 'all' voor geen filter op niveau\n"
        " releaseversie,     b.v. '%2%'\n"
        " releasekenmerk,    b.v. '%3%'\n"
        "\n"
        "Gebruik de opdracht 'list' om te controleren welke selectors geldig zijn.\n"},
    {"usage_components",
        "Opties die COMPONENTS accepteren, nemen meerdere waarden aan.\n"
        "De volgende voorbeelden zijn allemaal geldig:\n"
        " --components postfix --components dovecot\n"
        " --components postfix dovecot\n"
        " --components postfix,dovecot\n"},
    {"usage_product",
        "PRODUCT is een selector voor een productkenmerk, b.v. '%1%'.\n"
        "Gebruik de opdracht 'list' om te controleren welke productkenmerken geldig zijn.\n"},
    {"usage_verbose",
        "Voeg '--verbose' of '-v' toe aan de opdrachtregel om de volledige lijst met beschikbare opties "
        "te zien."},
    {"usage_hdr_command_opts", "Opdrachtopties"},
    {"usage_hdr_general_opts", "Algemene opties"},
    {"usage_hdr_download_opts", "Downloadopties"},
    {"usage_hdr_proxy_opts", "Proxyopties"},
    {"usage_hdr_patch_opts", "Patchopties"},
    {"usage_hdr_skip_opts", "Opties om onderdelen van het gedrag uit te schakelen"},
    {"usage_hdr_env_opts", "Opties om de gedetecteerde omgeving van het besturingssysteem te vervangen"},
    {"usage_opt_source",
        "Installatiebron: een URL van een mirror of een absoluut zoekpad naar een map met het bestand "
        "products.inf3 op het hoogste niveau"},
    {"usage_opt_target", "Map voor tijdelijk gedownloade bestanden"},
    {"usage_opt_tries", "Maximaal aantal nieuwe pogingen voor downloadbewerkingen"},
    {"usage_opt_ext", "URL van het eindpunt van de extensiecatalogus van Talvo"},
    {"usage_opt_proxy_host", "Domeinnaam of IP-adres van de HTTP(S)-proxyserver"},
    {"usage_opt_proxy_port", "Poortnummer van de proxyserver"},
    {"usage_opt_proxy_user", "Gebruikersnaam voor de proxyserver"},
    {"usage_opt_proxy_pass", "Wachtwoord van de gebruiker van de proxyserver"},
    {"usage_opt_repatch", "De nieuwste patchversie geforceerd opnieuw toepassen"},
    {"usage_opt_skip_patch", "Geen patch toepassen"},
    {"usage_opt_skip_examine", "De scripts die de omgeving en de status van het product valideren niet uitvoeren"},
    {"usage_opt_skip_gpg", "De GPG-handtekeningen van pakketten niet verifiëren"},
    {"usage_opt_skip_cleanup", "De pakketrepository's bij het afsluiten niet opschonen"},
    {"usage_opt_no_self_upgrade", "Talvo Installer niet toestaan zichzelf te upgraden of te downgraden"},
    {"usage_opt_help", "Dit helpbericht tonen"},
    {"usage_opt_xml",
        "Uitvoer als XML opmaken. In deze modus is de afsluitcode altijd nul en worden alle fouten in "
        "de XML gemeld"},
    {"usage_opt_debug", "Het logbestand zo uitgebreid mogelijk maken"},
    {"usage_opt_truncate_log", "Het logbestand wissen bij elke start van Talvo Installer"},
    {"usage_opt_separate_log", "Een nieuw logbestand gebruiken bij elke start van Talvo Installer"},
    {"usage_opt_email", "E-mailadres waarnaar een rapport wordt verzonden wanneer Talvo Installer klaar is"},
    {"usage_opt_verbose", "Het helpbericht uitgebreider maken"},
    {"usage_opt_completion",
        "Een machineleesbare lijst met opties tonen in plaats van het helpbericht voor een opdracht"},
    {"usage_opt_override_os_name", "De gedetecteerde naam van het besturingssysteem vervangen"},
    {"usage_opt_override_os_vendor", "De gedetecteerde leverancier van het besturingssysteem vervangen"},
    {"usage_opt_override_os_version", "De gedetecteerde versie van het besturingssysteem vervangen"},
    {"usage_opt_override_os_arch", "De gedetecteerde architectuur van het besturingssysteem vervangen"},
    {"usage_opt_override_env", "De gedetecteerde omgeving vervangen (mogelijke waarden: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "De namen van de beschikbare installatiepresets tonen"},
    {"usage_opt_list_components", "De beschikbare componenten en hun installatiestatus tonen"},
    {"usage_opt_list_options", "De beschikbare installatie-instellingen van elke component tonen"},
    {"usage_opt_dry_run",
        "De bewerking niet echt uitvoeren, maar de pakketten tonen die worden geïnstalleerd (I), "
        "bijgewerkt (U) of verwijderd (R)"},
    {"usage_opt_install_preset",
        "Een vooraf gedefinieerde set componenten installeren. Gebruik de opdracht 'list' met de optie "
        "'--presets' om de beschikbare presets te bekijken"},
    {"usage_opt_install_with", "Componenten toevoegen aan de geselecteerde preset"},
    {"usage_opt_install_without", "Componenten weglaten uit de geselecteerde preset"},
    {"usage_opt_install_components", "De opgegeven componenten installeren"},
    {"usage_opt_install_options",
        "De instellingen van productcomponenten wijzigen. Gebruik de opdracht 'list' met de optie "
        "'--options' om de beschikbare instellingen te bekijken"},
    {"usage_opt_update_panel_only",
        "Alleen de pakketten van Talvo bijwerken en services van derden zo mogelijk niet bijwerken"},
    {"usage_opt_addremove_components", "De opgegeven componenten toevoegen of verwijderen"},
};

// Placeholders here carry no number and take their values in order, so a sentence may be reworded
// but its values must not change places. In diskspace_page_total_required the required size comes
// first: 500 and 200 give "Totaal vereist: 500.00 Mb, beschikbaar 200.00 Mb.", and swapping the
// two phrases would swap their meaning without any error. Neighbouring literals are joined with
// nothing between them, so a piece that ends without a line feed needs its closing blank: "kan uw
// " and "gegevens beschadigen" would otherwise run together. Blanks at the ends matter too:
// download_file and download_total_progress join to "Bestand wordt gedownload (3 van 12) ".
constexpr MessageEntry kTexts[] = {
    {"Wendrix", "Talvo Installer"},
    // Download and patch progress: a file name or a command follows the counter.
    {"download_file", "Bestand wordt gedownload "},
    {"download_total_progress", "(%s van %s) "},
    {"download_retry_progress", " (nieuwe poging %s van %s)"},
    {"download_completed", "voltooid."},
    {"download_done", "afgerond."},
    {"download_retry", "%s. Nieuwe poging over %s seconde(n)..."},
    {"download_all_done", "Alle bestanden zijn gedownload."},
    // The two labels differ in width, the counters behind them too.
    {"mu_patching_file", "Patch toepassen op bestand "},
    {"mu_executing", "Uitvoeren  "},
    {"mu_total_progress", "(%s van %s) "},
    {"mu_all_done", "Alle patches zijn toegepast."},
    {"progress_stage_init", "Talvo Installer is gestart"},
    {"progress_stage_prep", "Het systeem wordt voorbereid"},
    {"progress_stage_resolv", "Pakketafhankelijkheden worden opgelost"},
    {"progress_stage_download", "Pakketten worden gedownload"},
    {"process_update_yum", "Het hulpprogramma Yum wordt bijgewerkt..."},
    {"process_clean_space", "Schijfruimte wordt vrijgemaakt..."},
    {"process_install_patches", "Patches worden geïnstalleerd..."},
    {"process_patches_installed", "De patches zijn geïnstalleerd."},
    {"process_done", "gereed"},
    {"process_failed", "mislukt"},
    {"process_collecting_error_details", "Details van de fout worden in het logbestand verzameld..."},
    {"dpkg_register_new_arch", "Ondersteuning voor de architectuur %s wordt geregistreerd"},
    {"process_apt_get_update", "De indexbestanden van de Debian APT-pakketten worden gesynchroniseerd..."},
    {"process_configure_zypper_sources", "De pakketbronnen van Zypper worden geconfigureerd..."},
    {"process_restore_zypper_sources", "De pakketbronnen van Zypper worden hersteld..."},
    {"question_continue", "Wilt u doorgaan?"},
    {"examine_presetup", "Componenten controleren vóór het bijwerken"},
    {"examine_postsetup", "Componenten controleren na het bijwerken"},
    {"examine_perform", "De controles van de componenten worden gestart..."},
    {"examine_unpassed", "De validatie van de componenten heeft ten minste één belangrijk probleem gevonden:"},
    {"examine_skip_yesno",
        "Doorgaan met de installatie of upgrade zonder de gevonden problemen op te lossen kan uw "
        "gegevens beschadigen.\n"},
    {"check_system_packages", "Geïnstalleerde pakketten worden gecontroleerd... "},
    {"read_system_packages", "Informatie over de geïnstalleerde pakketten wordt opgehaald... "},
    {"hostname_check_failed",
        "Uw hostnaam moet worden omgezet naar het juiste IP-adres van uw server, tenzij u network address translation (NAT) gebruikt.\n"
        "\n"
        "Sluit Talvo Installer af, los het probleem met de naamomzetting (resolution) van de hostnaam op\n"
        "en probeer de installatie daarna opnieuw.\n"
        "U kunt de controle van de hostnaam overslaan en de installatie voortzetten, maar\n"
        "in dat geval kan het installatieprogramma geen geslaagde installatie garanderen.\n"},
    {"status_not_locked", "Talvo Installer is niet actief."},
    {"status_locked_by_another", "De updatebewerking is vergrendeld door een ander updateproces."},
    {"status_daemon_launched", "De daemon van Talvo Installer is gestart."},
    {"status_busy", "Er is al een ander exemplaar van Talvo Installer actief."},
    {"status_daemon_launch_error",
        "Kan de webserver niet starten. Zoek de oorzaak op in het logboek van Talvo Installer."},
    // The state of the system, retry and support lines of an error report.
    {"error_sys_stable", "Niet alle pakketten zijn geïnstalleerd."},
    {"error_sys_unsure",
        "Waarschuwing! Niet alle pakketten zijn geïnstalleerd.\n"
        "Controleer of de services van uw systeem werken."},
    {"error_sys_broken", "Let op! Uw software werkt mogelijk niet meer."},
    {"error_rep_none", ""},
    {"error_rep_again", "Probeer de pakketten later opnieuw te installeren."},
    {"error_supp_none", "Los dit probleem op en probeer de pakketten opnieuw te installeren."},
    {"error_supp_maybe",
        "Los dit probleem op en probeer de pakketten opnieuw te installeren.\n"
        "Als u het probleem niet zelf kunt oplossen, neem dan contact op met de technische ondersteuning van het product."},
    {"error_supp_need", "Neem contact op met de technische ondersteuning van het product."},
    {"error_supp_contacts",
        "U kunt op de volgende manieren contact opnemen met de technische ondersteuning:\n"
        "\n"},
    {"error_supp_contacts_form",
        "- Dien een aanvraag in via het onlineformulier op\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- Stuur een e-mailbericht naar\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- Bel \n"
        "    %s\n"
        "\n"},
    // The wizard: prompts, answers and the legend. The letters are those the
    // wizard compares the answers with, whatever the language.
    {"wizard_current_settings", "De huidige instellingen zijn:"},
    {"wizard_no_item_num", "Er is geen item met dit nummer in de lijst."},
    {"wizard_no_such_file", "Het opgegeven bestand bestaat niet. Geef het pad naar een bestaand bestand op."},
    {"yesno_retry", "Geef Y op voor ja (yes) of N voor nee (no)"},
    {"message_press_enter", "(druk op Enter om door te gaan)"},
    {"message_enter_url", "Geef de URL op: "},
    {"releases_reporter_no_updates",
        "Er zijn geen updates. U hebt de nieuwste versies van de geïnstalleerde componenten."},
    {"releases_reporter_list_empty", "Er zijn geen geschikte productversies."},
    {"components_allready_installed",
        "U hebt de nieuwste versie van het product (of de producten) en alle geselecteerde componenten al\n"
        "geïnstalleerd. De installatie wordt niet voortgezet."},
    {"kernel_in_install_list", "De installatie van de nieuwe kernel is vereist.\n"},
    {"kernel_update_question",
        "Wilt u de nieuwe systeemkernel installeren?\n"
        "Na de installatie van de nieuwe kernel moet u het systeem opnieuw opstarten."},
    {"system_native_pkg_managers_disabled",
        "Het product dat wordt geïnstalleerd, ondersteunt het gebruik van de eigen pakketbeheerders van "
        "het systeem (zoals yum en zypper) niet.\n"},
    {"wizard_legend_header", "Beschikbare bewerkingen:"},
    {"wizard_legend_f_forward", "(F) Verder"},
    {"wizard_legend_b_back", "(B) Terug"},
    {"wizard_legend_q_quit", "(Q) Installatie annuleren"},
    {"wizard_legend_s_advanced_settings", "(S) Geavanceerde instellingen weergeven"},
    {"wizard_legend_a_select_all", "(A) Alles selecteren"},
    {"wizard_legend_d_deselect_all", "(D) Niets selecteren"},
    {"wizard_legend_f_forward_specify_params", "(F) Verder naar opgeven parameters voor alle componenten"},
    {"wizard_legend_f_forward_skip_params", "(F) Verder, waarbij opgeven van parameters wordt overgeslagen"},
    {"wizard_legend_u_specify_undefined_params", "(U) Verder naar opgeven van alleen de niet-gedefinieerde parameters"},
    {"wizard_legend_r_redefine_params_all", "(R) Parameters voor alle componenten opnieuw aangeven"},
    {"wizard_legend_r_redefine_params_one", "(R) De waarden die ik net heb ingevoerd opnieuw opgeven"},
    {"wizard_legend_s_show_packages", "(S) Toon de lijst met pakketten"},
    {"wizard_prompt_action", "Kies een bewerking"},
    {"wizard_prompt_action_retry", "Typ een van de tekens uit de legenda hierboven"},
    {"wizard_prompt_action_or_number", "Kies een bewerking of een nummer"},
    {"wizard_prompt_action_or_number_retry", "Typ een nummer of het teken van een bewerking uit de legenda hierboven"},
    {"wizard_prompt_number", "Kies een nummer"},
    {"wizard_prompt_number_retry", "Typ een nummer uit de lijst hierboven om een item te selecteren"},
    // The welcome page: the two lines that continue the last point stand one
    // blank in; the agreement keeps its English title.
    {"hello_page_hdr",
        "De installatie- en upgradewizard van Talvo begeleidt u\n"
        "bij het installeren of upgraden."},
    {"hello_page_body",
        "------ BELANGRIJK ------\n"
        "\n"
        "* Installeer producten alleen op schone servers.\n"
        "\n"
        "* Maak een back-up van uw gegevens voordat u Talvo upgradet.\n"
        "\n"
        "* Door deze wizard te gebruiken gaat u akkoord met de voorwaarden die worden beschreven op\n"
        " https://www.talvo.example/legal/terms/ en die van de\n"
        " Talvo End-User License Agreement.\n"},
    // The settings page: each text is followed directly by its value.
    {"source_product_source", " Producten installeren vanaf: "},
    {"source_target_dir", " Gedownloade bestanden opslaan in: "},
    {"source_from_talvo", "Officiële Talvo Updates-server"},
    {"source_from_network", "andere netwerklocatie"},
    {"source_from_local", "lokale media"},
    {"proxy_no_proxy", " Geen proxyserver gebruiken"},
    {"proxy_proxy_host", " Proxy gebruiken op (host:poort) "},
    {"proxy_no_auth", " De proxyserver vereist geen verificatie"},
    {"proxy_auth", " Verifiëren bij de proxyserver als gebruiker "},
    {"settings_download_retries", " Maximaal aantal nieuwe downloadpogingen: "},
    {"settings_page_hdr", "Geavanceerde instellingen"},
    // An English paragraph, a table whose bars stand under the crosses of the
    // ruler, and a Dutch closing paragraph.
    {"settings_page_body",
        "These settings (location of product distribution packages, storage for\n"
        "downloaded files, proxy settings, download settings) can be specified either\n"
        "via command line arguments or configuration file.\n"
        "\n"
        " Opdrachtregel              | Configuratiebestand        | Samenvatting\n"
        " ---------------------------+----------------------------+---------------------\n"
        " --source <URL of zoekpad>  | SOURCE = <URL of zoekpad>  | installatiebron\n"
        " --target <map>             | TARGET = <map>             | map voor downloads\n"
        " --proxy-host <host>        | PROXY_HOST = <host>        | domein of IP van proxy\n"
        " --proxy-port <poort>       | PROXY_PORT = <poort>       | poortnummer van proxy\n"
        " --proxy-user <gebruiker>   | PROXY_USER = <gebruiker>   | proxy-gebruiker\n"
        " --proxy-password <ww>      | PROXY_PASSWORD = <ww>      | wachtwoord van proxy-gebruiker\n"
        " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | max aantal download-pogingen\n"
        "\n"
        "Om deze instellingen te wijzigen, sluit u het installatieprogramma af en start u het\n"
        "opnieuw met de nieuwe instellingen. Start het installatieprogramma met de optie\n"
        "'--help-options' voor details over de opties van de opdrachtregel.\n"},
    {"settings_page_cfg", "De locatie van het configuratiebestand van het installatieprogramma: "},
    {"question_show_settings",
        "Dit kan worden veroorzaakt door een probleem met de installatiebron, uw verbinding of de instellingen van het installatieprogramma.\n"
        "Het installatieprogramma wordt afgesloten vanwege een onherstelbare fout.\n"
        "Wilt u de huidige instellingen van het installatieprogramma bekijken en zien hoe u ze kunt wijzigen?"},
    {"releases_page_hdr", "Selecteer de producten en de versies die u wilt installeren"},
    {"releases_page_body", "De volgende productversies zijn beschikbaar:"},
    // The description of the operating system opens the second line.
    {"releases_no_avail",
        "De installatie wordt niet voortgezet, omdat uw besturingssysteem\n"
        "%s niet wordt ondersteund.\n"
        "\n"
        "Raadpleeg de release notes van Talvo voor de volledige lijst\n"
        "van ondersteunde besturingssystemen.\n"},
    {"releases_no_selected", "U hebt geen productversie geselecteerd."},
    // Joined: the first text, the name, a blank, the version, the second text.
    {"releases_upgrade_request1", "U hebt de productversie "},
    {"releases_upgrade_request2",
        " geïnstalleerd.\n"
        "Wilt u deze versie upgraden?"},
    {"insttypes_page_hdr", "Selecteer het installatietype"},
    {"insttypes_page_hdr1", "Selecteer het installatietype voor %s"},
    {"insttypes_page_body", "Typ het betreffende nummer om een product of een installatietype te selecteren:"},
    {"freebsd_configurator_remove_packages",
        "De pakketten die conflicteren met de te installeren ports worden verwijderd..."},
    {"components_page_hdr", "Lijst met hoofdcomponenten"},
    {"components_page_hdr1", "Lijst met hoofdcomponenten voor "},
    {"components_page_body1", "Typ het nummer van een product om de componenten ervan te bekijken of te wijzigen:"},
    {"components_page_body2", "Selecteer de componenten van %s die u wilt installeren:"},
    {"components_page_body3", "Selecteer de componenten van de groep die u wilt installeren:"},
    {"components_page_num_selected", "%s van %s componenten geselecteerd"},
    {"components_page_bottom_toggle_components", "Typ een nummer om een component te selecteren of te deselecteren."},
    {"components_page_bottom_toggle_groups",
        "Typ een nummer om een component te selecteren of te deselecteren of om een groep te bekijken "
        "(gemarkeerd met <+>)."},
    // One sentence over several lines: the first text leaves it open, each
    // list continues it with its verb and a colon.
    {"components_toggle_also", "Om de status van deze component te wijzigen moet u ook"},
    {"components_install_also", "de volgende componenten installeren of upgraden: "},
    {"components_remove_also", "de volgende componenten verwijderen: "},
    {"components_unmark_also", "de volgende componenten deselecteren: "},
    {"components_install_remove_them", "Wilt u dit doen?"},
    {"components_atleast_one", "U moet ten minste één component selecteren."},
    {"components_deny_implicit_remove",
        "Om deze component te verwijderen moet u eerst de componenten verwijderen die niet impliciet "
        "kunnen worden verwijderd: "},
    {"need_also_message",
        "Voor de componenten die u hebt geselecteerd, moeten pakketten van de volgende componenten "
        "worden geïnstalleerd: \n"},
    {"need_also_remove_message",
        "Voor de componenten die u hebt geselecteerd, moeten pakketten van de volgende componenten "
        "worden verwijderd: \n"},
    {"options_page_hdr", "Parameters van componenten opgeven"},
    // Follows the number of components.
    {"options_page_body1",
        " componenten die voor installatie zijn geselecteerd, vereisen dat bepaalde instellingen worden "
        "opgegeven.\n"},
    {"options_page_body2", "Voor %s componenten moeten parameters worden opgegeven.\n"},
    {"options_page_body3", "De parameters van deze componenten zijn nog niet opgegeven.\n"},
    {"options_page_body4", "Alle vereiste parameters van deze componenten zijn opgegeven.\n"},
    {"options_page_body5",
        "\n"
        "Component '%s': alle vereiste parameters zijn gedefinieerd.\n"},
    {"options_page_body6",
        "\n"
        "\n"
        "%s) Component: %s\n"
        "\n"},
    {"options_select_all_IPs", "Alle IP-adressen"},
    {"packages_page_hdr", "Het systeem voorbereiden op de installatie van het product"},
    {"packages_page_body_install",
        "Er zijn %s pakketten die nodig zijn om het product goed te laten werken en die\n"
        "niet op uw systeem zijn gevonden.\n"},
    {"packages_page_body_upgrade",
        "Er zijn %s pakketten die moeten worden geüpgraded\n"
        "om het product te kunnen installeren.\n"},
    {"packages_page_body_remove", "Er zijn %s pakketten die zijn geïnstalleerd, maar zullen worden verwijderd.\n"},
    {"packages_install_kernel",
        "Waarschuwing: er wordt een nieuwe kernel geïnstalleerd. U moet uw systeem na de installatie\n"
        "opnieuw opstarten."},
    {"packages_no_reqpackages",
        "Voor de installatie van de geselecteerde componenten zijn geen extra pakketten nodig."},
    {"diskspace_page_hdr", "De hoeveelheid vrije schijfruimte wordt bepaald"},
    {"diskspace_page_required_in_dirs", "In de volgende mappen is deze hoeveelheid schijfruimte nodig:\n"},
    {"diskspace_page_total_required", "Totaal vereist: %.2f Mb, beschikbaar %.2f Mb.\n"},
    {"diskspace_page_need_free", "U moet %.2f Mb vrijmaken.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb nodig.\n"},
    {"install_start", "Wijzigingen worden op het systeem toegepast"},
    {"install_remove", "Pakket wordt verwijderd: "},
    {"install_install_package", "Pakket wordt geïnstalleerd: "},
    {"install_install_port", "Port wordt geïnstalleerd: "},
    {"install_upgrade_port", "Port wordt geüpgraded: "},
    {"install_ok", "De wijzigingen zijn toegepast."},
    {"install_error", "Kan de wijzigingen niet toepassen."},
    // The notice and the question stand on one line.
    {"install_again",
        "Let op: er is een nieuwe build van het product uitgebracht terwijl Talvo Installer de "
        "pakketten installeerde. Wilt u deze installeren?"},
    // Log lines: the texts that end in a blank are followed by a name or a reason.
    {"err_port_mtime", "Kan de wijzigingstijd niet bepalen van de port "},
    {"err_stat_file", "Kan geen informatie ophalen over het bestand %s: %s"},
    {"err_get_free_space", "Waarschuwing: kan de hoeveelheid vrije schijfruimte niet bepalen: "},
    {"err_send_mail", "Waarschuwing: kan het installatierapport niet per e-mail verzenden."},
    {"err_rm_tmpdir", "Kan de tijdelijke map niet verwijderen: "},
    {"err_read_prodsinfo", "Kan geen productinformatie lezen uit het bestand "},
    {"checking_comps_status", "De geïnstalleerde componenten van producten worden gedetecteerd."},
    {"err_set_proxyvar", "Waarschuwing: kan de omgevingsvariabele http_proxy niet instellen."},
    {"checking_deps", "Er wordt gecontroleerd of de afhankelijkheden van de pakketten zijn opgelost."},
    {"installling_pkgs", "Pakketten worden geïnstalleerd"},
    {"searching_need_pkgs", "Er wordt bepaald welke pakketten moeten worden geïnstalleerd."},
    {"installing_pkglist", "De volgende pakketten worden geïnstalleerd:"},
    {"err_no_librpm", "Fout: zonder librpm kunnen geen RPM-pakketten worden geïnstalleerd."},
    {"err_comp_version", "Fout: kan de versie niet bepalen van de component "},
    {"err_apt_reference",
        "Waarschuwing: het configuratiebestand van Talvo Installer bevat een onjuiste verwijzing\n"
        "naar de APT-pakketrepository. Deze repository wordt daarom niet gespiegeld."},
    {"warn_deprecated_option",
        "Waarschuwing: de optie '%s' van de opdrachtregel of het configuratiebestand is verouderd."},
    {"err_chk_md5", "Kan geen controlesom berekenen voor het bestand "},
    {"new_build_avail", "Waarschuwing: er is een nieuwe build van het product beschikbaar op de server."},
    {"read_dir_pkglist", "Een lijst met pakketten wordt gelezen uit de map "},
    {"read_dir_pkginfo", "De informatie over de pakketten in de map %s wordt gelezen..."},
    {"err_no_pagers",
        "Waarschuwing: het hulpprogramma 'less' en het hulpprogramma 'more' zijn geen van beide "
        "gevonden."},
    {"zuvidor_using", "ZUVidor wordt gebruikt om de componenten in containers van Tamsorine te installeren."},
    {"err_zuvidor_connect_rsn", "Kan geen verbinding maken met ZUVidor: "},
    {"err_zuvidor_connect", "Kan geen verbinding maken met ZUVidor."},
    {"zuvidor_ready", "ZUVidor is gereed."},
    {"no_base_lumo", "De basissjabloon van Lumo is niet gevonden."},
    {"std_tmpl_detected", "Er is een standaardsjabloon van Lumo gedetecteerd."},
    {"installing_using_lumo", "De geselecteerde componenten worden geïnstalleerd met sjablonen van Lumo."},
    {"zuvidor_succeed", "ZUVidor heeft de bewerking voltooid."},
    {"err_zuvidor_resp", "ZUVidor heeft een onverwacht antwoord gegeven."},
    {"reading_node_lumolist",
        "De lijst met sjablonen van Lumo die op het knooppunt zijn geïnstalleerd, wordt gelezen..."},
    {"err_read_node_lumolist",
        "Kan de lijst met sjablonen van Lumo die op het knooppunt zijn geïnstalleerd, niet lezen."},
    {"reading_vps_lumolist",
        "De lijst met sjablonen van Lumo die in de container zijn geïnstalleerd, wordt gelezen..."},
    {"lumolist_to_upgrade", "De volgende sjablonen van Lumo worden in de container geüpgraded:"},
    {"lumolist_to_install", "De volgende sjablonen van Lumo worden in de container geïnstalleerd:"},
    {"zuvidor_new_packages", "Nieuwe pakketten die in de container worden geïnstalleerd:"},
    {"ignored_hostname_chk",
        "Waarschuwing: de controle van de hostnaam is mislukt.\n"
        "%s\n"
        "Uw hostnaam moet worden omgezet naar het juiste IP-adres van uw server, behalve\n"
        "wanneer u network address translation (NAT) gebruikt.\n"
        "Het installatieprogramma zet de installatie voort zonder de hostnaam te controleren,\n"
        "maar het is mogelijk dat het product niet goed wordt geïnstalleerd.\n"},
    {"added_comps_by_deps",
        "De volgende componenten worden geïnstalleerd, omdat de componenten die u hebt geselecteerd ze "
        "nodig hebben:"},
    {"removed_comps_by_deps",
        "De volgende componenten worden verwijderd, omdat ze conflicteren met de componenten die u wilt "
        "installeren of de componenten nodig hebben die u wilt verwijderen:"},
    {"err_dep_from_pkg_unresolved",
        "%s: er is geen geschikte oplossing gevonden\n"
        "voor de afhankelijkheid \"%s\".\n"},
    {"err_pkg_downgrade",
        "Kan het pakket '%s' niet downgraden naar versie %s:\n"
        "  versie %s is op dit moment geïnstalleerd."},
    {"err_pkg_clash", "De pakketten \"%s\" en \"%s\" kunnen niet tegelijk worden geïnstalleerd"},
    {"err_pkg_fileconfl", "vanwege het conflict met het bestand \"%s\""},
    {"err_pkg_depconfl", "omdat \"%s\" conflicteert met \"%s\"."},
    {"pkg_select_reason", "Het pakket \"%s\" is gekozen vanwege de volgende afhankelijkheden:"},
    {"pkg_select_depend", "    \"%s\" van \"%s\""},
    {"deps_report_head", "Het volgende kan de oorzaak zijn van de mislukte installatie:"},
    {"deps_long_report",
        "Er zijn ook andere problemen opgetreden. Raadpleeg voor details\n"
        "het logbestand: %s.\n"},
    {"warn_apt_cdrom_in_source",
        "Waarschuwing: in de lijst met APT-bronnen zijn cd/dvd-bronnen gevonden.\n"
        "Hierdoor kan Talvo Installer vastlopen wanneer APT iets probeert te installeren vanaf de cd/dvd."},
    {"select_item_number", "Typ het betreffende nummer om een item te selecteren"},
    {"retype_password", "Typ het wachtwoord opnieuw: "},
    {"user_canceled", "Onderbroken door gebruiker"},
    {"not_canceled_yet", "Kan het proces op de achtergrond niet stoppen. De taak wordt uitgevoerd."},
    {"goto_webinterface_url",
        "\n"
        "De webinterface is nu gestart.\n"
        "  Ga in uw browser naar %s.\n"
        "\n"},
    {"webinterface_exit_by_timeout", " Talvo Installer is afgesloten vanwege een lange periode van inactiviteit."},
    {"major_updates_skipped",
        "De beschikbare updates zijn niet geïnstalleerd, omdat het grote updates zijn en het installeren\n"
        "van zulke updates in de batchmodus wordt verboden door de optie die op dit moment geldt:\n"
        " --disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
        "De functie voor het spiegelen kan uit\n"
        "toekomstige versies van Talvo Installer worden verwijderd.\n"
        "Ga naar https://kb.talvo.example/4101 om te lezen hoe u\n"
        "mirrors instelt met het hulpprogramma rsync."},
    {"ask_customer_feedback",
        "Wilt u Talvo helpen betere producten te maken door informatie te verzenden \n"
        "over opgetreden problemen, waaronder problemen bij installaties en upgrades?"},
    {"press_enter_to_exit", "Druk op ENTER om af te sluiten ..."},
    {"confirm_uninstallation", "Weet u zeker dat u %s wilt verwijderen?"},
    {"confirm_uninstallation_title", "%s verwijderen"},
    {"cancel_uninstallation", "Verwijderen annuleren"},
    {"confirm_reinstallation_of_old_patch", "Wilt u een oude patch opnieuw installeren?"},
    {"warning_old_patch_is_not_reinstalled",
        "Waarschuwing: u hebt een patch geïnstalleerd die nieuwer is dan de patch die in de "
        "geselecteerde installatiebron beschikbaar is. Als u de beschikbare patch opnieuw installeert "
        "of niet installeert terwijl u productcomponenten bijwerkt, kan de installatie van het product "
        "beschadigd raken. Geef een installatiebron op met de nieuwste patches (bijvoorbeeld de "
        "officiële) om ervoor te zorgen dat het product na de update werkt. Het wordt aanbevolen de "
        "installatie te annuleren en over te schakelen naar een installatiebron met de nieuwste updates."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
        "U kunt '%s' gebruiken om het opnieuw installeren van een oude patch af te dwingen."},
    {"upgrade_from_not_supported_versions",
        "U kunt %s alleen upgraden naar %s of een eerdere versie. Raadpleeg het volgende artikel als u "
        "naar de nieuwste versie wilt upgraden: %s"},
    {"os_win2003_not_supported",
        "Windows Server 2003 wordt niet meer ondersteund door Talvo. Wij raden u aan nieuwere versies "
        "van het besturingssysteem te gebruiken volgens ons levenscyclusbeleid "
        "(https://kb.talvo.example/en/4102)."},
    {"os_win2008_not_supported_product_installed",
        "Windows Server 2008 wordt niet meer ondersteund door Talvo. Wij raden u aan nieuwere versies "
        "van het besturingssysteem te gebruiken volgens ons levenscyclusbeleid "
        "(https://kb.talvo.example/en/4102). Raadpleeg de migratiegids "
        "(https://kb.talvo.example/en/4103)."},
    {"os_win2008_not_supported_product_not_installed",
        "Windows Server 2008 wordt niet meer ondersteund door Talvo. Wij raden u aan nieuwere versies "
        "van het besturingssysteem te gebruiken volgens ons levenscyclusbeleid "
        "(https://kb.talvo.example/en/4102)."},
    {"download_ext_catalog_feed", "De feed van de extensiecatalogus wordt gedownload..."},
    {"comps_no_options", "Geen van de componenten heeft installatie-instellingen."},
};

} // namespace

// The tables are passed as template arguments, not as function arguments, which works because they
// are constants at namespace scope with static storage. Their lengths are part of their types, so
// no count or end marker has to be kept in step: a new entry in either table needs no change here,
// while a new table takes effect only once it is added to this list. The function stands outside
// the anonymous namespace because it needs external linkage to be called from other source files.
// The map belongs to the caller and is filled in place, and nothing is returned.
void fillMessages_nl_NL_general(MessageMap& m) { fillFromTables<kUsageTexts, kTexts>(m); }
