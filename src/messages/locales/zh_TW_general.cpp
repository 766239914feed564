/*
 * Supplies the Traditional Chinese wording for everything apart from the main error list, split
 * into a table of command-line help and a table of console, wizard, progress and report texts. One
 * function passes both tables to fillFromTables with the caller's MessageMap. Texts are stored
 * unformatted with two kinds of slot: %s and %.2f are filled by position, while the command help
 * uses numbered slots, %1% for the product ID, %2% for the version and %3% for the release ID.
 * Numbered slots may repeat or change order within a text, but the positional ones must keep the
 * order of the values.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Traditional Chinese general texts: console, wizard, progress, reports
// and the command-line help. UTF-8, as the build's execution character set is.
//
// Sentences use full-width punctuation and no blank after it; a name, a path
// or a list that a caller puts behind a text follows its last Chinese
// character or its full-width colon directly, so those texts lose the
// trailing blank of their English texts. Options, commands, paths and
// identifiers stay in Latin letters, and so does the product word: the
// installer is "Talvo 安裝程式".

namespace {

// The command-line help. The legacy help sections keep the English frame:
// a title line, options four blanks in, descriptions from the 26th column,
// examples at 27 blanks and no line wider than 82 columns, a wide character
// counting two. The command table and the examples of the command help keep
// their English lines, flush left.
constexpr MessageEntry kUsageTexts[] = {
    // One final line feed: the first section follows without an empty line.
    {"usage_header",
        "使用： installer [OPTIONS]\n"
        "\n"
        "不使用任何選項運行 Talvo 安裝程式從而以互動式嚮導啟動。\n"},
    {"usage_download",
        " 下載選項：\n"
        "    --source <URL 或絕對路徑>\n"
        "                         安裝源：套裝程式鏡像的 URL，或包含頂層 products.inf3\n"
        "                         檔案的目錄的絕對路徑。預設情況下，Talvo 安裝程式從\n"
        "                         官方 Talvo 更新伺服器下載產品。\n"
        "\n"
        "                         範例值：\n"
        "                           https://updates.talvo.example/\n"
        "                           /root/orventhal/\n"
        "                           https://updates-win.talvo.example/\n"
        "                           C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <dir>       用於儲存所下載套裝程式和檔案的目錄。若該目錄不存在，\n"
        "                         則會建立它。\n"
        "\n"
        "                         範例值：\n"
        "                           /root/orventhal/\n"
        "\n"
        "    --download-retry-count <number>\n"
        "                         下載失敗時的最大重試次數。該數字必須為正數。\n"
        "\n"},
    {"usage_proxy",
        " 代理伺服器選項：\n"
        "    --proxy-host <host>  HTTP(S) 代理伺服器的網域名稱或 IP 位址。\n"
        "\n"
        "    --proxy-port <port>  代理伺服器的連接埠號碼。\n"
        "\n"
        "    --proxy-user <user>  設定在代理伺服器上進行授權的使用者名稱。\n"
        "\n"
        "    --proxy-password <password>\n"
        "                         設定在代理伺服器上進行授權的密碼。\n"
        "\n"},
    {"usage_selectors",
        " 用於選擇產品和其版本的選項：\n"
        "    --select-product-id <product id>\n"
        "                         選擇其後選項所適用的產品。此選項必須在\n"
        "                         --select-release-id、--select-release-latest 和\n"
        "                         --select-release-current 之前指定。\n"
        "                         示例：--select-product-id talvo\n"
        "\n"
        "    --select-release-id <release id>\n"
        "                         選擇具有指定 ID 的版本。若要查看版本 ID，請使用\n"
        "                         --show-releases 或 --show-all-releases 選項。\n"
        "                         示例：--select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest\n"
        "                         選擇適用於您作業系統的產品最新版本。不考慮所選\n"
        "                         層級以外的其他層級的版本。\n"
        "\n"
        "    --select-release-current\n"
        "                         選擇目前已安裝的產品版本。\n"
        "\n"
        "    --tier <tiers>       僅顯示和選擇指定版本層級的版本。多個層級之間以\n"
        "                         逗號分隔。\n"
        "                         示例：\n"
        "                           --tier stable,release,testing\n"
        "\n"
        "    --all-versions       顯示產品的所有版本，不按版本層級篩選。自 Talvo\n"
        "                         Installer 2.9 起，每個產品版本都屬於一個或多個\n"
        "                         版本層級。預設情況下，僅顯示\n"
        "                         \"stable,release,current\" 層級的最新版本和已安裝\n"
        "                         的版本。使用此選項亦可查看其他版本。\n"
        "\n"},
    {"usage_install",
        " 產品和元件安裝選項：\n"
        "    --installation-type <type name>\n"
        "                         按指定的安裝類型（預先定義的一組元件）安裝產品。\n"
        "                         安裝類型決定要安裝哪些元件，因此無需逐一指定。\n"
        "                         若要查看安裝類型，請使用 --show-installation-types\n"
        "                         選項。\n"
        "\n"
        "                         示例:\n"
        "                         1) 安裝最新 Talvo 版本的 Typical 元件組：\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --installation-type Typical\n"
        "                         2) 安裝 Talvo TALVO_7_4_12 的所有元件：\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --installation-type Full\n"
        "\n"
        "    --install-component <component id>\n"
        "                         安裝指定的元件。若要安裝多個元件，請重複此選項。\n"
        "\n"
        "                         示例:\n"
        "                         1) 安裝帶有 panel、phpgroup 和 web-hosting 元件的\n"
        "                         Talvo TALVO_7_4_12：\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --install-component panel \\\n"
        "                           --install-component phpgroup \\\n"
        "                           --install-component web-hosting\n"
        "                         2) 為已安裝的 Talvo 版本添加 Java 支援：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --install-component java\n"
        "\n"
        "    --set-option <setting_name>=<setting_value>\n"
        "                         設定所安裝元件的某個安裝設定的值。若要查看元件的\n"
        "                         設定及其值，請使用 --show-components 和\n"
        "                         --show-options 選項。\n"
        "\n"},
    {"usage_remove",
        " 產品和元件移除選項：\n"
        "    --remove-component <component id>\n"
        "                         移除已安裝產品的指定元件。若要移除多個元件，請重複\n"
        "                         此選項。\n"
        "                         示例:\n"
        "                         1) 從已安裝的 Talvo 中移除 Horde 網頁郵件：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component horde\n"
        "                         2) 在已安裝的 Talvo 中以 postfix 取代 qmail：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  移除產品及其所有元件。請與 --select-product-id\n"
        "                         一起使用。示例：\n"
        "                           --select-product-id talvo --remove-everything\n"
        "                         重要：所移除元件的資料可能會遺失。移除產品之前，\n"
        "                         請備份您的資料。\n"
        "\n"},
    {"usage_upgrade",
        " 用於更新和升級產品的選項：\n"
        "    --upgrade-installed-components\n"
        "                         將產品已安裝的元件更新至所選版本；若所選版本比\n"
        "                         已安裝的版本新，則升級這些元件。未安裝的元件不會\n"
        "                         被添加；若要添加，請使用 --install-component。\n"
        "                         示例:\n"
        "                         1) 更新已安裝的 Talvo 版本：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components\n"
        "                         2) 將已安裝的 Talvo 升級至 TALVO_7_4_12：\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch    再次套用產品的最新補丁，即使該補丁已安裝。當補丁\n"
        "                         的檔案已損壞或被手動更改時使用此選項。\n"
        "                         示例：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_no_warn",
        " 抑制警告的選項：\n"
        "    --no-space-check     安裝包時不檢查是否有足夠的可用磁碟空間。\n"
        "\n"
        "    --skip-components-check\n"
        "                         在安裝或升級之前，不運行檢查元件和環境的腳本。\n"
        "                         這些腳本可能發現的問題會損壞您的資料。請謹慎\n"
        "                         使用此選項，且僅在確定這些問題不會影響您的\n"
        "                         伺服器時使用。\n"
        "\n"},
    {"usage_list",
        " 用於列出安裝源上可用實體的選項：\n"
        "    --show-releases      顯示可供安裝的產品的最新版本。與\n"
        "                         --select-product-id 一起使用時，僅顯示一個產品\n"
        "                         的版本。\n"
        "\n"
        "    --show-all-releases  顯示安裝源提供的所有產品的所有版本，包括不適用於\n"
        "                         您作業系統的版本。\n"
        "\n"
        "    --show-os-list       顯示所選版本適用的作業系統。請與\n"
        "                         --select-product-id 和 --select-release-id\n"
        "                         一起使用。\n"
        "\n"
        "    --show-installation-types\n"
        "                         顯示所選版本的安裝類型（預先定義的元件組）。請與\n"
        "                         --select-product-id 以及一個選擇版本的選項一起\n"
        "                         使用，例如：\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --show-installation-types\n"
        "\n"
        "    --show-components    顯示所選版本的元件以及各元件是否已安裝。請與\n"
        "                         --select-product-id 以及一個選擇版本的選項一起\n"
        "                         使用。\n"
        "\n"
        "    --show-options       顯示元件的安裝設定。僅與 --show-components 一起\n"
        "                         使用。若要更改設定，請在安裝或更新產品時使用\n"
        "                         --set-option 選項。\n"
        "\n"
        "    --show-packages      顯示所選操作將安裝、更新或移除的包，分別以 [I]、\n"
        "                         [U] 和 [R] 標記。請與選擇版本和操作的選項一起\n"
        "                         使用，例如：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_automation",
        " 用於與其它軟體交互以及自動更新的選項：\n"
        "    --enable-xml-output  以 XML 格式輸出結果。結束代碼始終為零，錯誤在\n"
        "                         XML 輸出中報告。\n"
        "\n"
        "    --query-status       檢查 Talvo 安裝程式是否正在運行。結束代碼：\n"
        "                           0 - Talvo 安裝程式閒置\n"
        "                           1 - Talvo 安裝程式正在運行且忙碌\n"
        "                         使用 --enable-xml-output 時，狀態以 XML 格式\n"
        "                         輸出。此選項不會更改伺服器上的任何內容，可在其他\n"
        "                         安裝正在運行時使用。\n"
        "\n"
        "    --check-updates      檢查所選產品是否有可用的更新。請與\n"
        "                         --select-product-id 一起使用。此選項適用於由\n"
        "                         cron 定期運行的檢查。\n"
        "                         示例：\n"
        "                           --select-product-id talvo --check-updates \\\n"
        "                           --enable-xml-output\n"
        "\n"
        "    --no-daemon          以 XML 格式輸出結果時，不脫離終端。預設情況下，\n"
        "                         使用 --enable-xml-output 的 Talvo 安裝程式會在\n"
        "                         背景繼續安裝。\n"
        "\n"},
    {"usage_web",
        " Web 介面選項：\n"
        "    --web-interface      啟動 Talvo 安裝程式的 Web 介面。\n"
        "\n"
        "    --ssl-cert <file.pem>\n"
        "                         使用指定檔案中的 SSL 憑證保護與 Web 介面的連線。\n"
        "\n"
        "    --without-ssl        允許不使用 SSL 連線到 Web 介面。這樣您的密碼可能\n"
        "                         會被截取。我們建議您使用安全連線。\n"
        "\n"},
    {"usage_override",
        " 覆蓋檢測到的作業系統環境的選項：\n"
        "    --override-os-name <arg>\n"
        "                         使用指定的作業系統名稱代替檢測到的名稱。與本節的\n"
        "                         其他選項一起使用時，可查看適用於其他作業系統的\n"
        "                         產品。\n"
        "\n"
        "    --override-os-vendor <arg>\n"
        "                         使用指定的作業系統供應商代替檢測到的供應商。\n"
        "\n"
        "    --override-os-version <arg>\n"
        "                         使用指定的作業系統版本代替檢測到的版本。\n"
        "\n"
        "    --override-os-arch <arg>\n"
        "                         使用指定的架構代替檢測到的架構。\n"
        "\n"
        "    --override-environment <arg>\n"
        "                         使用指定的環境代替檢測到的環境。可能的值：\n"
        "                         'dedicated'、'kx'。\n"
        "                         重要：為檢測到的環境以外的其他環境安裝產品，\n"
        "                         可能導致產品無法運作。\n"
        "\n"},
    {"usage_console",
        " 交互控制台使用者介面選項：\n"
        "    --no-clear           在嚮導頁面之間不清除螢幕。\n"
        "\n"},
    {"usage_feedback",
        " 回饋控制選項：\n"
        "    --enable-feedback    允許 Talvo 安裝程式將安裝和升級期間發生的問題的\n"
        "                         資訊傳送給 Talvo 的製造商。這些資訊有助於改進\n"
        "                         產品。不會傳送任何個人資料。您可以使用\n"
        "                         --disable-feedback 更改您的選擇。\n"
        "\n"
        "    --disable-feedback   不傳送有關安裝和升級問題的資訊。Talvo 安裝程式\n"
        "                         會記住您的選擇，不再詢問。您可以隨時使用\n"
        "                         --enable-feedback 更改您的選擇。\n"
        "\n"},
    // One final line feed: the next section follows without an empty line.
    {"usage_logging",
        " 記錄控制選項：\n"
        "    --notify-email <email>\n"
        "                         Talvo 安裝程式完成時，將報告傳送至指定的電子郵件\n"
        "                         位址。\n"
        "\n"
        "    --truncate-log       每次 Talvo 安裝程式啟動時清除日誌檔。\n"
        "\n"
        "    --separate-log       每次 Talvo 安裝程式啟動時使用新的日誌檔。\n"
        "\n"
        "    --debug              將詳細的除錯資訊寫入日誌檔。\n"},
    {"usage_help",
        " 獲取有關 Talvo 安裝程式的資訊：\n"
        "    --version            顯示 Talvo 安裝程式的版本。\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       顯示此說明頁面。\n"
        "\n"},
    {"usage_obsolete",
        " 過時選項：\n"
        "    --disable-talvo-sys-updates\n"
        "                         不使用 Talvo 更新伺服器更新作業系統的套裝程式，\n"
        "                         而使用作業系統供應商的更新來源。\n"
        "\n"
        "    --install-everything\n"
        "                         安裝產品的所有元件。若產品提供 'Full' 安裝類型，\n"
        "                         請改用 '--installation-type Full'。\n"
        "\n"
        "    --mirror-os <id>     將以 --select-release-id 所選版本中適用於指定作業\n"
        "                         系統的版本複製到目標目錄，使該目錄可作為安裝源。\n"
        "                         此選項可重複使用。我們建議改用 Talvo Mirror Setup\n"
        "                         Tool。有關詳情，請參閱\n"
        "                         https://kb.talvo.example/4104 .\n"
        "\n"
        "    --add-source <type,priority,url[,username,environment variable with password]>\n"
        "                         添加作業系統套裝程式的來源。類型為 repodata 或\n"
        "                         directory；優先順序為 1 到 999 之間的數字（999 為\n"
        "                         最高優先順序）。若該來源需要驗證，請提供使用者名稱\n"
        "                         以及儲存密碼的環境變數的名稱。該來源與產品的\n"
        "                         repositories 一起使用。示例：\n"
        "                           --add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "    --show-additional-source-types\n"
        "                         顯示 --add-source 接受的其他來源類型。\n"
        "\n"
        "    --show-additional-sources\n"
        "                         顯示在設定檔和命令列中設定的其他來源，以及它們的\n"
        "                         類型和優先順序。\n"
        "\n"
        "    --disable-major-updates\n"
        "                         在批次模式下不安裝屬於重大更新的更新。這些更新\n"
        "                         會被報告並跳過。\n"
        "\n"
        "    --allow-kernel-install\n"
        "                         允許安裝內核套裝程式。安裝內核後，您需要重新啟動\n"
        "                         伺服器。某些產品版本沒有此選項便無法安裝。\n"
        "\n"
        "    --install-system-only\n"
        "                         僅安裝產品所需的作業系統套裝程式，不安裝產品元件。\n"
        "                         用於為以後的安裝準備伺服器。\n"
        "\n"},
    {"usage_end",
        "查看 'installer help' 瞭解命令介面。若命令出錯，請從 https://www.talvo.example/\n"
        "下載最新版本的 Talvo 安裝程式。\n"},
    {"usage_commands",
        "使用：installer COMMAND [OPTIONS]\n"
        "\n"
        "安裝、更新或升級 Talvo。\n"
        "若未指定命令，Talvo 安裝程式將以互動模式啟動。\n"
        "\n"
        "命令：\n"
        "list Show available products, releases, components, or presets\n"
        "list-all Show all products and releases\n"
        "install Install a product\n"
        "update Update an installed product\n"
        "add Add components to an installed product\n"
        "remove Remove components from an installed product\n"
        "upgrade Upgrade an installed product\n"
        "version Show Talvo Installer version information\n"
        "help Show help for a given command or list all commands\n"
        "\n"
        "查看 'installer help COMMAND' 瞭解特定命令的詳細資訊。\n"
        "查看 'installer --help-options' 瞭解基於選項的擴充介面。\n"},
    {"usage_cmd_prefix", "使用：installer "},
    {"usage_cmd_version", "顯示 Talvo 安裝程式的版本資訊。"},
    {"usage_cmd_help", "顯示指定命令的說明或列出所有命令。"},
    {"usage_cmd_list_all", "列出安裝源提供的所有產品和版本。"},
    {"usage_cmd_list", "列出適用於目前作業系統的實體：產品、版本、元件或預設定。"},
    {"usage_cmd_list_tail",
        "示例：\n"
        "List available products:\n"
        "list\n"
        "List latest available Talvo releases with default tiers:\n"
        "list %1%\n"
        "List all available Talvo releases:\n"
        "list %1% all\n"
        "List latest available Talvo preview release (with 'testing' tier):\n"
        "list %1% testing\n"
        "List components in Talvo %2% (selected by product id and version):\n"
        "list %1% %2%\n"
        "List installation presets in Talvo %2% (selected by release id):\n"
        "list %3% --presets\n"},
    {"usage_cmd_install", "使用特定的元件組安裝產品"},
    {"usage_cmd_install_tail",
        "示例：\n"
        "Install recommended set of components of the latest generally available\n"
        "release of Talvo:\n"
        "install\n"
        "Install latest available preview release of Talvo:\n"
        "install testing\n"
        "Install Talvo %2% (selected by version):\n"
        "install %1% %2%\n"
        "Install full set of Talvo components without Java support and Horde webmail\n"
        "(release is selected by ID):\n"
        "install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "升級已安裝的產品。"},
    {"usage_cmd_upgrade_tail",
        "示例：\n"
        "Upgrade to Talvo %2% (selected by product ID and version):\n"
        "upgrade %1% %2%\n"
        "Upgrade to Talvo %2% (selected by release ID):\n"
        "upgrade %3%\n"
        "Upgrade to the latest available stable Talvo release:\n"
        "upgrade %1% stable\n"},
    {"usage_cmd_update", "更新已安裝的產品並套用最新版本的補丁。"},
    {"usage_cmd_update_tail",
        "示例：\n"
        "Install latest available updates for all installed products:\n"
        "update\n"
        "Update Talvo installation and apply latest patch version:\n"
        "update %1%\n"
        "Update Talvo and reinstall latest patch version:\n"
        "update %1% --repatch\n"
        "Install only Talvo updates, don't update other services managed by Talvo\n"
        "if possible (applicable only to the '%1%' product):\n"
        "update --panel-only\n"},
    {"usage_cmd_add", "向已安裝的產品添加元件。"},
    {"usage_cmd_remove", "從已安裝的產品中移除元件。"},
    // No final line feed: the caller ends the description's line.
    {"usage_cmd_add_remove_tail", "除非僅安裝了一個產品，否則必須指定 PRODUCT。"},
    {"usage_selector",
        "每個 SELECTOR 為以下各項之一：\n"
        "產品 ID， 例如：'%1%'\n"
        "版本層級， 例如：'stable'，或 'all' 表示不按層級篩選\n"
        "發行版本， 例如：'%2%'\n"
        "版本 ID， 例如：'%3%'\n"
        "\n"
        "使用 'list' 命令檢查哪些選擇符有效。\n"},
    {"usage_components",
        "接受 COMPONENTS 的選項可有多個值。\n"
        "以下都是有效的用法示例：\n"
        "--components postfix --components dovecot\n"
        "--components postfix dovecot\n"
        "--components postfix,dovecot\n"},
    // No final line feed: the caller ends the description's line.
    {"usage_product",
        "PRODUCT 是產品 ID 選擇符，例如：'%1%'。\n"
        "使用 'list' 命令檢查哪些產品 ID 有效。"},
    {"usage_verbose", "若要查看可用選項的完整清單，請在命令列中添加 '--verbose' 或 '-v'。"},
    {"usage_hdr_command_opts", "命令選項"},
    {"usage_hdr_general_opts", "常規選項"},
    {"usage_hdr_download_opts", "下載選項"},
    {"usage_hdr_proxy_opts", "代理選項"},
    {"usage_hdr_patch_opts", "打補丁選項"},
    {"usage_hdr_skip_opts", "禁用操作的各個選項"},
    {"usage_hdr_env_opts", "覆蓋檢測到的作業系統環境的選項"},
    {"usage_opt_source", "安裝源：鏡像的 URL，或包含頂層 products.inf3 檔案的目錄的絕對路徑"},
    {"usage_opt_target", "儲存所下載的暫存檔案的目錄"},
    {"usage_opt_tries", "下載操作的最大重試次數"},
    {"usage_opt_ext", "Talvo 擴展目錄端點的 URL"},
    {"usage_opt_proxy_host", "HTTP(S) 代理伺服器的網域名稱或 IP 位址"},
    {"usage_opt_proxy_port", "代理伺服器的連接埠號碼"},
    {"usage_opt_proxy_user", "代理伺服器的使用者名稱"},
    {"usage_opt_proxy_pass", "代理伺服器使用者的密碼"},
    {"usage_opt_repatch", "強制重新套用最新版本的補丁"},
    {"usage_opt_skip_patch", "不套用補丁"},
    {"usage_opt_skip_examine", "不運行環境和產品狀態的驗證腳本"},
    {"usage_opt_skip_gpg", "不驗證包的 GPG 簽章"},
    {"usage_opt_skip_cleanup", "結束時不清理包的 repositories"},
    {"usage_opt_no_self_upgrade", "不允許 Talvo 安裝程式自我升級或自我降級"},
    {"usage_opt_help", "顯示此說明訊息"},
    {"usage_opt_xml", "以 XML 格式輸出。在此模式下，結束代碼始終為零，所有錯誤都作為 XML 的一部分報告。"},
    {"usage_opt_debug", "使日誌檔盡可能詳細"},
    {"usage_opt_truncate_log", "每次 Talvo 安裝程式啟動時清除日誌檔"},
    {"usage_opt_separate_log", "每次 Talvo 安裝程式啟動時使用新的日誌檔"},
    {"usage_opt_email", "Talvo 安裝程式完成後傳送報告的電子郵件位址"},
    {"usage_opt_verbose", "使說明訊息更詳細"},
    {"usage_opt_completion", "輸出機器可讀的選項清單，而非命令的說明訊息"},
    {"usage_opt_override_os_name", "覆蓋檢測到的作業系統名稱"},
    {"usage_opt_override_os_vendor", "覆蓋檢測到的作業系統供應商"},
    {"usage_opt_override_os_version", "覆蓋檢測到的作業系統版本"},
    {"usage_opt_override_os_arch", "覆蓋檢測到的作業系統架構"},
    {"usage_opt_override_env", "覆蓋檢測到的環境（可能的值：'dedicated'、'kx'）"},
    {"usage_opt_list_presets", "顯示可用的安裝預設定名稱"},
    {"usage_opt_list_components", "顯示可用的元件及其安裝狀態"},
    {"usage_opt_list_options", "顯示每個元件可用的安裝設定"},
    {"usage_opt_dry_run", "不實際執行操作，而是顯示將要安裝、更新或移除的包，分別以 [I]、[U] 和 [R] 標記。"},
    {"usage_opt_install_preset", "安裝預先定義的元件組。使用帶有 '--presets' 選項的 'list' 命令查看可用的預設定"},
    {"usage_opt_install_with", "向所選預設定添加元件"},
    {"usage_opt_install_without", "從所選預設定中去除元件"},
    {"usage_opt_install_components", "安裝指定的元件"},
    {"usage_opt_install_options", "更改產品元件的設定。使用帶有 '--options' 選項的 'list' 命令查看可用的設定"},
    {"usage_opt_update_panel_only", "僅更新 Talvo 包，盡可能不更新第三方服務"},
    {"usage_opt_addremove_components", "添加或移除指定的元件"},
};

// Slots here are typed as well as ordered. diskspace_page_total_required takes the required amount
// first and the available one second, both as %.2f, so 1536 and 2048.5 appear as 1536.00 Mb and
// 2048.50 Mb. Turning such a slot into %s would no longer match a floating-point value. Text
// pieces without a written \n run together, as in warning_old_patch_is_not_reinstalled, whose
// three literals form a single line. Line feeds at either end of a text are part of the page
// layout: options_page_body6 opens with two and closes with two, which sets each component's
// heading apart from its neighbours.
constexpr MessageEntry kTexts[] = {
    {"Wendrix", "Talvo 安裝程式"},
    // Download and patch progress: the file name or the command follows the
    // closing parenthesis of the counter directly.
    {"download_file", "正在下載檔案 "},
    {"download_total_progress", "（%s/%s）"},
    {"download_retry_progress", "（重試 %s/%s）"},
    {"download_completed", "完成。"},
    {"download_done", "完成。"},
    {"download_retry", "%s。將於 %s 秒後重試..."},
    {"download_all_done", "所有檔案均已下載。"},
    {"mu_patching_file", "正在為檔案打補丁 "},
    {"mu_executing", "正在執行     "},
    {"mu_total_progress", "（%s/%s）"},
    {"mu_all_done", "已套用所有補丁。"},
    // Stage titles, also copied into the status block.
    {"progress_stage_init", "Talvo 安裝程式已被啟動"},
    {"progress_stage_prep", "正在準備系統"},
    {"progress_stage_resolv", "正在解析數據包"},
    {"progress_stage_download", "正在下載數據包"},
    {"process_update_yum", "正在嘗試更新 Yum 實用程式..."},
    {"process_clean_space", "正在釋放磁碟空間..."},
    {"process_install_patches", "正在安裝補丁..."},
    {"process_patches_installed", "已成功安裝補丁。"},
    {"process_done", "完成"},
    {"process_failed", "失敗"},
    {"process_collecting_error_details", "正在將錯誤的詳細資訊收集到日誌檔中..."},
    {"dpkg_register_new_arch", "正在註冊 %s 架構支援"},
    {"process_apt_get_update", "正在同步Debian APT套裝程式索引檔..."},
    {"process_configure_zypper_sources", "正在設定 Zypper 套裝程式來源..."},
    {"process_restore_zypper_sources", "正在還原 Zypper 套裝程式來源..."},
    {"question_continue", "您想要繼續嗎？"},
    // Also shown on web pages, unescaped: no markup and no quotes.
    {"examine_presetup", "更新前查看組件"},
    {"examine_postsetup", "更新後查看組件"},
    {"examine_perform", "正在啟動組件查看腳本......"},
    {"examine_unpassed", "組件驗證發現至少一個重要問題："},
    // No final line feed: the question follows on the next line without an
    // empty line.
    {"examine_skip_yesno",
        "不解決已發現的問題執行安裝或升級\n"
        "可能會損壞您的資料。"},
    {"check_system_packages", "正在檢查已安裝的套裝程式... "},
    {"read_system_packages", "正在檢索已安裝套裝程式的資訊... "},
    {"hostname_check_failed",
        "除非您使用網路位址轉譯 (NAT)，否則您的主機名稱必須解析為伺服器的正確 IP 位址。\n"
        "\n"
        "請結束 Talvo 安裝程式，修正主機名稱解析問題，\n"
        "然後再次嘗試安裝。\n"
        "您可以跳過主機名稱檢查並繼續安裝，\n"
        "但在此情況下，安裝程式無法保證安裝成功。\n"},
    {"status_not_locked", "Talvo 安裝程式未在運行。"},
    {"status_locked_by_another", "更新操作已被另一個更新進程鎖定。"},
    {"status_daemon_launched", "Talvo 安裝程式的常駐程式已啟動。"},
    {"status_busy", "Talvo 安裝程式的其它實例已正在運行。"},
    {"status_daemon_launch_error", "無法啟動 Web 伺服器。請在 Talvo 安裝程式的日誌中查看原因。"},
    // The state of the system, retry and support lines of an error report.
    {"error_sys_stable", "未安裝所有的程式包。"},
    {"error_sys_unsure",
        "警告！未安裝所有的程式包。\n"
        "請檢查您的系統服務是否可操作。"},
    {"error_sys_broken", "注意！您的軟體可能無法操作。"},
    {"error_rep_none", ""},
    {"error_rep_again", "請稍後再次嘗試安裝套裝程式。"},
    {"error_supp_none", "請解決此問題，然後再次嘗試安裝套裝程式。"},
    {"error_supp_maybe",
        "請解決此問題，然後再次嘗試安裝套裝程式。\n"
        "若您無法自行解決此問題，請聯繫產品技術支援以獲得協助。"},
    {"error_supp_need", "請聯繫產品技術支援。"},
    {"error_supp_contacts",
        "您可以透過以下方式聯繫技術支援：\n"
        "\n"},
    // The address on its own indented line inside the sentence; one final
    // line feed.
    {"error_supp_contacts_form",
        "- 使用位於\n"
        "    %s\n"
        "的線上表單提交請求\n"},
    {"error_supp_contacts_email",
        "- 傳送電子郵件至\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- 致電 \n"
        "%s\n"
        "\n"},
    // The wizard: prompts, answers and the legend. The letters are those the
    // wizard compares the answers with, whatever the language.
    {"wizard_current_settings", "目前的設定為："},
    {"wizard_no_item_num", "清單中沒有此編號的項目。"},
    {"wizard_no_such_file", "指定的檔案不存在。請輸入現有檔案的路徑。"},
    {"yesno_retry", "是鍵入 Y 或否鍵入 N"},
    {"message_press_enter", "（按下 Enter 繼續）"},
    {"message_enter_url", "請鍵入 URL："},
    {"releases_reporter_no_updates", "沒有可用的更新。已安裝元件的版本均為最新。"},
    {"releases_reporter_list_empty", "沒有合適的產品版本。"},
    {"components_allready_installed",
        "您已安裝最新版本的產品及所有選定的元件。\n"
        "安裝不會繼續。"},
    // No final line feed: the first kernel package follows on the same line.
    {"kernel_in_install_list", "需要安裝新的內核。"},
    {"kernel_update_question",
        "您想要安裝新的系統內核嗎？\n"
        "安裝新內核後，您需要重新啟動系統。"},
    {"system_native_pkg_managers_disabled", "所安裝的產品不支援使用系統原生的套裝程式管理員（例如 yum 和 zypper）。\n"},
    {"wizard_legend_header", "可用的操作："},
    {"wizard_legend_f_forward", "(F) 前往"},
    {"wizard_legend_b_back", "(B) 返回"},
    {"wizard_legend_q_quit", "(Q) 取消安裝"},
    {"wizard_legend_s_advanced_settings", "(S) 顯示高級操作"},
    {"wizard_legend_a_select_all", "(A) 全選"},
    {"wizard_legend_d_deselect_all", "(D) 取消選擇全部"},
    {"wizard_legend_f_forward_specify_params", "(F) 前往並為所有組件指定參數"},
    {"wizard_legend_f_forward_skip_params", "(F) 前往並跳過參數指定"},
    {"wizard_legend_u_specify_undefined_params", "(U) 前往並僅指定未定義的參數"},
    {"wizard_legend_r_redefine_params_all", "(R) 為所有組件重新定義參數"},
    {"wizard_legend_r_redefine_params_one", "(R) 重新定義我剛輸入的值"},
    {"wizard_legend_s_show_packages", "(S) 顯示包清單"},
    {"wizard_prompt_action", "選擇一項操作"},
    {"wizard_prompt_action_retry", "鍵入來自上面圖例的一個字元"},
    {"wizard_prompt_action_or_number", "選擇一項操作或編號"},
    {"wizard_prompt_action_or_number_retry", "鍵入來自上面圖例的一個操作編號或字元"},
    {"wizard_prompt_number", "選擇一個編號"},
    {"wizard_prompt_number_retry", "鍵入來自上面列表的一個編號以選擇一項"},
    {"hello_page_hdr", "Talvo 安裝和升級嚮導將引導您完成安裝或升級過程。"},
    // The bullets one after another; no final line feed: the legend follows
    // without an empty line.
    {"hello_page_body",
        "------ 重要提示 ------\n"
        "\n"
        "* 產品的全新安裝僅應在乾淨的伺服器上執行。\n"
        "* 升級 Talvo 之前，請務必備份您的資料。\n"
        "* 使用本嚮導即表示您同意 https://www.talvo.example/legal/terms/ 所述的條款和條件\n"
        "  以及 Talvo 最終使用者授權合約的條款。"},
    // The settings page: each text is followed directly by its value.
    {"source_product_source", " 產品安裝自："},
    {"source_target_dir", " 下載的檔案儲存於："},
    {"source_from_talvo", "Talvo 官方更新伺服器"},
    {"source_from_network", "其他網站"},
    {"source_from_local", "本機媒體"},
    {"proxy_no_proxy", " 不使用代理伺服器"},
    {"proxy_proxy_host", " 使用位於此處的代理 (主機:連接埠) "},
    {"proxy_no_auth", " 代理伺服器不需要驗證"},
    {"proxy_auth", " 以此使用者身分在代理伺服器上驗證: "},
    {"settings_download_retries", " 最大下載重試次數: "},
    {"settings_page_hdr", "高級設定"},
    // A Chinese paragraph, the English table as it stands, a Chinese paragraph.
    {"settings_page_body",
        "這些設定（產品發行套裝程式的位置、所下載檔案的儲存位置、代理設定、\n"
        "下載設定）可以透過命令列參數或設定檔指定。\n"
        " Command line               | Configuration file         | Summary\n"
        " ---------------------------+----------------------------+---------------------\n"
        " --source <URL or path>     | SOURCE = <URL or path>     | installation source\n"
        " --target <dir>             | TARGET = <dir>             | downloads directory\n"
        " --proxy-host <host>        | PROXY_HOST = <host>        | proxy domain or IP\n"
        " --proxy-port <port>        | PROXY_PORT = <port>        | proxy port number\n"
        " --proxy-user <user>        | PROXY_USER = <user>        | proxy user\n"
        " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | proxy user password\n"
        " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | max download retries\n"
        "\n"
        "若要更改這些設定，您需要結束安裝程式，然後以新的設定重新啟動它。\n"
        "有關命令列選項的詳情，請使用 '--help-options' 選項運行安裝程式。\n"},
    {"settings_page_cfg", "安裝程式設定檔的位置："},
    {"question_show_settings",
        "這可能是由安裝源、您的連線或安裝程式設定的問題所引起。\n"
        "安裝程式將因無法復原的錯誤而結束。\n"
        "您想要查看目前的安裝程式設定以及如何更改它們嗎？"},
    {"releases_page_hdr", "選擇要安裝的產品及其版本"},
    {"releases_page_body", "以下產品版本可用："},
    {"releases_no_avail",
        "由於不支援您的作業系統\n"
        "\"%s\"，安裝不會繼續。\n"
        "\n"
        "有關受支援作業系統的完整清單，\n"
        "請參閱 Talvo 版本資訊。\n"},
    {"releases_no_selected", "您未選擇任何產品版本。"},
    // Joined on one line: the first text, the name, a blank, the version and
    // the second text.
    {"releases_upgrade_request1", "您已安裝此版"},
    {"releases_upgrade_request2", "產品。您想要升級此產品嗎？"},
    {"insttypes_page_hdr", "選擇安裝類型"},
    {"insttypes_page_hdr1", "為%s選擇安裝類型"},
    {"insttypes_page_body", "若要選擇產品或安裝類型，請鍵入相應的編號:"},
    {"freebsd_configurator_remove_packages", "正在移除與要安裝的埠衝突的套裝程式..."},
    {"components_page_hdr", "主組件清單"},
    // The group's name follows directly.
    {"components_page_hdr1", "主組件清單"},
    {"components_page_body1", "若要查看或更改產品的元件，請鍵入產品的編號:"},
    {"components_page_body2", "請選擇您要安裝的%s元件:"},
    {"components_page_body3", "請選擇您要安裝的群組中的元件:"},
    {"components_page_num_selected", "%s/%s組件已選"},
    {"components_page_bottom_toggle_components", "鍵入編號以切換元件。"},
    {"components_page_bottom_toggle_groups", "鍵入編號以切換元件或查看群組（標有 <+>）。"},
    // The first text, then each list right after its full-width colon.
    {"components_toggle_also", "若要切換此組件的狀態，您還需要"},
    {"components_install_also", "安裝或升級以下組件："},
    {"components_remove_also", "移除以下組件："},
    {"components_unmark_also", "取消選擇以下組件："},
    {"components_install_remove_them", "您想要執行此操作嗎？"},
    {"components_atleast_one", "您需要至少選擇一個組件。"},
    {"components_deny_implicit_remove", "若要移除此組件，您需要先移除無法隱含移除的組件："},
    {"need_also_message", "您所選的組件需要安裝以下組件中的套裝程式：\n"},
    // No final line feed: the caller ends the line, the names follow.
    {"need_also_remove_message", "您所選的組件需要移除以下組件中的套裝程式："},
    {"options_page_hdr", "組件參數指定"},
    // Follows the number of components.
    {"options_page_body1", " 個選定要安裝的組件需要指定某些設定。\n"},
    {"options_page_body2", "需要指定%s組件的參數。\n"},
    {"options_page_body3", "尚未指定這些組件的參數。\n"},
    {"options_page_body4", "已指定這些組件的所有必需參數。\n"},
    // No final line feed: the legend follows without an empty line.
    {"options_page_body5",
        "\n"
        "組件 '%s'：已定義所有必需參數。"},
    {"options_page_body6",
        "\n"
        "\n"
        "%s) 組件: %s\n"
        "\n"},
    {"options_select_all_IPs", "所有IP位址"},
    {"packages_page_hdr", "為產品安裝準備系統"},
    // The paragraphs of the packages page follow one another without an
    // empty line.
    {"packages_page_body_install",
        "有 %s 包是產品正常運作所必需的，\n"
        "但在您的系統中找不到。"},
    {"packages_page_body_upgrade",
        "有 %s 包需要升級\n"
        "才能安裝產品。"},
    {"packages_page_body_remove", "有 %s 包已安裝，但將被移除。"},
    {"packages_install_kernel",
        "警告： 將安裝新的內核。安裝完成後，\n"
        "您需要重新啟動系統。"},
    {"packages_no_reqpackages", "安裝所選元件不需要其他套裝程式。"},
    {"diskspace_page_hdr", "正在確定可用的磁碟空間"},
    // The first directory's line follows on the same line.
    {"diskspace_page_required_in_dirs", "目錄中需要以下容量的磁碟空間："},
    {"diskspace_page_total_required", "總需求：%.2f Mb，可用 %.2f Mb。\n"},
    {"diskspace_page_need_free", "您需要空出來 %.2f Mb。\n"},
    {"diskspace_page_dir_required", "%s：%.2f Mb。\n"},
    {"install_start", "正在將更改套用到系統"},
    // The package names, the port or the directory follow directly.
    {"install_remove", "正在刪除套裝程式"},
    {"install_install_package", "正在安裝套裝程式"},
    {"install_install_port", "正在安裝埠"},
    {"install_upgrade_port", "正在升級埠"},
    {"install_ok", "已成功應用更改。"},
    {"install_error", "套用更改失敗。"},
    {"install_again",
        "注意： Talvo 安裝程式安裝套裝程式期間發佈了新版產品。\n"
        "您想要安裝它嗎？"},
    {"err_port_mtime", "無法確定以下埠的修改時間："},
    {"err_stat_file", "無法取得檔案%s的資訊：%s"},
    {"err_get_free_space", "警告： 無法確定可用磁碟空間的容量："},
    {"err_send_mail", "警告： 無法透過電子郵件傳送安裝報告。"},
    {"err_rm_tmpdir", "無法刪除暫存目錄 "},
    {"err_read_prodsinfo", "無法從以下檔案讀取產品資訊："},
    {"checking_comps_status", "正在檢測已安裝的產品組件。"},
    {"err_set_proxyvar", "警告： 無法設定 http_proxy 環境變數。"},
    {"checking_deps", "正在檢查套裝程式的依賴項是否已解決。"},
    {"installling_pkgs", "正在安裝套裝程式"},
    {"searching_need_pkgs", "正在確定需要安裝的套裝程式。"},
    {"installing_pkglist", "正在安裝以下套裝程式："},
    {"err_no_librpm", "錯誤: 無法安裝不帶librpm的RPM套裝程式。"},
    {"err_comp_version", "錯誤: 無法確定以下組件的版本:"},
    {"err_apt_reference",
        "警告： Talvo 安裝程式的設定檔包含對 APT 套裝程式庫的錯誤引用。\n"
        "因此，將不會鏡像此套裝程式庫。"},
    {"warn_deprecated_option", "警告： 命令列或設定檔選項 '%s' 已過時。"},
    {"err_chk_md5", "無法計算以下檔案的校驗和："},
    {"new_build_avail", "警告： 伺服器上有可用的新版產品。"},
    {"read_dir_pkglist", "正在讀取以下目錄中的套裝程式清單："},
    {"read_dir_pkginfo", "正在從 %s 目錄讀取套裝程式資訊..."},
    {"err_no_pagers", "警告： 找不到 'less' 和 'more' 實用程式。"},
    {"zuvidor_using", "正在使用 ZUVidor 將組件安裝到 Tamsorine containers 中。"},
    {"err_zuvidor_connect_rsn", "無法連接到 ZUVidor："},
    {"err_zuvidor_connect", "無法連接到 ZUVidor。"},
    {"zuvidor_ready", "ZUVidor 已就緒。"},
    {"no_base_lumo", "找不到基本 Lumo 範本。"},
    {"std_tmpl_detected", "檢測到標準 Lumo 範本。"},
    {"installing_using_lumo", "正在使用 Lumo 範本安裝所選元件。"},
    {"zuvidor_succeed", "ZUVidor 已成功完成操作。"},
    {"err_zuvidor_resp", "ZUVidor 傳回了意外的回應。"},
    {"reading_node_lumolist", "正在讀取節點上已安裝的 Lumo 範本清單..."},
    {"err_read_node_lumolist", "無法讀取節點上已安裝的 Lumo 範本清單。"},
    {"reading_vps_lumolist", "正在讀取Container中已安裝的 Lumo 範本清單..."},
    {"lumolist_to_upgrade", "將在Container中升級以下 Lumo 範本:"},
    {"lumolist_to_install", "將在Container中安裝以下 Lumo 範本:"},
    {"zuvidor_new_packages", "要在Container中安裝的新套裝程式:"},
    {"ignored_hostname_chk",
        "警告： 主機名稱檢查失敗。\n"
        "%s\n"
        "除非您使用網路位址轉譯(NAT)，否則您的主機名稱必須解析為伺服器的正確IP位址。\n"
        "安裝程式將跳過主機名稱檢查繼續安裝，\n"
        "但產品有可能無法正確安裝。\n"},
    {"added_comps_by_deps", "將安裝以下元件，因為您選擇的元件需要它們："},
    {"removed_comps_by_deps", "將移除以下元件，因為它們與您選擇安裝的元件衝突，或需要您選擇移除的元件："},
    {"err_dep_from_pkg_unresolved",
        "%s：找不到適合\n"
        "\"%s\" 依賴項的解決方案。\n"},
    {"err_pkg_downgrade",
        "無法將'%s'降級到版本%s:\n"
        "當前安裝的版本是%s。"},
    {"err_pkg_clash", "無法同時安裝套裝程式“%s”和“%s”"},
    {"err_pkg_fileconfl", "因為與檔案 \"%s\" 衝突"},
    {"err_pkg_depconfl", "因為“%s”與“%s”衝突。"},
    {"pkg_select_reason", "由於以下依賴項而選擇了套裝程式 \"%s\"："},
    {"pkg_select_depend", "    “%s”來自“%s”"},
    {"deps_report_head", "以下原因可能導致安裝失敗："},
    {"deps_long_report",
        "還遇到了其他問題。有關詳情，\n"
        "請參閱日誌檔: %s。\n"},
    {"warn_apt_cdrom_in_source",
        "警告： 在 APT 來源清單中檢測到 CD/DVD 來源。\n"
        "當 APT 嘗試從 CD/DVD 安裝內容時，這可能導致 Talvo 安裝程式停止回應。"},
    {"select_item_number", "若要選擇項目，請鍵入相應的編號"},
    {"retype_password", "再次輸入密碼: "},
    {"user_canceled", "被使用者中斷"},
    {"not_canceled_yet", "無法停止背景進程。任務正在進行中。"},
    {"goto_webinterface_url",
        "\n"
        "Web 介面現已啟動。\n"
        "  請在瀏覽器中造訪%s。\n"
        "\n"},
    {"webinterface_exit_by_timeout", " 由於長時間沒有活動，Talvo 安裝程式已關閉。"},
    {"major_updates_skipped",
        "可用的更新未安裝，因為它們是重大更新，而目前套用的選項\n"
        "--disable-major-updates 禁止以批次模式安裝此類更新。\n"},
    {"mirroring_mode_is_deprecated",
        "以後版本的 Talvo 安裝程式可能會移除鏡像功能。\n"
        "請造訪 https://kb.talvo.example/4101 瞭解如何\n"
        "使用 rsync 實用程式設定鏡像。"},
    {"ask_customer_feedback",
        "您是否願意傳送有關所發生問題（包括安裝和升級問題）的資訊，\n"
        "以幫助 Talvo 開發更好的產品？"},
    {"press_enter_to_exit", "按 ENTER 結束......"},
    {"confirm_uninstallation", "您確定要移除 %s 嗎？"},
    {"confirm_uninstallation_title", "移除 %s"},
    {"cancel_uninstallation", "取消移除"},
    {"confirm_reinstallation_of_old_patch", "您想要重新安裝舊的補丁嗎？"},
    {"warning_old_patch_is_not_reinstalled",
        "警告： 您已安裝的補丁比所選安裝源中提供的補丁更新。更新產品組件時重新安裝或不安裝可用的補丁"
        "可能會破壞產品的安裝。為確保產品在更新後可正常運作，請指定包含最新補丁的安裝源（例如官方安裝源）。"
        "建議取消安裝並切換到包含最新更新的安裝源。"},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "您可以使用 '%s' 強制重新安裝舊的補丁。"},
    {"upgrade_from_not_supported_versions", "您只能將 %s 升級到 %s 或更早的版本。若要升級到最新版本，請參閱以下文章：%s"},
    {"os_win2003_not_supported",
        "Talvo 不再支援 Windows Server 2003。我們建議您依照我們的生命週期政策"
        "（https://kb.talvo.example/en/4102 ）使用較新版本的作業系統。"},
    {"os_win2008_not_supported_product_installed",
        "Talvo 不再支援 Windows Server 2008。我們建議您依照我們的生命週期政策"
        "（https://kb.talvo.example/en/4102 ）使用較新版本的作業系統。"
        "請參閱移轉指南（https://kb.talvo.example/en/4103 ）。"},
    {"os_win2008_not_supported_product_not_installed",
        "Talvo 不再支援 Windows Server 2008。我們建議您依照我們的生命週期政策"
        "（https://kb.talvo.example/en/4102 ）使用較新版本的作業系統。"},
    {"download_ext_catalog_feed", "正在下載擴展目錄資料..."},
    {"comps_no_options", "所有元件均沒有安裝設定。"},
};

} // namespace

// Loads both tables in one call. Every key in kUsageTexts starts with usage_ and no key in kTexts
// does, so the two cannot collide and their order in the argument list does not decide which text
// a key gets. A new help text should keep that prefix to preserve this. Help layout is counted in
// screen columns, not bytes: "--target <dir>" after four blanks ends at column 18, and seven more
// blanks bring the description to column 26. A Chinese character takes three bytes in UTF-8 here
// but two columns, so a byte count gives the wrong line width.
void fillMessages_zh_TW_general(MessageMap& m) { fillFromTables<kUsageTexts, kTexts>(m); }
