/*
 * Supplies one language's share of a message catalogue as compile-time tables and copies them into
 * a map that the caller owns. Each entry pairs an untranslated key with its text, and the tables
 * are private to this translation unit, so the function at the end is their one way out. Help
 * texts mark inserted values by number, as in %1%, and may repeat or reorder them. The progress
 * and report texts use %s and %.2f, which carry no number, so their count, type and order must
 * stay as they are: " (tentativo %s di %s)" with 2 and 5 reads " (tentativo 2 di 5)".
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Italian general texts: console, wizard, progress, reports and the
// command-line help. UTF-8; beyond ASCII only precomposed Latin-1 letters.
//
// The wizard's prompts and legend speak to the administrator with "tu", the
// other texts use the infinitive or an impersonal form. A text has the lines
// and the blanks at its ends of its English text, so that what a caller joins
// to it reads as in English; the program's name stays "Talvo Installer".

namespace {

// The name has a table of its own, with the same entry type as the larger ones, so that one call
// can take all of them. The array length comes from the initializer, so an added entry needs no
// count changed. Like the other tables it must stay a constant at namespace scope, because its
// name is used as a template argument, which has to be known at compile time and refer to static
// storage. Other texts spell the program's name out, for example "status_not_locked", so changing
// the value here leaves those as they are.
constexpr MessageEntry kDisplayName[] = {
    {"Wendrix", "Talvo Installer"},
};

// The command-line help. The option sections keep the English layout line for
// line (options at four blanks, descriptions from column 26); the Italian
// lines are not wrapped again and run longer.
constexpr MessageEntry kUsageTexts[] = {
    {"usage_header",
        "Usage: installer [OPZIONI]\n"
        "\n"
        "Per avviare Talvo Installer come una procedura guidata interattiva, è sufficiente eseguirlo senza opzioni.\n"
        "\n"},
    {"usage_download",
        " Opzioni di download:\n"
        "    --source <URL o percorso>\n"
        "                         L'origine dell'installazione: l'URL di un mirror di pacchetti o\n"
        "                         il percorso assoluto di una directory che contiene il file\n"
        "                         products.inf3 di primo livello. Per impostazione predefinita, Talvo\n"
        "                         Installer scarica i prodotti dal Server Ufficiale\n"
        "                         di Aggiornamenti Talvo.\n"
        "\n"
        "                         Valori di esempio:\n"
        "                           https://updates.talvo.example/\n"
        "                           /root/orventhal/\n"
        "                           https://updates-win.talvo.example/\n"
        "                           C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <dir>       La directory in cui vengono salvati i pacchetti e i\n"
        "                         file scaricati. La directory viene creata se non\n"
        "                         esiste.\n"
        "\n"
        "                         Valore di esempio:\n"
        "                           /root/orventhal/\n"
        "\n"
        "    --download-retry-count <numero>\n"
        "                         Il numero massimo di tentativi ripetuti di un download non riuscito.\n"
        "                         Il numero deve essere positivo.\n"
        "\n"},
    {"usage_proxy",
        " Opzioni del server proxy:\n"
        "    --proxy-host <host>  Nome di dominio o indirizzo IP del server proxy HTTP(S).\n"
        "\n"
        "    --proxy-port <port>  Numero di porta del server proxy.\n"
        "\n"
        "    --proxy-user <user>  Impostare il nome utente per l'autorizzazione sul server proxy.\n"
        "\n"
        "    --proxy-password <password>\n"
        "                         Impostare la password per l'autorizzazione sul server proxy.\n"
        "\n"},
    {"usage_selectors",
        " Opzioni per la selezione di un prodotto e della sua versione:\n"
        "    --select-product-id <ID prodotto>\n"
        "                         Seleziona il prodotto a cui si applicano le opzioni che\n"
        "                         seguono. Questa opzione deve essere specificata prima di\n"
        "                         --select-release-id, --select-release-latest e\n"
        "                         --select-release-current.\n"
        "                         Esempio: --select-product-id talvo\n"
        "\n"
        "    --select-release-id <ID release>\n"
        "                         Seleziona la release con l'ID specificato. Per vedere gli\n"
        "                         ID delle release, utilizzare l'opzione --show-releases o\n"
        "                         --show-all-releases.\n"
        "                         Esempio: --select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest\n"
        "                         Seleziona l'ultima release del prodotto disponibile\n"
        "                         per il sistema operativo. Le release di diramazioni\n"
        "                         diverse da quelle selezionate non vengono prese\n"
        "                         in considerazione.\n"
        "\n"
        "    --select-release-current\n"
        "                         Seleziona la release del prodotto attualmente\n"
        "                         installata.\n"
        "\n"
        "    --tier <diramazioni> Mostra e seleziona solo le release delle diramazioni\n"
        "                         specificate. Separare più diramazioni con delle virgole.\n"
        "                         Esempio:\n"
        "                           --tier stable,release,testing\n"
        "\n"
        "    --all-versions       Mostra tutte le versioni del prodotto, senza filtrarle per\n"
        "                         diramazione. A partire da Talvo Installer 2.9, ogni versione\n"
        "                         del prodotto appartiene a una o più diramazioni. Per\n"
        "                         impostazione predefinita, vengono mostrate solo le ultime versioni delle\n"
        "                         diramazioni \"stable,release,current\" e la versione\n"
        "                         installata. Utilizzare questa opzione per vedere anche le altre\n"
        "                         versioni.\n"
        "\n"},
    {"usage_install",
        " Opzioni di installazione del prodotto e dei componenti:\n"
        "    --installation-type <nome tipo>\n"
        "                         Installa il prodotto con il tipo di installazione specificato,\n"
        "                         un set predefinito di componenti. Un tipo di installazione\n"
        "                         seleziona i componenti da installare, così non è necessario\n"
        "                         indicarli uno per uno. Per vedere i tipi di installazione,\n"
        "                         utilizzare l'opzione --show-installation-types.\n"
        "\n"
        "                         Esempi:\n"
        "                         1) Installare il set Typical di componenti dell'ultima\n"
        "                         release di Talvo:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --installation-type Typical\n"
        "                         2) Installare tutti i componenti di Talvo TALVO_7_4_12:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --installation-type Full\n"
        "\n"
        "    --install-component <id-componente>\n"
        "                         Installa il componente specificato. Ripetere l'opzione per\n"
        "                         installare più componenti.\n"
        "\n"
        "                         Esempi:\n"
        "                         1) Installare Talvo TALVO_7_4_12 con i componenti\n"
        "                         panel, phpgroup e web-hosting:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --install-component panel \\\n"
        "                           --install-component phpgroup \\\n"
        "                           --install-component web-hosting\n"
        "                         2) Aggiungere il supporto Java alla release di Talvo installata:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --install-component java\n"
        "\n"
        "    --set-option <setting_name>=<setting_value>\n"
        "                         Imposta il valore di un'impostazione di installazione dei\n"
        "                         componenti installati. Per vedere le impostazioni\n"
        "                         dei componenti e i loro valori, utilizzare le opzioni\n"
        "                         --show-components e --show-options.\n"
        "\n"},
    {"usage_remove",
        " Opzioni di rimozione del prodotto e dei componenti:\n"
        "    --remove-component <id-componente>\n"
        "                         Rimuove il componente specificato del prodotto installato. Ripetere l'opzione\n"
        "                         per rimuovere più componenti.\n"
        "                         Esempi:\n"
        "                         1) Rimuovere Horde webmail dal Talvo installato:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component horde\n"
        "                         2) Sostituire qmail con postfix nel Talvo installato:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  Rimuove il prodotto con tutti i suoi componenti. Utilizzarla\n"
        "                         insieme a --select-product-id. Esempio:\n"
        "                           --select-product-id talvo --remove-everything\n"
        "                         Importante: i dati dei componenti rimossi possono andare\n"
        "                         persi. Eseguire un backup dei dati prima di rimuovere un prodotto.\n"
        "\n"},
    {"usage_upgrade",
        " Opzioni per l'aggiornamento e l'upgrade di un prodotto:\n"
        "    --upgrade-installed-components\n"
        "                         Aggiorna i componenti installati del prodotto alla\n"
        "                         release selezionata, o ne esegue l'upgrade se la release\n"
        "                         selezionata è più recente di quella installata. I componenti\n"
        "                         non installati non vengono aggiunti: utilizzare\n"
        "                         --install-component per aggiungerli.\n"
        "                         Esempi:\n"
        "                         1) Aggiornare la release di Talvo installata:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components\n"
        "                         2) Eseguire l'upgrade del Talvo installato a TALVO_7_4_12:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch    Applica di nuovo l'ultima patch del prodotto, anche\n"
        "                         se è già installata. Utilizzarla quando i file\n"
        "                         della patch sono stati danneggiati o modificati a mano.\n"
        "                         Esempio:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_no_warn",
        " Opzioni per non mostrare gli avvisi:\n"
        "    --no-space-check     Installa i pacchetti senza verificare se c'è\n"
        "                         spazio libero su disco sufficiente.\n"
        "\n"
        "    --skip-components-check\n"
        "                         Non eseguire gli script che verificano i componenti e\n"
        "                         l'ambiente prima dell'installazione o dell'upgrade. I problemi\n"
        "                         che gli script rileverebbero possono danneggiare i dati.\n"
        "                         Utilizzare questa opzione con cautela, e solo quando si è certi\n"
        "                         che i problemi non riguardano il server.\n"
        "\n"},
    {"usage_list",
        " Opzioni per elencare le entità disponibili nell'origine dell'installazione:\n"
        "    --show-releases      Mostra le ultime release dei prodotti disponibili\n"
        "                         per l'installazione. Utilizzarla insieme a\n"
        "                         --select-product-id per mostrare solo le release di un\n"
        "                         prodotto.\n"
        "\n"
        "    --show-all-releases  Mostra tutte le release di tutti i prodotti che\n"
        "                         l'origine dell'installazione fornisce, incluse le release\n"
        "                         non disponibili per il sistema operativo.\n"
        "\n"
        "    --show-os-list       Mostra i sistemi operativi per i quali la release\n"
        "                         selezionata è disponibile. Utilizzarla insieme a\n"
        "                         --select-product-id e --select-release-id.\n"
        "\n"
        "    --show-installation-types\n"
        "                         Mostra i tipi di installazione (set predefiniti di\n"
        "                         componenti) della release selezionata. Utilizzarla insieme\n"
        "                         a --select-product-id e a una delle opzioni che\n"
        "                         selezionano una release, ad esempio:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --show-installation-types\n"
        "\n"
        "    --show-components    Mostra i componenti della release selezionata e\n"
        "                         se ciascuno di essi è installato. Utilizzarla insieme\n"
        "                         a --select-product-id e a una delle opzioni che\n"
        "                         selezionano una release.\n"
        "\n"
        "    --show-options       Mostra le impostazioni di installazione dei componenti.\n"
        "                         Utilizzarla solo insieme a --show-components. Per\n"
        "                         modificare un'impostazione, utilizzare l'opzione --set-option quando\n"
        "                         si installa o si aggiorna il prodotto.\n"
        "\n"
        "    --show-packages      Mostra i pacchetti che l'operazione selezionata\n"
        "                         installerà, aggiornerà o rimuoverà. Sono contrassegnati con\n"
        "                         [I], [U] e [R] rispettivamente. Utilizzarla insieme a\n"
        "                         le opzioni che selezionano una release e un'operazione,\n"
        "                         ad esempio:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_automation",
        " Opzioni per l'interazione con altri software e l'automazione degli aggiornamenti:\n"
        "    --enable-xml-output  Scrive i risultati in XML. Il codice di uscita è sempre zero,\n"
        "                         e gli errori sono riportati nell'output XML.\n"
        "\n"
        "    --query-status       Verifica se Talvo Installer è in esecuzione. Codici di uscita:\n"
        "                           0 - Talvo Installer è inattivo\n"
        "                           1 - Talvo Installer è in esecuzione e occupato\n"
        "                         Con --enable-xml-output, lo stato viene scritto\n"
        "                         in XML. L'opzione non modifica nulla sul server e\n"
        "                         può essere utilizzata mentre è in corso un'altra installazione.\n"
        "\n"
        "    --check-updates      Verifica se sono disponibili aggiornamenti per il prodotto\n"
        "                         selezionato. Utilizzarla insieme a --select-product-id.\n"
        "                         L'opzione è adatta a una verifica periodica eseguita da cron.\n"
        "                         Esempio:\n"
        "                           --select-product-id talvo --check-updates \\\n"
        "                           --enable-xml-output\n"
        "\n"
        "    --no-daemon          Non staccarsi dal terminale quando i risultati sono\n"
        "                         scritti in XML. Per impostazione predefinita, Talvo Installer con\n"
        "                         --enable-xml-output prosegue l'installazione in\n"
        "                         background.\n"
        "\n"},
    {"usage_web",
        " Opzioni dell'interfaccia web:\n"
        "    --web-interface      Avvia l'interfaccia web di Talvo Installer.\n"
        "\n"
        "    --ssl-cert <file.pem>\n"
        "                         Utilizza il certificato SSL del file specificato per\n"
        "                         proteggere le connessioni all'interfaccia web.\n"
        "\n"
        "    --without-ssl        Consente le connessioni all'interfaccia web senza SSL.\n"
        "                         In tal caso la password può essere intercettata. Si consiglia\n"
        "                         di utilizzare una connessione sicura.\n"
        "\n"},
    {"usage_override",
        " Opzioni per sovrascrivere l'ambiente del sistema operativo rilevato: \n"
        "    --override-os-name <arg>\n"
        "                         Utilizza il nome del sistema operativo specificato invece di\n"
        "                         quello rilevato. Insieme alle altre opzioni di questa\n"
        "                         sezione, consente di vedere i prodotti\n"
        "                         disponibili per un altro sistema operativo.\n"
        "\n"
        "    --override-os-vendor <arg>\n"
        "                         Utilizza il fornitore del sistema operativo specificato invece di\n"
        "                         quello rilevato.\n"
        "\n"
        "    --override-os-version <arg>\n"
        "                         Utilizza la versione del sistema operativo specificata invece di\n"
        "                         quella rilevata.\n"
        "\n"
        "    --override-os-arch <arg>\n"
        "                         Utilizza l'architettura specificata invece di quella\n"
        "                         rilevata.\n"
        "\n"
        "    --override-environment <arg>\n"
        "                         Utilizza l'ambiente specificato invece di quello\n"
        "                         rilevato. Valori possibili: 'dedicated', 'kx'.\n"
        "                         Importante: installare i prodotti per un ambiente\n"
        "                         diverso da quello rilevato può renderli\n"
        "                         inutilizzabili.\n"
        "\n"},
    {"usage_console",
        " Opzioni dell'interfaccia utente della console interattiva:\n"
        "    --no-clear           Non cancellare lo schermo tra le pagine della\n"
        "                         procedura guidata.\n"
        "\n"},
    {"usage_feedback",
        " Opzioni di controllo del feedback:\n"
        "    --enable-feedback    Consente a Talvo Installer di inviare informazioni sui\n"
        "                         problemi che si verificano durante le installazioni e gli aggiornamenti\n"
        "                         al produttore di Talvo. Le informazioni aiutano a migliorare\n"
        "                         i prodotti. Non vengono inviati dati personali. È possibile\n"
        "                         cambiare la scelta con --disable-feedback.\n"
        "\n"
        "    --disable-feedback   Non inviare informazioni sui problemi di installazione e\n"
        "                         aggiornamento. Talvo Installer ricorda la scelta\n"
        "                         e non la chiede di nuovo. È possibile cambiare la\n"
        "                         scelta in qualsiasi momento con --enable-feedback.\n"
        "\n"},
    {"usage_logging",
        " Opzioni di controllo del log:\n"
        "    --notify-email <email>\n"
        "                         Invia un report all'indirizzo e-mail specificato quando\n"
        "                         Talvo Installer termina.\n"
        "\n"
        "    --truncate-log       Svuota il file di log a ogni avvio di Talvo Installer.\n"
        "\n"
        "    --separate-log       Utilizza un nuovo file di log a ogni avvio di Talvo Installer.\n"
        "\n"
        "    --debug              Scrive informazioni di debug dettagliate nel file\n"
        "                         di log.\n"
        "\n"},
    {"usage_help",
        " Opzioni per ottenere informazioni su Talvo Installer:\n"
        "    --version            Mostra la versione di Talvo Installer.\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       Mostra questa pagina di guida.\n"
        "\n"},
    {"usage_obsolete",
        " Opzioni obsolete:\n"
        "    --disable-talvo-sys-updates\n"
        "                         Non utilizzare i server di aggiornamento di Talvo per gli aggiornamenti\n"
        "                         dei pacchetti del sistema operativo. Utilizzare invece le origini\n"
        "                         di aggiornamento del fornitore del sistema operativo.\n"
        "\n"
        "    --install-everything\n"
        "                         Installa tutti i componenti del prodotto. Utilizzare invece\n"
        "                         '--installation-type Full' quando il prodotto\n"
        "                         offre il tipo di installazione 'Full'.\n"
        "\n"
        "    --mirror-os <id>     Copia la versione per il sistema operativo specificato\n"
        "                         della release selezionata con --select-release-id nella\n"
        "                         directory di destinazione, in modo che la directory possa servire\n"
        "                         come origine dell'installazione. L'opzione può essere\n"
        "                         ripetuta. Si consiglia di utilizzare invece Talvo Mirror\n"
        "                         Setup Tool. Per i dettagli, vedere\n"
        "                         https://kb.talvo.example/4104 .\n"
        "\n"
        "    --add-source <type,priority,url[,username,environment variable with password]>\n"
        "                         Aggiunge un'origine di pacchetti del sistema operativo. Il tipo\n"
        "                         è 'repodata' o 'directory'; la priorità è un numero\n"
        "                         da 1 a 999 (999 è la priorità più alta). Se\n"
        "                         l'origine richiede l'autenticazione, indicare il nome utente\n"
        "                         e il nome di una variabile d'ambiente che contiene\n"
        "                         la password. L'origine viene utilizzata insieme agli\n"
        "                         archivi del prodotto. Esempio:\n"
        "                           --add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "    --show-additional-source-types\n"
        "                         Mostra i tipi di origini aggiuntive che\n"
        "                         --add-source accetta.\n"
        "\n"
        "    --show-additional-sources\n"
        "                         Mostra le origini aggiuntive configurate nel\n"
        "                         file di configurazione e nella riga di comando, con\n"
        "                         i loro tipi e priorità.\n"
        "\n"
        "    --disable-major-updates\n"
        "                         Non installare gli aggiornamenti principali in\n"
        "                         modalità batch. Tali aggiornamenti vengono segnalati e saltati.\n"
        "\n"
        "    --allow-kernel-install\n"
        "                         Consente l'installazione del pacchetto del kernel. Dopo\n"
        "                         l'installazione del kernel, è necessario riavviare il\n"
        "                         server. Alcune versioni del prodotto non possono essere installate\n"
        "                         senza questa opzione.\n"
        "\n"
        "    --install-system-only\n"
        "                         Installa solo i pacchetti del sistema operativo richiesti dal\n"
        "                         prodotto, senza i componenti del prodotto.\n"
        "                         Utilizzarla per preparare un server a un'installazione successiva.\n"
        "\n"},
    {"usage_end",
        "Vedere 'installer help' per informazioni sull'interfaccia basata su comandi.\n"
        "Se il comando precedente genera un errore, scaricare l'ultima versione di Talvo Installer\n"
        "da https://www.talvo.example/ .\n"},
    {"usage_commands",
        "Utilizzo: installer COMANDO [OPZIONI]\n"
        "\n"
        "Installa, aggiorna o esegue l'upgrade di Talvo.\n"
        "Se non viene specificato alcun comando, Talvo Installer si avvia in modalità interattiva.\n"
        "\n"
        "Comandi:\n"
        "   list Mostra i prodotti, le release, i componenti o i set predefiniti disponibili\n"
        "   list-all Mostra tutti i prodotti e tutte le release\n"
        "   install Installa un prodotto\n"
        "   update Aggiorna un prodotto installato\n"
        "   add Aggiunge componenti a un prodotto installato\n"
        "   remove Rimuove componenti da un prodotto installato\n"
        "   upgrade Esegue l'upgrade di un prodotto installato\n"
        "   version Mostra le informazioni sulla versione di Talvo Installer\n"
        "   help Mostra la guida di un comando o l'elenco di tutti i comandi\n"
        "\n"
        "Vedere 'installer help COMANDO' per ulteriori informazioni su un comando specifico.\n"
        "Vedere 'installer --help-options' per l'interfaccia estesa basata su opzioni.\n"},
    {"usage_cmd_prefix", "Utilizzo: installer "},
    {"usage_cmd_version", "Mostra le informazioni sulla versione di Talvo Installer."},
    {"usage_cmd_help", "Mostra la guida di un comando o l'elenco di tutti i comandi."},
    {"usage_cmd_list_all", "Elenca tutti i prodotti e tutte le release disponibili nell'origine dell'installazione."},
    {"usage_cmd_list",
        "Elenca le entità disponibili per il sistema operativo attuale: prodotti, release, componenti o set "
        "predefiniti."},
    {"usage_cmd_list_tail",
        "Esempi:\n"
        " Elencare i prodotti disponibili:\n"
        "   list\n"
        " Elencare le ultime release disponibili di Talvo con i livelli predefiniti:\n"
        "   list %1%\n"
        " Elencare tutte le release disponibili di Talvo:\n"
        "   list %1% all\n"
        " Elencare l'ultima release di anteprima disponibile di Talvo (di livello 'testing'):\n"
        "   list %1% testing\n"
        " Elencare i componenti di Talvo %2% (selezionato per ID prodotto e versione):\n"
        "   list %1% %2%\n"
        " Elencare i set predefiniti di installazione di Talvo %2% (selezionato per ID release):\n"
        "   list %3% --presets\n"},
    {"usage_cmd_install", "Installa un prodotto con un set specifico di componenti."},
    {"usage_cmd_install_tail",
        "Esempi:\n"
        " Installare il set consigliato di componenti dell'ultima release di Talvo\n"
        " disponibile per tutti:\n"
        "   install\n"
        " Installare l'ultima release di anteprima disponibile di Talvo:\n"
        "   install testing\n"
        " Installare Talvo %2% (selezionato per versione):\n"
        "   install %1% %2%\n"
        " Installare il set completo di componenti di Talvo senza il supporto Java e Horde webmail\n"
        " (la release è selezionata per ID):\n"
        "   install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Esegue l'upgrade di un prodotto installato."},
    {"usage_cmd_upgrade_tail",
        "Esempi:\n"
        " Eseguire l'upgrade a Talvo %2% (selezionato per ID prodotto e versione):\n"
        "   upgrade %1% %2%\n"
        " Eseguire l'upgrade a Talvo %2% (selezionato per ID release):\n"
        "   upgrade %3%\n"
        " Eseguire l'upgrade all'ultima release stabile disponibile di Talvo:\n"
        "   upgrade %1% stable\n"},
    {"usage_cmd_update", "Aggiorna un prodotto installato e applica l'ultima versione della patch."},
    {"usage_cmd_update_tail",
        "Esempi:\n"
        " Installare gli ultimi aggiornamenti disponibili per tutti i prodotti installati:\n"
        "   update\n"
        " Aggiornare l'installazione di Talvo e applicare l'ultima versione della patch:\n"
        "   update %1%\n"
        " Aggiornare Talvo e reinstallare l'ultima versione della patch:\n"
        "   update %1% --repatch\n"
        " Installare solo gli aggiornamenti di Talvo, senza aggiornare gli altri servizi gestiti da Talvo\n"
        " se possibile (solo per il prodotto '%1%'):\n"
        "   update --panel-only\n"},
    {"usage_cmd_add", "Aggiunge componenti a un prodotto installato."},
    {"usage_cmd_remove", "Rimuove componenti da un prodotto installato."},
    {"usage_cmd_add_remove_tail", "PRODOTTO deve essere specificato, a meno che non sia installato un solo prodotto.\n"},
    {"usage_selector",
        "Ogni SELETTORE è uno dei seguenti:\n"
        "   ID prodotto, ad es. '%1%'\n"
        "   livello della release, ad es. 'stable' o 'all' per nessun filtro di livello\n"
        "   versione della release, ad es. '%2%'\n"
        "   ID release, ad es. '%3%'\n"
        "\n"
        "Utilizzare il comando 'list' per verificare i selettori validi.\n"},
    {"usage_components",
        "Le opzioni che accettano COMPONENTI accettano più valori.\n"
        "Tutti i seguenti sono esempi di utilizzo validi:\n"
        "  --components postfix --components dovecot\n"
        "  --components postfix dovecot\n"
        "  --components postfix,dovecot\n"},
    {"usage_product",
        "PRODOTTO è un selettore dell'ID prodotto, ad es. '%1%'.\n"
        "Utilizzare il comando 'list' per verificare gli ID prodotto validi.\n"},
    {"usage_verbose",
        "Per vedere l'elenco completo delle opzioni disponibili, aggiungere '--verbose' o '-v' alla riga di comando."},
    {"usage_hdr_command_opts", "Opzioni del comando"},
    {"usage_hdr_general_opts", "Opzioni generali"},
    {"usage_hdr_download_opts", "Opzioni di download"},
    {"usage_hdr_proxy_opts", "Opzioni del proxy"},
    {"usage_hdr_patch_opts", "Opzioni delle patch"},
    {"usage_hdr_skip_opts", "Opzioni per disattivare alcuni comportamenti"},
    {"usage_hdr_env_opts", "Opzioni per sovrascrivere l'ambiente del sistema operativo rilevato"},
    {"usage_opt_source",
        "Origine dell'installazione: l'URL di un mirror o il percorso assoluto di una directory che contiene il "
        "file products.inf3 di primo livello"},
    {"usage_opt_target", "Directory in cui salvare i file scaricati temporanei"},
    {"usage_opt_tries", "Numero massimo di tentativi ripetuti per le operazioni di download"},
    {"usage_opt_ext", "URL dell'endpoint del catalogo delle estensioni di Talvo"},
    {"usage_opt_proxy_host", "Nome di dominio o indirizzo IP del server proxy HTTP(S)"},
    {"usage_opt_proxy_port", "Numero di porta del server proxy"},
    {"usage_opt_proxy_user", "Nome utente del server proxy"},
    {"usage_opt_proxy_pass", "Password dell'utente del server proxy"},
    {"usage_opt_repatch", "Forzare una nuova applicazione dell'ultima versione della patch"},
    {"usage_opt_skip_patch", "Non applicare la patch"},
    {"usage_opt_skip_examine", "Non eseguire gli script di convalida dell'ambiente e dello stato del prodotto"},
    {"usage_opt_skip_gpg", "Non verificare le firme GPG dei pacchetti"},
    {"usage_opt_skip_cleanup", "Non ripulire gli archivi dei pacchetti all'uscita"},
    {"usage_opt_no_self_upgrade", "Non consentire a Talvo Installer di aggiornarsi o di tornare a una versione precedente"},
    {"usage_opt_help", "Mostra questo messaggio di guida"},
    {"usage_opt_xml",
        "Formatta l'output come XML. In questa modalità il codice di uscita è sempre zero e tutti gli errori sono "
        "riportati nell'XML"},
    {"usage_opt_debug", "Rendi il file di log il più dettagliato possibile"},
    {"usage_opt_truncate_log", "Svuota il file di log a ogni avvio di Talvo Installer"},
    {"usage_opt_separate_log", "Utilizza un nuovo file di log a ogni avvio di Talvo Installer"},
    {"usage_opt_email", "Indirizzo e-mail a cui inviare un report quando Talvo Installer termina"},
    {"usage_opt_verbose", "Rendi il messaggio di guida più dettagliato"},
    {"usage_opt_completion",
        "Produci l'elenco delle opzioni leggibile da una macchina invece del messaggio di guida di un comando"},
    {"usage_opt_override_os_name", "Sovrascrivi il nome del sistema operativo rilevato"},
    {"usage_opt_override_os_vendor", "Sovrascrivi il fornitore del sistema operativo rilevato"},
    {"usage_opt_override_os_version", "Sovrascrivi la versione del sistema operativo rilevata"},
    {"usage_opt_override_os_arch", "Sovrascrivi l'architettura del sistema operativo rilevata"},
    {"usage_opt_override_env", "Sovrascrivi l'ambiente rilevato (valori possibili: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Mostra i nomi dei set predefiniti di installazione disponibili"},
    {"usage_opt_list_components", "Mostra i componenti disponibili e il loro stato di installazione"},
    {"usage_opt_list_options", "Mostra le impostazioni di installazione disponibili per ogni componente"},
    {"usage_opt_dry_run",
        "Non eseguire effettivamente l'operazione. Al contrario, mostra i pacchetti che verranno installati, "
        "aggiornati o rimossi, contrassegnati rispettivamente con [I], [U] e [R]"},
    {"usage_opt_install_preset",
        "Installa un set predefinito di componenti. Utilizzare il comando 'list' con l'opzione '--presets' per "
        "verificare i set predefiniti disponibili"},
    {"usage_opt_install_with", "Aggiungi componenti al set predefinito selezionato"},
    {"usage_opt_install_without", "Togli componenti dal set predefinito selezionato"},
    {"usage_opt_install_components", "Installa i componenti specificati"},
    {"usage_opt_install_options",
        "Modifica le impostazioni dei componenti del prodotto. Utilizzare il comando 'list' con l'opzione "
        "'--options' per verificare le impostazioni disponibili"},
    {"usage_opt_addremove_components", "Aggiungi o rimuovi i componenti specificati"},
};

// Progress, status, wizard, report and notice texts.
constexpr MessageEntry kTexts[] = {
    {"download_file", "Download in corso del file "},
    {"download_total_progress", "(%s di %s) "},
    {"download_retry_progress", " (tentativo %s di %s)"},
    {"download_completed", "Completato."},
    {"download_done", "completato."},
    {"download_retry", "%s. Nuovo tentativo tra %s secondo/i..."},
    {"download_all_done", "Tutti i file sono stati scaricati."},
    {"mu_patching_file", "Applicazione in corso della patch al file "},
    {"mu_executing", "Esecuzione in corso di "},
    {"mu_total_progress", "(%s di %s) "},
    {"mu_all_done", "Tutte le patch sono state applicate."},
    {"progress_stage_init", "Talvo Installer è stato avviato"},
    {"progress_stage_prep", "Preparazione del sistema"},
    {"progress_stage_resolv", "Risoluzione del pacchetto"},
    {"progress_stage_download", "Download dei pacchetti"},
    {"process_update_yum", "Tentativo di aggiornamento dell'utility Yum in corso..."},
    {"process_install_patches", "Installazione dei patch..."},
    {"process_patches_installed", "Patch salvati correttamente."},
    {"process_collecting_error_details", "Raccolta dei dettagli dell'errore nel file di log in corso..."},
    {"dpkg_register_new_arch", "Registrazione supporto dell'architettura %s"},
    {"process_apt_get_update", "Sincronizzazione dei file index dei pacchetti APT di Debian in corso..."},
    {"question_continue", "Continuare?"},
    {"examine_presetup", "Verifica dei componenti prima dell'aggiornamento"},
    {"examine_postsetup", "Verifica dei componenti dopo l'aggiornamento"},
    {"examine_perform", "Avvio degli script di verifica dei componenti in corso..."},
    {"examine_unpassed", "La convalida dei componenti ha rilevato almeno un problema importante:"},
    {"examine_skip_yesno",
        "Procedere con l'installazione o l'upgrade senza risolvere i problemi\n"
        "riscontrati può danneggiare i dati.\n"},
    {"check_system_packages", "Verifica dei pacchetti installati..."},
    {"read_system_packages", "Ripristino dell'informazione sui pacchetti installati..."},
    {"hostname_check_failed",
        "Il nome host deve risolversi nell'indirizzo IP corretto del server, a meno che non si utilizzi "
        "la traduzione degli indirizzi di rete (NAT).\n"
        "\n"
        "Uscire da Talvo Installer, risolvere il problema di risoluzione del nome host,\n"
        "quindi ripetere l'installazione.\n"
        "È possibile saltare la verifica del nome host e continuare l'installazione, tuttavia,\n"
        "in tal caso, l'installer non può garantire che l'installazione riesca.\n"},
    {"status_not_locked", "Talvo Installer non è in esecuzione."},
    {"status_locked_by_another", "L'operazione di aggiornamento è stata bloccata da un altro processo di aggiornamento."},
    {"status_daemon_launched", "Il daemon di Talvo Installer è stato avviato."},
    {"status_busy", "Un'altra istanza di Talvo Installer è già in esecuzione."},
    {"error_sys_stable", "Non tutti i pacchetti sono stati installati."},
    {"error_sys_unsure",
        "Attenzione! Non tutti i pacchetti sono stati installati.\n"
        "Verificare che i servizi del sistema funzionino."},
    {"error_sys_broken", "Attenzione! Il software potrebbe non funzionare."},
    {"error_rep_again", "Riprovare a installare i pacchetti più tardi."},
    {"error_supp_none", "Risolvere il problema e riprovare a installare i pacchetti."},
    {"error_supp_maybe",
        "Risolvere il problema e riprovare a installare i pacchetti.\n"
        "Se non è possibile risolvere il problema in autonomia, contattare il supporto tecnico del prodotto."},
    {"error_supp_need", "Contattare il supporto tecnico del prodotto."},
    {"error_supp_contacts",
        "È possibile contattare il supporto tecnico nei seguenti modi:\n"
        "\n"},
    {"error_supp_contacts_form",
        "- Inviare una richiesta tramite il modulo online all'indirizzo\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- Inviare un messaggio e-mail a\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- Chiamare il \n"
        "    %s\n"
        "\n"},
    {"wizard_current_settings", "Le impostazioni attuali sono:"},
    {"wizard_no_item_num", "Nell'elenco non c'è alcuna voce con questo numero."},
    {"wizard_no_such_file", "Il file specificato non esiste. Digita il percorso di un file esistente."},
    {"yesno_retry", "Digita Y per sì o N per no"},
    {"message_press_enter", "(premi Invio per continuare)"},
    {"releases_reporter_no_updates",
        "Non ci sono aggiornamenti. Le versioni dei componenti installati sono le più recenti."},
    {"releases_reporter_list_empty", "Non ci sono versioni del prodotto adatte."},
    {"components_allready_installed",
        "L'ultima versione del(i) prodotto(i) e tutti i componenti selezionati sono già\n"
        "installati. L'installazione non continuerà."},
    {"kernel_in_install_list", "È necessaria l'installazione del nuovo kernel.\n"},
    {"kernel_update_question",
        "Installare il nuovo kernel di sistema?\n"
        "Sarà necessario riavviare il sistema dopo l'installazione del nuovo kernel."},
    {"system_native_pkg_managers_disabled",
        "L'utilizzo dei gestori di pacchetti nativi (come yum e zypper) non è supportato\n"
        "dal prodotto in corso di installazione.\n"},
    {"wizard_legend_header", "Azioni disponibii:"},
    {"wizard_legend_f_forward", "(F) Avanti"},
    {"wizard_legend_b_back", "(B) Indietro"},
    {"wizard_legend_q_quit", "(Q) Annulla installazione"},
    {"wizard_legend_s_advanced_settings", "(S) Mostra impostazioni avanzate"},
    {"wizard_legend_a_select_all", "(A) Seleziona tutto"},
    {"wizard_legend_d_deselect_all", "(D) Deseleziona tutto"},
    {"wizard_legend_f_forward_specify_params", "(F) Avanti, specificando parametri per tutti i componenti"},
    {"wizard_legend_f_forward_skip_params", "(F) Avanti, senza specificare parametri"},
    {"wizard_legend_u_specify_undefined_params", "(U) Avanti, specificando solo i parametri non definiti"},
    {"wizard_legend_r_redefine_params_all", "(R) Ridefinisci i parametri per tutti i componenti"},
    {"wizard_legend_r_redefine_params_one", "(R) Ridefinisci i valori appena inseriti"},
    {"wizard_legend_s_show_packages", "(S) Mostra la lista di pacchetti"},
    {"wizard_prompt_action", "Seleziona un'azione"},
    {"wizard_prompt_action_retry", "Digita uno dei caratteri della legenda di cui sopra"},
    {"wizard_prompt_action_or_number", "Seleziona un'azione o un numero"},
    {"wizard_prompt_action_or_number_retry", "Digita un numero o un carattere dell'azione dalla legenda di cui sopra"},
    {"wizard_prompt_number", "Seleziona un numero"},
    {"wizard_prompt_number_retry", "Digita un numero dall'elenco di cui sopra per selezionare una voce"},
    {"hello_page_hdr",
        "La procedura guidata di installazione e aggiornamento di Talvo assiste\n"
        "durante il processo di installazione o aggiornamento."},
    {"hello_page_body",
        "------ IMPORTANTE ------\n"
        "\n"
        "* Le nuove installazioni del(i) prodotto(i) devono essere eseguite solo su server vergini.\n"
        "\n"
        "* Prima di aggiornare Talvo, assicurarsi di eseguire un backup dei dati.\n"
        "\n"
        "* Utilizzando questa procedura guidata si accettano i termini e le condizioni descritti all'indirizzo\n"
        "  https://www.talvo.example/legal/terms/ e quelli del\n"
        "  Contratto di licenza con l'utente finale di Talvo.\n"},
    {"source_product_source", " Installare prodotti da: "},
    {"source_target_dir", " Salvare i file scaricati in: "},
    {"source_from_talvo", "Server Ufficiale di Aggiornamenti Talvo"},
    {"source_from_network", "Altro sito di rete"},
    {"source_from_local", "Supporti locali"},
    {"proxy_no_proxy", " Non utilizzare un server proxy"},
    {"proxy_proxy_host", " Utilizzare il proxy in (host:porta) "},
    {"proxy_no_auth", " Il server proxy non richiede l'autenticazione"},
    {"proxy_auth", " Autenticarsi sul server proxy come utente "},
    {"settings_download_retries", " Numero massimo di tentativi di download: "},
    {"settings_page_hdr", "Impostazioni avanzate"},
    {"settings_page_body",
        "Queste impostazioni (la posizione dei pacchetti di distribuzione del prodotto, lo spazio per i\n"
        "file scaricati, le impostazioni del proxy, le impostazioni di download) possono essere specificate\n"
        "tramite gli argomenti della riga di comando o il file di configurazione.\n"
        "\n"
        " Riga di comando | File di configurazione | Riepilogo\n"
        " ---------------------------+----------------------------+---------------------\n"
        " --source <URL o percorso> | SOURCE = <URL o percorso> | origine dell'installazione\n"
        " --target <dir> | TARGET = <dir> | directory dei download\n"
        " --proxy-host <host> | PROXY_HOST = <host> | dominio o IP del proxy\n"
        " --proxy-port <porta> | PROXY_PORT = <porta> | numero di porta del proxy\n"
        " --proxy-user <utente> | PROXY_USER = <utente> | utente del proxy\n"
        " --proxy-password <pass> | PROXY_PASSWORD = <pass> | password dell'utente del proxy\n"
        " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | tentativi massimi di download\n"
        "\n"
        "Per modificare queste impostazioni è necessario uscire dall'installer e riavviarlo\n"
        "con le nuove impostazioni. Per i dettagli sulle opzioni della riga di comando, eseguire\n"
        "l'installer con l'opzione '--help-options'.\n"},
    {"settings_page_cfg", "La posizione del file di configurazione dell'installer: "},
    {"question_show_settings",
        "Ciò può essere causato da un problema dell'origine dell'installazione, della connessione o delle "
        "impostazioni dell'installer.\n"
        "L'installer verrà chiuso a causa di un errore irreversibile.\n"
        "Visualizzare le impostazioni attuali dell'installer e come modificarle?"},
    {"releases_page_hdr", "Seleziona i prodotti e le loro versioni da installare"},
    {"releases_page_body", "Sono disponibili le seguenti versioni del prodotto:"},
    {"releases_no_avail",
        "L'installazione non continuerà poiché il sistema operativo\n"
        "%s non è supportato.\n"
        "\n"
        "Fare riferimento alle note sulla release di Talvo per l'elenco completo\n"
        "dei sistemi operativi supportati.\n"},
    {"releases_no_selected", "Non hai selezionato alcuna versione del prodotto."},
    {"releases_upgrade_request1", "Hai la versione del prodotto "},
    {"releases_upgrade_request2",
        " installata.\n"
        "Vuoi aggiornarlo?"},
    {"insttypes_page_hdr", "Seleziona il tipo di installazione"},
    {"insttypes_page_hdr1", "Seleziona il tipo di installazione per %s"},
    {"insttypes_page_body", "Per selezionare un prodotto o un tipo di installazione, digita il numero corrispondente:"},
    {"components_page_hdr", "Lista di principali componenti"},
    {"components_page_hdr1", "Lista di principali componenti per "},
    {"components_page_body1", "Per vedere o modificare i componenti di un prodotto, digita il numero del prodotto:"},
    {"components_page_body2", "Seleziona i componenti di %s che desideri installare:"},
    {"components_page_body3", "Seleziona i componenti del gruppo che desideri installare:"},
    {"components_page_num_selected", "%s di %s componenti selezionati"},
    {"components_page_bottom_toggle_components", "Inserire un numero per cambiare lo stato di un componente."},
    {"components_page_bottom_toggle_groups",
        "Inserire un numero per cambiare lo stato del componente corrispondente o visualizzare il gruppo "
        "(contrassegnato con <+>)."},
    {"components_toggle_also", "Per cambiare lo stato di questo componente è necessario anche"},
    {"components_install_also", "installare o aggiornare i seguenti componenti: "},
    {"components_remove_also", "rimuovere i seguenti componenti: "},
    {"components_unmark_also", "deselezionare i seguenti componenti: "},
    {"components_install_remove_them", "Continuare?"},
    {"components_atleast_one", "È necessario selezionare almeno un componente."},
    {"components_deny_implicit_remove",
        "Per rimuovere questo componente, è necessario prima rimuovere i componenti che non possono essere "
        "rimossi implicitamente: "},
    {"need_also_message",
        "I commenti selezionati richiederanno l'installazione di pacchetti dai successivi componenti:\n"},
    {"need_also_remove_message",
        "I componenti selezionati richiederanno la rimozione dei pacchetti dai seguenti componenti:\n"},
    {"options_page_hdr", "Definizione dei parametri dei componenti"},
    {"options_page_body1",
        " i componenti selezionati per l'installazione richiedono la definizione di alcune impostazioni.\n"},
    {"options_page_body2", "I parametri per %s componenti richiedono una definizione.\n"},
    {"options_page_body3", "I parametri di questi componenti non sono ancora definiti.\n"},
    {"options_page_body4", "Tutti i parametri richiesti di questi componenti sono definiti.\n"},
    {"options_page_body5",
        "\n"
        "Componente '%s': tutti i parametri richiesti sono stati definiti.\n"},
    {"packages_page_hdr", "Preparazione del sistema per l'installazione del prodotto"},
    {"packages_page_body_install",
        "Ci sono %s pacchetti necessari al corretto funzionamento del prodotto che\n"
        "non sono stati trovati nel sistema.\n"},
    {"packages_page_body_upgrade",
        "Per installare il prodotto è necessario aggiornare\n"
        "%s pacchetti.\n"},
    {"packages_page_body_remove", "%s pacchetti sono stati installati, ma verranno rimossi.\n"},
    {"packages_install_kernel",
        "Attenzione: un nuovo kernel verrà installato. Sarà necessario riavviare il sistema\n"
        "dopo l'installazione."},
    {"packages_no_reqpackages",
        "Non sono necessari pacchetti aggiuntivi per l'installazione dei componenti selezionati."},
    {"diskspace_page_hdr", "Determinazione dello spazio libero su disco"},
    {"diskspace_page_required_in_dirs", "È necessario il seguente spazio su disco nelle directory:\n"},
    {"diskspace_page_total_required", "Totale richiesto: %.2f Mb, disponibile %.2f Mb.\n"},
    {"diskspace_page_need_free", "È necessario liberare %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Applicazione delle modifiche al sistema"},
    {"install_remove", "Rimozione del pacchetto "},
    {"install_install_package", "Installazione del pacchetto "},
    {"install_ok", "Le modifiche sono state applicate correttamente."},
    {"install_again",
        "Notifica: È stata rilasciata una nuova versione del prodotto mentre Talvo Installer installava i "
        "pacchetti.\n"
        "Vuoi installarla?"},
    {"err_get_free_space", "Attenzione: Impossibile determinare lo spazio libero su disco: "},
    {"err_send_mail", "Attenzione: Non è stato possibile inviare il report di installazione via e-mail."},
    {"err_read_prodsinfo", "Non è stato possibile leggere le informazioni sul prodotto dal file "},
    {"checking_comps_status", "Rilevamento dei componenti del prodotto installati."},
    {"err_set_proxyvar", "Avviso:Impossibile impostare la variabile d'ambiente http_proxy."},
    {"checking_deps", "Verifica della risoluzione delle dipendenze dei pacchetti."},
    {"installling_pkgs", "Installazione dei pacchetti"},
    {"searching_need_pkgs", "Determinazione dei pacchetti da installare."},
    {"installing_pkglist", "Installazione dei seguenti pacchetti:"},
    {"err_apt_reference",
        "Avvertenza: Il file di configurazione di Talvo Installer contiene un riferimento errato all'archivio di "
        "pacchetti APT. Di conseguenza, il mirroring di questo archivio non verrà effettuato."},
    {"warn_deprecated_option",
        "Avvertenza: L'opzione '%s' della riga di comando o del file di configurazione è obsoleta."},
    {"err_chk_md5", "Impossibile calcolare la somma di controllo del file "},
    {"new_build_avail", "Avviso:Sul server è disponibile una nuova versione del prodotto."},
    {"read_dir_pkglist", "Lettura in corso dell'elenco dei pacchetti dalla directory "},
    {"read_dir_pkginfo", "Lettura in corso delle informazioni sui pacchetti dalla directory %s..."},
    {"err_no_pagers", "Attenzione: Non è stato possibile trovare né l'utility 'less' né l'utility 'more'."},
    {"ignored_hostname_chk",
        "Attenzione: Verifica del nome host non riuscita.\n"
        "%s\n"
        "Il nome host deve risolversi nell'indirizzo IP corretto del server, tranne nei\n"
        "casi in cui si utilizza la traduzione degli indirizzi di rete (NAT).\n"
        "L'installer continuerà l'installazione saltando la verifica del nome host,\n"
        "tuttavia è possibile che il prodotto non venga installato correttamente.\n"},
    {"added_comps_by_deps",
        "I seguenti componenti verranno installati perché sono richiesti dai componenti selezionati:"},
    {"removed_comps_by_deps",
        "I seguenti componenti verranno rimossi perché sono in conflitto con i componenti selezionati per "
        "l'installazione o richiedono i componenti selezionati per la rimozione:"},
    {"err_dep_from_pkg_unresolved",
        "%s: Non sono state trovate soluzioni adatte\n"
        "per la dipendenza \"%s\".\n"},
    {"err_pkg_downgrade",
        "Impossibile riportare il pacchetto '%s' alla versione %s:\n"
        "  è attualmente installata la versione %s."},
    {"err_pkg_clash", "I pacchetti \"%s\" e \"%s\" non possono essere installati contemporaneamente"},
    {"err_pkg_fileconfl", "a causa del conflitto con il file \"%s\""},
    {"err_pkg_depconfl", "perché \"%s\" è in conflitto con \"%s\"."},
    {"pkg_select_reason", "Il pacchetto \"%s\" è stato scelto a causa delle seguenti dipendenze:"},
    {"pkg_select_depend", " \"%s\" da \"%s\""},
    {"deps_report_head", "Le seguenti cause potrebbero aver provocato l'errore di installazione:"},
    {"deps_long_report",
        "Si sono verificati anche altri problemi. Per i dettagli,\n"
        "consultare il file di log: %s.\n"},
    {"warn_apt_cdrom_in_source",
        "Attenzione: Sono state rilevate origini CD/DVD nell'elenco delle origini APT.\n"
        "Ciò può causare il blocco di Talvo Installer quando APT tenta di installare qualcosa dal CD/DVD."},
    {"select_item_number", "Per selezionare una voce, digita il numero corrispondente"},
    {"retype_password", "Ridigitare la password: "},
    {"user_canceled", "Interrotto dall'utente"},
    {"not_canceled_yet", "Impossibile arrestare il processo in background. Il task è in corso."},
    {"goto_webinterface_url",
        "\n"
        "L'interfaccia web è stata avviata.\n"
        "  Visitare %s nel browser.\n"
        "\n"},
    {"webinterface_exit_by_timeout", " Talvo Installer è stato chiuso a causa di un lungo periodo di inattività."},
    {"major_updates_skipped",
        "Gli aggiornamenti disponibili non sono stati installati perché sono aggiornamenti principali, e\n"
        "l'installazione in modalità batch di tali aggiornamenti è vietata dall'opzione attualmente applicata\n"
        " --disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
        "La funzionalità di mirroring potrebbe essere rimossa dalle\n"
        "versioni future di Talvo Installer.\n"
        "Visitare https://kb.talvo.example/4101 per sapere come\n"
        "configurare i mirror con l'utility rsync."},
    {"ask_customer_feedback",
        "Vuoi aiutare Talvo a realizzare prodotti migliori inviando informazioni \n"
        "sui problemi riscontrati, inclusi quelli di installazione e aggiornamento?"},
    {"press_enter_to_exit", "Premere INVIO per uscire ..."},
    {"confirm_reinstallation_of_old_patch", "Reinstallare una patch precedente?"},
    {"warning_old_patch_is_not_reinstalled",
        "Attenzione: è installata una patch più recente di quella disponibile nell'origine dell'installazione "
        "selezionata. Reinstallare o non installare la patch disponibile durante l'aggiornamento dei componenti "
        "del prodotto può danneggiare l'installazione del prodotto. Per assicurarsi che il prodotto funzioni dopo "
        "l'aggiornamento, specificare un'origine dell'installazione con le patch più recenti (ad esempio quella "
        "ufficiale). Si consiglia di annullare l'installazione e passare a un'origine dell'installazione con gli "
        "aggiornamenti più recenti."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
        "È possibile utilizzare '%s' per forzare la reinstallazione della patch precedente."},
    {"upgrade_from_not_supported_versions",
        "È possibile aggiornare %s solo a %s o versioni precedenti.Se si desidera eseguire l'aggiornamento "
        "all'ultima versione, vedere il seguente articolo:%s"},
    {"os_win2003_not_supported",
        "Windows Server 2003 non è più supportato da Talvo. Si consiglia di utilizzare versioni più recenti del "
        "sistema operativo in base alla nostra politica sul ciclo di vita (https://kb.talvo.example/en/4102)."},
    {"os_win2008_not_supported_product_installed",
        "Windows Server 2008 non è più supportato da Talvo. Si consiglia di utilizzare versioni più recenti del "
        "sistema operativo in base alla nostra politica sul ciclo di vita (https://kb.talvo.example/en/4102). "
        "Consultare la guida alla migrazione (https://kb.talvo.example/en/4103)."},
    {"os_win2008_not_supported_product_not_installed",
        "Windows Server 2008 non è più supportato da Talvo. Si consiglia di utilizzare versioni più recenti del "
        "sistema operativo in base alla nostra politica sul ciclo di vita (https://kb.talvo.example/en/4102)."},
    {"download_ext_catalog_feed", "Download del feed del catalogo delle estensioni in corso..."},
    {"comps_no_options", "Nessuno dei componenti ha impostazioni di installazione."},
};

} // namespace

// The tables are passed as template arguments and the map as the only run-time argument, so a
// further table has to be named in this list or its entries never reach the map. No key stands in
// two of the three tables: the help keys begin with "usage_" and no key of the others does. The
// order of the tables therefore doesn't decide which text a key gets, and a new key should keep to
// that. The function sits outside the unnamed namespace because it needs external linkage to be
// callable from other translation units; the tables don't.
void fillMessages_it_IT_general(MessageMap& m) { fillFromTables<kDisplayName, kUsageTexts, kTexts>(m); }
