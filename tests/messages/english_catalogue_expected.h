/*
 * Constant tables against which an English message catalogue can be compared, tied together only
 * by the spelling of the text keys. The group lists say which keys exist and in what order, while
 * kArgCounts and kFixedTexts add facts about some of those keys. The lists overlap: kUsageKeys
 * repeats the help keys of kGeneralKeys, and kCommandHelpKeys repeats some of those again, so a
 * new command help key has to be entered in each list it belongs to. err_rc_param stands in both
 * kGeneralKeys and kErrorKeys, so adding up the list lengths does not give the number of distinct
 * keys.
 */
#pragma once

// What the English catalogue must hold: the keys of each group in catalogue
// order, the number of values that the callers of each text pass, and the
// texts that are fixed word for word.

#include <cstddef>

namespace english_catalogue {

// The general texts, the command-line help texts among them (315).
const char* const kGeneralKeys[] = {
    "Wendrix", "usage_header", "usage_download", "usage_proxy", "usage_selectors", "usage_install",
    "usage_remove", "usage_upgrade", "usage_no_warn", "usage_list", "usage_automation", "usage_web",
    "usage_override", "usage_console", "usage_feedback", "usage_logging", "usage_help", "usage_obsolete",
    "usage_end", "usage_commands", "usage_cmd_prefix", "usage_cmd_version", "usage_cmd_help",
    "usage_cmd_list_all", "usage_cmd_list", "usage_cmd_list_tail", "usage_cmd_install",
    "usage_cmd_install_tail", "usage_cmd_upgrade", "usage_cmd_upgrade_tail", "usage_cmd_update",
    "usage_cmd_update_tail", "usage_cmd_add", "usage_cmd_remove", "usage_cmd_add_remove_tail",
    "usage_selector", "usage_components", "usage_product", "usage_verbose", "usage_hdr_command_opts",
    "usage_hdr_general_opts", "usage_hdr_download_opts", "usage_hdr_proxy_opts", "usage_hdr_patch_opts",
    "usage_hdr_skip_opts", "usage_hdr_env_opts", "usage_opt_source", "usage_opt_target", "usage_opt_tries",
    "usage_opt_ext", "usage_opt_proxy_host", "usage_opt_proxy_port", "usage_opt_proxy_user",
    "usage_opt_proxy_pass", "usage_opt_repatch", "usage_opt_skip_patch", "usage_opt_skip_examine",
    "usage_opt_skip_gpg", "usage_opt_skip_cleanup", "usage_opt_no_self_upgrade", "usage_opt_help",
    "usage_opt_xml", "usage_opt_debug", "usage_opt_truncate_log", "usage_opt_separate_log", "usage_opt_email",
    "usage_opt_verbose", "usage_opt_completion", "usage_opt_override_os_name", "usage_opt_override_os_vendor",
    "usage_opt_override_os_version", "usage_opt_override_os_arch", "usage_opt_override_env",
    "usage_opt_list_presets", "usage_opt_list_components", "usage_opt_list_options", "usage_opt_dry_run",
    "usage_opt_install_preset", "usage_opt_install_with", "usage_opt_install_without",
    "usage_opt_install_components", "usage_opt_install_options", "usage_opt_update_panel_only",
    "usage_opt_addremove_components", "download_file", "download_total_progress", "download_retry_progress",
    "download_completed", "download_done", "download_retry", "download_all_done", "mu_patching_file",
    "mu_executing", "mu_total_progress", "mu_all_done", "progress_stage_init", "progress_stage_prep",
    "progress_stage_resolv", "progress_stage_download", "process_update_yum", "process_clean_space",
    "process_install_patches", "process_patches_installed", "process_done", "process_failed",
    "process_collecting_error_details", "dpkg_register_new_arch", "process_apt_get_update",
    "process_configure_zypper_sources", "process_restore_zypper_sources", "question_continue",
    "examine_presetup", "examine_postsetup", "examine_perform", "examine_unpassed", "examine_see_log", "examine_skip_yesno",
    "check_system_packages", "read_system_packages", "hostname_check_failed", "status_not_locked",
    "status_locked_by_another", "status_daemon_launched", "status_busy", "status_daemon_launch_error",
    "error_sys_stable", "error_sys_unsure", "error_sys_broken", "error_rep_none", "error_rep_again",
    "error_supp_none", "error_supp_maybe", "error_supp_need", "error_supp_contacts",
    "error_supp_contacts_form", "error_supp_contacts_email", "error_supp_contacts_phone",
    "wizard_current_settings", "wizard_no_item_num", "wizard_no_such_file", "yesno_retry",
    "message_press_enter", "message_enter_url", "releases_reporter_no_updates",
    "releases_reporter_list_empty", "components_allready_installed", "kernel_in_install_list",
    "kernel_update_question", "system_native_pkg_managers_disabled", "wizard_legend_header",
    "wizard_legend_f_forward", "wizard_legend_b_back", "wizard_legend_q_quit",
    "wizard_legend_s_advanced_settings", "wizard_legend_a_select_all", "wizard_legend_d_deselect_all",
    "wizard_legend_f_forward_specify_params", "wizard_legend_f_forward_skip_params",
    "wizard_legend_u_specify_undefined_params", "wizard_legend_r_redefine_params_all",
    "wizard_legend_r_redefine_params_one", "wizard_legend_s_show_packages", "wizard_prompt_action", "wizard_page_more",
    "wizard_prompt_action_retry", "wizard_prompt_action_or_number", "wizard_prompt_action_or_number_retry",
    "wizard_prompt_number", "wizard_prompt_number_retry", "hello_page_hdr", "hello_page_body",
    "source_product_source", "source_target_dir", "source_from_talvo", "source_from_network",
    "source_from_local", "proxy_no_proxy", "proxy_proxy_host", "proxy_no_auth", "proxy_auth",
    "settings_download_retries", "settings_page_hdr", "settings_page_body", "settings_page_cfg",
    "question_show_settings", "releases_page_hdr", "releases_page_body", "releases_no_avail",
    "releases_no_selected", "releases_upgrade_request1", "releases_upgrade_request2", "insttypes_page_hdr",
    "insttypes_page_hdr1", "insttypes_page_body", "freebsd_configurator_remove_packages",
    "components_page_hdr", "components_page_hdr1", "components_page_body1", "components_page_body2",
    "components_page_body3", "components_page_num_selected", "components_page_bottom_toggle_components",
    "components_page_bottom_toggle_groups", "components_toggle_also", "components_install_also",
    "components_remove_also", "components_unmark_also", "components_install_remove_them",
    "components_atleast_one", "components_deny_implicit_remove", "need_also_message",
    "need_also_remove_message", "options_page_hdr", "options_page_body1", "options_page_body2",
    "options_page_body3", "options_page_body4", "options_page_body5", "options_page_body6",
    "options_select_all_IPs", "packages_page_hdr", "packages_page_body_install", "packages_page_body_upgrade",
    "packages_page_body_remove", "packages_install_kernel", "packages_confirm_counts", "packages_no_reqpackages", "diskspace_page_hdr",
    "diskspace_page_required_in_dirs", "diskspace_page_total_required", "diskspace_page_need_free",
    "diskspace_page_dir_required", "install_start", "install_remove", "install_install_package",
    "install_install_port", "install_upgrade_port", "install_ok", "install_error", "install_again",
    "err_port_mtime", "err_stat_file", "err_get_free_space", "err_send_mail", "err_rm_tmpdir",
    "err_read_prodsinfo", "checking_comps_status", "err_set_proxyvar", "checking_deps", "installling_pkgs", "removing_pkgs",
    "searching_need_pkgs", "searching_removed_pkgs", "installing_pkglist", "removing_pkglist", "err_no_librpm", "err_comp_version", "err_apt_reference",
    "err_rc_param", "warn_deprecated_option", "err_chk_md5", "new_build_avail", "read_dir_pkglist",
    "read_dir_pkginfo", "err_no_pagers", "zuvidor_using", "err_zuvidor_connect_rsn", "err_zuvidor_connect",
    "zuvidor_ready", "no_base_lumo", "std_tmpl_detected", "installing_using_lumo", "zuvidor_succeed",
    "err_zuvidor_resp", "reading_node_lumolist", "err_read_node_lumolist", "reading_vps_lumolist",
    "lumolist_to_upgrade", "lumolist_to_install", "zuvidor_new_packages", "ignored_hostname_chk",
    "added_comps_by_deps", "removed_comps_by_deps", "err_dep_from_pkg_unresolved", "err_pkg_downgrade",
    "err_pkg_clash", "err_pkg_fileconfl", "err_pkg_depconfl", "pkg_select_reason", "pkg_select_depend",
    "deps_report_head", "deps_long_report", "warn_apt_cdrom_in_source", "select_item_number",
    "retype_password", "user_canceled", "not_canceled_yet", "goto_webinterface_url",
    "webinterface_exit_by_timeout", "major_updates_skipped", "mirroring_mode_is_deprecated",
    "ask_customer_feedback", "press_enter_to_exit", "confirm_uninstallation", "confirm_uninstallation_title",
    "cancel_uninstallation", "confirm_reinstallation_of_old_patch", "warning_old_patch_is_not_reinstalled",
    "warning_old_patch_is_not_reinstalled_non_interactive", "upgrade_from_not_supported_versions",
    "os_win2003_not_supported", "os_win2008_not_supported_product_installed",
    "os_win2008_not_supported_product_not_installed", "download_ext_catalog_feed", "comps_no_options",
};

// The command-line help texts (83).
const char* const kUsageKeys[] = {
    "usage_header", "usage_download", "usage_proxy", "usage_selectors", "usage_install", "usage_remove",
    "usage_upgrade", "usage_no_warn", "usage_list", "usage_automation", "usage_web", "usage_override",
    "usage_console", "usage_feedback", "usage_logging", "usage_help", "usage_obsolete", "usage_end",
    "usage_commands", "usage_cmd_prefix", "usage_cmd_version", "usage_cmd_help", "usage_cmd_list_all",
    "usage_cmd_list", "usage_cmd_list_tail", "usage_cmd_install", "usage_cmd_install_tail",
    "usage_cmd_upgrade", "usage_cmd_upgrade_tail", "usage_cmd_update", "usage_cmd_update_tail",
    "usage_cmd_add", "usage_cmd_remove", "usage_cmd_add_remove_tail", "usage_selector", "usage_components",
    "usage_product", "usage_verbose", "usage_hdr_command_opts", "usage_hdr_general_opts",
    "usage_hdr_download_opts", "usage_hdr_proxy_opts", "usage_hdr_patch_opts", "usage_hdr_skip_opts",
    "usage_hdr_env_opts", "usage_opt_source", "usage_opt_target", "usage_opt_tries", "usage_opt_ext",
    "usage_opt_proxy_host", "usage_opt_proxy_port", "usage_opt_proxy_user", "usage_opt_proxy_pass",
    "usage_opt_repatch", "usage_opt_skip_patch", "usage_opt_skip_examine", "usage_opt_skip_gpg",
    "usage_opt_skip_cleanup", "usage_opt_no_self_upgrade", "usage_opt_help", "usage_opt_xml",
    "usage_opt_debug", "usage_opt_truncate_log", "usage_opt_separate_log", "usage_opt_email",
    "usage_opt_verbose", "usage_opt_completion", "usage_opt_override_os_name", "usage_opt_override_os_vendor",
    "usage_opt_override_os_version", "usage_opt_override_os_arch", "usage_opt_override_env",
    "usage_opt_list_presets", "usage_opt_list_components", "usage_opt_list_options", "usage_opt_dry_run",
    "usage_opt_install_preset", "usage_opt_install_with", "usage_opt_install_without",
    "usage_opt_install_components", "usage_opt_install_options", "usage_opt_update_panel_only",
    "usage_opt_addremove_components",
};

// The web texts (146).
const char* const kWebKeys[] = {
    "web_caption", "web_copyright", "web_intro1", "web_intro2", "web_language", "web_user_notice",
    "web_login", "web_password", "web_submit_user", "web_copyright_notice", "web_bad_login", "web_wait_note",
    "web_selfupgrade_prepare", "web_selfupgrade_ready", "web_selfupgrade_autorefresh1",
    "web_selfupgrade_autorefresh2", "web_selfupgrade_autorefresh3", "web_short_intro", "web_short_or_intro",
    "web_summary_page", "web_preferences_page", "web_ins_upg_product", "web_ins_upg_product_rem",
    "web_update_components", "web_update_components_rem", "web_add_components", "web_add_components_rem",
    "web_add_remove_components", "web_add_remove_components_rem", "web_products_summary",
    "web_product_upgrade_avail", "web_product_update_avail", "web_product_not_installed",
    "web_prodversion_details", "web_product_details", "web_product_version", "web_releases_no_avail",
    "web_wendrix_using", "web_terms_conditions", "web_warn_server", "web_try_reconnect", "web_warn_server_or",
    "web_check_settings", "web_warn_server_end", "web_product_source", "web_download_from",
    "web_official_server", "web_mirror_server", "web_local_media", "web_storage_directory", "web_mirror_url",
    "web_local_path", "web_proxy_using", "web_proxy_address", "web_proxy_auth", "web_freebsd_ports",
    "web_ports_snapshot", "web_ports_product_sn", "web_ports_tarball", "web_ports_unpack_dir",
    "web_ports_cvsup", "web_ports_cvsup_url", "web_mastersite_override", "web_mastersite_hint",
    "web_installer_settings", "web_interface_language", "web_save_preferences", "web_discard_changes",
    "web_required_preferences", "web_bad_fields_values", "web_field_locked_by_vendor",
    "web_enable_source_edit_hint", "web_source_change_hint", "web_select_products",
    "web_select_installation_types", "web_preview_components", "web_install_version", "web_installation_type",
    "web_upgrade_to", "web_continue", "web_back", "web_confirm_continue_setup_ignore_issues",
    "web_select_checkbox_to_continue", "web_cancel_installation", "web_cancel_upgrade",
    "web_products_allready_installed", "web_products_installed_success", "web_bestwith_intro",
    "web_bestwith_outtro", "web_works_better", "web_instead_of", "web_iup_cancel_confirm",
    "web_components_intro", "web_components_add", "web_components_update", "web_components_all_select",
    "web_components_all_deselect", "web_show_only_installed", "web_add_components_intro",
    "web_update_components_intro", "web_components_deps_intro1", "web_components_deps_outtro",
    "web_components_deps_remove_intro1", "web_components_deps_remove_outtro", "web_components_deps_deselect_intro",
    "web_components_deps_conflict_intro", "web_components_deps_conflict_outro", "web_cancel_modifying",
    "web_cancel_updating", "web_install_product_legend1", "web_install_product_legend2",
    "web_install_product_legend3", "web_install_product_legend4", "web_ac_cancel_confirm",
    "web_uc_cancel_confirm", "web_components_to_be_installed", "web_components_to_be_removed",
    "web_components_dropdown_leave_installed", "web_components_dropdown_delete",
    "web_components_dropdown_do_not_install", "web_components_dropdown_to_install",
    "web_components_uninstall_not_supported", "web_components_group_hint_selected", "web_components_params",
    "web_global_params", "web_bad_param_values", "web_params_note", "web_install_cancel_confirm",
    "web_progress_waiting", "web_inprogress", "web_progress_caption", "web_operations_log",
    "web_progress_inactivity", "web_err_pl_responce", "web_err_pl_responce_no_root",
    "web_err_pl_responce_wrong_root", "web_err_pl_responce_no_status", "web_err_pl_responce_no_products",
    "web_err_pl_responce_no_prodname", "web_err_pl_responce_no_prodid",
    "web_downgrade_warning_for_talvo_10_line1", "web_downgrade_warning_for_talvo_10_line2",
    "web_customer_feedback", "web_confirm_reinstallation_of_old_patch", "web_login_not_installer_user",
    "web_login_busy",
};

// The error texts (381).
const char* const kErrorKeys[] = {
    "err_csv_no_quote", "err_bad_component", "err_no_debpartver", "err_exec_pipefail", "err_exec_forkfail",
    "err_exec_systemfail", "err_exec_execfail", "err_exec_pipenoblock", "err_exec_pipenoread",
    "err_exec_signal", "err_exec_cmd_not_found", "err_empty_output", "err_lock_get", "err_lock_locked",
    "err_lock_file", "err_lock_shutdown", "err_bad_semnum", "err_lock_failed", "err_unlock_failed",
    "err_lock_test", "err_non_digit", "err_vendor_define", "err_opsys_define", "err_define_osversion",
    "err_define_os_unameversion", "err_define_osarch", "err_bad_pkgtag", "err_basepkg_noread",
    "err_cache_pkgvers", "err_cache_semicolon", "err_cache_shortline", "err_cache_multitag",
    "err_cache_descend", "err_cache_unexpend", "err_self_upgrade_no_md5sum", "err_selfupg_avail_ver_too_low",
    "err_unable_to_satisfy_version", "err_self_upgrade_failed", "err_deps_nochance", "err_bad_deps",
    "err_deps_badpkg", "err_deps_resolve_build", "err_deps_install_build", "err_get_port_version",
    "err_port_makefile", "err_pkg_readinfo", "err_open_port_makefile", "err_port_mk_options",
    "err_port_mk_options_file", "err_port_bad_option", "err_options_write", "err_bad_regexp",
    "err_bad_match_arg", "err_regexp_nomem", "err_bad_subexpr", "err_bad_subexpr2", "err_regexp_nomem2",
    "err_bad_submatch", "err_badmatch", "err_rpm_read_config", "err_deb_info_brief", "err_deb_info_apt_cache",
    "err_pkg_info_brief", "err_rpm_info_brief", "err_rpm_info_full", "err_rpm_info_full_read",
    "err_rpm_info_full_read_done", "err_msi_info_brief", "err_spsepval", "err_empty_version",
    "err_unkn_comp_status", "err_pupgr_no_port", "err_no_portbal", "err_empty_portbal", "err_bad_ports_url",
    "err_tmp_portsdir", "err_unpack_ports", "err_unpack_noports", "err_ports_makefile", "err_cvsup_create",
    "err_backup_mkconf", "err_mkconf_tune", "err_mkconf_tmpl_inst", "err_sysrelease", "err_sysrelease2",
    "err_sysarch", "err_pktools_tmpl", "err_pkgtools_wrt", "err_pkg_tools_mlt", "err_pktools_nosubst",
    "err_pim_install", "err_cvsuping", "err_make_idx", "err_portopt_get", "err_port_idx", "err_inf3_parse",
    "err_inf3_root", "err_inf3_nonprod", "err_inf3_noid", "err_prod_keypkg", "err_inf3_norel",
    "err_inf3_relid", "err_inf3_relname", "err_inf3_relver", "err_inf3_upgalw", "err_inf3_vndr",
    "err_inf3_osname", "err_inf3_osver", "err_inf3_osarch", "err_inf3_bcfg", "err_missing_attr",
    "err_inf_fname", "err_config_parse", "err_binf3_build", "err_ports_file", "err_binf3_comps",
    "err_binf3_compkey", "err_binf3_nocomps2", "err_comp_instalr", "err_comp_uninstall_not_supported",
    "err_comp_notavail", "err_comp_required", "err_comprem_required", "err_no_comps_selected",
    "err_no_inst_types", "err_no_diskspace", "err_misheaders", "err_mispkg", "err_incompatible_products",
    "err_build_incomp", "err_curl_init", "err_srcs_empty", "err_curl_setup", "err_pkg_dwnld",
    "err_srclist_restore", "err_srclist_backup", "err_exec_dpkg_arch_register", "err_dpkg_arch_register",
    "err_aptget_update_exec", "err_misfile", "err_mk5check", "err_no_apt", "err_debinstall",
    "err_deb_inst_exec", "err_deb_options", "err_debconf_exec", "err_rmhold", "err_downgrade",
    "err_hold_replace", "err_kernel_depsproblem", "err_inst_rpms_cmd", "err_inst_rpms_cmd_exec",
    "err_inst_msh", "err_inst_shpkg", "err_exec_shpkg", "err_unkn_pkgtype", "err_rpmtrans_pipe",
    "err_rpmtrans_fork", "err_rpmtrans_noblock", "err_rpmtrans_read", "err_rpmtrans_sig",
    "err_rpmtrans_failed", "err_prep_group", "err_port_inst", "err_port_inst_exec", "err_unkn_pkgsys",
    "err_malfrm_src", "err_date_get", "err_undef_wmode", "err_rel_notfound", "err_rel_notsuit",
    "err_rel_notsupp", "err_no_prod_rel_id_advice", "err_no_product_id", "err_no_release_id",
    "err_rel_nocurrent", "err_prod_nocurrent", "err_no_command", "err_stopped_by_user", "err_kern_inst",
    "err_no_space", "err_no_space2", "err_mirr_src", "err_build_notfound", "err_mirror_distfiles",
    "err_rcfile_open", "err_mirror_order", "err_unkn_option", "err_unkn_arg", "err_cmd_override",
    "err_bool_val", "err_rc_syntax", "err_rc_param", "err_rc_line", "err_rc_eqsign", "err_rc_value",
    "err_bad_src_nargs", "err_src_args", "err_src_priority", "err_src_xmlblist", "err_md5_pre",
    "err_rpmdb_open", "err_pkgopen", "err_pkgread_rpmts", "err_pkg_instadd", "err_rpmtrans_check",
    "err_rpmtrans_err", "err_pkgread", "err_ungzip_repodata_primary", "err_repodata_badnumber",
    "err_ungzip_repodata_filelist", "err_repodata_sync", "err_repodata_sync2", "err_repodata_depname",
    "err_repodata_badcond", "err_syscache_open", "err_syscache_read", "err_no_cm", "err_bad_prodverfile",
    "err_user_lost", "err_bad_keypackages", "err_holdpkgs_list", "err_pupgr_port_old", "err_sysports_install",
    "err_prodports_install", "err_show_pkglist", "err_mkdir", "err_empty_comp", "err_rmfile1", "err_rmfile2",
    "err_rmdir", "err_rename", "err_copy1", "err_copy2", "err_copy3", "err_opendir", "err_fileread1",
    "err_filewrite1", "err_fileread2", "err_filewrite2", "err_deb_initobj", "err_pkginst_up2date",
    "err_pkginst_up2date_exec", "err_up2date_configure_failed", "err_yum_not_found",
    "err_yum_version_unsupported", "err_yum_no_repos", "err_pkginst_yum", "err_pkginst_yum_exec",
    "err_zypper_not_found", "err_zypper_version_unsupported", "err_addrepo_zypper", "err_pkginst_zypper",
    "err_pkginst_zypper_exec", "err_installation_stopped", "err_installation_stopped_apt_error",
    "err_noquote_closed", "err_open_missingdir", "err_prodpkg_read", "err_sysconf_init", "err_kxag_emptydta",
    "err_kxag_error", "err_kxag_emptysys", "err_kxag_sendrq", "err_kxag_recvans", "err_kxag_parseans",
    "err_kxag_badans", "err_kxag_unknans", "err_ports_no_template", "err_download_mkdir", "err_chk_exclusive",
    "err_std_fn_not_match_re", "err_no_pkg_local_src", "err_timezone_not_configured", "err_util_exec",
    "err_component_not_resolved", "err_not_float_number", "err_not_email", "err_not_domain",
    "err_not_hostname", "err_not_url", "err_passwds_missmatch", "err_file_create",
    "err_ssl_strong_recomended", "err_param_invalid", "param_path_not_valid", "param_path_not_full",
    "param_path_not_directory", "param_path_contains_invalid_characters", "param_path_not_exists",
    "param_password_too_short", "param_password_too_long", "param_password_contains_invalid_characters",
    "param_password_policy_not_valid", "param_password_policy_too_short", "param_password_policy_too_long",
    "param_password_policy_too_simple", "param_password_validation_failed", "err_prep_actions_failed",
    "err_post_actions_failed", "err_examine_launch_failed", "err_examine_stopped",
    "err_custom_installation_in_non_interactive_mode", "err_not_root", "err_radiogroup_multiselect",
    "err_retry_arg", "err_no_installed_product", "err_ext_catalog_feed_dwnld", "err_ext_catalog_feed_parse",
    "err_ext_catalog_feed_parse_item", "err_ext_catalog_collect_packages", "err_cmd_upgrade_no_smth",
    "err_cmd_upgrade_no_product", "err_cmd_upgrade_no_release", "err_opt_conflict", "err_opt_requires",
    "err_opt_list_requires_exact_release", "err_opt_version_requires_prod_id",
    "err_opt_no_rel_for_version_in_prod_id", "err_opt_no_rel_id", "err_opt_only_prod_id_selector",
    "err_opt_no_installed_prods", "err_opt_panel_only_requires_talvo", "err_opt_need_prod_id",
    "err_opt_unknown_command", "err_opt_parse_add", "err_opt_selector_no_match", "err_opt_selector_ambigous",
    "err_opt_selector_use_list", "err_opt_selector_multiple_prod_ids", "err_opt_selector_multiple_rel_ids",
    "err_opt_selector_multiple_versions", "err_opt_selector_rel_id_and_version", "err_opt_selector_only_one",
    "err_opt_show_options_wo_components", "err_opt_repatch_skip_patch_conflict",
    "err_opt_int_uninst_wo_rm_everything", "err_prod_ver_already_installed", "err_no_installer_for_comp",
    "err_pkg_signature", "err_pkg_signature_none", "err_pkg_signature_key", "err_pkg_signature_bad",
    "err_pkg_signature_repo", "err_release_repository_untrusted", "err_product_index_unread",
    "err_unknown_components", "err_unknown_install_type", "err_installed_matches_no_release",
    "err_wizard_not_available", "err_web_interface_not_available", "err_examine_not_regular",
    "warn_examine_issues", "err_tool_reported", "err_get_free_space_in", "warn_apt_mark_auto",
    "err_file_too_large", "err_file_too_many_records", "err_record_too_large", "err_request_number",
    "err_service_not_started", "err_service_silent", "err_start_remote_monitor_server",
    "err_patch_target_linked", "err_patch_list_refused", "warn_patch_db_damaged",
    "warn_patches_not_applied_db_damaged", "warn_selfupg_md5_same_server",
    "error_sys_nothing_changed", "error_sys_patches_failed", "error_sys_build_check_failed",
    "error_sys_settings_unsaved", "error_rep_again_look", "error_supp_none_look", "error_supp_maybe_look",
    "err_packages_left_installed", "err_complete_with_add", "warn_yum_needed", "warn_yum_update_needed",
    "warn_dpkg_unfinished", "err_cache_line_too_long", "err_cache_limit_at_line",
};

// Parts of the command help, formatted with three example values of which a text may use fewer.
const char* const kCommandHelpKeys[] = {
    "usage_cmd_version", "usage_cmd_help", "usage_cmd_list_all", "usage_cmd_list", "usage_cmd_list_tail",
    "usage_cmd_install", "usage_cmd_install_tail", "usage_cmd_upgrade", "usage_cmd_upgrade_tail",
    "usage_cmd_update", "usage_cmd_update_tail", "usage_cmd_add", "usage_cmd_remove",
    "usage_cmd_add_remove_tail", "usage_selector", "usage_components", "usage_product",
};

// Pairs a key with the number of values its text is formatted with. The rows do not follow
// catalogue order: examine_see_log comes after packages_confirm_counts here but before it in
// kGeneralKeys, so a row has to be found by key and not by position. Command help texts such as
// usage_cmd_list_tail have no row, although they contain marks like %1%, because kCommandHelpKeys
// already covers them with its three example values. When a text gains or loses a value, its row
// must change together with the callers that pass the values.
struct ArgCount {
    // Must match the spelling in the group lists letter for letter, odd spellings included,
    // because a row under a key that differs in one letter says nothing about the intended text.
    // It is a plain pointer to a literal, so compare the characters, for instance through
    // std::string; == on two pointers compares addresses, and equal literals need not share one.
    const char* key;
    // Counts the values passed, not the distinct ones. err_dpkg_arch_register has 2 because its
    // text names the architecture in two places, each with its own %s, and err_pkg_downgrade has 3
    // for one package and two versions. Marks with a precision count as well:
    // diskspace_page_total_required has 2 for its two %.2f, which need numbers and not strings.
    // Marks of another kind do not count: web_components_group_hint_selected contains #{selected}
    // and #{total} and has no row.
    int count;
};

// Values that callers feed; a key missing here is formatted with none.
const ArgCount kArgCounts[] = {
    {"download_total_progress", 2},
    {"download_retry_progress", 2},
    {"download_retry", 2},
    {"mu_total_progress", 2},
    {"dpkg_register_new_arch", 1},
    {"error_supp_contacts_form", 1},
    {"error_supp_contacts_email", 1},
    {"error_supp_contacts_phone", 1},
    {"releases_no_avail", 1},
    {"insttypes_page_hdr1", 1},
    {"components_page_body2", 1},
    {"components_page_num_selected", 2},
    {"options_page_body2", 1},
    {"options_page_body5", 1},
    {"options_page_body6", 2},
    {"packages_page_body_install", 1},
    {"packages_page_body_upgrade", 1},
    {"packages_page_body_remove", 1},
    {"packages_confirm_counts", 3},
    {"examine_see_log", 1},
    {"err_release_repository_untrusted", 1},
    {"err_product_index_unread", 1},
    {"diskspace_page_total_required", 2},
    {"diskspace_page_need_free", 1},
    {"diskspace_page_dir_required", 2},
    {"err_stat_file", 2},
    {"warn_deprecated_option", 1},
    {"read_dir_pkginfo", 1},
    {"ignored_hostname_chk", 1},
    {"err_dep_from_pkg_unresolved", 2},
    {"err_pkg_downgrade", 3},
    {"err_pkg_clash", 2},
    {"err_pkg_fileconfl", 1},
    {"err_pkg_depconfl", 2},
    {"pkg_select_reason", 1},
    {"pkg_select_depend", 2},
    {"deps_long_report", 1},
    {"goto_webinterface_url", 1},
    {"confirm_uninstallation", 1},
    {"confirm_uninstallation_title", 1},
    {"warning_old_patch_is_not_reinstalled_non_interactive", 1},
    {"upgrade_from_not_supported_versions", 3},
    {"web_releases_no_avail", 1},
    {"err_exec_cmd_not_found", 1},
    {"err_empty_output", 1},
    {"err_lock_file", 2},
    {"err_lock_shutdown", 1},
    {"err_lock_failed", 2},
    {"err_unlock_failed", 2},
    {"err_lock_test", 2},
    {"err_selfupg_avail_ver_too_low", 1},
    {"err_unable_to_satisfy_version", 1},
    {"err_deps_badpkg", 1},
    {"err_deps_resolve_build", 1},
    {"err_deps_install_build", 2},
    {"err_get_port_version", 1},
    {"err_port_makefile", 1},
    {"err_open_port_makefile", 1},
    {"err_port_mk_options", 1},
    {"err_port_mk_options_file", 1},
    {"err_port_bad_option", 2},
    {"err_options_write", 1},
    {"err_bad_regexp", 2},
    {"err_deb_info_apt_cache", 1},
    {"err_spsepval", 1},
    {"err_pupgr_no_port", 1},
    {"err_no_portbal", 1},
    {"err_empty_portbal", 1},
    {"err_tmp_portsdir", 1},
    {"err_unpack_ports", 1},
    {"err_unpack_noports", 1},
    {"err_ports_makefile", 1},
    {"err_cvsup_create", 1},
    {"err_pktools_tmpl", 1},
    {"err_pkgtools_wrt", 1},
    {"err_make_idx", 1},
    {"err_portopt_get", 1},
    {"err_port_idx", 1},
    {"err_inf3_parse", 2},
    {"err_inf3_root", 1},
    {"err_inf3_nonprod", 1},
    {"err_inf3_noid", 1},
    {"err_prod_keypkg", 1},
    {"err_inf3_norel", 1},
    {"err_inf3_relid", 2},
    {"err_inf3_relname", 2},
    {"err_inf3_relver", 2},
    {"err_inf3_upgalw", 2},
    {"err_inf3_vndr", 2},
    {"err_inf3_osname", 2},
    {"err_inf3_osver", 2},
    {"err_inf3_osarch", 2},
    {"err_inf3_bcfg", 2},
    {"err_missing_attr", 1},
    {"err_config_parse", 2},
    {"err_binf3_build", 1},
    {"err_ports_file", 1},
    {"err_binf3_comps", 1},
    {"err_binf3_compkey", 1},
    {"err_comp_instalr", 1},
    {"err_comp_uninstall_not_supported", 1},
    {"err_comp_notavail", 1},
    {"err_comp_required", 1},
    {"err_comprem_required", 1},
    {"err_no_diskspace", 2},
    {"err_misheaders", 2},
    {"err_mispkg", 1},
    {"err_incompatible_products", 2},
    {"err_pkg_dwnld", 2},
    {"err_srclist_restore", 1},
    {"err_srclist_backup", 1},
    {"err_exec_dpkg_arch_register", 1},
    {"err_dpkg_arch_register", 2},
    {"err_misfile", 1},
    {"err_mk5check", 1},
    {"err_rmhold", 1},
    {"err_downgrade", 1},
    {"err_hold_replace", 1},
    {"err_inst_shpkg", 1},
    {"err_rpmtrans_pipe", 1},
    {"err_rpmtrans_fork", 1},
    {"err_rpmtrans_noblock", 1},
    {"err_port_inst", 1},
    {"err_port_inst_exec", 1},
    {"err_unkn_pkgsys", 1},
    {"err_no_product_id", 1},
    {"err_no_release_id", 2},
    {"err_rel_nocurrent", 1},
    {"err_prod_nocurrent", 1},
    {"err_no_space", 1},
    {"err_rcfile_open", 1},
    {"err_cmd_override", 2},
    {"err_bool_val", 2},
    {"err_rc_line", 1},
    {"err_rc_eqsign", 1},
    {"err_rc_value", 1},
    {"err_src_args", 1},
    {"err_md5_pre", 1},
    {"err_pkgopen", 1},
    {"err_pkgread_rpmts", 1},
    {"err_pkg_instadd", 1},
    {"err_pkgread", 1},
    {"err_ungzip_repodata_primary", 1},
    {"err_repodata_badnumber", 2},
    {"err_ungzip_repodata_filelist", 1},
    {"err_repodata_sync", 2},
    {"err_repodata_sync2", 2},
    {"err_repodata_depname", 1},
    {"err_repodata_badcond", 2},
    {"err_syscache_open", 1},
    {"err_syscache_read", 1},
    {"err_bad_prodverfile", 1},
    {"err_bad_keypackages", 1},
    {"err_pupgr_port_old", 2},
    {"err_mkdir", 2},
    {"err_empty_comp", 1},
    {"err_rmfile1", 1},
    {"err_rmfile2", 2},
    {"err_rmdir", 2},
    {"err_rename", 3},
    {"err_copy1", 1},
    {"err_copy2", 2},
    {"err_copy3", 2},
    {"err_opendir", 2},
    {"err_fileread1", 2},
    {"err_filewrite1", 2},
    {"err_fileread2", 2},
    {"err_filewrite2", 2},
    {"err_open_missingdir", 1},
    {"err_kxag_sendrq", 1},
    {"err_kxag_recvans", 1},
    {"err_ports_no_template", 1},
    {"err_download_mkdir", 1},
    {"err_std_fn_not_match_re", 2},
    {"err_no_pkg_local_src", 1},
    {"err_util_exec", 1},
    {"err_file_create", 1},
    {"err_param_invalid", 2},
    {"param_password_too_short", 1},
    {"param_password_too_long", 1},
    {"err_examine_launch_failed", 1},
    {"err_radiogroup_multiselect", 2},
    {"err_retry_arg", 1},
    {"err_ext_catalog_feed_dwnld", 2},
    {"err_ext_catalog_feed_parse", 1},
    {"err_ext_catalog_feed_parse_item", 1},
    {"err_ext_catalog_collect_packages", 1},
    {"err_opt_conflict", 2},
    {"err_opt_requires", 2},
    {"err_opt_version_requires_prod_id", 1},
    {"err_opt_no_rel_for_version_in_prod_id", 2},
    {"err_opt_no_rel_id", 1},
    {"err_opt_only_prod_id_selector", 1},
    {"err_opt_panel_only_requires_talvo", 2},
    {"err_opt_need_prod_id", 1},
    {"err_opt_unknown_command", 1},
    {"err_opt_parse_add", 1},
    {"err_opt_selector_no_match", 1},
    {"err_opt_selector_ambigous", 1},
    {"err_opt_selector_multiple_prod_ids", 1},
    {"err_opt_selector_multiple_rel_ids", 1},
    {"err_opt_selector_multiple_versions", 1},
    {"err_opt_selector_rel_id_and_version", 2},
    {"err_prod_ver_already_installed", 2},
    {"err_no_installer_for_comp", 1},
    {"err_pkg_signature", 2},
    {"err_pkg_signature_key", 1},
    {"err_unknown_components", 3},
    {"err_unknown_install_type", 2},
    {"err_installed_matches_no_release", 4},
    {"err_examine_not_regular", 1},
    {"err_tool_reported", 1},
    {"err_get_free_space_in", 2},
    {"warn_apt_mark_auto", 2},
    {"err_packages_left_installed", 1},
    {"err_complete_with_add", 1},
    {"warn_yum_needed", 2},
    {"warn_yum_update_needed", 2},
    {"warn_dpkg_unfinished", 1},
    {"err_file_too_large", 2},
    {"err_file_too_many_records", 2},
    {"err_record_too_large", 2},
    {"err_request_number", 3},
    {"err_service_not_started", 1},
    {"err_service_silent", 2},
    {"err_patch_target_linked", 2},
    {"err_patch_list_refused", 2},
    {"warn_patch_db_damaged", 2},
    {"warn_patches_not_applied_db_damaged", 1},
    {"err_cache_line_too_long", 3},
    {"err_cache_limit_at_line", 1},
    {"web_login_not_installer_user", 1},
};

// Pairs a key with its complete expected wording, so a change of a single space or line break in
// the catalogue calls for the same change here. The rows cover only part of the catalogue:
// packages_confirm_counts, for one, has a row in kArgCounts but none here. A key that stands in
// two groups, as err_rc_param does, has one row, and its text is the one that remains once the
// last group has been stored. Where a key also has a row in kArgCounts, the marks in the text and
// the count there have to be changed together.
struct FixedText {
    // Follows the same rule as the key of ArgCount: it is matched by its characters and keeps the
    // catalogue's spelling, as in components_allready_installed, which is written that way in
    // kGeneralKeys too. Correcting the spelling here alone would cut the row off from its text.
    const char* key;
    // Neighbouring literals join with nothing between them, so the space before a break in the
    // source belongs to the text: usage_opt_source needs the one after "top-level". Trailing
    // spaces count too, as in "Downloading file ". "\n" is a line break, while "\\n" in
    // web_iup_cancel_confirm is a backslash followed by the letter n, and the two must not be
    // swapped. The words OPTIONS in usage_header, and OPTIONS and COMMAND in usage_commands, are
    // also listed in kSynopsisWords of the locale frames, so renaming them here affects that list.
    const char* text;
};

// Texts as the catalogue holds them after all three groups are stored.
const FixedText kFixedTexts[] = {
    {"Wendrix", "Talvo Installer"},
    {"usage_header",
        "Usage: installer [OPTIONS]\n"
        "\n"
        "Run the Talvo Installer without options to start it as an interactive wizard.\n"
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
    {"usage_help",
        " Options to get information about Talvo Installer:\n"
        "    --version            Show the Talvo Installer's version.\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       Show this help page.\n"
        "\n"},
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
    {"process_install_patches", "Installing patches..."},
    {"process_patches_installed", "Patches were installed successfully."},
    {"process_collecting_error_details", "Collecting error details into the log file..."},
    {"dpkg_register_new_arch", "Registering %s architecture support"},
    {"process_apt_get_update", "Synchronizing the Debian APT package index files..."},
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
    {"yesno_retry", "Type Y for yes or N for no"},
    {"message_press_enter", "(press Enter to continue)"},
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
    {"question_show_settings",
        "This may be caused by a problem with the installation source, your connection or the installer "
        "settings.\n"
        "The installer will quit due to an unrecoverable error.\n"
        "Would you like to view the current installer settings and how to change them?"},
    {"releases_no_avail",
        "Installation will not continue because your operating system\n"
        "\"%s\" is not supported.\n"
        "\n"
        "Refer to Talvo release notes for the complete list\n"
        "of supported operating systems.\n"},
    {"releases_upgrade_request1", "You have the product version "},
    {"releases_upgrade_request2",
        " installed.\n"
        "Do you want to upgrade it?"},
    {"insttypes_page_hdr1", "Select the installation type for %s"},
    {"components_page_body2", "Please select the components of %s you want to install:"},
    {"components_page_num_selected", "%s of %s components selected"},
    {"components_toggle_also", "To toggle this component state you also need to"},
    {"components_install_also", "install or upgrade the following components: "},
    {"components_remove_also", "remove the following components: "},
    {"components_unmark_also", "deselect the following components: "},
    {"components_install_remove_them", "Do you want to do this?"},
    {"components_deny_implicit_remove",
        "To remove this component, you need first to remove components that cannot be implicitly removed: "},
    {"need_also_message",
        "The components you selected will require installation of packages from the following components: \n"},
    {"need_also_remove_message",
        "The components you selected will require removal of packages from the following components: \n"},
    {"options_page_body2", "Parameters for %s components require specification.\n"},
    {"options_page_body5",
        "\n"
        "Component '%s': all required parameters were defined.\n"},
    {"options_page_body6",
        "\n"
        "\n"
        "%s) Component: %s\n"
        "\n"},
    {"packages_page_body_install",
        "There are %s packages required for the product to function properly which\n"
        "were not found in your system.\n"},
    {"packages_page_body_upgrade",
        "There are %s packages that need to be upgraded\n"
        "in order to install the product.\n"},
    {"packages_page_body_remove", "There are %s packages that are installed, but will be removed.\n"},
    {"packages_no_reqpackages", "No additional packages are required for installation of the selected components."},
    {"diskspace_page_hdr", "Determining the amount of free disk space"},
    {"diskspace_page_required_in_dirs", "The following amount of disk space is required in directories:\n"},
    {"diskspace_page_total_required", "Total required: %.2f Mb, available %.2f Mb.\n"},
    {"diskspace_page_need_free", "You need to free up %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Applying changes to the system"},
    {"install_remove", "Removing the package "},
    {"install_install_package", "Installing the package "},
    {"install_ok", "The changes were applied successfully."},
    {"install_again",
        "Notice: A new product build was released while Talvo Installer was installing the packages.\n"
        "Would you like to install it?"},
    {"err_stat_file", "Failed to obtain information about the file %s: %s"},
    {"err_get_free_space", "Warning: Unable to determine the amount of free disk space: "},
    {"err_send_mail", "Warning: Failed to send the installation report by email."},
    {"err_read_prodsinfo", "Failed to read product information from the file "},
    {"checking_comps_status", "Detecting installed product components."},
    {"err_set_proxyvar", "Warning: Failed to set the http_proxy environment variable."},
    {"checking_deps", "Checking whether the package dependencies are resolved."},
    {"installling_pkgs", "Installing packages"},
    {"removing_pkgs", "Removing packages"},
    {"searching_need_pkgs", "Determining the packages that need to be installed."},
    {"installing_pkglist", "Installing the following packages:"},
    {"err_apt_reference",
        "Warning: Talvo Installer's configuration file contains a wrong reference\n"
        "to APT packages repository. Therefore, this repository will not be mirrored."},
    {"warn_deprecated_option", "Warning: Command line or configuration file option '%s' is deprecated."},
    {"err_chk_md5", "Failed to calculate a checksum for the file "},
    {"new_build_avail", "Warning: A new product build is available at the server."},
    {"read_dir_pkglist", "Reading a list of packages from the directory "},
    {"read_dir_pkginfo", "Reading the information about the packages from the %s directory..."},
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
    {"ask_customer_feedback",
        "Would you like to help Talvo make better products by sending information \n"
        "about issues occurred, including installation and upgrade issues?"},
    {"press_enter_to_exit", "Press ENTER to exit ..."},
    {"confirm_uninstallation", "Are you sure you want to remove %s?"},
    {"confirm_uninstallation_title", "Removal of %s"},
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
    {"download_ext_catalog_feed", "Downloading Extensions Catalog feed..."},
    {"comps_no_options", "None of the components have installation settings."},
    {"web_caption", "Talvo Installer"},
    {"web_intro1", "Install and update Talvo with"},
    {"web_intro2", "Talvo Installer"},
    {"web_bad_login",
        "Unable to log you in. Check whether you entered the right login name and password, and that "
        "the user account exists in the system."},
    {"web_selfupgrade_autorefresh1",
        "This page will automatically refresh in a while.<br>If you experience any difficulties, follow this "},
    {"web_selfupgrade_autorefresh2", "link"},
    {"web_selfupgrade_autorefresh3", "."},
    {"web_releases_no_avail",
        "There are no products for your operating system<br>( %s ) available<br> from the selected "
        "source.<br><br>You can try <a href=\"preferences.html\">using another source</a>.<br>"},
    {"web_wendrix_using", "By using Talvo Installer, you agree to the"},
    {"web_warn_server",
        "The Updates server is not accessible at the moment. Therefore, no information about available "
        "and already installed products and updates can be shown, and no operations can be performed."},
    {"web_try_reconnect", "Try reconnecting"},
    {"web_warn_server_or", ", or"},
    {"web_check_settings", "check the Updates server settings"},
    {"web_warn_server_end", "."},
    {"web_official_server", "Official Talvo Updates server"},
    {"web_mirror_url", "URL to the directory with .inf3 file "},
    {"web_local_path", "Absolute path to the .inf3 file "},
    {"web_required_preferences", " - required fields"},
    {"web_field_locked_by_vendor", "This field was locked by vendor."},
    {"web_enable_source_edit_hint",
        "Enable it by removing the SOURCE option from the Talvo Installer configuration file."},
    {"web_products_allready_installed",
        "You already have the latest product versions\n"
        " installed. Installation will not continue."},
    {"web_works_better", " works better with "},
    {"web_instead_of", "You have selected: "},
    {"web_iup_cancel_confirm", "Product installation was not finished.\\nCancel anyway?"},
    {"web_components_intro",
        "Select the components you want to install or update. Clear the check boxes corresponding to "
        "the components that you do not want to install or update. If a new product version contains "
        "alternative components, then the currently used component is marked with an asterisk (*)."},
    {"web_ac_cancel_confirm", "The addition or removal of components was not finished.\\nCancel anyway?"},
    {"web_uc_cancel_confirm", "The updating of components was not finished.\\nCancel anyway?"},
    {"web_components_to_be_installed", "install"},
    {"web_components_to_be_removed", "remove"},
    {"web_components_group_hint_selected", "(#{selected} of #{total} selected)"},
    {"web_install_cancel_confirm", "Product installation was not finished.\\nCancel anyway?"},
    {"web_progress_inactivity",
        "Note: Talvo Installer closes automatically after 30 minutes of inactivity. In such a case, to "
        "continue working with Installer, you will need to start the Installer again."},
    {"web_err_pl_responce_no_root", "Bad response from backend: no root element."},
    {"web_err_pl_responce_wrong_root", "Bad response from backend: wrong root element."},
    {"web_err_pl_responce_no_status", "Bad response from backend: the status attribute is missing."},
    {"web_err_pl_responce_no_prodname", "Bad response from backend: product name is missing."},
    {"web_customer_feedback",
        "I would like to help Talvo make even better products by sending information about installation "
        "and upgrade issues, and other issues if such occur."},
    {"err_no_debpartver", "An internal error occurred in DebVersion, line &lt;line number&gt;"},
    {"err_exec_execfail", "Failed to execute an external command: exec() operation failed."},
    {"err_exec_signal", "The executed process was terminated because of unhandled signal received from the system."},
    {"err_exec_cmd_not_found", "Failed to execute an external command %s: command not found"},
    {"err_empty_output", "No data received from the %s utility."},
    {"err_lock_locked", "Talvo Installer is already running."},
    {"err_lock_file", "Failed to lock the file %s due to system error: %s"},
    {"err_lock_shutdown", "Unable to unlock the file %s"},
    {"err_bad_semnum", "An error occurred during attempt to lock a file. Error in Lock, line .."},
    {"err_lock_failed", "Unable to lock the file %s: %s"},
    {"err_unlock_failed", "Unable to unlock the file %s: %s"},
    {"err_lock_test", "Unable to check whether the file %s is locked: %s"},
    {"err_non_digit", "Invalid number format."},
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
    {"err_bad_regexp", "Unable to compile the regular expression '%s': %s"},
    {"err_rpm_read_config", "Failed to initialize the RPM library."},
    {"err_deb_info_brief",
        "Unable to retrieve the information about the packages installed in the system:\n"
        "Failed to read output from the dpkg-query utility."},
    {"err_deb_info_apt_cache", "Failed to retrieve the information about the %s package from the apt repository."},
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
    {"err_spsepval",
        "There is a syntax error in the line '%s':\n"
        "you should separate the values with white spaces."},
    {"err_empty_version", "Version is not specified. Error in Version, line 91."},
    {"err_unkn_comp_status", "unknown code was assigned to the product component."},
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
    {"err_misheaders",
        "The Talvo Installer's configuration files %s and %s contain lists of packages that do not match."},
    {"err_incompatible_products", "The products '%s' and '%s' cannot be installed on the same server."},
    {"err_build_incomp", "The build version you tried to install does not suit your operating system."},
    {"err_curl_init", "Failed to initialize the 'curl' library."},
    {"err_srcs_empty", "Unable to retrieve packages because you did not specify from where to download packages."},
    {"err_curl_setup", "Failed to set up the 'curl' library for downloading the package."},
    {"err_pkg_dwnld",
        "Failed to download the file %s:\n"
        "%s"},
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
    {"err_malfrm_src", "You specified an additional source incorrectly."},
    {"err_rel_notfound",
        "The release version you specified is not present on the server.\n"
        "To find out which release versions are available, run the Talvo Installer utility with the "
        "--show-releases option or the 'list' command."},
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
    {"err_no_space2", "File could not be downloaded, probably due to insufficient amount of free disk space.\n"},
    {"err_mirr_src", "Specify a remote server that you want to mirror."},
    {"err_build_notfound",
        "The specified product build is not available.\n"
        "Specify another build using the --mirror-os option."},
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
    {"err_user_lost", "You have just finished your session by pressing Ctrl + D."},
    {"err_bad_keypackages", "Failed to compile a list of key packages of the product component '%s'."},
    {"err_mkdir", "Failed to create the directory %s: %s"},
    {"err_empty_comp", "There are no packages in the %s component."},
    {"err_rmfile2", "Unable to delete the file %s: %s"},
    {"err_copy1", "Unable to copy the file %s because there is no such a file."},
    {"err_copy2", "Cannot copy the file %s because there is a directory %s, but not the file."},
    {"err_copy3", "Unable to copy the file %s to %s because the file with such name already exists."},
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
    {"err_installation_stopped", "Installation will not continue"},
    {"err_installation_stopped_apt_error", "The apg-get failed with the following message:"},
    {"err_open_missingdir", "The directory %s was not found."},
    {"err_prodpkg_read", "Failed to read the information about the product packages."},
    {"err_sysconf_init", "Internal error: improper sequence of called functions."},
    {"err_download_mkdir", "Unable to create the directory %s."},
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
    {"err_file_too_large", "The file %s is larger than the limit of %s bytes and is not read."},
    {"err_file_too_many_records", "The file %s holds more than %s package descriptions and is not read."},
    {"err_record_too_large", "A package description in the file %s is longer than the limit of %s bytes."},
    {"err_request_number", "The value of '%s' must be a whole number from %s to %s."},
    {"err_service_not_started", "The web interface did not start:\n%s"},
    {"err_service_silent",
        "The web interface did not report within %s seconds that it had started; see the log file %s."},
    {"err_start_remote_monitor_server", "Failed to start the server that reports the installation status."},
    {"error_sys_nothing_changed", "No packages were installed, updated or removed."},
    {"error_sys_patches_failed", "The package changes were made, but the patches were not all applied."},
    {"error_sys_build_check_failed",
        "The package changes were made, but the build descriptions could not be checked again "
        "afterwards."},
    {"error_sys_settings_unsaved", "The package changes were made, but the installation settings were not saved."},
    {"error_rep_again_look", "Please try again later."},
    {"error_supp_none_look", "Please resolve this issue and try again."},
    {"error_supp_maybe_look",
        "Please resolve this issue and try again.\n"
        "If you cannot resolve the issue on your own, contact product technical support for assistance."},
    {"err_cache_line_too_long", "Line %s of the file %s is longer than the limit of %s bytes."},
    {"err_cache_limit_at_line", "The limit is passed at line %s."},
};

} // namespace english_catalogue
