#include "catalogue_check.h"

#include <algorithm>
#include <iterator>

// The frames of the translated catalogues and the checker's row for each
// locale. Every locale of a frame has the frame's keys in each group.

namespace catalogue_check {

namespace {

// The full key lists: 308 general, 143 web and 338 error keys.
const char* const kGeneralKeys[] = {
    "Wendrix", "added_comps_by_deps", "ask_customer_feedback", "cancel_uninstallation", "check_system_packages",
    "checking_comps_status", "checking_deps", "components_allready_installed", "components_atleast_one",
    "components_deny_implicit_remove", "components_install_also", "components_install_remove_them",
    "components_page_body1", "components_page_body2", "components_page_body3",
    "components_page_bottom_toggle_components", "components_page_bottom_toggle_groups", "components_page_hdr",
    "components_page_hdr1", "components_page_num_selected", "components_remove_also", "components_toggle_also",
    "components_unmark_also", "comps_no_options", "confirm_reinstallation_of_old_patch", "confirm_uninstallation",
    "confirm_uninstallation_title", "deps_long_report", "deps_report_head", "diskspace_page_dir_required",
    "diskspace_page_hdr", "diskspace_page_need_free", "diskspace_page_required_in_dirs",
    "diskspace_page_total_required", "download_all_done", "download_completed", "download_done",
    "download_ext_catalog_feed", "download_file", "download_retry", "download_retry_progress",
    "download_total_progress", "dpkg_register_new_arch", "err_apt_reference", "err_chk_md5", "err_comp_version",
    "err_dep_from_pkg_unresolved", "err_get_free_space", "err_no_librpm", "err_no_pagers", "err_pkg_clash",
    "err_pkg_depconfl", "err_pkg_downgrade", "err_pkg_fileconfl", "err_port_mtime", "err_read_node_lumolist",
    "err_read_prodsinfo", "err_rm_tmpdir", "err_send_mail", "err_set_proxyvar", "err_stat_file",
    "err_zuvidor_connect", "err_zuvidor_connect_rsn", "err_zuvidor_resp", "error_rep_again", "error_rep_none",
    "error_supp_contacts", "error_supp_contacts_email", "error_supp_contacts_form", "error_supp_contacts_phone",
    "error_supp_maybe", "error_supp_need", "error_supp_none", "error_sys_broken", "error_sys_stable",
    "error_sys_unsure", "examine_perform", "examine_postsetup", "examine_presetup", "examine_skip_yesno",
    "examine_unpassed", "freebsd_configurator_remove_packages", "goto_webinterface_url", "hello_page_body",
    "hello_page_hdr", "hostname_check_failed", "ignored_hostname_chk", "install_again", "install_error",
    "install_install_package", "install_install_port", "install_ok", "install_remove", "install_start",
    "install_upgrade_port", "installing_pkglist", "installing_using_lumo", "installling_pkgs",
    "insttypes_page_body", "insttypes_page_hdr", "insttypes_page_hdr1", "kernel_in_install_list",
    "kernel_update_question", "lumolist_to_install", "lumolist_to_upgrade", "major_updates_skipped",
    "message_enter_url", "message_press_enter", "mirroring_mode_is_deprecated", "mu_all_done", "mu_executing",
    "mu_patching_file", "mu_total_progress", "need_also_message", "need_also_remove_message", "new_build_avail",
    "no_base_lumo", "not_canceled_yet", "options_page_body1", "options_page_body2", "options_page_body3",
    "options_page_body4", "options_page_body5", "options_page_body6", "options_page_hdr", "options_select_all_IPs",
    "os_win2003_not_supported", "os_win2008_not_supported_product_installed",
    "os_win2008_not_supported_product_not_installed", "packages_install_kernel", "packages_no_reqpackages",
    "packages_page_body_install", "packages_page_body_remove", "packages_page_body_upgrade", "packages_page_hdr",
    "pkg_select_depend", "pkg_select_reason", "press_enter_to_exit", "process_apt_get_update",
    "process_clean_space", "process_collecting_error_details", "process_configure_zypper_sources", "process_done",
    "process_failed", "process_install_patches", "process_patches_installed", "process_restore_zypper_sources",
    "process_update_yum", "progress_stage_download", "progress_stage_init", "progress_stage_prep",
    "progress_stage_resolv", "proxy_auth", "proxy_no_auth", "proxy_no_proxy", "proxy_proxy_host",
    "question_continue", "question_show_settings", "read_dir_pkginfo", "read_dir_pkglist", "read_system_packages",
    "reading_node_lumolist", "reading_vps_lumolist", "releases_no_avail", "releases_no_selected",
    "releases_page_body", "releases_page_hdr", "releases_reporter_list_empty", "releases_reporter_no_updates",
    "releases_upgrade_request1", "releases_upgrade_request2", "removed_comps_by_deps", "retype_password",
    "searching_need_pkgs", "select_item_number", "settings_download_retries", "settings_page_body",
    "settings_page_cfg", "settings_page_hdr", "source_from_local", "source_from_network", "source_from_talvo",
    "source_product_source", "source_target_dir", "status_busy", "status_daemon_launch_error",
    "status_daemon_launched", "status_locked_by_another", "status_not_locked", "std_tmpl_detected",
    "system_native_pkg_managers_disabled", "upgrade_from_not_supported_versions", "usage_automation",
    "usage_cmd_add", "usage_cmd_add_remove_tail", "usage_cmd_help", "usage_cmd_install", "usage_cmd_install_tail",
    "usage_cmd_list", "usage_cmd_list_all", "usage_cmd_list_tail", "usage_cmd_prefix", "usage_cmd_remove",
    "usage_cmd_update", "usage_cmd_update_tail", "usage_cmd_upgrade", "usage_cmd_upgrade_tail", "usage_cmd_version",
    "usage_commands", "usage_components", "usage_console", "usage_download", "usage_end", "usage_feedback",
    "usage_hdr_command_opts", "usage_hdr_download_opts", "usage_hdr_env_opts", "usage_hdr_general_opts",
    "usage_hdr_patch_opts", "usage_hdr_proxy_opts", "usage_hdr_skip_opts", "usage_header", "usage_help",
    "usage_install", "usage_list", "usage_logging", "usage_no_warn", "usage_obsolete",
    "usage_opt_addremove_components", "usage_opt_completion", "usage_opt_debug", "usage_opt_dry_run",
    "usage_opt_email", "usage_opt_ext", "usage_opt_help", "usage_opt_install_components",
    "usage_opt_install_options", "usage_opt_install_preset", "usage_opt_install_with", "usage_opt_install_without",
    "usage_opt_list_components", "usage_opt_list_options", "usage_opt_list_presets", "usage_opt_no_self_upgrade",
    "usage_opt_override_env", "usage_opt_override_os_arch", "usage_opt_override_os_name",
    "usage_opt_override_os_vendor", "usage_opt_override_os_version", "usage_opt_proxy_host", "usage_opt_proxy_pass",
    "usage_opt_proxy_port", "usage_opt_proxy_user", "usage_opt_repatch", "usage_opt_separate_log",
    "usage_opt_skip_cleanup", "usage_opt_skip_examine", "usage_opt_skip_gpg", "usage_opt_skip_patch",
    "usage_opt_source", "usage_opt_target", "usage_opt_tries", "usage_opt_truncate_log",
    "usage_opt_update_panel_only", "usage_opt_verbose", "usage_opt_xml", "usage_override", "usage_product",
    "usage_proxy", "usage_remove", "usage_selector", "usage_selectors", "usage_upgrade", "usage_verbose",
    "usage_web", "user_canceled", "warn_apt_cdrom_in_source", "warn_deprecated_option",
    "warning_old_patch_is_not_reinstalled", "warning_old_patch_is_not_reinstalled_non_interactive",
    "webinterface_exit_by_timeout", "wizard_current_settings", "wizard_legend_a_select_all", "wizard_legend_b_back",
    "wizard_legend_d_deselect_all", "wizard_legend_f_forward", "wizard_legend_f_forward_skip_params",
    "wizard_legend_f_forward_specify_params", "wizard_legend_header", "wizard_legend_q_quit",
    "wizard_legend_r_redefine_params_all", "wizard_legend_r_redefine_params_one",
    "wizard_legend_s_advanced_settings", "wizard_legend_s_show_packages",
    "wizard_legend_u_specify_undefined_params", "wizard_no_item_num", "wizard_no_such_file", "wizard_prompt_action",
    "wizard_prompt_action_or_number", "wizard_prompt_action_or_number_retry", "wizard_prompt_action_retry",
    "wizard_prompt_number", "wizard_prompt_number_retry", "yesno_retry", "zuvidor_new_packages", "zuvidor_ready",
    "zuvidor_succeed", "zuvidor_using",
};

const char* const kWebKeys[] = {
    "web_ac_cancel_confirm", "web_add_components", "web_add_components_intro", "web_add_components_rem",
    "web_add_remove_components", "web_add_remove_components_rem", "web_back", "web_bad_fields_values",
    "web_bad_login", "web_bad_param_values", "web_bestwith_intro", "web_bestwith_outtro", "web_cancel_installation",
    "web_cancel_modifying", "web_cancel_updating", "web_cancel_upgrade", "web_caption", "web_check_settings",
    "web_components_add", "web_components_all_deselect", "web_components_all_select",
    "web_components_deps_conflict_intro", "web_components_deps_conflict_outro", "web_components_deps_intro1",
    "web_components_deps_outtro", "web_components_deps_remove_intro1", "web_components_deps_remove_outtro",
    "web_components_dropdown_delete", "web_components_dropdown_do_not_install",
    "web_components_dropdown_leave_installed", "web_components_dropdown_to_install",
    "web_components_group_hint_selected", "web_components_intro", "web_components_params",
    "web_components_to_be_installed", "web_components_to_be_removed", "web_components_uninstall_not_supported",
    "web_components_update", "web_confirm_continue_setup_ignore_issues", "web_confirm_reinstallation_of_old_patch",
    "web_continue", "web_copyright", "web_copyright_notice", "web_customer_feedback", "web_discard_changes",
    "web_downgrade_warning_for_talvo_10_line1", "web_downgrade_warning_for_talvo_10_line2", "web_download_from",
    "web_enable_source_edit_hint", "web_err_pl_responce", "web_err_pl_responce_no_prodid",
    "web_err_pl_responce_no_prodname", "web_err_pl_responce_no_products", "web_err_pl_responce_no_root",
    "web_err_pl_responce_no_status", "web_err_pl_responce_wrong_root", "web_field_locked_by_vendor",
    "web_freebsd_ports", "web_global_params", "web_inprogress", "web_ins_upg_product", "web_ins_upg_product_rem",
    "web_install_cancel_confirm", "web_install_product_legend1", "web_install_product_legend2",
    "web_install_product_legend3", "web_install_product_legend4", "web_install_version", "web_installation_type",
    "web_installer_settings", "web_instead_of", "web_interface_language", "web_intro1", "web_intro2",
    "web_iup_cancel_confirm", "web_language", "web_local_media", "web_local_path", "web_login",
    "web_mastersite_hint", "web_mastersite_override", "web_mirror_server", "web_mirror_url", "web_official_server",
    "web_operations_log", "web_params_note", "web_password", "web_ports_cvsup", "web_ports_cvsup_url",
    "web_ports_product_sn", "web_ports_snapshot", "web_ports_tarball", "web_ports_unpack_dir",
    "web_preferences_page", "web_preview_components", "web_product_details", "web_product_not_installed",
    "web_product_source", "web_product_update_avail", "web_product_upgrade_avail", "web_product_version",
    "web_products_allready_installed", "web_products_installed_success", "web_products_summary",
    "web_prodversion_details", "web_progress_caption", "web_progress_inactivity", "web_progress_waiting",
    "web_proxy_address", "web_proxy_auth", "web_proxy_using", "web_releases_no_avail", "web_required_preferences",
    "web_save_preferences", "web_select_checkbox_to_continue", "web_select_installation_types",
    "web_select_products", "web_selfupgrade_autorefresh1", "web_selfupgrade_autorefresh2",
    "web_selfupgrade_autorefresh3", "web_selfupgrade_prepare", "web_selfupgrade_ready", "web_short_intro",
    "web_short_or_intro", "web_show_only_installed", "web_source_change_hint", "web_storage_directory",
    "web_submit_user", "web_summary_page", "web_terms_conditions", "web_try_reconnect", "web_uc_cancel_confirm",
    "web_update_components", "web_update_components_intro", "web_update_components_rem", "web_upgrade_to",
    "web_user_notice", "web_wait_note", "web_warn_server", "web_warn_server_end", "web_warn_server_or",
    "web_wendrix_using", "web_works_better",
};

const char* const kErrorKeys[] = {
    "err_addrepo_zypper", "err_aptget_update_exec", "err_backup_mkconf", "err_bad_component", "err_bad_deps",
    "err_bad_keypackages", "err_bad_match_arg", "err_bad_pkgtag", "err_bad_ports_url", "err_bad_prodverfile",
    "err_bad_regexp", "err_bad_semnum", "err_bad_src_nargs", "err_bad_subexpr", "err_bad_subexpr2",
    "err_bad_submatch", "err_badmatch", "err_basepkg_noread", "err_binf3_build", "err_binf3_compkey",
    "err_binf3_comps", "err_binf3_nocomps2", "err_bool_val", "err_build_incomp", "err_build_notfound",
    "err_cache_descend", "err_cache_multitag", "err_cache_pkgvers", "err_cache_semicolon", "err_cache_shortline",
    "err_cache_unexpend", "err_chk_exclusive", "err_cmd_override", "err_cmd_upgrade_no_product",
    "err_cmd_upgrade_no_release", "err_cmd_upgrade_no_smth", "err_comp_instalr", "err_comp_notavail",
    "err_comp_required", "err_comp_uninstall_not_supported", "err_component_not_resolved", "err_comprem_required",
    "err_config_parse", "err_copy1", "err_copy2", "err_copy3", "err_csv_no_quote", "err_curl_init",
    "err_curl_setup", "err_custom_installation_in_non_interactive_mode", "err_cvsup_create", "err_cvsuping",
    "err_date_get", "err_deb_info_apt_cache", "err_deb_info_brief", "err_deb_initobj", "err_deb_inst_exec",
    "err_deb_options", "err_debconf_exec", "err_debinstall", "err_define_os_unameversion", "err_define_osarch",
    "err_define_osversion", "err_deps_badpkg", "err_deps_install_build", "err_deps_nochance",
    "err_deps_resolve_build", "err_downgrade", "err_download_mkdir", "err_dpkg_arch_register", "err_empty_comp",
    "err_empty_output", "err_empty_portbal", "err_empty_version", "err_examine_launch_failed",
    "err_examine_stopped", "err_exec_cmd_not_found", "err_exec_dpkg_arch_register", "err_exec_execfail",
    "err_exec_forkfail", "err_exec_pipefail", "err_exec_pipenoblock", "err_exec_pipenoread", "err_exec_shpkg",
    "err_exec_signal", "err_exec_systemfail", "err_ext_catalog_collect_packages", "err_ext_catalog_feed_dwnld",
    "err_ext_catalog_feed_parse", "err_ext_catalog_feed_parse_item", "err_file_create", "err_fileread1",
    "err_fileread2", "err_filewrite1", "err_filewrite2", "err_get_port_version", "err_hold_replace",
    "err_holdpkgs_list", "err_incompatible_products", "err_inf3_bcfg", "err_inf3_noid", "err_inf3_nonprod",
    "err_inf3_norel", "err_inf3_osarch", "err_inf3_osname", "err_inf3_osver", "err_inf3_parse", "err_inf3_relid",
    "err_inf3_relname", "err_inf3_relver", "err_inf3_root", "err_inf3_upgalw", "err_inf3_vndr", "err_inf_fname",
    "err_inst_msh", "err_inst_rpms_cmd", "err_inst_rpms_cmd_exec", "err_inst_shpkg", "err_installation_stopped",
    "err_installation_stopped_apt_error", "err_kern_inst", "err_kernel_depsproblem", "err_kxag_badans",
    "err_kxag_emptydta", "err_kxag_emptysys", "err_kxag_error", "err_kxag_parseans", "err_kxag_recvans",
    "err_kxag_sendrq", "err_kxag_unknans", "err_lock_failed", "err_lock_file", "err_lock_get", "err_lock_locked",
    "err_lock_shutdown", "err_lock_test", "err_make_idx", "err_malfrm_src", "err_md5_pre", "err_mirr_src",
    "err_mirror_distfiles", "err_mirror_order", "err_misfile", "err_misheaders", "err_mispkg", "err_missing_attr",
    "err_mk5check", "err_mkconf_tmpl_inst", "err_mkconf_tune", "err_mkdir", "err_msi_info_brief", "err_no_apt",
    "err_no_cm", "err_no_command", "err_no_comps_selected", "err_no_debpartver", "err_no_diskspace",
    "err_no_inst_types", "err_no_installed_product", "err_no_pkg_local_src", "err_no_portbal",
    "err_no_prod_rel_id_advice", "err_no_product_id", "err_no_release_id", "err_no_space", "err_no_space2",
    "err_non_digit", "err_noquote_closed", "err_not_domain", "err_not_email", "err_not_float_number",
    "err_not_hostname", "err_not_root", "err_not_url", "err_open_missingdir", "err_open_port_makefile",
    "err_opendir", "err_opsys_define", "err_opt_conflict", "err_opt_int_uninst_wo_rm_everything",
    "err_opt_list_requires_exact_release", "err_opt_need_prod_id", "err_opt_no_installed_prods",
    "err_opt_no_rel_for_version_in_prod_id", "err_opt_no_rel_id", "err_opt_only_prod_id_selector",
    "err_opt_panel_only_requires_talvo", "err_opt_parse_add", "err_opt_repatch_skip_patch_conflict",
    "err_opt_requires", "err_opt_selector_ambigous", "err_opt_selector_multiple_prod_ids",
    "err_opt_selector_multiple_rel_ids", "err_opt_selector_multiple_versions", "err_opt_selector_no_match",
    "err_opt_selector_only_one", "err_opt_selector_rel_id_and_version", "err_opt_selector_use_list",
    "err_opt_show_options_wo_components", "err_opt_unknown_command", "err_opt_version_requires_prod_id",
    "err_options_write", "err_param_invalid", "err_passwds_missmatch", "err_pim_install", "err_pkg_dwnld",
    "err_pkg_info_brief", "err_pkg_instadd", "err_pkg_readinfo", "err_pkg_tools_mlt", "err_pkginst_up2date",
    "err_pkginst_up2date_exec", "err_pkginst_yum", "err_pkginst_yum_exec", "err_pkginst_zypper",
    "err_pkginst_zypper_exec", "err_pkgopen", "err_pkgread", "err_pkgread_rpmts", "err_pkgtools_wrt",
    "err_pktools_nosubst", "err_pktools_tmpl", "err_port_bad_option", "err_port_idx", "err_port_inst",
    "err_port_inst_exec", "err_port_makefile", "err_port_mk_options", "err_port_mk_options_file", "err_portopt_get",
    "err_ports_file", "err_ports_makefile", "err_ports_no_template", "err_post_actions_failed",
    "err_prep_actions_failed", "err_prep_group", "err_prod_keypkg", "err_prod_nocurrent",
    "err_prod_ver_already_installed", "err_prodpkg_read", "err_prodports_install", "err_pupgr_no_port",
    "err_pupgr_port_old", "err_radiogroup_multiselect", "err_rc_eqsign", "err_rc_line", "err_rc_param",
    "err_rc_syntax", "err_rc_value", "err_rcfile_open", "err_regexp_nomem", "err_regexp_nomem2",
    "err_rel_nocurrent", "err_rel_notfound", "err_rel_notsuit", "err_rel_notsupp", "err_rename",
    "err_repodata_badcond", "err_repodata_badnumber", "err_repodata_depname", "err_repodata_sync",
    "err_repodata_sync2", "err_retry_arg", "err_rmdir", "err_rmfile1", "err_rmfile2", "err_rmhold",
    "err_rpm_info_brief", "err_rpm_info_full", "err_rpm_info_full_read", "err_rpm_info_full_read_done",
    "err_rpm_read_config", "err_rpmdb_open", "err_rpmtrans_check", "err_rpmtrans_err", "err_rpmtrans_failed",
    "err_rpmtrans_fork", "err_rpmtrans_noblock", "err_rpmtrans_pipe", "err_rpmtrans_read", "err_rpmtrans_sig",
    "err_self_upgrade_failed", "err_self_upgrade_no_md5sum", "err_selfupg_avail_ver_too_low", "err_show_pkglist",
    "err_spsepval", "err_src_args", "err_src_priority", "err_src_xmlblist", "err_srclist_backup",
    "err_srclist_restore", "err_srcs_empty", "err_ssl_strong_recomended", "err_std_fn_not_match_re",
    "err_stopped_by_user", "err_sysarch", "err_syscache_open", "err_syscache_read", "err_sysconf_init",
    "err_sysports_install", "err_sysrelease", "err_sysrelease2", "err_timezone_not_configured", "err_tmp_portsdir",
    "err_unable_to_satisfy_version", "err_undef_wmode", "err_ungzip_repodata_filelist",
    "err_ungzip_repodata_primary", "err_unkn_arg", "err_unkn_comp_status", "err_unkn_option", "err_unkn_pkgsys",
    "err_unkn_pkgtype", "err_unlock_failed", "err_unpack_noports", "err_unpack_ports",
    "err_up2date_configure_failed", "err_user_lost", "err_util_exec", "err_vendor_define", "err_yum_no_repos",
    "err_yum_not_found", "err_yum_version_unsupported", "err_zypper_not_found", "err_zypper_version_unsupported",
    "param_password_contains_invalid_characters", "param_password_policy_not_valid",
    "param_password_policy_too_long", "param_password_policy_too_short", "param_password_policy_too_simple",
    "param_password_too_long", "param_password_too_short", "param_password_validation_failed",
    "param_path_contains_invalid_characters", "param_path_not_directory", "param_path_not_exists",
    "param_path_not_full", "param_path_not_valid",
};

// The keys that the short lists leave out: those that nothing looks up in English.
const char* const kKeysLeftOut[] = {
    "cancel_uninstallation", "confirm_uninstallation", "confirm_uninstallation_title", "err_addrepo_zypper",
    "err_backup_mkconf", "err_bad_ports_url", "err_bad_prodverfile", "err_comp_version",
    "err_component_not_resolved", "err_cvsup_create", "err_cvsuping", "err_date_get", "err_define_os_unameversion",
    "err_define_osarch", "err_define_osversion", "err_empty_portbal", "err_exec_pipenoblock", "err_exec_pipenoread",
    "err_exec_shpkg", "err_get_port_version", "err_inst_msh", "err_inst_shpkg", "err_kxag_badans",
    "err_kxag_emptydta", "err_kxag_emptysys", "err_kxag_error", "err_kxag_parseans", "err_kxag_recvans",
    "err_kxag_sendrq", "err_kxag_unknans", "err_make_idx", "err_mispkg", "err_mkconf_tmpl_inst", "err_mkconf_tune",
    "err_msi_info_brief", "err_no_comps_selected", "err_no_diskspace", "err_no_librpm", "err_no_pkg_local_src",
    "err_no_portbal", "err_no_space", "err_open_port_makefile", "err_opendir", "err_opsys_define",
    "err_options_write", "err_pim_install", "err_pkg_info_brief", "err_pkg_readinfo", "err_pkg_tools_mlt",
    "err_pkginst_zypper", "err_pkginst_zypper_exec", "err_pkgtools_wrt", "err_pktools_nosubst", "err_pktools_tmpl",
    "err_port_bad_option", "err_port_idx", "err_port_inst", "err_port_inst_exec", "err_port_makefile",
    "err_port_mk_options", "err_port_mk_options_file", "err_port_mtime", "err_portopt_get", "err_ports_file",
    "err_ports_makefile", "err_ports_no_template", "err_prodports_install", "err_pupgr_no_port",
    "err_pupgr_port_old", "err_read_node_lumolist", "err_rel_notsuit", "err_rename", "err_rm_tmpdir", "err_rmdir",
    "err_rmfile1", "err_srclist_backup", "err_srclist_restore", "err_stat_file", "err_std_fn_not_match_re",
    "err_sysarch", "err_sysports_install", "err_sysrelease", "err_sysrelease2", "err_timezone_not_configured",
    "err_tmp_portsdir", "err_unkn_pkgsys", "err_unpack_noports", "err_unpack_ports", "err_util_exec",
    "err_vendor_define", "err_zuvidor_connect", "err_zuvidor_connect_rsn", "err_zuvidor_resp",
    "err_zypper_not_found", "err_zypper_version_unsupported", "error_rep_none",
    "freebsd_configurator_remove_packages", "install_error", "install_install_port", "install_upgrade_port",
    "installing_using_lumo", "lumolist_to_install", "lumolist_to_upgrade", "message_enter_url", "no_base_lumo",
    "options_page_body6", "options_select_all_IPs", "param_password_policy_not_valid",
    "param_password_policy_too_long", "param_password_policy_too_short", "param_password_policy_too_simple",
    "process_clean_space", "process_configure_zypper_sources", "process_done", "process_failed",
    "process_restore_zypper_sources", "reading_node_lumolist", "reading_vps_lumolist", "status_daemon_launch_error",
    "std_tmpl_detected", "usage_opt_update_panel_only", "web_bad_param_values", "web_components_all_deselect",
    "web_components_all_select", "web_downgrade_warning_for_talvo_10_line1",
    "web_downgrade_warning_for_talvo_10_line2", "web_err_pl_responce", "web_err_pl_responce_no_prodid",
    "web_err_pl_responce_no_products", "web_global_params", "web_ports_product_sn", "zuvidor_new_packages",
    "zuvidor_ready", "zuvidor_succeed", "zuvidor_using",
};

template <size_t N>
std::vector<std::string> list(const char* const (&keys)[N]) {
    return std::vector<std::string>(keys, keys + N);
}

template <size_t N>
std::vector<std::string> shortList(const char* const (&keys)[N]) {
    std::vector<std::string> out;
    for (const char* key : keys)
        if (std::find(std::begin(kKeysLeftOut), std::end(kKeysLeftOut), std::string(key)) == std::end(kKeysLeftOut))
            out.push_back(key);
    return out;
}

// In usage_header and usage_commands the command synopsis is for the reader.
const std::vector<std::pair<std::string, std::string>> kSynopsisWords = {
    {"usage_header", "OPTIONS"},
    {"usage_commands", "OPTIONS"},
    {"usage_commands", "COMMAND"},
};

Frame makeFrameJaNlRuZh() {
    Frame f;
    f.name = "ja_JP, nl_NL, ru_RU, zh_CN";
    f.keys[General] = list(kGeneralKeys);
    f.keys[Web] = list(kWebKeys);
    f.keys[Errors] = list(kErrorKeys);
    f.sameAsEnglish = {"error_rep_none", "web_warn_server_end", "web_copyright"};
    return f;
}

Frame makeFrameTwPlBrKoDe() {
    Frame f;
    f.name = "zh_TW, pl_PL, pt_BR, ko_KR, de_DE";
    f.keys[General] = list(kGeneralKeys);
    f.keys[Web] = list(kWebKeys);
    f.keys[Errors] = list(kErrorKeys);
    f.numberedInAnyOrder = true;
    f.sameAsEnglish = {"error_rep_none", "web_copyright"};
    f.translatableTokens = kSynopsisWords;
    return f;
}

Frame makeFrameEsFrIt() {
    Frame f;
    f.name = "es_ES, fr_FR, it_IT";
    f.keys[General] = shortList(kGeneralKeys);
    f.keys[Web] = shortList(kWebKeys);
    f.keys[Errors] = shortList(kErrorKeys);
    f.escapedApostrophes = true;
    f.keepsLineCount = true;
    f.latin1Only = true;
    f.translatableTokens = kSynopsisWords;
    return f;
}

Frame makeFrameFr() {
    Frame f = makeFrameEsFrIt();
    f.name = "fr_FR";
    f.frenchSpacing = true;
    return f;
}

} // namespace

const Frame& frameJaNlRuZh() {
    static const Frame frame = makeFrameJaNlRuZh();
    return frame;
}

const Frame& frameTwPlBrKoDe() {
    static const Frame frame = makeFrameTwPlBrKoDe();
    return frame;
}

const Frame& frameEsFrIt() {
    static const Frame frame = makeFrameEsFrIt();
    return frame;
}

const Frame& frameFr() {
    static const Frame frame = makeFrameFr();
    return frame;
}

#define WX_LOCALE_ROW(loc, frame) \
    {#loc ".UTF-8", &frame(), {fillMessages_##loc##_general, fillMessages_##loc##_web, fillMessages_##loc##_errors}}

const std::vector<LocaleRow>& locales() {
    static const std::vector<LocaleRow> rows = {
        WX_LOCALE_ROW(ja_JP, frameJaNlRuZh),   WX_LOCALE_ROW(nl_NL, frameJaNlRuZh),
        WX_LOCALE_ROW(ru_RU, frameJaNlRuZh),   WX_LOCALE_ROW(zh_CN, frameJaNlRuZh),
        WX_LOCALE_ROW(zh_TW, frameTwPlBrKoDe), WX_LOCALE_ROW(pl_PL, frameTwPlBrKoDe),
        WX_LOCALE_ROW(pt_BR, frameTwPlBrKoDe), WX_LOCALE_ROW(ko_KR, frameTwPlBrKoDe),
        WX_LOCALE_ROW(de_DE, frameTwPlBrKoDe), WX_LOCALE_ROW(es_ES, frameEsFrIt),
        WX_LOCALE_ROW(fr_FR, frameFr),     WX_LOCALE_ROW(it_IT, frameEsFrIt),
    };
    return rows;
}

#undef WX_LOCALE_ROW

} // namespace catalogue_check
