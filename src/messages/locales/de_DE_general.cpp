/*
 * Supplies the German wording for the installer's console output as two compile-time tables of key
 * and text pairs, which a single function at the end hands to the caller's message map. One table
 * holds the command-line help under keys that start with "usage_"; the other holds the remaining
 * texts, none of which uses that prefix. Placeholders differ too: the help uses numbered ones such
 * as %1%, which may repeat or change order, while the other table uses %s and %.2f, whose order
 * and type must match the arguments. Adjacent literals join with nothing between them, so each
 * wrapped piece carries its own blank or line feed.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The German general texts: console, wizard, progress, reports and the
// command-line help. UTF-8, as the build's execution character set is.
//
// The administrator is addressed with "Sie". Punctuation and quotes are the
// ASCII ones of the English texts. Where a caller appends a name, a counter
// or the next text, the German text completes its clause first and keeps the
// blank of the English text at that end; several texts end their lines with
// a blank before the line feed, which belongs to the text.

namespace {

// The command-line help. The legacy help sections keep the English columns
// (options at four blanks, descriptions from column 26), but sample values
// and example command lines stand at 26 blanks and descriptions are not
// wrapped to the English width.
constexpr MessageEntry kUsageTexts[] = {
    {"usage_header",
        "Verwendung: installer [OPTIONEN]\n"
        "\n"
        "Führen Sie den Talvo-Installer ohne Optionen aus, um den interaktiven Installationsassistenten zu starten.\n"
        "\n"},
    {"usage_download",
        " Downloadoptionen:\n"
        "    --source <URL oder absoluter Pfad>\n"
        "                         Die Installationsquelle: die URL eines Paket-Mirrors oder ein absoluter Pfad zu einem\n"
        "                         Verzeichnis, das die Datei products.inf3 der obersten Ebene enthält. Standardmäßig lädt\n"
        "                         der Talvo-Installer die Produkte vom offiziellen Talvo Update-Server herunter.\n"
        "\n"
        "                         Beispielwerte:\n"
        "                          https://updates.talvo.example/\n"
        "                          /root/orventhal/\n"
        "                          https://updates-win.talvo.example/\n"
        "                          C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <dir>       Das Verzeichnis, in dem die heruntergeladenen Pakete und Dateien gespeichert werden.\n"
        "                         Das Verzeichnis wird angelegt, wenn es nicht existiert.\n"
        "\n"
        "                         Beispielwert:\n"
        "                          /root/orventhal/\n"
        "\n"
        "    --download-retry-count <Zahl>\n"
        "                         Die maximale Anzahl der Wiederholungen eines fehlgeschlagenen Downloads.\n"
        "                         Die Zahl muss positiv sein.\n"
        "\n"},
    {"usage_proxy",
        " Proxyserver-Optionen:\n"
        "    --proxy-host <host>  Domainname oder IP-Adresse des HTTP(S)-Proxyservers.\n"
        "\n"
        "    --proxy-port <port>  Portnummer des Proxyservers.\n"
        "\n"
        "    --proxy-user <user>  Benutzername für die Autorisierung am Proxyserver festlegen.\n"
        "\n"
        "    --proxy-password <password>\n"
        "                         Passwort für die Autorisierung am Proxyserver festlegen.\n"
        "\n"},
    {"usage_selectors",
        " Optionen für die Auswahl von Produkt und Produktversion:\n"
        "    --select-product-id <produkt-id>\n"
        "                         Wählt das Produkt aus, für das die nachfolgenden Optionen gelten. Diese Option muss\n"
        "                         vor --select-release-id, --select-release-latest und --select-release-current\n"
        "                         angegeben werden.\n"
        "                         Beispiel: --select-product-id talvo\n"
        "\n"
        "    --select-release-id <versions-id>\n"
        "                         Wählt die Version mit der angegebenen ID aus. Um die Versions-IDs anzuzeigen,\n"
        "                         verwenden Sie die Option --show-releases oder --show-all-releases.\n"
        "                         Beispiel: --select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest\n"
        "                         Wählt die neueste Version des Produkts aus, die für Ihr Betriebssystem verfügbar ist.\n"
        "                         Versionen anderer als der ausgewählten Versionsstufen werden nicht berücksichtigt.\n"
        "\n"
        "    --select-release-current\n"
        "                         Wählt die Version des Produkts aus, die derzeit installiert ist.\n"
        "\n"
        "    --tier <Stufen>      Nur die Versionen der angegebenen Versionsstufen anzeigen und auswählen. Mehrere\n"
        "                         Stufen trennen Sie durch Kommas.\n"
        "                         Beispiel:\n"
        "                          --tier stable,release,testing\n"
        "\n"
        "    --all-versions       Alle Produktversionen anzeigen, ohne sie nach Versionsstufe zu filtern. Seit dem Talvo\n"
        "                         Installer 2.9 gehört jede Produktversion zu einer oder mehreren Versionsstufen. Standardmäßig\n"
        "                         werden nur die neuesten Versionen der Stufen 'stable,release,current' und die installierte\n"
        "                         Version angezeigt. Verwenden Sie diese Option, um auch die übrigen Versionen zu sehen.\n"
        "\n"},
    {"usage_install",
        " Optionen für Produkt- und Komponenteninstallation:\n"
        "    --installation-type <typenname>\n"
        "                         Installiert das Produkt mit dem angegebenen Installationstyp, einem vordefinierten Satz\n"
        "                         von Komponenten. Ein Installationstyp wählt die zu installierenden Komponenten aus, sodass\n"
        "                         Sie diese nicht einzeln angeben müssen. Um die Installationstypen anzuzeigen, verwenden\n"
        "                         Sie die Option --show-installation-types.\n"
        "\n"
        "                         Beispiele:\n"
        "                         1) Den Komponentensatz Typical (Typisch) der neuesten Talvo-Version installieren:\n"
        "                          --select-product-id talvo --select-release-latest \\\n"
        "                          --installation-type Typical\n"
        "                         2) Alle Komponenten von Talvo TALVO_7_4_12 installieren (Typ Full (Vollständig)):\n"
        "                          --select-product-id talvo \\\n"
        "                          --select-release-id TALVO_7_4_12 \\\n"
        "                          --installation-type Full\n"
        "\n"
        "    --install-component <komponenten-id>\n"
        "                         Installiert die angegebene Komponente. Wiederholen Sie die Option, um mehrere\n"
        "                         Komponenten zu installieren.\n"
        "\n"
        "                         Beispiele:\n"
        "                         1) Talvo TALVO_7_4_12 mit den Komponenten panel, phpgroup und web-hosting installieren:\n"
        "                          --select-product-id talvo \\\n"
        "                          --select-release-id TALVO_7_4_12 \\\n"
        "                          --install-component panel \\\n"
        "                          --install-component phpgroup \\\n"
        "                          --install-component web-hosting\n"
        "                         2) Der installierten Talvo-Version Java-Unterstützung hinzufügen:\n"
        "                          --select-product-id talvo --select-release-current \\\n"
        "                          --install-component java\n"
        "\n"
        "    --set-option <setting_name>=<setting_value>\n"
        "                         Legt den Wert einer Installationseinstellung der installierten Komponenten fest. Um\n"
        "                         die Einstellungen der Komponenten und ihre Werte anzuzeigen, verwenden Sie die Optionen\n"
        "                         --show-components und --show-options.\n"
        "\n"},
    {"usage_remove",
        " Optionen zum Entfernen von Produkt und Komponenten:\n"
        "    --remove-component <komponenten-id>\n"
        "                         Entfernt die angegebene Komponente des installierten Produkts. Wiederholen Sie die\n"
        "                         Option, um mehrere Komponenten zu entfernen.\n"
        "                         Beispiele:\n"
        "                         1) Horde Webmail aus dem installierten Talvo entfernen:\n"
        "                          --select-product-id talvo --select-release-current \\\n"
        "                          --remove-component horde\n"
        "                         2) Im installierten Talvo qmail durch postfix ersetzen:\n"
        "                          --select-product-id talvo --select-release-current \\\n"
        "                          --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  Entfernt das Produkt mit allen seinen Komponenten. Verwenden Sie die Option\n"
        "                         zusammen mit --select-product-id. Beispiel:\n"
        "                          --select-product-id talvo --remove-everything\n"
        "                         Wichtig: Die Daten der entfernten Komponenten können verloren gehen. Sichern Sie Ihre\n"
        "                         Daten, bevor Sie ein Produkt entfernen.\n"
        "\n"},
    {"usage_upgrade",
        " Optionen für das Update oder Upgrade eines Produkts:\n"
        "    --upgrade-installed-components\n"
        "                         Aktualisiert die installierten Komponenten des Produkts auf die ausgewählte Version oder\n"
        "                         führt ein Upgrade durch, wenn die ausgewählte Version neuer als die installierte ist.\n"
        "                         Nicht installierte Komponenten werden nicht hinzugefügt; verwenden Sie dazu\n"
        "                         --install-component.\n"
        "                         Beispiele:\n"
        "                         1) Die installierte Talvo-Version aktualisieren:\n"
        "                          --select-product-id talvo --select-release-current \\\n"
        "                          --upgrade-installed-components\n"
        "                         2) Ein Upgrade des installierten Talvo auf TALVO_7_4_12 durchführen:\n"
        "                          --select-product-id talvo \\\n"
        "                          --select-release-id TALVO_7_4_12 \\\n"
        "                          --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch    Wendet den neuesten Patch des Produkts erneut an, auch wenn er bereits installiert\n"
        "                         ist. Verwenden Sie die Option, wenn die Dateien des Patches beschädigt oder von Hand\n"
        "                         geändert wurden.\n"
        "                         Beispiel:\n"
        "                          --select-product-id talvo --select-release-current \\\n"
        "                          --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_no_warn",
        " Optionen zur Unterdrückung von Warnungen:\n"
        "    --no-space-check     Pakete installieren, ohne zu prüfen, ob genügend freier Speicherplatz vorhanden ist.\n"
        "\n"
        "    --skip-components-check\n"
        "                         Die Skripte, die Komponenten und Umgebung vor einer Installation oder einem Upgrade\n"
        "                         prüfen, nicht ausführen. Probleme, die die Skripte finden würden, können Ihre Daten\n"
        "                         beschädigen. Verwenden Sie diese Option mit Vorsicht und nur, wenn Sie wissen, dass\n"
        "                         die Probleme Ihren Server nicht betreffen.\n"
        "\n"},
    {"usage_list",
        " Optionen für die Auflistung von an der Installationsquelle verfügbaren Entitäten:\n"
        "    --show-releases      Die neuesten Versionen der Produkte anzeigen, die zur Installation verfügbar sind.\n"
        "                         Zusammen mit --select-product-id werden nur die Versionen eines Produkts angezeigt.\n"
        "\n"
        "    --show-all-releases  Alle Versionen aller Produkte anzeigen, die die Installationsquelle bereitstellt,\n"
        "                         einschl. der Versionen, die für Ihr Betriebssystem nicht verfügbar sind.\n"
        "\n"
        "    --show-os-list       Die Betriebssysteme anzeigen, für die die ausgewählte Version verfügbar ist.\n"
        "                         Verwenden Sie die Option zusammen mit --select-product-id und --select-release-id.\n"
        "\n"
        "    --show-installation-types\n"
        "                         Die Installationstypen (vordefinierte Komponentensätze) der ausgewählten Version\n"
        "                         anzeigen. Verwenden Sie die Option zusammen mit --select-product-id und einer der\n"
        "                         Optionen, die eine Version auswählen, z.B.:\n"
        "                          --select-product-id talvo --select-release-latest \\\n"
        "                          --show-installation-types\n"
        "\n"
        "    --show-components    Die Komponenten der ausgewählten Version anzeigen und ob sie jeweils installiert\n"
        "                         sind. Verwenden Sie die Option zusammen mit --select-product-id und einer der\n"
        "                         Optionen, die eine Version auswählen.\n"
        "\n"
        "    --show-options       Die Installationseinstellungen der Komponenten anzeigen. Verwenden Sie die Option\n"
        "                         nur zusammen mit --show-components. Um eine Einstellung zu ändern, verwenden Sie bei\n"
        "                         der Installation oder Aktualisierung des Produkts die Option --set-option.\n"
        "\n"
        "    --show-packages      Die Pakete anzeigen, die der ausgewählte Vorgang installiert, aktualisiert oder\n"
        "                         entfernt. Sie sind entsprechend mit [I], [U] und [R] gekennzeichnet. Verwenden Sie\n"
        "                         die Option zusammen mit den Optionen, die eine Version und einen Vorgang auswählen,\n"
        "                         z.B.:\n"
        "                          --select-product-id talvo --select-release-current \\\n"
        "                          --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_automation",
        " Optionen für die Interaktion mit anderer Software und für die Automatisierung von Updates:\n"
        "    --enable-xml-output  Die Ergebnisse als XML ausgeben. Der Exit-Code ist immer null, Fehler werden in der\n"
        "                         XML-Ausgabe gemeldet.\n"
        "\n"
        "    --query-status       Prüfen, ob der Talvo-Installer ausgeführt wird. Exit-Codes:\n"
        "                          0 - Der Talvo-Installer ist im Leerlauf\n"
        "                          1 - Der Talvo-Installer wird ausgeführt und ist beschäftigt\n"
        "                         Mit --enable-xml-output wird der Status als XML ausgegeben. Die Option ändert nichts\n"
        "                         auf dem Server und kann verwendet werden, während eine andere Installation läuft.\n"
        "\n"
        "    --check-updates      Prüfen, ob für das ausgewählte Produkt Updates verfügbar sind. Verwenden Sie die\n"
        "                         Option zusammen mit --select-product-id. Sie eignet sich für eine regelmäßige\n"
        "                         Prüfung durch cron.\n"
        "                         Beispiel:\n"
        "                          --select-product-id talvo --check-updates \\\n"
        "                          --enable-xml-output\n"
        "\n"
        "    --no-daemon          Sich nicht vom Terminal lösen, wenn die Ergebnisse als XML ausgegeben werden.\n"
        "                         Standardmäßig setzt der Talvo-Installer mit --enable-xml-output die Installation im\n"
        "                         Hintergrund fort.\n"
        "\n"},
    {"usage_web",
        " Weboberflächen-Optionen:\n"
        "    --web-interface      Die Weboberfläche des Talvo-Installers starten.\n"
        "\n"
        "    --ssl-cert <file.pem>\n"
        "                         Das SSL-Zertifikat aus der angegebenen Datei verwenden, um die Verbindungen zur\n"
        "                         Weboberfläche abzusichern.\n"
        "\n"
        "    --without-ssl        Verbindungen zur Weboberfläche ohne SSL zulassen. Ihr Passwort kann dann abgefangen\n"
        "                         werden. Wir empfehlen Ihnen, eine sichere Verbindung zu verwenden.\n"
        "\n"},
    {"usage_override",
        " Optionen zum Überschreiben der erkannten Betriebssystemumgebung:\n"
        "    --override-os-name <arg>\n"
        "                         Den angegebenen Betriebssystemnamen anstelle des erkannten verwenden. Zusammen mit\n"
        "                         den anderen Optionen dieses Abschnitts sehen Sie so die Produkte, die für ein\n"
        "                         anderes Betriebssystem verfügbar sind.\n"
        "\n"
        "    --override-os-vendor <arg>\n"
        "                         Den angegebenen Hersteller des Betriebssystems anstelle des erkannten verwenden.\n"
        "\n"
        "    --override-os-version <arg>\n"
        "                         Die angegebene Betriebssystemversion anstelle der erkannten verwenden.\n"
        "\n"
        "    --override-os-arch <arg>\n"
        "                         Die angegebene Architektur anstelle der erkannten verwenden.\n"
        "\n"
        "    --override-environment <arg>\n"
        "                         Die angegebene Umgebung anstelle der erkannten verwenden. Mögliche Werte:\n"
        "                         'dedicated', 'kx'.\n"
        "                         Wichtig: Werden die Produkte für eine andere als die erkannte Umgebung installiert,\n"
        "                         sind sie u.U. nicht funktionsfähig.\n"
        "\n"},
    {"usage_console",
        " Interaktive Konsolen-Benutzeroberflächen-Optionen:\n"
        "    --no-clear           Den Bildschirm zwischen den Seiten des Assistenten nicht löschen.\n"
        "\n"},
    {"usage_feedback",
        " Feedback-Steueroptionen:\n"
        "    --enable-feedback    Dem Talvo-Installer erlauben, Informationen über Probleme bei Installationen und\n"
        "                         Upgrades an den Hersteller von Talvo zu senden. Die Informationen helfen, die\n"
        "                         Produkte zu verbessern. Es werden keine persönlichen Daten gesendet. Sie können Ihre\n"
        "                         Entscheidung mit --disable-feedback ändern.\n"
        "\n"
        "    --disable-feedback   Keine Informationen über Probleme bei Installationen und Upgrades senden. Der\n"
        "                         Talvo-Installer merkt sich Ihre Entscheidung und fragt nicht erneut danach. Sie\n"
        "                         können Ihre Entscheidung jederzeit mit --enable-feedback ändern.\n"
        "\n"},
    {"usage_logging",
        " Protokollierung von Steueroptionen:\n"
        "    --notify-email <email>\n"
        "                         Einen Bericht an die angegebene E-Mail-Adresse senden, wenn der Talvo-Installer\n"
        "                         beendet ist.\n"
        "\n"
        "    --truncate-log       Die Protokolldatei bei jedem Start des Talvo-Installers leeren.\n"
        "\n"
        "    --separate-log       Bei jedem Start des Talvo-Installers eine neue Protokolldatei verwenden.\n"
        "\n"
        "    --debug              Ausführliche Debugging-Informationen in die Protokolldatei schreiben.\n"
        "\n"},
    {"usage_help",
        " Optionen zum Abrufen von Informationen über den Talvo-Installer:\n"
        "    --version            Die Version des Talvo-Installers anzeigen.\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       Diese Hilfeseite anzeigen.\n"
        "\n"},
    {"usage_obsolete",
        " Veraltete Optionen:\n"
        "    --disable-talvo-sys-updates\n"
        "                         Die Talvo Update-Server nicht für die Updates der Betriebssystempakete verwenden.\n"
        "                         Verwenden Sie stattdessen die Update-Quellen des Herstellers Ihres Betriebssystems.\n"
        "\n"
        "    --install-everything\n"
        "                         Alle Komponenten des Produkts installieren. Verwenden Sie stattdessen\n"
        "                         '--installation-type Full', wenn das Produkt die Installationsart 'Full' (Vollständig)\n"
        "                         bereitstellt.\n"
        "\n"
        "    --mirror-os <id>     Den Build für das angegebene Betriebssystem der mit --select-release-id ausgewählten\n"
        "                         Version in das Zielverzeichnis spiegeln, sodass das Verzeichnis als Installationsquelle\n"
        "                         dienen kann. Die Option kann wiederholt werden. Wir empfehlen, stattdessen das Talvo\n"
        "                         Mirror Setup Tool zu verwenden. Einzelheiten finden Sie unter\n"
        "                         https://kb.talvo.example/4104 .\n"
        "\n"
        "    --add-source <typ,priorität,url[,benutzername,umgebungsvariable mit passwort]>\n"
        "                         Eine Quelle für Betriebssystempakete hinzufügen. Der Typ ist repodata oder directory;\n"
        "                         die Priorität ist eine Zahl von 1 bis 999 (999 ist die höchste Priorität). Wenn die\n"
        "                         Quelle eine Authentifizierung verlangt, geben Sie den Benutzernamen und den Namen einer\n"
        "                         Umgebungsvariablen an, die das Passwort enthält. Die Quelle wird zusammen mit den\n"
        "                         Produkt-Repositorys verwendet. Beispiel:\n"
        "                          --add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "    --show-additional-source-types\n"
        "                         Die Typen zusätzlicher Quellen anzeigen, die --add-source annimmt.\n"
        "\n"
        "    --show-additional-sources\n"
        "                         Die zusätzlichen Quellen, die in der Konfigurationsdatei und in der Befehlszeile\n"
        "                         angegeben sind, mit ihren Typen und Prioritäten anzeigen.\n"
        "\n"
        "    --disable-major-updates\n"
        "                         Updates, die Hauptupdates sind, im Batch-Modus nicht installieren. Solche Updates\n"
        "                         werden gemeldet und übersprungen.\n"
        "\n"
        "    --allow-kernel-install\n"
        "                         Die Installation des Kernel-Pakets erlauben. Nach der Installation des Kernels\n"
        "                         müssen Sie den Server neu starten. Einige Produktversionen können ohne diese Option\n"
        "                         nicht installiert werden.\n"
        "\n"
        "    --install-system-only\n"
        "                         Nur die Betriebssystempakete installieren, die das Produkt benötigt, ohne die\n"
        "                         Produktkomponenten. Damit bereiten Sie einen Server für eine spätere Installation vor.\n"
        "\n"},
    {"usage_end",
        "Informationen zu einer befehlsbasierten Schnittstelle, siehe 'installer help'.\n"
        "Tritt bei dem obigen Befehl ein Fehler auf, sollten Sie den neuesten Talvo-Installer herunterladen\n"
        "Version verfügbar unter https://www.talvo.example/ .\n"},
    {"usage_commands",
        "Verwendung: installer BEFEHL [OPTIONEN]\n"
        "\n"
        "Talvo installieren, aktualisieren oder hochrüsten.\n"
        "Wenn kein Befehl angegeben wird, startet der Talvo-Installer im interaktiven Modus.\n"
        "\n"
        "Befehle:\n"
        "     list Alle verfügbaren Produkte, Versionen, Komponenten oder Voreinstellungen anzeigen\n"
        "     list-all Alle Produkte und Versionen anzeigen\n"
        "     install Ein Produkt installieren\n"
        "     update Ein installiertes Produkt aktualisieren\n"
        "     add Komponenten zu einem installierten Produkt hinzufügen\n"
        "     remove Komponenten aus einem installierten Produkt entfernen\n"
        "     upgrade Ein installiertes Produkt hochrüsten\n"
        "     version Versionsinformationen des Talvo-Installers anzeigen\n"
        "     help Hilfe zu einem Befehl anzeigen oder alle Befehle auflisten\n"
        "\n"
        "Weitere Informationen zu einem bestimmten Befehl erhalten Sie über 'installer help BEFEHL'.\n"
        "Erweiterte optionsbasierte Oberfläche, siehe 'installer --help-options'.\n"},
    {"usage_cmd_prefix", "Verwendung: installer "},
    {"usage_cmd_version", "Versionsinformationen des Talvo-Installers anzeigen."},
    {"usage_cmd_help", "Hilfe zu einem Befehl anzeigen oder alle Befehle auflisten."},
    {"usage_cmd_list_all", "Alle Produkte und Versionen auflisten, die an der Installationsquelle verfügbar sind."},
    {"usage_cmd_list",
        "Für das aktuelle Betriebssystem verfügbare Entitäten auflisten: Produkte, Versionen, Komponenten oder "
        "Voreinstellungen."},
    {"usage_cmd_list_tail",
        "Beispiele:\n"
        "  Verfügbare Produkte auflisten:\n"
        "    list\n"
        "  Neueste verfügbare Talvo-Versionen der Standardstufen auflisten:\n"
        "    list %1%\n"
        "  Alle verfügbaren Talvo-Versionen auflisten:\n"
        "    list %1% all\n"
        "  Neueste verfügbare Vorschauversion von Talvo auflisten (Stufe 'testing'):\n"
        "     list %1% testing\n"
        "  Komponenten von Talvo %2% auflisten (Auswahl nach Produkt-ID und Version):\n"
        "     list %1% %2%\n"
        "  Installationsvoreinstellungen von Talvo %2% auflisten (Auswahl nach Versions-ID):\n"
        "     list %3% --presets\n"},
    {"usage_cmd_install", "Ein Produkt mit einem bestimmten Satz von Komponenten installieren."},
    {"usage_cmd_install_tail",
        "Beispiele:\n"
        "  Den empfohlenen Komponentensatz der neuesten allgemein verfügbaren Talvo-Version installieren:\n"
        "   install\n"
        "  Die neueste verfügbare Vorschauversion von Talvo installieren:\n"
        "   install testing\n"
        "  Talvo %2% installieren (Auswahl nach Version):\n"
        "   install %1% %2%\n"
        "  Den vollständigen Satz der Talvo-Komponenten ohne Java-Unterstützung und Horde Webmail installieren\n"
        "  (Auswahl der Version nach ID):\n"
        "   install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Ein Upgrade eines installierten Produkts durchführen."},
    {"usage_cmd_upgrade_tail",
        "Beispiele:\n"
        "  Upgrade auf Talvo %2% (Auswahl nach Produkt-ID und Version):\n"
        "     upgrade %1% %2%\n"
        "  Upgrade auf Talvo %2% (Auswahl nach Versions-ID):\n"
        "     upgrade %3%\n"
        "  Upgrade auf die neueste stabile Talvo-Version:\n"
        "     upgrade %1% stable\n"},
    {"usage_cmd_update", "Ein installiertes Produkt aktualisieren und die neueste Patch-Version anwenden."},
    {"usage_cmd_update_tail",
        "Beispiele:\n"
        "  Die neuesten verfügbaren Updates für alle installierten Produkte installieren:\n"
        "     update\n"
        "  Die Talvo-Installation aktualisieren und die neueste Patch-Version anwenden:\n"
        "     update %1%\n"
        "  Talvo aktualisieren und die neueste Patch-Version erneut installieren:\n"
        "     update %1% --repatch\n"
        "  Nur Talvo-Updates installieren und andere von Talvo verwaltete Dienste nach Möglichkeit nicht\n"
        "  aktualisieren (nur für das Produkt '%1%'):\n"
        "     update --panel-only\n"},
    {"usage_cmd_add", "Komponenten zu einem installierten Produkt hinzufügen."},
    {"usage_cmd_remove", "Komponenten aus einem installierten Produkt entfernen."},
    {"usage_cmd_add_remove_tail",
        "Das PRODUKT muss immer angegeben werden. Ausnahme: Es ist nur ein einziges Produkt installiert.\n"},
    {"usage_selector",
        "Jeder SELEKTOR entspricht einer der folgenden Optionen:\n"
        "  Produkt-ID (z.B. '%1%')\n"
        "  Versionsstufe (z.B. 'stable' oder 'all' für keinen Stufenfilter)\n"
        "  Release-Version (z.B. '%2%')\n"
        "  Release-ID (z.B. '%3%')\n"
        "\n"
        "Verwenden Sie den Befehl 'list', um zu überprüfen, welche Selektoren gültig sind.\n"},
    {"usage_components",
        "Optionen, bei denen die Angabe von KOMPONENTEN zulässig ist, können mehrere Werte annehmen.\n"
        "Die folgenden Syntaxbeispiele sind alle gültig:\n"
        "     --components postfix --components dovecot\n"
        "     --components postfix dovecot\n"
        "     --components postfix,dovecot\n"},
    {"usage_product",
        "Das PRODUKT ist ein Produkt-ID-Selektor (z.B. '%1%').\n"
        "Verwenden Sie den Befehl 'list', um zu überprüfen, welche Produkt-IDs gültig sind.\n"},
    {"usage_verbose",
        "Um die vollständige Liste der verfügbaren Optionen anzuzeigen, fügen Sie in der Befehlszeile das Argument "
        "'--verbose' oder '-v' hinzu."},
    {"usage_hdr_command_opts", "Befehlsoptionen"},
    {"usage_hdr_general_opts", "Allgemeine Optionen"},
    {"usage_hdr_download_opts", "Downloadoptionen"},
    {"usage_hdr_proxy_opts", "Proxy-Optionen"},
    {"usage_hdr_patch_opts", "Patch-Optionen"},
    {"usage_hdr_skip_opts", "Optionen zur Deaktivierung von Verhaltensaspekten"},
    {"usage_hdr_env_opts", "Optionen zum Überschreiben der erkannten Betriebssystemumgebung"},
    {"usage_opt_source",
        "Installationsquelle: eine Mirror-URL oder ein absoluter Pfad zu einem Verzeichnis mit der Datei "
        "products.inf3 der obersten Ebene"},
    {"usage_opt_target", "Verzeichnis zum Speichern temporär heruntergeladener Dateien"},
    {"usage_opt_tries", "Maximale Anzahl der Wiederholungen bei Downloads"},
    {"usage_opt_ext", "URL des Endpunkts des Talvo-Erweiterungskatalogs"},
    {"usage_opt_proxy_host", "Domainname oder IP-Adresse des HTTP(S)-Proxyservers"},
    {"usage_opt_proxy_port", "Portnummer des Proxyservers"},
    {"usage_opt_proxy_user", "Benutzername für den Proxyserver"},
    {"usage_opt_proxy_pass", "Benutzerpasswort für den Proxyserver"},
    {"usage_opt_repatch", "Erneutes Anwenden der neuesten Patch-Version erzwingen"},
    {"usage_opt_skip_patch", "Keinen Patch anwenden"},
    {"usage_opt_skip_examine", "Skripte zur Prüfung von Umgebung und Produktzustand nicht ausführen"},
    {"usage_opt_skip_gpg", "GPG-Signaturen der Pakete nicht prüfen"},
    {"usage_opt_skip_cleanup", "Paket-Repositorys beim Beenden nicht bereinigen"},
    {"usage_opt_no_self_upgrade", "Dem Talvo-Installer kein Selbst-Upgrade und kein Selbst-Downgrade erlauben"},
    {"usage_opt_help", "Diese Hilfemeldung anzeigen"},
    {"usage_opt_xml",
        "Ausgabe als XML formatieren. In diesem Modus ist der Exit-Code immer null und alle Fehler werden als Teil "
        "der XML-Ausgabe gemeldet"},
    {"usage_opt_debug", "Protokolldatei so ausführlich wie möglich schreiben"},
    {"usage_opt_truncate_log", "Protokolldatei bei jedem Start des Talvo-Installers leeren"},
    {"usage_opt_separate_log", "Bei jedem Start des Talvo-Installers eine neue Protokolldatei verwenden"},
    {"usage_opt_email", "E-Mail-Adresse, an die nach dem Ende des Talvo-Installers ein Bericht gesendet wird"},
    {"usage_opt_verbose", "Hilfemeldung ausführlicher gestalten"},
    {"usage_opt_completion", "Maschinenlesbare Optionsliste anstelle der Hilfemeldung zu einem Befehl ausgeben"},
    {"usage_opt_override_os_name", "Den erkannten Betriebssystemnamen überschreiben"},
    {"usage_opt_override_os_vendor", "Den erkannten Hersteller des Betriebssystems überschreiben"},
    {"usage_opt_override_os_version", "Die erkannte Betriebssystemversion überschreiben"},
    {"usage_opt_override_os_arch", "Die erkannte Betriebssystemarchitektur überschreiben"},
    {"usage_opt_override_env", "Die erkannte Umgebung überschreiben (mögliche Werte: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Namen der verfügbaren Installationsvoreinstellungen anzeigen"},
    {"usage_opt_list_components", "Verfügbare Komponenten und ihren Installationsstatus anzeigen"},
    {"usage_opt_list_options", "Verfügbare Installationseinstellungen jeder Komponente anzeigen"},
    {"usage_opt_dry_run",
        "Vorgang nicht wirklich ausführen. Es werden lediglich die Pakete angezeigt, die installiert [I], "
        "aktualisiert [U] oder entfernt [R] werden"},
    {"usage_opt_install_preset",
        "Einen vordefinierten Satz von Komponenten installieren. Verwenden Sie den Befehl 'list' mit der Option "
        "'--presets', um die verfügbaren Voreinstellungen zu prüfen"},
    {"usage_opt_install_with", "Komponenten zur ausgewählten Voreinstellung hinzufügen"},
    {"usage_opt_install_without", "Komponenten aus der ausgewählten Voreinstellung herausnehmen"},
    {"usage_opt_install_components", "Angegebene Komponenten installieren"},
    {"usage_opt_install_options",
        "Einstellungen der Produktkomponenten ändern. Verwenden Sie den Befehl 'list' mit der Option '--options', "
        "um die verfügbaren Einstellungen zu prüfen"},
    {"usage_opt_update_panel_only",
        "Nur Talvo-Pakete aktualisieren, Dienste von Drittanbietern nach Möglichkeit nicht aktualisieren"},
    {"usage_opt_addremove_components", "Die angegebenen Komponenten hinzufügen oder entfernen"},
};

// Progress, status, wizard, report and notice texts.
constexpr MessageEntry kTexts[] = {
    {"Wendrix", "Talvo Installer"},
    {"download_file", "Datei wird heruntergeladen "},
    {"download_total_progress", "(%s von %s) "},
    {"download_retry_progress", " (Wiederholung %s von %s)"},
    {"download_completed", "abgeschlossen."},
    {"download_done", "wurde beendet."},
    {"download_retry", "%s. Wird erneut versucht in %s Sekunde(n)..."},
    {"download_all_done", "Alle Dateien wurden heruntergeladen."},
    {"mu_patching_file", "Patch für Datei wird ausgeführt "},
    {"mu_executing", "Wird ausgeführt "},
    {"mu_total_progress", "(%s von %s) "},
    {"mu_all_done", "Alle Patches wurden angewendet."},
    {"progress_stage_init", "Der Talvo Installer wurde gestartet"},
    {"progress_stage_prep", "Das System wird vorbereitet"},
    {"progress_stage_resolv", "Paket wird aufgelöst"},
    {"progress_stage_download", "Pakete werden heruntergeladen"},
    {"process_update_yum", "Es wird versucht, das Dienstprogramm yum zu aktualisieren..."},
    {"process_clean_space", "Speicherplatz wird freigegeben..."},
    {"process_install_patches", "Patches werden installiert..."},
    {"process_patches_installed", "Die Patches wurden erfolgreich installiert."},
    {"process_done", "erledigt"},
    {"process_failed", "fehlgeschlagen"},
    {"process_collecting_error_details", "Fehlerdetails werden in der Protokolldatei gesammelt..."},
    {"dpkg_register_new_arch", "Unterstützung für die Architektur %s wird registriert"},
    {"process_apt_get_update", "Die Paketindexdateien von Debian APT werden synchronisiert..."},
    {"process_configure_zypper_sources", "Die Paketquellen von zypper werden konfiguriert..."},
    {"process_restore_zypper_sources", "Die Paketquellen von zypper werden wiederhergestellt..."},
    {"question_continue", "Möchten Sie fortfahren?"},
    {"examine_presetup", "Überprüfen der Komponenten vor dem Aktualisieren"},
    {"examine_postsetup", "Überprüfen der Komponenten nach dem Aktualisieren"},
    {"examine_perform", "Komponentenprüfungen werden gestartet..."},
    {"examine_unpassed", "Die Prüfung der Komponenten hat mindestens ein wichtiges Problem festgestellt:"},
    {"examine_skip_yesno",
        "Wenn Sie mit der Installation oder dem Upgrade fortfahren, ohne \n"
        "die gefundenen Probleme zu beheben, können Ihre Daten beschädigt werden. \n"},
    {"check_system_packages", "Installierte Pakete werden geprüft... "},
    {"read_system_packages", "Informationen über die installierten Pakete werden abgerufen... "},
    {"hostname_check_failed",
        "Ihr Hostname muss in die korrekte IP-Adresse Ihres Servers aufgelöst werden, sofern Sie keine "
        "Netzwerkadressübersetzung (NAT) verwenden. \n"
        "\n"
        "Bitte beenden Sie den Talvo Installer, beheben Sie das Problem bei der Auflösung des Hostnamens \n"
        "und versuchen Sie dann erneut, die Installation durchzuführen. \n"
        "Sie können die Prüfung des Hostnamens überspringen und mit der Installation fortfahren, allerdings \n"
        "kann der Installer in diesem Fall keine erfolgreiche Installation garantieren. \n"},
    {"status_not_locked", "Der Talvo Installer wird nicht ausgeführt."},
    {"status_locked_by_another", "Der Update-Vorgang wurde von einem anderen Update-Prozess gesperrt."},
    {"status_daemon_launched", "Der Daemon des Talvo Installers wurde gestartet."},
    {"status_busy", "Eine andere Instanz des Talvo Installers wird bereits ausgeführt."},
    {"status_daemon_launch_error",
        "Der Webserver kann nicht gestartet werden. Bitte prüfen Sie die Ursache im Protokoll des Talvo Installers."},
    {"error_sys_stable", "Es wurden nicht alle Pakete installiert."},
    {"error_sys_unsure",
        "Warnung! Es wurden nicht alle Pakete installiert.\n"
        "Bitte prüfen Sie, ob Ihre Systemdienste betriebsbereit sind."},
    {"error_sys_broken", "Achtung! Ihre Software ist möglicherweise nicht funktionsfähig."},
    {"error_rep_none", ""},
    {"error_rep_again", "Bitte versuchen Sie später erneut, die Pakete zu installieren."},
    {"error_supp_none", "Bitte beheben Sie dieses Problem und versuchen Sie, die Pakete erneut zu installieren."},
    {"error_supp_maybe",
        "Bitte beheben Sie dieses Problem und versuchen Sie, die Pakete erneut zu installieren.\n"
        "Wenn Sie das Problem nicht selbst beheben können, wenden Sie sich an den technischen Support des Produkts."},
    {"error_supp_need", "Bitte wenden Sie sich an den technischen Support des Produkts."},
    {"error_supp_contacts",
        "Sie erreichen den technischen Support auf folgenden Wegen:\n"
        "\n"},
    {"error_supp_contacts_form",
        "- Senden Sie eine Anfrage über das Online-Formular unter\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- Senden Sie eine E-Mail an\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- Rufen Sie an unter \n"
        "    %s\n"
        "\n"},
    {"wizard_current_settings", "Die aktuellen Einstellungen sind:"},
    {"wizard_no_item_num", "In der Liste gibt es kein Element mit dieser Nummer."},
    {"wizard_no_such_file", "Die angegebene Datei existiert nicht. Geben Sie den Pfad zu einer vorhandenen Datei ein."},
    {"yesno_retry", "Geben Sie Y für Ja und N für Nein ein."},
    {"message_press_enter", "(drücken Sie zum Fortfahren die Eingabetaste)"},
    {"message_enter_url", "Geben Sie die URL ein: "},
    {"releases_reporter_no_updates",
        "Es gibt keine Updates. Die installierten Komponenten sind auf dem neuesten Stand."},
    {"releases_reporter_list_empty", "Es gibt keine geeigneten Produktversionen."},
    {"components_allready_installed",
        "Sie haben bereits die neueste Version der Produkte und alle ausgewählten Komponenten\n"
        "installiert. Die Installation wird nicht fortgesetzt."},
    {"kernel_in_install_list", "Die Installation des neuen Kernels ist erforderlich.\n"},
    {"kernel_update_question",
        "Möchten Sie den neuen Systemkernel installieren?\n"
        "Sie müssen Ihr System nach der Installation des neuen Kernels neu starten."},
    {"system_native_pkg_managers_disabled",
        "Die Verwendung der systemeigenen Paketverwaltungen (wie yum und zypper) wird\n"
        "vom zu installierenden Produkt nicht unterstützt.\n"},
    {"wizard_legend_header", "Verfügbare Aktionen:"},
    {"wizard_legend_f_forward", "(F) Weiter"},
    {"wizard_legend_b_back", "(B) Zurück"},
    {"wizard_legend_q_quit", "(Q) Installation abbrechen"},
    {"wizard_legend_s_advanced_settings", "(S) Erweiterte Einstellungen anzeigen"},
    {"wizard_legend_a_select_all", "(A) Alle auswählen"},
    {"wizard_legend_d_deselect_all", "(D) Gesamte Auswahl aufheben"},
    {"wizard_legend_f_forward_specify_params", "(F) Weiter und Parameter für alle Komponenten angeben"},
    {"wizard_legend_f_forward_skip_params", "(F) Weiter und keine Parameter angeben"},
    {"wizard_legend_u_specify_undefined_params", "(U) Weiter und ausschließlich nicht definierte Parameter angeben"},
    {"wizard_legend_r_redefine_params_all", "(R) Parameter für alle Komponenten neu angeben"},
    {"wizard_legend_r_redefine_params_one", "(R) Gerade eingegebene Werte neu angeben"},
    {"wizard_legend_s_show_packages", "(S) Paketliste anzeigen"},
    {"wizard_prompt_action", "Aktion auswählen"},
    {"wizard_prompt_action_retry", "Geben Sie eines der Zeichen aus der Legende oben ein."},
    {"wizard_prompt_action_or_number", "Aktion oder Nummer auswählen"},
    {"wizard_prompt_action_or_number_retry",
        "Geben Sie eine Nummer oder das entsprechende Zeichen für die Aktion aus der Legende oben ein."},
    {"wizard_prompt_number", "Nummer auswählen"},
    {"wizard_prompt_number_retry", "Geben Sie eine Nummer aus der Liste oben ein, um ein Element auszuwählen."},
    {"hello_page_hdr",
        "Der Installations- und Upgrade-Assistent von Talvo führt Sie durch\n"
        "den Installations- oder Upgrade-Vorgang."},
    {"hello_page_body",
        "------ WICHTIG ------ \n"
        "\n"
        "* Eine Neuinstallation von Produkten sollte nur auf bereinigten Servern durchgeführt werden. \n"
        "\n"
        "*\u00a0Sichern Sie vor einem Upgrade von Talvo unbedingt Ihre Daten. \n"
        "\n"
        "*\u00a0Durch die Nutzung dieses Assistenten stimmen Sie den Bedingungen unter \n"
        "  https://www.talvo.example/legal/terms/ und den Bedingungen der \n"
        "  Endbenutzer-Lizenzvereinbarung von Talvo zu. "},
    {"source_product_source", " Produkte installieren von: "},
    {"source_target_dir", " Heruntergeladene Dateien speichern in: "},
    {"source_from_talvo", "Offizieller Talvo Update-Server"},
    {"source_from_network", "anderer Netzwerkstandort"},
    {"source_from_local", "lokales Medium"},
    {"proxy_no_proxy", " Keinen Proxyserver verwenden"},
    {"proxy_proxy_host", " Proxy von (Host:Port) verwenden "},
    {"proxy_no_auth", " Der Proxyserver erfordert keine Authentifizierung"},
    {"proxy_auth", " Am Proxyserver authentifizieren als Benutzer "},
    {"settings_download_retries", " Maximale Anzahl der Download-Wiederholungen: "},
    {"settings_page_hdr", "Erweiterte Einstellungen"},
    {"settings_page_body",
        "Diese Einstellungen (Speicherort der Distributionspakete von Produkten und der heruntergeladenen \n"
        "Dateien, Proxy-Einstellungen und Download-Einstellungen) können entweder über Befehlszeilenargumente \n"
        "oder über die Konfigurationsdatei angegeben werden. \n"
        "\n"
        "Befehlszeile               | Konfigurationsdatei        | Übersicht \n"
        "---------------------------+----------------------------+---------------------\n"
        "--source <URL oder Pfad>   | SOURCE = <URL oder Pfad>   | Installationsquelle \n"
        "--target <Verzeichnis>     | TARGET = <Verzeichnis>     | Download-Verzeichnis \n"
        "--proxy-host <Host>        | PROXY_HOST = <Host>        | Proxy-Domain oder -IP \n"
        "--proxy-port <Port>        | PROXY_PORT = <Port>        | Proxy-Portnummer \n"
        "--proxy-user <Benutzer>    | PROXY_USER = <Benutzer>    | Proxy-Benutzer \n"
        "--proxy-password <Passwort>| PROXY_PASSWORD = <Passwort>| Proxy-Benutzerpasswort \n"
        "--download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | Maximale Wiederholungen bei Downloads \n"
        "\n"
        "Um diese Einstellungen zu ändern, müssen Sie den Installer beenden und mit den neuen Einstellungen \n"
        "erneut starten. Einzelheiten zu den Befehlszeilenoptionen erhalten Sie, wenn Sie den Installer mit der \n"
        "Option \"--help\" ausführen. \n"},
    {"settings_page_cfg", "Der Speicherort der Konfigurationsdatei des Installers: "},
    {"question_show_settings",
        "Die Ursache kann ein Problem mit der Installationsquelle, Ihrer Verbindung oder den Einstellungen des "
        "Installers sein.\n"
        "Der Installer wird aufgrund eines nicht behebbaren Fehlers beendet.\n"
        "Möchten Sie die aktuellen Einstellungen des Installers anzeigen und erfahren, wie Sie sie ändern können?"},
    {"releases_page_hdr", "Wählen Sie die zu installierenden Produkte und deren Versionen aus"},
    {"releases_page_body", "Die folgenden Produktversionen sind verfügbar:"},
    {"releases_no_avail",
        "Die Installation wird nicht fortgesetzt, da Ihr Betriebssystem\n"
        "\"%s\" nicht unterstützt wird.\n"
        "\n"
        "Die vollständige Liste der unterstützten Betriebssysteme finden Sie\n"
        "in den Release Notes von Talvo.\n"},
    {"releases_no_selected", "Sie haben keine Produktversion ausgewählt."},
    {"releases_upgrade_request1", "Bei Ihnen ist die Produktversion "},
    {"releases_upgrade_request2", " installiert. Möchten Sie ein Upgrade durchführen?"},
    {"insttypes_page_hdr", "Geben Sie den Installationstyp an"},
    {"insttypes_page_hdr1", "Wählen Sie den Installationstyp für %s aus"},
    {"insttypes_page_body",
        "Um ein Produkt oder einen Installationstyp auszuwählen, geben Sie die entsprechende Nummer ein:"},
    {"freebsd_configurator_remove_packages",
        "Die Pakete, die mit den zu installierenden Ports in Konflikt stehen, werden entfernt..."},
    {"components_page_hdr", "Liste der Hauptkomponenten"},
    {"components_page_hdr1", "Liste der Hauptkomponenten für "},
    {"components_page_body1",
        "Um die Komponenten eines Produkts anzuzeigen oder zu ändern, geben Sie die Nummer des Produkts ein:"},
    {"components_page_body2", "Bitte wählen Sie die Komponenten von %s aus, die Sie installieren möchten:"},
    {"components_page_body3", "Bitte wählen Sie die Komponenten der Gruppe aus, die Sie installieren möchten:"},
    {"components_page_num_selected", "%s von %s Komponenten ausgewählt"},
    {"components_page_bottom_toggle_components", "Geben Sie eine Nummer ein, um eine Komponente umzuschalten."},
    {"components_page_bottom_toggle_groups",
        "Geben Sie eine Nummer ein, um eine Komponente umzuschalten oder eine Gruppe (mit <+> markiert) "
        "anzuzeigen."},
    {"components_toggle_also",
        "Wenn Sie den Status dieser Komponente umschalten möchten, müssen Sie ebenso Folgendes tun:"},
    {"components_install_also", "Installieren oder aktualisieren Sie die folgenden Komponenten: "},
    {"components_remove_also", "Entfernen Sie die folgenden Komponenten: "},
    {"components_unmark_also", "Heben Sie die Auswahl der folgenden Komponenten auf: "},
    {"components_install_remove_them", "Möchten Sie dies tun?"},
    {"components_atleast_one", "Sie müssen mindestens eine Komponente auswählen."},
    {"components_deny_implicit_remove",
        "Um diese Komponente zu entfernen, müssen Sie zuerst die Komponenten entfernen, die nicht implizit "
        "entfernt werden können: "},
    {"need_also_message",
        "Die ausgewählten Komponenten erfordern die Installation von Paketen aus den folgenden Komponenten: \n"},
    {"need_also_remove_message",
        "Die ausgewählten Komponenten erfordern das Entfernen von Paketen aus den folgenden Komponenten: \n"},
    {"options_page_hdr", "Angabe der Komponentenparameter"},
    {"options_page_body1",
        " Die für die Installation ausgewählten Komponenten machen es erforderlich, dass Sie bestimmte "
        "Einstellungen konfigurieren.\n"},
    {"options_page_body2", "Für %s Komponenten müssen Parameter angegeben werden.\n"},
    {"options_page_body3", "Die Parameter dieser Komponenten sind noch nicht angegeben.\n"},
    {"options_page_body4", "Alle erforderlichen Parameter dieser Komponenten sind angegeben.\n"},
    {"options_page_body5", " Komponente \"%s\": Alle erforderlichen Parameter wurden definiert. \n"},
    {"options_page_body6",
        "\n"
        "\n"
        "%s) Komponente: %s\n"
        "\n"},
    {"options_select_all_IPs", "Alle IP-Adressen"},
    {"packages_page_hdr", "System wird zur Produktinstallation vorbereitet"},
    {"packages_page_body_install",
        "Es gibt %s Pakete, die das Produkt für eine ordnungsgemäße Funktion benötigt und die \n"
        "auf Ihrem System nicht gefunden wurden. \n"},
    {"packages_page_body_upgrade",
        "Es gibt %s Pakete, die aktualisiert werden müssen, \n"
        "um das Produkt zu installieren. \n"},
    {"packages_page_body_remove", "Es gibt %s Pakete, die installiert sind, aber entfernt werden. \n"},
    {"packages_install_kernel",
        "Warnung: Ein neuer Kernel wird installiert. Sie müssen Ihr System nach der Installation\n"
        "neu starten."},
    {"packages_no_reqpackages",
        "Für die Installation der ausgewählten Komponenten sind keine zusätzlichen Pakete erforderlich."},
    {"diskspace_page_hdr", "Der freie Speicherplatz wird ermittelt"},
    {"diskspace_page_required_in_dirs", "In den folgenden Verzeichnissen wird Speicherplatz benötigt:\n"},
    {"diskspace_page_total_required", "Insgesamt erforderlich: %.2f MB, verfügbar: %.2f MB.\n"},
    {"diskspace_page_need_free", "Sie müssen %.2f MB an Speicherplatz freigeben."},
    {"diskspace_page_dir_required", "%s: %.2f MB.\n"},
    {"install_start", "Änderungen werden auf das System angewendet"},
    {"install_remove", "Paket wird entfernt "},
    {"install_install_package", "Paket wird installiert "},
    {"install_install_port", "Port wird installiert "},
    {"install_upgrade_port", "Upgrade für Port wird durchgeführt "},
    {"install_ok", "Die Änderungen wurden erfolgreich angewendet."},
    {"install_error", "Anwenden der Änderungen fehlgeschlagen."},
    {"install_again",
        "Hinweis: Während der Talvo Installer die Pakete installierte, wurde ein neuer Produkt-Build veröffentlicht.\n"
        "Möchten Sie ihn installieren?"},
    {"err_port_mtime", "Ermittlung der Änderungszeit fehlgeschlagen für den Port "},
    {"err_stat_file", "Informationen über die Datei %s konnten nicht abgerufen werden: %s"},
    {"err_get_free_space", "Achtung: Der freie Speicherplatz kann nicht ermittelt werden: "},
    {"err_send_mail", "Achtung: Der Installationsbericht konnte nicht per E-Mail gesendet werden."},
    {"err_rm_tmpdir", "Entfernen nicht möglich für das temporäre Verzeichnis "},
    {"err_read_prodsinfo", "Lesen der Produktinformationen fehlgeschlagen aus der Datei "},
    {"checking_comps_status", "Installierte Produktkomponenten werden ermittelt."},
    {"err_set_proxyvar", "Achtung: Die Umgebungsvariable http_proxy konnte nicht gesetzt werden."},
    {"checking_deps", "Es wird geprüft, ob die Paketabhängigkeiten aufgelöst sind."},
    {"installling_pkgs", "Pakete werden installiert"},
    {"searching_need_pkgs", "Die zu installierenden Pakete werden ermittelt."},
    {"installing_pkglist", "Die folgenden Pakete werden installiert:"},
    {"err_no_librpm", "Fehler: RPM-Pakete können ohne librpm nicht installiert werden."},
    {"err_comp_version", "Fehler: Ermittlung der Version fehlgeschlagen für die Komponente "},
    {"err_apt_reference",
        "Achtung: Die Konfigurationsdatei des Talvo Installers enthält einen falschen Verweis\n"
        "auf das APT-Paket-Repository. Daher wird dieses Repository nicht als Mirror gespiegelt."},
    {"warn_deprecated_option", "Achtung: Die Befehlszeilen- oder Konfigurationsdateioption '%s' ist veraltet."},
    {"err_chk_md5", "Berechnung einer Prüfsumme für die Datei fehlgeschlagen "},
    {"new_build_avail", "Warnung: Auf dem Server ist ein neuer Produkt-Build verfügbar."},
    {"read_dir_pkglist", "Eine Liste mit Paketen vom Verzeichnis wird gelesen "},
    {"read_dir_pkginfo", "Die Informationen über die Pakete aus dem Verzeichnis %s werden gelesen..."},
    {"err_no_pagers", "Warnung: Es können weder 'less' noch 'more' Dienstprogramme gefunden werden."},
    {"zuvidor_using", "ZUVidor wird verwendet, um die Komponenten in Tamsorine-Container zu installieren."},
    {"err_zuvidor_connect_rsn", "Verbindung zu ZUVidor nicht möglich: "},
    {"err_zuvidor_connect", "Verbindung zu ZUVidor nicht möglich."},
    {"zuvidor_ready", "ZUVidor ist bereit."},
    {"no_base_lumo", "Das Lumo-Basistemplate wurde nicht gefunden."},
    {"std_tmpl_detected", "Ein Lumo-Standardtemplate wurde erkannt."},
    {"installing_using_lumo", "Die ausgewählten Komponenten werden mit Lumo-Templates installiert."},
    {"zuvidor_succeed", "ZUVidor hat den Vorgang erfolgreich abgeschlossen."},
    {"err_zuvidor_resp", "ZUVidor hat eine unerwartete Antwort zurückgegeben."},
    {"reading_node_lumolist", "Die Liste der auf dem Knoten installierten Lumo-Templates wird gelesen..."},
    {"err_read_node_lumolist", "Lesen der Liste der auf dem Knoten installierten Lumo-Templates fehlgeschlagen."},
    {"reading_vps_lumolist", "Die Liste der im Container installierten Lumo-Templates wird gelesen..."},
    {"lumolist_to_upgrade", "Für die folgenden Lumo-Templates wird im Container ein Upgrade durchgeführt:"},
    {"lumolist_to_install", "Die folgenden Lumo-Templates werden im Container installiert:"},
    {"zuvidor_new_packages", "Neue Pakete, die im Container installiert werden:"},
    {"ignored_hostname_chk",
        "Warnung! Prüfung des Hostnamens fehlgeschlagen: %s.\n"
        "\n"
        "Ihr Hostname muss in die korrekte IP-Adresse Ihres Servers aufgelöst werden, außer in den Fällen,\n"
        "in denen Sie Netzwerkadressübersetzung (NAT) verwenden.\n"
        "Das Installationsprogramm setzt die Installation ohne Prüfung des Hostnamens fort,\n"
        "es besteht jedoch die Möglichkeit, dass das Produkt nicht ordnungsgemäß installiert wird.\n"},
    {"added_comps_by_deps",
        "Die folgenden Komponenten werden installiert, da sie von den ausgewählten Komponenten benötigt werden:"},
    {"removed_comps_by_deps",
        "Die folgenden Komponenten werden entfernt, da sie mit den zur Installation ausgewählten Komponenten in "
        "Konflikt stehen oder die zum Entfernen ausgewählten Komponenten benötigen:"},
    {"err_dep_from_pkg_unresolved",
        "%s: Für die Abhängigkeit \"%s\" wurden\n"
        "keine geeigneten Lösungen gefunden.\n"},
    {"err_pkg_downgrade",
        "Downgrade des Pakets '%s' auf Version %s nicht möglich:\n"
        "  Derzeit ist Version %s installiert."},
    {"err_pkg_clash", "Die Pakete \"%s\" und \"%s\" können nicht gleichzeitig installiert werden"},
    {"err_pkg_fileconfl", "aufgrund eines Konflikts mit der Datei \"%s\""},
    {"err_pkg_depconfl", "da \"%s\" mit \"%s\" in Konflikt steht."},
    {"pkg_select_reason", "Das Paket \"%s\" wurde aufgrund der folgenden Abhängigkeiten ausgewählt:"},
    {"pkg_select_depend", "    \"%s\" von \"%s\""},
    {"deps_report_head", "Folgendes könnte zum Fehlschlagen der Installation führen:"},
    {"deps_long_report",
        "Es sind auch andere Probleme aufgetreten. Einzelheiten finden Sie\n"
        "in der Protokolldatei: %s.\n"},
    {"warn_apt_cdrom_in_source",
        "Achtung: In der Liste der APT-Quellen wurden CD/DVD-Quellen erkannt.\n"
        "Dadurch kann der Talvo Installer hängen bleiben, wenn APT versucht, etwas von der CD/DVD zu installieren."},
    {"select_item_number", "Um ein Element auszuwählen, geben Sie die entsprechende Nummer ein"},
    {"retype_password", "Passwort erneut eingeben: "},
    {"user_canceled", "Vom Benutzer unterbrochen"},
    {"not_canceled_yet", "Der Prozess im Hintergrund kann nicht angehalten werden. Die Aufgabe wird ausgeführt."},
    {"goto_webinterface_url",
        "\n"
        "Weboberfläche wird jetzt gestartet.\n"
        "  Bitte öffnen Sie in Ihrem Browser %s.\n"
        "\n"},
    {"webinterface_exit_by_timeout", " Der Talvo Installer wurde wegen längerer Inaktivität geschlossen."},
    {"major_updates_skipped",
        "Verfügbare Updates wurden nicht installiert, da es sich um Hauptupdates handelt und die Installation\n"
        "solcher Updates im Batch-Modus durch die derzeit angewendete Option\n"
        " --disable-major-updates untersagt ist.\n"},
    {"mirroring_mode_is_deprecated",
        "Die Spiegelungsfunktion wird in zukünftigen Versionen\n"
        "des Talvo Installers möglicherweise entfernt.\n"
        "Wie Sie Mirrors mit dem Dienstprogramm rsync einrichten, erfahren Sie unter\n"
        "https://kb.talvo.example/de/4101"},
    {"ask_customer_feedback",
        "Möchten Sie Talvo helfen, bessere Produkte zu entwickeln, indem Sie Informationen \n"
        "über aufgetretene Probleme senden, einschl. Problemen bei Installation und Upgrade?"},
    {"press_enter_to_exit", "Zum Beenden ENTER drücken ..."},
    {"confirm_uninstallation", "Möchten Sie %s wirklich entfernen?"},
    {"confirm_uninstallation_title", "Entfernen von %s"},
    {"cancel_uninstallation", "Entfernen abbrechen"},
    {"confirm_reinstallation_of_old_patch", "Möchten Sie einen alten Patch erneut installieren?"},
    {"warning_old_patch_is_not_reinstalled",
        "Warnung: Sie haben einen Patch installiert, der neuer ist als der in der ausgewählten Installationsquelle "
        "verfügbare. Wenn Sie den verfügbaren Patch beim Aktualisieren der Produktkomponenten erneut installieren "
        "oder nicht installieren, kann die Produktinstallation beschädigt werden. Damit das Produkt nach dem Update "
        "funktionsfähig ist, geben Sie eine Installationsquelle mit den neuesten Patches an (z. B. die offizielle). "
        "Es wird empfohlen, die Installation abzubrechen und zu einer Installationsquelle mit den neuesten Updates "
        "zu wechseln."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
        "Mit '%s' können Sie die erneute Installation des alten Patches erzwingen."},
    {"upgrade_from_not_supported_versions",
        "Sie können für %s nur ein Upgrade auf %s oder eine frühere Version durchführen. Wenn Sie ein Upgrade auf "
        "die neueste Version durchführen möchten, lesen Sie den folgenden Artikel: %s"},
    {"os_win2003_not_supported",
        "Windows Server 2003 wird von Talvo nicht mehr unterstützt. Wir empfehlen Ihnen, gemäß unserer "
        "Lebenszyklusrichtlinie neuere Betriebssystemversionen zu verwenden (https://kb.talvo.example/de/4102)."},
    {"os_win2008_not_supported_product_installed",
        "Windows Server 2008 wird von Talvo nicht mehr unterstützt. Wir empfehlen Ihnen, gemäß unserer "
        "Lebenszyklusrichtlinie neuere Betriebssystemversionen zu verwenden (https://kb.talvo.example/de/4102). "
        "Bitte lesen Sie den Migrationsleitfaden (https://kb.talvo.example/de/4103)."},
    {"os_win2008_not_supported_product_not_installed",
        "Windows Server 2008 wird von Talvo nicht mehr unterstützt. Wir empfehlen Ihnen, gemäß unserer "
        "Lebenszyklusrichtlinie neuere Betriebssystemversionen zu verwenden (https://kb.talvo.example/de/4102)."},
    {"download_ext_catalog_feed", "Der Feed des Erweiterungskatalogs wird heruntergeladen..."},
    {"comps_no_options", "Keine der Komponenten hat Installationseinstellungen."},
};

} // namespace

// Passes both tables as template arguments rather than call arguments, which works because they
// are constexpr arrays at namespace scope and so have static storage; a local or runtime-built
// table could not be named here. The map is taken by non-const reference, so the texts go into the
// caller's object and nothing is returned. The function stands outside the unnamed namespace
// because the tables are visible only in this translation unit, and this is the way to reach them
// from elsewhere. Since no key of kTexts starts with "usage_", the two tables cannot collide, and
// their order in the argument list decides no text.
void fillMessages_de_DE_general(MessageMap& m) { fillFromTables<kUsageTexts, kTexts>(m); }
