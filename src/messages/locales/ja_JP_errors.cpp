/*
 * Supplies the Japanese error texts of the installer as one compile-time table of key and text
 * pairs, and hands that table to a caller's message map. The table is constant data with no state
 * of its own, so the only thing that changes at run time is the map passed to the fill function at
 * the end. Texts are stored raw: the %s marks are still in them when they go into the map, and the
 * values have to be put in afterwards. An edit here therefore has to respect two things outside
 * the wording, the key and the sequence of %s marks.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Japanese error texts (UTF-8, see ja_JP_general.cpp). A text that a
// caller joins to the next text or to a value ends with "。" or "：" and no
// blank, so that what follows stands directly behind it.

namespace {

// Each entry pairs a key with its text. Adjacent literals join with nothing between them, so a
// line breaks only at a written \n; a literal without one, as in err_downgrade, runs straight on
// into the next. The %s marks carry no position numbers, so values fill them from left to right:
// in err_no_diskspace the directory comes first and the megabytes second. Rewording a sentence
// must keep the number and order of marks, even where Japanese would favour another order. Several
// keys share one wording, such as err_sysrelease and err_sysrelease2, yet remain separate entries.
// A lone blank between two \n forms the spacer line between paragraphs.
constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "カンマ区切りのリストの形式が正しくありません。\n"
        "空白を含む値を指定する場合は、\n"
        "値を二重引用符で囲んでください。"},
    {"err_bad_component", "コンポーネントの記述が正しくありません：コンポーネント名がありません。"},
    {"err_no_debpartver", "DebVersion の &lt;line number&gt; 行目で内部エラーが発生しました"},
    {"err_exec_pipefail", "外部コマンドを実行できませんでした：pipe() 操作に失敗しました。"},
    {"err_exec_forkfail", "外部コマンドを実行できませんでした：fork() 操作に失敗しました。"},
    {"err_exec_systemfail", "外部コマンドを実行できませんでした：system() 操作に失敗しました。"},
    {"err_exec_execfail", "外部コマンドを実行できませんでした：exec() 操作に失敗しました。"},
    {"err_exec_pipenoblock", "実行したプロセスのパイプを非ブロッキングモードに切り替えられませんでした。"},
    {"err_exec_pipenoread", "実行したプロセスの出力を読み取れませんでした："},
    {"err_exec_signal", "システムから処理されないシグナルを受信したため、実行したプロセスは終了しました。"},
    {"err_exec_cmd_not_found", "外部コマンド %s を実行できませんでした：コマンドが見つかりません"},
    {"err_empty_output", "%s ユーティリティからデータを受信しませんでした。"},
    {"err_lock_get", "システムエラーのためファイル &lt;file name&gt; のロックに失敗しました"},
    {"err_lock_locked", "Talvo インストーラはすでに実行中です。"},
    {"err_lock_file", "システムエラーのため、ファイル %s をロックできませんでした：%s"},
    {"err_lock_shutdown", "ファイル %s のロックを解除できません"},
    {"err_bad_semnum", "ファイルのロック中にエラーが発生しました。Lock の .. 行目でエラーが発生しました。"},
    {"err_lock_failed", "ファイル %s をロックできません：%s"},
    {"err_unlock_failed", "ファイル %s のロックを解除できません：%s"},
    {"err_lock_test", "ファイル %s がロックされているかどうかを確認できません：%s"},
    {"err_non_digit", "数値の形式が正しくありません。"},
    {"err_vendor_define", "オペレーティングシステムのベンダーを検出できません。"},
    {"err_opsys_define",
        "オペレーティングシステムを検出できません。\n"
        "Talvo インストーラはこのオペレーティングシステムをサポートしていない可能性があります。"},
    {"err_define_osversion", "オペレーティングシステムのバージョンを検出できません。"},
    {"err_define_os_unameversion", "uname ユーティリティの出力からオペレーティングシステムのバージョンを検出できません。"},
    {"err_define_osarch", "システムのアーキテクチャの種類を検出できませんでした："},
    {"err_bad_pkgtag", "Talvo インストーラの設定ファイルにエラーがあります。"},
    {"err_basepkg_noread", "内部エラー：readInfo() メソッドは Package クラスでサポートされていません"},
    {"err_cache_pkgvers", "パッケージの記述にバージョン番号がありません。"},
    {"err_cache_semicolon", "パッケージの記述のエントリの形式が正しくありません：2 文字目がコロンではありません。"},
    {"err_cache_shortline",
        "パッケージの記述の形式が正しくありません：\n"
        "行の 1 つが短すぎて、記述として扱えません。"},
    {"err_cache_multitag", "パッケージの記述のエントリが重複しています。"},
    {"err_cache_descend", "パッケージの記述の形式が正しくありません。"},
    {"err_cache_unexpend", "ファイルが不完全です"},
    {"err_self_upgrade_no_md5sum", "新しい Talvo インストーラのバイナリの MD5 sum をダウンロードできません。"},
    {"err_selfupg_avail_ver_too_low",
        "ダウンロードしたバージョン %s は、選択した製品のインストールには適していません。"},
    {"err_unable_to_satisfy_version",
        "必要なバージョン '%s' がサーバに見つかりませんでした。\n"
        "インストールソースの設定に誤りがある可能性があります。"},
    // Stands above the lines of the failure, or in the web interface directly before its reason.
    {"err_self_upgrade_failed", "必要なバージョンの Talvo インストーラを入手できませんでした。"},
    {"err_deps_nochance", "パッケージの依存関係に問題があるため、選択したコンポーネントをインストールできません。"},
    {"err_bad_deps", "パッケージの依存関係に問題があるため、選択したコンポーネントをインストールできません。"},
    {"err_deps_badpkg", "パッケージ %s をシステムから削除するまで、インストールを続行できません。"},
    {"err_deps_resolve_build", "パッケージ「%s」をインストールできません。"},
    {"err_deps_install_build",
        "依存関係「%s」を解決できませんでした。この依存関係は\n"
        " パッケージ「%s」が必要としています。"},
    {"err_get_port_version", "ポート %s のバージョンを特定できませんでした。"},
    {"err_port_makefile", "ポート %s の Makefile からポートのバージョンを読み取れません"},
    {"err_pkg_readinfo", "パッケージの情報を読み取れませんでした：予期しない end of data です。"},
    {"err_open_port_makefile", "ファイル %s/Makefile を開けません。"},
    {"err_port_mk_options", "ポート %s のオプションを読み取れませんでした。"},
    {"err_port_mk_options_file", "ポートのオプションファイル %s を読み取れませんでした。"},
    {"err_port_bad_option", "オプション '%s' はポート %s のオプションではありません。"},
    {"err_options_write", "ポートのオプションをファイル %s に書き込めませんでした。"},
    {"err_bad_regexp", "正規表現 '%s' をコンパイルできません：%s"},
    {"err_bad_match_arg",
        "インストーラの内部エラーです。テキスト文字列の代わりに NULL 引数が指定されました"
        "（Regexp:match()、31 行目）。"},
    {"err_regexp_nomem", "正規表現の照合中に、システムのメモリが不足しました。"},
    {"err_bad_subexpr",
        "getNumSubexpr 関数を呼び出せません：この関数は、部分式をサポートする正規表現のみを受け付けます。"},
    {"err_bad_subexpr2", "matchSub 関数を呼び出せません：この関数は、部分式をサポートする正規表現のみを受け付けます。"},
    {"err_regexp_nomem2", "正規表現による検索中に、システムのメモリが不足しました。"},
    {"err_bad_submatch",
        "getMatch 関数を呼び出せません：この関数は、submatch をサポートする正規表現のみを受け付けます。"},
    {"err_badmatch", "getMatch 関数を呼び出せません：それより前に成功した検索がありません。"},
    {"err_rpm_read_config", "RPM ライブラリを初期化できませんでした。"},
    {"err_deb_info_brief",
        "システムにインストールされているパッケージの情報を取得できません：\n"
        "dpkg-query ユーティリティの出力を読み取れませんでした。"},
    {"err_deb_info_apt_cache", "apt リポジトリからパッケージ %s の情報を取得できませんでした。"},
    {"err_pkg_info_brief",
        "システムにインストールされているパッケージの情報を取得できません：\n"
        "pkg_info ユーティリティの出力を読み取れませんでした。"},
    {"err_rpm_info_brief",
        "システムにインストールされているパッケージの情報を取得できません：\n"
        "rpm ユーティリティの出力を読み取れませんでした。"},
    {"err_rpm_info_full", "システムにインストールされているパッケージの詳細情報を取得できません："},
    {"err_rpm_info_full_read",
        "システムにインストールされているパッケージの詳細情報を取得できません：\n"
        "rpm ユーティリティの出力を開けませんでした。"},
    {"err_rpm_info_full_read_done",
        "システムにインストールされているパッケージの詳細情報を取得できません：\n"
        "rpm ユーティリティの出力を読み取れませんでした。"},
    {"err_msi_info_brief",
        "システムにインストールされているパッケージの情報を取得できません：\n"
        "インストールされている MSI パッケージのリストを読み取れませんでした。"},
    {"err_spsepval",
        "行 '%s' に構文エラーがあります：\n"
        "値は空白で区切る必要があります。"},
    {"err_empty_version", "バージョンが指定されていません。Version の 91 行目でエラーが発生しました。"},
    {"err_unkn_comp_status", "製品コンポーネントに不明なコードが割り当てられました。"},
    {"err_pupgr_no_port", "ポート %s はインストールされていないため、portupgrade ユーティリティでアップグレードできません。"},
    {"err_no_portbal", "ポートアーカイブ %s が見つかりませんでした。"},
    {"err_empty_portbal", "ポートアーカイブ %s は空です。"},
    {"err_bad_ports_url",
        "ポートアーカイブの URL が正しくありません。\n"
        "URL は \"ftp://ftp.example.org/pub/FreeBSD/ports/ports.tar.gz\" のような形式にする必要があります。"},
    {"err_tmp_portsdir", "ポートコレクション用の一時ディレクトリを作成できませんでした：%s"},
    {"err_unpack_ports", "ポートアーカイブ %s を展開できませんでした。"},
    {"err_unpack_noports", "ポートアーカイブ %s に 'ports' ディレクトリが含まれていません。"},
    {"err_ports_makefile", "ディレクトリ %s にポートコレクションの Makefile が見つかりませんでした。"},
    {"err_cvsup_create", "CVSup の設定ファイル %s を作成できませんでした。"},
    {"err_backup_mkconf", "ファイル /etc/make.conf をバックアップできませんでした："},
    {"err_mkconf_tune", "製品の設定をファイル /etc/make.conf に追加できませんでした。"},
    {"err_mkconf_tmpl_inst", "make.conf ファイルのテンプレートをインストールできませんでした。"},
    {"err_sysrelease", "システムのリリース番号を検出できませんでした。"},
    {"err_sysrelease2", "システムのリリース番号を検出できませんでした。"},
    {"err_sysarch", "システムのアーキテクチャの種類を検出できませんでした。"},
    {"err_pktools_tmpl",
        "pkgtools の設定ファイルを作成できませんでした：\n"
        "テンプレート %s を開けません。"},
    {"err_pkgtools_wrt",
        "pkgtools の設定ファイルを作成できませんでした：\n"
        "ファイル %s に書き込めません。"},
    {"err_pkg_tools_mlt",
        "pkgtools の設定ファイルを作成できませんでした：\n"
        "テンプレートに同じポートのエントリが複数あります。"},
    {"err_pktools_nosubst",
        "pkgtools の設定ファイルを作成できませんでした：\n"
        "テンプレートにポートのリストを入れる場所がありません。"},
    {"err_pim_install", "ファイル talvo.install.mk をインストールできませんでした。"},
    {"err_cvsuping", "CVSup でポートコレクションを更新できませんでした："},
    {"err_make_idx", "ディレクトリ %s のポートコレクションのインデックスを作成できませんでした。"},
    {"err_portopt_get", "ポート %s のオプションを取得できませんでした。"},
    {"err_port_idx", "ポート %s がポートコレクションのインデックスに見つかりませんでした。"},
    {"err_inf3_parse",
        "ファイル %s に構文エラーがあります：\n"
        "%s"},
    {"err_inf3_root", "ファイル %s に XML のルート要素が見つかりませんでした"},
    {"err_inf3_nonprod",
        "ファイル %s に構文エラーがあります：\n"
        "ルート要素の名前が正しくありません。"},
    {"err_inf3_noid", "ファイル %s にルート要素の 'id' 属性が見つかりませんでした"},
    {"err_prod_keypkg", "ファイル %s に製品のキーパッケージのリストが見つかりませんでした"},
    {"err_inf3_norel", "ファイル %s に製品のリリースバージョンのリストがありません"},
    {"err_inf3_relid", "ファイル %s の %s に、リリースバージョンの 'id' 属性が見つかりませんでした"},
    {"err_inf3_relname", "ファイル %s の %s に、リリースバージョンの 'name' 属性が見つかりませんでした"},
    {"err_inf3_relver", "ファイル %s の %s に、リリースバージョンの 'version' 属性が見つかりませんでした"},
    {"err_inf3_upgalw", "ファイル %s の %s に、リリースバージョンの 'upgrade_allowed_from' 属性が見つかりませんでした"},
    {"err_inf3_vndr", "ファイル %s の %s に、ビルドの 'os_vendor' 属性が見つかりませんでした"},
    {"err_inf3_osname", "ファイル %s の %s に、ビルドの 'os_name' 属性が見つかりませんでした"},
    {"err_inf3_osver", "ファイル %s の %s に、ビルドの 'os_version' 属性が見つかりませんでした"},
    {"err_inf3_osarch", "ファイル %s の %s に、ビルドの 'os_arch' 属性が見つかりませんでした"},
    {"err_inf3_bcfg", "ファイル %s の %s に、ビルドの 'config' 属性が見つかりませんでした"},
    {"err_missing_attr", "属性 %s が見つかりませんでした。"},
    {"err_inf_fname", "ビルドの 'config' 属性が空です。"},
    {"err_config_parse",
        "ファイル %s に構文エラーがあります：\n"
        "%s"},
    {"err_binf3_build", "ファイル %s のルート要素の名前が正しくありません"},
    {"err_ports_file", "ファイル %s にポートのリストが見つかりませんでした"},
    {"err_binf3_comps", "ファイル %s に製品コンポーネントのリストが見つかりませんでした"},
    {"err_binf3_compkey", "コンポーネント %s のキーパッケージのリストが空です。"},
    {"err_binf3_nocomps2", "製品コンポーネントのリストが空です。"},
    {"err_comp_instalr", "コンポーネント %s はすでにインストールされています。"},
    {"err_comp_uninstall_not_supported", "コンポーネント %s は削除できません。"},
    {"err_comp_notavail", "コンポーネント %s は利用できません。"},
    {"err_comp_required",
        "コンポーネント %s を除外できません：\n"
        "必須のコンポーネントです。"},
    {"err_comprem_required",
        "コンポーネント %s を削除できません：\n"
        "必須のコンポーネントです。"},
    {"err_no_comps_selected", "インストールするコンポーネントが選択されていません。"},
    {"err_no_inst_types", "インストールタイプは、まだインストールされていない製品にのみ適用できます。"},
    {"err_no_diskspace",
        "ディレクトリ %s に十分な空きディスク容量がありません。\n"
        "最大 %s MB の空き容量を確保する必要があります。"},
    {"err_misheaders",
        "Talvo インストーラの設定ファイル %s と %s に含まれているパッケージのリストが一致しません。"},
    {"err_mispkg", "パッケージ %s はどのパッケージリポジトリにも見つからなかったため、インストールできません。"},
    {"err_incompatible_products", "製品 '%s' と '%s' は同じサーバにインストールできません。"},
    {"err_build_incomp", "インストールしようとしたビルドバージョンは、ご使用のオペレーティングシステムに適していません。"},
    {"err_curl_init", "'curl' ライブラリを初期化できませんでした。"},
    {"err_srcs_empty", "パッケージのダウンロード元が指定されていないため、パッケージを取得できません。"},
    {"err_curl_setup", "パッケージのダウンロードのために 'curl' ライブラリを設定できませんでした。"},
    // One line: the download library's message follows the sentence directly.
    {"err_pkg_dwnld", "ファイル %s のダウンロードに失敗しました。%s"},
    {"err_srclist_restore", "ファイル %s をバックアップコピーから復元できませんでした。"},
    {"err_srclist_backup", "ファイル %s をバックアップできませんでした："},
    {"err_exec_dpkg_arch_register", "コマンド `/usr/bin/dpkg --add-architecture %s` を実行できませんでした"},
    {"err_dpkg_arch_register",
        "%s アーキテクチャを追加できません。コマンド `/usr/bin/dpkg --add-architecture %s` を手動で実行し、"
        "インストールまたはアップグレードをやり直してください。"},
    {"err_aptget_update_exec", "apt のキャッシュを更新できませんでした。"},
    {"err_misfile", "ファイル %s が見つかりませんでした。"},
    {"err_mk5check", "%s ファイルの MD5 checksum が、設定ファイルに指定されている値と一致しません。"},
    {"err_no_apt", "システムに 'apt' ユーティリティが見つかりませんでした。"},
    {"err_debinstall", "パッケージのインストール中にエラーが発生しました。"},
    {"err_deb_inst_exec", "パッケージのインストールコマンドを実行できませんでした。"},
    {"err_deb_options", "デフォルトのインストールオプションをパッケージに渡せません。"},
    {"err_debconf_exec", "デフォルトのインストールオプションをパッケージに渡すための debconf を実行できません。"},
    {"err_rmhold", "パッケージ %s は、削除しないようにシステムに指示されているため、削除できません。"},
    // Two paragraphs of one line each around the template line.
    {"err_downgrade",
        "より新しいバージョンのパッケージ %s がシステムにインストールされています。\n"
        "インストールは続行できません。\n"
        " \n"
        "オペレーティングシステムのベンダーのサイトから最新のパッケージをインストールしたようです。"
        "製品のパッケージを正しくインストールするには、Talvo インストーラがベンダーのパッケージリポジトリを"
        "使用するように設定する必要があります。そのためには、サーバの /root/ ディレクトリに .wendrixrc という"
        "名前のテキストファイルを作成し、次の行をファイルに追加します：\n"
        " \n"
        "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
        " \n"
        "<type> は \"repomd\" という値に、<priority> は 1～999 の範囲の数値（999 が最高の優先度）に、"
        "<url> はベンダーの更新ソースの URL に置き換えてください。<username> と <password> の値は、"
        "ベンダーのサイトで認証が必要な場合にのみ必要です。ファイルを保存してテキストエディタを終了し、"
        "Talvo インストーラをもう一度実行してください。"},
    {"err_hold_replace", "パッケージ %s は、置き換えないようにシステムに指示されているため、置き換えられません。"},
    {"err_kernel_depsproblem", "カーネルパッケージをインストールできません。"},
    {"err_inst_rpms_cmd", "パッケージのインストール中にエラーが発生しました。"},
    {"err_inst_rpms_cmd_exec", "パッケージのインストールコマンドを実行できませんでした。"},
    {"err_inst_msh", "シェルベースの複数のパッケージを一度にインストールすることはできません。"},
    {"err_inst_shpkg", "シェルベースのパッケージ %s をインストールできません。"},
    {"err_exec_shpkg", "パッケージのインストールコマンドを実行できませんでした。"},
    {"err_unkn_pkgtype", "Installer の 251 行目で内部エラーが発生しました：不明なパッケージの種類です。"},
    {"err_rpmtrans_pipe",
        "RPM トランザクションを実行できません。\n"
        "パイプを作成できませんでした：%s"},
    {"err_rpmtrans_fork",
        "RPM トランザクションを実行できません。\n"
        "fork 操作を実行できませんでした：%s"},
    {"err_rpmtrans_noblock",
        "RPM トランザクションを実行できません。\n"
        "パイプを非ブロッキングモードに切り替えられませんでした：\n"
        "%s"},
    {"err_rpmtrans_read",
        "RPM トランザクションの実行中にエラーが発生しました：\n"
        "パイプから読み取れませんでした。"},
    {"err_rpmtrans_sig",
        "RPM トランザクションの実行中にエラーが発生しました：\n"
        "システムから処理されないシグナルを受信しました。"},
    {"err_rpmtrans_failed", "パッケージのインストール中にエラーが発生しました。"},
    {"err_prep_group",
        "空き容量ディスクが不足しているかパッケージの依存性に問題があるため、必要なパッケージをインストールできません。"},
    {"err_port_inst", "ポート %s をインストールできませんでした。"},
    {"err_port_inst_exec", "ポート %s のインストールコマンドを実行できませんでした。"},
    {"err_unkn_pkgsys", "内部エラー：不明なパッケージシステム '%s' です。"},
    {"err_malfrm_src", "追加ソースの指定が正しくありません。"},
    {"err_date_get", "現在のシステムの日付と時刻を取得できませんでした。"},
    {"err_undef_wmode", "main の 348 行目で内部エラーが発生しました：不明な動作モードです。"},
    {"err_rel_notfound",
        "指定したリリースバージョンはサーバにありません。\n"
        "利用可能なリリースバージョンを確認するには、--show-releases オプションまたは 'list' コマンドを指定して"
        " Talvo インストーラユーティリティを実行してください。"},
    {"err_rel_notsuit", "選択したリリースバージョンは、インストール済みの製品バージョンに上書きしてインストールできません。"},
    {"err_rel_notsupp", "選択したリリースバージョンは、ご使用のオペレーティングシステムでは利用できません。"},
    {"err_no_prod_rel_id_advice",
        "インストールできる製品とその最新リリースのリストを取得するには、--show-releases オプションまたは"
        " 'list' コマンドを指定して Talvo インストーラを実行してください。インストールソースにあるすべての製品と"
        "そのリリースのリストを取得するには、--show-all-releases オプションまたは 'list-all' コマンドを"
        "使用してください。"},
    {"err_no_product_id", "インストールソースに ID が '%s' の製品はありません。"},
    {"err_no_release_id", "インストールソースに、ID が '%s' のリリース（製品 '%s'）はありません。"},
    {"err_rel_nocurrent",
        "ID が '%s' の製品の現在インストールされているバージョンは、インストールソースから入手できなくなりました。\n"
        "ソフトウェアの更新を受け取るには、利用可能な次の製品バージョンにアップグレードしてください。"},
    {"err_prod_nocurrent", "製品 '%s' はまだインストールされていません。"},
    {"err_no_command",
        "コマンドオプションが指定されていません。\n"
        "コマンドオプションのリストを表示するには、--help-options オプションを指定して"
        " Talvo Installer ユーティリティを実行してください。"},
    // Ends without a blank: err_examine_stopped may follow directly.
    {"err_stopped_by_user", "ユーザの要求により、インストールは停止しました。"},
    {"err_kern_inst",
        "この製品バージョンをインストールするには、インストーラユーティリティによるカーネルパッケージの"
        "インストールを有効にする必要があります。\n"
        "そのためには、--allow-kernel-install オプションを指定してインストーラユーティリティを実行し、"
        "インストールをやり直してください。"},
    {"err_no_space", "ディレクトリ %s に十分な空きディスク容量がありません。"},
    {"err_no_space2", "ファイルをダウンロードできませんでした。空きディスク容量が不足している可能性があります。\n"},
    {"err_mirr_src", "ミラーリングするリモートサーバを指定してください。"},
    {"err_build_notfound",
        "指定した製品ビルドは利用できません。\n"
        "--mirror-os オプションを使用して、別のビルドを指定してください。"},
    {"err_mirror_distfiles", "distfiles のインデックスをダウンロードできませんでした。"},
    {"err_rcfile_open", "インストーラの設定ファイル %s を読み取れません。"},
    {"err_mirror_order",
        "オプションの指定順序が正しくありません。\n"
        "まず --select-release-id オプションでリリースバージョンを指定してから、--mirror-os オプションで"
        "ダウンロードするビルドを指定してください。"},
    {"err_unkn_option",
        "不明なオプションが指定されました。使用しているオプションベースのインターフェイスで利用できる"
        "オプションを確認するには、--help-options オプションを指定して Talvo Installer を実行してください。"},
    {"err_unkn_arg",
        "コマンドラインの解析エラー：オプションの後に引数を指定することはできません。\n"
        "最後のオプションの後に、次の引数が見つかりました：\n"},
    {"err_cmd_override",
        "オプションの組み合わせが正しくありません。\n"
        "オプション %s と %s は同時に使用できません。\n"
        "詳細については、インストーラのヘルプページを参照してください（--help-options オプションを指定して"
        " Talvo インストーラを実行します）。"},
    {"err_bool_val",
        "正しくない値 '%s' がパラメータ '%s' に指定されました。\n"
        "このパラメータに指定できる値は 'yes' または 'no' のみです。"},
    {"err_rc_syntax", "Talvo インストーラの設定ファイルに構文エラーがあります："},
    {"err_rc_param", "rc ファイルに不明なパラメータがあります："},
    {"err_rc_line",
        "'%s'\n"
        "すべての行を 'parameter_name=parameter_value' の形式にする必要があります。"},
    {"err_rc_eqsign",
        "'%s'。\n"
        "等号（=）がありません。\n"
        "すべての行を 'parameter_name=parameter_value' の形式にする必要があります。"},
    {"err_rc_value",
        "'%s' - パラメータの値がありません。\n"
        "すべての行を 'parameter_name=parameter_value' の形式にする必要があります。"},
    {"err_bad_src_nargs",
        "追加ソースの指定が正しくありません：\n"
        "カンマで区切られた 3 つまたは 5 つの値で指定する必要があります。"},
    {"err_src_args", "追加ソースの指定が正しくありません：'%s'"},
    {"err_src_priority",
        "--add-source オプションによる追加ソースの指定が正しくありません：\n"
        "優先度は 1～999 の範囲で指定する必要があります。"},
    {"err_src_xmlblist", "オプション --enable-xml-output と --show-os-list は同時に使用できません。"},
    {"err_md5_pre", "ファイル %s の MD5 checksum を計算できません。"},
    {"err_rpmdb_open", "RPM データベースを開けません。"},
    {"err_pkgopen", "パッケージファイルを開けなかったため、パッケージ %s をインストールできません。"},
    {"err_pkgread_rpmts", "パッケージのヘッダーを読み取れなかったため、パッケージ %s をインストールできません。"},
    {"err_pkg_instadd", "パッケージを RPM トランザクションに追加できなかったため、パッケージ %s をインストールできません。"},
    {"err_rpmtrans_check",
        "パッケージをインストールできませんでした：\n"
        "Talvo インストーラはパッケージの依存関係を解決できませんでした。"},
    {"err_rpmtrans_err", "パッケージのインストール中にエラーが発生しました。"},
    {"err_pkgread", "パッケージファイル %s を読み取れませんでした。"},
    {"err_ungzip_repodata_primary", "ファイル %s を展開できません："},
    {"err_repodata_badnumber", "ファイル %s の数値の形式が正しくありません（%s）。"},
    {"err_ungzip_repodata_filelist", "ファイル %s を展開できません："},
    {"err_repodata_sync", "repodata の設定ファイル %s と %s に含まれているパッケージのリストが一致しません。"},
    {"err_repodata_sync2", "repodata の設定ファイル %s と %s に含まれているパッケージのリストが一致しません。"},
    {"err_repodata_depname",
        "repodata リポジトリ '%s' にエラーがあります。\n"
        "依存関係の名前がありません。"},
    {"err_repodata_badcond", "repodata リポジトリ '%s' にエラーがあります：依存関係の記述に不明な条件 '%s' があります。"},
    {"err_syscache_open", "ファイル %s を開けませんでした。"},
    {"err_syscache_read", "ファイル %s からパッケージの記述を読み取れませんでした。"},
    {"err_no_cm", "SourceSysStd の 36 行目で内部エラーが発生しました：ComponentManager オブジェクトがありません。"},
    {"err_bad_prodverfile", "製品バージョンファイル %s の形式が正しくありません。"},
    {"err_user_lost", "Ctrl + D を押したため、セッションが終了しました。"},
    {"err_bad_keypackages", "製品コンポーネント '%s' のキーパッケージのリストを作成できませんでした。"},
    {"err_holdpkgs_list", "インストーラの設定ファイルで、HOLD_PACKAGES パラメータに正しくない値が指定されています。"},
    {"err_pupgr_port_old", "インストールされているポート %s は、製品が必要とするバージョン %s より古いバージョンです。"},
    {"err_sysports_install", "システムのポートコレクションをインストールできませんでした："},
    {"err_prodports_install", "製品のポートコレクションをインストールできませんでした："},
    {"err_show_pkglist", "パッケージのリストを表示できません。"},
    {"err_mkdir", "ディレクトリ %s を作成できませんでした：%s"},
    {"err_empty_comp", "コンポーネント %s にパッケージがありません。"},
    {"err_rmfile1", "%s を削除できません：ファイルではありません。"},
    {"err_rmfile2", "ファイル %s を削除できません：%s"},
    {"err_rmdir", "ディレクトリ %s を削除できません：%s"},
    {"err_rename", "ファイル %s の名前を %s に変更できません：%s"},
    {"err_copy1", "ファイル %s が存在しないため、コピーできません。"},
    {"err_copy2", "ファイル %s ではなくディレクトリ %s があるため、ファイルをコピーできません。"},
    {"err_copy3", "同じ名前のファイルがすでに存在するため、ファイル %s を %s にコピーできません。"},
    {"err_opendir", "ディレクトリ %s を開けませんでした：%s"},
    {"err_fileread1", "ファイル %s を開けませんでした：%s。"},
    {"err_filewrite1", "ファイル %s を書き込み用に開けませんでした：%s。"},
    {"err_fileread2", "ファイル %s を読み取れませんでした：%s。"},
    {"err_filewrite2", "ファイル %s に書き込めませんでした：%s。"},
    {"err_deb_initobj", "内部エラー：システム設定ツールの種類に互換性がありません。"},
    {"err_pkginst_up2date", "up2date ユーティリティは必要なパッケージをインストールできませんでした。"},
    {"err_pkginst_up2date_exec", "up2date ユーティリティを実行できませんでした。"},
    {"err_up2date_configure_failed", "up2date ユーティリティを設定できませんでした。"},
    {"err_yum_not_found", "Yum ユーティリティがシステムにインストールされていません。"},
    {"err_yum_version_unsupported",
        "サポートされていないバージョンの Yum が検出されました（3.2.22 以降が必要です）。\n"
        "インストールは続行されません。\n"
        "システムに最新の更新をインストールしてから、もう一度やり直してください。"},
    {"err_yum_no_repos", "有効な Yum リポジトリがありません。インストールできません。"},
    {"err_pkginst_yum", "Yum ユーティリティは必要なパッケージをインストールできませんでした。"},
    {"err_pkginst_yum_exec", "Yum ユーティリティを実行できませんでした。"},
    {"err_zypper_not_found", "Zypper ユーティリティがシステムにインストールされていません。"},
    {"err_zypper_version_unsupported",
        "サポートされていないバージョンの Zypper が検出されました（0.11.6 以降が必要です）。\n"
        "インストールは続行されません。\n"
        "システムに最新の更新をインストールしてから、もう一度やり直してください。"},
    {"err_addrepo_zypper", "リポジトリを zypper に追加できません"},
    {"err_pkginst_zypper", "Zypper ユーティリティは必要なパッケージをインストールできませんでした。"},
    {"err_pkginst_zypper_exec", "Zypper ユーティリティを実行できませんでした。"},
    {"err_installation_stopped", "インストールは続行されません"},
    {"err_installation_stopped_apt_error", "apt-get が次のメッセージを出力して失敗しました："},
    {"err_noquote_closed", "引用符で囲まれた値が閉じられていません：閉じ引用符がありません。"},
    {"err_open_missingdir", "ディレクトリ %s が見つかりませんでした。"},
    {"err_prodpkg_read", "製品のパッケージの情報を読み取れませんでした。"},
    {"err_sysconf_init", "内部エラー：関数の呼び出し順序が正しくありません。"},
    {"err_kxag_emptydta", "ZUVidor からの応答が正しくありません。"},
    {"err_kxag_error", "ZUVidor は要求を処理できませんでした。"},
    {"err_kxag_emptysys", "ZUVidor からの応答が正しくありません。"},
    {"err_kxag_sendrq", "ZUVidor に要求を送信できませんでした：%s"},
    {"err_kxag_recvans", "ZUVidor から応答を受信できませんでした：%s"},
    {"err_kxag_parseans", "ZUVidor からの応答が正しくありません。"},
    {"err_kxag_badans", "ZUVidor からの応答が正しくありません。"},
    {"err_kxag_unknans", "ZUVidor からの応答が正しくありません。"},
    {"err_ports_no_template", "%s の設定ファイルのテンプレートが見つかりませんでした。"},
    {"err_download_mkdir", "ディレクトリ %s を作成できません。"},
    {"err_chk_exclusive", "Talvo インストーラの別のインスタンスが実行中かどうかを確認できません。"},
    {"err_std_fn_not_match_re", "ファイル名 %s は正規表現 %s に一致しません。"},
    {"err_no_pkg_local_src", "パッケージ %s がローカルソースに見つかりませんでした。"},
    {"err_timezone_not_configured", "システムのタイムゾーンが設定されていません。tzsetup ユーティリティで設定してください"},
    {"err_util_exec", "ユーティリティ %s を実行できませんでした。"},
    {"err_component_not_resolved", "Talvo インストーラの Component の 47 行目で内部エラーが発生しました。"},
    {"err_not_float_number", "数値を指定してください（例：1.5）。"},
    {"err_not_email", "メールアドレスを user@example.com の形式で指定してください"},
    {"err_not_domain", "ドメイン名を subdomain.example.com の形式で指定してください"},
    {"err_not_hostname", "ドメイン名（example.com など）または IP アドレスを指定してください"},
    {"err_not_url", "URL を protocol://path の形式で指定してください。"},
    {"err_passwds_missmatch", "指定したパスワードが一致しません"},
    {"err_file_create", "ファイル %s を作成できません"},
    // Hard-wrapped at 75 columns, a wide character counting two.
    {"err_ssl_strong_recomended",
        "警告：管理者のパスワードが第三者に傍受されないように、Web ベースの\n"
        "インストールウィザードにはセキュリティで保護された接続で接続することを\n"
        "お勧めします。そのためには、installer_file_name --web-interface --ssl-cert\n"
        "/root/my_server_cert.pem を実行します。/root/my_server_cert.pem は、\n"
        "Talvo への接続の保護に使用する SSL 証明書ファイルのパスです。この証明書は、\n"
        "認証局から購入した有効な SSL 証明書か、自己署名 SSL 証明書のどちらかです。\n"
        "セキュリティ上のリスクを理解したうえで、セキュリティで保護された接続を\n"
        "使用しない場合は、installer_file_name --web-interface --without-ssl\n"
        "コマンドを実行してください。\n"},
    {"err_param_invalid", "設定 '%s' を適用できません。正しくない値があります（%s）。"},
    {"param_path_not_valid", "指定したパスは有効ではありません。"},
    {"param_path_not_full", "指定したパスは完全なパスではありません。完全なパスを指定してください。"},
    {"param_path_not_directory", "指定したパスはディレクトリではありません。"},
    {"param_path_contains_invalid_characters",
        "指定したパスにサポートされていない文字が含まれています。使用できるのはラテン文字のみです。"},
    {"param_path_not_exists", "指定したパスは存在しません。"},
    {"param_password_too_short", "指定したパスワードは短すぎます。パスワードは %s 文字以上にしてください。"},
    {"param_password_too_long", "指定したパスワードは長すぎます。パスワードは %s 文字以下にしてください。"},
    {"param_password_contains_invalid_characters", "指定したパスワードにサポートされていない記号が含まれています。"},
    {"param_password_policy_not_valid", "指定したパスワードポリシーは有効ではありません。"},
    {"param_password_policy_too_short", "指定したパスワードは、システムのパスワードポリシーに対して短すぎます。"},
    {"param_password_policy_too_long", "指定したパスワードは、システムのパスワードポリシーに対して長すぎます。"},
    {"param_password_policy_too_simple",
        "指定したパスワードは、システムのパスワードポリシーに対して単純すぎます。\n"
        "大文字と小文字、数字、その他の文字を組み合わせてください。"},
    {"param_password_validation_failed", "不明な理由により、指定したパスワードを検証できませんでした。"},
    {"err_prep_actions_failed",
        "インストールの PREP アクションの実行中にエラーが発生しました（詳細はログを参照してください）。"
        "インストールはロールバックされました。"},
    {"err_post_actions_failed", "インストールの POST アクションの実行中にエラーが発生しました（詳細はログを参照してください）。"},
    {"err_examine_launch_failed", "チェックスクリプト '%s' を起動できませんでした。"},
    // Follows err_stopped_by_user on the same message line.
    {"err_examine_stopped",
        "\n"
        " \n"
        "検出されたすべての問題を解決し、Talvo インストーラを再び実行してください。"},
    {"err_custom_installation_in_non_interactive_mode",
        "--installation-type カスタムは非インタラクティブモードでは許可されません。カスタムインストールを"
        "実行するには、--install-component オプションを使用してください。"},
    {"err_not_root", "Talvo インストーラは root 権限で実行する必要があります。"},
    {"err_radiogroup_multiselect",
        "コンポーネント %s と %s は同じラジオグループに属しているため、同時に選択することはできません。"},
    {"err_retry_arg", "オプション %s の引数が正しくありません：正の整数を指定してください"},
    {"err_no_installed_product", "インストールされている製品はありません。"},
    // One line: the reason follows the sentence directly.
    {"err_ext_catalog_feed_dwnld", "URL %s で拡張カタログフィードのダウンロードに失敗しました：%s"},
    {"err_ext_catalog_feed_parse", "拡張カタログフィードを解析できませんでした：%s。"},
    {"err_ext_catalog_feed_parse_item", "拡張カタログフィードの項目を解析できませんでした：%s。"},
    {"err_ext_catalog_collect_packages", "拡張カタログのパッケージを収集できませんでした：%s。"},
    // Joined texts: each first part ends with "。", the second follows directly.
    {"err_cmd_upgrade_no_smth", "'upgrade' コマンドでは、リリースを明示的に指定する必要があります。"},
    {"err_cmd_upgrade_no_product",
        "まず、アップグレード先の製品の ID を上の表または 'list' コマンドの出力から選んで、コマンドラインに"
        "追加してください。"},
    {"err_cmd_upgrade_no_release",
        "コマンドラインに製品 ID とリリースバージョンの両方、またはリリース ID が指定されていることを"
        "確認してください。指定できる値については、上の表または 'list' コマンドの出力を参照してください。"},
    {"err_opt_conflict", "オプション '--%s' と '--%s' は同時に指定できません"},
    {"err_opt_requires", "オプション '--%s' を指定するには、オプション '--%s' も指定する必要があります"},
    {"err_opt_list_requires_exact_release",
        "オプション --presets、--components、--options には、リリース ID、または製品 ID とバージョンで"
        "リリースを正確に指定する必要があります"},
    {"err_opt_version_requires_prod_id",
        "リリースを指定するには、バージョン '%s' と一緒に製品 ID を指定する必要があります"},
    {"err_opt_no_rel_for_version_in_prod_id", "バージョンが '%s' のリリースが製品 '%s' に見つかりません"},
    {"err_opt_no_rel_id", "ID が '%s' のリリースが見つかりません"},
    {"err_opt_only_prod_id_selector", "'%s' コマンドで使用できるのは、製品 ID のセレクタのみです。"},
    {"err_opt_no_installed_prods",
        "インストールされている製品はまだありません。まず 'install' コマンドで製品をインストールしてください。"},
    {"err_opt_panel_only_requires_talvo",
        "--panel-only オプションでは、製品 ID のセレクタを '%s' にする必要があります。指定された値：'%s'"},
    {"err_opt_need_prod_id",
        "変更する製品を指定するには、コマンドラインに製品 ID のセレクタを追加してください。"
        "現在インストールされている製品：%s。"},
    {"err_opt_unknown_command",
        "不明なコマンド：%s\n"
        "使用できるコマンドのリストを表示するには、引数なしで 'help' コマンドを使用してください。"},
    {"err_opt_parse_add",
        "このコマンドで使用できるオプションの詳細については、'help %s -v' オプションを指定して"
        " Talvo Installer を実行してください。"},
    {"err_opt_selector_no_match",
        "セレクタ '%s' は、どの製品 ID、リリース ID、リリースティア、リリースバージョンにも一致しません。"},
    {"err_opt_selector_ambigous", "セレクタ '%s' はあいまいです。"},
    {"err_opt_selector_use_list", "既知のエンティティを一覧表示するには、'list' または 'list-all' コマンドを使用してください。"},
    {"err_opt_selector_multiple_prod_ids", "一度に複数の製品を選択することはできません：%s。"},
    {"err_opt_selector_multiple_rel_ids", "一度に複数のリリース ID を選択することはできません：%s。"},
    {"err_opt_selector_multiple_versions", "一度に複数のバージョンを選択することはできません：%s。"},
    {"err_opt_selector_rel_id_and_version", "リリース ID '%s' とバージョン '%s' を同時に選択することはできません。"},
    {"err_opt_selector_only_one", "コマンドラインでそれらをいずれか 1 つだけ指定してください。"},
    {"err_opt_show_options_wo_components", "オプション --show-options は --show-components と一緒にのみ使用できます"},
    {"err_opt_repatch_skip_patch_conflict",
        "オプション --reinstall-patch（または --repatch）と --skip-patch は同時に使用できません"},
    {"err_opt_int_uninst_wo_rm_everything",
        "オプション --interactive-uninstall は --remove-everything と一緒にのみ使用できます"},
    {"err_prod_ver_already_installed",
        "バージョン %s の製品 '%s' はすでにインストールされています。更新するには 'update' コマンドを、"
        "追加のコンポーネントをインストールするには 'add' コマンドを使用してください。"},
};

} // namespace

// Passes the table as a template argument rather than a function argument, which is why kTexts has
// to be a constexpr array at namespace scope: a local or run-time built array could not be named
// there. The unnamed namespace keeps the name kTexts private to this translation unit, so another
// one can use the same name for its own table. The map is taken by non-const reference and filled
// in place; nothing is returned, and no %s is replaced at this point. A new text needs only a new
// entry in the table, with no change to this call.
void fillMessages_ja_JP_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
