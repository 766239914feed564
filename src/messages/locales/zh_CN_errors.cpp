/*
 * Supplies the Simplified Chinese error texts as one compile-time table of key and text pairs, and
 * merges that table into the message map the caller passes in. Nothing is formatted here: the
 * placeholders stay in the stored text, and the code that looks a key up supplies the values. The
 * table and the fill function depend on each other only through the table's name, so a new error
 * text needs just a new row. Not every key starts with err_: the checks on paths and passwords use
 * param_ keys, and some err_ keys live in the general texts instead.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Simplified Chinese texts of the errors that operations raise. Every text
// keeps the placeholders of the English text; where the English text ends with
// a full stop or a colon and a blank, the Chinese one ends with the full-width
// mark, and what the caller joins to it follows directly.

namespace {

// Values are matched to %s by position, so a translation must keep their order even where Chinese
// grammar prefers another. In err_no_release_id the release ID comes first, and the product
// follows in parentheses to allow that. A value needed twice has two placeholders:
// err_dpkg_arch_register takes the architecture once for the sentence and once for the command.
// Adjacent literals join with nothing between them, so a line breaks only at a written \n;
// err_no_prod_rel_id_advice spans two literals yet stays one line. A comma lost between key and
// text would fuse them into one string.
constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "逗号分隔的列表格式错误。\n"
        "指定包含空格的值时，\n"
        "请将值括在双引号中。"},
    {"err_bad_component", "组件描述不正确：缺少组件名称。"},
    // The character references stay as they are, as in the English texts.
    {"err_no_debpartver", "DebVersion 中出现内部错误，第 &lt;line number&gt; 行"},
    {"err_exec_pipefail", "无法执行外部命令：pipe() 操作失败。"},
    {"err_exec_forkfail", "无法执行外部命令：fork() 操作失败。"},
    {"err_exec_systemfail", "无法执行外部命令：system() 操作失败。"},
    {"err_exec_execfail", "无法执行外部命令：exec() 操作失败。"},
    {"err_exec_pipenoblock", "无法将所执行进程的管道切换到非阻塞模式。"},
    {"err_exec_pipenoread", "无法读取所执行进程的输出："},
    {"err_exec_signal", "所执行的进程由于收到系统发出的未处理信号而终止。"},
    {"err_exec_cmd_not_found", "无法执行外部命令 %s：找不到命令"},
    {"err_empty_output", "未从 %s 实用程序收到任何数据。"},
    {"err_lock_get", "由于系统错误，无法锁定文件 &lt;file name&gt;。"},
    {"err_lock_locked", "Talvo 安装程序已在运行。"},
    {"err_lock_file", "由于系统错误，无法锁定文件 %s：%s"},
    {"err_lock_shutdown", "无法解锁文件 %s"},
    {"err_bad_semnum", "尝试锁定文件时出错。Lock 中出现错误，第 .. 行"},
    {"err_lock_failed", "无法锁定文件 %s：%s"},
    {"err_unlock_failed", "无法解锁文件 %s：%s"},
    {"err_lock_test", "无法检查文件 %s 是否已锁定：%s"},
    {"err_non_digit", "数字格式无效。"},
    {"err_vendor_define", "无法检测操作系统的供应商。"},
    {"err_opsys_define",
        "无法检测操作系统。\n"
        "Talvo 安装程序可能不支持该操作系统。"},
    {"err_define_osversion", "无法检测操作系统的版本。"},
    {"err_define_os_unameversion", "无法从 uname 实用程序的输出检测操作系统的版本。"},
    {"err_define_osarch", "无法检测系统体系结构类型："},
    {"err_bad_pkgtag", "Talvo 安装程序的配置文件中有错误。"},
    {"err_basepkg_noread", "内部错误：程序包类别不支持 readInfo() 方法"},
    {"err_cache_pkgvers", "程序包描述中缺少版本号。"},
    {"err_cache_semicolon", "程序包描述中的条目格式错误：第二个字符不是冒号。"},
    {"err_cache_shortline",
        "程序包描述格式错误：\n"
        "其中一行太短，不能作为描述。"},
    {"err_cache_multitag", "程序包描述中有重复的条目。"},
    {"err_cache_descend", "程序包描述格式错误。"},
    {"err_cache_unexpend", "文件不完整"},
    {"err_self_upgrade_no_md5sum", "无法下载新 Talvo 安装程序二进制文件的 MD5 校验和。"},
    {"err_selfupg_avail_ver_too_low", "下载的版本 %s 不适合安装您所选的产品。"},
    {"err_unable_to_satisfy_version", "服务器上找不到所需的版本 '%s'。这可能是由于安装源的配置错误造成的。"},
    // The reason of the failure follows the full-width colon directly.
    {"err_self_upgrade_failed", "无法获取 Talvo 安装程序的所需版本："},
    {"err_deps_nochance", "由于程序包依赖项问题，无法安装所选组件。"},
    {"err_bad_deps", "由于程序包依赖项问题，无法安装所选组件。"},
    {"err_deps_badpkg", "在从系统中移除程序包 %s 之前，无法继续安装。"},
    {"err_deps_resolve_build", "无法安装程序包“%s”。"},
    // The dependency first, the package that requires it second.
    {"err_deps_install_build",
        "无法解析依赖项“%s”，\n"
        " 程序包“%s”需要该依赖项。"},
    {"err_get_port_version", "无法确定 port %s 的版本。"},
    {"err_port_makefile", "无法从 port %s 的 Makefile 中读取 port 版本"},
    {"err_pkg_readinfo", "无法读取程序包信息：数据意外结束。"},
    {"err_open_port_makefile", "无法打开文件 %s/Makefile。"},
    {"err_port_mk_options", "无法读取 port %s 的选项。"},
    {"err_port_mk_options_file", "无法读取 port 选项文件 %s。"},
    {"err_port_bad_option", "选项 '%s' 不是 port %s 的选项。"},
    {"err_options_write", "无法将 port 选项写入文件 %s。"},
    {"err_bad_regexp", "无法编译正则表达式“%s”：%s"},
    {"err_bad_match_arg", "Installer 内部错误。指定了 NULL 参数，而不是文本字符串 (Regexp:match()，第 31 行)。"},
    {"err_regexp_nomem", "匹配正则表达式时系统内存不足。"},
    {"err_bad_subexpr", "无法调用 getNumSubexpr 函数：此函数只接受支持子表达式的正则表达式。"},
    {"err_bad_subexpr2", "无法调用 matchSub 函数：此函数只接受支持子表达式的正则表达式。"},
    {"err_regexp_nomem2", "使用正则表达式搜索时系统内存不足。"},
    {"err_bad_submatch", "无法调用 getMatch 函数：此函数只接受支持子匹配的正则表达式。"},
    {"err_badmatch", "无法调用 getMatch 函数：之前未成功执行搜索。"},
    {"err_rpm_read_config", "无法初始化 RPM 库。"},
    {"err_deb_info_brief",
        "无法检索系统中已安装程序包的信息：\n"
        "无法读取 dpkg-query 实用程序的输出。"},
    {"err_deb_info_apt_cache", "无法从 apt 存储库检索 %s 程序包的信息。"},
    {"err_pkg_info_brief",
        "无法检索系统中已安装程序包的信息：\n"
        "无法读取 pkg_info 实用程序的输出。"},
    {"err_rpm_info_brief",
        "无法检索系统中已安装程序包的信息：\n"
        "无法读取 rpm 实用程序的输出。"},
    // Added above the lines of the error caught: ends with a full-width colon.
    {"err_rpm_info_full", "无法检索系统中已安装程序包的详细信息："},
    {"err_rpm_info_full_read",
        "无法检索系统中已安装程序包的详细信息：\n"
        "无法打开 rpm 实用程序的输出。"},
    {"err_rpm_info_full_read_done",
        "无法检索系统中已安装程序包的详细信息：\n"
        "无法读取 rpm 实用程序的输出。"},
    {"err_msi_info_brief",
        "无法检索系统中已安装程序包的信息：\n"
        "无法读取已安装 MSI 程序包的列表。"},
    {"err_spsepval",
        "行“%s”中有语法错误：\n"
        "应使用空格分隔各个值。"},
    {"err_empty_version", "未指定版本。Version 中出现错误，第 91 行。"},
    {"err_unkn_comp_status", "为产品组件分配了未知的代码。"},
    {"err_pupgr_no_port", "port %s 未安装，因此 portupgrade 实用程序无法升级它。"},
    {"err_no_portbal", "找不到 ports 归档 %s。"},
    {"err_empty_portbal", "ports 归档 %s 为空。"},
    {"err_bad_ports_url",
        "ports 归档的 URL 不正确。\n"
        "URL 必须类似于 \"ftp://ftp.example.org/pub/FreeBSD/ports/ports.tar.gz\"。"},
    {"err_tmp_portsdir", "无法为 ports 集合创建临时目录：%s"},
    {"err_unpack_ports", "无法解压 ports 归档 %s。"},
    {"err_unpack_noports", "ports 归档 %s 不包含 'ports' 目录。"},
    {"err_ports_makefile", "在目录 %s 中找不到 ports 集合的 Makefile。"},
    {"err_cvsup_create", "无法创建 CVSup 配置文件 %s。"},
    {"err_backup_mkconf", "无法备份文件 /etc/make.conf："},
    {"err_mkconf_tune", "无法将产品设置添加到文件 /etc/make.conf。"},
    {"err_mkconf_tmpl_inst", "无法安装 make.conf 文件的模板。"},
    {"err_sysrelease", "无法检测系统发行版号。"},
    {"err_sysrelease2", "无法检测系统发行版号。"},
    {"err_sysarch", "无法检测系统体系结构类型。"},
    {"err_pktools_tmpl",
        "无法创建 pkgtools 配置文件：\n"
        "无法打开模板 %s。"},
    {"err_pkgtools_wrt",
        "无法创建 pkgtools 配置文件：\n"
        "无法写入文件 %s。"},
    {"err_pkg_tools_mlt",
        "无法创建 pkgtools 配置文件：\n"
        "模板中包含同一个 port 的多个条目。"},
    {"err_pktools_nosubst",
        "无法创建 pkgtools 配置文件：\n"
        "模板中没有 port 列表的位置。"},
    {"err_pim_install", "无法安装文件 talvo.install.mk。"},
    {"err_cvsuping", "无法使用 CVSup 更新 ports 集合："},
    {"err_make_idx", "无法在目录 %s 中构建 ports 集合的索引。"},
    {"err_portopt_get", "无法获取 port %s 的选项。"},
    {"err_port_idx", "在 ports 集合的索引中找不到 port %s。"},
    {"err_inf3_parse",
        "文件 %s 中有语法错误：\n"
        "%s"},
    {"err_inf3_root", "在文件 %s 中找不到 XML 根元素"},
    {"err_inf3_nonprod",
        "文件 %s 中有语法错误：\n"
        "根元素的名称不正确。"},
    {"err_inf3_noid", "在文件 %s 中找不到根元素的“id”属性"},
    {"err_prod_keypkg", "在文件 %s 中找不到产品关键程序包的列表"},
    {"err_inf3_norel", "文件 %s 中没有产品发行版本的列表"},
    {"err_inf3_relid", "在文件 %s 的 %s 处找不到发行版本属性“id”"},
    {"err_inf3_relname", "在文件 %s 的 %s 处找不到发行版本属性“name”"},
    {"err_inf3_relver", "在文件 %s 的 %s 处找不到发行版本属性“version”"},
    {"err_inf3_upgalw", "在文件 %s 的 %s 处找不到发行版本属性“upgrade_allowed_from”"},
    {"err_inf3_vndr", "在文件 %s 的 %s 处找不到内部版本属性“os_vendor”"},
    {"err_inf3_osname", "在文件 %s 的 %s 处找不到内部版本属性“os_name”"},
    {"err_inf3_osver", "在文件 %s 的 %s 处找不到内部版本属性“os_version”"},
    {"err_inf3_osarch", "在文件 %s 的 %s 处找不到内部版本属性“os_arch”"},
    {"err_inf3_bcfg", "在文件 %s 的 %s 处找不到内部版本属性“config”"},
    {"err_missing_attr", "找不到属性 %s。"},
    {"err_inf_fname", "内部版本属性“config”为空。"},
    {"err_config_parse",
        "文件 %s 中有语法错误：\n"
        "%s"},
    {"err_binf3_build", "文件 %s 中根元素的名称不正确"},
    {"err_ports_file", "在文件 %s 中找不到 port 列表"},
    {"err_binf3_comps", "在文件 %s 中找不到产品组件的列表"},
    {"err_binf3_compkey", "组件 %s 的关键程序包列表为空。"},
    {"err_binf3_nocomps2", "产品组件的列表为空。"},
    {"err_comp_instalr", "组件 %s 已安装。"},
    {"err_comp_uninstall_not_supported", "无法移除组件 %s。"},
    {"err_comp_notavail", "组件 %s 不可用。"},
    {"err_comp_required",
        "无法排除组件 %s：\n"
        "它是必需组件。"},
    {"err_comprem_required",
        "无法移除组件 %s：\n"
        "它是必需组件。"},
    {"err_no_comps_selected", "未选择要安装的组件。"},
    {"err_no_inst_types", "安装类型只能应用于尚未安装的产品。"},
    {"err_no_diskspace",
        "目录 %s 中没有足够的可用磁盘空间。\n"
        "您需要释放最多 %s MB 的空间。"},
    {"err_misheaders", "Talvo 安装程序的配置文件 %s 和 %s 包含的程序包列表不匹配。"},
    {"err_mispkg", "在任何程序包存储库中都找不到程序包 %s，因此无法安装它。"},
    {"err_incompatible_products", "产品 '%s' 和 '%s' 不能安装在同一台服务器上。"},
    {"err_build_incomp", "您尝试安装的内部版本不适合您的操作系统。"},
    {"err_curl_init", "无法初始化“curl”库。"},
    {"err_srcs_empty", "由于未指定从何处下载程序包，因此无法检索程序包。"},
    {"err_curl_setup", "无法设置“curl”库以下载程序包。"},
    {"err_pkg_dwnld",
        "无法下载文件 %s：\n"
        "%s"},
    {"err_srclist_restore", "无法从备份副本还原文件 %s。"},
    {"err_srclist_backup", "无法备份文件 %s："},
    {"err_exec_dpkg_arch_register", "无法执行命令 `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register", "无法添加 %s 体系结构。请手动运行命令 `/usr/bin/dpkg --add-architecture %s`，然后重新启动安装或升级。"},
    {"err_aptget_update_exec", "无法更新 apt 缓存。"},
    {"err_misfile", "找不到文件 %s。"},
    {"err_mk5check", "%s 文件的 MD5 校验和与配置文件中指定的值不匹配。"},
    {"err_no_apt", "系统中找不到“apt”实用程序。"},
    {"err_debinstall", "尝试安装程序包时出错。"},
    {"err_deb_inst_exec", "无法执行程序包安装命令。"},
    {"err_deb_options", "无法将默认安装选项传递给程序包。"},
    {"err_debconf_exec", "无法执行 debconf 以将默认安装选项传递给程序包。"},
    {"err_rmhold", "无法移除程序包 %s，因为您已告知系统不要这样做。"},
    // Fifteen lines, the paragraphs wrapped by hand; the template line as in English.
    {"err_downgrade",
        "您的系统中安装了较新版本的程序包 \"%s\"。\n"
        "安装将不会继续。\n"
        " \n"
        "您似乎从操作系统供应商的站点安装了最新的程序包。\n"
        "要成功安装产品程序包，需要让 Talvo 安装程序\n"
        "指向供应商的程序包存储库。为此，请在服务器的\n"
        "/root/ 目录中创建一个名为 .wendrixrc 的文本文件，\n"
        "并在该文件中添加以下行：\n"
        " \n"
        "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
        " \n"
        "其中 <type> 应替换为 \"repomd\"，<priority> 应替换为 1 到 999 之间的数字\n"
        "（999 为最高优先级），<url> 应替换为供应商更新源的 URL。仅当供应商的\n"
        "站点要求身份验证时，才需要 <username> 和 <password> 的值。保存该文件\n"
        "并退出文本编辑器，然后再次运行 Talvo 安装程序。"},
    {"err_hold_replace", "无法替换程序包 %s，因为您已告知系统不要这样做。"},
    {"err_kernel_depsproblem", "无法安装内核程序包。"},
    {"err_inst_rpms_cmd", "安装程序包时出错。"},
    {"err_inst_rpms_cmd_exec", "无法执行程序包安装命令。"},
    {"err_inst_msh", "无法同时安装多个基于 shell 的程序包。"},
    {"err_inst_shpkg", "无法安装基于 shell 的程序包 %s。"},
    {"err_exec_shpkg", "无法执行程序包安装命令。"},
    {"err_unkn_pkgtype", "Installer 中出现内部错误，第 251 行：未知的程序包类型。"},
    {"err_rpmtrans_pipe",
        "无法执行 RPM 事务。\n"
        "无法创建管道：%s"},
    {"err_rpmtrans_fork",
        "无法执行 RPM 事务。\n"
        "无法执行 fork 操作：%s"},
    {"err_rpmtrans_noblock",
        "无法执行 RPM 事务。\n"
        "无法将管道切换到非阻塞模式：\n"
        "%s"},
    {"err_rpmtrans_read",
        "执行 RPM 事务时出错：\n"
        "无法从管道读取。"},
    {"err_rpmtrans_sig",
        "执行 RPM 事务时出错：\n"
        "收到系统发出的未处理信号。"},
    {"err_rpmtrans_failed", "安装程序包时出错。"},
    {"err_prep_group", "由于存在程序包依赖项问题，无法安装请求的程序包。"},
    {"err_port_inst", "无法安装 port %s。"},
    {"err_port_inst_exec", "无法运行 port %s 的安装命令。"},
    {"err_unkn_pkgsys", "内部错误：未知的程序包系统 '%s'。"},
    {"err_malfrm_src", "您指定的附加源不正确。"},
    {"err_date_get", "无法检索当前的系统日期和时间。"},
    {"err_undef_wmode", "main 中出现内部错误，第 348 行：未知的操作模式。"},
    {"err_rel_notfound",
        "服务器上不存在您指定的发行版本。\n"
        "要了解有哪些可用的发行版本，请使用 --show-releases 选项或 'list' 命令运行 Talvo 安装程序。"},
    {"err_rel_notsuit", "您选择的发行版本不能安装在已安装的产品版本之上。"},
    {"err_rel_notsupp", "您选择的发行版本不适用于您的操作系统。"},
    // Follows err_no_product_id or err_no_release_id on the next line.
    {"err_no_prod_rel_id_advice",
        "使用 --show-releases 选项或 'list' 命令运行 Talvo 安装程序，可获取可供安装的产品及其最新发行版的列表。使用 --show-all-releases 选项或 "
        "'list-all' 命令，可获取安装源中所有产品及其发行版的列表。"},
    {"err_no_product_id", "安装源中没有 ID 为 '%s' 的产品。"},
    {"err_no_release_id", "安装源中没有 ID 为 '%s' 的发行版（产品 '%s'）。"},
    {"err_rel_nocurrent", "安装源中不再提供 ID 为 '%s' 的产品的当前已安装版本。请升级到下一个可用的产品版本，以获得软件更新。"},
    {"err_prod_nocurrent", "产品 '%s' 尚未安装。"},
    {"err_no_command",
        "未指定命令选项。\n"
        "要获取命令选项的列表，请使用 --help-options 选项运行 Talvo 安装程序工具。"},
    // err_examine_stopped may follow directly.
    {"err_stopped_by_user", "在一个用户的请求下安装已经停止。"},
    {"err_kern_inst",
        "安装此产品版本需要允许 Installer 安装内核程序包。\n"
        "为此，需要使用 --allow-kernel-install 选项运行 Installer 来重新开始安装。"},
    {"err_no_space", "目录 %s 中没有足够的可用磁盘空间。"},
    {"err_no_space2", "无法下载文件，可能是由于可用磁盘空间不足。\n"},
    {"err_mirr_src", "请指定要镜像的远程服务器。"},
    {"err_build_notfound", "指定的产品内部版本不可用。请使用 --mirror-os 选项指定其他内部版本。"},
    {"err_mirror_distfiles", "无法下载 distfiles 索引。"},
    {"err_rcfile_open", "无法读取 Installer 的配置文件 %s。"},
    {"err_mirror_order", "选项的指定顺序错误。请先使用 --select-release-id 选项指定发行版本，然后使用 --mirror-os 选项指定要下载哪些内部版本。"},
    {"err_unkn_option", "指定了未知选项。使用 --help-options 选项运行 Talvo 安装程序，可查看您所使用的基于选项的界面中可用的选项。"},
    // One line: the first surplus argument follows the full-width colon.
    {"err_unkn_arg", "命令行解析错误：选项后不得有参数。在上一个选项后找到了以下参数："},
    {"err_cmd_override",
        "指定的选项组合错误：选项 %s 和 %s 不能一起使用。\n"
        "有关详细信息，请参阅安装程序的帮助页面（使用 --help-options 选项运行 Talvo 安装程序）。"},
    // The given value first, the parameter second; the accepted values stay English.
    {"err_bool_val", "指定了错误的值 '%s'（参数 '%s'）。此参数只能使用 'yes' 或 'no' 值。"},
    {"err_rc_syntax", "Talvo 安装程序的配置文件中有语法错误："},
    // The name and the value of the parameter follow the full-width colon.
    {"err_rc_param", "rc 文件中的未知参数："},
    {"err_rc_line",
        "'%s'\n"
        "所有行都应采用“parameter_name=parameter_value”格式。"},
    {"err_rc_eqsign",
        "'%s'。\n"
        "缺少等号 (=)，所有行都应采用 'parameter_name=parameter_value' 格式。"},
    {"err_rc_value",
        "'%s' - 缺少参数值。\n"
        "所有行都应采用“parameter_name=parameter_value”格式。"},
    {"err_bad_src_nargs",
        "附加源指定错误：\n"
        "它必须由 3 个或 5 个用逗号分隔的值组成。"},
    {"err_src_args", "附加源的指定不正确：'%s'"},
    {"err_src_priority", "使用 --add-source 选项指定的附加源不正确：需要指定 1 到 999 范围内的优先级。"},
    {"err_src_xmlblist", "选项 --enable-xml-output 和 --show-os-list 不能同时使用。"},
    {"err_md5_pre", "无法计算文件 %s 的 MD5 校验和。"},
    {"err_rpmdb_open", "无法打开 RPM 数据库。"},
    {"err_pkgopen", "无法安装程序包 %s，因为打开程序包文件失败。"},
    {"err_pkgread_rpmts", "无法安装程序包 %s，因为读取程序包头失败。"},
    {"err_pkg_instadd", "无法安装程序包 %s，因为将程序包添加到 RPM 事务失败。"},
    {"err_rpmtrans_check",
        "无法安装程序包：\n"
        "Talvo 安装程序无法解析程序包依赖项。"},
    {"err_rpmtrans_err", "安装程序包时出错。"},
    {"err_pkgread", "无法读取 %s 程序包文件。"},
    {"err_ungzip_repodata_primary", "无法解压文件 %s："},
    {"err_repodata_badnumber", "文件 %s 中的数字格式无效，%s。"},
    {"err_ungzip_repodata_filelist", "无法解压文件 %s："},
    {"err_repodata_sync", "repodata 配置文件 %s 和 %s 包含的程序包列表不匹配。"},
    {"err_repodata_sync2", "repodata 配置文件 %s 和 %s 包含的程序包列表不匹配。"},
    {"err_repodata_depname",
        "repodata 存储库“%s”中有错误。\n"
        "缺少依赖项名称。"},
    {"err_repodata_badcond", "repodata 存储库“%s”中有错误：依赖项描述中的条件“%s”未知。"},
    {"err_syscache_open", "无法打开文件 %s。"},
    {"err_syscache_read", "无法从文件 %s 读取程序包的描述。"},
    {"err_no_cm", "SourceSysStd 中出现内部错误，第 36 行：缺少 ComponentManager 对象。"},
    {"err_bad_prodverfile", "产品版本文件 %s 格式错误。"},
    {"err_user_lost", "您刚刚按 Ctrl + D 结束了会话。"},
    {"err_bad_keypackages", "无法编制产品组件“%s”的关键程序包列表。"},
    {"err_holdpkgs_list", "Installer 配置文件中为 HOLD_PACKAGES 参数指定的值不正确。"},
    {"err_pupgr_port_old", "已安装的 port %s 比产品所需的版本 %s 旧。"},
    {"err_sysports_install", "无法安装系统 ports 集合："},
    {"err_prodports_install", "无法安装产品 ports 集合："},
    {"err_show_pkglist", "无法显示程序包列表。"},
    {"err_mkdir", "无法创建目录 %s：%s"},
    {"err_empty_comp", "%s 组件中没有程序包。"},
    {"err_rmfile1", "无法删除 %s：它不是文件。"},
    {"err_rmfile2", "无法删除文件 %s：%s"},
    {"err_rmdir", "无法删除目录 %s：%s"},
    {"err_rename", "无法将文件 %s 重命名为 %s：%s"},
    {"err_copy1", "无法复制文件 %s，因为没有这样的文件。"},
    {"err_copy2", "无法复制文件 %s，因为 %s 是目录而不是文件。"},
    {"err_copy3", "无法将文件 %s 复制到 %s，因为已存在同名文件。"},
    {"err_opendir", "无法打开目录 %s：%s"},
    {"err_fileread1", "无法打开文件 %s：%s。"},
    {"err_filewrite1", "无法打开文件 %s 进行写入：%s。"},
    {"err_fileread2", "无法读取文件 %s：%s。"},
    {"err_filewrite2", "无法写入文件 %s：%s。"},
    {"err_deb_initobj", "内部错误：系统配置程序类型不兼容。"},
    {"err_pkginst_up2date", "up2date 实用程序无法安装所需的程序包。"},
    {"err_pkginst_up2date_exec", "无法运行 up2date 实用程序。"},
    {"err_up2date_configure_failed", "无法配置 up2date 实用程序。"},
    {"err_yum_not_found", "您的系统中未安装 Yum 实用程序。"},
    {"err_yum_version_unsupported", "请在系统中安装最新更新，并重试。"},
    {"err_yum_no_repos", "没有启用的 Yum 存储库。无法安装。"},
    {"err_pkginst_yum", "Yum 实用程序无法安装所需的程序包。"},
    {"err_pkginst_yum_exec", "无法运行 Yum 实用程序。"},
    {"err_zypper_not_found", "您的系统中未安装 Zypper 实用程序。"},
    {"err_zypper_version_unsupported",
        "检测到不受支持的 Zypper 版本（至少需要 0.11.6）。\n"
        "安装将不会继续。\n"
        "请在系统中安装最新更新，并重试。"},
    {"err_addrepo_zypper", "无法将存储库添加到 zypper"},
    {"err_pkginst_zypper", "Zypper 实用程序无法安装所需的程序包。"},
    {"err_pkginst_zypper_exec", "无法运行 Zypper 实用程序。"},
    // Joined: the first text, an empty line, the second, the message of apt-get.
    {"err_installation_stopped", "安装将不会继续"},
    {"err_installation_stopped_apt_error", "apt-get 失败，并显示以下消息："},
    {"err_noquote_closed", "带引号的值未闭合：缺少右引号。"},
    {"err_open_missingdir", "找不到目录 %s。"},
    {"err_prodpkg_read", "无法读取产品程序包的信息。"},
    {"err_sysconf_init", "内部错误：函数的调用顺序不当。"},
    {"err_kxag_emptydta", "ZUVidor 的响应不正确。"},
    {"err_kxag_error", "ZUVidor 无法处理请求。"},
    {"err_kxag_emptysys", "ZUVidor 的响应不正确。"},
    {"err_kxag_sendrq", "无法向 ZUVidor 发送请求：%s"},
    {"err_kxag_recvans", "无法从 ZUVidor 接收响应：%s"},
    {"err_kxag_parseans", "ZUVidor 的响应不正确。"},
    {"err_kxag_badans", "ZUVidor 的响应不正确。"},
    {"err_kxag_unknans", "ZUVidor 的响应不正确。"},
    {"err_ports_no_template", "找不到 %s 配置文件的模板。"},
    {"err_download_mkdir", "无法创建目录 %s。"},
    {"err_chk_exclusive", "无法检查是否有另一个 Talvo 安装程序实例正在运行。"},
    {"err_std_fn_not_match_re", "文件名 %s 与正则表达式 %s 不匹配。"},
    {"err_no_pkg_local_src", "在本地源中找不到程序包 %s。"},
    {"err_timezone_not_configured", "未配置系统时区。请使用 tzsetup 实用程序进行配置"},
    {"err_util_exec", "无法执行实用程序 %s。"},
    {"err_component_not_resolved", "Talvo 安装程序中出现内部错误，Component，第 47 行。"},
    {"err_not_float_number", "请指定一个数字，例如 1.5。"},
    {"err_not_email", "请按 user@example.com 格式指定电子邮件地址"},
    {"err_not_domain", "请按 subdomain.example.com 格式指定域名"},
    {"err_not_hostname", "请指定域名（例如 example.com）或 IP 地址"},
    {"err_not_url", "请按 protocol://path 格式指定 URL。"},
    {"err_passwds_missmatch", "指定的密码不匹配"},
    {"err_file_create", "无法创建文件 %s"},
    // Nine lines: the command breaks before the certificate path, as in English.
    {"err_ssl_strong_recomended",
        "警告：我们建议您通过安全连接来连接基于网页的安装向导，\n"
        "以防止您的管理密码被第三方截获。\n"
        "为此，请发出以下命令：\n"
        "installer_file_name --web-interface --ssl-cert\n"
        "/root/my_server_cert.pem，其中 /root/my_server_cert.pem 是用于保护\n"
        "与 Talvo 的连接的 SSL 证书文件的路径。该证书应该是从证书颁发机构\n"
        "购买的有效 SSL 证书，或者是自签名 SSL 证书。\n"
        "如果您了解安全风险并且不想使用安全连接，请发出以下命令：\n"
        "installer_file_name --web-interface --without-ssl.\n"},
    {"err_param_invalid", "无法应用设置 '%s'，因为值不正确 ('%s')"},
    {"param_path_not_valid", "指定的路径无效。"},
    {"param_path_not_full", "指定的路径不完整。请指定完整路径。"},
    {"param_path_not_directory", "指定的路径不是目录。"},
    {"param_path_contains_invalid_characters", "指定的路径包含不受支持的字符。仅支持拉丁字母字符。"},
    {"param_path_not_exists", "指定的路径不存在。"},
    {"param_password_too_short", "指定的密码太短。密码长度至少应为 %s 个字符。"},
    {"param_password_too_long", "指定的密码太长。密码长度不应超过 %s 个字符。"},
    {"param_password_contains_invalid_characters", "指定的密码包含不受支持的符号。"},
    {"param_password_policy_not_valid", "指定的密码策略无效。"},
    {"param_password_policy_too_short", "对于系统的密码策略，指定的密码太短。"},
    {"param_password_policy_too_long", "对于系统的密码策略，指定的密码太长。"},
    {"param_password_policy_too_simple",
        "对于系统的密码策略，指定的密码太简单。\n"
        "请使用大小写字母、数字和其他字符。"},
    {"param_password_validation_failed", "由于未知原因，无法验证指定的密码。"},
    {"err_prep_actions_failed", "执行安装 PREP 操作时出错（有关详细信息，请参阅日志）。安装已回滚。"},
    {"err_post_actions_failed", "执行安装 POST 操作时出错（有关详细信息，请参阅日志）。"},
    {"err_examine_launch_failed", "无法启动检查脚本“%s”。"},
    {"err_examine_stopped",
        "\n"
        " 解决所有发现的问题然后再运行 Talvo 安装程序。"},
    {"err_custom_installation_in_non_interactive_mode",
        "非交互模式下不允许使用 --installation-type Custom。要执行自定义安装，请使用 --install-component 选项。"},
    {"err_not_root", "Talvo 安装程序必须以 root 权限执行。"},
    {"err_radiogroup_multiselect", "组件 %s 和 %s 属于同一个单选组，不能同时选择。"},
    {"err_retry_arg", "选项 %s 的参数不正确：应为正整数"},
    {"err_no_installed_product", "没有已安装的产品。"},
    {"err_ext_catalog_feed_dwnld",
        "无法通过 URL %s 下载扩展目录源：\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "无法解析扩展目录源：%s。"},
    {"err_ext_catalog_feed_parse_item", "无法解析扩展目录源项：%s。"},
    {"err_ext_catalog_collect_packages", "无法收集扩展目录程序包：%s。"},
    // The list of releases or of products asks for its own addition; it
    // follows the full stop directly.
    {"err_cmd_upgrade_no_smth", "'upgrade' 命令需要明确指定发行版本。"},
    {"err_cmd_upgrade_no_product", "首先在命令行中添加要升级到的产品的 ID，可从上表或 'list' 命令的输出中获取。"},
    {"err_cmd_upgrade_no_release", "请确保命令行中同时有产品 ID 和发行版本，或者有发行版 ID。有关可能的值，请参阅上表或 'list' 命令的输出。"},
    {"err_opt_conflict", "选项 '--%s' 和 '--%s' 不能同时指定"},
    {"err_opt_requires", "选项 '--%s' 要求同时指定选项 '--%s'"},
    {"err_opt_list_requires_exact_release", "选项 --presets、--components 和 --options 要求指定确切的发行版，可以是发行版 ID，也可以是产品 ID 和版本"},
    {"err_opt_version_requires_prod_id", "要指定发行版，必须在版本 '%s' 之外同时指定产品 ID"},
    {"err_opt_no_rel_for_version_in_prod_id", "找不到版本为 '%s' 的发行版（产品 '%s'）"},
    {"err_opt_no_rel_id", "找不到 ID 为 '%s' 的发行版"},
    {"err_opt_only_prod_id_selector", "'%s' 命令只允许使用产品 ID 选择符。"},
    {"err_opt_no_installed_prods", "尚未安装任何产品。请先使用 'install' 命令安装一个产品。"},
    {"err_opt_panel_only_requires_talvo", "--panel-only 选项要求产品 ID 选择符为 '%s'，而指定的是：'%s'"},
    {"err_opt_need_prod_id", "请在命令行中添加产品 ID 选择符，以指定要更改的产品。当前已安装以下产品：%s。"},
    {"err_opt_unknown_command",
        "未知命令：%s\n"
        "使用没有参数的 'help' 命令获取一系列可用的命令。"},
    {"err_opt_parse_add", "使用 'help %s -v' 选项运行 Talvo 安装程序，可查看有关此命令可用选项的详细信息。"},
    // Joined before being formatted: each first text ends with "。", the second
    // follows it directly.
    {"err_opt_selector_no_match", "选择符 '%s' 与任何产品 ID、发行版 ID、发行层级或发行版本都不匹配。"},
    {"err_opt_selector_ambigous", "选择符 '%s' 不明确。"},
    {"err_opt_selector_use_list", "使用 'list' 或 'list-all' 命令列出已知实体。"},
    {"err_opt_selector_multiple_prod_ids", "不能同时选择多个产品：%s。"},
    {"err_opt_selector_multiple_rel_ids", "不能同时选择多个发行版 ID：%s。"},
    {"err_opt_selector_multiple_versions", "不能同时选择多个版本：%s。"},
    {"err_opt_selector_rel_id_and_version", "不能同时选择发行版 ID '%s' 和版本 '%s'。"},
    {"err_opt_selector_only_one", "请在命令行中只指定其中一个。"},
    {"err_opt_show_options_wo_components", "选项 --show-options 只能与 --show-components 一起使用"},
    {"err_opt_repatch_skip_patch_conflict", "选项 --reinstall-patch（或 --repatch）和 --skip-patch 互斥"},
    {"err_opt_int_uninst_wo_rm_everything", "选项 --interactive-uninstall 只能与 --remove-everything 一起使用"},
    {"err_prod_ver_already_installed", "版本为 %s 的产品 '%s' 已安装。使用 'update' 命令可更新它，使用 'add' 命令可安装其他组件。"},
};

} // namespace

// The table is a template argument, not a function argument, so it has to be a constant with
// static storage, which the constexpr array at namespace scope is. The unnamed namespace keeps
// kTexts local to this source file, so another locale source can use the same name without a
// clash. The map is taken by non-const reference because the caller's own map is filled; nothing
// is returned. This function sits outside the unnamed namespace so that other sources can link to
// it.
void fillMessages_zh_CN_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
