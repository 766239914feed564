/*
 * Supplies Korean wording as two compile-time tables of key and text pairs, which one function at
 * the end hands to the caller's message map. Nothing is computed here: the keys are the contract
 * with the code that looks texts up, so a translator may change the second string of a pair but
 * not the first. Two placeholder styles occur and are not interchangeable. The command help uses
 * numbered ones such as %1%, which may repeat or move within a sentence, while the second table
 * uses printf-style %s and %.2f, which are matched by position. Adjacent string literals join
 * without a separator, so blanks and line feeds must be written inside the quotes.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Korean general texts: console, wizard, progress, reports and the
// command-line help. UTF-8, as the build's execution character set is.
//
// Punctuation is ASCII. A particle follows the word, option or placeholder
// it belongs to without a blank, in its double form after a placeholder
// ("%s을(를)"). Most multi-line texts end their lines with a blank before the
// line feed, which the terminal does not show. The display name stays
// "Talvo Installer".

namespace {

// The command-line help. The legacy help sections follow the English columns
// in part: the first option of a section starts at column 0, the others at
// column 4; a description on the option's line keeps the English blanks
// before it; lines wrapped anew start at column 4 (column 0 under the first
// option); examples stand at column 25. No line is wider than 82 columns, a
// Hangul syllable counting two.
constexpr MessageEntry kUsageTexts[] = {
    {"usage_header",
        "사용법: installer [옵션]\n"
        "\n"
        "대화식 마법사로 시작하는 옵션 없이 Talvo Installer를 실행합니다.\n"
        "\n"},
    {"usage_download",
        " 다운로드 옵션: \n"
        "--source <URL or absolute path>\n"
        "설치 소스입니다. 패키지 미러의 URL 또는 최상위 products.inf3 파일이\n"
        "있는 디렉터리의 절대 경로를 지정합니다. 기본적으로 Talvo Installer는\n"
        "공식 Talvo 업데이트 서버에서 제품을 다운로드합니다.\n"
        "\n"
        "                         샘플 값:\n"
        "                           https://updates.talvo.example/\n"
        "                           /root/orventhal/\n"
        "                           https://updates-win.talvo.example/\n"
        "                           C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <dir>       다운로드한 패키지와 파일이 저장되는 디렉터리입니다.\n"
        "    디렉터리가 없으면 새로 만들어집니다.\n"
        "\n"
        "                         샘플 값:\n"
        "                           /root/orventhal/\n"
        "\n"
        "    --download-retry-count <number>\n"
        "    실패한 다운로드의 최대 재시도 횟수입니다. 숫자는 양수여야 합니다.\n"
        "\n"},
    {"usage_proxy",
        " 프록시 서버 옵션: \n"
        "--proxy-host <host>  HTTP(S) 프록시 서버 도메인 이름 또는 IP 주소입니다.\n"
        "\n"
        "    --proxy-port <port>  프록시 서버 포트 번호입니다.\n"
        "\n"
        "    --proxy-user <user>  프록시 서버에서 인증할 사용자 이름을 설정합니다.\n"
        "\n"
        "    --proxy-password <password>\n"
        "    프록시 서버에서 인증할 암호를 설정합니다.\n"
        "\n"},
    {"usage_selectors",
        " 제품 및 제품 버전 선택 옵션: \n"
        "--select-product-id <product id>\n"
        "다음에 오는 옵션이 적용될 제품을 선택합니다. 이 옵션은\n"
        "--select-release-id, --select-release-latest 및\n"
        "--select-release-current보다 먼저 지정해야 합니다.\n"
        "                         예: --select-product-id talvo\n"
        "\n"
        "    --select-release-id <release id>\n"
        "    지정한 ID의 릴리스를 선택합니다. 릴리스 ID를 보려면\n"
        "    --show-releases 또는 --show-all-releases 옵션을 사용하십시오.\n"
        "                         예: --select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest\n"
        "    운영 체제에서 사용할 수 있는 제품의 최신 릴리스를 선택합니다.\n"
        "    선택한 릴리스 계층 이외의 릴리스는 고려하지 않습니다.\n"
        "\n"
        "    --select-release-current\n"
        "    현재 설치된 제품의 릴리스를 선택합니다.\n"
        "\n"
        "    --tier <tiers>       지정한 릴리스 계층의 릴리스만 표시하고 선택합니다.\n"
        "    여러 계층은 쉼표로 구분하십시오.\n"
        "                         예:\n"
        "                           --tier stable,release,testing\n"
        "\n"
        "    --all-versions       릴리스 계층으로 필터링하지 않고 모든 제품 버전을\n"
        "    표시합니다. Talvo Installer 2.9부터 모든 제품 버전은 하나 이상의\n"
        "    릴리스 계층에 속합니다. 기본적으로 \"stable,release,current\" 계층의\n"
        "    최신 버전과 설치된 버전만 표시됩니다. 다른 버전도 보려면 이 옵션을\n"
        "    사용하십시오.\n"
        "\n"},
    {"usage_install",
        " 제품 및 구성 요소 설치 옵션: \n"
        "--installation-type <type name>\n"
        "미리 정의된 구성 요소 집합인 지정한 설치 유형으로 제품을 설치합니다.\n"
        "설치 유형이 설치할 구성 요소를 선택하므로 구성 요소를 하나씩 지정할\n"
        "필요가 없습니다. 설치 유형을 보려면 --show-installation-types 옵션을\n"
        "사용하십시오.\n"
        "\n"
        "                         예:\n"
        "                         1) 최신 Talvo 릴리스의 Typical 구성 요소 집합 설치:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --installation-type Typical\n"
        "                         2) Talvo TALVO_7_4_12의 모든 구성 요소 설치:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --installation-type Full\n"
        "\n"
        "    --install-component <component id>\n"
        "    지정한 구성 요소를 설치합니다. 여러 구성 요소를 설치하려면 옵션을\n"
        "    반복하십시오.\n"
        "\n"
        "                         예:\n"
        "                         1) panel, phpgroup 및 web-hosting 구성 요소와 함께\n"
        "                         Talvo TALVO_7_4_12 설치:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --install-component panel \\\n"
        "                           --install-component phpgroup \\\n"
        "                           --install-component web-hosting\n"
        "                         2) 설치된 Talvo 릴리스에 Java 지원 추가:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --install-component java\n"
        "\n"
        "    --set-option <setting_name>=<setting_value>\n"
        "    설치되는 구성 요소의 설치 설정 값을 지정합니다. 구성 요소의 설정과\n"
        "    해당 값을 보려면 --show-components 및 --show-options 옵션을\n"
        "    사용하십시오.\n"
        "\n"},
    {"usage_remove",
        " 제품 및 구성 요소 제거 옵션: \n"
        "--remove-component <component id>\n"
        "설치된 제품에서 지정한 구성 요소를 제거합니다. 여러 구성 요소를\n"
        "제거하려면 옵션을 반복하십시오.\n"
        "                         예:\n"
        "                         1) 설치된 Talvo에서 Horde webmail 제거:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component horde\n"
        "                         2) 설치된 Talvo에서 qmail을 postfix로 교체:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  모든 구성 요소와 함께 제품을 제거합니다.\n"
        "    --select-product-id와 함께 사용하십시오.\n"
        "                         예:\n"
        "                           --select-product-id talvo --remove-everything\n"
        "    중요: 제거된 구성 요소의 데이터가 손실될 수 있습니다. 제품을 제거하기\n"
        "    전에 데이터를 백업하십시오.\n"
        "\n"},
    {"usage_upgrade",
        " 제품 업데이트 및 업그레이드 옵션: \n"
        "--upgrade-installed-components\n"
        "제품의 설치된 구성 요소를 선택한 릴리스로 업데이트하거나, 선택한\n"
        "릴리스가 설치된 릴리스보다 새로우면 업그레이드합니다. 설치되지 않은\n"
        "구성 요소는 추가되지 않으므로 --install-component로 추가하십시오.\n"
        "                         예:\n"
        "                         1) 설치된 Talvo 릴리스 업데이트:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components\n"
        "                         2) 설치된 Talvo를 TALVO_7_4_12로 업그레이드:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch    이미 설치되어 있어도 제품의 최신 패치를 다시\n"
        "    적용합니다. 패치 파일이 손상되었거나 직접 변경된 경우에 사용하십시오.\n"
        "                         예:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_no_warn",
        " 경고를 표시하지 않는 옵션: \n"
        "--no-space-check     사용 가능한 디스크 공간을 확인하지 않고 패키지를\n"
        "설치합니다.\n"
        "\n"
        "    --skip-components-check\n"
        "    설치 또는 업그레이드 전에 구성 요소와 환경을 확인하는 스크립트를\n"
        "    실행하지 않습니다. 스크립트가 발견할 문제는 데이터를 손상시킬 수\n"
        "    있습니다. 이 옵션은 주의해서, 문제가 서버에 영향을 주지 않는다는\n"
        "    것을 알고 있을 때만 사용하십시오.\n"
        "\n"},
    {"usage_list",
        " 설치 소스에서 사용 가능한 개체를 나열하는 옵션: \n"
        "--show-releases      설치할 수 있는 제품의 최신 릴리스를 표시합니다.\n"
        "한 제품의 릴리스만 표시하려면 --select-product-id와 함께 사용하십시오.\n"
        "\n"
        "    --show-all-releases  설치 소스가 제공하는 모든 제품의 모든 릴리스를\n"
        "    표시합니다. 운영 체제에서 사용할 수 없는 릴리스도 포함됩니다.\n"
        "\n"
        "    --show-os-list       선택한 릴리스를 사용할 수 있는 운영 체제를\n"
        "    표시합니다. --select-product-id 및 --select-release-id와 함께\n"
        "    사용하십시오.\n"
        "\n"
        "    --show-installation-types\n"
        "    선택한 릴리스의 설치 유형(미리 정의된 구성 요소 집합)을 표시합니다.\n"
        "    --select-product-id 및 릴리스를 선택하는 옵션 중 하나와 함께\n"
        "    사용하십시오. 예:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --show-installation-types\n"
        "\n"
        "    --show-components    선택한 릴리스의 구성 요소와 각 구성 요소의 설치\n"
        "    여부를 표시합니다. --select-product-id 및 릴리스를 선택하는 옵션 중\n"
        "    하나와 함께 사용하십시오.\n"
        "\n"
        "    --show-options       구성 요소의 설치 설정을 표시합니다.\n"
        "    --show-components와 함께만 사용하십시오. 설정을 변경하려면 제품을\n"
        "    설치하거나 업데이트할 때 --set-option 옵션을 사용하십시오.\n"
        "\n"
        "    --show-packages      선택한 작업이 설치, 업데이트 또는 제거할 패키지를\n"
        "    표시합니다. 각각 [I], [U], [R]로 표시됩니다. 릴리스와 작업을\n"
        "    선택하는 옵션과 함께 사용하십시오. 예:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_automation",
        " 다른 소프트웨어와 상호 작용하고 업데이트를 자동화하는 옵션: \n"
        "--enable-xml-output  결과를 XML로 씁니다. 종료 코드는 항상 0이며 오류는\n"
        "XML 출력에 보고됩니다.\n"
        "\n"
        "    --query-status       Talvo Installer가 실행 중인지 확인합니다. 종료 코드:\n"
        "                           0 - Talvo Installer가 유휴 상태임\n"
        "                           1 - Talvo Installer가 실행 중이며 사용 중임\n"
        "    --enable-xml-output을 사용하면 상태가 XML로 기록됩니다. 이 옵션은\n"
        "    서버에서 아무것도 변경하지 않으므로 다른 설치가 실행되는 동안에도\n"
        "    사용할 수 있습니다.\n"
        "\n"
        "    --check-updates      선택한 제품에 사용할 수 있는 업데이트가 있는지\n"
        "    확인합니다. --select-product-id와 함께 사용하십시오. 이 옵션은\n"
        "    cron으로 정기적으로 실행하는 확인에 적합합니다.\n"
        "                         예:\n"
        "                           --select-product-id talvo --check-updates \\\n"
        "                           --enable-xml-output\n"
        "\n"
        "    --no-daemon          결과를 XML로 쓸 때 터미널에서 분리되지 않습니다.\n"
        "    기본적으로 --enable-xml-output을 사용한 Talvo Installer는\n"
        "    백그라운드에서 설치를 계속합니다.\n"
        "\n"},
    {"usage_web",
        " 웹 인터페이스 옵션: \n"
        "--web-interface      Talvo Installer의 웹 인터페이스를 시작합니다.\n"
        "\n"
        "    --ssl-cert <file.pem>\n"
        "    지정한 파일의 SSL 인증서를 사용하여 웹 인터페이스 연결을 보호합니다.\n"
        "\n"
        "    --without-ssl        SSL 없이 웹 인터페이스에 연결할 수 있도록\n"
        "    허용합니다. 이 경우 암호가 가로채일 수 있습니다. 보안 연결을\n"
        "    사용하는 것이 좋습니다.\n"
        "\n"},
    {"usage_override",
        " 감지된 운영 체제 환경을 재정의하는 옵션: \n"
        "--override-os-name <arg>\n"
        "감지된 운영 체제 이름 대신 지정한 이름을 사용합니다. 이 섹션의 다른\n"
        "옵션과 함께 사용하면 다른 운영 체제에서 사용할 수 있는 제품을 볼 수\n"
        "있습니다.\n"
        "\n"
        "    --override-os-vendor <arg>\n"
        "    감지된 운영 체제 공급업체 대신 지정한 공급업체를 사용합니다.\n"
        "\n"
        "    --override-os-version <arg>\n"
        "    감지된 운영 체제 버전 대신 지정한 버전을 사용합니다.\n"
        "\n"
        "    --override-os-arch <arg>\n"
        "    감지된 아키텍처 대신 지정한 아키텍처를 사용합니다.\n"
        "\n"
        "    --override-environment <arg>\n"
        "    감지된 환경 대신 지정한 환경을 사용합니다. 가능한 값: 'dedicated',\n"
        "    'kx'.\n"
        "    중요: 감지된 환경이 아닌 다른 환경용으로 제품을 설치하면 제품이\n"
        "    작동하지 않을 수 있습니다.\n"
        "\n"},
    {"usage_console",
        " 대화식 콘솔 사용자 인터페이스 옵션: \n"
        "--no-clear           마법사 페이지 사이에서 화면을 지우지 않습니다.\n"
        "\n"},
    {"usage_feedback",
        " 피드백 제어 옵션: \n"
        "--enable-feedback    Talvo Installer가 설치 및 업그레이드 중에 발생한\n"
        "문제에 대한 정보를 Talvo 제조업체에 보내도록 허용합니다. 이 정보는\n"
        "제품을 개선하는 데 도움이 됩니다. 개인 데이터는 전송되지 않습니다.\n"
        "--disable-feedback으로 선택을 변경할 수 있습니다.\n"
        "\n"
        "    --disable-feedback   설치 및 업그레이드 문제에 대한 정보를 보내지\n"
        "    않습니다. Talvo Installer는 선택을 기억하고 다시 묻지 않습니다.\n"
        "    언제든지 --enable-feedback으로 선택을 변경할 수 있습니다.\n"
        "\n"},
    {"usage_logging",
        " 로깅 제어 옵션: \n"
        "--notify-email <email>\n"
        "Talvo Installer가 완료되면 지정한 이메일 주소로 보고서를 보냅니다.\n"
        "\n"
        "    --truncate-log       Talvo Installer가 시작할 때마다 로그 파일을\n"
        "    지웁니다.\n"
        "\n"
        "    --separate-log       Talvo Installer가 시작할 때마다 새 로그 파일을\n"
        "    사용합니다.\n"
        "\n"
        "    --debug              자세한 디버깅 정보를 로그 파일에 기록합니다.\n"
        "\n"},
    {"usage_help",
        " Talvo Installer에 대한 정보를 얻는 옵션: \n"
        "--version            Talvo Installer의 버전을 표시합니다.\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       이 도움말 페이지를 표시합니다.\n"
        "\n"},
    {"usage_obsolete",
        " 사용되지 않는 옵션: \n"
        "--disable-talvo-sys-updates\n"
        "운영 체제 패키지 업데이트에 Talvo 업데이트 서버를 사용하지 않습니다.\n"
        "대신 운영 체제 공급업체의 업데이트 소스를 사용합니다.\n"
        "\n"
        "    --install-everything\n"
        "    제품의 모든 구성 요소를 설치합니다. 제품이 'Full' 설치 유형을\n"
        "    제공하면 대신 '--installation-type Full'을 사용하십시오.\n"
        "\n"
        "    --mirror-os <id>     --select-release-id로 선택한 릴리스에서 지정한\n"
        "    운영 체제용 빌드를 대상 디렉터리로 복사하여 디렉터리를 설치 소스로\n"
        "    사용할 수 있게 합니다. 옵션을 반복할 수 있습니다. 대신 Talvo Mirror\n"
        "    Setup Tool을 사용하는 것이 좋습니다. 자세한 내용은\n"
        "    https://kb.talvo.example/4104 을(를) 참조하십시오.\n"
        "\n"
        "    --add-source <type,priority,url[,username,environment variable with password]>\n"
        "    운영 체제 패키지의 소스를 추가합니다. 유형은 repodata 또는\n"
        "    directory이고 우선 순위는 1에서 999 사이의 숫자입니다(999가 가장\n"
        "    높음). 소스에 인증이 필요하면 사용자 이름과 암호가 들어 있는 환경\n"
        "    변수의 이름을 지정하십시오. 소스는 제품 리포지토리와 함께\n"
        "    사용됩니다.\n"
        "                         예:\n"
        "                           --add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "    --show-additional-source-types\n"
        "    --add-source가 허용하는 추가 소스의 유형을 표시합니다.\n"
        "\n"
        "    --show-additional-sources\n"
        "    구성 파일과 명령줄에 구성된 추가 소스를 유형 및 우선 순위와 함께\n"
        "    표시합니다.\n"
        "\n"
        "    --disable-major-updates\n"
        "    일괄 처리 모드에서 주요 업데이트를 설치하지 않습니다. 이러한\n"
        "    업데이트는 보고되고 건너뜁니다.\n"
        "\n"
        "    --allow-kernel-install\n"
        "    커널 패키지 설치를 허용합니다. 커널이 설치되면 서버를 다시 시작해야\n"
        "    합니다. 일부 제품 버전은 이 옵션 없이 설치할 수 없습니다.\n"
        "\n"
        "    --install-system-only\n"
        "    제품 구성 요소 없이 제품에 필요한 운영 체제 패키지만 설치합니다.\n"
        "    나중에 설치할 서버를 준비하는 데 사용하십시오.\n"
        "\n"},
    {"usage_end",
        "명령 기반 인터페이스에 대한 정보는 'installer help'를 참조하십시오.\n"
        "위의 명령에서 오류가 발생하면 https://www.talvo.example/ 에서\n"
        "최신 버전의 Talvo Installer를 다운로드하십시오.\n"},
    {"usage_commands",
        "사용법: installer COMMAND [OPTIONS]\n"
        "\n"
        "Talvo를 설치, 업데이트 또는 업그레이드합니다.\n"
        "명령을 지정하지 않으면 Talvo Installer가 대화식 모드로 시작됩니다.\n"
        "\n"
        "명령: \n"
        "list      사용 가능한 제품, 릴리스, 구성 요소 또는 프리셋 표시\n"
        "list-all  모든 제품 및 릴리스 표시\n"
        "install   제품 설치\n"
        "update    설치된 제품 업데이트\n"
        "add       설치된 제품에 구성 요소 추가\n"
        "remove    설치된 제품에서 구성 요소 제거\n"
        "upgrade   설치된 제품 업그레이드\n"
        "version   Talvo Installer 버전 정보 표시\n"
        "help      지정한 명령에 대한 도움말 표시 또는 모든 명령 나열\n"
        "\n"
        "특정 명령에 대한 자세한 내용은 'installer help COMMAND'를 참조하십시오.\n"
        "확장된 옵션 기반 인터페이스는 'installer --help-options'를 참조하십시오.\n"},
    {"usage_cmd_prefix", "사용법: installer "},
    {"usage_cmd_version", "Talvo Installer 버전 정보를 표시합니다."},
    {"usage_cmd_help", "지정한 명령에 대한 도움말을 표시하거나 모든 명령을 나열합니다."},
    {"usage_cmd_list_all", "설치 소스에서 사용할 수 있는 모든 제품 및 릴리스를 나열합니다."},
    {"usage_cmd_list", "현재 OS에서 사용할 수 있는 개체(제품, 릴리스, 구성 요소 또는 프리셋)를 나열합니다."},
    {"usage_cmd_list_tail",
        "예: \n"
        "사용 가능한 제품 나열:\n"
        "list\n"
        "기본 계층의 사용 가능한 최신 Talvo 릴리스 나열:\n"
        "list %1%\n"
        "사용 가능한 모든 Talvo 릴리스 나열:\n"
        "list %1% all\n"
        "사용 가능한 최신 Talvo 미리 보기 릴리스('testing' 계층) 나열:\n"
        "list %1% testing\n"
        "Talvo %2%의 구성 요소 나열(제품 ID와 버전으로 선택):\n"
        "list %1% %2%\n"
        "Talvo %2%의 설치 프리셋 나열(릴리스 ID로 선택):\n"
        "list %3% --presets\n"},
    {"usage_cmd_install", "특정 구성 요소 집합을 사용하여 제품을 설치합니다."},
    {"usage_cmd_install_tail",
        "예: \n"
        "일반적으로 사용 가능한 최신 Talvo 릴리스의 권장 구성 요소 집합 설치:\n"
        "install\n"
        "사용 가능한 최신 Talvo 미리 보기 릴리스 설치:\n"
        "install testing\n"
        "Talvo %2% 설치(버전으로 선택):\n"
        "install %1% %2%\n"
        "Java 지원과 Horde webmail을 제외한 전체 Talvo 구성 요소 집합 설치\n"
        "(릴리스는 ID로 선택):\n"
        "install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "설치된 제품을 업그레이드합니다."},
    {"usage_cmd_upgrade_tail",
        "예: \n"
        "Talvo %2%(으)로 업그레이드(제품 ID와 버전으로 선택):\n"
        "upgrade %1% %2%\n"
        "Talvo %2%(으)로 업그레이드(릴리스 ID로 선택):\n"
        "upgrade %3%\n"
        "사용 가능한 최신 stable Talvo 릴리스로 업그레이드:\n"
        "upgrade %1% stable\n"},
    {"usage_cmd_update", "설치된 제품을 업데이트하고 최신 패치 버전을 적용합니다."},
    {"usage_cmd_update_tail",
        "예: \n"
        "설치된 모든 제품에 사용 가능한 최신 업데이트 설치:\n"
        "update\n"
        "Talvo 설치를 업데이트하고 최신 패치 버전 적용:\n"
        "update %1%\n"
        "Talvo를 업데이트하고 최신 패치 버전 다시 설치:\n"
        "update %1% --repatch\n"
        "Talvo 업데이트만 설치하고 가능하면 Talvo가 관리하는 다른 서비스는\n"
        "업데이트하지 않음('%1%' 제품에만 해당):\n"
        "update --panel-only\n"},
    {"usage_cmd_add", "설치된 제품에 구성 요소를 추가합니다."},
    {"usage_cmd_remove", "설치된 제품에서 구성 요소를 제거합니다."},
    {"usage_cmd_add_remove_tail", "설치된 제품이 하나뿐인 경우가 아니면 PRODUCT를 지정해야 합니다.\n"},
    {"usage_selector",
        "각 SELECTOR는 다음 중 하나입니다.\n"
        "제품 ID(예: '%1%')\n"
        "릴리스 계층(예: 'stable', 계층 필터가 없으면 'all')\n"
        "릴리스 버전(예: '%2%')\n"
        "릴리스 ID(예: '%3%')\n"
        "\n"
        "유효한 선택 항목을 확인하려면 'list' 명령을 사용하십시오.\n"},
    {"usage_components",
        "구성 요소를 허용하는 옵션이 여러 값을 갖습니다. \n"
        "다음은 모두 유효한 사용 예입니다.\n"
        "--components postfix --components dovecot\n"
        "--components postfix dovecot\n"
        "--components postfix,dovecot\n"},
    {"usage_product",
        "PRODUCT는 제품 ID 선택 항목입니다(예: '%1%').\n"
        "유효한 제품 ID를 확인하려면 'list' 명령을 사용하십시오.\n"},
    {"usage_verbose", "사용 가능한 옵션의 전체 목록을 보려면 명령줄에 '--verbose' 또는 '-v'를 추가하십시오."},
    {"usage_hdr_command_opts", "명령 옵션"},
    {"usage_hdr_general_opts", "일반 옵션"},
    {"usage_hdr_download_opts", "다운로드 옵션"},
    {"usage_hdr_proxy_opts", "프록시 옵션"},
    {"usage_hdr_patch_opts", "패치 옵션"},
    {"usage_hdr_skip_opts", "동작의 일부를 비활성화하는 옵션"},
    {"usage_hdr_env_opts", "감지된 운영 체제 환경을 재정의하는 옵션"},
    {"usage_opt_source",
        "설치 소스: 미러 URL 또는 최상위 products.inf3 파일이 있는 디렉터리의 절대 경로입니다."},
    {"usage_opt_target", "다운로드한 임시 파일을 저장할 디렉터리입니다."},
    {"usage_opt_tries", "다운로드 작업의 최대 재시도 횟수입니다."},
    {"usage_opt_ext", "Talvo 확장 카탈로그 엔드포인트의 URL입니다."},
    {"usage_opt_proxy_host", "HTTP(S) 프록시 서버 도메인 이름 또는 IP 주소입니다."},
    {"usage_opt_proxy_port", "프록시 서버 포트 번호입니다."},
    {"usage_opt_proxy_user", "프록시 서버 사용자 이름입니다."},
    {"usage_opt_proxy_pass", "프록시 서버 사용자 암호입니다."},
    {"usage_opt_repatch", "최신 패치 버전을 강제로 다시 적용합니다."},
    {"usage_opt_skip_patch", "패치를 적용하지 않습니다."},
    {"usage_opt_skip_examine", "환경 및 제품 상태 유효성 검사 스크립트를 실행하지 않습니다."},
    {"usage_opt_skip_gpg", "패키지 GPG 서명을 확인하지 않습니다."},
    {"usage_opt_skip_cleanup", "종료할 때 패키지 리포지토리를 정리하지 않습니다."},
    {"usage_opt_no_self_upgrade", "Talvo Installer의 자체 업그레이드 또는 자체 다운그레이드를 허용하지 않습니다."},
    {"usage_opt_help", "이 도움말 메시지를 표시합니다."},
    {"usage_opt_xml", "출력을 XML 형식으로 지정합니다. 이 모드에서 종료 코드는 항상 0이며 모든 오류는 XML의 일부로 보고됩니다."},
    {"usage_opt_debug", "로그 파일의 자세한 정도를 최대로 합니다."},
    {"usage_opt_truncate_log", "Talvo Installer를 시작할 때마다 로그 파일을 지웁니다."},
    {"usage_opt_separate_log", "Talvo Installer를 시작할 때마다 새 로그 파일을 사용합니다."},
    {"usage_opt_email", "Talvo Installer가 완료된 후 보고서를 보낼 이메일 주소입니다."},
    {"usage_opt_verbose", "도움말 메시지를 더 자세하게 표시합니다."},
    {"usage_opt_completion", "명령에 대한 도움말 메시지 대신 컴퓨터가 읽을 수 있는 옵션 목록을 출력합니다."},
    {"usage_opt_override_os_name", "감지된 운영 체제 이름을 재정의합니다."},
    {"usage_opt_override_os_vendor", "감지된 운영 체제 공급업체를 재정의합니다."},
    {"usage_opt_override_os_version", "감지된 운영 체제 버전을 재정의합니다."},
    {"usage_opt_override_os_arch", "감지된 운영 체제 아키텍처를 재정의합니다."},
    {"usage_opt_override_env", "감지된 환경을 재정의합니다(가능한 값: 'dedicated', 'kx')."},
    {"usage_opt_list_presets", "사용 가능한 설치 프리셋 이름을 표시합니다."},
    {"usage_opt_list_components", "사용 가능한 구성 요소와 해당 설치 상태를 표시합니다."},
    {"usage_opt_list_options", "각 구성 요소에 사용 가능한 설치 설정을 표시합니다."},
    {"usage_opt_dry_run",
        "작업을 실제로 수행하지 않습니다. 대신 설치, 업데이트 또는 제거될 패키지를 각각 [I], [U], [R]로 "
        "표시합니다."},
    {"usage_opt_install_preset",
        "미리 정의된 구성 요소 집합을 설치합니다. 사용 가능한 프리셋을 확인하려면 '--presets' 옵션과 함께 "
        "'list' 명령을 사용하십시오."},
    {"usage_opt_install_with", "선택한 프리셋에 구성 요소를 추가합니다."},
    {"usage_opt_install_without", "선택한 프리셋에서 구성 요소를 뺍니다."},
    {"usage_opt_install_components", "지정한 구성 요소를 설치합니다."},
    {"usage_opt_install_options",
        "제품 구성 요소의 설정을 변경합니다. 사용 가능한 설정을 확인하려면 '--options' 옵션과 함께 'list' "
        "명령을 사용하십시오."},
    {"usage_opt_update_panel_only", "Talvo 패키지만 업데이트하고 가능하면 타사 서비스는 업데이트하지 않습니다."},
    {"usage_opt_addremove_components", "지정한 구성 요소를 추가하거나 제거합니다."},
};

// Texts outside the command-line help. Placeholders here carry no numbers, so their count, type
// and order must fit the values supplied: "(%s/%s) " with 3 and 12 gives "(3/12) ", and "%.2f Mb"
// with 12.5 gives "12.50 Mb". Many entries are fragments that get joined to a value, so a leading
// or trailing blank, as after a closing colon, is part of the text; trimming it would run words
// together. In literals split over several lines, a piece ends with a blank only where the
// sentence has one, so "정책" meets its parenthesis directly. The empty error_rep_none keeps its key
// present with no wording.
constexpr MessageEntry kTexts[] = {
    {"Wendrix", "Talvo Installer"},
    // The download line starts with a blank: " 파일 다운로드", the counter,
    // the file name, the retry counter, ": " and the state.
    {"download_file", " 파일 다운로드"},
    {"download_total_progress", "(%s/%s) "},
    {"download_retry_progress", "(재시도 %s/%s)"},
    {"download_completed", "완료되었습니다."},
    {"download_done", "완료되었습니다."},
    {"download_retry", "%s. %s초 후에 다시 시도합니다..."},
    {"download_all_done", "모든 파일을 다운로드했습니다."},
    {"mu_patching_file", " 파일에 패치 적용"},
    {"mu_executing", " 실행"},
    {"mu_total_progress", "(%s/%s) "},
    {"mu_all_done", "모든 패치를 적용했습니다."},
    // Stage titles, also copied into the status block.
    {"progress_stage_init", "Talvo Installer가 시작되었습니다"},
    {"progress_stage_prep", "시스템 준비 중"},
    {"progress_stage_resolv", "패키지 확인 중"},
    {"progress_stage_download", "패키지 다운로드"},
    {"process_update_yum", "Yum 유틸리티를 업데이트하는 중..."},
    {"process_clean_space", "디스크 공간을 확보하는 중..."},
    {"process_install_patches", "패치를 설치하는 중..."},
    {"process_patches_installed", "패치를 설치했습니다."},
    {"process_done", "완료됨"},
    {"process_failed", "실패함"},
    {"process_collecting_error_details", "로그 파일에 오류 세부 정보를 수집하는 중..."},
    {"dpkg_register_new_arch", "%s 아키텍처 지원을 등록하는 중"},
    {"process_apt_get_update", "Debian APT 패키지 색인 파일을 동기화하는 중..."},
    {"process_configure_zypper_sources", "zypper 패키지 소스를 구성하는 중..."},
    {"process_restore_zypper_sources", "zypper 패키지 소스를 복원하는 중..."},
    {"question_continue", "계속하시겠습니까?"},
    // Also shown on web pages, unescaped: no markup and no quotes.
    {"examine_presetup", "업데이트 전 구성 요소를 확인하는 중"},
    {"examine_postsetup", "업데이트 후 구성 요소를 확인하는 중"},
    {"examine_perform", "구성 요소 검사기를 시작하는 중..."},
    {"examine_unpassed", "구성 요소 유효성 검사에서 하나 이상의 중요한 문제가 발견되었습니다:"},
    {"examine_skip_yesno",
        "발견된 문제를 해결하지 않고 설치 또는 업그레이드를 진행하면 \n"
        "데이터가 손상될 수 있습니다. \n"},
    {"check_system_packages", "설치된 패키지를 확인하는 중... "},
    {"read_system_packages", "설치된 패키지에 대한 정보를 검색하는 중... "},
    {"hostname_check_failed",
        "NAT(네트워크 주소 변환)를 사용하는 경우가 아니면 호스트 이름이 서버의 올바른 IP 주소로 "
        "확인되어야 합니다. \n"
        "\n"
        "Talvo Installer를 종료하고 호스트 이름 확인 문제를 해결한 후 \n"
        "다시 설치하십시오. \n"
        "호스트 이름 확인을 건너뛰고 설치를 계속할 수 있지만, \n"
        "이 경우 설치 프로그램은 설치 성공을 보장할 수 없습니다. \n"},
    {"status_not_locked", "Talvo Installer가 실행 중이 아닙니다."},
    {"status_locked_by_another", "다른 업데이트 프로세스가 업데이트 작업을 잠갔습니다."},
    {"status_daemon_launched", "Talvo Installer 데몬이 시작되었습니다."},
    {"status_busy", "Talvo Installer의 다른 인스턴스가 이미 실행 중입니다."},
    {"status_daemon_launch_error", "웹 서버를 시작할 수 없습니다. Talvo Installer 로그에서 원인을 확인하십시오."},
    // The state of the system, retry and support lines of an error report.
    {"error_sys_stable", "일부 패키지가 설치되지 않았습니다."},
    {"error_sys_unsure",
        "경고! 일부 패키지가 설치되지 않았습니다. \n"
        "시스템 서비스가 작동하는지 확인하십시오."},
    {"error_sys_broken", "주의! 소프트웨어가 작동하지 않을 수 있습니다."},
    {"error_rep_none", ""},
    {"error_rep_again", "나중에 패키지를 다시 설치해 보십시오."},
    {"error_supp_none", "이 문제를 해결하고 패키지를 다시 설치해 보십시오."},
    {"error_supp_maybe",
        "이 문제를 해결하고 패키지를 다시 설치해 보십시오. \n"
        "직접 문제를 해결할 수 없으면 제품 기술 지원에 문의하십시오."},
    {"error_supp_need", "제품 기술 지원에 문의하십시오."},
    {"error_supp_contacts",
        "다음 방법으로 기술 지원에 문의할 수 있습니다. \n"
        "\n"},
    // Each a bullet line, the value on the next line, and an empty line.
    {"error_supp_contacts_form",
        "- 온라인 양식으로 요청 제출: \n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- 이메일 메시지를 \n"
        "    %s 에 전송\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- 전화 문의: \n"
        "    %s\n"
        "\n"},
    // The wizard: prompts, answers and the legend. The letters are those the
    // wizard compares the answers with, whatever the language.
    {"wizard_current_settings", "현재 설정:"},
    {"wizard_no_item_num", "목록에 이 번호의 항목이 없습니다."},
    {"wizard_no_such_file", "지정한 파일이 없습니다. 기존 파일의 경로를 입력하십시오."},
    {"yesno_retry", "예인 경우 Y 또는 아닌 경우 N을 입력하십시오."},
    {"message_press_enter", "(계속하려면 Enter를 누름)"},
    {"message_enter_url", "URL 입력: "},
    {"releases_reporter_no_updates", "업데이트가 없습니다. 설치된 구성 요소가 최신 버전입니다."},
    {"releases_reporter_list_empty", "적합한 제품 버전이 없습니다."},
    {"components_allready_installed",
        "최신 버전의 제품과 선택한 모든 구성 요소가 이미 설치되어 있습니다. \n"
        "설치를 계속할 수 없습니다."},
    {"kernel_in_install_list", "새 커널을 설치해야 합니다. \n"},
    {"kernel_update_question",
        "새 시스템 커널을 설치하시겠습니까? \n"
        "새 커널을 설치한 후 시스템을 다시 시작해야 합니다."},
    {"system_native_pkg_managers_disabled",
        "설치하는 제품에서는 기본 패키지 관리자(yum, zypper 등)를 \n"
        "사용할 수 없습니다. \n"},
    {"wizard_legend_header", "수행 가능한 작업:"},
    {"wizard_legend_f_forward", "(F) 앞으로 가기"},
    {"wizard_legend_b_back", "(B) 뒤로 가기"},
    {"wizard_legend_q_quit", "(Q) 설치 취소"},
    {"wizard_legend_s_advanced_settings", "(S) 고급 설정 표시"},
    {"wizard_legend_a_select_all", "(A) 모두 선택"},
    {"wizard_legend_d_deselect_all", "(D) 모두 선택 취소"},
    {"wizard_legend_f_forward_specify_params", "(F) 앞으로 가서 모든 구성 요소의 매개 변수 지정"},
    {"wizard_legend_f_forward_skip_params", "(F) 앞으로 가서 매개 변수 지정 건너뛰기"},
    {"wizard_legend_u_specify_undefined_params", "(U) 앞으로 가서 정의되지 않은 매개 변수만 지정"},
    {"wizard_legend_r_redefine_params_all", "(R) 모든 구성 요소의 매개 변수 다시 정의"},
    {"wizard_legend_r_redefine_params_one", "(R) 방금 입력한 값 다시 정의"},
    {"wizard_legend_s_show_packages", "(S) 패키지 목록 표시"},
    {"wizard_prompt_action", "작업 선택"},
    {"wizard_prompt_action_retry", "위의 범례에서 문자 중 하나를 입력하십시오."},
    {"wizard_prompt_action_or_number", "작업 또는 번호 선택"},
    {"wizard_prompt_action_or_number_retry", "위의 범례에서 번호 또는 작업 문자를 입력하십시오."},
    {"wizard_prompt_number", "번호 선택"},
    {"wizard_prompt_number_retry", "항목을 선택하려면 위 목록의 번호를 입력하십시오."},
    {"hello_page_hdr",
        "Talvo 설치 및 업그레이드 마법사가 설치 또는 \n"
        "업그레이드 과정을 안내합니다."},
    {"hello_page_body",
        "------ 중요 ------ \n"
        "\n"
        "* 제품의 새 설치는 깨끗한 서버에서만 수행해야 합니다. \n"
        "\n"
        "* Talvo를 업그레이드하기 전에 데이터를 백업하십시오. \n"
        "\n"
        "* 이 마법사를 사용하면 https://www.talvo.example/legal/terms/ 에 설명된 \n"
        "  사용 약관과 Talvo 최종 사용자 사용권 계약에 \n"
        "  동의하는 것입니다. \n"},
    // The settings page: each text is followed directly by its value.
    {"source_product_source", " 다음 위치에서 제품 설치 "},
    {"source_target_dir", " 다운로드한 파일 저장 위치: "},
    {"source_from_talvo", "공식 Talvo 업데이트 서버"},
    {"source_from_network", "기타 네트워크 사이트"},
    {"source_from_local", "로컬 미디어"},
    {"proxy_no_proxy", " 프록시 서버 사용 안 함"},
    {"proxy_proxy_host", " 다음 위치의 프록시 사용(호스트:포트) "},
    {"proxy_no_auth", " 프록시 서버에 인증이 필요하지 않음"},
    {"proxy_auth", " 다음 사용자로 프록시 서버에서 인증 "},
    {"settings_download_retries", " 최대 다운로드 재시도 횟수: "},
    {"settings_page_hdr", "고급 설정"},
    // The English table; its heading row keeps the English blanks after
    // the shorter Korean headings.
    {"settings_page_body",
        "이러한 설정(제품 배포 패키지 위치, 다운로드한 파일의 저장소, 프록시 설정, \n"
        "다운로드 설정)은 명령줄 인수 또는 구성 파일로 지정할 수 있습니다. \n"
        "\n"
        " 명령줄               | 구성 파일         | 요약\n"
        " ---------------------------+----------------------------+---------------------\n"
        " --source <URL or path>     | SOURCE = <URL or path>     | installation source\n"
        " --target <dir>             | TARGET = <dir>             | downloads directory\n"
        " --proxy-host <host>        | PROXY_HOST = <host>        | proxy domain or IP\n"
        " --proxy-port <port>        | PROXY_PORT = <port>        | proxy port number\n"
        " --proxy-user <user>        | PROXY_USER = <user>        | proxy user\n"
        " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | proxy user password\n"
        " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | max download retries\n"
        "\n"
        "이러한 설정을 변경하려면 설치 프로그램을 종료하고 새 설정으로 \n"
        "다시 시작해야 합니다. 명령줄 옵션에 대한 자세한 내용은 \n"
        "'--help-options' 옵션으로 설치 프로그램을 실행하십시오. \n"},
    {"settings_page_cfg", "설치 프로그램 구성 파일 위치: "},
    {"question_show_settings",
        "설치 소스, 연결 또는 설치 프로그램 설정의 문제 때문일 수 있습니다. \n"
        "복구할 수 없는 오류 때문에 설치 프로그램이 종료됩니다. \n"
        "현재 설치 프로그램 설정과 설정 변경 방법을 보시겠습니까?"},
    {"releases_page_hdr", "설치할 제품 및 해당 버전 선택"},
    {"releases_page_body", "다음 제품 버전을 사용할 수 있습니다."},
    {"releases_no_avail",
        "운영 체제 %s은(는) 지원되지 않으므로 \n"
        "설치가 중단됩니다.\n"
        "\n"
        "지원되는 운영 체제의 전체 목록은 Talvo 릴리스 정보를 참조하십시오.\n"},
    {"releases_no_selected", "제품 버전을 선택하지 않았습니다."},
    // Joined: the first text, the name, a blank, the version and the second
    // text, whose particle attaches to the version.
    {"releases_upgrade_request1", "제품 버전이 있습니다. "},
    {"releases_upgrade_request2",
        "이(가) 설치되었습니다. \n"
        "업그레이드하시겠습니까?"},
    {"insttypes_page_hdr", "설치 유형 선택"},
    {"insttypes_page_hdr1", "다음에 대한 설치 유형 선택: %s"},
    {"insttypes_page_body", "제품 또는 설치 유형을 선택하려면 해당 번호를 입력하십시오:"},
    {"freebsd_configurator_remove_packages", "설치할 포트와 충돌하는 패키지를 제거하는 중..."},
    {"components_page_hdr", "기본 구성 요소 목록"},
    {"components_page_hdr1", "주 구성 요소 목록 "},
    {"components_page_body1", "제품의 구성 요소를 보거나 변경하려면 제품 번호를 입력하십시오:"},
    {"components_page_body2", "설치할 %s 구성 요소를 선택하십시오:"},
    {"components_page_body3", "설치할 그룹의 구성 요소를 선택하십시오:"},
    {"components_page_num_selected", "선택한 %s 구성 요소 중 %s"},
    {"components_page_bottom_toggle_components", "구성 요소를 전환하려면 번호를 입력하십시오."},
    {"components_page_bottom_toggle_groups", "구성 요소를 전환하거나 그룹(<+>로 표시)을 보려면 번호를 입력하십시오."},
    {"components_toggle_also", "이 구성 요소의 상태를 전환하려면 다음 작업도 해야 합니다."},
    {"components_install_also", "다음 구성 요소 설치 또는 업그레이드: "},
    {"components_remove_also", "다음 구성 요소 제거: "},
    {"components_unmark_also", "다음 구성 요소 선택 취소: "},
    {"components_install_remove_them", "이 작업을 수행하시겠습니까?"},
    {"components_atleast_one", "구성 요소를 하나 이상 선택해야 합니다."},
    {"components_deny_implicit_remove", "이 구성 요소를 제거하려면 먼저 암시적으로 제거할 수 없는 구성 요소를 제거해야 합니다: "},
    {"need_also_message", "선택한 구성 요소에 다음 구성 요소의 패키지 설치가 필요합니다: \n"},
    {"need_also_remove_message", "선택한 구성 요소에 다음 구성 요소의 패키지 제거가 필요합니다: \n"},
    {"options_page_hdr", "구성 요소 매개 변수 사양"},
    // Follows the number of components.
    {"options_page_body1", " 개의 설치할 구성 요소에 특정 설정을 지정해야 합니다.\n"},
    {"options_page_body2", "%s 구성 요소의 매개 변수를 지정해야 합니다. \n"},
    {"options_page_body3", "이러한 구성 요소의 매개 변수가 아직 지정되지 않았습니다. \n"},
    {"options_page_body4", "이러한 구성 요소의 필수 매개 변수가 모두 지정되었습니다. \n"},
    {"options_page_body5",
        "\n"
        "구성 요소 '%s': 필수 매개 변수가 모두 정의되었습니다. \n"},
    {"options_page_body6",
        "\n"
        "\n"
        "%s) 구성 요소: %s\n"
        "\n"},
    {"options_select_all_IPs", "모든 IP 주소"},
    {"packages_page_hdr", "제품 설치를 위해 시스템 준비"},
    {"packages_page_body_install",
        "제품이 제대로 작동하는 데 필요하지만 시스템에서 찾을 수 없는 \n"
        "패키지가 %s개 있습니다. \n"},
    {"packages_page_body_upgrade",
        "제품을 설치하려면 업그레이드해야 하는 \n"
        "패키지가 %s개 있습니다. \n"},
    {"packages_page_body_remove", "설치되어 있지만 제거될 패키지가 %s개 있습니다. \n"},
    {"packages_install_kernel",
        "경고: 새 커널이 설치됩니다. 설치 후 시스템을 \n"
        "다시 시작해야 합니다."},
    {"packages_no_reqpackages", "선택한 구성 요소를 설치하는 데 추가 패키지가 필요하지 않습니다."},
    {"diskspace_page_hdr", "사용 가능한 디스크 공간 확인 중"},
    {"diskspace_page_required_in_dirs", "디렉터리에 필요한 디스크 공간은 다음과 같습니다. \n"},
    {"diskspace_page_total_required", "필요한 총 공간: %.2f Mb, 사용 가능: %.2f Mb. \n"},
    {"diskspace_page_need_free", "%.2f Mb를 확보해야 합니다. \n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb. \n"},
    {"install_start", "시스템에 변경 내용을 적용하는 중"},
    {"install_remove", "패키지를 제거하는 중: "},
    {"install_install_package", "패키지를 설치하는 중: "},
    {"install_install_port", "포트를 설치하는 중: "},
    {"install_upgrade_port", "포트를 업그레이드하는 중: "},
    {"install_ok", "변경 내용을 적용했습니다."},
    {"install_error", "변경 내용을 적용하지 못했습니다."},
    {"install_again",
        "알림: Talvo Installer가 패키지를 설치하는 동안 새 제품 빌드가 릴리스되었습니다. \n"
        "새 빌드를 설치하시겠습니까?"},
    {"err_port_mtime", "다음 포트의 수정 시간을 확인하지 못했습니다: "},
    {"err_stat_file", "%s 파일에 대한 정보를 가져오지 못함: %s"},
    {"err_get_free_space", "경고: 사용 가능한 디스크 공간을 확인할 수 없음: "},
    {"err_send_mail", "경고: 이메일로 설치 보고서를 보내지 못했습니다."},
    {"err_rm_tmpdir", "임시 디렉터리를 제거할 수 없음: "},
    {"err_read_prodsinfo", "다음 파일에서 제품 정보를 읽지 못했습니다: "},
    {"checking_comps_status", "설치된 제품 구성 요소를 감지하는 중"},
    {"err_set_proxyvar", "경고: http_proxy 환경 변수를 설정하지 못했습니다."},
    {"checking_deps", "패키지 종속성이 해결되었는지 확인하는 중"},
    {"installling_pkgs", "패키지를 설치하는 중"},
    {"searching_need_pkgs", "설치해야 하는 패키지를 확인하는 중"},
    {"installing_pkglist", "다음 패키지를 설치하는 중:"},
    {"err_no_librpm", "오류: librpm 없이 RPM 패키지를 설치할 수 없습니다."},
    {"err_comp_version", "오류: 다음 구성 요소의 버전을 확인할 수 없음: "},
    {"err_apt_reference",
        "경고: Talvo Installer 구성 파일에 APT 패키지 리포지토리에 대한 잘못된 참조가 \n"
        "있습니다. 따라서 이 리포지토리는 미러링되지 않습니다."},
    {"warn_deprecated_option", "경고: 명령줄 또는 구성 파일 옵션 '%s'은(는) 사용되지 않습니다."},
    {"err_chk_md5", "다음 파일의 체크섬을 계산하지 못했습니다: "},
    {"new_build_avail", "경고: 서버에 새 제품 빌드가 있습니다."},
    {"read_dir_pkglist", "다음 디렉터리에서 패키지 목록을 읽는 중: "},
    {"read_dir_pkginfo", "%s 디렉터리에서 패키지 정보를 읽는 중..."},
    {"err_no_pagers", "경고: 'less' 및 'more' 유틸리티를 모두 찾을 수 없습니다."},
    {"zuvidor_using", "ZUVidor를 사용하여 Tamsorine 컨테이너에 구성 요소를 설치하는 중"},
    {"err_zuvidor_connect_rsn", "ZUVidor에 연결할 수 없음: "},
    {"err_zuvidor_connect", "ZUVidor에 연결할 수 없습니다."},
    {"zuvidor_ready", "ZUVidor가 준비되었습니다."},
    {"no_base_lumo", "기본 Lumo 템플릿을 찾을 수 없습니다."},
    {"std_tmpl_detected", "표준 Lumo 템플릿이 감지되었습니다."},
    {"installing_using_lumo", "Lumo 템플릿을 사용하여 선택한 구성 요소를 설치하는 중"},
    {"zuvidor_succeed", "ZUVidor가 작업을 완료했습니다."},
    {"err_zuvidor_resp", "ZUVidor가 예기치 않은 응답을 반환했습니다."},
    {"reading_node_lumolist", "노드에 설치된 Lumo 템플릿 목록을 읽는 중..."},
    {"err_read_node_lumolist", "노드에 설치된 Lumo 템플릿 목록을 읽지 못했습니다."},
    {"reading_vps_lumolist", "컨테이너에 설치된 Lumo 템플릿 목록을 읽는 중..."},
    {"lumolist_to_upgrade", "컨테이너에서 다음 Lumo 템플릿이 업그레이드됩니다."},
    {"lumolist_to_install", "컨테이너에 다음 Lumo 템플릿이 설치됩니다."},
    {"zuvidor_new_packages", "컨테이너에 설치할 새 패키지:"},
    {"ignored_hostname_chk",
        "경고: 호스트 이름 확인에 실패했습니다. \n"
        "%s\n"
        "NAT(네트워크 주소 변환)를 사용하는 경우를 제외하고 호스트 이름이 \n"
        "서버의 올바른 IP 주소로 확인되어야 합니다. \n"
        "설치 프로그램은 호스트 이름 확인을 건너뛰고 설치를 계속하지만, \n"
        "제품이 제대로 설치되지 않을 가능성이 있습니다. \n"},
    {"added_comps_by_deps", "선택한 구성 요소에 필요하므로 다음 구성 요소가 설치됩니다."},
    {"removed_comps_by_deps",
        "설치하도록 선택한 구성 요소와 충돌하거나 제거하도록 선택한 구성 요소를 필요로 하므로 다음 구성 "
        "요소가 제거됩니다."},
    {"err_dep_from_pkg_unresolved",
        "%s: \"%s\" 종속성에 적합한 \n"
        "해결 방법을 찾을 수 없습니다. \n"},
    {"err_pkg_downgrade",
        "'%s' 패키지를 %s 버전으로 다운그레이드할 수 없음: \n"
        "현재 %s 버전이 설치되었습니다."},
    {"err_pkg_clash", "\"%s\" 패키지와 \"%s\" 패키지를 동시에 설치할 수 없음"},
    {"err_pkg_fileconfl", "\"%s\" 파일과 충돌하기 때문"},
    {"err_pkg_depconfl", "\"%s\"이(가) \"%s\"과(와) 충돌하기 때문입니다."},
    {"pkg_select_reason", "다음 종속성 때문에 \"%s\" 패키지가 선택되었습니다."},
    {"pkg_select_depend", " \"%s\"(\"%s\"에서)"},
    {"deps_report_head", "다음 문제로 인해 설치에 실패했을 수 있습니다."},
    {"deps_long_report",
        "다른 문제도 발생했습니다. 자세한 내용은 \n"
        "로그 파일을 참조하십시오. %s. \n"},
    {"warn_apt_cdrom_in_source",
        "경고: APT 소스 목록에서 CD/DVD 소스가 감지되었습니다. \n"
        "APT가 CD/DVD에서 설치하려고 할 때 Talvo Installer가 응답하지 않을 수 있습니다."},
    {"select_item_number", "항목을 선택하려면 해당 번호를 입력하십시오"},
    {"retype_password", "암호 다시 입력: "},
    {"user_canceled", "사용자에 의해 중단됨"},
    {"not_canceled_yet", "백그라운드 프로세스를 중지할 수 없습니다. 작업이 진행 중입니다."},
    {"goto_webinterface_url",
        " \n"
        "이제 웹 인터페이스가 시작되었습니다. \n"
        "브라우저에서 %s을(를) 방문하십시오. \n"
        "\n"},
    {"webinterface_exit_by_timeout", " 오랫동안 사용하지 않아 Talvo Installer가 닫혔습니다."},
    {"major_updates_skipped",
        "사용 가능한 업데이트는 주요 업데이트이고, 현재 적용된 \n"
        "--disable-major-updates 옵션에서 이러한 업데이트의 일괄 처리 모드 설치를 \n"
        "금지하므로 설치되지 않았습니다. \n"},
    {"mirroring_mode_is_deprecated",
        "미러링 기능은 향후 버전의 Talvo Installer에서 \n"
        "제거될 수 있습니다. \n"
        "rsync 유틸리티를 사용하여 미러를 설정하는 방법은 \n"
        "https://kb.talvo.example/4101 을(를) 참조하십시오."},
    {"ask_customer_feedback",
        "설치 및 업그레이드 문제를 포함하여 발생한 문제에 대한 정보를 보내 \n"
        "Talvo가 더 나은 제품을 만들 수 있도록 도우시겠습니까?"},
    {"press_enter_to_exit", "종료하려면 ENTER를 누르십시오..."},
    {"confirm_uninstallation", "%s을(를) 제거하시겠습니까?"},
    {"confirm_uninstallation_title", "%s 제거"},
    {"cancel_uninstallation", "제거 취소"},
    {"confirm_reinstallation_of_old_patch", "이전 패치를 다시 설치하시겠습니까?"},
    {"warning_old_patch_is_not_reinstalled",
        "경고: 선택한 설치 소스에서 사용할 수 있는 패치보다 최신 패치가 설치되어 있습니다. 제품 구성 요소를 "
        "업데이트하는 동안 사용 가능한 패치를 다시 설치하거나 설치하지 않으면 제품 설치가 손상될 수 있습니다. "
        "업데이트 후 제품이 작동하도록 하려면 최신 패치가 있는 설치 소스(예: 공식 소스)를 지정하십시오. "
        "설치를 취소하고 최신 업데이트가 있는 설치 소스로 전환하는 것이 좋습니다."},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "'%s'을(를) 사용하여 이전 패치를 강제로 다시 설치할 수 있습니다."},
    {"upgrade_from_not_supported_versions",
        "%s은(는) %s 이하 버전으로만 업그레이드할 수 있습니다. 최신 버전으로 업그레이드하려면 다음 문서를 "
        "참조하십시오. %s"},
    {"os_win2003_not_supported",
        "Talvo에서 더 이상 Windows Server 2003을 지원하지 않습니다. 수명 주기 정책"
        "(https://kb.talvo.example/en/4102)에 따라 최신 버전의 운영 체제를 사용하는 것이 좋습니다."},
    {"os_win2008_not_supported_product_installed",
        "Talvo에서 더 이상 Windows Server 2008을 지원하지 않습니다. 수명 주기 정책"
        "(https://kb.talvo.example/en/4102)에 따라 최신 버전의 운영 체제를 사용하는 것이 좋습니다. "
        "마이그레이션 가이드(https://kb.talvo.example/en/4103)를 참조하십시오."},
    {"os_win2008_not_supported_product_not_installed",
        "Talvo에서 더 이상 Windows Server 2008을 지원하지 않습니다. 수명 주기 정책"
        "(https://kb.talvo.example/en/4102)에 따라 최신 버전의 운영 체제를 사용하는 것이 좋습니다."},
    {"download_ext_catalog_feed", "확장 카탈로그 피드를 다운로드하는 중..."},
    {"comps_no_options", "설치 설정이 있는 구성 요소가 없습니다."},
};

} // namespace

// Stands outside the unnamed namespace so that other translation units can call it, while the
// tables stay private to this one. The tables are passed as template arguments, not as function
// arguments, which works because they are constexpr arrays with static storage; a local array
// could not be used this way. A further table has to be added to this argument list, or its
// entries never reach m. The help keys all start with "usage_" and no key of kTexts does, so the
// two tables cannot overwrite each other and their order does not matter. Keep that split when
// adding entries.
void fillMessages_ko_KR_general(MessageMap& m) { fillFromTables<kUsageTexts, kTexts>(m); }
