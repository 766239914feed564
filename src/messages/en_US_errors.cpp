/*
 * Supplies the error texts that operations look up by key, as a constant table of key and text
 * pairs that one function puts into the caller's message map. The `%s` marks form a contract with
 * the code that formats a text: their number and order must match the arguments. For example,
 * `err_lock_file` takes the file and then the system error, and `err_dpkg_arch_register` takes the
 * architecture twice. Numbers also go in through `%s`, as in `err_cache_line_too_long` with line,
 * file and limit. Several texts end in a colon or a space, which leaves room for a detail or a
 * further sentence.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

namespace {

// Texts of the errors that operations raise.
constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "Malformed comma-separated list.\n"
        "When specifying values that contain spaces,\n"
        "enclose the values in double quotes."},
    {"err_bad_component", "The component description is incorrect: the component name is missing."},
    {"err_no_debpartver", "An internal error occurred in DebVersion, line &lt;line number&gt;"},
    {"err_exec_pipefail", "Failed to execute an external command: pipe() operation failed."},
    {"err_exec_forkfail", "Failed to execute an external command: fork() operation failed."},
    {"err_exec_systemfail", "Failed to execute an external command: system() operation failed."},
    {"err_exec_execfail", "Failed to execute an external command: exec() operation failed."},
    {"err_exec_pipenoblock", "Failed to switch a pipe of the executed process to the non-blocking mode."},
    {"err_exec_pipenoread", "Failed to read the output of the executed process:"},
    {"err_exec_signal", "The executed process was terminated because of unhandled signal received from the system."},
    {"err_exec_cmd_not_found", "Failed to execute an external command %s: command not found"},
    {"err_empty_output", "No data received from the %s utility."},
    {"err_lock_get", "Failed to lock the file &lt;file name&gt; due to a system error."},
    {"err_lock_locked", "Talvo Installer is already running."},
    {"err_lock_file", "Failed to lock the file %s due to system error: %s"},
    {"err_lock_shutdown", "Unable to unlock the file %s"},
    {"err_bad_semnum", "An error occurred during attempt to lock a file. Error in Lock, line .."},
    {"err_lock_failed", "Unable to lock the file %s: %s"},
    {"err_unlock_failed", "Unable to unlock the file %s: %s"},
    {"err_lock_test", "Unable to check whether the file %s is locked: %s"},
    {"err_non_digit", "Invalid number format."},
    {"err_vendor_define", "Unable to detect the vendor of the operating system."},
    {"err_opsys_define",
        "Unable to detect the operating system.\n"
        "Talvo Installer may not support it."},
    {"err_define_osversion", "Unable to detect the version of the operating system."},
    {"err_define_os_unameversion",
        "Unable to detect the version of the operating system from the output of the uname utility."},
    {"err_define_osarch", "Failed to detect the system architecture type:"},
    {"err_bad_pkgtag", "There is an error in Talvo Installer's configuration file."},
    {"err_basepkg_noread", "Internal error: the readInfo() method is not supported by the Package class"},
    {"err_cache_pkgvers", "Version number is missing from the package description."},
    {"err_cache_semicolon", "Malformed entry in the package description: the second character is not a colon."},
    {"err_cache_shortline",
        "Malformed package description:\n"
        "one of the lines is too short to be a description."},
    {"err_cache_multitag", "Duplicate entries in package description."},
    {"err_cache_descend", "Malformed package description."},
    {"err_cache_unexpend", "The file is incomplete"},
    {"err_self_upgrade_no_md5sum", "Unable to download the MD5 sum for the new Talvo Installer binary."},
    {"err_selfupg_avail_ver_too_low",
        "The version %s that was downloaded is not suitable for installation of the product you selected."},
    {"err_unable_to_satisfy_version",
        "The required version '%s' was not found on the server.\n"
        "This could happen because of configuration error at the installation source."},
    {"err_self_upgrade_failed", "Unable to obtain the required version of Talvo Installer: "},
    {"err_deps_nochance", "Unable to install the selected components because of package dependency problems."},
    {"err_bad_deps", "Unable to install the selected components because of package dependency problems."},
    {"err_deps_badpkg", "Unable to proceed with the installation until the package %s is removed from the system."},
    {"err_deps_resolve_build", "Unable to install the \"%s\" package."},
    {"err_deps_install_build",
        "The dependency for \"%s\" required\n"
        " by the \"%s\" package could not be resolved."},
    {"err_get_port_version", "Failed to determine the version of the port %s."},
    {"err_port_makefile", "Unable to read the port version from the Makefile of the port %s"},
    {"err_pkg_readinfo", "Failed to read the package information: unexpected end of data."},
    {"err_open_port_makefile", "Unable to open the file %s/Makefile."},
    {"err_port_mk_options", "Failed to read the options of the port %s."},
    {"err_port_mk_options_file", "Failed to read the port options file %s."},
    {"err_port_bad_option", "The option '%s' is not an option of the port %s."},
    {"err_options_write", "Failed to write the port options to the file %s."},
    {"err_bad_regexp", "Unable to compile the regular expression '%s': %s"},
    {"err_bad_match_arg",
        "Internal installer error. The NULL argument was specified instead of a text string "
        "(Regexp:match(), line 31)."},
    {"err_regexp_nomem", "The system ran out of memory while matching a regular expression."},
    {"err_bad_subexpr",
        "Unable to call the getNumSubexpr function: This function accepts only regular expressions that "
        "support subexpressions."},
    {"err_bad_subexpr2",
        "Unable to call the matchSub function: This function accepts only regular expressions that "
        "support subexpressions."},
    {"err_regexp_nomem2", "The system ran out of memory while searching with a regular expression."},
    {"err_bad_submatch",
        "Unable to call the getMatch function: This function accepts only regular expressions that "
        "support submatches."},
    {"err_badmatch", "Unable to call the getMatch function: no successful search was performed before."},
    {"err_rpm_read_config", "Failed to initialize the RPM library."},
    {"err_deb_info_brief",
        "Unable to retrieve the information about the packages installed in the system:\n"
        "Failed to read output from the dpkg-query utility."},
    {"err_deb_info_apt_cache", "Failed to retrieve the information about the %s package from the apt repository."},
    {"err_pkg_info_brief",
        "Unable to retrieve the information about the packages installed in the system:\n"
        "Failed to read output from the pkg_info utility."},
    {"err_rpm_info_brief",
        "Unable to retrieve the information about the packages installed in the system:\n"
        "Failed to read output from the rpm utility."},
    {"err_rpm_info_full", "Unable to retrieve the detailed information about the packages installed in the system:"},
    {"err_rpm_info_full_read",
        "Unable to retrieve the detailed information about the packages installed in the system:\n"
        "Failed to open output of the rpm utility."},
    {"err_rpm_info_full_read_done",
        "Unable to retrieve the detailed information about the packages installed in the system:\n"
        "Failed to read output from the rpm utility."},
    {"err_msi_info_brief",
        "Unable to retrieve the information about the packages installed in the system:\n"
        "Failed to read the list of installed MSI packages."},
    {"err_spsepval",
        "There is a syntax error in the line '%s':\n"
        "you should separate the values with white spaces."},
    {"err_empty_version", "Version is not specified. Error in Version, line 91."},
    {"err_unkn_comp_status", "unknown code was assigned to the product component."},
    {"err_pupgr_no_port", "The port %s is not installed, so the portupgrade utility cannot upgrade it."},
    {"err_no_portbal", "The ports archive %s was not found."},
    {"err_empty_portbal", "The ports archive %s is empty."},
    {"err_bad_ports_url",
        "The URL of the ports archive is incorrect.\n"
        "The URL must look like \"ftp://ftp.example.org/pub/FreeBSD/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "Failed to create a temporary directory for the ports collection: %s"},
    {"err_unpack_ports", "Failed to unpack the ports archive %s."},
    {"err_unpack_noports", "The ports archive %s does not contain the 'ports' directory."},
    {"err_ports_makefile", "The Makefile of the ports collection was not found in the directory %s."},
    {"err_cvsup_create", "Failed to create the CVSup configuration file %s."},
    {"err_backup_mkconf", "Failed to back up the file /etc/make.conf:"},
    {"err_mkconf_tune", "Failed to add the product settings to the file /etc/make.conf."},
    {"err_mkconf_tmpl_inst", "Failed to install the template of the make.conf file."},
    {"err_sysrelease", "Failed to detect the system release number."},
    {"err_sysrelease2", "Failed to detect the system release number."},
    {"err_sysarch", "Failed to detect the system architecture type."},
    {"err_pktools_tmpl",
        "Failed to create the pkgtools configuration file:\n"
        "Unable to open the template %s."},
    {"err_pkgtools_wrt",
        "Failed to create the pkgtools configuration file:\n"
        "Unable to write to the file %s."},
    {"err_pkg_tools_mlt",
        "Failed to create the pkgtools configuration file:\n"
        "The template holds several entries for the same port."},
    {"err_pktools_nosubst",
        "Failed to create the pkgtools configuration file:\n"
        "The template holds no place for the list of ports."},
    {"err_pim_install", "Failed to install the file talvo.install.mk."},
    {"err_cvsuping", "Failed to update the ports collection with CVSup:"},
    {"err_make_idx", "Failed to build the index of the ports collection in the directory %s."},
    {"err_portopt_get", "Failed to get the options of the port %s."},
    {"err_port_idx", "The port %s was not found in the index of the ports collection."},
    {"err_inf3_parse",
        "Syntax error in file %s:\n"
        "%s"},
    {"err_inf3_root", "An XML root element was not found in the file %s"},
    {"err_inf3_nonprod",
        "Syntax error in file %s:\n"
        "the root element is incorrectly named."},
    {"err_inf3_noid", "The 'id' attribute of the root element was not found in the file %s"},
    {"err_prod_keypkg", "The list of product's key packages was not found in the file %s"},
    {"err_inf3_norel", "There is no list of product release versions in the file %s"},
    {"err_inf3_relid", "The 'id' release version attribute was not found in file %s, at %s"},
    {"err_inf3_relname", "The 'name' release version attribute was not found in file %s, at %s"},
    {"err_inf3_relver", "The 'version' release version attribute was not found in file %s, at %s"},
    {"err_inf3_upgalw", "The 'upgrade_allowed_from' release version attribute was not found in file %s, at %s"},
    {"err_inf3_vndr", "The 'os_vendor' build attribute was not found in file %s, at %s"},
    {"err_inf3_osname", "The 'os_name' build attribute was not found in file %s, at %s"},
    {"err_inf3_osver", "The 'os_version' build attribute was not found in file %s, at %s"},
    {"err_inf3_osarch", "The 'os_arch' build attribute was not found in file %s at %s"},
    {"err_inf3_bcfg", "The 'config' build attribute was not found in file %s, at %s"},
    {"err_missing_attr", "The attribute %s was not found."},
    {"err_inf_fname", "The 'config' build attribute is empty."},
    {"err_config_parse",
        "Syntax error in file %s:\n"
        "%s"},
    {"err_binf3_build", "The root element is named incorrectly in the file %s"},
    {"err_ports_file", "The list of ports was not found in the file %s"},
    {"err_binf3_comps", "The list of product components was not found in the file %s"},
    {"err_binf3_compkey", "The list of key packages of the component %s is empty."},
    {"err_binf3_nocomps2", "The list of product components is empty."},
    {"err_comp_instalr", "The component %s is already installed."},
    {"err_comp_uninstall_not_supported", "The component %s cannot be removed."},
    {"err_comp_notavail", "The component %s is not available."},
    {"err_comp_required",
        "Unable to exclude the component %s:\n"
        "it is required component."},
    {"err_comprem_required",
        "Unable to remove the component %s:\n"
        "it is required component."},
    {"err_no_comps_selected", "No components were selected for installation."},
    {"err_no_inst_types", "An installation type can be applied only to a product that is not installed yet."},
    {"err_no_diskspace",
        "There is not enough free disk space in the directory %s.\n"
        "You need to free up to %s megabytes."},
    {"err_misheaders",
        "The Talvo Installer's configuration files %s and %s contain lists of packages that do not match."},
    {"err_mispkg", "The package %s was not found in any of the package repositories, so it cannot be installed."},
    {"err_incompatible_products", "The products '%s' and '%s' cannot be installed on the same server."},
    {"err_build_incomp", "The build version you tried to install does not suit your operating system."},
    {"err_curl_init", "Failed to initialize the 'curl' library."},
    {"err_srcs_empty", "Unable to retrieve packages because you did not specify from where to download packages."},
    {"err_curl_setup", "Failed to set up the 'curl' library for downloading the package."},
    {"err_pkg_dwnld",
        "Failed to download the file %s:\n"
        "%s"},
    {"err_srclist_restore", "Failed to restore the file %s from its backup copy."},
    {"err_srclist_backup", "Failed to back up the file %s:"},
    {"err_exec_dpkg_arch_register", "Could not execute command `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
        "Unable to add %s architecture. Please, run command `/usr/bin/dpkg --add-architecture %s` "
        "manually and restart installation or upgrade."},
    {"err_aptget_update_exec", "Failed to update the apt cache."},
    {"err_misfile", "The file %s was not found."},
    {"err_mk5check", "The MD5 checksum of the %s file does not match the value specified in the configuration file."},
    {"err_no_apt", "The 'apt' utility was not found in the system."},
    {"err_debinstall", "An error occurred on attempt to install packages."},
    {"err_deb_inst_exec", "Failed to execute a package installation command."},
    {"err_deb_options", "Unable to pass the default installation options to the packages."},
    {"err_debconf_exec", "Unable to execute debconf for passing the default installation options to the packages."},
    {"err_rmhold", "Unable to remove the package %s because you told the system not to do so."},
    {"err_downgrade",
        "You have a newer version of the %s package installed on your system.\n"
        "The installation will not continue.\n"
        " \n"
        "It seems that you installed latest packages from your operating system vendor's\n"
        "site. To install the product packages successfully, you need to point \n"
        "Talvo Installer to the vendor's package repository. To do this, create a text\n"
        "file with name .wendrixrc in the /root/ directory on the server, and add\n"
        "the following line to the file:\n"
        " \n"
        "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
        " \n"
        "where you should replace <type> with \"repomd\" value, <priority> with a number from\n"
        "1 to 999 (999 is the highest priority), and <url> with a URL of the vendor\n"
        "updates source. The values <username> and <password> are required\n"
        "only if your vendor's site requires authentication. Save the file and\n"
        "exit from the text editor. Then run Talvo Installer again."},
    {"err_hold_replace", "Unable to replace the package %s because you told the system not to do so."},
    {"err_kernel_depsproblem", "Unable to install the kernel package."},
    {"err_inst_rpms_cmd", "An error occurred during installation of packages."},
    {"err_inst_rpms_cmd_exec", "Failed to execute a package installation command."},
    {"err_inst_msh", "Unable to install several shell-based packages at once."},
    {"err_inst_shpkg", "Unable to install the shell-based package %s."},
    {"err_exec_shpkg", "Failed to execute a package installation command."},
    {"err_unkn_pkgtype", "Internal error in Installer, line 251: unknown package type."},
    {"err_rpmtrans_pipe",
        "Unable to execute an RPM transaction.\n"
        "Failed to create a pipe: %s"},
    {"err_rpmtrans_fork",
        "Unable to execute an RPM transaction.\n"
        "Failed to perform a fork operation: %s"},
    {"err_rpmtrans_noblock",
        "Unable to execute an RPM transaction.\n"
        "Failed to switch a pipe to the non-blocking mode:\n"
        "%s"},
    {"err_rpmtrans_read",
        "An error occurred during execution of an RPM transaction:\n"
        "failed to read from a pipe."},
    {"err_rpmtrans_sig",
        "An error occurred during execution of an RPM transaction:\n"
        "an unhandled signal was received from the system."},
    {"err_rpmtrans_failed", "An error occurred during installation of packages."},
    {"err_prep_group", "Unable to install the requested packages because there are package dependency problems."},
    {"err_port_inst", "Failed to install the port %s."},
    {"err_port_inst_exec", "Failed to run the installation command of the port %s."},
    {"err_unkn_pkgsys", "Internal error: unknown package system '%s'."},
    {"err_malfrm_src", "You specified an additional source incorrectly."},
    {"err_date_get", "Failed to retrieve the current system date and time."},
    {"err_undef_wmode", "Internal error in main, line 348: unknown operation mode."},
    {"err_rel_notfound",
        "The release version you specified is not present on the server.\n"
        "To find out which release versions are available, run the Talvo Installer utility with the "
        "--show-releases option or the 'list' command."},
    {"err_rel_notsuit", "The release version you selected cannot be installed over the installed product version."},
    {"err_rel_notsupp", "The release version you selected is not available for your operating system."},
    {"err_no_prod_rel_id_advice",
        "Run Talvo Installer with the --show-releases option or the 'list' command to get the list of "
        "products and their latest releases available for installation. Use the --show-all-releases "
        "option or the 'list-all' command to get the list of all products and their releases from the "
        "installation source."},
    {"err_no_product_id", "There is no product with ID '%s' at the installation source."},
    {"err_no_release_id", "There is no release with ID '%s' of product '%s' at the installation source."},
    {"err_rel_nocurrent",
        "The currently installed version of the product with ID '%s' is no longer available from the "
        "installation source.\n"
        "Please upgrade to the next available product version to receive software updates."},
    {"err_prod_nocurrent", "The product '%s' is not installed yet."},
    {"err_no_command",
        "No command option was specified.\n"
        "For the list of command options, run the Talvo Installer utility with the --help-options option."},
    {"err_stopped_by_user", "The installation was stopped by a user's request. "},
    {"err_kern_inst",
        "Installation of this product version requires that you enable the installer utility to install "
        "the kernel package.\n"
        "To do this, you need to restart the installation by running the installer utility with the "
        "--allow-kernel-install option."},
    {"err_no_space", "There is not enough free disk space in the directory %s."},
    {"err_no_space2", "File could not be downloaded, probably due to insufficient amount of free disk space.\n"},
    {"err_mirr_src", "Specify a remote server that you want to mirror."},
    {"err_build_notfound",
        "The specified product build is not available.\n"
        "Specify another build using the --mirror-os option."},
    {"err_mirror_distfiles", "Failed to download the distfiles index."},
    {"err_rcfile_open", "Unable to read the installer's configuration file %s."},
    {"err_mirror_order",
        "The options were specified in the wrong order.\n"
        "First, specify the release version using the --select-release-id option, and then specify "
        "which builds to download using the --mirror-os option."},
    {"err_unkn_option",
        "An unknown option was specified. Run Talvo Installer with the --help-options option to see "
        "options available in the option-based interface you are using."},
    {"err_unkn_arg",
        "Command line parse error: There must be no more arguments after the options.\n"
        "The following arguments were found after the last option:\n"},
    {"err_cmd_override",
        "A wrong combination of options was specified.\n"
        "The options %s and %s cannot be used together.\n"
        "Refer to the installer's help page for details (run Talvo Installer with the --help-options option)."},
    {"err_bool_val",
        "The wrong value '%s' was specified for the parameter '%s'.\n"
        "You can use only 'yes' or 'no' values with this parameter."},
    {"err_rc_syntax", "Syntax error in Talvo Installer's configuration file:"},
    {"err_rc_param", "Unknown parameter in the rc file: "},
    {"err_rc_line",
        "'%s'\n"
        "All lines should be in the format 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
        "'%s'.\n"
        "The equal sign (=) is missing.\n"
        "All lines should be in the format 'parameter_name=parameter_value'."},
    {"err_rc_value",
        "'%s' - parameter value is missing.\n"
        "All lines should be in the format 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs",
        "An additional source was specified incorrectly:\n"
        "it must consist of 3 or 5 values separated by commas."},
    {"err_src_args", "Incorrect specification of an additional source: '%s'"},
    {"err_src_priority",
        "An additional source was specified incorrectly using the --add-source option:\n"
        "you need to specify priority in the range from 1 to 999."},
    {"err_src_xmlblist", "The options --enable-xml-output and --show-os-list cannot be used at once."},
    {"err_md5_pre", "Unable to calculate the MD5 checksum for the file %s."},
    {"err_rpmdb_open", "Unable to open RPM database."},
    {"err_pkgopen", "Unable to install the package %s because opening package file failed."},
    {"err_pkgread_rpmts", "Unable to install the package %s because reading the package header failed."},
    {"err_pkg_instadd", "Unable to install the package %s because adding the package to RPM transaction failed."},
    {"err_rpmtrans_check",
        "Failed to install packages:\n"
        "Talvo Installer could not resolve package dependencies."},
    {"err_rpmtrans_err", "An error occurred during installation of packages."},
    {"err_pkgread", "Failed to read the %s package file."},
    {"err_ungzip_repodata_primary", "Unable to extract the file %s:"},
    {"err_repodata_badnumber", "Invalid number format in the file %s,  %s."},
    {"err_ungzip_repodata_filelist", "Unable to extract the file %s:"},
    {"err_repodata_sync", "The repodata configuration files %s and %s contain lists of packages that do not match."},
    {"err_repodata_sync2", "The repodata configuration files %s and %s contain lists of packages that do not match."},
    {"err_repodata_depname",
        "Error in repodata repository '%s'.\n"
        "A dependency name is missing."},
    {"err_repodata_badcond", "Error in repodata repository '%s': Unknown condition '%s' in dependency description."},
    {"err_syscache_open", "Failed to open the file %s."},
    {"err_syscache_read", "Failed to read a description of packages from the file %s."},
    {"err_no_cm", "Internal error in SourceSysStd, line 36: ComponentManager object is missing."},
    {"err_bad_prodverfile", "The product version file %s is malformed."},
    {"err_user_lost", "You have just finished your session by pressing Ctrl + D."},
    {"err_bad_keypackages", "Failed to compile a list of key packages of the product component '%s'."},
    {"err_holdpkgs_list",
        "Incorrect values were specified for the HOLD_PACKAGES parameter in the installer's "
        "configuration file."},
    {"err_pupgr_port_old", "The installed port %s is older than the version %s that the product requires."},
    {"err_sysports_install", "Failed to install the system ports collection:"},
    {"err_prodports_install", "Failed to install the product ports collection:"},
    {"err_show_pkglist", "Unable to show the list of packages."},
    {"err_mkdir", "Failed to create the directory %s: %s"},
    {"err_empty_comp", "There are no packages in the %s component."},
    {"err_rmfile1", "Unable to delete %s: it is not a file."},
    {"err_rmfile2", "Unable to delete the file %s: %s"},
    {"err_rmdir", "Unable to delete the directory %s: %s"},
    {"err_rename", "Unable to rename the file %s to %s: %s"},
    {"err_copy1", "Unable to copy the file %s because there is no such a file."},
    {"err_copy2", "Cannot copy the file %s because there is a directory %s, but not the file."},
    {"err_copy3", "Unable to copy the file %s to %s because the file with such name already exists."},
    {"err_opendir", "Failed to open the directory %s: %s"},
    {"err_fileread1", "Failed to open the file %s: %s."},
    {"err_filewrite1", "Failed to open the file %s for writing: %s."},
    {"err_fileread2", "Failed to read the file %s: %s."},
    {"err_filewrite2", "Failed to write to the file %s: %s."},
    {"err_deb_initobj", "Internal error: incompatible system configurator type."},
    {"err_pkginst_up2date", "The up2date utility failed to install the required packages."},
    {"err_pkginst_up2date_exec", "Failed to run the up2date utility."},
    {"err_up2date_configure_failed", "Failed to configure the up2date utility."},
    {"err_yum_not_found", "The Yum utility is not installed in your system."},
    {"err_yum_version_unsupported",
        "An unsupported version of Yum detected (at least 3.2.22 is required).\n"
        "Installation will not continue.\n"
        "Please install the latest updates onto your system and try again."},
    {"err_yum_no_repos", "There are no enabled Yum repositories. Installation is not possible."},
    {"err_pkginst_yum", "The Yum utility failed to install the required packages."},
    {"err_pkginst_yum_exec", "Failed to run the Yum utility."},
    {"err_zypper_not_found", "The Zypper utility is not installed in your system."},
    {"err_zypper_version_unsupported",
        "An unsupported version of Zypper detected (at least 0.11.6 is required).\n"
        "Installation will not continue.\n"
        "Please install the latest updates onto your system and try again."},
    {"err_addrepo_zypper", "Unable to add the repository to zypper"},
    {"err_pkginst_zypper", "The Zypper utility failed to install the required packages."},
    {"err_pkginst_zypper_exec", "Failed to run the Zypper utility."},
    {"err_installation_stopped", "Installation will not continue"},
    {"err_installation_stopped_apt_error", "The apg-get failed with the following message:"},
    {"err_noquote_closed", "A quoted value is not closed: the closing quotation mark is missing."},
    {"err_open_missingdir", "The directory %s was not found."},
    {"err_prodpkg_read", "Failed to read the information about the product packages."},
    {"err_sysconf_init", "Internal error: improper sequence of called functions."},
    {"err_kxag_emptydta", "Incorrect response from ZUVidor."},
    {"err_kxag_error", "ZUVidor failed to process a request."},
    {"err_kxag_emptysys", "Incorrect response from ZUVidor."},
    {"err_kxag_sendrq", "Failed to send a request to ZUVidor: %s"},
    {"err_kxag_recvans", "Failed to receive a response from ZUVidor: %s"},
    {"err_kxag_parseans", "Incorrect response from ZUVidor."},
    {"err_kxag_badans", "Incorrect response from ZUVidor."},
    {"err_kxag_unknans", "Incorrect response from ZUVidor."},
    {"err_ports_no_template", "The template of the %s configuration file was not found."},
    {"err_download_mkdir", "Unable to create the directory %s."},
    {"err_chk_exclusive", "Unable to check whether another instance of Talvo Installer is running."},
    {"err_std_fn_not_match_re", "The file name %s does not match the regular expression %s."},
    {"err_no_pkg_local_src", "The package %s was not found in the local source."},
    {"err_timezone_not_configured",
        "The time zone of the system is not configured. Configure it with the tzsetup utility"},
    {"err_util_exec", "Failed to execute the utility %s."},
    {"err_component_not_resolved", "An internal error occurred in Talvo Installer, Component, line 47."},
    {"err_not_float_number", "Specify a number, for example 1.5."},
    {"err_not_email", "Specify an email address in the format user@example.com"},
    {"err_not_domain", "Specify a domain name in the format subdomain.example.com"},
    {"err_not_hostname", "Specify either a domain name (like example.com) or an IP address"},
    {"err_not_url", "Please specify a URL in the format protocol://path."},
    {"err_passwds_missmatch", "The specified passwords do not match"},
    {"err_file_create", "Unable to create the file %s"},
    {"err_ssl_strong_recomended",
        "Warning: We recommend that you connect to the Web-based installation\n"
        "wizard over a secure connection so as to prevent your administrative\n"
        "password from being intercepted by a third party. To do this, issue\n"
        "the command installer_file_name --web-interface --ssl-cert\n"
        "/root/my_server_cert.pem, where /root/my_server_cert.pem is the path\n"
        "to the SSL certificate file that you will use for securing connections\n"
        "to Talvo. This should be either a valid SSL certificate\n"
        "purchased from a certificate authority, or a self-signed SSL certificate.\n"
        "If you understand the security risks and do not want to use a secure\n"
        "connection, issue the command installer_file_name --web-interface --without-ssl.\n"},
    {"err_param_invalid", "Unable to apply the setting '%s' because of incorrect value ('%s')"},
    {"param_path_not_valid", "The specified path is not valid."},
    {"param_path_not_full", "The specified path is not full. Please specify a full path."},
    {"param_path_not_directory", "The specified path is not a directory."},
    {"param_path_contains_invalid_characters",
        "The specified path contains unsupported characters. Only Latin alphabet characters are supported."},
    {"param_path_not_exists", "The specified path does not exist."},
    {"param_password_too_short",
        "The specified password is too short. The password should be at least %s characters long."},
    {"param_password_too_long",
        "The specified password is too long. The password should be no longer than %s characters."},
    {"param_password_contains_invalid_characters", "The specified password contains unsupported symbols."},
    {"param_password_policy_not_valid", "The specified password policy is not valid."},
    {"param_password_policy_too_short", "The specified password is too short for the password policy of the system."},
    {"param_password_policy_too_long", "The specified password is too long for the password policy of the system."},
    {"param_password_policy_too_simple",
        "The specified password is too simple for the password policy of the system.\n"
        "Use letters of both cases, digits and other characters."},
    {"param_password_validation_failed", "The specified password could not be validated for an unknown reason."},
    {"err_prep_actions_failed",
        "An error occurred during performing of installation PREP actions (see log for details). "
        "Installation was rolled back."},
    {"err_post_actions_failed",
        "An error occurred during performing of installation POST actions (see log for details)."},
    {"err_examine_launch_failed", "Failed to launch the checking script '%s'."},
    {"err_examine_stopped",
        "\n"
        " Resolve all found issues and run Talvo Installer again."},
    {"err_custom_installation_in_non_interactive_mode",
        "--installation-type Custom isn't allowed in non interacrive mode. To perform custom "
        "installation use --install-component option."},
    {"err_not_root", "Talvo Installer should be executed with root privileges."},
    {"err_radiogroup_multiselect",
        "Components %s and %s belong to the same radiogroup and can not be selected simultaneously."},
    {"err_retry_arg", "Incorrect argument for option %s: should be positive integer"},
    {"err_no_installed_product", "There are no installed products."},
    {"err_ext_catalog_feed_dwnld",
        "Failed to download extension catalog feed by URL %s:\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "Failed to parse Extensions Catalog feed: %s."},
    {"err_ext_catalog_feed_parse_item", "Failed to parse Extensions Catalog feed item: %s."},
    {"err_ext_catalog_collect_packages", "Failed to collect Extension Catalog packages: %s."},
    {"err_cmd_upgrade_no_smth", "The 'upgrade' command requires the release to be explicitly specified. "},
    {"err_cmd_upgrade_no_product",
        "Start by adding to the command line the ID of the product you wish to upgrade to from the "
        "table above or from the 'list' command output."},
    {"err_cmd_upgrade_no_release",
        "Make sure that either both product ID and release version, or release ID are present on the "
        "command line. Consult the table above or the output of the 'list' command for possible values."},
    {"err_opt_conflict", "Options '--%s' and '--%s' cannot be specified together"},
    {"err_opt_requires", "Option '--%s' requires option '--%s' to be specified"},
    {"err_opt_list_requires_exact_release",
        "Options --presets, --components, and --options require exact release to be specified either as "
        "release ID or product ID and version"},
    {"err_opt_version_requires_prod_id",
        "A product ID must be specified along with the version '%s' to specify a release"},
    {"err_opt_no_rel_for_version_in_prod_id", "Cannot find the release with version '%s' in the product '%s'"},
    {"err_opt_no_rel_id", "Cannot find release with ID '%s'"},
    {"err_opt_only_prod_id_selector", "Only the product ID selector is allowed for the '%s' command."},
    {"err_opt_no_installed_prods", "No products are installed yet. Use the 'install' command to install one first."},
    {"err_opt_panel_only_requires_talvo",
        "The --panel-only option requires the product ID selector to be '%s', specified: '%s'"},
    {"err_opt_need_prod_id",
        "Specify a product to change by adding product ID selector to the command line. The following "
        "products are currently installed: %s."},
    {"err_opt_unknown_command",
        "Unknown command: %s\n"
        "Use the 'help' command without arguments to get the list of available commands."},
    {"err_opt_parse_add",
        "Run Talvo Installer with the 'help %s -v' options for details on the options available with "
        "this command."},
    {"err_opt_selector_no_match",
        "Selector '%s' does not match any product ID, release ID, release tier, or release version. "},
    {"err_opt_selector_ambigous", "Selector '%s' is ambiguous. "},
    {"err_opt_selector_use_list", "Use either 'list' or 'list-all' command to list known entities."},
    {"err_opt_selector_multiple_prod_ids", "Cannot select multiple products at once: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Cannot select multiple release IDs at once: %s. "},
    {"err_opt_selector_multiple_versions", "Cannot select multiple versions at once: %s. "},
    {"err_opt_selector_rel_id_and_version", "Cannot select release ID '%s' and version '%s' at once. "},
    {"err_opt_selector_only_one", "Please specify only one of them on the command line."},
    {"err_opt_show_options_wo_components", "The option --show-options is used only with --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
        "Options --reinstall-patch (or --repatch) and --skip-patch are mutually exclusive"},
    {"err_opt_int_uninst_wo_rm_everything", "The option --interactive-uninstall is used only with --remove-everything"},
    {"err_prod_ver_already_installed",
        "Version %s of the product '%s' is already installed. Use the 'update' command to update it or "
        "the 'add' command to install additional components."},
    {"err_no_installer_for_comp",
        "The packages of the %s component cannot be installed on this system: no package manager that "
        "Talvo Installer can use here installs packages of their kind."},
    {"err_pkg_signature",
        "Unable to install the package %s: %s\n"
        "If you trust the package source, run Talvo Installer again with the "
        "option --skip-gpg-check to install packages without checking their signatures."},
    {"err_pkg_signature_none", "the package is not signed."},
    {"err_pkg_signature_key", "the package is signed with a key that Talvo Installer does not trust (%s)."},
    {"err_pkg_signature_bad", "the package file is damaged or its signature does not verify."},
    {"err_pkg_signature_repo",
        "its package repository is not signed with a key that Talvo Installer trusts."},
    {"err_unknown_components", "%s has no component named %s. Its components are: %s."},
    {"err_unknown_install_type", "Unknown installation type %s; known: %s."},
    {"err_installed_matches_no_release",
        "Version %s of the product '%s' is installed (key package %s), but none of the product's releases "
        "in the catalogue has that version (%s)."},
    {"err_wizard_not_available",
        "The text-mode wizard is not available in this build; use the commands (run Talvo Installer with 'help')."},
    {"err_web_interface_not_available",
        "The web interface is not available in this build; use the commands (run Talvo Installer with 'help')."},
    {"err_examine_not_regular", "The checking script %s is a symbolic link or not a regular file; it is not run."},
    {"warn_examine_issues", "Warning: the component checks found issues that do not stop the installation:"},
    {"err_tool_reported", "%s reported:"},
    {"err_get_free_space_in", "Warning: Unable to determine the amount of free disk space for %s: %s"},
    {"warn_apt_mark_auto",
        "Warning: the dependencies could not be marked as installed automatically (%s):\n%s"},
    {"err_file_too_large", "The file %s is larger than the limit of %s bytes and is not read."},
    {"err_file_too_many_records", "The file %s holds more than %s package descriptions and is not read."},
    {"err_record_too_large", "A package description in the file %s is longer than the limit of %s bytes."},
    {"err_cache_line_too_long", "Line %s of the file %s is longer than the limit of %s bytes."},
    {"err_cache_limit_at_line", "The limit is passed at line %s."},
};

} // namespace

// The table is a template argument, not a function argument, which works because it is a constexpr
// array at namespace scope and so has static storage. Its type carries the number of rows, so a
// new message needs only a new row: no count or second list in this file has to follow. The map is
// taken by reference, so the texts land in the caller's object. Keys are plain strings that the
// compiler can't check, so renaming one means changing each lookup of it as well, and changing the
// `%s` marks of a text means changing the arguments passed for it.
void fillMessages_en_US_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
