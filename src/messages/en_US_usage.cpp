/*
 * Holds the English help texts as key and text pairs and hands the whole table to a message map
 * supplied by the caller. The long option sections, from usage_header to usage_obsolete, each end
 * with a blank line, so they can be printed one after another with usage_end closing the page. The
 * command help is cut smaller: titles, one-line descriptions and option texts carry no final
 * newline, while the example tails and selector notes do. Placeholders stand only in some of those
 * tails and notes; with talvo for %1%, "upgrade %1% stable" reads "upgrade talvo stable".
 */
#include "messages/messages.h"

#include "messages/message_table.h"

namespace {

// The legacy help sections, the command help and the option descriptions.
// Placeholders %1%, %2%, %3%: a product id, a release version, a release id.
constexpr MessageEntry kTexts[] = {
    {"usage_header",
        "Usage: installer [OPTIONS]\n"
        "\n"
        "Run the Talvo Installer without options to start it as an interactive wizard.\n"
        "\n"},
    {"usage_download",
        " Download options:\n"
        "    --source <URL or absolute path>\n"
        "                         The installation source: the URL of a package mirror or\n"
        "                         an absolute path to a directory that contains the\n"
        "                         top-level products.inf3 file. By default, Talvo\n"
        "                         Installer downloads the products from the official\n"
        "                         Talvo Updates server.\n"
        "\n"
        "                         Sample values:\n"
        "                           https://updates.talvo.example/\n"
        "                           /root/orventhal/\n"
        "                           https://updates-win.talvo.example/\n"
        "                           C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <dir>       The directory where the downloaded packages and\n"
        "                         files are stored. The directory is created when it\n"
        "                         does not exist.\n"
        "\n"
        "                         Sample value:\n"
        "                           /root/orventhal/\n"
        "\n"
        "    --download-retry-count <number>\n"
        "                         The maximum number of retries of a failed download.\n"
        "                         The number must be positive.\n"
        "\n"},
    {"usage_proxy",
        " Proxy server options:\n"
        "    --proxy-host <host>  HTTP(S) proxy server domain name or IP address.\n"
        "\n"
        "    --proxy-port <port>  Proxy server port number.\n"
        "\n"
        "    --proxy-user <user>  Set username for authorization at the proxy server.\n"
        "\n"
        "    --proxy-password <password>\n"
        "                         Set password for authorization at the proxy server.\n"
        "\n"},
    {"usage_selectors",
        " Options for selecting a product and its version:\n"
        "    --select-product-id <product id>\n"
        "                         Select the product to which the options that follow\n"
        "                         apply. This option must be specified before\n"
        "                         --select-release-id, --select-release-latest and\n"
        "                         --select-release-current.\n"
        "                         Example: --select-product-id talvo\n"
        "\n"
        "    --select-release-id <release id>\n"
        "                         Select the release with the specified ID. To see the\n"
        "                         release IDs, use the --show-releases or\n"
        "                         --show-all-releases option.\n"
        "                         Example: --select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest\n"
        "                         Select the latest release of the product that is\n"
        "                         available for your operating system. Releases of\n"
        "                         other tiers than the selected ones are not taken\n"
        "                         into account.\n"
        "\n"
        "    --select-release-current\n"
        "                         Select the release of the product that is currently\n"
        "                         installed.\n"
        "\n"
        "    --tier <tiers>       Show and select only the releases of the specified\n"
        "                         release tiers. Separate several tiers with commas.\n"
        "                         Example:\n"
        "                           --tier stable,release,testing\n"
        "\n"
        "    --all-versions       Show all product versions, without filtering them by\n"
        "                         release tier. Since Talvo Installer 2.9, every product\n"
        "                         version belongs to one or several release tiers. By\n"
        "                         default, only the latest versions of the\n"
        "                         \"stable,release,current\" tiers and the installed\n"
        "                         version are shown. Use this option to see the other\n"
        "                         versions as well.\n"
        "\n"},
    {"usage_install",
        " Product and components installation options:\n"
        "    --installation-type <type name>\n"
        "                         Install the product with the specified installation\n"
        "                         type, a predefined set of components. An installation\n"
        "                         type selects the components to install, so that you\n"
        "                         need not name them one by one. To see the installation\n"
        "                         types, use the --show-installation-types option.\n"
        "\n"
        "                         Examples:\n"
        "                         1) Install the Typical set of components of the latest\n"
        "                         Talvo release:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --installation-type Typical\n"
        "                         2) Install all components of Talvo TALVO_7_4_12:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --installation-type Full\n"
        "\n"
        "    --install-component <component id>\n"
        "                         Install the specified component. Repeat the option to\n"
        "                         install several components.\n"
        "\n"
        "                         Examples:\n"
        "                         1) Install Talvo TALVO_7_4_12 with the components\n"
        "                         panel, phpgroup and web-hosting:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --install-component panel \\\n"
        "                           --install-component phpgroup \\\n"
        "                           --install-component web-hosting\n"
        "                         2) Add Java support to the installed Talvo release:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --install-component java\n"
        "\n"
        "    --set-option <setting_name>=<setting_value>\n"
        "                         Set the value of an installation setting of the\n"
        "                         components that are installed. To see the settings\n"
        "                         of the components and their values, use the\n"
        "                         --show-components and --show-options options.\n"
        "\n"},
    {"usage_remove",
        " Product and components removal options:\n"
        "    --remove-component <component id>\n"
        "                         Remove the specified component of the installed\n"
        "                         product. Repeat the option to remove several\n"
        "                         components.\n"
        "                         Examples:\n"
        "                         1) Remove Horde webmail from the installed Talvo:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component horde\n"
        "                         2) Replace qmail with postfix in the installed Talvo:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  Remove the product with all its components. Use it\n"
        "                         together with --select-product-id. Example:\n"
        "                           --select-product-id talvo --remove-everything\n"
        "                         Important: the data of the removed components can be\n"
        "                         lost. Back up your data before you remove a product.\n"
        "\n"},
    {"usage_upgrade",
        " Options for updating and upgrading a product:\n"
        "    --upgrade-installed-components\n"
        "                         Update the installed components of the product to the\n"
        "                         selected release, or upgrade them when the selected\n"
        "                         release is newer than the installed one. Components\n"
        "                         that are not installed are not added; use\n"
        "                         --install-component to add them.\n"
        "                         Examples:\n"
        "                         1) Update the installed Talvo release:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components\n"
        "                         2) Upgrade the installed Talvo to TALVO_7_4_12:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch    Apply the latest patch of the product again, also\n"
        "                         when it is already installed. Use it when the files\n"
        "                         of the patch were damaged or changed by hand.\n"
        "                         Example:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_no_warn",
        " Options to suppress warnings:\n"
        "    --no-space-check     Install the packages without checking whether there\n"
        "                         is enough free disk space.\n"
        "\n"
        "    --skip-components-check\n"
        "                         Do not run the scripts that check the components and\n"
        "                         the environment before installation or upgrade. Issues\n"
        "                         that the scripts would find can corrupt your data.\n"
        "                         Use this option with care, and only when you know\n"
        "                         that the issues do not affect your server.\n"
        "\n"},
    {"usage_list",
        " Options for listing entities available at installation source:\n"
        "    --show-releases      Show the latest releases of the products that are\n"
        "                         available for installation. Use it together with\n"
        "                         --select-product-id to show only the releases of one\n"
        "                         product.\n"
        "\n"
        "    --show-all-releases  Show all releases of all products that the\n"
        "                         installation source provides, including the releases\n"
        "                         that are not available for your operating system.\n"
        "\n"
        "    --show-os-list       Show the operating systems for which the selected\n"
        "                         release is available. Use it together with\n"
        "                         --select-product-id and --select-release-id.\n"
        "\n"
        "    --show-installation-types\n"
        "                         Show the installation types (predefined sets of\n"
        "                         components) of the selected release. Use it together\n"
        "                         with --select-product-id and one of the options that\n"
        "                         select a release, for example:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --show-installation-types\n"
        "\n"
        "    --show-components    Show the components of the selected release and\n"
        "                         whether each of them is installed. Use it together\n"
        "                         with --select-product-id and one of the options that\n"
        "                         select a release.\n"
        "\n"
        "    --show-options       Show the installation settings of the components.\n"
        "                         Use it only together with --show-components. To\n"
        "                         change a setting, use the --set-option option when\n"
        "                         you install or update the product.\n"
        "\n"
        "    --show-packages      Show the packages that the selected operation\n"
        "                         will install, update, or remove. They are marked with\n"
        "                         [I], [U], and [R] respectively. Use it together with\n"
        "                         the options that select a release and an operation,\n"
        "                         for example:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_automation",
        " Options for interaction with other software and automating updates:\n"
        "    --enable-xml-output  Write the results as XML. The exit code is always zero,\n"
        "                         and errors are reported in the XML output.\n"
        "\n"
        "    --query-status       Check whether Talvo Installer is running. Exit codes:\n"
        "                           0 - Talvo Installer is idle\n"
        "                           1 - Talvo Installer is running and busy\n"
        "                         With --enable-xml-output, the status is written\n"
        "                         as XML. The option changes nothing on the server and\n"
        "                         can be used while another installation runs.\n"
        "\n"
        "    --check-updates      Check whether updates are available for the selected\n"
        "                         product. Use it together with --select-product-id.\n"
        "                         The option is suited to a regular check run by cron.\n"
        "                         Example:\n"
        "                           --select-product-id talvo --check-updates \\\n"
        "                           --enable-xml-output\n"
        "\n"
        "    --no-daemon          Do not detach from the terminal when the results are\n"
        "                         written as XML. By default, Talvo Installer with\n"
        "                         --enable-xml-output continues the installation in the\n"
        "                         background.\n"
        "\n"},
    {"usage_web",
        " Web interface options:\n"
        "    --web-interface      Start the web interface of Talvo Installer.\n"
        "\n"
        "    --ssl-cert <file.pem>\n"
        "                         Use the SSL certificate from the specified file to\n"
        "                         secure the connections to the web interface.\n"
        "\n"
        "    --without-ssl        Allow connections to the web interface without SSL.\n"
        "                         Your password can then be intercepted. We recommend\n"
        "                         that you use a secure connection.\n"
        "\n"},
    {"usage_override",
        " Options to override detected operating system environment:\n"
        "    --override-os-name <arg>\n"
        "                         Use the specified operating system name instead of the\n"
        "                         detected one. Together with the other options of this\n"
        "                         section, it lets you see the products that are\n"
        "                         available for another operating system.\n"
        "\n"
        "    --override-os-vendor <arg>\n"
        "                         Use the specified operating system vendor instead of\n"
        "                         the detected one.\n"
        "\n"
        "    --override-os-version <arg>\n"
        "                         Use the specified operating system version instead of\n"
        "                         the detected one.\n"
        "\n"
        "    --override-os-arch <arg>\n"
        "                         Use the specified architecture instead of the detected\n"
        "                         one.\n"
        "\n"
        "    --override-environment <arg>\n"
        "                         Use the specified environment instead of the detected\n"
        "                         one. Possible values: 'dedicated', 'kx'.\n"
        "                         Important: installing the products for another\n"
        "                         environment than the detected one can make them\n"
        "                         inoperable.\n"
        "\n"},
    {"usage_console",
        " Interactive console user interface options:\n"
        "    --no-clear           Do not clear the screen between the pages of the\n"
        "                         wizard.\n"
        "\n"},
    {"usage_feedback",
        " Feedback control options:\n"
        "    --enable-feedback    Allow Talvo Installer to send information about the\n"
        "                         issues that occur during installations and upgrades\n"
        "                         to the maker of Talvo. The information helps to make\n"
        "                         the products better. No personal data is sent. You\n"
        "                         can change your choice with --disable-feedback.\n"
        "\n"
        "    --disable-feedback   Do not send information about installation and\n"
        "                         upgrade issues. Talvo Installer remembers your choice\n"
        "                         and does not ask about it again. You can change your\n"
        "                         choice at any time with --enable-feedback.\n"
        "\n"},
    {"usage_logging",
        " Logging control options:\n"
        "    --notify-email <email>\n"
        "                         Send a report to the specified email address when\n"
        "                         Talvo Installer finishes.\n"
        "\n"
        "    --truncate-log       Clear the log file each time Talvo Installer starts.\n"
        "\n"
        "    --separate-log       Use a new log file each time Talvo Installer starts.\n"
        "\n"
        "    --debug              Write detailed debugging information into the log\n"
        "                         file.\n"
        "\n"},
    {"usage_help",
        " Options to get information about Talvo Installer:\n"
        "    --version            Show the Talvo Installer's version.\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       Show this help page.\n"
        "\n"},
    {"usage_obsolete",
        " Obsolete options:\n"
        "    --disable-talvo-sys-updates\n"
        "                         Do not use the Talvo update servers for the updates\n"
        "                         of the operating system packages. Use the update\n"
        "                         sources of your operating system vendor instead.\n"
        "\n"
        "    --install-everything\n"
        "                         Install all components of the product. Use\n"
        "                         '--installation-type Full' instead when the product\n"
        "                         provides the installation type 'Full'.\n"
        "\n"
        "    --mirror-os <id>     Copy the build for the specified operating system\n"
        "                         of the release selected with --select-release-id to\n"
        "                         the target directory, so that the directory can serve\n"
        "                         as an installation source. The option can be\n"
        "                         repeated. We recommend that you use the Talvo Mirror\n"
        "                         Setup Tool instead. For details, see\n"
        "                         https://kb.talvo.example/4104 .\n"
        "\n"
        "    --add-source <type,priority,url[,username,environment variable with password]>\n"
        "                         Add a source of operating system packages. The type\n"
        "                         is repodata or directory; the priority is a number\n"
        "                         from 1 to 999 (999 is the highest priority). When the\n"
        "                         source requires authentication, give the user name\n"
        "                         and the name of an environment variable that holds\n"
        "                         the password. The source is used together with the\n"
        "                         product repositories. Example:\n"
        "                           --add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "    --show-additional-source-types\n"
        "                         Show the types of additional sources that\n"
        "                         --add-source accepts.\n"
        "\n"
        "    --show-additional-sources\n"
        "                         Show the additional sources that are configured in\n"
        "                         the configuration file and on the command line, with\n"
        "                         their types and priorities.\n"
        "\n"
        "    --disable-major-updates\n"
        "                         Do not install updates that are major updates in the\n"
        "                         batch mode. Such updates are reported and skipped.\n"
        "\n"
        "    --allow-kernel-install\n"
        "                         Allow the installation of the kernel package. After\n"
        "                         the kernel is installed, you need to restart the\n"
        "                         server. Some product versions cannot be installed\n"
        "                         without this option.\n"
        "\n"
        "    --install-system-only\n"
        "                         Install only the operating system packages that the\n"
        "                         product requires, without the product components.\n"
        "                         Use it to prepare a server for a later installation.\n"
        "\n"},
    {"usage_end",
        "See 'installer help' for information on a command-based interface.\n"
        "If the command above results in an error, download latest Talvo Installer\n"
        "version from https://www.talvo.example/ .\n"},
    {"usage_commands",
        "Usage: installer COMMAND [OPTIONS]\n"
        "\n"
        "Install, update or upgrade Talvo.\n"
        "If no command is specified, Talvo Installer will start in interactive mode.\n"
        "\n"
        "Commands:\n"
        "    list      Show available products, releases, components, or presets\n"
        "    list-all  Show all products and releases\n"
        "    install   Install a product\n"
        "    update    Update an installed product\n"
        "    add       Add components to an installed product\n"
        "    remove    Remove components from an installed product\n"
        "    upgrade   Upgrade an installed product\n"
        "    version   Show Talvo Installer version information\n"
        "    help      Show help for a given command or list all commands\n"
        "\n"
        "See 'installer help COMMAND' for more information on a specific command.\n"
        "See 'installer --help-options' for extended option-based interface.\n"},
    {"usage_cmd_prefix", "Usage: installer "},
    {"usage_cmd_version", "Show Talvo Installer version information."},
    {"usage_cmd_help", "Show help for a given command or list all commands."},
    {"usage_cmd_list_all", "List all products and releases available from the installation source."},
    {"usage_cmd_list", "List entities available for current OS: products, releases, components or presets."},
    {"usage_cmd_list_tail",
        "Examples:\n"
        "  List available products:\n"
        "    list\n"
        "  List latest available Talvo releases with default tiers:\n"
        "    list %1%\n"
        "  List all available Talvo releases:\n"
        "    list %1% all\n"
        "  List latest available Talvo preview release (with 'testing' tier):\n"
        "    list %1% testing\n"
        "  List components in Talvo %2% (selected by product id and version):\n"
        "    list %1% %2%\n"
        "  List installation presets in Talvo %2% (selected by release id):\n"
        "    list %3% --presets\n"},
    {"usage_cmd_install", "Install a product using a specific set of components."},
    {"usage_cmd_install_tail",
        "Examples:\n"
        "  Install recommended set of components of the latest generally available\n"
        "  release of Talvo:\n"
        "    install\n"
        "  Install latest available preview release of Talvo:\n"
        "    install testing\n"
        "  Install Talvo %2% (selected by version):\n"
        "    install %1% %2%\n"
        "  Install full set of Talvo components without Java support and Horde webmail\n"
        "  (release is selected by ID):\n"
        "    install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Upgrade an installed product."},
    {"usage_cmd_upgrade_tail",
        "Examples:\n"
        "  Upgrade to Talvo %2% (selected by product ID and version):\n"
        "    upgrade %1% %2%\n"
        "  Upgrade to Talvo %2% (selected by release ID):\n"
        "    upgrade %3%\n"
        "  Upgrade to the latest available stable Talvo release:\n"
        "    upgrade %1% stable\n"},
    {"usage_cmd_update", "Update an installed product and apply latest patch version."},
    {"usage_cmd_update_tail",
        "Examples:\n"
        "  Install latest available updates for all installed products:\n"
        "    update\n"
        "  Update Talvo installation and apply latest patch version:\n"
        "    update %1%\n"
        "  Update Talvo and reinstall latest patch version:\n"
        "    update %1% --repatch\n"
        "  Install only Talvo updates, don't update other services managed by Talvo\n"
        "  if possible (applicable only to the '%1%' product):\n"
        "    update --panel-only\n"},
    {"usage_cmd_add", "Add components to an installed product."},
    {"usage_cmd_remove", "Remove components from an installed product."},
    {"usage_cmd_add_remove_tail", "PRODUCT must be specified unless there is only one product installed.\n"},
    {"usage_selector",
        "Each SELECTOR is one of the following:\n"
        "  product ID,       e.g. '%1%'\n"
        "  release tier,     e.g. 'stable' or 'all' for no tier filter\n"
        "  release version,  e.g. '%2%'\n"
        "  release ID,       e.g. '%3%'\n"
        "\n"
        "Use the 'list' command to check which selectors are valid.\n"},
    {"usage_components",
        "Options that accept COMPONENTS are multivalue.\n"
        "All of the following are valid usage examples:\n"
        "  --components postfix --components dovecot\n"
        "  --components postfix dovecot\n"
        "  --components postfix,dovecot\n"},
    {"usage_product",
        "PRODUCT is a product ID selector, e.g. '%1%'.\n"
        "Use the 'list' command to check which product IDs are valid.\n"},
    {"usage_verbose", "To see the full list of available options, add '--verbose' or '-v' to the command line."},
    {"usage_hdr_command_opts", "Command options"},
    {"usage_hdr_general_opts", "General options"},
    {"usage_hdr_download_opts", "Download options"},
    {"usage_hdr_proxy_opts", "Proxy options"},
    {"usage_hdr_patch_opts", "Patching options"},
    {"usage_hdr_skip_opts", "Options to disable behavior aspects"},
    {"usage_hdr_env_opts", "Options to override detected operating system environment"},
    {"usage_opt_source",
        "Installation source: a mirror URL or an absolute path to a directory containing top-level "
        "products.inf3 file"},
    {"usage_opt_target", "Directory to store temporary downloaded files"},
    {"usage_opt_tries", "Maximum number of retries for download operations"},
    {"usage_opt_ext", "URL of the Talvo extensions catalog endpoint"},
    {"usage_opt_proxy_host", "HTTP(S) proxy server domain name or IP address"},
    {"usage_opt_proxy_port", "Proxy server port number"},
    {"usage_opt_proxy_user", "Proxy server user name"},
    {"usage_opt_proxy_pass", "Proxy server user password"},
    {"usage_opt_repatch", "Force reapplying the latest patch version"},
    {"usage_opt_skip_patch", "Do not apply patch"},
    {"usage_opt_skip_examine", "Do not run environment and product state validation scripts"},
    {"usage_opt_skip_gpg", "Do not verify package GPG signatures"},
    {"usage_opt_skip_cleanup", "Do not clean up package repositories on exit"},
    {"usage_opt_no_self_upgrade", "Do not allow Talvo Installer to self-upgrade or self-downgrade"},
    {"usage_opt_help", "Show this help message"},
    {"usage_opt_xml",
        "Format output as XML. Exit code is always zero and all errors are reported as part of XML in "
        "this mode"},
    {"usage_opt_debug", "Maximize log file verbosity"},
    {"usage_opt_truncate_log", "Clear the log file on each Talvo Installer startup"},
    {"usage_opt_separate_log", "Use a new log file on each Talvo Installer startup"},
    {"usage_opt_email", "Email address to send report to after Talvo Installer finishes"},
    {"usage_opt_verbose", "Make help message more verbose"},
    {"usage_opt_completion", "Output machine-readable options list instead of help message for a command"},
    {"usage_opt_override_os_name", "Override the detected operating system name"},
    {"usage_opt_override_os_vendor", "Override the detected operating system vendor"},
    {"usage_opt_override_os_version", "Override the detected operating system version"},
    {"usage_opt_override_os_arch", "Override the detected operating system architecture"},
    {"usage_opt_override_env", "Override the detected environment (possible values: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Show available installation preset names"},
    {"usage_opt_list_components", "Show available components and their installation status"},
    {"usage_opt_list_options", "Show available installation settings for each component"},
    {"usage_opt_dry_run",
        "Do not actually perform the operation. Instead show packages that will be installed, updated, "
        "or removed, marked with [I], [U], and [R] respectively"},
    {"usage_opt_install_preset",
        "Install a predefined set of components. Use the 'list' command with '--presets' option to "
        "check available presets"},
    {"usage_opt_install_with", "Add components to the selected preset"},
    {"usage_opt_install_without", "Subtract components from the selected preset"},
    {"usage_opt_install_components", "Install specified components"},
    {"usage_opt_install_options",
        "Change settings for product components. Use the 'list' command with '--options' option to "
        "check available settings"},
    {"usage_opt_update_panel_only", "Update only Talvo packages, do not update third-party services if possible"},
    {"usage_opt_addremove_components", "Add or remove the specified components"},
};

} // namespace

// The table goes in as a template argument, not a function argument, so kTexts has to remain a
// constant with static storage; an ordinary local array would not compile here. Its unnamed
// namespace keeps the name private to this source file, which makes this function the way its
// texts get out. The map is taken by reference and belongs to the caller, and nothing is returned.
// A new entry in kTexts needs no change on this line, because the array is passed as a whole and
// its length is part of its type.
void fillMessages_en_US_usage(MessageMap& m) { fillFromTables<kTexts>(m); }
