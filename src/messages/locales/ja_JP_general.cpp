/*
 * Supplies the Japanese texts as two compile-time tables of key and text pairs and copies them
 * into a message map that the caller owns. One table holds the command-line help, the other
 * everything shown while the installer runs, and a single exported function passes both to the
 * shared table filler. The tables have internal linkage, so that function is the only way to their
 * contents, and no state is kept between calls. Keys are identifiers, not text, so they stay
 * untranslated. The help table uses numbered placeholders such as %1%, while the other uses
 * printf-style ones such as %s and %.2f, and an entry keeps its own style.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Japanese general texts: console, wizard, progress, reports and the
// command-line help. The source is UTF-8, which is also GCC's default
// execution character set, so the texts reach the catalogue byte for byte.
//
// Writing conventions: a blank separates Latin letters, digits, options and
// placeholders from kana and kanji, none stands next to full-width
// punctuation. Texts that a caller joins to a value or to another text keep
// the blanks and line feeds at their ends that the English texts have, except
// where the Japanese sentence ends with "。" or "：" and the value follows it
// directly.

namespace {

// The command-line help: the legacy help sections keep the English layout
// (options at four blanks, descriptions from the 26th column, no line wider
// than 82 columns, a wide character counting two); example commands and
// sample values are copied from the English texts.
constexpr MessageEntry kUsageTexts[] = {
    {"usage_header",
        "使用法：installer [OPTIONS]\n"
        "\n"
        "Talvo インストーラをオプションなしで実行すると、対話型ウィザードが起動します。\n"
        "\n"},
    {"usage_download",
        " ダウンロードオプション：\n"
        "    --source <URL または絶対パス>\n"
        "                         インストールソース：パッケージミラーの URL、または\n"
        "                         最上位の products.inf3 ファイルを含むディレクトリの\n"
        "                         絶対パスです。デフォルトでは、Talvo インストーラは\n"
        "                         Talvo 公式更新サーバから製品をダウンロードします。\n"
        "\n"
        "                         値の例：\n"
        "                           https://updates.talvo.example/\n"
        "                           /root/orventhal/\n"
        "                           https://updates-win.talvo.example/\n"
        "                           C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <ディレクトリ>\n"
        "                         ダウンロードしたパッケージとファイルを保存する\n"
        "                         ディレクトリです。ディレクトリが存在しない場合は\n"
        "                         作成されます。\n"
        "\n"
        "                         値の例：\n"
        "                           /root/orventhal/\n"
        "\n"
        "    --download-retry-count <回数>\n"
        "                         失敗したダウンロードを再試行する最大回数です。\n"
        "                         正の数を指定してください。\n"
        "\n"},
    {"usage_proxy",
        " プロキシサーバオプション：\n"
        "    --proxy-host <ホスト>\n"
        "                         HTTP(S) プロキシサーバのドメイン名または IP アドレス。\n"
        "\n"
        "    --proxy-port <ポート>\n"
        "                         プロキシサーバのポート番号。\n"
        "\n"
        "    --proxy-user <ユーザ>\n"
        "                         プロキシサーバでの認証に使うユーザ名を設定します。\n"
        "\n"
        "    --proxy-password <パスワード>\n"
        "                         プロキシサーバでの認証に使うパスワードを設定します。\n"
        "\n"},
    {"usage_selectors",
        " 製品とそのバージョンを選択するオプション：\n"
        "    --select-product-id <製品 id>\n"
        "                         以降のオプションを適用する製品を選択します。\n"
        "                         このオプションは --select-release-id、\n"
        "                         --select-release-latest、--select-release-current\n"
        "                         より前に指定する必要があります。\n"
        "                         例：--select-product-id talvo\n"
        "\n"
        "    --select-release-id <リリース id>\n"
        "                         指定した ID のリリースを選択します。リリース ID は、\n"
        "                         --show-releases オプションまたは\n"
        "                         --show-all-releases オプションで確認できます。\n"
        "                         例：--select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest\n"
        "                         ご使用のオペレーティングシステムで利用できる製品の\n"
        "                         最新リリースを選択します。選択したティア以外の\n"
        "                         リリースは考慮されません。\n"
        "\n"
        "    --select-release-current\n"
        "                         現在インストールされている製品のリリースを選択します。\n"
        "\n"
        "    --tier <ティア>      指定したリリースティアのリリースのみを表示および\n"
        "                         選択します。複数のティアはカンマで区切ります。\n"
        "                         例：\n"
        "                           --tier stable,release,testing\n"
        "\n"
        "    --all-versions       リリースティアで絞り込まずに、製品のすべての\n"
        "                         バージョンを表示します。Talvo インストーラ 2.9 以降、\n"
        "                         製品のバージョンはそれぞれ 1 つ以上のリリースティアに\n"
        "                         属します。デフォルトでは、\"stable,release,current\"\n"
        "                         ティアの最新バージョンとインストール済みのバージョン\n"
        "                         のみが表示されます。ほかのバージョンも表示するには、\n"
        "                         このオプションを使用します。\n"
        "\n"},
    {"usage_install",
        " 製品とコンポーネントのインストールオプション：\n"
        "    --installation-type <タイプ名>\n"
        "                         指定したインストールタイプ（事前定義された\n"
        "                         コンポーネントのセット）で製品をインストールします。\n"
        "                         インストールタイプによってインストールする\n"
        "                         コンポーネントが選択されるため、コンポーネントを\n"
        "                         1 つずつ指定する必要はありません。インストールタイプは\n"
        "                         --show-installation-types オプションで確認できます。\n"
        "\n"
        "                         例：\n"
        "                         1) 最新の Talvo リリースのコンポーネントの Typical\n"
        "                         セットをインストールする：\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --installation-type Typical\n"
        "                         2) Talvo TALVO_7_4_12 のすべてのコンポーネントを\n"
        "                         インストールする：\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --installation-type Full\n"
        "\n"
        "    --install-component <コンポーネント id>\n"
        "                         指定したコンポーネントをインストールします。\n"
        "                         複数のコンポーネントをインストールするには、\n"
        "                         このオプションを繰り返し指定します。\n"
        "\n"
        "                         例：\n"
        "                         1) コンポーネント panel、phpgroup、web-hosting を\n"
        "                         含めて Talvo TALVO_7_4_12 をインストールする：\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --install-component panel \\\n"
        "                           --install-component phpgroup \\\n"
        "                           --install-component web-hosting\n"
        "                         2) インストール済みの Talvo リリースに Java の\n"
        "                         サポートを追加する：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --install-component java\n"
        "\n"
        "    --set-option <設定名>=<設定値>\n"
        "                         インストールするコンポーネントのインストール設定に\n"
        "                         値を設定します。コンポーネントの設定とその値は、\n"
        "                         --show-components オプションと --show-options\n"
        "                         オプションで確認できます。\n"
        "\n"},
    {"usage_remove",
        " 製品とコンポーネントの削除オプション：\n"
        "    --remove-component <コンポーネント id>\n"
        "                         インストール済みの製品の指定したコンポーネントを\n"
        "                         削除します。複数のコンポーネントを削除するには、\n"
        "                         このオプションを繰り返し指定します。\n"
        "                         例：\n"
        "                         1) インストール済みの Talvo から Horde Web メールを\n"
        "                         削除する：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component horde\n"
        "                         2) インストール済みの Talvo で qmail を postfix に\n"
        "                         置き換える：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  製品をすべてのコンポーネントとともに削除します。\n"
        "                         --select-product-id と一緒に使用します。例：\n"
        "                           --select-product-id talvo --remove-everything\n"
        "                         重要：削除したコンポーネントのデータは失われる\n"
        "                         可能性があります。製品を削除する前に、データを\n"
        "                         バックアップしてください。\n"
        "\n"},
    {"usage_upgrade",
        " 製品を更新およびアップグレードするオプション：\n"
        "    --upgrade-installed-components\n"
        "                         製品のインストール済みのコンポーネントを、選択した\n"
        "                         リリースに更新します。選択したリリースのほうが\n"
        "                         インストール済みのリリースより新しい場合は、\n"
        "                         アップグレードします。インストールされていない\n"
        "                         コンポーネントは追加されません。追加するには、\n"
        "                         --install-component を使用します。\n"
        "                         例：\n"
        "                         1) インストール済みの Talvo リリースを更新する：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components\n"
        "                         2) インストール済みの Talvo を TALVO_7_4_12 に\n"
        "                         アップグレードする：\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch    製品の最新のパッチを、インストール済みの場合も\n"
        "                         もう一度適用します。パッチのファイルが破損した場合や\n"
        "                         手動で変更された場合に使用します。\n"
        "                         例：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_no_warn",
        " 警告を抑制するオプション：\n"
        "    --no-space-check     十分な空きディスク容量があるかどうかを確認せずに\n"
        "                         パッケージをインストールします。\n"
        "\n"
        "    --skip-components-check\n"
        "                         インストールやアップグレードの前に、コンポーネントと\n"
        "                         環境をチェックするスクリプトを実行しません。\n"
        "                         スクリプトが検出するはずの問題によって、データが\n"
        "                         破損する可能性があります。このオプションは慎重に、\n"
        "                         問題がサーバに影響しないことがわかっている場合にのみ\n"
        "                         使用してください。\n"
        "\n"},
    {"usage_list",
        " インストールソースで利用できるエンティティを一覧表示するオプション：\n"
        "    --show-releases      インストールできる製品の最新リリースを表示します。\n"
        "                         --select-product-id と一緒に使用すると、1 つの製品の\n"
        "                         リリースのみを表示します。\n"
        "\n"
        "    --show-all-releases  インストールソースが提供するすべての製品の\n"
        "                         すべてのリリースを表示します。ご使用のオペレーティング\n"
        "                         システムで利用できないリリースも含まれます。\n"
        "\n"
        "    --show-os-list       選択したリリースを利用できるオペレーティング\n"
        "                         システムを表示します。--select-product-id および\n"
        "                         --select-release-id と一緒に使用します。\n"
        "\n"
        "    --show-installation-types\n"
        "                         選択したリリースのインストールタイプ（事前定義された\n"
        "                         コンポーネントのセット）を表示します。\n"
        "                         --select-product-id と、リリースを選択するオプションの\n"
        "                         いずれかと一緒に使用します。例：\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --show-installation-types\n"
        "\n"
        "    --show-components    選択したリリースのコンポーネントと、それぞれが\n"
        "                         インストールされているかどうかを表示します。\n"
        "                         --select-product-id と、リリースを選択するオプションの\n"
        "                         いずれかと一緒に使用します。\n"
        "\n"
        "    --show-options       コンポーネントのインストール設定を表示します。\n"
        "                         --show-components と一緒にのみ使用できます。設定を\n"
        "                         変更するには、製品のインストール時または更新時に\n"
        "                         --set-option オプションを使用します。\n"
        "\n"
        "    --show-packages      選択した操作によってインストール、更新、または削除\n"
        "                         されるパッケージを表示します。パッケージにはそれぞれ\n"
        "                         [I]、[U]、[R] の印が付きます。リリースと操作を選択する\n"
        "                         オプションと一緒に使用します。例：\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_automation",
        " ほかのソフトウェアとの連携と更新の自動化のためのオプション：\n"
        "    --enable-xml-output  結果を XML で出力します。終了コードは常に 0 で、\n"
        "                         エラーは XML 出力で報告されます。\n"
        "\n"
        "    --query-status       Talvo インストーラが実行中かどうかを確認します。\n"
        "                         終了コード：\n"
        "                           0 - Talvo インストーラは待機中です\n"
        "                           1 - Talvo インストーラは実行中で、処理を行っています\n"
        "                         --enable-xml-output を指定すると、状態を XML で\n"
        "                         出力します。このオプションはサーバに何の変更も加えず、\n"
        "                         ほかのインストールの実行中にも使用できます。\n"
        "\n"
        "    --check-updates      選択した製品の更新を利用できるかどうかを確認します。\n"
        "                         --select-product-id と一緒に使用します。\n"
        "                         このオプションは、cron で定期的に実行するチェックに\n"
        "                         適しています。\n"
        "                         例：\n"
        "                           --select-product-id talvo --check-updates \\\n"
        "                           --enable-xml-output\n"
        "\n"
        "    --no-daemon          結果を XML で出力する場合も、端末から切り離しません。\n"
        "                         デフォルトでは、--enable-xml-output を指定した\n"
        "                         Talvo インストーラは、バックグラウンドでインストールを\n"
        "                         続行します。\n"
        "\n"},
    {"usage_web",
        " Web インターフェイスのオプション：\n"
        "    --web-interface      Talvo インストーラの Web インターフェイスを起動します。\n"
        "\n"
        "    --ssl-cert <file.pem>\n"
        "                         指定したファイルの SSL 証明書を使用して、\n"
        "                         Web インターフェイスへの接続を保護します。\n"
        "\n"
        "    --without-ssl        SSL を使用しない Web インターフェイスへの接続を\n"
        "                         許可します。この場合、パスワードが傍受される\n"
        "                         おそれがあります。セキュリティで保護された接続を\n"
        "                         使用することをお勧めします。\n"
        "\n"},
    {"usage_override",
        " 検出されたオペレーティングシステム環境を上書きするオプション：\n"
        "    --override-os-name <値>\n"
        "                         検出されたオペレーティングシステム名の代わりに、\n"
        "                         指定した名前を使用します。このセクションのほかの\n"
        "                         オプションと組み合わせると、別のオペレーティング\n"
        "                         システムで利用できる製品を確認できます。\n"
        "\n"
        "    --override-os-vendor <値>\n"
        "                         検出されたオペレーティングシステムのベンダーの\n"
        "                         代わりに、指定したベンダーを使用します。\n"
        "\n"
        "    --override-os-version <値>\n"
        "                         検出されたオペレーティングシステムのバージョンの\n"
        "                         代わりに、指定したバージョンを使用します。\n"
        "\n"
        "    --override-os-arch <値>\n"
        "                         検出されたアーキテクチャの代わりに、指定した\n"
        "                         アーキテクチャを使用します。\n"
        "\n"
        "    --override-environment <値>\n"
        "                         検出された環境の代わりに、指定した環境を使用します。\n"
        "                         指定できる値：'dedicated'、'kx'。\n"
        "                         重要：検出された環境とは異なる環境向けに製品を\n"
        "                         インストールすると、製品が動作しなくなる可能性が\n"
        "                         あります。\n"
        "\n"},
    {"usage_console",
        " 対話型コンソールユーザインターフェイスのオプション：\n"
        "    --no-clear           ウィザードのページの間で画面を消去しません。\n"
        "\n"},
    {"usage_feedback",
        " フィードバックを制御するオプション：\n"
        "    --enable-feedback    インストールとアップグレードで発生した問題に関する\n"
        "                         情報を、Talvo インストーラが Talvo の開発元に送信する\n"
        "                         ことを許可します。この情報は製品の改善に役立ちます。\n"
        "                         個人情報は送信されません。この選択は\n"
        "                         --disable-feedback で変更できます。\n"
        "\n"
        "    --disable-feedback   インストールとアップグレードの問題に関する情報を\n"
        "                         送信しません。Talvo インストーラはこの選択を記憶し、\n"
        "                         再度確認することはありません。この選択は\n"
        "                         --enable-feedback でいつでも変更できます。\n"
        "\n"},
    {"usage_logging",
        " ログを制御するオプション：\n"
        "    --notify-email <メールアドレス>\n"
        "                         Talvo インストーラの終了時に、指定したメールアドレスに\n"
        "                         レポートを送信します。\n"
        "\n"
        "    --truncate-log       Talvo インストーラを起動するたびに、ログファイルを\n"
        "                         消去します。\n"
        "\n"
        "    --separate-log       Talvo インストーラを起動するたびに、\n"
        "                         新しいログファイルを使用します。\n"
        "\n"
        "    --debug              詳細なデバッグ情報をログファイルに書き込みます。\n"
        "\n"},
    {"usage_help",
        " Talvo インストーラに関する情報を得るオプション：\n"
        "    --version            Talvo インストーラのバージョンを表示します。\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       このヘルプページを表示します。\n"
        "\n"},
    {"usage_obsolete",
        " 廃止されたオプション：\n"
        "    --disable-talvo-sys-updates\n"
        "                         オペレーティングシステムのパッケージの更新に、\n"
        "                         Talvo の更新サーバを使用しません。代わりに、\n"
        "                         オペレーティングシステムのベンダーの更新ソースを\n"
        "                         使用します。\n"
        "\n"
        "    --install-everything\n"
        "                         製品のすべてのコンポーネントをインストールします。\n"
        "                         製品にインストールタイプ 'Full' がある場合は、代わりに\n"
        "                         '--installation-type Full' を使用してください。\n"
        "\n"
        "    --mirror-os <id>     --select-release-id で選択したリリースの、指定した\n"
        "                         オペレーティングシステム用のビルドをターゲット\n"
        "                         ディレクトリにコピーし、そのディレクトリを\n"
        "                         インストールソースとして使用できるようにします。\n"
        "                         このオプションは繰り返し指定できます。代わりに\n"
        "                         Talvo Mirror Setup Tool を使用することをお勧めします。\n"
        "                         詳細については、https://kb.talvo.example/4104 を\n"
        "                         参照してください。\n"
        "\n"
        "    --add-source <type,priority,url[,username,environment variable with password]>\n"
        "                         オペレーティングシステムのパッケージのソースを追加\n"
        "                         します。タイプは repodata または directory で、\n"
        "                         優先度は 1～999 の数値です（999 が最高の優先度）。\n"
        "                         ソースで認証が必要な場合は、ユーザ名と、パスワードを\n"
        "                         保持する環境変数の名前を指定します。このソースは\n"
        "                         製品のリポジトリと一緒に使用されます。例：\n"
        "                           --add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "    --show-additional-source-types\n"
        "                         --add-source で指定できる追加ソースのタイプを\n"
        "                         表示します。\n"
        "\n"
        "    --show-additional-sources\n"
        "                         設定ファイルとコマンドラインで設定されている追加\n"
        "                         ソースを、そのタイプと優先度とともに表示します。\n"
        "\n"
        "    --disable-major-updates\n"
        "                         メジャーアップデートである更新を、バッチモードで\n"
        "                         インストールしません。そのような更新は報告され、\n"
        "                         スキップされます。\n"
        "\n"
        "    --allow-kernel-install\n"
        "                         カーネルパッケージのインストールを許可します。\n"
        "                         カーネルをインストールした後は、サーバを再起動する\n"
        "                         必要があります。製品のバージョンによっては、この\n"
        "                         オプションなしではインストールできません。\n"
        "\n"
        "    --install-system-only\n"
        "                         製品に必要なオペレーティングシステムのパッケージ\n"
        "                         のみを、製品のコンポーネントなしでインストールします。\n"
        "                         後でインストールするためにサーバを準備する場合に\n"
        "                         使用します。\n"
        "\n"},
    {"usage_end",
        "コマンドベースのインターフェイスについては 'installer help' を参照してください。\n"
        "上記のコマンドでエラーが発生する場合は、最新バージョンの Talvo インストーラを\n"
        "https://www.talvo.example/ からダウンロードしてください。\n"},
    {"usage_commands",
        "使用法：installer COMMAND [OPTIONS]\n"
        "\n"
        "Talvo をインストール、更新、またはアップグレードします。\n"
        "コマンドを指定しない場合、Talvo インストーラは対話モードで起動します。\n"
        "\n"
        "コマンド：\n"
        "    list      利用可能な製品、リリース、コンポーネント、またはプリセットを表示\n"
        "    list-all  すべての製品とリリースを表示\n"
        "    install   製品をインストール\n"
        "    update    インストール済みの製品を更新\n"
        "    add       インストール済みの製品にコンポーネントを追加\n"
        "    remove    インストール済みの製品からコンポーネントを削除\n"
        "    upgrade   インストール済みの製品をアップグレード\n"
        "    version   Talvo インストーラのバージョン情報を表示\n"
        "    help      指定したコマンドのヘルプ、またはすべてのコマンドのリストを表示\n"
        "\n"
        "特定のコマンドの詳細については、'installer help COMMAND' を参照してください。\n"
        "拡張オプション形式については、'installer --help-options' を参照してください。\n"},
    {"usage_cmd_prefix", "使用法：installer "},
    {"usage_cmd_version", "Talvo インストーラのバージョン情報を表示します。"},
    {"usage_cmd_help", "指定したコマンドのヘルプ、またはすべてのコマンドのリストを表示します。"},
    {"usage_cmd_list_all", "インストールソースから利用できるすべての製品とリリースを一覧表示します。"},
    {"usage_cmd_list", "現在の OS で利用できるエンティティ（製品、リリース、コンポーネント、プリセット）を一覧表示します。"},
    {"usage_cmd_list_tail",
        "例：\n"
        "  利用可能な製品を一覧表示する：\n"
        "    list\n"
        "  デフォルトのティアで利用可能な最新の Talvo リリースを一覧表示する：\n"
        "    list %1%\n"
        "  利用可能なすべての Talvo リリースを一覧表示する：\n"
        "    list %1% all\n"
        "  利用可能な最新の Talvo プレビューリリース（「テスト」ティア）を一覧表示する：\n"
        "    list %1% testing\n"
        "  Talvo %2% のコンポーネントを一覧表示する（製品 id とバージョンで選択）：\n"
        "    list %1% %2%\n"
        "  Talvo %2% のインストールプリセットを一覧表示する（リリース id で選択）：\n"
        "    list %3% --presets\n"},
    {"usage_cmd_install", "指定したコンポーネントのセットで製品をインストールします。"},
    {"usage_cmd_install_tail",
        "例：\n"
        "  一般提供されている最新の Talvo リリースの推奨コンポーネントセットを\n"
        "  インストールする：\n"
        "    install\n"
        "  利用可能な最新のプレビューリリースの Talvo をインストールする：\n"
        "    install testing\n"
        "  Talvo %2% をインストールする（バージョンで選択）：\n"
        "    install %1% %2%\n"
        "  Java のサポートと Horde Web メールを除いた Talvo のすべてのコンポーネントを\n"
        "  インストールする（リリースは ID で選択）：\n"
        "    install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "インストール済みの製品をアップグレードします。"},
    {"usage_cmd_upgrade_tail",
        "例：\n"
        "  Talvo %2% にアップグレードする（製品 ID とバージョンで選択）：\n"
        "    upgrade %1% %2%\n"
        "  Talvo %2% にアップグレードする（リリース ID で選択）：\n"
        "    upgrade %3%\n"
        "  利用可能な最新の安定版 Talvo リリースにアップグレードする：\n"
        "    upgrade %1% stable\n"},
    {"usage_cmd_update", "インストール済みの製品を更新し、最新バージョンのパッチを適用します。"},
    {"usage_cmd_update_tail",
        "例：\n"
        "  インストール済みのすべての製品に、利用可能な最新の更新をインストールする：\n"
        "    update\n"
        "  Talvo のインストールを更新し、最新バージョンのパッチを適用する：\n"
        "    update %1%\n"
        "  Talvo を更新し、最新バージョンのパッチを再インストールする：\n"
        "    update %1% --repatch\n"
        "  Talvo の更新のみをインストールし、可能な場合は Talvo が管理するほかの\n"
        "  サービスを更新しない（'%1%' 製品にのみ適用）：\n"
        "    update --panel-only\n"},
    {"usage_cmd_add", "インストール済みの製品にコンポーネントを追加します。"},
    {"usage_cmd_remove", "インストール済みの製品からコンポーネントを削除します。"},
    {"usage_cmd_add_remove_tail", "インストール済みの製品が 1 つだけの場合を除き、PRODUCT の指定が必要です。\n"},
    {"usage_selector",
        "各 SELECTOR には次のいずれかを指定します：\n"
        "  製品 ID、            例：'%1%'\n"
        "  リリースティア、     例：'stable'、ティアで絞り込まない場合は 'all'\n"
        "  リリースバージョン、 例：'%2%'\n"
        "  リリース ID、        例：'%3%'\n"
        "\n"
        "有効なセレクタを確認するには、'list' コマンドを使用します。\n"},
    {"usage_components",
        "COMPONENTS を受け付けるオプションには、複数の値を指定できます。\n"
        "次の使用例はすべて有効です：\n"
        "  --components postfix --components dovecot\n"
        "  --components postfix dovecot\n"
        "  --components postfix,dovecot\n"},
    {"usage_product",
        "PRODUCT は製品 ID のセレクタです（例：'%1%'）。\n"
        "有効な製品 ID を確認するには、'list' コマンドを使用します。\n"},
    {"usage_verbose", "使用できるオプションの一覧をすべて表示するには、コマンドラインに '--verbose' または '-v' を追加します。"},
    {"usage_hdr_command_opts", "コマンドオプション"},
    {"usage_hdr_general_opts", "一般オプション"},
    {"usage_hdr_download_opts", "ダウンロードオプション"},
    {"usage_hdr_proxy_opts", "プロキシオプション"},
    {"usage_hdr_patch_opts", "パッチオプション"},
    {"usage_hdr_skip_opts", "動作の一部を無効にするオプション"},
    {"usage_hdr_env_opts", "検出された OS 環境を上書きするオプション"},
    {"usage_opt_source", "インストールソース：ミラーの URL、または最上位の products.inf3 ファイルを含むディレクトリの絶対パス"},
    {"usage_opt_target", "ダウンロードした一時ファイルの保存先ディレクトリ"},
    {"usage_opt_tries", "ダウンロード操作の最大再試行回数"},
    {"usage_opt_ext", "Talvo 拡張カタログのエンドポイントの URL"},
    {"usage_opt_proxy_host", "HTTP(S) プロキシサーバのドメイン名または IP アドレス"},
    {"usage_opt_proxy_port", "プロキシサーバのポート番号"},
    {"usage_opt_proxy_user", "プロキシサーバのユーザ名"},
    {"usage_opt_proxy_pass", "プロキシサーバのユーザのパスワード"},
    {"usage_opt_repatch", "最新バージョンのパッチを強制的に再適用する"},
    {"usage_opt_skip_patch", "パッチを適用しない"},
    {"usage_opt_skip_examine", "環境と製品の状態を検証するスクリプトを実行しない"},
    {"usage_opt_skip_gpg", "パッケージの GPG 署名を検証しない"},
    {"usage_opt_skip_cleanup", "終了時にパッケージリポジトリをクリーンアップしない"},
    {"usage_opt_no_self_upgrade", "Talvo インストーラの自己アップグレードと自己ダウングレードを許可しない"},
    {"usage_opt_help", "このヘルプメッセージを表示する"},
    {"usage_opt_xml", "出力を XML 形式にする。このモードでは終了コードは常に 0 になり、エラーはすべて XML の一部として報告される"},
    {"usage_opt_debug", "ログファイルの詳細度を最大にする"},
    {"usage_opt_truncate_log", "Talvo インストーラの起動のたびにログファイルを消去する"},
    {"usage_opt_separate_log", "Talvo インストーラの起動のたびに新しいログファイルを使用する"},
    {"usage_opt_email", "Talvo インストーラの終了後にレポートを送信するメールアドレス"},
    {"usage_opt_verbose", "ヘルプメッセージをより詳細にする"},
    {"usage_opt_completion", "コマンドのヘルプメッセージの代わりに、機械可読のオプションリストを出力する"},
    {"usage_opt_override_os_name", "検出されたオペレーティングシステム名を上書きする"},
    {"usage_opt_override_os_vendor", "検出されたオペレーティングシステムのベンダーを上書きする"},
    {"usage_opt_override_os_version", "検出されたオペレーティングシステムのバージョンを上書きする"},
    {"usage_opt_override_os_arch", "検出されたオペレーティングシステムのアーキテクチャを上書きする"},
    {"usage_opt_override_env", "検出された環境を上書きする（指定できる値：'dedicated'、'kx'）"},
    {"usage_opt_list_presets", "利用できるインストールプリセットの名前を表示する"},
    {"usage_opt_list_components", "利用できるコンポーネントとそのインストール状態を表示する"},
    {"usage_opt_list_options", "各コンポーネントで利用できるインストール設定を表示する"},
    {"usage_opt_dry_run", "操作を実際には実行しない。代わりに、インストール、更新、削除されるパッケージを、それぞれ [I]、[U]、[R] の印を付けて表示する"},
    {"usage_opt_install_preset", "事前定義されたコンポーネントのセットをインストールする。利用できるプリセットは、'list' コマンドに '--presets' オプションを指定して確認できる"},
    {"usage_opt_install_with", "選択したプリセットにコンポーネントを追加する"},
    {"usage_opt_install_without", "選択したプリセットからコンポーネントを除外する"},
    {"usage_opt_install_components", "指定したコンポーネントをインストールする"},
    {"usage_opt_install_options", "製品コンポーネントの設定を変更する。利用できる設定は、'list' コマンドに '--options' オプションを指定して確認できる"},
    {"usage_opt_update_panel_only", "Talvo のパッケージのみを更新し、可能な場合はサードパーティのサービスを更新しない"},
    {"usage_opt_addremove_components", "指定したコンポーネントを追加または削除する"},
};

// Placeholders here carry no numbers, so values are matched by position: "%s / %s 個のコンポーネントを選択済み"
// takes the selected count first and the total second, and rewording must keep the number, order
// and type of the placeholders. Adjacent literals join with nothing between them, so a line breaks
// on screen only where \n is written. Padding counts a wide character as two columns: "パッチ適用 " is
// 5 × 2 + 1 = 11 and "実行中     " is 3 × 2 + 5 = 11. In settings_page_body the first bar likewise
// follows 28 columns in each table row, so a changed label needs its blanks recounted.
constexpr MessageEntry kTexts[] = {
    {"Wendrix", "Talvo インストーラ"},

    // Download and patch progress.
    {"download_file", "ファイルをダウンロード中 "},
    {"download_total_progress", "（%s / %s）"},
    {"download_retry_progress", " （再試行 %s / %s）"},
    {"download_completed", "ダウンロードが完了しました。"},
    {"download_done", "完了しました。"},
    {"download_retry", "%s。%s 秒後に再試行します..."},
    {"download_all_done", "すべてのファイルがダウンロードされました。"},
    // The two labels are equally wide, so that the counts behind them line up.
    {"mu_patching_file", "パッチ適用 "},
    {"mu_executing", "実行中     "},
    {"mu_total_progress", "（%s / %s）"},
    {"mu_all_done", "すべてのパッチが適用されました。"},
    {"progress_stage_init", "Talvo インストーラが起動しました"},
    {"progress_stage_prep", "システムを準備しています"},
    {"progress_stage_resolv", "パッケージの依存関係を解決しています"},
    {"progress_stage_download", "パッケージをダウンロードしています"},
    {"process_update_yum", "Yum ユーティリティの更新を試みています..."},
    {"process_clean_space", "ディスク領域を解放しています..."},
    {"process_install_patches", "パッチをインストールしています..."},
    {"process_patches_installed", "パッチは正常にインストールされました。"},
    {"process_done", "完了"},
    {"process_failed", "失敗"},
    {"process_collecting_error_details", "エラーの詳細をログファイルに収集しています..."},
    {"dpkg_register_new_arch", "%s アーキテクチャのサポートを登録しています"},
    {"process_apt_get_update", "Debian APT パッケージインデックスファイルを同期しています..."},
    {"process_configure_zypper_sources", "Zypper パッケージソースを設定しています..."},
    {"process_restore_zypper_sources", "Zypper パッケージソースを復元しています..."},

    // Questions, checks and status.
    {"question_continue", "続行しますか？"},
    {"examine_presetup", "更新前のコンポーネントのチェック"},
    {"examine_postsetup", "更新後のコンポーネントのチェック"},
    {"examine_perform", "コンポーネントのチェックスクリプトを起動しています..."},
    {"examine_unpassed", "コンポーネントの検証で、重要な問題が少なくとも 1 件検出されました："},
    {"examine_skip_yesno",
        "検出された問題を解決せずにインストールまたはアップグレードを続行すると、データが破損する可能性があります。\n"},
    {"check_system_packages", "インストール済みのパッケージを確認しています... "},
    {"read_system_packages", "インストール済みのパッケージの情報を取得しています... "},
    // No final line feed: the question follows on the next line.
    {"hostname_check_failed",
        "ネットワークアドレス変換（NAT）を使用している場合を除き、ホスト名はサーバの正しい IP アドレスに解決される"
        "必要があります。\n"
        "\n"
        "Talvo インストーラを終了し、ホスト名の解決の問題を修正してから、\n"
        "もう一度インストールしてください。\n"
        "ホスト名のチェックを省略してインストールを続行することもできますが、その場合、インストーラは"
        "インストールの成功を保証できません。"},
    {"status_not_locked", "Talvo インストーラは実行されていません。"},
    {"status_locked_by_another", "更新操作は別の更新プロセスによってロックされています。"},
    {"status_daemon_launched", "Talvo インストーラのデーモンが起動しました。"},
    {"status_busy", "Talvo インストーラの別のインスタンスがすでに実行中です。"},
    {"status_daemon_launch_error", "Web サーバを起動できません。Talvo インストーラのログで原因を確認してください。"},

    // Additions to error reports.
    {"error_sys_stable", "一部のパッケージがインストールされませんでした。"},
    {"error_sys_unsure",
        "警告！一部のパッケージがインストールされませんでした。\n"
        "システムのサービスが動作しているかどうかを確認してください。"},
    {"error_sys_broken", "注意！ソフトウェアが動作しない可能性があります。"},
    {"error_rep_none", ""},
    {"error_rep_again", "しばらくしてから、もう一度パッケージのインストールを試してください。"},
    {"error_supp_none", "この問題を解決してから、もう一度パッケージをインストールしてください。"},
    {"error_supp_maybe",
        "この問題を解決してから、もう一度パッケージをインストールしてください。\n"
        "自分で問題を解決できない場合は、製品のテクニカルサポートにお問い合わせください。"},
    {"error_supp_need", "製品のテクニカルサポートにお問い合わせください。"},
    {"error_supp_contacts",
        "テクニカルサポートには、次の方法でお問い合わせいただけます：\n"
        "\n"},
    {"error_supp_contacts_form",
        "- 次のオンラインフォームからリクエストを送信してください：\n"
        "%s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- %s 宛てに電子メールを送信してください。\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- 次の番号にお電話ください：\n"
        "%s\n"
        "\n"},

    // The text wizard.
    {"wizard_current_settings", "現在の設定は次のとおりです："},
    {"wizard_no_item_num", "この番号の項目はリストにありません。"},
    {"wizard_no_such_file", "指定したファイルは存在しません。既存のファイルのパスを入力してください。"},
    {"yesno_retry", "「はい」の場合は Y、「いいえ」の場合は N を入力してください"},
    {"message_press_enter", "（続行するには Enter キーを押してください）"},
    {"message_enter_url", "URL を入力してください: "},
    {"releases_reporter_no_updates", "更新はありません。インストール済みのコンポーネントは最新バージョンです。"},
    {"releases_reporter_list_empty", "適切な製品バージョンがありません。"},
    {"components_allready_installed",
        "製品の最新バージョンと選択したすべてのコンポーネントがすでにインストールされています。"
        "インストールは続行されません。"},
    {"kernel_in_install_list", "新しいカーネルのインストールが必要です。\n"},
    {"kernel_update_question",
        "新しいシステムカーネルをインストールしますか？\n"
        "新しいカーネルをインストールした後は、システムを再起動する必要があります。"},
    {"system_native_pkg_managers_disabled",
        "ネイティブのパッケージマネージャ（yum や zypper など）の使用は、\n"
        "インストール中の製品ではサポートされていません。\n"},
    {"wizard_legend_header", "実行できる操作："},
    {"wizard_legend_f_forward", "(F) 次へ進む"},
    {"wizard_legend_b_back", "(B) 前に戻る"},
    {"wizard_legend_q_quit", "(Q) インストールをキャンセル"},
    {"wizard_legend_s_advanced_settings", "(S) 詳細設定を表示"},
    {"wizard_legend_a_select_all", "(A) すべて選択"},
    {"wizard_legend_d_deselect_all", "(D) すべて選択解除"},
    {"wizard_legend_f_forward_specify_params", "(F) 次へ進み、すべてのコンポーネントのパラメータを指定"},
    {"wizard_legend_f_forward_skip_params", "(F) 次へ進み、パラメータの指定を省略"},
    {"wizard_legend_u_specify_undefined_params", "(U) 次へ進み、未定義のパラメータのみを指定"},
    {"wizard_legend_r_redefine_params_all", "(R) すべてのコンポーネントのパラメータを再定義"},
    {"wizard_legend_r_redefine_params_one", "(R) 入力したばかりの値を再定義"},
    {"wizard_legend_s_show_packages", "(S) パッケージのリストを表示"},
    {"wizard_prompt_action", "操作を選択してください"},
    {"wizard_prompt_action_retry", "上の凡例にある文字のいずれかを入力してください"},
    {"wizard_prompt_action_or_number", "操作または番号を選択してください"},
    {"wizard_prompt_action_or_number_retry", "番号、または上の凡例にある操作の文字を入力してください"},
    {"wizard_prompt_number", "番号を選択してください"},
    {"wizard_prompt_number_retry", "項目を選択するには、上のリストにある番号を入力してください"},
    {"hello_page_hdr",
        "Talvo インストールおよびアップグレードウィザードが、\n"
        "インストールまたはアップグレードの手順をご案内します。"},
    {"hello_page_body",
        "------ 重要 ------\n"
        "\n"
        "* 製品の新規インストールは、クリーンなサーバでのみ実行してください。\n"
        "\n"
        "* Talvo をアップグレードする前に、必ずデータをバックアップしてください。\n"
        "\n"
        "* このウィザードを使用することにより、https://www.talvo.example/legal/terms/ に記載されている利用条件\n"
        " および Talvo エンドユーザ使用許諾契約に同意したものとみなされます。\n"},
    {"source_product_source", " 製品のインストール元："},
    {"source_target_dir", " ダウンロードしたファイルの保存先："},
    {"source_from_talvo", "Talvo 公式更新サーバ"},
    {"source_from_network", "その他のネットワークサイト"},
    {"source_from_local", "ローカルメディア"},
    {"proxy_no_proxy", " プロキシサーバを使用しない"},
    {"proxy_proxy_host", " 次のプロキシを使用する (ホスト:ポート) "},
    {"proxy_no_auth", " プロキシサーバは認証を必要としない"},
    {"proxy_auth", " 次のユーザとしてプロキシサーバで認証する "},
    {"settings_download_retries", " ダウンロードの最大再試行回数："},
    {"settings_page_hdr", "詳細設定"},
    {"settings_page_body",
        "これらの設定（製品の配布パッケージの場所、ダウンロードしたファイルの保存先、\n"
        "プロキシの設定、ダウンロードの設定）は、コマンドラインの引数または\n"
        "設定ファイルで指定できます。\n"
        "\n"
        " コマンドライン             | 設定ファイル               | 概要\n"
        " ---------------------------+----------------------------+---------------------\n"
        " --source <URL またはパス>  | SOURCE = <URL またはパス>  | インストールソース\n"
        " --target <ディレクトリ>    | TARGET = <ディレクトリ>    | ダウンロード先\n"
        " --proxy-host <ホスト>      | PROXY_HOST = <ホスト>      | プロキシのドメインまたは IP\n"
        " --proxy-port <ポート>      | PROXY_PORT = <ポート>      | プロキシのポート番号\n"
        " --proxy-user <ユーザ>      | PROXY_USER = <ユーザ>      | プロキシのユーザ\n"
        " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | プロキシのパスワード\n"
        " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | 最大再試行回数\n"
        "\n"
        "これらの設定を変更するには、インストーラを終了し、新しい設定で起動し直す\n"
        "必要があります。コマンドラインオプションの詳細については、'--help-options'\n"
        "オプションを指定してインストーラを実行してください。\n"},
    {"settings_page_cfg", "インストーラの設定ファイルの場所："},
    {"question_show_settings",
        "インストールソース、接続、またはインストーラの設定に問題がある可能性があります。\n"
        "回復できないエラーのため、インストーラを終了します。\n"
        "現在のインストーラの設定と、その変更方法を表示しますか？"},

    // Releases, installation types, components and their settings.
    {"releases_page_hdr", "インストールする製品とバージョンの選択"},
    {"releases_page_body", "次の製品バージョンを利用できます："},
    {"releases_no_avail",
        "ご使用のオペレーティングシステム「%s」はサポートされていないため、インストールは続行されません。\n"
        "\n"
        "サポートされているオペレーティングシステムの一覧については、Talvo のリリースノートを参照してください。\n"},
    {"releases_no_selected", "製品バージョンが選択されていません。"},
    {"releases_upgrade_request1", "製品バージョン "},
    {"releases_upgrade_request2",
        " がインストールされています。\n"
        "アップグレードしますか？"},
    {"insttypes_page_hdr", "インストールタイプの選択"},
    {"insttypes_page_hdr1", "%s のインストールタイプを選択してください"},
    {"insttypes_page_body", "製品またはインストールタイプを選択するには、対応する番号を入力してください："},
    {"freebsd_configurator_remove_packages", "インストールするポートと競合するパッケージを削除しています..."},
    {"components_page_hdr", "主要コンポーネントのリスト"},
    // The product name follows directly.
    {"components_page_hdr1", "次の製品の主要コンポーネント："},
    {"components_page_body1", "製品のコンポーネントを表示または変更するには、製品の番号を入力してください："},
    {"components_page_body2", "インストールする %s のコンポーネントを選択してください："},
    {"components_page_body3", "インストールするグループのコンポーネントを選択してください："},
    {"components_page_num_selected", "%s / %s 個のコンポーネントを選択済み"},
    {"components_page_bottom_toggle_components", "コンポーネントの選択を切り替えるには、番号を入力してください。"},
    {"components_page_bottom_toggle_groups",
        "コンポーネントの選択を切り替える、またはグループ（<+> 印）を表示するには、番号を入力してください。"},
    {"components_toggle_also", "このコンポーネントの状態を切り替えるには、次の操作も必要です："},
    // Whole sentences: the component names follow directly.
    {"components_install_also", "次のコンポーネントをインストールまたはアップグレードします。"},
    {"components_remove_also", "次のコンポーネントを削除します。"},
    {"components_unmark_also", "次のコンポーネントの選択を解除します。"},
    {"components_install_remove_them", "実行しますか？"},
    {"components_atleast_one", "少なくとも 1 つのコンポーネントを選択する必要があります。"},
    {"components_deny_implicit_remove",
        "このコンポーネントを削除するには、暗黙的に削除できない次のコンポーネントを先に削除する必要があります: "},
    {"need_also_message", "選択したコンポーネントには、次のコンポーネントのパッケージのインストールが必要です: \n"},
    {"need_also_remove_message", "選択したコンポーネントには、次のコンポーネントのパッケージの削除が必要です: \n"},
    {"options_page_hdr", "コンポーネントのパラメータの指定"},
    // The number of components stands before the text.
    {"options_page_body1", " - インストール対象として選択したコンポーネントには、設定の指定が必要です。\n"},
    // No final line feed: the caller prints one before the legend.
    {"options_page_body2", "%s 個のコンポーネントのパラメータを指定する必要があります。"},
    {"options_page_body3", "これらのコンポーネントのパラメータはまだ指定されていません。\n"},
    {"options_page_body4", "これらのコンポーネントの必須パラメータはすべて指定されています。\n"},
    {"options_page_body5",
        "\n"
        "コンポーネント '%s'：必須パラメータはすべて定義されました。\n"},
    {"options_page_body6",
        "\n"
        "\n"
        "%s) コンポーネント：%s\n"
        "\n"},
    {"options_select_all_IPs", "すべての IP アドレス"},

    // Packages, disk space and the installation.
    {"packages_page_hdr", "製品をインストールするためのシステムの準備"},
    {"packages_page_body_install",
        " 製品が正しく動作するために必要な %s 個のパッケージが、\n"
        "システムに見つかりませんでした。\n"},
    {"packages_page_body_upgrade",
        "製品をインストールするには、\n"
        "%s 個のパッケージをアップグレードする必要があります。\n"},
    {"packages_page_body_remove", "インストールされている %s 個のパッケージが削除されます。\n"},
    {"packages_install_kernel",
        "警告：新しいカーネルがインストールされます。インストール後に、\n"
        "システムを再起動する必要があります。"},
    {"packages_no_reqpackages", "選択したコンポーネントのインストールに必要な追加パッケージはありません。"},
    {"diskspace_page_hdr", "空きディスク容量を確認しています"},
    {"diskspace_page_required_in_dirs", "各ディレクトリに次のディスク容量が必要です：\n"},
    {"diskspace_page_total_required", "合計必要容量：%.2f MB、空き容量：%.2f MB\n"},
    {"diskspace_page_need_free", "%.2f MB の空き容量を確保する必要があります。\n"},
    {"diskspace_page_dir_required", "%s: %.2f MB\n"},
    {"install_start", "システムに変更を適用しています"},
    {"install_remove", "パッケージの削除: "},
    {"install_install_package", "パッケージのインストール: "},
    {"install_install_port", "ポートのインストール: "},
    {"install_upgrade_port", "ポートのアップグレード: "},
    {"install_ok", "変更は正常に適用されました。"},
    {"install_error", "変更を適用できませんでした。"},
    {"install_again",
        "お知らせ：Talvo インストーラがパッケージをインストールしている間に、新しい製品ビルドがリリースされました。"
        "インストールしますか？"},

    // Warnings and errors that the console and the log show.
    {"err_port_mtime", "次のポートの更新日時を特定できませんでした: "},
    {"err_stat_file", "ファイル %s の情報を取得できませんでした：%s"},
    {"err_get_free_space", "警告：空きディスク容量を特定できません: "},
    {"err_send_mail", "警告：インストールレポートを電子メールで送信できませんでした。"},
    {"err_rm_tmpdir", "次の一時ディレクトリを削除できません: "},
    {"err_read_prodsinfo", "次のファイルから製品情報を読み取れませんでした: "},
    {"checking_comps_status", "インストール済みの製品コンポーネントを検出しています。"},
    {"err_set_proxyvar", "警告：環境変数 http_proxy を設定できませんでした。"},
    {"checking_deps", "パッケージの依存関係が解決されているかどうかを確認しています。"},
    {"installling_pkgs", "パッケージをインストールしています"},
    {"searching_need_pkgs", "インストールする必要があるパッケージを特定しています。"},
    {"installing_pkglist", "次のパッケージをインストールしています："},
    {"err_no_librpm", "エラー：librpm がないため、RPM パッケージをインストールできません。"},
    {"err_comp_version", "エラー：次のコンポーネントのバージョンを特定できません: "},
    {"err_apt_reference",
        "警告：Talvo インストーラの設定ファイルに、APT パッケージリポジトリへの誤った参照が\n"
        "含まれています。そのため、このリポジトリはミラーリングされません。"},
    {"warn_deprecated_option", "警告：コマンドラインまたは設定ファイルのオプション '%s' は非推奨です。"},
    // Ends with an ideographic space, behind which the file name follows.
    {"err_chk_md5", "次のファイルのチェックサムを計算できませんでした\u3000"},
    {"new_build_avail", "警告：サーバで新しい製品ビルドを利用できます。"},
    {"read_dir_pkglist", "次のディレクトリからパッケージのリストを読み取っています: "},
    {"read_dir_pkginfo", "%s ディレクトリからパッケージの情報を読み取っています..."},
    {"err_no_pagers", "警告：'less' ユーティリティも 'more' ユーティリティも見つかりません。"},
    {"zuvidor_using", "ZUVidor を使用して、コンポーネントを Tamsorine コンテナにインストールします。"},
    {"err_zuvidor_connect_rsn", "ZUVidor に接続できません: "},
    {"err_zuvidor_connect", "ZUVidor に接続できません。"},
    {"zuvidor_ready", "ZUVidor の準備ができました。"},
    {"no_base_lumo", "基本の Lumo テンプレートが見つかりませんでした。"},
    {"std_tmpl_detected", "標準の Lumo テンプレートが検出されました。"},
    {"installing_using_lumo", "Lumo テンプレートを使用して、選択したコンポーネントをインストールしています。"},
    {"zuvidor_succeed", "ZUVidor は操作を正常に完了しました。"},
    {"err_zuvidor_resp", "ZUVidor から予期しない応答が返されました。"},
    {"reading_node_lumolist", "ノードにインストールされている Lumo テンプレートのリストを読み取っています..."},
    {"err_read_node_lumolist", "ノードにインストールされている Lumo テンプレートのリストを読み取れませんでした。"},
    {"reading_vps_lumolist", "コンテナにインストールされている Lumo テンプレートのリストを読み取っています..."},
    {"lumolist_to_upgrade", "コンテナ内の次の Lumo テンプレートがアップグレードされます："},
    {"lumolist_to_install", "次の Lumo テンプレートがコンテナにインストールされます："},
    {"zuvidor_new_packages", "コンテナにインストールされる新しいパッケージ："},
    {"ignored_hostname_chk",
        "警告：ホスト名のチェックに失敗しました。\n"
        "%s\n"
        "ネットワークアドレス変換（NAT）を使用している場合を除き、ホスト名は\n"
        "サーバの正しい IP アドレスに解決される必要があります。\n"
        "インストーラはホスト名のチェックを省略してインストールを続行しますが、\n"
        "製品が正しくインストールされない可能性があります。\n"},
    {"added_comps_by_deps", "選択したコンポーネントが必要とするため、次のコンポーネントがインストールされます："},
    {"removed_comps_by_deps",
        "インストール対象として選択したコンポーネントと競合するか、削除対象として選択したコンポーネントを"
        "必要とするため、次のコンポーネントが削除されます："},
    {"err_dep_from_pkg_unresolved", "%s：依存関係「%s」に適した解決策が見つかりませんでした。\n"},
    {"err_pkg_downgrade",
        "パッケージ '%s' をバージョン %s にダウングレードできません：\n"
        "  現在インストールされているバージョンは %s です。"},
    {"err_pkg_clash", "パッケージ「%s」と「%s」は同時にインストールできません"},
    {"err_pkg_fileconfl", "理由：ファイル「%s」が競合しています"},
    {"err_pkg_depconfl", "理由：「%s」が「%s」と競合しています。"},
    {"pkg_select_reason", "パッケージ「%s」は、次の依存関係のために選択されました："},
    {"pkg_select_depend", "  「%s」（「%s」から）"},
    {"deps_report_head", "インストールが失敗した原因として、次のことが考えられます："},
    {"deps_long_report",
        "ほかにも問題が発生しました。詳細については、\n"
        "ログファイル %s を参照してください。\n"},
    {"warn_apt_cdrom_in_source",
        "警告：APT ソースリストに CD/DVD ソースが検出されました。\n"
        "APT が CD/DVD から何かをインストールしようとすると、Talvo インストーラが応答しなくなる可能性があります。"},
    {"select_item_number", "項目を選択するには、対応する番号を入力してください"},
    {"retype_password", "パスワードを再入力: "},
    {"user_canceled", "ユーザによって中断されました"},
    {"not_canceled_yet", "バックグラウンドのプロセスを停止できません。タスクは実行中です。"},
    {"goto_webinterface_url",
        "\n"
        "Web インターフェイスが起動しました。\n"
        "ブラウザで %s にアクセスしてください。\n"
        "\n"},
    {"webinterface_exit_by_timeout", " Talvo インストーラは、長時間操作がなかったため終了しました。"},
    {"major_updates_skipped",
        "利用可能な更新はメジャーアップデートであり、現在適用されているオプション\n"
        "--disable-major-updates によってバッチモードでのインストールが禁止されているため、\n"
        "インストールされませんでした。\n"},
    {"mirroring_mode_is_deprecated",
        "ミラーリング機能は、Talvo インストーラの今後のバージョンで削除される可能性があります。\n"
        "rsync ユーティリティを使用してミラーを設定する方法については、https://kb.talvo.example/jp/4101 を"
        "参照してください。"},
    {"ask_customer_feedback",
        "インストールやアップグレードの問題など、発生した問題に関する情報を送信して、\n"
        "Talvo の製品の改善に協力していただけますか？"},
    {"press_enter_to_exit", "終了するには ENTER キーを押してください..."},
    {"confirm_uninstallation", "%s を削除しますか？"},
    {"confirm_uninstallation_title", "%s の削除"},
    {"cancel_uninstallation", "削除をキャンセル"},
    {"confirm_reinstallation_of_old_patch", "古いパッチを再インストールしますか？"},
    {"warning_old_patch_is_not_reinstalled",
        "警告：選択したインストールソースで提供されているパッチよりも新しいパッチがインストールされています。"
        "製品コンポーネントを更新するときに、提供されているパッチを再インストールする、またはインストールしない"
        "と、製品のインストールが壊れる可能性があります。更新後も製品が動作するように、最新のパッチを含む"
        "インストールソース（公式のソースなど）を指定してください。インストールをキャンセルして、最新の更新を"
        "含むインストールソースに切り替えることをお勧めします。"},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
        "'%s' を使用すると、古いパッチを強制的に再インストールできます。"},
    {"upgrade_from_not_supported_versions",
        "%s は %s 以前のバージョンにのみアップグレードできます。最新バージョンにアップグレードする場合は、"
        "次の記事を参照してください：%s"},
    {"os_win2003_not_supported",
        "Windows Server 2003 は Talvo でサポートされなくなりました。ライフサイクルポリシー"
        "（https://kb.talvo.example/jp/4102）に従い、より新しいバージョンのオペレーティングシステムを使用する"
        "ことをお勧めします。"},
    {"os_win2008_not_supported_product_installed",
        "Windows Server 2008 は Talvo でサポートされなくなりました。ライフサイクルポリシー"
        "（https://kb.talvo.example/jp/4102）に従い、より新しいバージョンのオペレーティングシステムを使用する"
        "ことをお勧めします。移行ガイド（https://kb.talvo.example/jp/4103）を参照してください。"},
    {"os_win2008_not_supported_product_not_installed",
        "Windows Server 2008 は Talvo でサポートされなくなりました。ライフサイクルポリシー"
        "（https://kb.talvo.example/jp/4102）に従い、より新しいバージョンのオペレーティングシステムを使用する"
        "ことをお勧めします。"},
    {"download_ext_catalog_feed", "拡張カタログフィードをダウンロードしています..."},
    {"comps_no_options", "インストール設定を持つコンポーネントはありません。"},
};

} // namespace

// The tables are passed as template arguments rather than function arguments, which works because
// they are constexpr arrays at namespace scope with static storage; a local, non-static array
// could not be used this way. A further table reaches the map only if it is added to this argument
// list. The order of the two does not decide which text wins, since the keys of the help table all
// begin with "usage_" and none in the other table do; a new entry should keep that split. The
// function stands outside the unnamed namespace because it must be callable from other source
// files.
void fillMessages_ja_JP_general(MessageMap& m) { fillFromTables<kUsageTexts, kTexts>(m); }
