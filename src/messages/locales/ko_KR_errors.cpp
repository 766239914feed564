/*
 * Supplies the Korean wording for the installer's failure messages, from package dependencies,
 * downloads and locking to option parsing and password checks. The wording is constant data in one
 * table, with each text stored under a language-neutral key. The single function at the end hands
 * that table to the shared fill helper together with the caller's map. No other state is kept
 * here, so changing a message means editing its table entry and nothing else. Keys, %s marks,
 * option names, commands and paths are part of the contract with the rest of the program; only the
 * Korean words around them are free to change.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Korean error texts (UTF-8, see ko_KR_general.cpp). A text that a
// caller joins to the next text or to a value keeps the blank or the colon
// of its English text at that end; the lines of a multi-line text mostly
// end with a blank before the line feed.

namespace {

// Each entry pairs a key with its text, and the array size follows from the list, so a new entry
// needs no count. Adjacent literals join with nothing between them: a blank or line feed at a
// break must stand inside the quotes. Nothing but position tells two %s apart, so rewording must
// keep their order: in err_no_diskspace the directory comes first and the megabytes second, so
// /var and 500 give "/var 디렉터리에 ... 500MB". Paired particles such as 을(를) or 이(가) stay because the
// right one depends on the final sound of the inserted value.
constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "쉼표로 구분된 목록의 형식이 잘못되었습니다. \n"
        "공백이 포함된 값을 지정할 때는 \n"
        "값을 큰따옴표로 묶으십시오."},
    {"err_bad_component", "구성 요소 설명이 잘못되었습니다. 구성 요소 이름이 없습니다."},
    {"err_no_debpartver", "DebVersion, 줄 <줄 번호>에서 내부 오류가 발생했습니다."},
    {"err_exec_pipefail", "외부 명령을 실행하지 못함: pipe() 작업에 실패했습니다."},
    {"err_exec_forkfail", "외부 명령을 실행하지 못함: fork() 작업에 실패했습니다."},
    {"err_exec_systemfail", "외부 명령을 실행하지 못함: system() 작업에 실패했습니다."},
    {"err_exec_execfail", "외부 명령을 실행하지 못함: exec() 작업에 실패했습니다."},
    {"err_exec_pipenoblock", "실행된 프로세스의 파이프를 비블로킹 모드로 전환하지 못했습니다."},
    {"err_exec_pipenoread", "실행된 프로세스의 출력을 읽을 수 없음:"},
    {"err_exec_signal", "시스템에서 처리되지 않은 신호를 받아 실행된 프로세스가 종료되었습니다."},
    {"err_exec_cmd_not_found", "외부 명령 %s을(를) 실행하지 못함: 명령을 찾을 수 없음"},
    {"err_empty_output", "%s 유틸리티에서 데이터를 받지 못했습니다."},
    {"err_lock_get", "시스템 오류로 인해 <파일 이름> 파일을 잠글 수 없습니다."},
    {"err_lock_locked", "Talvo Installer가 이미 실행 중입니다."},
    {"err_lock_file", "시스템 오류로 인해 %s 파일을 잠그지 못함: %s"},
    {"err_lock_shutdown", "다음 파일의 잠금을 해제할 수 없음 %s"},
    {"err_bad_semnum", "파일을 잠그는 동안 오류가 발생했습니다. Lock, 줄 ..에 오류가 있습니다."},
    {"err_lock_failed", "%s 파일을 잠글 수 없음: %s"},
    {"err_unlock_failed", "%s 파일 잠금을 해제할 수 없음: %s"},
    {"err_lock_test", "%s 파일이 잠겨 있는지 확인할 수 없음: %s"},
    {"err_non_digit", "숫자 형식이 잘못되었습니다."},
    {"err_vendor_define", "운영 체제 공급업체를 감지할 수 없습니다."},
    {"err_opsys_define",
        "운영 체제를 감지할 수 없습니다. \n"
        "Talvo Installer가 이 운영 체제를 지원하지 않을 수 있습니다."},
    {"err_define_osversion", "운영 체제 버전을 감지할 수 없습니다."},
    {"err_define_os_unameversion", "uname 유틸리티의 출력에서 운영 체제 버전을 감지할 수 없습니다."},
    {"err_define_osarch", "시스템 아키텍처 유형을 감지하지 못함:"},
    {"err_bad_pkgtag", "Talvo Installer의 구성 파일에 오류가 있습니다."},
    {"err_basepkg_noread", "내부 오류: readInfo() 메서드는 Package 클래스에서 지원되지 않습니다."},
    {"err_cache_pkgvers", "패키지 설명에 버전 번호가 없습니다."},
    {"err_cache_semicolon", "패키지 설명의 항목 형식이 잘못되었습니다. 두 번째 문자가 콜론이 아닙니다."},
    {"err_cache_shortline",
        "패키지 설명의 형식이 잘못됨: \n"
        "줄 중 하나가 너무 짧아 설명으로 사용할 수 없습니다."},
    {"err_cache_multitag", "패키지 설명에 중복된 항목이 있습니다."},
    {"err_cache_descend", "패키지 설명의 형식이 잘못되었습니다."},
    {"err_cache_unexpend", "파일이 완전하지 않습니다."},
    {"err_self_upgrade_no_md5sum", "새 Talvo Installer 바이너리의 MD5 sum을 다운로드할 수 없습니다."},
    {"err_selfupg_avail_ver_too_low", "다운로드한 %s 버전은 선택한 제품을 설치하는 데 적합하지 않습니다."},
    {"err_unable_to_satisfy_version",
        "서버에서 필요한 '%s' 버전을 찾을 수 없습니다. \n"
        "설치 소스의 구성 오류 때문일 수 있습니다."},
    // A line of its own above the lines of the failure, or in the web
    // interface followed by its reason.
    {"err_self_upgrade_failed", "Orventhal Installer의 필요한 버전을 가져올 수 없음: "},
    {"err_deps_nochance", "패키지 종속성 문제 때문에 선택한 구성 요소를 설치할 수 없습니다."},
    {"err_bad_deps", "패키지 종속성 문제 때문에 선택한 구성 요소를 설치할 수 없습니다."},
    {"err_deps_badpkg", "시스템에서 %s 패키지를 제거할 때까지 설치를 계속할 수 없습니다."},
    {"err_deps_resolve_build", "\"%s\" 패키지를 설치할 수 없습니다."},
    // The dependency first, the package that requires it second.
    {"err_deps_install_build",
        "\"%s\"에 대한 종속성을 확인할 수 없습니다. \n"
        "이 종속성은 \"%s\" 패키지에 필요합니다."},
    {"err_get_port_version", "%s 포트의 버전을 확인하지 못했습니다."},
    {"err_port_makefile", "다음 포트의 Makefile에서 포트 버전을 읽을 수 없음 %s"},
    {"err_pkg_readinfo", "패키지 정보를 읽지 못함: 데이터가 예기치 않게 끝났습니다."},
    {"err_open_port_makefile", "다음 파일을 열 수 없음 %s/Makefile"},
    {"err_port_mk_options", "%s 포트의 옵션을 읽지 못했습니다."},
    {"err_port_mk_options_file", "다음 포트 옵션 파일을 읽지 못함 %s"},
    {"err_port_bad_option", "'%s' 옵션은 %s 포트의 옵션이 아닙니다."},
    {"err_options_write", "포트 옵션을 파일에 쓰지 못했습니다. %s"},
    {"err_bad_regexp", "'%s' 정규식을 컴파일할 수 없음: %s"},
    {"err_bad_match_arg",
        "내부 설치 프로그램 오류입니다. 텍스트 문자열 대신 NULL 인수가 지정되었습니다(Regexp:match(), 줄 31)."},
    {"err_regexp_nomem", "정규식을 비교하는 동안 시스템 메모리가 부족합니다."},
    {"err_bad_subexpr", "getNumSubexpr 함수를 호출하지 못함: 이 함수는 하위식을 포함하는 정규식만 허용합니다."},
    {"err_bad_subexpr2", "matchSub 함수를 호출하지 못함: 이 함수는 하위식을 포함하는 정규식만 허용합니다."},
    {"err_regexp_nomem2", "정규식으로 검색하는 동안 시스템 메모리가 부족합니다."},
    {"err_bad_submatch", "getMatch 함수를 호출하지 못함: 이 함수는 하위 일치를 포함하는 정규식만 허용합니다."},
    {"err_badmatch", "getMatch 함수를 호출하지 못함: 이전에 성공한 검색이 없습니다."},
    {"err_rpm_read_config", "RPM 라이브러리를 초기화하지 못했습니다."},
    {"err_deb_info_brief",
        "시스템에 설치된 패키지에 대한 정보를 검색할 수 없음: \n"
        "dpkg-query 유틸리티의 출력을 읽지 못했습니다."},
    {"err_deb_info_apt_cache", "apt 리포지토리에서 %s 패키지에 대한 정보를 검색하지 못했습니다."},
    {"err_pkg_info_brief",
        "시스템에 설치된 패키지에 대한 정보를 검색할 수 없음: \n"
        "pkg_info 유틸리티의 출력을 읽지 못했습니다."},
    {"err_rpm_info_brief",
        "시스템에 설치된 패키지에 대한 정보를 검색할 수 없음: \n"
        "rpm 유틸리티의 출력을 읽지 못했습니다."},
    // A line of its own above the lines of the failure.
    {"err_rpm_info_full", "시스템에 설치된 패키지에 대한 자세한 정보를 검색할 수 없음:"},
    {"err_rpm_info_full_read",
        "시스템에 설치된 패키지에 대한 자세한 정보를 검색할 수 없음: \n"
        "rpm 유틸리티의 출력을 열지 못했습니다."},
    {"err_rpm_info_full_read_done",
        "시스템에 설치된 패키지에 대한 자세한 정보를 검색할 수 없음: \n"
        "rpm 유틸리티의 출력을 읽지 못했습니다."},
    {"err_msi_info_brief",
        "시스템에 설치된 패키지에 대한 정보를 검색할 수 없음: \n"
        "설치된 MSI 패키지 목록을 읽지 못했습니다."},
    {"err_spsepval",
        "'%s' 줄에 구문 오류가 있음: \n"
        "값을 공백으로 구분해야 합니다."},
    {"err_empty_version", "버전이 지정되지 않았습니다. Version, 줄 91에 오류가 있습니다."},
    {"err_unkn_comp_status", "제품 구성 요소에 알 수 없는 코드가 할당되었습니다."},
    {"err_pupgr_no_port", "%s 포트가 설치되어 있지 않으므로 portupgrade 유틸리티에서 업그레이드할 수 없습니다."},
    {"err_no_portbal", "%s 파일을 찾을 수 없습니다."},
    {"err_empty_portbal", "%s 포트 아카이브가 비어 있습니다."},
    {"err_bad_ports_url",
        "포트 아카이브의 URL이 잘못되었습니다. \n"
        "URL은 \"ftp://ftp.example.org/pub/FreeBSD/ports/ports.tar.gz\"와(과) 같은 형식이어야 합니다."},
    {"err_tmp_portsdir", "포트 수집용 임시 디렉터리를 만들지 못함: %s"},
    {"err_unpack_ports", "%s 포트 아카이브의 압축을 풀지 못했습니다."},
    {"err_unpack_noports", "%s 포트 아카이브에 'ports' 디렉터리가 없습니다."},
    {"err_ports_makefile", "%s 디렉터리에서 포트 수집의 Makefile을 찾을 수 없습니다."},
    {"err_cvsup_create", "CVSup 구성 파일 %s을(를) 만들지 못했습니다."},
    {"err_backup_mkconf", "/etc/make.conf 파일 백업 실패:"},
    {"err_mkconf_tune", "/etc/make.conf 파일에 제품 설정을 추가하지 못했습니다."},
    {"err_mkconf_tmpl_inst", "템플릿을 설치하지 못했습니다. make.conf"},
    {"err_sysrelease", "시스템 릴리스 번호를 감지하지 못했습니다."},
    {"err_sysrelease2", "시스템 릴리스 번호를 감지하지 못했습니다."},
    {"err_sysarch", "시스템 아키텍처 유형을 감지하지 못했습니다."},
    {"err_pktools_tmpl",
        "pkgtools 구성 파일을 만들지 못함: \n"
        "%s 템플릿을 열 수 없습니다."},
    {"err_pkgtools_wrt",
        "pkgtools 구성 파일을 만들지 못함: \n"
        "%s 파일에 쓸 수 없습니다."},
    {"err_pkg_tools_mlt",
        "pkgtools 구성 파일을 만들지 못함: \n"
        "템플릿에 같은 포트에 대한 항목이 여러 개 있습니다."},
    {"err_pktools_nosubst",
        "pkgtools 구성 파일을 만들지 못함: \n"
        "템플릿에 포트 목록을 넣을 위치가 없습니다."},
    {"err_pim_install", "talvo.install.mk 파일을 설치하지 못했습니다."},
    {"err_cvsuping", "CVSup으로 포트 수집 업데이트 실패:"},
    {"err_make_idx", "%s 디렉터리에서 포트 수집의 색인을 작성하지 못했습니다."},
    {"err_portopt_get", "다음 포트의 옵션을 가져오지 못함 %s"},
    {"err_port_idx", "포트 수집의 색인에서 %s 포트를 찾을 수 없습니다."},
    {"err_inf3_parse",
        "%s 파일에서 구문 오류: \n"
        "%s"},
    {"err_inf3_root", "XML 루트 요소가 다음 파일에 없습니다 %s"},
    {"err_inf3_nonprod",
        "%s 파일에서 구문 오류: \n"
        "루트 요소 이름이 잘못 지정되었습니다."},
    {"err_inf3_noid", "루트 요소의 'id' 특성을 찾을 수 없습니다. %s"},
    {"err_prod_keypkg", "제품의 키 패키지 목록이 다음 파일에 없습니다 %s"},
    {"err_inf3_norel", "제품 릴리스 버전 목록이 없습니다. %s"},
    {"err_inf3_relid", "'id' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_relname", "'name' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_relver", "'version' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_upgalw", "'upgrade_allowed_from' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_vndr", "'os_vendor' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_osname", "'os_name' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_osver", "'os_version' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_osarch", "'os_arch' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_bcfg", "'config' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_missing_attr", "%s 특성을 찾을 수 없습니다."},
    {"err_inf_fname", "'config' 빌드 특성이 비어 있습니다."},
    {"err_config_parse",
        "%s 파일에서 구문 오류: \n"
        "%s"},
    {"err_binf3_build", "파일에서 루트 요소 이름이 잘못 지정되었습니다. %s"},
    {"err_ports_file", "포트 목록이 다음 파일에 없습니다 %s"},
    {"err_binf3_comps", "제품 구성 요소 목록을 찾을 수 없습니다. %s"},
    {"err_binf3_compkey", "%s 구성 요소의 키 패키지 목록이 비어 있습니다."},
    {"err_binf3_nocomps2", "제품 구성 요소 목록이 비어 있습니다."},
    {"err_comp_instalr", "%s 구성 요소가 이미 설치되어 있습니다."},
    {"err_comp_uninstall_not_supported", "%s 구성 요소는 제거할 수 없습니다."},
    {"err_comp_notavail", "%s 구성 요소는 사용할 수 없습니다."},
    {"err_comp_required",
        "%s 구성 요소를 제외할 수 없음: \n"
        "필수 구성 요소입니다."},
    {"err_comprem_required",
        "%s 구성 요소를 제거할 수 없음: \n"
        "필수 구성 요소입니다."},
    {"err_no_comps_selected", "설치할 구성 요소를 선택하지 않았습니다."},
    {"err_no_inst_types", "설치 유형은 아직 설치되지 않은 제품에만 적용할 수 있습니다."},
    {"err_no_diskspace", "%s 디렉터리에 디스크 공간이 부족합니다. %sMB의 여유 공간을 확보해야 합니다."},
    {"err_misheaders", "Talvo Installer의 구성 파일 %s 및 %s에 일치하지 않는 패키지 목록이 있습니다."},
    {"err_mispkg", "%s 패키지를 패키지 리포지토리에서 찾을 수 없으므로 설치할 수 없습니다."},
    {"err_incompatible_products", "'%s' 및 '%s' 제품은 같은 서버에 설치할 수 없습니다."},
    {"err_build_incomp", "설치하려는 빌드 버전이 운영 체제에 적합하지 않습니다."},
    {"err_curl_init", "'curl' 라이브러리를 초기화하지 못했습니다."},
    {"err_srcs_empty", "패키지를 다운로드할 위치를 지정하지 않았으므로 패키지를 검색할 수 없습니다."},
    {"err_curl_setup", "패키지를 다운로드하도록 'curl' 라이브러리를 설정하지 못했습니다."},
    {"err_pkg_dwnld",
        "%s 파일을 다운로드하지 못함: \n"
        "%s"},
    {"err_srclist_restore", "백업 복사본에서 %s 파일을 복원하지 못했습니다."},
    {"err_srclist_backup", "%s 파일 백업 실패:"},
    {"err_exec_dpkg_arch_register", "`/usr/bin/dpkg --add-architecture %s` 명령을 실행할 수 없습니다."},
    {"err_dpkg_arch_register",
        "%s 아키텍처를 추가할 수 없습니다. `/usr/bin/dpkg --add-architecture %s` 명령을 직접 실행하고 설치 "
        "또는 업그레이드를 다시 시작하십시오."},
    {"err_aptget_update_exec", "apt 캐시를 업데이트하지 못했습니다."},
    {"err_misfile", "%s 파일을 찾을 수 없습니다."},
    {"err_mk5check", "%s 파일의 MD5 체크섬이 구성 파일에 지정된 값과 일치하지 않습니다."},
    {"err_no_apt", "시스템에서 'apt' 유틸리티를 찾을 수 없습니다."},
    {"err_debinstall", "패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_deb_inst_exec", "패키지 설치 명령을 실행하지 못했습니다."},
    {"err_deb_options", "패키지에 기본 설치 옵션을 전달할 수 없습니다."},
    {"err_debconf_exec", "패키지에 기본 설치 옵션을 전달하도록 debconf를 실행할 수 없습니다."},
    // The cause is the user's instruction to the system.
    {"err_rmhold", "시스템에 그렇게 하지 않도록 지시했으므로 %s 패키지를 제거할 수 없습니다."},
    // Sixteen lines, as the English text, broken at other words.
    {"err_downgrade",
        "시스템에 %s 패키지의 최신 버전이 설치되어 있습니다. \n"
        "설치를 계속할 수 없습니다.\n"
        " \n"
        "운영 체제 공급업체의 사이트에서 최신 패키지를 설치한 것 같습니다. \n"
        "제품 패키지를 성공적으로 설치하려면 Talvo Installer가 공급업체 패키지 리포지토리를 가리켜야 합니다. \n"
        "이를 위해 서버의 /root/ 디렉터리에 \n"
        ".wendrixrc라는 이름의 텍스트 파일을 만들고 \n"
        "다음 줄을 파일에 추가하십시오. \n"
        " \n"
        "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
        " \n"
        "여기서 <type>은 \"repomd\" 값으로, <priority>는 1에서 999 사이의 숫자(999가 가장 높은 우선 순위)로, \n"
        "<url>은 공급업체 업데이트 소스의 URL로 바꿉니다. <username> 및 <password> 값은 \n"
        "공급업체 사이트에서 인증이 필요한 경우에만 필요합니다.\n"
        "파일을 저장하고 텍스트 편집기를 종료합니다. \n"
        "그런 다음 Talvo Installer를 다시 실행합니다."},
    // The cause is the user's instruction to the system.
    {"err_hold_replace", "시스템에 그렇게 하지 않도록 지시했으므로 %s 패키지를 바꿀 수 없습니다."},
    {"err_kernel_depsproblem", "커널 패키지를 설치할 수 없습니다."},
    {"err_inst_rpms_cmd", "패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_inst_rpms_cmd_exec", "패키지 설치 명령을 실행하지 못했습니다."},
    {"err_inst_msh", "셸 기반 패키지를 한 번에 여러 개 설치할 수 없습니다."},
    {"err_inst_shpkg", "셸 기반 패키지 %s을(를) 설치할 수 없습니다."},
    {"err_exec_shpkg", "패키지 설치 명령을 실행하지 못했습니다."},
    {"err_unkn_pkgtype", "Installer, 줄 251에서 내부 오류: 알 수 없는 패키지 유형입니다."},
    {"err_rpmtrans_pipe",
        "RPM 트랜잭션을 실행할 수 없습니다. \n"
        "파이프를 만들지 못함: %s"},
    {"err_rpmtrans_fork",
        "RPM 트랜잭션을 실행할 수 없습니다. \n"
        "fork 작업을 수행하지 못함: %s"},
    {"err_rpmtrans_noblock",
        "RPM 트랜잭션을 실행할 수 없습니다. \n"
        "파이프를 비블로킹 모드로 전환하지 못함: \n"
        "%s"},
    {"err_rpmtrans_read",
        "RPM 트랜잭션을 실행하는 동안 오류 발생: \n"
        "파이프에서 읽지 못했습니다."},
    {"err_rpmtrans_sig",
        "RPM 트랜잭션을 실행하는 동안 오류 발생: \n"
        "시스템에서 처리되지 않은 신호를 받았습니다."},
    {"err_rpmtrans_failed", "패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_prep_group", "패키지 종속성 문제 때문에 요청한 패키지를 설치할 수 없습니다."},
    {"err_port_inst", "%s 포트를 설치하지 못했습니다."},
    {"err_port_inst_exec", "%s 포트의 설치 명령을 실행하지 못했습니다"},
    {"err_unkn_pkgsys", "내부 오류: 알 수 없는 패키지 시스템 '%s'입니다."},
    {"err_malfrm_src", "추가 소스를 잘못 지정했습니다."},
    {"err_date_get", "현재 시스템 날짜 및 시간을 검색하지 못했습니다."},
    {"err_undef_wmode", "main, 줄 348에서 내부 오류: 알 수 없는 작동 모드입니다."},
    {"err_rel_notfound",
        "지정한 릴리스 버전이 서버에 없습니다. \n"
        "사용 가능한 릴리스 버전을 확인하려면 --show-releases 옵션 또는 'list' 명령으로 Talvo Installer "
        "유틸리티를 실행하십시오."},
    {"err_rel_notsuit", "선택한 릴리스 버전은 설치된 제품 버전 위에 설치할 수 없습니다."},
    {"err_rel_notsupp", "선택한 릴리스 버전은 운영 체제에서 사용할 수 없습니다."},
    {"err_no_prod_rel_id_advice",
        "제품 목록 및 설치에 사용할 수 있는 최신 릴리스를 가져오려면 Talvo Installer를 --show-releases "
        "옵션과 함께 실행하거나 'list' 명령을 실행하십시오. 설치 소스에서 모든 제품 목록 및 릴리스를 "
        "가져오려면 --show-all-releases 옵션을 사용하거나 'list-all' 명령을 실행하십시오."},
    {"err_no_product_id", "설치 소스에 ID가 '%s'인 제품이 없습니다."},
    // The release ID first, the product second.
    {"err_no_release_id", "설치 소스에 ID가 '%s'인 릴리스(제품 '%s')가 없습니다."},
    {"err_rel_nocurrent",
        "현재 설치된 버전의 ID가 '%s'인 제품을 더 이상 설치 소스에서 사용할 수 없습니다. \n"
        "소프트웨어를 업데이트하려면 다음 사용 가능한 제품 버전으로 업그레이드하십시오."},
    {"err_prod_nocurrent", "'%s' 제품이 아직 설치되어 있지 않습니다."},
    {"err_no_command",
        "명령 옵션을 지정하지 않았습니다. \n"
        "명령 옵션 목록을 보려면 Talvo Installer 유틸리티를 --help 옵션과 함께 실행하십시오."},
    // Alone, or followed directly by err_examine_stopped.
    {"err_stopped_by_user", "사용자 요청으로 설치가 중지되었습니다. "},
    {"err_kern_inst",
        "이 제품 버전을 설치하려면 커널 패키지를 설치하도록 설치 프로그램 유틸리티를 활성화해야 합니다. \n"
        "이렇게 하려면 설치 프로그램 유틸리티를 --allow-kernel-install 옵션과 함께 실행하여 설치를 다시 "
        "시작해야 합니다."},
    {"err_no_space", "%s 디렉터리에 사용 가능한 디스크 공간이 부족합니다."},
    {"err_no_space2", "사용 가능한 디스크 공간이 부족하여 파일을 다운로드하지 못한 것 같습니다. \n"},
    {"err_mirr_src", "미러링할 원격 서버를 지정하십시오."},
    {"err_build_notfound",
        "지정한 제품 빌드를 사용할 수 없습니다. \n"
        "--mirror-os 옵션을 사용하여 다른 빌드를 지정하십시오."},
    {"err_mirror_distfiles", "distfiles 색인을 다운로드하지 못했습니다."},
    {"err_rcfile_open", "설치 프로그램의 %s 구성 파일을 읽을 수 없습니다."},
    {"err_mirror_order",
        "옵션이 잘못된 순서로 지정되었습니다. \n"
        "먼저 --select-release-id 옵션으로 릴리스 버전을 지정한 다음 --mirror-os 옵션으로 다운로드할 빌드를 "
        "지정하십시오."},
    {"err_unkn_option",
        "알 수 없는 옵션이 지정되었습니다. 사용 중인 옵션 기반 인터페이스에서 사용 가능한 옵션을 확인하려면 "
        "--help-options 옵션으로 Talvo Installer를 실행하십시오."},
    // Each surplus argument follows on a line of its own.
    {"err_unkn_arg",
        "명령줄 구문 분석 오류: 옵션 뒤에 인수가 더 있으면 안 됩니다. \n"
        "마지막 옵션 뒤에서 다음 인수가 발견되었습니다: \n"},
    {"err_cmd_override",
        "옵션 조합이 잘못 지정되었습니다. \n"
        "%s 옵션과 %s 옵션은 함께 사용할 수 없습니다. \n"
        "자세한 내용은 설치 프로그램의 도움말 페이지를 참조하십시오(--help-options 옵션으로 Talvo Installer "
        "실행)."},
    {"err_bool_val",
        "잘못된 값 '%s'을(를) 매개 변수 '%s'에 대해 지정했습니다. \n"
        "이 매개 변수에는 'yes' 또는 'no' 값만 사용할 수 있습니다."},
    {"err_rc_syntax", "Talvo Installer의 구성 파일에서 구문 오류:"},
    // The parameter's name and value follow after the blank.
    {"err_rc_param", "rc 파일의 알 수 없는 매개 변수: "},
    {"err_rc_line",
        "'%s' \n"
        "모든 줄은 'parameter_name=parameter_value' 형식이어야 합니다."},
    {"err_rc_eqsign",
        "'%s'. \n"
        "등호(=)가 없습니다. \n"
        "모든 줄은 'parameter_name=parameter_value' 형식이어야 합니다."},
    {"err_rc_value",
        "'%s' - 매개 변수 값이 없습니다. \n"
        "모든 줄은 'parameter_name=parameter_value' 형식이어야 합니다."},
    {"err_bad_src_nargs",
        "추가 소스가 잘못 지정되었습니다. \n"
        "쉼표로 구분된 3개 또는 5개의 값으로 구성되어야 합니다."},
    {"err_src_args", "추가 소스의 지정이 잘못됨: '%s'"},
    {"err_src_priority",
        "--add-source 옵션을 사용하여 추가 소스를 잘못 지정했습니다. \n"
        "우선 순위를 1에서 999 사이로 지정해야 합니다."},
    {"err_src_xmlblist", "--enable-xml-output 및 --show-os-list 옵션은 동시에 사용할 수 없습니다."},
    {"err_md5_pre", "%s 파일에 대한 MD5 체크섬을 계산할 수 없습니다."},
    {"err_rpmdb_open", "RPM 데이터베이스를 열 수 없습니다."},
    {"err_pkgopen", "패키지 파일을 열지 못해 %s 패키지를 설치할 수 없습니다."},
    {"err_pkgread_rpmts", "패키지 헤더를 읽지 못해 %s 패키지를 설치할 수 없습니다."},
    {"err_pkg_instadd", "RPM 트랜잭션에 패키지를 추가하지 못해 %s 패키지를 설치할 수 없습니다."},
    {"err_rpmtrans_check",
        "패키지를 설치하지 못함: \n"
        "Talvo Installer에서 패키지 종속성을 확인할 수 없습니다."},
    {"err_rpmtrans_err", "패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_pkgread", "%s 패키지 파일을 읽지 못했습니다."},
    // A line of its own above the lines of the failure.
    {"err_ungzip_repodata_primary", "%s 파일을 추출할 수 없음:"},
    {"err_repodata_badnumber", "%s 파일의 숫자 형식이 잘못되었습니다,  %s."},
    {"err_ungzip_repodata_filelist", "%s 파일을 추출할 수 없음:"},
    {"err_repodata_sync", "repodata 구성 파일 %s 및 %s에 일치하지 않는 패키지 목록이 있습니다."},
    {"err_repodata_sync2", "repodata 구성 파일 %s 및 %s에 일치하지 않는 패키지 목록이 있습니다."},
    {"err_repodata_depname",
        "repodata 리포지토리 '%s'에 오류가 있습니다. \n"
        "종속성 이름이 없습니다."},
    {"err_repodata_badcond", "repodata 리포지토리 '%s'에 오류가 있음: 종속성 설명에 알 수 없는 조건 '%s'이(가) 있습니다."},
    {"err_syscache_open", "%s 파일을 열지 못했습니다."},
    {"err_syscache_read", "%s 파일에서 패키지 설명을 읽지 못했습니다."},
    {"err_no_cm", "SourceSysStd, 줄 36에서 내부 오류: ComponentManager 개체가 없습니다."},
    {"err_bad_prodverfile", "%s 제품 버전 파일의 형식이 잘못되었습니다."},
    {"err_user_lost", "Ctrl + D를 눌러 세션을 종료했습니다."},
    {"err_bad_keypackages", "'%s' 제품 구성 요소의 키 패키지 목록을 작성하지 못했습니다."},
    {"err_holdpkgs_list", "설치 프로그램 구성 파일에서 HOLD_PACKAGES 매개 변수에 대한 잘못된 값이 지정되었습니다."},
    {"err_pupgr_port_old", "설치된 %s 포트가 제품에 필요한 %s 버전보다 오래되었습니다."},
    {"err_sysports_install", "시스템 포트 수집 설치 실패:"},
    {"err_prodports_install", "제품 포트 수집 설치 실패:"},
    {"err_show_pkglist", "패키지 목록을 표시할 수 없습니다."},
    {"err_mkdir", "%s 디렉터리를 만들 수 없음: %s"},
    {"err_empty_comp", "%s 구성 요소에 패키지가 없습니다."},
    {"err_rmfile1", "%s은(는) 파일이 아니므로 삭제할 수 없습니다."},
    {"err_rmfile2", "%s 파일을 삭제할 수 없음: %s"},
    {"err_rmdir", "%s 디렉터리를 삭제할 수 없음: %s"},
    {"err_rename", "%s 파일 이름을 %s(으)로 변경할 수 없음: %s"},
    {"err_copy1", "해당 파일이 없으므로 %s 파일을 복사할 수 없습니다."},
    // The source path first, which is the directory, the destination second.
    {"err_copy2", "%s 디렉터리는 있지만 파일이 없어 %s 파일을 복사할 수 없습니다."},
    {"err_copy3", "같은 이름의 파일이 이미 있으므로 %s 파일을 %s(으)로 복사할 수 없습니다."},
    {"err_opendir", "%s 디렉터리를 열 수 없음: %s"},
    {"err_fileread1", "%s 파일을 열 수 없음: %s."},
    {"err_filewrite1", "쓰기 위해 %s 파일을 열 수 없음: %s."},
    {"err_fileread2", "%s 파일을 읽을 수 없음: %s."},
    {"err_filewrite2", "%s 파일에 쓸 수 없음: %s."},
    {"err_deb_initobj", "내부 오류: 시스템 구성자 유형이 호환되지 않습니다."},
    {"err_pkginst_up2date", "up2date 유틸리티에서 필요한 패키지를 설치하지 못했습니다."},
    {"err_pkginst_up2date_exec", "up2date 유틸리티를 실행하지 못했습니다."},
    {"err_up2date_configure_failed", "up2date 유틸리티를 구성하지 못했습니다."},
    {"err_yum_not_found", "시스템에 Yum 유틸리티가 설치되어 있지 않습니다."},
    {"err_yum_version_unsupported",
        "Yum의 지원되지 않는 버전이 감지되었습니다(최소 3.2.22가 필요합니다). \n"
        "설치를 계속할 수 없습니다. \n"
        "시스템에 최신 업데이트를 설치하고 다시 시도하십시오."},
    {"err_yum_no_repos", "활성화된 Yum 리포지토리가 없습니다. 설치할 수 없습니다."},
    {"err_pkginst_yum", "Yum 유틸리티에서 필요한 패키지를 설치하지 못했습니다."},
    {"err_pkginst_yum_exec", "Yum 유틸리티를 실행하지 못했습니다."},
    {"err_zypper_not_found", "시스템에 Zypper 유틸리티가 설치되어 있지 않습니다."},
    {"err_zypper_version_unsupported",
        "Zypper의 지원되지 않는 버전이 감지되었습니다(최소 0.11.6이 필요합니다). \n"
        "설치를 계속할 수 없습니다. \n"
        "시스템에 최신 업데이트를 설치하고 다시 시도하십시오."},
    {"err_addrepo_zypper", "리포지토리를 zypper에 추가할 수 없음"},
    {"err_pkginst_zypper", "Zypper 유틸리티에서 필요한 패키지를 설치하지 못했습니다."},
    {"err_pkginst_zypper_exec", "Zypper 유틸리티를 실행하지 못했습니다."},
    // An empty line and err_installation_stopped_apt_error follow.
    {"err_installation_stopped", "설치를 계속할 수 없습니다."},
    {"err_installation_stopped_apt_error", "apt-get이 실패했으며 다음 메시지를 표시했습니다:"},
    {"err_noquote_closed", "따옴표로 묶은 값이 닫히지 않았습니다. 닫는 따옴표가 없습니다."},
    {"err_open_missingdir", "%s 디렉터리를 찾을 수 없습니다."},
    {"err_prodpkg_read", "제품 패키지에 대한 정보를 읽지 못했습니다."},
    {"err_sysconf_init", "내부 오류: 호출된 함수의 순서가 잘못되었습니다."},
    {"err_kxag_emptydta", "ZUVidor의 응답이 잘못되었습니다."},
    {"err_kxag_error", "ZUVidor가 요청을 처리하지 못했습니다."},
    {"err_kxag_emptysys", "ZUVidor의 응답이 잘못되었습니다."},
    {"err_kxag_sendrq", "ZUVidor에 요청을 보내지 못함: %s"},
    {"err_kxag_recvans", "ZUVidor에서 응답을 받지 못함: %s"},
    {"err_kxag_parseans", "ZUVidor의 응답이 잘못되었습니다."},
    {"err_kxag_badans", "ZUVidor의 응답이 잘못되었습니다."},
    {"err_kxag_unknans", "ZUVidor의 응답이 잘못되었습니다."},
    {"err_ports_no_template", "%s 구성 파일 템플릿을 찾을 수 없습니다."},
    {"err_download_mkdir", "%s 디렉터리를 만들 수 없습니다."},
    {"err_chk_exclusive", "Talvo Installer의 다른 인스턴스가 실행 중인지 확인할 수 없습니다."},
    {"err_std_fn_not_match_re", "파일 이름 %s이(가) 정규식 %s과(와) 일치하지 않습니다."},
    {"err_no_pkg_local_src", "로컬 소스에서 %s 패키지를 찾을 수 없습니다."},
    {"err_timezone_not_configured", "시스템의 표준 시간대가 구성되지 않았습니다. tzsetup 유틸리티로 구성하십시오."},
    {"err_util_exec", "%s 유틸리티를 실행하지 못했습니다."},
    {"err_component_not_resolved", "Talvo Installer, Component, 줄 47에서 내부 오류가 발생했습니다."},
    {"err_not_float_number", "숫자를 지정하십시오(예: 1.5)."},
    {"err_not_email", "user@example.com 형식으로 이메일 주소를 지정하십시오"},
    {"err_not_domain", "subdomain.example.com 형식으로 도메인 이름을 지정하십시오"},
    {"err_not_hostname", "도메인 이름(예: example.com) 또는 IP 주소를 지정하십시오."},
    {"err_not_url", "URL을 protocol://path 형식으로 지정하십시오."},
    {"err_passwds_missmatch", "지정한 암호가 일치하지 않습니다"},
    {"err_file_create", "파일을 만들 수 없음 %s"},
    // Eleven lines, the last one empty; the command lines and the path as
    // in English.
    {"err_ssl_strong_recomended",
        "경고: 관리자 암호가 제3자에게 가로채이지 않도록 \n"
        "보안 연결을 통해 웹 기반 설치 마법사에 연결하는 것이 좋습니다. \n"
        "이렇게 하려면 installer_file_name --web-interface --ssl-cert \n"
        "/root/my_server_cert.pem 명령을 실행하십시오. 여기서 /root/my_server_cert.pem은 \n"
        "패널에 대한 연결을 보호하는 데 사용할 SSL 인증서 파일의 경로입니다. \n"
        "이 인증서는 인증 기관에서 구입한 유효한 SSL 인증서이거나 \n"
        "자체 서명된 SSL 인증서여야 합니다. \n"
        "보안 위험을 이해하고 보안 연결을 사용하지 않으려면 \n"
        "다음 명령을 실행하십시오. \n"
        "installer_file_name --web-interface --without-ssl. \n"},
    {"err_param_invalid", "'%s' 설정을 적용할 수 없습니다. 값이 잘못되었습니다('%s')"},
    {"param_path_not_valid", "잘못된 경로 이름을 지정했습니다."},
    {"param_path_not_full", "지정한 경로가 전체 경로가 아닙니다. 전체 경로를 지정하십시오."},
    {"param_path_not_directory", "지정한 경로가 디렉터리가 아닙니다."},
    {"param_path_contains_invalid_characters", "지정한 경로에 지원되지 않는 문자가 있습니다. 라틴 문자만 지원됩니다."},
    {"param_path_not_exists", "지정한 경로가 없습니다."},
    {"param_password_too_short", "지정한 암호가 너무 짧습니다. 암호는 %s자 이상이어야 합니다."},
    {"param_password_too_long", "지정한 암호가 너무 깁니다. 암호는 %s자 이하여야 합니다."},
    {"param_password_contains_invalid_characters", "지정한 암호에 지원되지 않는 기호가 있습니다."},
    {"param_password_policy_not_valid", "잘못된 암호 이름을 지정했습니다."},
    {"param_password_policy_too_short", "지정한 암호가 시스템 암호 정책에 비해 너무 짧습니다."},
    {"param_password_policy_too_long", "지정한 암호가 시스템 암호 정책에 비해 너무 깁니다."},
    {"param_password_policy_too_simple",
        "지정한 암호가 시스템 암호 정책에 비해 너무 단순합니다. \n"
        "대문자와 소문자, 숫자 및 기타 문자를 사용하십시오."},
    {"param_password_validation_failed", "알 수 없는 이유로 지정한 암호의 유효성을 검사할 수 없습니다."},
    {"err_prep_actions_failed",
        "설치 PREP 작업을 수행하는 동안 오류가 발생했습니다(자세한 내용은 로그 참조). 설치가 롤백되었습니다."},
    {"err_post_actions_failed", "설치 POST 작업을 수행하는 동안 오류가 발생했습니다(자세한 내용은 로그 참조)."},
    {"err_examine_launch_failed", "'%s' 확인 스크립트를 시작하지 못했습니다."},
    // Follows err_stopped_by_user: a blank, then the line feed.
    {"err_examine_stopped",
        " \n"
        "발견된 모든 문제를 해결하고 Talvo Installer를 다시 실행하십시오."},
    {"err_custom_installation_in_non_interactive_mode",
        "비대화식 모드에서는 --installation-type Custom이 허용되지 않습니다. 사용자 지정 설치를 수행하려면 "
        "--install-component 옵션을 사용하십시오."},
    {"err_not_root", "Talvo Installer는 루트 권한을 사용하여 실행해야 합니다."},
    {"err_radiogroup_multiselect", "%s 및 %s 구성 요소는 같은 radiogroup에 속하므로 동시에 선택할 수 없습니다."},
    {"err_retry_arg", "%s 옵션의 인수가 잘못됨: 양의 정수여야 합니다."},
    {"err_no_installed_product", "설치된 제품이 없습니다."},
    {"err_ext_catalog_feed_dwnld",
        "URL %s에서 확장 카탈로그 피드를 다운로드하지 못함:\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "확장 카탈로그 피드 구문 분석 실패: %s."},
    {"err_ext_catalog_feed_parse_item", "확장 카탈로그 피드 항목 구문 분석 실패: %s."},
    {"err_ext_catalog_collect_packages", "확장 카탈로그 패키지 수집 실패: %s."},
    // The next text follows after the blank on the same line.
    {"err_cmd_upgrade_no_smth", "'upgrade' 명령에는 릴리스를 명시적으로 지정해야 합니다. "},
    {"err_cmd_upgrade_no_product",
        "먼저 위의 표 또는 'list' 명령 출력에서 업그레이드할 제품의 ID를 명령줄에 추가하십시오."},
    {"err_cmd_upgrade_no_release",
        "명령줄에 제품 ID와 릴리스 버전 또는 릴리스 ID가 있는지 확인하십시오. 가능한 값은 위의 표 또는 "
        "'list' 명령의 출력을 참조하십시오."},
    {"err_opt_conflict", "'--%s' 및 '--%s' 옵션을 함께 지정할 수 없습니다."},
    {"err_opt_requires", "'--%s' 옵션을 사용하려면 '--%s' 옵션을 지정해야 합니다."},
    {"err_opt_list_requires_exact_release",
        "--presets, --components 및 --options 옵션을 사용하려면 정확한 릴리스를 릴리스 ID 또는 제품 ID와 "
        "버전으로 지정해야 합니다."},
    {"err_opt_version_requires_prod_id", "릴리스를 지정하려면 '%s' 버전과 함께 제품 ID를 지정해야 합니다."},
    {"err_opt_no_rel_for_version_in_prod_id", "버전이 '%s'인 릴리스를 '%s' 제품에서 찾을 수 없습니다."},
    {"err_opt_no_rel_id", "ID가 '%s'인 릴리스가 없습니다."},
    {"err_opt_only_prod_id_selector", "'%s' 명령에는 제품 ID 선택 항목만 허용됩니다."},
    {"err_opt_no_installed_prods", "아직 설치된 제품이 없습니다. 먼저 'install' 명령으로 제품을 설치하십시오."},
    {"err_opt_panel_only_requires_talvo", "--panel-only 옵션에는 제품 ID 선택 항목 '%s'이(가) 필요합니다. 지정된 값: '%s'"},
    {"err_opt_need_prod_id",
        "명령줄에 제품 ID 선택 항목을 추가하여 변경할 제품을 지정하십시오. 현재 설치된 제품: %s."},
    {"err_opt_unknown_command",
        "알 수 없는 명령: %s \n"
        "사용 가능한 명령 목록을 표시하려면 인수 없이 'help' 명령을 사용하십시오."},
    {"err_opt_parse_add",
        "이 명령으로 사용 가능한 옵션에 관한 세부 정보를 확인하려면 'help %s -v' 옵션으로 Talvo Installer를 "
        "실행하십시오."},
    // The selector texts end with a full stop and a blank: the next text follows.
    {"err_opt_selector_no_match",
        "'%s' 선택 항목이 제품 ID, 릴리스 ID, 릴리스 계층 또는 릴리스 버전과 일치하지 않습니다. "},
    {"err_opt_selector_ambigous", "'%s' 선택 항목이 불분명합니다. "},
    {"err_opt_selector_use_list", "알려진 개체를 나열하려면 'list' 또는 'list-all' 명령을 사용하십시오."},
    {"err_opt_selector_multiple_prod_ids", "한 번에 여러 제품을 선택할 수 없습니다: %s. "},
    {"err_opt_selector_multiple_rel_ids", "한 번에 여러 릴리스 ID를 선택할 수 없습니다: %s. "},
    {"err_opt_selector_multiple_versions", "한 번에 여러 버전을 선택할 수 없습니다: %s. "},
    {"err_opt_selector_rel_id_and_version", "릴리스 ID '%s'과(와) 버전 '%s'을(를) 한 번에 선택할 수 없습니다. "},
    {"err_opt_selector_only_one", "명령줄에 이들 중 하나만 지정하십시오."},
    {"err_opt_show_options_wo_components", "--show-options 옵션은 --show-components와 함께만 사용됩니다."},
    {"err_opt_repatch_skip_patch_conflict", "--reinstall-patch(또는 --repatch) 및 --skip-patch 옵션은 함께 사용할 수 없습니다."},
    {"err_opt_int_uninst_wo_rm_everything", "--interactive-uninstall 옵션은 --remove-everything과 함께만 사용됩니다."},
    {"err_prod_ver_already_installed",
        "%s 버전의 '%s' 제품이 이미 설치되어 있습니다. 업데이트하려면 'update' 명령을 사용하고, 추가 구성 "
        "요소를 설치하려면 'add' 명령을 사용하십시오."},
};

} // namespace

// The table goes in as a template argument, not as a call argument, so it has to be a constant
// with static storage; a table built at run time or held in a local automatic variable would not
// compile here. The map comes by reference and belongs to the caller, so the texts land in the
// caller's own object and nothing is returned. The table's name is local to this source file
// through the unnamed namespace, which leaves this function as the way for other code to reach the
// texts.
void fillMessages_ko_KR_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
