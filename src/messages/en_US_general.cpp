/*
 * Supplies the general US English texts of the installer as constant tables of key and text pairs,
 * and stores them in a message map that the caller passes in. One call fills the map in three
 * steps: the display name, then the command-line help texts from a separate function, then the
 * large table of progress, wizard, report and notice texts. All three steps write to the same map,
 * so their results add up there and nothing is returned. Many texts hold placeholders such as %s
 * and %.2f, or end in a space or colon so that a value can follow; rewording one must keep its
 * placeholders in number, kind and order, along with that trailing space.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

namespace {

// The program's display name, which the start banner and other messages insert.
constexpr MessageEntry kDisplayName[] = {
    {"Wendrix", "Talvo Installer"},
};

// Progress, status, wizard, report and notice texts, in catalogue order.
// err_rc_param is overridden by the error texts, which are stored later.
constexpr MessageEntry kTexts[] = {
    {"download_file", "Downloading file "},
    {"download_total_progress", "(%s of %s) "},
    {"download_retry_progress", " (retry %s of %s)"},
    {"download_completed", "completed."},
    {"download_done", "was finished."},
    {"download_retry", "%s. Will retry in %s second(s)..."},
    {"download_all_done", "All files were downloaded."},
    {"mu_patching_file", "Patching file "},
    {"mu_executing", "Executing     "},
    {"mu_total_progress", "(%s of %s) "},
    {"mu_all_done", "All patches were applied."},
    {"progress_stage_init", "Talvo Installer was started"},
    {"progress_stage_prep", "Preparing the system"},
    {"progress_stage_resolv", "Resolving package"},
    {"progress_stage_download", "Downloading packages"},
    {"process_update_yum", "Trying to update the Yum utility..."},
    {"process_clean_space", "Freeing disk space..."},
    {"process_install_patches", "Installing patches..."},
    {"process_patches_installed", "Patches were installed successfully."},
    {"process_done", "done"},
    {"process_failed", "failed"},
    {"process_collecting_error_details", "Collecting error details into the log file..."},
    {"dpkg_register_new_arch", "Registering %s architecture support"},
    {"process_apt_get_update", "Synchronizing the Debian APT package index files..."},
    {"process_configure_zypper_sources", "Configuring the Zypper package sources..."},
    {"process_restore_zypper_sources", "Restoring the Zypper package sources..."},
    {"question_continue", "Do you want to continue?"},
    {"examine_presetup", "Checking Components Before Updating"},
    {"examine_postsetup", "Checking Components After Updating"},
    {"examine_perform", "Launching component checkers..."},
    {"examine_unpassed", "Components validation detected at least one important issue:"},
    {"examine_skip_yesno",
        "Proceeding with installation or upgrade without resolving the issues\n"
        "that were found can corrupt your data.\n"},
    {"check_system_packages", "Checking for installed packages... "},
    {"read_system_packages", "Retrieving information about the installed packages... "},
    {"hostname_check_failed",
        "Your host name must resolve to the correct IP address of your server, unless you are using "
        "network address translation (NAT).\n"
        "\n"
        "Please quit Talvo Installer, fix the host name resolution problem,\n"
        "and then try installing again.\n"
        "You can skip the hostname check and continue the installation, however,\n"
        "in such a case, the installer cannot guarantee successful installation.\n"},
    {"status_not_locked", "Talvo Installer is not running."},
    {"status_locked_by_another", "Update operation was locked by another update process."},
    {"status_daemon_launched", "Talvo Installer daemon was launched."},
    {"status_busy", "Another instance of Talvo Installer is already running."},
    {"status_daemon_launch_error",
        "Unable to launch the web server. Please, check the reason in the Talvo Installer log."},
    {"error_sys_stable", "Not all packages were installed."},
    {"error_sys_unsure",
        "Warning! Not all packages were installed.\n"
        "Please check if your system services are operable."},
    {"error_sys_broken", "Attention! Your software might be inoperable."},
    {"error_rep_none", ""},
    {"error_rep_again", "Please try to install packages again later."},
    {"error_supp_none", "Please resolve this issue and try to install the packages again."},
    {"error_supp_maybe",
        "Please resolve this issue and try to install the packages again.\n"
        "If you cannot resolve the issue on your own, contact product technical support for assistance."},
    {"error_supp_need", "Please contact product technical support."},
    {"error_supp_contacts",
        "You can contact technical support in the following ways:\n"
        "\n"},
    {"error_supp_contacts_form",
        "- Submit a request through an online form at\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- Send an email message to\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- Call \n"
        "    %s\n"
        "\n"},
    {"wizard_current_settings", "The current settings are:"},
    {"wizard_no_item_num", "There is no item with this number in the list."},
    {"wizard_no_such_file", "The specified file does not exist. Type the path to an existing file."},
    {"yesno_retry", "Type Y for yes or N for no"},
    {"message_press_enter", "(press Enter to continue)"},
    {"message_enter_url", "Type the URL: "},
    {"releases_reporter_no_updates", "There are no updates. You have up-to-date versions of installed components."},
    {"releases_reporter_list_empty", "There are no suitable product versions."},
    {"components_allready_installed",
        "You already have the latest version of product(s) and all the selected components\n"
        "installed. Installation will not continue."},
    {"kernel_in_install_list", "The installation of the new kernel is required.\n"},
    {"kernel_update_question",
        "Do you want to install the new system kernel?\n"
        "You will need to restart your system after installation of the new kernel."},
    {"system_native_pkg_managers_disabled",
        "The use of native package managers (such as yum and zypper) is not supported\n"
        "by the product being installed.\n"},
    {"wizard_legend_header", "Available actions:"},
    {"wizard_legend_f_forward", "(F) Go forward"},
    {"wizard_legend_b_back", "(B) Go back"},
    {"wizard_legend_q_quit", "(Q) Cancel installation"},
    {"wizard_legend_s_advanced_settings", "(S) Show advanced settings"},
    {"wizard_legend_a_select_all", "(A) Select all"},
    {"wizard_legend_d_deselect_all", "(D) Deselect all"},
    {"wizard_legend_f_forward_specify_params", "(F) Go forward and specify parameters for all components"},
    {"wizard_legend_f_forward_skip_params", "(F) Go forward and skip parameters specification"},
    {"wizard_legend_u_specify_undefined_params", "(U) Go forward and specify undefined parameters only"},
    {"wizard_legend_r_redefine_params_all", "(R) Redefine parameters for all components"},
    {"wizard_legend_r_redefine_params_one", "(R) Redefine the values I just entered"},
    {"wizard_legend_s_show_packages", "(S) Show the list of packages"},
    {"wizard_prompt_action", "Select an action"},
    {"wizard_prompt_action_retry", "Type one of the characters from the legend above"},
    {"wizard_prompt_action_or_number", "Select an action or a number"},
    {"wizard_prompt_action_or_number_retry", "Type a number or a character of the action from the legend above"},
    {"wizard_prompt_number", "Select a number"},
    {"wizard_prompt_number_retry", "Type a number from the list above to select an item"},
    {"hello_page_hdr",
        "Talvo Installation and Upgrade Wizard will guide you through\n"
        "the installation or upgrade process."},
    {"hello_page_body",
        "------ IMPORTANT ------\n"
        "\n"
        "* New installation of product(s) should be performed on clean servers only.\n"
        "\n"
        "* Before upgrading Talvo, be sure to back up your data.\n"
        "\n"
        "* By using this Wizard you agree to the terms and conditions described at\n"
        "  https://www.talvo.example/legal/terms/ and those of the\n"
        "  Talvo End-User License Agreement.\n"},
    {"source_product_source", " Install products from: "},
    {"source_target_dir", " Store downloaded files in: "},
    {"source_from_talvo", "Official Talvo Updates server"},
    {"source_from_network", "other network site"},
    {"source_from_local", "local media"},
    {"proxy_no_proxy", " Do not use a proxy server"},
    {"proxy_proxy_host", " Use proxy at (host:port) "},
    {"proxy_no_auth", " The proxy server requires no authentication"},
    {"proxy_auth", " Authenticate at the proxy server as user "},
    {"settings_download_retries", " Maximum number of download retries: "},
    {"settings_page_hdr", "Advanced Settings"},
    {"settings_page_body",
        "These settings (the location of product distribution packages, the storage for\n"
        "downloaded files, proxy settings, download settings) can be specified either\n"
        "via command line arguments or configuration file.\n"
        "\n"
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
        "To change these settings you will need to quit the installer and start it\n"
        "with the new settings. For details on the command line options, run the\n"
        "installer with the '--help-options' option.\n"},
    {"settings_page_cfg", "The location of the installer configuration file: "},
    {"question_show_settings",
        "This may be caused by a problem with the installation source, your connection or the installer "
        "settings.\n"
        "The installer will quit due to an unrecoverable error.\n"
        "Would you like to view the current installer settings and how to change them?"},
    {"releases_page_hdr", "Select Products and Their Versions to Install"},
    {"releases_page_body", "The following product versions are available:"},
    {"releases_no_avail",
        "Installation will not continue because your operating system\n"
        "\"%s\" is not supported.\n"
        "\n"
        "Refer to Talvo release notes for the complete list\n"
        "of supported operating systems.\n"},
    {"releases_no_selected", "You did not select any product version."},
    {"releases_upgrade_request1", "You have the product version "},
    {"releases_upgrade_request2",
        " installed.\n"
        "Do you want to upgrade it?"},
    {"insttypes_page_hdr", "Select Installation Type"},
    {"insttypes_page_hdr1", "Select the installation type for %s"},
    {"insttypes_page_body", "To select a product or an installation type, type the respective number:"},
    {"freebsd_configurator_remove_packages", "Removing the packages that conflict with the ports to install..."},
    {"components_page_hdr", "List of Primary Components"},
    {"components_page_hdr1", "List of Primary Components for "},
    {"components_page_body1", "To view or change the components of a product, type the number of the product:"},
    {"components_page_body2", "Please select the components of %s you want to install:"},
    {"components_page_body3", "Please select the components of the group you want to install:"},
    {"components_page_num_selected", "%s of %s components selected"},
    {"components_page_bottom_toggle_components", "Type a number to toggle a component."},
    {"components_page_bottom_toggle_groups",
        "Type a number to toggle a component or to view a group (marked with <+>)."},
    {"components_toggle_also", "To toggle this component state you also need to"},
    {"components_install_also", "install or upgrade the following components: "},
    {"components_remove_also", "remove the following components: "},
    {"components_unmark_also", "deselect the following components: "},
    {"components_install_remove_them", "Do you want to do this?"},
    {"components_atleast_one", "You need to select at least one component."},
    {"components_deny_implicit_remove",
        "To remove this component, you need first to remove components that cannot be implicitly removed: "},
    {"need_also_message",
        "The components you selected will require installation of packages from the following components: \n"},
    {"need_also_remove_message",
        "The components you selected will require removal of packages from the following components: \n"},
    {"options_page_hdr", "Components Parameters Specification"},
    {"options_page_body1", " components selected for installation require specification of certain settings.\n"},
    {"options_page_body2", "Parameters for %s components require specification.\n"},
    {"options_page_body3", "The parameters of these components are not specified yet.\n"},
    {"options_page_body4", "All required parameters of these components are specified.\n"},
    {"options_page_body5",
        "\n"
        "Component '%s': all required parameters were defined.\n"},
    {"options_page_body6",
        "\n"
        "\n"
        "%s) Component: %s\n"
        "\n"},
    {"options_select_all_IPs", "All IP addresses"},
    {"packages_page_hdr", "Preparing the System for Product Installation"},
    {"packages_page_body_install",
        "There are %s packages required for the product to function properly which\n"
        "were not found in your system.\n"},
    {"packages_page_body_upgrade",
        "There are %s packages that need to be upgraded\n"
        "in order to install the product.\n"},
    {"packages_page_body_remove", "There are %s packages that are installed, but will be removed.\n"},
    {"packages_install_kernel",
        "Warning: A new kernel will be installed. You will need to restart your system\n"
        "after the installation."},
    {"packages_no_reqpackages", "No additional packages are required for installation of the selected components."},
    {"diskspace_page_hdr", "Determining the amount of free disk space"},
    {"diskspace_page_required_in_dirs", "The following amount of disk space is required in directories:\n"},
    {"diskspace_page_total_required", "Total required: %.2f Mb, available %.2f Mb.\n"},
    {"diskspace_page_need_free", "You need to free up %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Applying changes to the system"},
    {"install_remove", "Removing the package "},
    {"install_install_package", "Installing the package "},
    {"install_install_port", "Installing the port "},
    {"install_upgrade_port", "Upgrading the port "},
    {"install_ok", "The changes were applied successfully."},
    {"install_error", "Failed to apply the changes."},
    {"install_again",
        "Notice: A new product build was released while Talvo Installer was installing the packages.\n"
        "Would you like to install it?"},
    {"err_port_mtime", "Failed to determine the modification time of the port "},
    {"err_stat_file", "Failed to obtain information about the file %s: %s"},
    {"err_get_free_space", "Warning: Unable to determine the amount of free disk space: "},
    {"err_send_mail", "Warning: Failed to send the installation report by email."},
    {"err_rm_tmpdir", "Unable to remove the temporary directory "},
    {"err_read_prodsinfo", "Failed to read product information from the file "},
    {"checking_comps_status", "Detecting installed product components."},
    {"err_set_proxyvar", "Warning: Failed to set the http_proxy environment variable."},
    {"checking_deps", "Checking whether the package dependencies are resolved."},
    {"installling_pkgs", "Installing packages"},
    {"searching_need_pkgs", "Determining the packages that need to be installed."},
    {"installing_pkglist", "Installing the following packages:"},
    {"err_no_librpm", "Error: Unable to install RPM packages without librpm."},
    {"err_comp_version", "Error: Unable to determine the version of the component "},
    {"err_apt_reference",
        "Warning: Talvo Installer's configuration file contains a wrong reference\n"
        "to APT packages repository. Therefore, this repository will not be mirrored."},
    {"err_rc_param", "Unknown parameter in the configuration file: "},
    {"warn_deprecated_option", "Warning: Command line or configuration file option '%s' is deprecated."},
    {"err_chk_md5", "Failed to calculate a checksum for the file "},
    {"new_build_avail", "Warning: A new product build is available at the server."},
    {"read_dir_pkglist", "Reading a list of packages from the directory "},
    {"read_dir_pkginfo", "Reading the information about the packages from the %s directory..."},
    {"err_no_pagers", "Warning: Neither the 'less' nor the 'more' utility can be found."},
    {"zuvidor_using", "Using ZUVidor to install the components into Tamsorine containers."},
    {"err_zuvidor_connect_rsn", "Unable to connect to ZUVidor: "},
    {"err_zuvidor_connect", "Unable to connect to ZUVidor."},
    {"zuvidor_ready", "ZUVidor is ready."},
    {"no_base_lumo", "The base Lumo template was not found."},
    {"std_tmpl_detected", "A standard Lumo template was detected."},
    {"installing_using_lumo", "Installing the selected components using Lumo templates."},
    {"zuvidor_succeed", "ZUVidor completed the operation successfully."},
    {"err_zuvidor_resp", "ZUVidor returned an unexpected response."},
    {"reading_node_lumolist", "Reading the list of Lumo templates installed on the node..."},
    {"err_read_node_lumolist", "Failed to read the list of Lumo templates installed on the node."},
    {"reading_vps_lumolist", "Reading the list of Lumo templates installed in the Container..."},
    {"lumolist_to_upgrade", "The following Lumo templates will be upgraded in the Container:"},
    {"lumolist_to_install", "The following Lumo templates will be installed in the Container:"},
    {"zuvidor_new_packages", "New packages to be installed in the Container:"},
    {"ignored_hostname_chk",
        "Warning: Host name check failed.\n"
        "%s\n"
        "Your host name must resolve to the correct IP address of your server, except for\n"
        "the cases when you use network address translation (NAT).\n"
        "The installer will continue the installation skipping the host name check,\n"
        "however, there are chances that the product will not be installed properly.\n"},
    {"added_comps_by_deps",
        "The following components will be installed because they are required by the components you selected:"},
    {"removed_comps_by_deps",
        "The following components will be removed because they conflict with the components you "
        "selected to install or require the components you selected to remove:"},
    {"err_dep_from_pkg_unresolved",
        "%s: No suitable solutions were found\n"
        "for the \"%s\" dependency.\n"},
    {"err_pkg_downgrade",
        "Unable to downgrade '%s' package to version %s:\n"
        "  version %s is currently installed."},
    {"err_pkg_clash", "Packages \"%s\" and \"%s\" cannot be installed at the same time"},
    {"err_pkg_fileconfl", "because of the conflict with the file \"%s\""},
    {"err_pkg_depconfl", "because \"%s\" conflicts with \"%s\"."},
    {"pkg_select_reason", "The package \"%s\" was chosen because of the following dependencies:"},
    {"pkg_select_depend", "    \"%s\" from \"%s\""},
    {"deps_report_head", "The following could cause the installation failure:"},
    {"deps_long_report",
        "There were also other problems encountered. For details,\n"
        "refer to the log file: %s.\n"},
    {"warn_apt_cdrom_in_source",
        "Warning: The CD/DVD sources were detected in APT sources list.\n"
        "This may cause Talvo Installer to hang when APT tries to install something from the CD/DVD."},
    {"select_item_number", "To select an item, type the respective number"},
    {"retype_password", "Retype password: "},
    {"user_canceled", "Interrupted by user"},
    {"not_canceled_yet", "Unable to stop the process in the background. The task is in progress."},
    {"goto_webinterface_url",
        "\n"
        "Web interface is now started.\n"
        "  Please visit %s in your browser.\n"
        "\n"},
    {"webinterface_exit_by_timeout", " Talvo Installer was closed because of a long period of inactivity."},
    {"major_updates_skipped",
        "Available updates were not installed because they are major updates, and batch\n"
        "mode installation of such updates is forbidden by the currently applied option\n"
        " --disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
        "Mirroring functionality might be removed from\n"
        "the future versions of Talvo Installer.\n"
        "Visit https://kb.talvo.example/4101 to learn how to\n"
        "set up mirrors using the rsync utility."},
    {"ask_customer_feedback",
        "Would you like to help Talvo make better products by sending information \n"
        "about issues occurred, including installation and upgrade issues?"},
    {"press_enter_to_exit", "Press ENTER to exit ..."},
    {"confirm_uninstallation", "Are you sure you want to remove %s?"},
    {"confirm_uninstallation_title", "Removal of %s"},
    {"cancel_uninstallation", "Cancel removal"},
    {"confirm_reinstallation_of_old_patch", "Do you want to reinstall an old patch?"},
    {"warning_old_patch_is_not_reinstalled",
        "Warning: you have installed a patch which is newer than the one available in the selected "
        "installation source. Reinstalling or not installing the available patch while updating product "
        "components can break the product installation. To ensure the product will be operational after "
        "the update, specify an installation source with latest patches (for example, the official "
        "one). Cancelling installation and switching to installation source with latest updates is "
        "recommended."},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "You can use '%s' to force reinstallation of old patch."},
    {"upgrade_from_not_supported_versions",
        "You can upgrade %s only to %s or earlier. If you want to upgrade to the latest version, refer "
        "to the following article: %s"},
    {"os_win2003_not_supported",
        "Windows Server 2003 is no longer supported by Talvo. We recommend that you use newer operating "
        "system versions according to our lifecycle policy (https://kb.talvo.example/en/4102)."},
    {"os_win2008_not_supported_product_installed",
        "Windows Server 2008 is no longer supported by Talvo. We recommend that you use newer operating "
        "system versions according to our lifecycle policy (https://kb.talvo.example/en/4102). Please "
        "refer to the Migration Guide (https://kb.talvo.example/en/4103)."},
    {"os_win2008_not_supported_product_not_installed",
        "Windows Server 2008 is no longer supported by Talvo. We recommend that you use newer operating "
        "system versions according to our lifecycle policy (https://kb.talvo.example/en/4102)."},
    {"download_ext_catalog_feed", "Downloading Extensions Catalog feed..."},
    {"comps_no_options", "None of the components have installation settings."},
};

} // namespace

// The command-line help texts follow the display name, so a catalogue stores
// them in between; only the order of stores of one key matters.
void fillMessages_en_US_general(MessageMap& m) {
    // The table is passed as a template argument, not a function argument, so it has to remain a
    // constexpr array with static storage; a local or runtime-built array would not compile here.
    // This step covers only the single key "Wendrix". Texts that spell the name out themselves do
    // not follow it: changing the value "Talvo Installer" in that row leaves progress_stage_init
    // reading "Talvo Installer was started", so a rename has to go through kTexts as well.
    fillFromTables<kDisplayName>(m);
    // The help texts go into the same map m, between the two tables of this file. Swapping this
    // call with either neighbour is harmless only as long as they share no key. If a key were
    // added both here and in kTexts, the two stores would compete and their order would start to
    // matter, so check both places before adding a key or moving a call.
    fillMessages_en_US_usage(m);
    // Each array takes its length from its initializer, so a new row needs no count changed
    // elsewhere. Keys are plain strings matched letter for letter, so "installling_pkgs" and
    // "components_allready_installed" must stay spelled as the code that looks them up spells
    // them. Adjacent literals in a row join into one text, and a line break appears only where \n
    // is written. With printf formatting, diskspace_page_total_required given 1536.5 and 2048
    // reads "Total required: 1536.50 Mb, available 2048.00 Mb." The err_rc_param text stored here
    // lasts only until the error texts replace it, so editing that row does not change the final
    // message.
    fillFromTables<kTexts>(m);
}
