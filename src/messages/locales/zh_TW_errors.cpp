/*
 * Supplies the Traditional Chinese wording of failures and of rejected input, as one constant
 * table of key and text pairs plus one function that hands the table to fillFromTables together
 * with the caller's MessageMap. The file does no formatting of its own: the %s slots stay in the
 * texts, so their number and order are part of the agreement with whoever formats them. Keys not
 * starting with err_ belong here too, such as the param_ group about paths and passwords, while
 * some err_ keys are in the general texts, so a prefix does not tell which file holds a key.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Traditional Chinese error texts (UTF-8, see zh_TW_general.cpp). A text
// that a caller joins to the next text or to a value ends with "。" or "："
// and no blank, so that what follows stands directly behind it.

namespace {

// Each row pairs a lookup key with its text, so a reworded text must leave the key as spelled. The
// %s slots carry no numbers and are told apart only by position. In err_rename they stand for the
// file, its new name and the reason, so a.conf, b.conf and a reason fill them in that order. In
// err_bool_val the wrong value precedes the parameter's name, and in
// err_prod_ver_already_installed the version precedes the product. A translation that swaps two
// slots still compiles but puts the values in the wrong places. Adjacent literals join without a
// separator, so a line breaks only at a written \n.
constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "逗號分隔的清單格式錯誤。\n"
        "指定包含空格的值時，\n"
        "請以雙引號括住這些值。"},
    {"err_bad_component", "組件描述不正確：缺少組件名稱。"},
    {"err_no_debpartver", "DebVersion中出現內部錯誤，第&lt;line number&gt;行"},
    {"err_exec_pipefail", "執行外部命令失敗：pipe() 操作失敗。"},
    {"err_exec_forkfail", "執行外部命令失敗：分流操作失敗。"},
    {"err_exec_systemfail", "執行外部命令失敗: system() 操作失敗。"},
    {"err_exec_execfail", "執行外部命令失敗：exec() 操作失敗。"},
    {"err_exec_pipenoblock", "無法將所執行進程的管道切換為非阻塞模式。"},
    {"err_exec_pipenoread", "無法讀取所執行進程的輸出："},
    {"err_exec_signal", "由於從系統收到未處理的信號，所執行的進程已終止。"},
    {"err_exec_cmd_not_found", "執行外部命令 %s 失敗: 找不到命令"},
    {"err_empty_output", "未從 %s 實用程式收到任何資料。"},
    {"err_lock_get", "因系統錯誤導致檔 &lt;file name&gt; 鎖定失敗。"},
    {"err_lock_locked", "Talvo 安裝程式已正在運行。"},
    {"err_lock_file", "因系統錯誤導致鎖定檔 %s 失敗：%s"},
    {"err_lock_shutdown", "無法解除文件 %s 的鎖定"},
    {"err_bad_semnum", "嘗試鎖定檔時出錯。 錯誤位於 Lock，第 .. 行"},
    {"err_lock_failed", "無法鎖定文件 %s：%s"},
    {"err_unlock_failed", "無法解除文件 %s 的鎖定：%s"},
    {"err_lock_test", "無法檢查文件 %s 是否已鎖定：%s"},
    {"err_non_digit", "數字格式無效。"},
    {"err_vendor_define", "無法檢測作業系統的供應商。"},
    {"err_opsys_define",
        "無法檢測作業系統。\n"
        "Talvo 安裝程式可能不支援此作業系統。"},
    {"err_define_osversion", "無法檢測作業系統的版本。"},
    {"err_define_os_unameversion", "無法從 uname 實用程式的輸出檢測作業系統的版本。"},
    {"err_define_osarch", "檢測系統架構類型失敗："},
    {"err_bad_pkgtag", "Talvo 安裝程式的設定檔中有錯誤。"},
    {"err_basepkg_noread", "內部錯誤：套裝程式類別不支援 readInfo() 方法"},
    {"err_cache_pkgvers", "套裝程式描述中缺少版本號。"},
    {"err_cache_semicolon", "套裝程式描述中的項目格式錯誤：第二個字元不是冒號。"},
    {"err_cache_shortline",
        "套裝程式描述格式錯誤：\n"
        "其中一行太短，不能作為描述。"},
    {"err_cache_multitag", "套裝程式描述中有重複的項目。"},
    {"err_cache_descend", "套裝程式描述格式錯誤。"},
    {"err_cache_unexpend", "檔案不完整"},
    {"err_self_upgrade_no_md5sum", "無法下載新的 Talvo 安裝程式二進位檔的 MD5 sum。"},
    {"err_selfupg_avail_ver_too_low", "下載的版本%s不適合安裝您所選的產品。"},
    {"err_unable_to_satisfy_version", "在伺服器上找不到所需的版本 '%s'。這可能是由於安裝源的設定錯誤所致。"},
    // A line of its own above the lines of the failure, or in the web
    // interface directly before its reason.
    {"err_self_upgrade_failed", "無法獲取 Talvo 安裝程式的所需版本："},
    {"err_deps_nochance", "因套裝程式依賴項問題，導致無法安裝所選元件。"},
    {"err_bad_deps", "因套裝程式依賴項問題，導致無法安裝所選元件。"},
    {"err_deps_badpkg", "從系統中移除套裝程式 %s 之前，無法繼續安裝。"},
    {"err_deps_resolve_build", "無法安裝“%s”套裝程式。"},
    // The dependency first, the package that requires it second.
    {"err_deps_install_build",
        "無法解析依賴項“%s”，\n"
        "該依賴項為“%s”套裝程式所需。"},
    {"err_get_port_version", "無法確定埠 %s 的版本。"},
    {"err_port_makefile", "無法從埠 %s 的 Makefile 讀取埠版本。"},
    {"err_pkg_readinfo", "讀取套裝程式資訊失敗：資料意外結束。"},
    {"err_open_port_makefile", "無法開啟文件 %s/Makefile。"},
    {"err_port_mk_options", "讀取埠 %s 的選項失敗。"},
    {"err_port_mk_options_file", "讀取埠選項檔 %s 失敗。"},
    {"err_port_bad_option", "選項 '%s' 不是埠 %s 的選項。"},
    {"err_options_write", "將埠選項寫入文件%s失敗。"},
    {"err_bad_regexp", "無法編譯正規表示式“%s”：%s"},
    {"err_bad_match_arg", "內部 Installer 錯誤。指定了NULL參數而不是文字字串(Regexp:match()，第31行)。"},
    {"err_regexp_nomem", "比對正規表示式時系統記憶體不足。"},
    {"err_bad_subexpr", "無法調用 getNumSubexpr 函數：此函數僅接受支援子運算式的正規表示式。"},
    {"err_bad_subexpr2", "無法調用 matchSub 函數：此函數僅接受支援子運算式的正規表示式。"},
    {"err_regexp_nomem2", "使用正規表示式搜尋時系統記憶體不足。"},
    {"err_bad_submatch", "無法調用 getMatch 函數：此函數僅接受支援子比對的正規表示式。"},
    {"err_badmatch", "無法調用 getMatch 函數：之前未執行成功的搜尋。"},
    {"err_rpm_read_config", "初始化 RPM 程式庫失敗。"},
    {"err_deb_info_brief",
        "無法檢索系統中所安裝套裝程式的資訊：\n"
        "從 dpkg-query 實用程式讀取輸出失敗。"},
    {"err_deb_info_apt_cache", "從apt庫檢索%s套裝程式的資訊失敗。"},
    {"err_pkg_info_brief",
        "無法檢索系統中所安裝套裝程式的資訊：\n"
        "從 pkg_info 實用程式讀取輸出失敗。"},
    {"err_rpm_info_brief",
        "無法檢索系統中所安裝程式包的詳細資訊：\n"
        "從 rpm 實用程式讀取輸出失敗。"},
    // A line of its own above the lines of the failure.
    {"err_rpm_info_full", "無法檢索系統中所安裝套裝程式的詳細資訊："},
    {"err_rpm_info_full_read",
        "無法檢索系統中所安裝套裝程式的詳細資訊：\n"
        "開啟 rpm 實用程式的輸出失敗。"},
    {"err_rpm_info_full_read_done",
        "無法檢索系統中所安裝程式包的詳細資訊：\n"
        "從 rpm 實用程式讀取輸出失敗。"},
    {"err_msi_info_brief",
        "無法檢索系統中所安裝套裝程式的資訊:\n"
        "讀取已安裝 MSI 套裝程式的清單失敗。"},
    {"err_spsepval",
        "行“%s”中有語法錯誤：\n"
        "您應以空格分隔這些值。"},
    {"err_empty_version", "未指定版本。錯誤位於 Version，第 91 行。"},
    {"err_unkn_comp_status", "為產品組件指定了未知的代碼。"},
    {"err_pupgr_no_port", "埠 %s 未安裝，因此 portupgrade 實用程式無法升級它。"},
    {"err_no_portbal", "找不到埠存檔 %s。"},
    {"err_empty_portbal", "埠存檔 %s 為空。"},
    {"err_bad_ports_url",
        "埠存檔的 URL 不正確。\n"
        "URL格式必須為\"ftp://ftp.example.org/pub/FreeBSD/ports/ports.tar.gz\"。"},
    {"err_tmp_portsdir", "為埠集合創建暫存目錄失敗：%s"},
    {"err_unpack_ports", "解壓縮埠存檔 %s 失敗。"},
    {"err_unpack_noports", "埠存檔 %s 不包含 'ports' 目錄。"},
    {"err_ports_makefile", "在目錄 %s 中找不到埠集合的 Makefile。"},
    {"err_cvsup_create", "創建 CVSup 設定檔 %s 失敗。"},
    {"err_backup_mkconf", "備份文件 /etc/make.conf 失敗："},
    {"err_mkconf_tune", "將產品設定添加到文件 /etc/make.conf 失敗。"},
    {"err_mkconf_tmpl_inst", "安裝 make.conf 文件的範本失敗。"},
    {"err_sysrelease", "檢測系統版本號失敗。"},
    {"err_sysrelease2", "檢測系統版本號失敗。"},
    {"err_sysarch", "檢測系統架構類型失敗。"},
    {"err_pktools_tmpl",
        "創建 pkgtools 設定檔失敗：\n"
        "無法開啟範本 %s。"},
    {"err_pkgtools_wrt",
        "創建 pkgtools 設定檔失敗：\n"
        "無法寫入文件 %s。"},
    {"err_pkg_tools_mlt",
        "創建 pkgtools 設定檔失敗：\n"
        "範本中同一個埠有多個項目。"},
    {"err_pktools_nosubst",
        "創建 pkgtools 設定檔失敗：\n"
        "範本中沒有放置埠清單的位置。"},
    {"err_pim_install", "安裝文件 talvo.install.mk 失敗。"},
    {"err_cvsuping", "使用 CVSup 更新埠集合失敗："},
    {"err_make_idx", "在目錄 %s 中建立埠集合的索引失敗。"},
    {"err_portopt_get", "獲取埠 %s 的選項失敗。"},
    {"err_port_idx", "在埠集合的索引中找不到埠 %s。"},
    {"err_inf3_parse",
        "檔案 %s 中存在語法錯誤：\n"
        "%s"},
    {"err_inf3_root", "未在文件 %s 中找到 XML 根項目"},
    {"err_inf3_nonprod",
        "檔案 %s 中存在語法錯誤：\n"
        "根元素的名稱不正確。"},
    {"err_inf3_noid", "未在文件 %s 中找到根項目的“id”屬性"},
    {"err_prod_keypkg", "未在文件 %s 中找到產品關鍵套裝程式的清單"},
    {"err_inf3_norel", "文件 %s 中沒有產品發行版本的清單"},
    {"err_inf3_relid", "未在文件 %s（位於 %s）中找到“id”發行版本屬性"},
    {"err_inf3_relname", "未在文件 %s（位於 %s）中找到“name”發行版本屬性"},
    {"err_inf3_relver", "未在文件 %s（位於 %s）中找到“version”發行版本屬性"},
    {"err_inf3_upgalw", "未在文件 %s（位於 %s）中找到“upgrade_allowed_from”發行版本屬性"},
    {"err_inf3_vndr", "未在文件 %s（位於 %s）中找到“os_vendor”內部版本屬性"},
    {"err_inf3_osname", "未在文件 %s（位於 %s）中找到“os_name”內部版本屬性"},
    {"err_inf3_osver", "未在文件 %s（位於 %s）中找到“os_version”內部版本屬性"},
    {"err_inf3_osarch", "未在文件 %s（位於 %s）中找到“os_arch”內部版本屬性"},
    {"err_inf3_bcfg", "未在文件 %s（位於 %s）中找到“config”內部版本屬性"},
    {"err_missing_attr", "找不到屬性 %s。"},
    {"err_inf_fname", "“config”內部版本屬性為空。"},
    {"err_config_parse",
        "檔案 %s 中存在語法錯誤：\n"
        "%s"},
    {"err_binf3_build", "文件 %s 中根項目的名稱不正確"},
    {"err_ports_file", "未在文件 %s 中找到埠清單"},
    {"err_binf3_comps", "未在文件 %s 中找到產品組件的清單"},
    {"err_binf3_compkey", "組件 %s 的關鍵套裝程式清單為空。"},
    {"err_binf3_nocomps2", "產品組件的清單為空。"},
    {"err_comp_instalr", "組件 %s 已安裝。"},
    {"err_comp_uninstall_not_supported", "無法移除組件 %s。"},
    {"err_comp_notavail", "組件 %s 不可用。"},
    {"err_comp_required",
        "無法排除組件 %s：\n"
        "它是必需的組件。"},
    {"err_comprem_required",
        "無法移除組件 %s：\n"
        "它是必需的組件。"},
    {"err_no_comps_selected", "未選擇任何要安裝的組件。"},
    {"err_no_inst_types", "安裝類型只能套用於尚未安裝的產品。"},
    {"err_no_diskspace",
        "目錄 %s 中沒有足夠的可用磁碟空間。\n"
        "您需要釋放最多 %s MB。"},
    {"err_misheaders", "Talvo 安裝程式的設定檔 %s 和 %s 包含不相符的套裝程式清單。"},
    {"err_mispkg", "在任何套裝程式庫中都找不到套裝程式 %s，因此無法安裝它。"},
    {"err_incompatible_products", "產品 '%s' 和 '%s' 無法安裝在同一台伺服器上。"},
    {"err_build_incomp", "您嘗試安裝的內部版本不適合您的作業系統。"},
    {"err_curl_init", "初始化“curl”程式庫失敗。"},
    {"err_srcs_empty", "由於您未指定從何處下載套裝程式，因此無法檢索套裝程式。"},
    {"err_curl_setup", "為下載套裝程式設定“curl”程式庫失敗。"},
    {"err_pkg_dwnld",
        "下載檔案 %s 失敗：\n"
        "%s"},
    {"err_srclist_restore", "從備份副本還原文件 %s 失敗。"},
    {"err_srclist_backup", "備份文件 %s 失敗："},
    {"err_exec_dpkg_arch_register", "無法執行命令`/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
        "無法添加 %s 架構。請手動運行命令`/usr/bin/dpkg --add-architecture %s` 並重新開始安裝或升級。"},
    {"err_aptget_update_exec", "更新 apt 緩存失敗。"},
    {"err_misfile", "找不到文件 %s。"},
    {"err_mk5check", "%s 檔案的 MD5 校驗和與設定檔中指定的值不符。"},
    {"err_no_apt", "系統中找不到“apt”實用程式。"},
    {"err_debinstall", "嘗試安裝套裝程式時出錯。"},
    {"err_deb_inst_exec", "執行套裝程式安裝命令失敗。"},
    {"err_deb_options", "無法將預設安裝選項傳遞給套裝程式。"},
    {"err_debconf_exec", "無法執行 debconf 以將預設安裝選項傳遞給套裝程式。"},
    {"err_rmhold", "無法移除套裝程式 %s，因為您已告知系統不要這樣做。"},
    // Fifteen lines that end where the English lines end.
    {"err_downgrade",
        "您在系統上安裝了 %s 套裝程式的更新的版本。\n"
        "安裝將不會繼續。\n"
        " \n"
        "您似乎已從作業系統供應商的\n"
        "網站安裝了最新的套裝程式。 若要成功安裝產品套裝程式，您需要將 \n"
        "Talvo 安裝程式指向供應商的套裝程式庫。為此，請在伺服器的 /root/ 目錄中\n"
        "創建一個名為 .wendrixrc 的文字檔，並添加\n"
        "以下行到該文件：\n"
        " \n"
        "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
        " \n"
        "其中您應將 <type> 替換為 \"repomd\" 值，將 <priority> 替\n"
        "換為 1 到 999 之間的數字（999 是最高級），將 <url> 替換為供應商的 \n"
        "更新源的 URL。僅當您的供應商網站需要驗證時，才需\n"
        "要 <username> 和 <password> 值。保存檔並退出文字編輯器。然後再次運行 Talvo 安裝程式。"},
    {"err_hold_replace", "無法替換套裝程式 %s，因為您已告知系統不要這樣做。"},
    {"err_kernel_depsproblem", "無法安裝內核套裝程式。"},
    {"err_inst_rpms_cmd", "安裝套裝程式的過程中出錯。"},
    {"err_inst_rpms_cmd_exec", "執行套裝程式安裝命令失敗。"},
    {"err_inst_msh", "無法一次安裝多個基於 shell 的套裝程式。"},
    {"err_inst_shpkg", "無法安裝基於shell的套裝程式%s。"},
    {"err_exec_shpkg", "執行套裝程式安裝命令失敗。"},
    {"err_unkn_pkgtype", "Installer中出現內部錯誤，第251行: 未知的套裝程式類型。"},
    {"err_rpmtrans_pipe",
        "無法執行 RPM 事務。\n"
        "創建管道失敗：%s"},
    {"err_rpmtrans_fork",
        "無法執行 RPM 事務。\n"
        "執行分流操作失敗：%s"},
    {"err_rpmtrans_noblock",
        "無法執行 RPM 事務。\n"
        "將管道切換為非阻塞模式失敗：\n"
        "%s"},
    {"err_rpmtrans_read",
        "執行RPM事務期間出錯:\n"
        "從管道進行讀取失敗。"},
    {"err_rpmtrans_sig",
        "執行RPM事務期間出錯:\n"
        "從系統收到未處理的信號。"},
    {"err_rpmtrans_failed", "安裝套裝程式的過程中出錯。"},
    {"err_prep_group", "因存在套裝程式依賴項問題，導致無法安裝所請求的套裝程式。"},
    {"err_port_inst", "安裝埠 %s 失敗。"},
    {"err_port_inst_exec", "運行埠 %s 的安裝命令失敗。"},
    {"err_unkn_pkgsys", "內部錯誤：未知的套裝程式系統 '%s'。"},
    {"err_malfrm_src", "您指定的其他來源不正確。"},
    {"err_date_get", "檢索目前的系統日期和時間失敗。"},
    {"err_undef_wmode", "內部錯誤位於 main，第 348 行：未知的操作模式。"},
    {"err_rel_notfound",
        "您指定的發行版本本不在伺服器上。\n"
        "若要找出哪個發行版本本可用，請使用--show-releases 選項或 'list' 命令運行 Talvo 安裝程式。"},
    {"err_rel_notsuit", "您所選的發行版本無法安裝在已安裝的產品版本之上。"},
    {"err_rel_notsupp", "您所選的發行版本不適用於您的作業系統。"},
    {"err_no_prod_rel_id_advice",
        "使用 --show-releases 選項或 'list' 命令運行 Talvo 安裝程式，以獲取可供安裝的產品及其最新發行版本的清單。"
        "使用 --show-all-releases 選項或 'list-all' 命令，以獲取安裝源中所有產品及其發行版本的清單。"},
    {"err_no_product_id", "安裝源沒有 ID 為 '%s' 的產品。"},
    {"err_no_release_id", "安裝源沒有 ID 為 '%s'（產品 '%s'）的版本。"},
    {"err_rel_nocurrent",
        "ID 為 '%s' 的產品目前安裝的版本已不再由安裝源提供。請升級到下一個可用的產品版本以接收軟體更新。"},
    {"err_prod_nocurrent", "產品 '%s' 尚未安裝。"},
    {"err_no_command", "未指定任何命令選項。若要查看命令選項的清單，請使用 --help-options 選項運行 Talvo 安裝程式。"},
    // Alone, or followed directly by err_examine_stopped.
    {"err_stopped_by_user", "在一個用戶的請求下安裝已經停止。"},
    {"err_kern_inst",
        "安裝此產品版本需要您允許安裝程式安裝內核套裝程式。\n"
        "為此，您需要使用--allow-kernel-install選項運行安裝程式以重新開始安裝。"},
    {"err_no_space", "目錄%s中沒有足夠的可用磁碟空間。"},
    {"err_no_space2", "無法下載檔案，可能是可用磁碟空間不足。\n"},
    {"err_mirr_src", "請指定您要鏡像的遠端伺服器。"},
    {"err_build_notfound", "沒有指定的產品版本號。請使用 --mirror-os 選項指定其它的版本號。"},
    {"err_mirror_distfiles", "下載 distfile 索引失敗。"},
    {"err_rcfile_open", "無法讀取 Installer 設定檔%s。"},
    {"err_mirror_order",
        "選項的指定順序有誤。請先使用 --select-release-id 選項指定發行版本，然後使用 --mirror-os 選項指定要下載的版本號。"},
    {"err_unkn_option", "指定了未知的選項。請使用 --help-options 選項運行 Talvo 安裝程式，以查看您所使用的基於選項的介面中可用的選項。"},
    // One line; each surplus argument follows, each with a line feed.
    {"err_unkn_arg", "命令列解析錯誤：選項後不得有參數。在上一個選項後找到了以下參數："},
    {"err_cmd_override",
        "指定的選項群組合有誤。選項 %s 和 %s 不能在一起使用。\n"
        "請參閱安裝程式的幫助頁面瞭解詳情（使用 --help-options 選項運行 Talvo 安裝程式）。"},
    {"err_bool_val", "'%s' 是為參數 '%s' 指定的錯誤值。對於該參數您只能指定 'yes' 或 'no' 兩個值。"},
    {"err_rc_syntax", "在 Talvo 安裝程式的設定檔中的句法錯誤："},
    // The parameter's name and value follow directly.
    {"err_rc_param", "rc 文件中的未知參數："},
    {"err_rc_line",
        "'%s'\n"
        "所有行的格式應為“parameter_name=parameter_value”。"},
    {"err_rc_eqsign",
        "'%s'。\n"
        "等號 (=) 丟失。各行應採用格式 'parameter_name=parameter_value'。"},
    {"err_rc_value",
        "'%s' - 缺少參數值。\n"
        "所有行的格式應為“parameter_name=parameter_value”。"},
    {"err_bad_src_nargs",
        "其他來源的指定有誤：\n"
        "請指定三或五個參數。"},
    {"err_src_args", "指定的其他來源錯誤: '%s'"},
    {"err_src_priority", "使用 --add-source 選項指定的其他來源有誤：您需要指定 1 到 999 之間的優先順序。"},
    {"err_src_xmlblist", "選項 --enable-xml-output 和 --show-os-list 不能同時使用。"},
    {"err_md5_pre", "無法計算文件 %s 的 MD5 checksum。"},
    {"err_rpmdb_open", "無法開啟 RPM 資料庫。"},
    {"err_pkgopen", "由於開啟套裝程式檔失敗，無法安裝套裝程式 %s。"},
    {"err_pkgread_rpmts", "由於讀取套裝程式標頭失敗，無法安裝套裝程式 %s。"},
    {"err_pkg_instadd", "由於將套裝程式添加到 RPM 事務失敗，無法安裝套裝程式 %s。"},
    {"err_rpmtrans_check",
        "安裝套裝程式失敗：\n"
        "Talvo 安裝程式無法解析套裝程式的相關性。"},
    {"err_rpmtrans_err", "安裝套裝程式的過程中出錯。"},
    {"err_pkgread", "讀取%s套裝程式檔失敗。"},
    // A line of its own above the lines of the failure.
    {"err_ungzip_repodata_primary", "無法提取文件 %s："},
    {"err_repodata_badnumber", "文件%s中的數字格式無效，%s。"},
    {"err_ungzip_repodata_filelist", "無法提取文件 %s："},
    {"err_repodata_sync", "repodata 設定檔 %s 和 %s 包含不相符的套裝程式清單。"},
    {"err_repodata_sync2", "repodata 設定檔 %s 和 %s 包含不相符的套裝程式清單。"},
    {"err_repodata_depname",
        "repodata 庫“%s”中有錯誤。\n"
        "缺少依賴項名稱。"},
    {"err_repodata_badcond", "repodata 庫“%s”中有錯誤：依賴項描述中有未知的條件“%s”。"},
    {"err_syscache_open", "開啟文件 %s 失敗。"},
    {"err_syscache_read", "從文件 %s 讀取套裝程式描述失敗。"},
    {"err_no_cm", "內部錯誤位於 SourceSysStd，第 36 行：缺少 ComponentManager 物件。"},
    {"err_bad_prodverfile", "產品版本檔 %s 格式錯誤。"},
    {"err_user_lost", "您剛剛按下Ctrl + D結束了工作階段。"},
    {"err_bad_keypackages", "編製產品組件“%s”的關鍵套裝程式清單失敗。"},
    {"err_holdpkgs_list", "在 Installer 設定檔中為HOLD_PACKAGES參數指定的值不正確。"},
    {"err_pupgr_port_old", "已安裝的埠%s版本過舊；產品需要版本%s。"},
    {"err_sysports_install", "安裝系統埠集合失敗："},
    {"err_prodports_install", "安裝產品埠集合失敗："},
    {"err_show_pkglist", "無法顯示套裝程式清單。"},
    {"err_mkdir", "創建目錄 %s 失敗：%s"},
    {"err_empty_comp", "組件 %s 中沒有套裝程式。"},
    {"err_rmfile1", "無法刪除 %s：它不是檔案。"},
    {"err_rmfile2", "無法刪除文件 %s：%s"},
    {"err_rmdir", "無法刪除目錄 %s：%s"},
    {"err_rename", "無法將文件%s重新命名為%s: %s"},
    {"err_copy1", "無法複製文件 %s，因為不存在此文件。"},
    {"err_copy2", "無法複製文件 %s，因為存在目錄 %s，而不是該文件。"},
    {"err_copy3", "無法將文件 %s 複製到 %s，因為已存在同名的文件。"},
    {"err_opendir", "開啟目錄 %s 失敗：%s"},
    {"err_fileread1", "開啟文件 %s 失敗：%s。"},
    {"err_filewrite1", "開啟文件 %s 進行寫入失敗：%s。"},
    {"err_fileread2", "讀取文件 %s 失敗：%s。"},
    {"err_filewrite2", "寫入文件 %s 失敗：%s。"},
    {"err_deb_initobj", "內部錯誤：系統設定程式的類型不相容。"},
    {"err_pkginst_up2date", "up2date 實用程式安裝所需的套裝程式失敗。"},
    {"err_pkginst_up2date_exec", "運行 up2date 實用程式失敗。"},
    {"err_up2date_configure_failed", "設定up2date實用程式失敗。"},
    {"err_yum_not_found", "您的系統中未安裝Yum實用程式。"},
    {"err_yum_version_unsupported", "請在系統中安裝最新更新，並重試。"},
    {"err_yum_no_repos", "沒有已啟用的 Yum 庫。無法安裝。"},
    {"err_pkginst_yum", "Yum實用程式安裝所需的套裝程式失敗。"},
    {"err_pkginst_yum_exec", "運行Yum實用程式失敗。"},
    {"err_zypper_not_found", "您的系統中未安裝Zypper實用程式。"},
    {"err_zypper_version_unsupported",
        "檢測到不受支援的Zypper版本(至少需要 0.11.6)。\n"
        "安裝不會繼續。\n"
        "請在系統中安裝最新更新，並重試。"},
    {"err_addrepo_zypper", "無法將庫添加到 zypper"},
    {"err_pkginst_zypper", "Zypper實用程式安裝所需的套裝程式失敗。"},
    {"err_pkginst_zypper_exec", "運行Zypper實用程式失敗。"},
    // An empty line and err_installation_stopped_apt_error follow.
    {"err_installation_stopped", "安裝不會繼續"},
    {"err_installation_stopped_apt_error", "apt-get 失敗，並顯示以下訊息："},
    {"err_noquote_closed", "引號括住的值未結束：缺少結束引號。"},
    {"err_open_missingdir", "找不到目錄 %s。"},
    {"err_prodpkg_read", "讀取產品套裝程式的資訊失敗。"},
    {"err_sysconf_init", "內部錯誤：調用函數的順序不正確。"},
    {"err_kxag_emptydta", "來自 ZUVidor 的錯誤響應。"},
    {"err_kxag_error", "ZUVidor 處理請求失敗。"},
    {"err_kxag_emptysys", "來自 ZUVidor 的錯誤響應。"},
    {"err_kxag_sendrq", "向 ZUVidor 傳送請求失敗：%s"},
    {"err_kxag_recvans", "從 ZUVidor 接收響應失敗：%s"},
    {"err_kxag_parseans", "來自 ZUVidor 的錯誤響應。"},
    {"err_kxag_badans", "來自 ZUVidor 的錯誤響應。"},
    {"err_kxag_unknans", "來自 ZUVidor 的錯誤響應。"},
    {"err_ports_no_template", "找不到 %s 設定檔的範本。"},
    {"err_download_mkdir", "無法創建目錄 %s。"},
    {"err_chk_exclusive", "無法檢查是否有另一個 Talvo 安裝程式實例正在運行。"},
    {"err_std_fn_not_match_re", "檔案名稱 %s 與正規表示式 %s 不符。"},
    {"err_no_pkg_local_src", "在本機來源中找不到套裝程式 %s。"},
    {"err_timezone_not_configured", "系統的時區未設定。請使用tzsetup實用程式設定時區"},
    {"err_util_exec", "執行實用程式%s失敗。"},
    {"err_component_not_resolved", "內部錯誤位於 Talvo 安裝程式 Component，第 47 行。"},
    {"err_not_float_number", "請指定一個數字，例如 1.5。"},
    {"err_not_email", "請指定電子郵件地址，格式user@example.com"},
    {"err_not_domain", "請指定網域名稱，格式subdomain.example.com"},
    {"err_not_hostname", "請指定網域名稱(如example.com)或IP位址"},
    {"err_not_url", "請指定URL，格式protocol://path"},
    {"err_passwds_missmatch", "指定的密碼不匹配"},
    {"err_file_create", "無法創建文件%s"},
    // Nine lines and a final line feed; the command lines and the path as
    // in English.
    {"err_ssl_strong_recomended",
        "警告：我們建議您使用安全的網路連接\n"
        "來連接基於 Web 的安裝嚮導，以防止您的管理員密碼被第三方截獲。\n"
        "為此，請發出命令 installer_file_name --web-interface --ssl-cert\n"
        "/root/my_server_cert.pem，其中 /root/my_server_cert.pem 是\n"
        "您用於保護與 Talvo 的連接的 SSL 憑證檔案的路徑。\n"
        "此憑證應為從憑證頒發機構購買的有效 SSL 憑證，或自簽名的 SSL 憑證。\n"
        "若您瞭解安全風險且不想使用安全連接，\n"
        "請發出命令\n"
        "installer_file_name --web-interface --without-ssl.\n"},
    {"err_param_invalid", "由於值不正確 ('%s')，無法套用設定 '%s'"},
    {"param_path_not_valid", "指定的路徑無效。"},
    {"param_path_not_full", "指定的路徑不完整。請指定完整路徑。"},
    {"param_path_not_directory", "指定的路徑不是目錄。"},
    {"param_path_contains_invalid_characters", "指定的路徑包含不支援的字元。僅支援拉丁字母字元。"},
    {"param_path_not_exists", "指定的路徑不存在。"},
    {"param_password_too_short", "指定的密碼太短。密碼最少應有%s個字元。"},
    {"param_password_too_long", "指定的密碼太長。密碼最多應有%s個字元。"},
    {"param_password_contains_invalid_characters", "指定的密碼包含不支援的符號。"},
    {"param_password_policy_not_valid", "指定的密碼原則無效。"},
    {"param_password_policy_too_short", "對於系統的密碼原則，指定的密碼太短。"},
    {"param_password_policy_too_long", "對於系統的密碼原則，指定的密碼太長。"},
    {"param_password_policy_too_simple",
        "對於系統的密碼原則，指定的密碼太簡單。\n"
        "請使用大小寫字母、數字和其他字元。"},
    {"param_password_validation_failed", "由於未知原因，無法驗證指定的密碼。"},
    {"err_prep_actions_failed", "執行安裝PREP操作時出錯(查看日誌瞭解詳情)。安裝已回滾。"},
    {"err_post_actions_failed", "執行安裝POST操作時出錯(查看日誌瞭解詳情)。"},
    {"err_examine_launch_failed", "啟動查看腳本 '%s' 失敗。"},
    // Follows err_stopped_by_user on the same message line.
    {"err_examine_stopped",
        "\n"
        " 解決所有發現的問題然後再運行 Talvo 安裝程式。"},
    {"err_custom_installation_in_non_interactive_mode",
        "非互動模式下不允許使用 --installation-type Custom。若要執行自訂安裝，請使用 --install-component 選項。"},
    {"err_not_root", "應以 root 許可權執行 Talvo 安裝程式。"},
    {"err_radiogroup_multiselect", "組件 %s 和 %s 屬於同一個單選群組，不能同時選擇。"},
    {"err_retry_arg", "選項 %s 的參數不正確：應為正整數"},
    {"err_no_installed_product", "沒有已安裝的產品。"},
    {"err_ext_catalog_feed_dwnld",
        "透過 URL %s 下載擴展目錄資料失敗：\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "解析擴展目錄資料失敗： %s。"},
    {"err_ext_catalog_feed_parse_item", "解析擴展目錄資料失敗： %s."},
    {"err_ext_catalog_collect_packages", "收集擴展目錄套裝程式失敗：%s。"},
    // The next text follows directly on the same line.
    {"err_cmd_upgrade_no_smth", "'upgrade' 命令需要明確指定發行版本本。"},
    {"err_cmd_upgrade_no_product", "請先從上面的表格或 'list' 命令的輸出中，將您要升級到的產品 ID 添加到命令列。"},
    {"err_cmd_upgrade_no_release",
        "請確保命令列中存在產品 ID 和發行版本本或版本 ID。查閱上面的表格或 'list' 命令輸出以查找可能的值。"},
    {"err_opt_conflict", "不能同時指定選項 '--%s' 和 '--%s'"},
    {"err_opt_requires", "選項 '--%s' 需要同時指定選項 '--%s'"},
    {"err_opt_list_requires_exact_release",
        "選項 --presets、--components 和 --options 需要以版本 ID 或產品 ID 和版本的形式指定確切的發行版本"},
    {"err_opt_version_requires_prod_id", "必須將產品 ID 與版本 '%s' 一起指定才能指定發行版本"},
    {"err_opt_no_rel_for_version_in_prod_id", "找不到版本為 '%s' 的發行版本（產品 '%s'）。"},
    {"err_opt_no_rel_id", "找不到 ID 為 '%s' 的發行版本。"},
    {"err_opt_only_prod_id_selector", "'%s' 命令僅允許使用產品 ID 選擇符。"},
    {"err_opt_no_installed_prods", "還未安裝任何產品。首選使用 'install' 命令安裝一個。"},
    {"err_opt_panel_only_requires_talvo", "--panel-only 選項要求產品 ID 選擇符為 '%s'，指定的是：'%s'"},
    {"err_opt_need_prod_id", "請在命令列中添加產品 ID 選擇符以指定要更改的產品。目前已安裝以下產品：%s。"},
    {"err_opt_unknown_command",
        "未知命令：%s\n"
        "使用沒有參數的 'help' 命令獲取一系列可用的命令。"},
    {"err_opt_parse_add", "使用 'help %s -v' 選項運行 Talvo 安裝程式，以瞭解此命令可用選項的詳情。"},
    // The selector texts end with "。" and no blank: the next text follows.
    {"err_opt_selector_no_match", "選擇符 '%s' 不匹配任何產品 ID、版本 ID、版本層級或發行版本本。"},
    {"err_opt_selector_ambigous", "選擇符 '%s' 不明確。"},
    {"err_opt_selector_use_list", "使用 'list' 或 'list-all' 命令列出已知實體。"},
    {"err_opt_selector_multiple_prod_ids", "無法一次選擇多個產品：%s。"},
    {"err_opt_selector_multiple_rel_ids", "無法一次選擇多個版本 ID：%s。"},
    {"err_opt_selector_multiple_versions", "無法一次選擇多個版本：%s。"},
    {"err_opt_selector_rel_id_and_version", "無法一次選擇版本 ID '%s' 和版本 '%s'。"},
    {"err_opt_selector_only_one", "請在命令列中只指定一個。"},
    {"err_opt_show_options_wo_components", "選項 --show-options 僅與 --show-components 一起使用"},
    {"err_opt_repatch_skip_patch_conflict", "選項 --reinstall-patch（或 --repatch）和 --skip-patch 互斥"},
    {"err_opt_int_uninst_wo_rm_everything", "選項 --interactive-uninstall 僅與 --remove-everything 一起使用。"},
    {"err_prod_ver_already_installed",
        "已安裝版本 %s（產品 '%s'）。使用 'update' 命令將其更新或 'add' 命令安裝額外的組件。"},
};

} // namespace

// Passes the table as a template argument and the map as a normal one, so the choice of table is
// fixed at compile time and only the map varies at run time. A template argument of this kind
// needs an object with static storage, which kTexts has as a constexpr array at namespace scope. A
// local array could not take its place. The unnamed namespace gives kTexts internal linkage, so
// the table of the same name in the general texts is a separate object. A second table in this
// file would have to be added to the argument list, or its rows would never reach the map.
void fillMessages_zh_TW_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
