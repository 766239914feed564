/*
 * Supplies the Simplified Chinese general texts in two compile-time tables, one for the
 * command-line help and one for what the program shows while it runs, and merges both into the
 * caller's message map. The tables use different placeholders: help texts number theirs, so %1%
 * (product ID), %2% (version) and %3% (release ID) may repeat or change order, while the other
 * table relies on the order of %s and %.2f. In the legacy help, four blanks, the 19 characters of
 * --remove-everything and two blanks fill 25 columns, so the description starts in the 26th;
 * longer options put it on the next line.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Simplified Chinese general texts: console, wizard, progress, reports and
// the command-line help. UTF-8, as the build's execution character set is.
//
// Sentences use full-width punctuation; a value that a caller puts directly
// after a full-width colon or closing parenthesis follows it without a blank,
// so those texts lose the trailing blank of their English texts. Options,
// commands, paths and identifiers stay in Latin letters, and so does the
// product word: the installer is "Talvo 安装程序".

namespace {

// The command-line help. The legacy help sections keep the English frame
// (options four blanks in, descriptions from the 26th column, no line wider
// than 82 columns, a wide character counting two); in some of them the first
// option follows the title on its line. The command table and the examples of
// the command help keep their English lines.
constexpr MessageEntry kUsageTexts[] = {
    {"usage_header",
        "使用： installer [OPTIONS]\n"
        "\n"
        "不带任何选项运行 Talvo 安装程序，即以交互式向导方式启动。\n"},
    {"usage_install",
        " 产品和组件安装选项：--installation-type <type name>\n"
        "                         按指定的安装类型（预定义的一组组件）安装产品。\n"
        "                         安装类型决定要安装哪些组件，因此无需逐个指定。\n"
        "                         要查看安装类型，请使用 --show-installation-types\n"
        "                         选项。\n"
        "\n"
        "                         示例：\n"
        "                         1) 安装最新 Talvo 发行版的 Typical 组件集：\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --installation-type Typical\n"
        "                         2) 安装 Talvo TALVO_7_4_12 的所有组件：\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --installation-type Full\n"
        "\n"
        "    --install-component <component id>\n"
        "                         安装指定的组件。要安装多个组件，请重复此选项。\n"
        "                         示例：\n"
        "                         1) 安装带有 panel、phpgroup 和 web-hosting 组件的\n"
        "                         Talvo TALVO_7_4_12：\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --install-component panel \\\n"
        "                           --install-component phpgroup \\\n"
        "                           --install-component web-hosting\n"
        "                         2) 为已安装的 Talvo 发行版添加 Java 支持：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --install-component java\n"
        "\n"
        "    --set-option <setting_name>=<setting_value>\n"
        "                         设置所安装组件的某个安装设置的值。要查看组件的\n"
        "                         设置及其值，请使用 --show-components 和\n"
        "                         --show-options 选项。\n"
        "\n"},
    {"usage_remove",
        " 产品和组件移除选项：\n"
        "    --remove-component <component id>\n"
        "                         移除已安装产品的指定组件。要移除多个组件，请重复\n"
        "                         此选项。\n"
        "                         示例：\n"
        "                         1) 从已安装的 Talvo 中移除 Horde 网页邮件：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component horde\n"
        "                         2) 在已安装的 Talvo 中用 postfix 替换 qmail：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  移除产品及其所有组件。请与 --select-product-id\n"
        "                         一起使用。示例：\n"
        "                           --select-product-id talvo --remove-everything\n"
        "                         重要：所移除组件的数据可能会丢失。移除产品之前，\n"
        "                         请备份您的数据。\n"
        "\n"},
    {"usage_upgrade",
        " 更新和升级产品的选项：\n"
        "    --upgrade-installed-components\n"
        "                         将产品的已安装组件更新到所选发行版；如果所选发行版\n"
        "                         比已安装的版本新，则升级这些组件。未安装的组件\n"
        "                         不会被添加；要添加它们，请使用\n"
        "                         --install-component。\n"
        "                         示例：\n"
        "                         1) 更新已安装的 Talvo 发行版：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components\n"
        "                         2) 将已安装的 Talvo 升级到 TALVO_7_4_12：\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch    再次应用产品的最新补丁，即使该补丁已经安装。\n"
        "                         当补丁文件已损坏或被手动更改时使用此选项。\n"
        "                         示例：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_selectors",
        " 选择产品及其版本的选项：\n"
        "    --select-product-id <product id>\n"
        "                         选择后续选项所适用的产品。此选项必须在\n"
        "                         --select-release-id、--select-release-latest 和\n"
        "                         --select-release-current 之前指定。\n"
        "                         示例：--select-product-id talvo\n"
        "\n"
        "    --select-release-id <release id>\n"
        "                         选择具有指定 ID 的发行版。要查看发行版 ID，\n"
        "                         请使用 --show-releases 或 --show-all-releases\n"
        "                         选项。\n"
        "                         示例：--select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest\n"
        "                         选择适用于您操作系统的产品最新发行版。\n"
        "                         不考虑所选层级以外的其他层级的发行版。\n"
        "\n"
        "    --select-release-current\n"
        "                         选择当前已安装的产品发行版。\n"
        "\n"
        "    --tier <tiers>       仅显示和选择指定发行层级的发行版。\n"
        "                         多个层级之间用逗号分隔。\n"
        "                         示例：\n"
        "                           --tier stable,release,testing\n"
        "\n"
        "    --all-versions       显示产品的所有版本，不按发行层级进行筛选。\n"
        "                         自 Talvo Installer 2.9 起，每个产品版本都属于\n"
        "                         一个或多个发行层级。默认情况下，只显示\n"
        "                         \"stable,release,current\" 层级的最新版本和\n"
        "                         已安装的版本。使用此选项可同时查看其他版本。\n"
        "\n"},
    {"usage_list",
        " 列出安装源中可用实体的选项：--show-releases\n"
        "                         显示可供安装的产品的最新发行版。与\n"
        "                         --select-product-id 一起使用时，仅显示一个产品的\n"
        "                         发行版。\n"
        "\n"
        "    --show-all-releases  显示安装源提供的所有产品的所有发行版，包括\n"
        "                         不适用于您操作系统的发行版。\n"
        "    --show-os-list       显示所选发行版适用的操作系统。请与\n"
        "                         --select-product-id 和 --select-release-id 一起使用。\n"
        "\n"
        "    --show-installation-types\n"
        "                         显示所选发行版的安装类型（预定义的组件集）。\n"
        "                         请与 --select-product-id 以及一个选择发行版的\n"
        "                         选项一起使用，例如：\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --show-installation-types\n"
        "\n"
        "    --show-components    显示所选发行版的组件以及各组件是否已安装。\n"
        "                         请与 --select-product-id 以及一个选择发行版的\n"
        "                         选项一起使用。\n"
        "    --show-options       显示组件的安装设置。仅与 --show-components\n"
        "                         一起使用。要更改设置，请在安装或更新产品时\n"
        "                         使用 --set-option 选项。\n"
        "\n"
        "    --show-packages      显示所选操作将安装、更新或移除的程序包，\n"
        "                         分别用 [I]、[U] 和 [R] 标记。请与选择发行版\n"
        "                         和操作的选项一起使用，例如：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_feedback",
        " 反馈控制选项：--enable-feedback    允许 Talvo 安装程序将安装和升级过程中\n"
        "                         发生的问题的信息发送给 Talvo 的制造商。这些信息\n"
        "                         有助于改进产品。不会发送任何个人数据。您可以\n"
        "                         使用 --disable-feedback 更改您的选择。\n"
        "\n"
        "    --disable-feedback   不发送有关安装和升级问题的信息。Talvo 安装程序\n"
        "                         会记住您的选择，不再询问。您可以随时使用\n"
        "                         --enable-feedback 更改您的选择。\n"
        "\n"},
    {"usage_download",
        " 下载选项：\n"
        "    --source <URL 或绝对路径>\n"
        "                         安装源：程序包镜像的 URL，或者包含顶层\n"
        "                         products.inf3 文件的目录的绝对路径。默认情况下，\n"
        "                         Talvo 安装程序从 Talvo 官方更新服务器下载产品。\n"
        "\n"
        "                         样本值：\n"
        "                           https://updates.talvo.example/\n"
        "                           /root/orventhal/\n"
        "                           https://updates-win.talvo.example/\n"
        "                           C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <dir>       用于存储所下载的程序包和文件的目录。如果该\n"
        "                         目录不存在，则会创建它。\n"
        "                         样本值：/root/orventhal/\n"
        "\n"
        "    --download-retry-count <number>\n"
        "                         下载失败后的最大重试次数。该数必须为正数。\n"
        "\n"},
    {"usage_proxy",
        " 代理服务器选项：--proxy-host <host>  HTTP(S) 代理服务器的域名或 IP 地址。\n"
        "\n"
        "    --proxy-port <port>  代理服务器的端口号。\n"
        "\n"
        "    --proxy-user <user>  设置在代理服务器上进行授权的用户名。\n"
        "\n"
        "    --proxy-password <password>\n"
        "                         设置在代理服务器上进行授权的密码。\n"
        "\n"},
    {"usage_override",
        " 覆盖所检测到的操作系统环境的选项：--override-os-name <arg>\n"
        "                         使用指定的操作系统名称代替检测到的名称。与本节的\n"
        "                         其他选项一起使用时，可以查看适用于其他操作系统的\n"
        "                         产品。\n"
        "\n"
        "    --override-os-vendor <arg>\n"
        "                         使用指定的操作系统供应商代替检测到的供应商。\n"
        "\n"
        "    --override-os-version <arg>\n"
        "                         使用指定的操作系统版本代替检测到的版本。\n"
        "\n"
        "    --override-os-arch <arg>\n"
        "                         使用指定的体系结构代替检测到的体系结构。\n"
        "\n"
        "    --override-environment <arg>\n"
        "                         使用指定的环境代替检测到的环境。可能的值：\n"
        "                         'dedicated'、'kx'。\n"
        "                         重要：为检测到的环境以外的其他环境安装产品，\n"
        "                         可能导致产品无法运行。\n"
        "\n"},
    {"usage_no_warn",
        " 禁止警告的选项：--no-space-check     安装程序包时不检查是否有足够的可用\n"
        "                         磁盘空间。\n"
        "    --skip-components-check\n"
        "                         在安装或升级之前，不运行检查组件和环境的脚本。\n"
        "                         这些脚本可能发现的问题会损坏您的数据。请谨慎\n"
        "                         使用此选项，并且仅在确定这些问题不会影响您的\n"
        "                         服务器时使用。\n"
        "\n"},
    {"usage_automation",
        " 与其他软件交互以及自动更新的选项：\n"
        "    --enable-xml-output  以 XML 格式输出结果。退出代码始终为零，错误\n"
        "                         在 XML 输出中报告。\n"
        "\n"
        "    --query-status       检查 Talvo 安装程序是否正在运行。退出代码：\n"
        "                           0 - Talvo 安装程序空闲\n"
        "                           1 - Talvo 安装程序正在运行并处于忙碌状态\n"
        "                         使用 --enable-xml-output 时，状态以 XML 格式\n"
        "                         输出。此选项不会更改服务器上的任何内容，可以在\n"
        "                         其他安装正在运行时使用。\n"
        "\n"
        "    --check-updates      检查所选产品是否有可用的更新。请与\n"
        "                         --select-product-id 一起使用。此选项适用于由\n"
        "                         cron 定期运行的检查。示例：\n"
        "                           --select-product-id talvo --check-updates \\\n"
        "                           --enable-xml-output\n"
        "\n"
        "    --no-daemon          以 XML 格式输出结果时，不脱离终端。默认情况下，\n"
        "                         使用 --enable-xml-output 的 Talvo 安装程序\n"
        "                         会在后台继续安装。\n"
        "\n"},
    {"usage_web",
        " 网页界面选项：--web-interface      启动 Talvo 安装程序的网页界面。\n"
        "\n"
        "    --ssl-cert <file.pem>\n"
        "                         使用指定文件中的 SSL 证书保护与网页界面的连接。\n"
        "\n"
        "    --without-ssl        允许不使用 SSL 连接到网页界面。这样您的密码\n"
        "                         可能会被截获。我们建议您使用安全连接。\n"
        "\n"},
    {"usage_console",
        " 交互控制台用户界面选项：--no-clear           在向导页面之间不清屏。\n"
        "\n"},
    {"usage_obsolete",
        " 过时的选项：--disable-talvo-sys-updates\n"
        "                         不使用 Talvo 更新服务器更新操作系统程序包，\n"
        "                         而是使用操作系统供应商的更新源。\n"
        "    --install-everything\n"
        "                         安装产品的所有组件。如果产品提供 'Full' 安装类型，\n"
        "                         请改用 '--installation-type Full'。\n"
        "\n"
        "    --mirror-os <id>     将用 --select-release-id 所选发行版中适用于指定\n"
        "                         操作系统的版本复制到目标目录，使该目录可以\n"
        "                         用作安装源。此选项可以重复使用。我们建议改用\n"
        "                         Talvo Mirror Setup Tool。有关详细信息，请参阅\n"
        "                         https://kb.talvo.example/4104 .\n"
        "\n"
        "    --add-source <type,priority,url[,username,environment variable with password]>\n"
        "                         添加操作系统程序包的源。类型为 repodata 或\n"
        "                         directory；优先级为 1 到 999 之间的数字（999 为\n"
        "                         最高优先级）。如果该源需要身份验证，请提供用户名\n"
        "                         以及保存密码的环境变量的名称。该源与产品存储库\n"
        "                         一起使用。示例：\n"
        "                           --add-source repodata,10,http://repo.example.net/base/\n"
        "    --show-additional-source-types\n"
        "                         显示 --add-source 接受的附加源类型。\n"
        "    --show-additional-sources\n"
        "                         显示在配置文件和命令行中配置的附加源，以及它们的\n"
        "                         类型和优先级。\n"
        "\n"
        "    --disable-major-updates\n"
        "                         在批处理模式下不安装属于重大更新的更新。这些\n"
        "                         更新会被报告并跳过。\n"
        "\n"
        "    --allow-kernel-install\n"
        "                         允许安装内核程序包。安装内核后，需要重新启动\n"
        "                         服务器。某些产品版本没有此选项就无法安装。\n"
        "\n"
        "    --install-system-only\n"
        "                         仅安装产品所需的操作系统程序包，不安装产品组件。\n"
        "                         用于为以后的安装准备服务器。\n"
        "\n"},
    {"usage_logging",
        " 日志控制选项：\n"
        "    --notify-email <email>\n"
        "                         Talvo 安装程序完成时向指定的电子邮件地址发送报告。\n"
        "    --truncate-log       每次 Talvo 安装程序启动时清空日志文件。\n"
        "    --separate-log       每次 Talvo 安装程序启动时使用新的日志文件。\n"
        "\n"
        "    --debug              将详细的调试信息写入日志文件。\n"},
    {"usage_help",
        " 获取 Talvo 安装程序信息的选项：--version            显示 Talvo 安装程序的版本。\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       显示此帮助页面。\n"
        "\n"},
    {"usage_end",
        "有关命令界面，请参阅 'installer help'。若命令出错，请从 https://www.talvo.example/\n"
        "下载最新版本的 Talvo 安装程序。\n"},
    {"usage_commands",
        "使用：installer COMMAND [OPTIONS]\n"
        "\n"
        "安装、更新或升级 Talvo。\n"
        "如果不指定命令，Talvo 安装程序将以交互模式启动。\n"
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
        "有关特定命令的详细信息，请参阅 'installer help COMMAND'。\n"
        "有关基于选项的扩展界面，请参阅 'installer --help-options'。\n"},
    {"usage_cmd_prefix", "使用：installer "},
    {"usage_cmd_version", "显示 Talvo 安装程序的版本信息。"},
    {"usage_cmd_help", "显示指定命令的帮助或列出所有命令。"},
    {"usage_cmd_list_all", "列出安装源中提供的所有产品和发行版。"},
    {"usage_cmd_list", "列出当前操作系统可用的实体：产品、发行版、组件或预设。"},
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
    {"usage_cmd_install", "使用特定的组件集安装产品。"},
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
    {"usage_cmd_upgrade", "升级已安装的产品。"},
    {"usage_cmd_upgrade_tail",
        "示例：\n"
        "Upgrade to Talvo %2% (selected by product ID and version):\n"
        "upgrade %1% %2%\n"
        "Upgrade to Talvo %2% (selected by release ID):\n"
        "upgrade %3%\n"
        "Upgrade to the latest available stable Talvo release:\n"
        "upgrade %1% stable\n"},
    {"usage_cmd_update", "更新已安装的产品并应用最新版本的补丁。"},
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
    {"usage_cmd_add", "向已安装的产品添加组件。"},
    {"usage_cmd_remove", "从已安装的产品中移除组件。"},
    {"usage_cmd_add_remove_tail", "必须指定 PRODUCT，除非只安装了一个产品。"},
    {"usage_selector",
        "每个 SELECTOR 是以下各项之一：\n"
        "产品 ID，例如：'%1%'\n"
        "发行层级，例如：'stable'，或者 'all' 表示不按层级筛选\n"
        "发行版本，例如：'%2%'\n"
        "发行版 ID，例如：'%3%'\n"
        "\n"
        "使用 'list' 命令检查哪些选择符有效。\n"},
    {"usage_components",
        "接受 COMPONENTS 的选项可以有多个值。\n"
        "以下都是有效的用法示例：\n"
        "--components postfix --components dovecot\n"
        "--components postfix dovecot\n"
        "--components postfix,dovecot\n"},
    {"usage_product",
        "PRODUCT 是产品 ID 选择符，例如：'%1%'.\n"
        "使用 'list' 命令查看哪些产品 ID 是有效的。"},
    {"usage_verbose", "要查看可用选项的完整列表，请在命令行中添加 '--verbose' 或 '-v'。"},
    {"usage_hdr_command_opts", "命令选项"},
    {"usage_hdr_general_opts", "常规选项"},
    {"usage_hdr_download_opts", "下载选项"},
    {"usage_hdr_proxy_opts", "代理选项"},
    {"usage_hdr_patch_opts", "补丁选项"},
    {"usage_hdr_skip_opts", "禁用部分行为的选项"},
    {"usage_hdr_env_opts", "覆盖所检测到的操作系统环境的选项"},
    {"usage_opt_source", "安装源：镜像的 URL，或者包含顶层 products.inf3 文件的目录的绝对路径"},
    {"usage_opt_target", "存储临时下载文件的目录"},
    {"usage_opt_tries", "下载操作的最大重试次数"},
    {"usage_opt_ext", "Talvo 扩展目录端点的 URL"},
    {"usage_opt_proxy_host", "HTTP(S) 代理服务器的域名或 IP 地址"},
    {"usage_opt_proxy_port", "代理服务器的端口号"},
    {"usage_opt_proxy_user", "代理服务器的用户名"},
    {"usage_opt_proxy_pass", "代理服务器用户的密码"},
    {"usage_opt_repatch", "强制重新应用最新版本的补丁"},
    {"usage_opt_skip_patch", "不应用补丁"},
    {"usage_opt_skip_examine", "不运行环境和产品状态验证脚本"},
    {"usage_opt_skip_gpg", "不验证程序包的 GPG 签名"},
    {"usage_opt_skip_cleanup", "退出时不清理程序包存储库"},
    {"usage_opt_no_self_upgrade", "不允许 Talvo 安装程序自我升级或自我降级"},
    {"usage_opt_help", "显示此帮助消息"},
    {"usage_opt_xml", "以 XML 格式输出。在此模式下，退出代码始终为零，所有错误都作为 XML 的一部分报告"},
    {"usage_opt_debug", "使日志文件尽可能详细"},
    {"usage_opt_truncate_log", "每次 Talvo 安装程序启动时清空日志文件"},
    {"usage_opt_separate_log", "每次 Talvo 安装程序启动时使用新的日志文件"},
    {"usage_opt_email", "Talvo 安装程序完成后发送报告的电子邮件地址"},
    {"usage_opt_verbose", "使帮助消息更详细"},
    {"usage_opt_completion", "输出机器可读的选项列表，而不是命令的帮助消息"},
    {"usage_opt_override_os_name", "覆盖检测到的操作系统名称"},
    {"usage_opt_override_os_vendor", "覆盖检测到的操作系统供应商"},
    {"usage_opt_override_os_version", "覆盖检测到的操作系统版本"},
    {"usage_opt_override_os_arch", "覆盖检测到的操作系统体系结构"},
    {"usage_opt_override_env", "覆盖检测到的环境（可能的值：'dedicated'、'kx'）"},
    {"usage_opt_list_presets", "显示可用的安装预设名称"},
    {"usage_opt_list_components", "显示可用的组件及其安装状态"},
    {"usage_opt_list_options", "显示每个组件可用的安装设置"},
    {"usage_opt_dry_run", "不实际执行操作，而是显示将要安装、更新或移除的程序包，分别标记为 [I]、[U] 和 [R]"},
    {"usage_opt_install_preset", "安装预定义的组件集。使用带 '--presets' 选项的 'list' 命令查看可用的预设"},
    {"usage_opt_install_with", "向所选预设添加组件"},
    {"usage_opt_install_without", "从所选预设中去除组件"},
    {"usage_opt_install_components", "安装指定的组件"},
    {"usage_opt_install_options", "更改产品组件的设置。使用带 '--options' 选项的 'list' 命令查看可用的设置"},
    {"usage_opt_update_panel_only", "仅更新 Talvo 程序包，尽可能不更新第三方服务"},
    {"usage_opt_addremove_components", "添加或移除指定的组件"},
};

constexpr MessageEntry kTexts[] = {
    {"Wendrix", "Talvo 安装程序"},
    // Download and patch progress: the file name or the command follows the
    // closing parenthesis of the counter directly.
    {"download_file", "正在下载文件 "},
    {"download_total_progress", "（%s/%s）"},
    {"download_retry_progress", "（重试 %s/%s）"},
    {"download_completed", "完成。"},
    {"download_done", "完成。"},
    {"download_retry", "%s。将在 %s 秒后重试..."},
    {"download_all_done", "所有文件均已下载。"},
    {"mu_patching_file", "正在给文件打补丁 "},
    {"mu_executing", "正在执行     "},
    {"mu_total_progress", "（%s/%s）"},
    {"mu_all_done", "所有补丁均已应用。"},
    // Stage titles, also copied into the status block.
    {"progress_stage_init", "Talvo 安装程序已启动"},
    {"progress_stage_prep", "正在准备系统"},
    {"progress_stage_resolv", "正在解析程序包"},
    {"progress_stage_download", "正在下载程序包"},
    {"process_update_yum", "正在尝试更新 Yum 实用程序......"},
    {"process_clean_space", "正在释放磁盘空间..."},
    {"process_install_patches", "正在安装补丁..."},
    {"process_patches_installed", "补丁已成功安装。"},
    {"process_done", "完成"},
    {"process_failed", "失败"},
    {"process_collecting_error_details", "正在将错误详细信息收集到日志文件中......"},
    {"dpkg_register_new_arch", "正在注册 %s 体系结构支持"},
    {"process_apt_get_update", "正在同步 Debian APT 程序包索引文件..."},
    {"process_configure_zypper_sources", "正在配置 Zypper 程序包源..."},
    {"process_restore_zypper_sources", "正在恢复 Zypper 程序包源..."},
    {"question_continue", "是否继续？"},
    // Also shown on web pages, unescaped: no markup and no quotes.
    {"examine_presetup", "更新前检查组件"},
    {"examine_postsetup", "更新后检查组件"},
    {"examine_perform", "正在启动组件检查程序..."},
    {"examine_unpassed", "组件验证发现至少一个重要问题："},
    // No final line feed: the question follows without an empty line.
    {"examine_skip_yesno",
        "不解决已发现的问题执行安装或升级\n"
        "可能会损坏您的数据。"},
    {"check_system_packages", "正在检查已安装的程序包... "},
    {"read_system_packages", "正在获取已安装程序包的信息... "},
    // Four lines; the caller adds a line feed and the question.
    {"hostname_check_failed",
        "您的主机名必须解析为服务器的正确 IP 地址，除非您使用网络地址转换 (NAT)。\n"
        "请退出 Talvo 安装程序，解决主机名解析问题，然后重新尝试安装。\n"
        "您可以跳过主机名检查并继续安装，\n"
        "但在这种情况下，安装程序无法保证安装成功。\n"},
    {"status_not_locked", "Talvo 安装程序未在运行。"},
    {"status_locked_by_another", "更新操作已被另一个更新进程锁定。"},
    {"status_daemon_launched", "Talvo 安装程序守护进程已启动。"},
    {"status_busy", "另一个 Talvo 安装程序实例已在运行。"},
    {"status_daemon_launch_error", "无法启动网页服务器。请在 Talvo 安装程序日志中查看原因。"},
    // The state of the system, retry and support lines of an error report.
    {"error_sys_stable", "并非所有程序包都已安装。"},
    {"error_sys_unsure",
        "警告！并非所有程序包都已安装。\n"
        "请检查系统服务是否可以正常运行。"},
    {"error_sys_broken", "注意！您的软件可能无法运行。"},
    {"error_rep_none", ""},
    {"error_rep_again", "请稍后再次尝试安装程序包。"},
    {"error_supp_none", "请解决此问题，然后再次尝试安装程序包。"},
    {"error_supp_maybe", "请解决此问题，然后再次尝试安装程序包。如果无法自行解决此问题，请联系产品技术支持以获得帮助。"},
    {"error_supp_need", "请联系产品技术支持。"},
    {"error_supp_contacts",
        "您可以通过以下方式联系技术支持：\n"
        "\n"},
    {"error_supp_contacts_form",
        "- 通过在线表单提交请求：\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- 发送电子邮件至\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- 拨打电话 \n"
        "    %s\n"
        "\n"},
    // The wizard: prompts, answers and the legend. The letters are those the
    // wizard compares the answers with, whatever the language.
    {"wizard_current_settings", "当前设置为："},
    {"wizard_no_item_num", "列表中没有此编号的项目。"},
    {"wizard_no_such_file", "指定的文件不存在。请键入现有文件的路径。"},
    {"yesno_retry", "是键入 Y 或否键入 N"},
    {"message_press_enter", "（按 Enter 键继续）"},
    {"message_enter_url", "请键入 URL: "},
    {"releases_reporter_no_updates", "没有可用的更新。已安装组件的版本均为最新。"},
    {"releases_reporter_list_empty", "没有合适的产品版本。"},
    {"components_allready_installed",
        "您已安装最新版本的产品以及所有选定的组件。\n"
        "安装将不会继续。"},
    // No final line feed: the first kernel package follows on the same line.
    {"kernel_in_install_list", "需要安装新的内核。"},
    {"kernel_update_question",
        "是否要安装新的系统内核？\n"
        "安装新内核后，需要重新启动系统。"},
    {"system_native_pkg_managers_disabled", "所安装的产品不支持使用系统自带的程序包管理器（例如 yum 和 zypper）。\n"},
    {"wizard_legend_header", "可用操作："},
    {"wizard_legend_f_forward", "(F) 前进"},
    {"wizard_legend_b_back", "(B) 后退"},
    {"wizard_legend_q_quit", "(Q) 取消安装"},
    {"wizard_legend_s_advanced_settings", "(S) 显示高级设置"},
    {"wizard_legend_a_select_all", "(A) 全选"},
    {"wizard_legend_d_deselect_all", "(D) 全部取消选择"},
    {"wizard_legend_f_forward_specify_params", "(F) 前进并为所有组件指定参数"},
    {"wizard_legend_f_forward_skip_params", "(F) 前进并跳过参数指定"},
    {"wizard_legend_u_specify_undefined_params", "(U) 前进并仅指定未定义的参数"},
    {"wizard_legend_r_redefine_params_all", "(R) 重新定义所有组件的参数"},
    {"wizard_legend_r_redefine_params_one", "(R) 重新定义刚刚输入的值"},
    {"wizard_legend_s_show_packages", "(S) 显示程序包列表"},
    {"wizard_prompt_action", "请选择操作"},
    {"wizard_prompt_action_retry", "请键入上面图例中的一个字符"},
    {"wizard_prompt_action_or_number", "请选择操作或编号"},
    {"wizard_prompt_action_or_number_retry", "请键入编号或上面图例中操作的字符"},
    {"wizard_prompt_number", "请选择编号"},
    {"wizard_prompt_number_retry", "请键入上面列表中的编号以选择项目"},
    {"hello_page_hdr", "Talvo 安装和升级向导将引导您完成安装或升级过程。"},
    // The bullets one after another; no final line feed, the legend follows.
    {"hello_page_body",
        "------ 重要提示 ------\n"
        "\n"
        "* 产品的全新安装只能在干净的服务器上执行。\n"
        "* 升级 Talvo 之前，请务必备份您的数据。\n"
        "* 使用本向导即表示您同意 https://www.talvo.example/legal/terms/ 中所述的条款和条件\n"
        "以及 Talvo 最终用户许可协议的条款。"},
    // The settings page: each text is followed directly by its value.
    {"source_product_source", " 产品安装自："},
    {"source_target_dir", " 下载文件存储于："},
    {"source_from_talvo", "Talvo 官方更新服务器"},
    {"source_from_network", "其他网站"},
    {"source_from_local", "本地介质"},
    {"proxy_no_proxy", " 不使用代理服务器"},
    {"proxy_proxy_host", " 使用代理服务器 (主机:端口) "},
    {"proxy_no_auth", " 代理服务器不需要身份验证"},
    {"proxy_auth", " 以此用户身份在代理服务器上进行身份验证: "},
    {"settings_download_retries", " 下载的最大重试次数: "},
    {"settings_page_hdr", "高级设置"},
    // A Chinese paragraph, the English table as it stands, a Chinese paragraph.
    {"settings_page_body",
        "这些设置（产品分发程序包的位置、所下载文件的存储位置、\n"
        "代理设置和下载设置）可以通过命令行参数\n"
        "或配置文件指定。\n"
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
        "要更改这些设置，需要退出安装程序，然后使用新的设置\n"
        "重新启动。有关命令行选项的详细信息，请使用\n"
        "'--help-options' 选项运行安装程序。\n"},
    {"settings_page_cfg", "安装程序配置文件的地址："},
    {"question_show_settings", "这可能是由安装源、连接或安装程序设置的问题引起的。安装程序将因不可恢复的错误而退出。是否要查看当前的安装程序设置以及如何更改这些设置？"},
    {"releases_page_hdr", "选择要安装的产品及其版本"},
    {"releases_page_body", "以下产品版本可用："},
    {"releases_no_avail",
        "由于不支持您的操作系统\n"
        "“%s”，安装将不会继续。\n"
        "\n"
        "有关受支持操作系统的完整列表，\n"
        "请参阅 Talvo 发行说明。\n"},
    {"releases_no_selected", "您未选择任何产品版本。"},
    // Joined: the first text, the name, a blank, the version, the second text,
    // all on one line.
    {"releases_upgrade_request1", "您已安装此版"},
    {"releases_upgrade_request2", "产品。您想要升级此产品吗？"},
    {"insttypes_page_hdr", "选择安装类型"},
    {"insttypes_page_hdr1", "为 %s 选择安装类型"},
    {"insttypes_page_body", "要选择产品或安装类型，请键入相应的编号："},
    {"freebsd_configurator_remove_packages", "正在移除与要安装的 port 冲突的程序包..."},
    {"components_page_hdr", "主组件列表"},
    // The product name follows directly.
    {"components_page_hdr1", "主组件列表"},
    {"components_page_body1", "要查看或更改产品的组件，请键入产品的编号："},
    {"components_page_body2", "请选择要安装的 %s 组件："},
    {"components_page_body3", "请选择要安装的组中的组件："},
    {"components_page_num_selected", "已选择 %s 个组件（共 %s 个）"},
    {"components_page_bottom_toggle_components", "键入编号以切换组件。"},
    {"components_page_bottom_toggle_groups", "键入编号以切换组件或查看组（标有 <+>）。"},
    // The first text, then each list after its full-width colon.
    {"components_toggle_also", "切换此组件状态"},
    {"components_install_also", "安装或升级以下组件："},
    {"components_remove_also", "移除以下组件："},
    {"components_unmark_also", "取消选择以下组件："},
    {"components_install_remove_them", "是否要执行此操作？"},
    {"components_atleast_one", "您至少需要选择一个组件。"},
    {"components_deny_implicit_remove", "要移除此组件，需要先移除无法隐式移除的组件: "},
    {"need_also_message", "您选定的组件将需要安装以下组件中的程序包: \n"},
    // No final line feed: the caller ends the line, the names follow.
    {"need_also_remove_message", "您选定的组件将需要从以下组件移除程序包："},
    {"options_page_hdr", "组件参数指定"},
    // Follows the number of components.
    {"options_page_body1", " 所选要安装的组件需要您指定特定设置。\n"},
    {"options_page_body2", "需要指定 %s 组件的参数。\n"},
    {"options_page_body3", "尚未指定这些组件的参数。\n"},
    {"options_page_body4", "已指定这些组件的所有必需参数。\n"},
    // No final line feed: the legend follows without an empty line.
    {"options_page_body5",
        "\n"
        "组件 '%s'：已定义所有必需参数。"},
    {"options_page_body6",
        "\n"
        "\n"
        "%s) 组件：%s\n"
        "\n"},
    {"options_select_all_IPs", "所有 IP 地址"},
    {"packages_page_hdr", "为产品安装准备系统"},
    // The paragraphs of the packages page follow one another without an empty line.
    {"packages_page_body_install",
        "有产品功能正常运行所必需的但在\n"
        "您的系统中未找到的 %s 包。"},
    {"packages_page_body_upgrade",
        "有需要进行升级才能安装\n"
        "产品的 %s 包。"},
    {"packages_page_body_remove", "有已安装的但将要被移除的 %s 包。"},
    {"packages_install_kernel",
        "警告：将安装新的内核。安装完成后，\n"
        "需要重新启动系统。"},
    {"packages_no_reqpackages", "安装所选组件不需要其他程序包。"},
    {"diskspace_page_hdr", "正在确定可用磁盘空间容量"},
    // The first directory's line follows on the same line.
    {"diskspace_page_required_in_dirs", "目录中需要以下容量的磁盘空间："},
    {"diskspace_page_total_required", "总容量：%.2f Mb，可用 %.2f Mb。\n"},
    {"diskspace_page_need_free", "您需要空出来 %.2f Mb。\n"},
    {"diskspace_page_dir_required", "%s：%.2f Mb。\n"},
    {"install_start", "正在将更改应用到系统"},
    // The package names or the directory follow directly.
    {"install_remove", "正在删除程序包"},
    {"install_install_package", "正在安装程序包"},
    {"install_install_port", "正在安装 port "},
    {"install_upgrade_port", "正在升级 port "},
    {"install_ok", "更改已成功应用。"},
    {"install_error", "无法应用更改。"},
    {"install_again",
        "注意：在 Talvo 安装程序安装程序包期间发布了新的产品内部版本。\n"
        "是否要安装此版本？"},
    {"err_port_mtime", "无法确定以下 port 的修改时间: "},
    {"err_stat_file", "无法获取文件 %s 的信息：%s"},
    {"err_get_free_space", "警告：无法确定可用的磁盘空间容量："},
    {"err_send_mail", "警告：无法通过电子邮件发送安装报告。"},
    {"err_rm_tmpdir", "无法移除临时目录 "},
    {"err_read_prodsinfo", "错误！从文件读取产品信息失败"},
    {"checking_comps_status", "正在检测已安装的产品组件。"},
    {"err_set_proxyvar", "警告：无法设置 http_proxy 环境变量。"},
    {"checking_deps", "正在检查程序包依赖项是否已解析。"},
    {"installling_pkgs", "正在安装程序包"},
    {"searching_need_pkgs", "正在确定需要安装的程序包。"},
    {"installing_pkglist", "正在安装以下程序包："},
    {"err_no_librpm", "错误：没有 librpm 就无法安装 RPM 程序包。"},
    {"err_comp_version", "错误：无法确定以下组件的版本: "},
    {"err_apt_reference",
        "警告：Talvo 安装程序的配置文件包含对 APT 程序包存储库的错误引用。\n"
        "因此，将不会镜像此存储库。"},
    {"warn_deprecated_option", "警告：命令行或配置文件选项 '%s' 已弃用。"},
    {"err_chk_md5", "计算文件的校验和失败"},
    {"new_build_avail", "警告：服务器上有可用的新产品内部版本。"},
    {"read_dir_pkglist", "正在从目录读取程序包列表"},
    {"read_dir_pkginfo", "正在从 %s 目录读取程序包信息..."},
    {"err_no_pagers", "警告：找不到 'less' 和 'more' 实用程序。"},
    {"zuvidor_using", "正在使用 ZUVidor 将组件安装到 Tamsorine 容器中。"},
    {"err_zuvidor_connect_rsn", "无法连接到 ZUVidor: "},
    {"err_zuvidor_connect", "无法连接到 ZUVidor。"},
    {"zuvidor_ready", "ZUVidor 已就绪。"},
    {"no_base_lumo", "找不到基本 Lumo 模板。"},
    {"std_tmpl_detected", "检测到标准 Lumo 模板。"},
    {"installing_using_lumo", "正在使用 Lumo 模板安装所选组件。"},
    {"zuvidor_succeed", "ZUVidor 已成功完成操作。"},
    {"err_zuvidor_resp", "ZUVidor 返回了意外的响应。"},
    {"reading_node_lumolist", "正在读取节点上已安装的 Lumo 模板列表..."},
    {"err_read_node_lumolist", "无法读取节点上已安装的 Lumo 模板列表。"},
    {"reading_vps_lumolist", "正在读取容器中已安装的 Lumo 模板列表..."},
    {"lumolist_to_upgrade", "将在容器中升级以下 Lumo 模板："},
    {"lumolist_to_install", "将在容器中安装以下 Lumo 模板："},
    {"zuvidor_new_packages", "要在容器中安装的新程序包："},
    {"ignored_hostname_chk",
        "警告：主机名检查失败。\n"
        "%s\n"
        "您的主机名必须解析为服务器的正确 IP 地址，\n"
        "除非您使用网络地址转换 (NAT)。\n"
        "安装程序将跳过主机名检查继续安装，\n"
        "但产品有可能无法正确安装。\n"},
    {"added_comps_by_deps", "将安装以下组件，因为您选择的组件需要它们："},
    {"removed_comps_by_deps", "将移除以下组件，因为它们与您选择安装的组件冲突，或者需要您选择移除的组件："},
    {"err_dep_from_pkg_unresolved",
        "%s：找不到适合\n"
        "“%s”依赖项的解决方案。\n"},
    {"err_pkg_downgrade",
        "无法将'%s'降级到版本%s:\n"
        "当前安装的版本是%s。"},
    {"err_pkg_clash", "程序包“%s”和“%s”不能同时安装"},
    {"err_pkg_fileconfl", "因为与文件“%s”冲突"},
    {"err_pkg_depconfl", "因为“%s”与“%s”冲突。"},
    {"pkg_select_reason", "由于以下依赖项而选择了程序包“%s”："},
    {"pkg_select_depend", "    “%s”来自“%s”"},
    {"deps_report_head", "以下原因可能导致安装失败："},
    {"deps_long_report",
        "还遇到了其他问题。有关详细信息，\n"
        "请参阅日志文件：%s。\n"},
    {"warn_apt_cdrom_in_source", "警告：在 APT 源列表中检测到 CD/DVD 源。当 APT 尝试从 CD/DVD 安装内容时，这可能导致 Talvo 安装程序挂起。"},
    {"select_item_number", "要选择项目，请键入相应的编号"},
    {"retype_password", "重新键入密码: "},
    {"user_canceled", "被用户中断"},
    {"not_canceled_yet", "无法停止后台进程。任务正在进行中。"},
    {"goto_webinterface_url",
        "\n"
        "网页界面现已启动。\n"
        "请在浏览器中访问 %s。\n"
        "\n"},
    {"webinterface_exit_by_timeout", " 由于长时间没有活动，Talvo 安装程序已关闭。"},
    // The option starts the third line.
    {"major_updates_skipped",
        "可用的更新未安装，因为它们是重大更新，\n"
        "而当前应用的选项禁止以批处理模式安装此类更新：\n"
        "--disable-major-updates。\n"},
    {"mirroring_mode_is_deprecated",
        "以后版本的 Talvo 安装程序可能会移除镜像功能。\n"
        "要了解如何使用 rsync 实用程序设置镜像，\n"
        "请访问 https://kb.talvo.example/4101 。"},
    {"ask_customer_feedback",
        "您是否愿意发送有关所发生问题（包括安装和升级问题）的信息，\n"
        "帮助 Talvo 开发更好的产品？"},
    {"press_enter_to_exit", "按 ENTER 键退出..."},
    {"confirm_uninstallation", "确定要移除 %s 吗？"},
    {"confirm_uninstallation_title", "移除 %s"},
    {"cancel_uninstallation", "取消移除"},
    {"confirm_reinstallation_of_old_patch", "是否要重新安装旧补丁？"},
    {"warning_old_patch_is_not_reinstalled",
        "警告：您已安装的补丁比所选安装源中提供的补丁更新。在更新产品组件时重新安装或不安装可用的补丁可能会破坏产品安装。为确保产品在更新后正常运行，请指定包含最新补丁的安装源（例如官方安装源）。建议取消安装并切换到包含最新更新的安装源。"},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "您可以使用 '%s' 强制重新安装旧补丁。"},
    {"upgrade_from_not_supported_versions", "只能将 %s 升级到 %s 或更早的版本。如果要升级到最新版本，请参阅以下文章：%s"},
    {"os_win2003_not_supported",
        "Talvo 不再支持 Windows Server 2003。建议您按照我们的生命周期策略 (https://kb.talvo.example/en/4102) 使用较新版本的操作系统。"},
    {"os_win2008_not_supported_product_installed",
        "Talvo 不再支持 Windows Server 2008。建议您按照我们的生命周期策略 (https://kb.talvo.example/en/4102) "
        "使用较新版本的操作系统。请参阅迁移指南 (https://kb.talvo.example/en/4103)。"},
    {"os_win2008_not_supported_product_not_installed",
        "Talvo 不再支持 Windows Server 2008。建议您按照我们的生命周期策略 (https://kb.talvo.example/en/4102) 使用较新版本的操作系统。"},
    {"download_ext_catalog_feed", "正在下载扩展目录源..."},
    {"comps_no_options", "所有组件均没有安装设置。"},
};

} // namespace

// Both tables go into the same map, so help texts and runtime texts share one set of keys, and a
// key should appear in only one of them. A table takes effect only if it is named in this template
// argument list: a third array added above would compile but contribute nothing until listed here.
// The two tables are separate for the reader's sake and because their placeholder styles differ; a
// text moved between them must keep the style that its caller formats with.
void fillMessages_zh_CN_general(MessageMap& m) { fillFromTables<kUsageTexts, kTexts>(m); }
