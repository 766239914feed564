/*
 * Supplies the Brazilian Portuguese wording that goes into a message map, as pairs of a key and a
 * UTF-8 text. Two constant tables hold the pairs: one for the command-line help, whose keys start
 * with "usage_", and one for the remaining console, wizard, progress and error texts. A single
 * function outside the unnamed namespace hands both tables to a shared template, which works on
 * the caller's map, so nothing here keeps state that changes. Option names, commands, and
 * placeholders such as %1% stand inside the translated sentences as literal text, and must survive
 * a rewording unchanged.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Brazilian Portuguese general texts: console, wizard, progress, reports
// and the command-line help. UTF-8, as the build's execution character set is.
//
// Punctuation is ASCII. A text that a caller completes with a value keeps the
// blank on the side where the value joins; many multi-line texts end their
// lines with a blank before the line feed, which the terminal does not show.

namespace {

// The command-line help. The legacy help sections have a Brazilian layout:
// every option and every description line starts at column 0, a
// description follows its option after one blank (or a tab) or on the next
// line, and an empty line separates the options. Some lines end with a tab.
constexpr MessageEntry kUsageTexts[] = {
    {"usage_header",
        "Uso: instalador [OPTIONS] Executa o Instalador Talvo sem opções para iniciá-lo como um assistente "
        "interativo. \n"
        "\n"},
    {"usage_download",
        " Opções de download:\n"
        "--source <URL ou caminho absoluto>\n"
        "A origem da instalação: a URL de um espelho de pacotes ou o caminho absoluto para um diretório que\n"
        "contém o arquivo products.inf3 de nível superior. Por padrão, o Instalador Talvo baixa os produtos\n"
        "do servidor de Atualizações oficial do Talvo.\n"
        "\n"
        "Valores de exemplo:\n"
        "https://updates.talvo.example/\n"
        "/root/orventhal/\n"
        "https://updates-win.talvo.example/\n"
        "C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "--target <dir> O diretório onde os pacotes e arquivos baixados são armazenados. O diretório é\n"
        "criado quando não existe.\n"
        "\n"
        "Valor de exemplo:\n"
        "/root/orventhal/\n"
        "\n"
        "--download-retry-count <number>\n"
        "O número máximo de novas tentativas de um download que falhou. O número deve ser positivo.\n"
        "\n"},
    {"usage_proxy",
        " Opções do servidor proxy:\n"
        "--proxy-host <host> Nome de domínio ou endereço IP do servidor proxy HTTP(S).\n"
        "\n"
        "--proxy-port <port> Número da porta do servidor proxy.\n"
        "\n"
        "--proxy-user <user> Definir o nome de usuário para autorização no servidor proxy.\n"
        "\n"
        "--proxy-password <password>\n"
        "Definir a senha para autorização no servidor proxy.\n"
        "\n"},
    {"usage_selectors",
        " Opções para selecionar um produto e sua versão:\n"
        "--select-product-id <product id>\t\n"
        "Seleciona o produto ao qual as opções seguintes se aplicam. Esta opção deve ser especificada antes\n"
        "de --select-release-id, --select-release-latest e --select-release-current.\n"
        "Exemplo: --select-product-id talvo\n"
        "\n"
        "--select-release-id <release id>\n"
        "Seleciona a liberação com o ID especificado. Para ver os IDs de liberação, utilize a opção\n"
        "--show-releases ou --show-all-releases.\n"
        "Exemplo: --select-release-id TALVO_7_4_12\n"
        "\n"
        "--select-release-latest\n"
        "Seleciona a liberação mais recente do produto disponível para o seu sistema operacional. Liberações\n"
        "de níveis diferentes dos selecionados não são consideradas.\n"
        "\n"
        "--select-release-current\n"
        "Seleciona a liberação do produto que está instalada no momento.\n"
        "\n"
        "--tier <tiers> Mostra e seleciona apenas as liberações dos níveis de liberação especificados.\n"
        "Separe vários níveis com vírgulas.\n"
        "Exemplo:\n"
        "--tier stable,release,testing\n"
        "\n"
        "--all-versions Mostra todas as versões do produto, sem filtrá-las por nível de liberação. Desde o\n"
        "Instalador Talvo 2.9, cada versão do produto pertence a um ou vários níveis de liberação. Por\n"
        "padrão, são mostradas apenas as versões mais recentes dos níveis \"stable,release,current\" e a\n"
        "versão instalada. Utilize esta opção para ver também as outras versões.\n"
        "\n"},
    {"usage_install",
        " Opções de instalação de produtos e componentes:\n"
        "--installation-type <type name>\n"
        "Instala o produto com o tipo de instalação especificado, um conjunto predefinido de componentes. Um\n"
        "tipo de instalação seleciona os componentes a instalar, de modo que não é necessário nomeá-los um\n"
        "a um. Para ver os tipos de instalação, utilize a opção --show-installation-types.\n"
        "\n"
        "Exemplos:\n"
        "1) Instalar o conjunto Typical de componentes da liberação mais recente do Talvo:\n"
        "--select-product-id talvo --select-release-latest \\\n"
        "--installation-type Typical\n"
        "2) Instalar todos os componentes do Talvo TALVO_7_4_12:\n"
        "--select-product-id talvo \\\n"
        "--select-release-id TALVO_7_4_12 \\\n"
        "--installation-type Full\n"
        "\n"
        "--install-component <component id>\n"
        "Instala o componente especificado. Repita a opção para instalar vários componentes.\n"
        "\n"
        "Exemplos:\n"
        "1) Instalar o Talvo TALVO_7_4_12 com os componentes panel, phpgroup e web-hosting:\n"
        "--select-product-id talvo \\\n"
        "--select-release-id TALVO_7_4_12 \\\n"
        "--install-component panel \\\n"
        "--install-component phpgroup \\\n"
        "--install-component web-hosting\n"
        "2) Adicionar suporte a Java à liberação instalada do Talvo:\n"
        "--select-product-id talvo --select-release-current \\\n"
        "--install-component java\n"
        "\n"
        "--set-option <setting_name>=<setting_value>\n"
        "Define o valor de uma configuração de instalação dos componentes instalados. Para ver as\n"
        "configurações dos componentes e seus valores, utilize as opções --show-components e --show-options.\n"
        "\n"},
    {"usage_remove",
        " Opções de remoção de produtos e componentes:\n"
        "--remove-component <component id>\n"
        "Remove o componente especificado do produto instalado. Repita a opção para remover vários\n"
        "componentes.\n"
        "Exemplos:\n"
        "1) Remover o Horde webmail do Talvo instalado:\n"
        "--select-product-id talvo --select-release-current \\\n"
        "--remove-component horde\n"
        "2) Substituir o qmail pelo postfix no Talvo instalado:\n"
        "--select-product-id talvo --select-release-current \\\n"
        "--remove-component qmail --install-component postfix\n"
        "\n"
        "--remove-everything Remove o produto com todos os seus componentes. Utilize-a junto com\n"
        "--select-product-id. Exemplo:\n"
        "--select-product-id talvo --remove-everything\n"
        "Importante: os dados dos componentes removidos podem ser perdidos. Faça backup dos seus dados antes\n"
        "de remover um produto.\n"
        "\n"},
    {"usage_upgrade",
        " Opções para atualizar e fazer upgrade de um produto:\n"
        "--upgrade-installed-components\t\n"
        "Atualiza os componentes instalados do produto para a liberação selecionada ou faz o upgrade deles\n"
        "quando a liberação selecionada é mais recente que a instalada. Componentes que não estão instalados\n"
        "não são adicionados; para adicioná-los, utilize --install-component.\n"
        "Exemplos:\n"
        "1) Atualizar a liberação instalada do Talvo:\n"
        "--select-product-id talvo --select-release-current \\\n"
        "--upgrade-installed-components\n"
        "2) Fazer upgrade do Talvo instalado para TALVO_7_4_12:\n"
        "--select-product-id talvo \\\n"
        "--select-release-id TALVO_7_4_12 \\\n"
        "--upgrade-installed-components\n"
        "\n"
        "--reinstall-patch Aplica novamente o patch mais recente do produto, também quando ele já está\n"
        "instalado. Utilize-a quando os arquivos do patch foram danificados ou alterados manualmente.\n"
        "Exemplo:\n"
        "--select-product-id talvo --select-release-current \\\n"
        "--upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_no_warn",
        " Opções para suprimir advertências:\n"
        "--no-space-check\tInstalar pacotes sem verificar se há espaço livre em disco suficiente.\n"
        "\n"
        "--skip-components-check\n"
        "Não executar os scripts que verificam os componentes e o ambiente antes da instalação ou do\n"
        "upgrade. Os problemas que os scripts encontrariam podem corromper os seus dados. Use esta opção com\n"
        "cuidado e apenas quando souber que os problemas não afetam o seu servidor.\n"
        "\n"},
    {"usage_list",
        " Opções para listar as entidades disponíveis na origem da instalação:\n"
        "--show-releases\tMostra as liberações mais recentes dos produtos que estão disponíveis para\n"
        "instalação. Utilize-a junto com --select-product-id para mostrar apenas as liberações de um produto.\n"
        "\n"
        "--show-all-releases Mostra todas as liberações de todos os produtos que a origem da instalação\n"
        "fornece, incluindo as liberações que não estão disponíveis para o seu sistema operacional.\n"
        "\n"
        "--show-os-list Mostra os sistemas operacionais para os quais a liberação selecionada está\n"
        "disponível. Utilize-a junto com --select-product-id e --select-release-id.\n"
        "\n"
        "--show-installation-types\n"
        "Mostra os tipos de instalação (conjuntos predefinidos de componentes) da liberação selecionada.\n"
        "Utilize-a junto com --select-product-id e uma das opções que selecionam uma liberação, por exemplo:\n"
        "--select-product-id talvo --select-release-latest \\\n"
        "--show-installation-types\n"
        "\n"
        "--show-components Mostra os componentes da liberação selecionada e se cada um deles está instalado.\n"
        "Utilize-a junto com --select-product-id e uma das opções que selecionam uma liberação.\n"
        "\n"
        "--show-options Mostra as configurações de instalação dos componentes. Utilize-a apenas junto com\n"
        "--show-components. Para alterar uma configuração, utilize a opção --set-option ao instalar ou\n"
        "atualizar o produto.\n"
        "\n"
        "--show-packages Mostra os pacotes que a operação selecionada irá instalar, atualizar ou remover.\n"
        "Eles são marcados com [I], [U] e [R], respectivamente. Utilize-a junto com as opções que\n"
        "selecionam uma liberação e uma operação, por exemplo:\n"
        "--select-product-id talvo --select-release-current \\\n"
        "--upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_automation",
        " Opções para interação com outro software e automação de atualizações:\n"
        "--enable-xml-output\tGrava os resultados como XML. O código de saída é sempre zero, e os erros são\n"
        "relatados na saída XML.\n"
        "\n"
        "--query-status Verifica se o Instalador Talvo está funcionando. Códigos de saída:\n"
        "0 - o Instalador Talvo está ocioso\n"
        "1 - o Instalador Talvo está funcionando e ocupado\n"
        "Com --enable-xml-output, o status é gravado como XML. A opção não altera nada no servidor e pode\n"
        "ser usada enquanto outra instalação está em andamento.\n"
        "\n"
        "--check-updates Verifica se há atualizações disponíveis para o produto selecionado. Utilize-a junto\n"
        "com --select-product-id. A opção é adequada para uma verificação regular executada pelo cron.\n"
        "Exemplo:\n"
        "--select-product-id talvo --check-updates \\\n"
        "--enable-xml-output\n"
        "\n"
        "--no-daemon Não se desconecta do terminal quando os resultados são gravados como XML. Por padrão,\n"
        "o Instalador Talvo com --enable-xml-output continua a instalação em segundo plano.\n"
        "\n"},
    {"usage_web",
        " Opções da interface web:\n"
        "--web-interface Inicia a interface web do Instalador Talvo.\n"
        "\n"
        "--ssl-cert <file.pem>\n"
        "Usa o certificado SSL do arquivo especificado para proteger as conexões com a interface web.\n"
        "\n"
        "--without-ssl Permite conexões com a interface web sem SSL. Sua senha pode então ser interceptada.\n"
        "Recomendamos que você utilize uma conexão segura.\n"
        "\n"},
    {"usage_override",
        " Opções para substituir o ambiente do sistema operacional detectado:\n"
        "--override-os-name <arg>\n"
        "Usa o nome de sistema operacional especificado em vez do detectado. Junto com as outras opções\n"
        "desta seção, permite ver os produtos que estão disponíveis para outro sistema operacional.\n"
        "\n"
        "--override-os-vendor <arg>\n"
        "Usa o fornecedor de sistema operacional especificado em vez do detectado.\n"
        "\n"
        "--override-os-version <arg>\n"
        "Usa a versão de sistema operacional especificada em vez da detectada.\n"
        "\n"
        "--override-os-arch <arg>\n"
        "Usa a arquitetura especificada em vez da detectada.\n"
        "\n"
        "--override-environment <arg>\n"
        "Usa o ambiente especificado em vez do detectado. Valores possíveis: 'dedicated', 'kx'.\n"
        "Importante: instalar os produtos para um ambiente diferente do detectado pode torná-los inoperantes.\n"
        "\n"},
    // A line holding one blank stands before the title.
    {"usage_console",
        " \n"
        " Opções da interface de usuário do console interativo:\n"
        "--no-clear Não limpa a tela entre as páginas do assistente.\n"
        "\n"},
    {"usage_feedback",
        " Opções de controle de comentários:\n"
        "--enable-feedback Permite que o Instalador Talvo envie ao fabricante do Talvo informações sobre os\n"
        "problemas que ocorrem durante as instalações e os upgrades. As informações ajudam a melhorar os\n"
        "produtos. Nenhum dado pessoal é enviado. Você pode alterar sua escolha com --disable-feedback.\n"
        "\n"
        "--disable-feedback Não envia informações sobre problemas de instalação e de upgrade. O Instalador\n"
        "Talvo lembra a sua escolha e não pergunta sobre ela novamente. Você pode alterar sua escolha a\n"
        "qualquer momento com --enable-feedback.\n"
        "\n"},
    {"usage_logging",
        " Opções de controle de registro:\n"
        "--notify-email <email>\n"
        "Envia um relatório para o endereço de e-mail especificado quando o Instalador Talvo termina.\n"
        "\n"
        "--truncate-log Limpa o arquivo de registro sempre que o Instalador Talvo é iniciado.\n"
        "\n"
        "--separate-log Usa um novo arquivo de registro sempre que o Instalador Talvo é iniciado.\n"
        "\n"
        "--debug Grava informações detalhadas de depuração no arquivo de registro.\n"
        "\n"},
    {"usage_help",
        " Opções para obter informações sobre o Instalador Talvo:\n"
        "--version Mostra a versão do Instalador Talvo.\n"
        "\n"
        "--usage,\n"
        "--help,\n"
        "--help-options  Mostra esta página de ajuda.\n"
        "\n"},
    {"usage_obsolete",
        " Opções obsoletas:\n"
        "--disable-talvo-sys-updates\n"
        "Não usa os servidores de atualização do Talvo para as atualizações dos pacotes do sistema\n"
        "operacional. Usa as origens de atualização do fornecedor do seu sistema operacional.\n"
        "\n"
        "--install-everything\n"
        "Instala todos os componentes do produto. Use '--installation-type Full' quando o produto fornecer o\n"
        "tipo de instalação 'Full'.\n"
        "\n"
        "--mirror-os <id>\tCopia o desenvolvimento para o sistema operacional especificado da liberação\n"
        "selecionada com --select-release-id para o diretório de destino, para que o diretório possa servir\n"
        "como origem da instalação. A opção pode ser repetida. Recomendamos que você utilize o Talvo Mirror\n"
        "Setup Tool. Para obter detalhes, consulte https://kb.talvo.example/4104 .\n"
        "\n"
        "--add-source <type,priority,url[,username,environment variable with password]>\n"
        "Adiciona uma origem de pacotes do sistema operacional. O tipo é repodata ou directory; a prioridade\n"
        "é um número de 1 a 999 (999 é a prioridade mais alta). Quando a origem exige autenticação,\n"
        "informe o nome de usuário e o nome de uma variável de ambiente que contém a senha. A origem é\n"
        "usada junto com os repositórios do produto. Exemplo:\n"
        "--add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "--show-additional-source-types\n"
        "Mostra os tipos de origens adicionais que --add-source aceita.\n"
        "\n"
        "--show-additional-sources\n"
        "Mostra as origens adicionais configuradas no arquivo de configuração e na linha de comando, com seus\n"
        "tipos e prioridades.\n"
        "\n"
        "--disable-major-updates\n"
        "Não instala no modo em lote as atualizações que são atualizações principais. Essas atualizações são\n"
        "relatadas e ignoradas.\n"
        "\n"
        "--allow-kernel-install\n"
        "Permite a instalação do pacote kernel. Depois que o kernel for instalado, será necessário reiniciar o\n"
        "servidor. Algumas versões do produto não podem ser instaladas sem esta opção.\n"
        "\n"
        "--install-system-only\n"
        "Instala apenas os pacotes do sistema operacional exigidos pelo produto, sem os componentes do\n"
        "produto. Use-a para preparar um servidor para uma instalação posterior.\n"
        "\n"},
    {"usage_end",
        "Consulte 'installer help' para obter informações sobre a interface baseada em comandos.\n"
        "Se o comando acima resultar em erro, baixe a versão mais recente do Instalador Talvo\n"
        "em https://www.talvo.example/ .\n"},
    {"usage_commands",
        "Uso: instalador COMMAND [OPTIONS]\n"
        "\t\n"
        "Instalar, atualizar ou fazer upgrade do Talvo.\t\n"
        "Se nenhum comando for especificado, o Instalador Talvo será iniciado no modo interativo.\t\n"
        "\n"
        "Comandos: \n"
        "list Mostrar produtos, versões, componentes ou predefinições disponíveis\t\n"
        "list-all Mostrar todos os produtos e versões\t\n"
        "install Instalar um produto\t\n"
        "update Atualizar um produto instalado\t\n"
        "add Adicionar componentes a um produto instalado\t\n"
        "remove Remover componentes de um produto instalado\t\n"
        "upgrade Fazer upgrade em um produto instalado\t\n"
        "version Mostrar informações da versão do Instalador Talvo\n"
        "help Mostrar ajuda para um determinado comando ou listar todos os comandos\n"
        "\n"
        "Consulte 'installer help COMMAND' para obter mais informações sobre um comando específico.\n"
        "Consulte 'installer --help-options' para a interface estendida baseada em opções.\n"},
    {"usage_cmd_prefix", "Uso: instalador "},
    {"usage_cmd_version", "Mostrar informações da versão do Instalador Talvo."},
    {"usage_cmd_help", "Mostrar ajuda para um determinado comando ou listar todos os comandos."},
    {"usage_cmd_list_all", "Listar todos os produtos e versões disponíveis na origem da instalação."},
    {"usage_cmd_list",
        "Listar as entidades disponíveis para o sistema operacional atual: produtos, versões, componentes ou "
        "predefinições."},
    {"usage_cmd_list_tail",
        "Exemplos:\n"
        "Listar os produtos disponíveis:\n"
        "list\t\n"
        "Listar as versões mais recentes disponíveis do Talvo nos níveis padrão:\n"
        "list %1%\t\n"
        "Listar todas as versões disponíveis do Talvo:\n"
        "list %1% all\t\n"
        "Listar a versão de visualização mais recente disponível do Talvo (com o nível 'testing'):\n"
        "list %1% testing\t\n"
        "Listar os componentes do Talvo %2% (selecionado pelo ID do produto e pela versão):\n"
        "list %1% %2%\t\n"
        "Listar as predefinições de instalação do Talvo %2% (selecionado pelo ID de liberação):\n"
        "list %3% --presets\t\n"},
    {"usage_cmd_install", "Instalar um produto usando um conjunto específico de componentes."},
    {"usage_cmd_install_tail",
        "Exemplos:\n"
        "Instalar o conjunto recomendado de componentes da versão mais recente geralmente disponível\n"
        "do Talvo:\n"
        "install\t\n"
        "Instalar a versão de visualização mais recente disponível do Talvo:\n"
        "install testing\t\n"
        "Instalar o Talvo %2% (selecionado pela versão):\n"
        "install %1% %2%\t\n"
        "Instalar o conjunto completo de componentes do Talvo sem suporte a Java e sem o Horde webmail\n"
        "(a versão é selecionada pelo ID):\n"
        "install %3% --preset Full --without java horde\t\n"},
    {"usage_cmd_upgrade", "Fazer upgrade em um produto instalado."},
    {"usage_cmd_upgrade_tail",
        "Exemplos:\n"
        "Fazer upgrade para o Talvo %2% (selecionado pelo ID do produto e pela versão):\n"
        "upgrade %1% %2%\t\n"
        "Fazer upgrade para o Talvo %2% (selecionado pelo ID de liberação):\n"
        "upgrade %3%\t\n"
        "Fazer upgrade para a versão estável mais recente disponível do Talvo:\n"
        "upgrade %1% stable\t\n"},
    {"usage_cmd_update", "Atualizar um produto instalado e aplicar a versão mais recente do patch."},
    {"usage_cmd_update_tail",
        "Exemplos:\n"
        "Instalar as atualizações mais recentes disponíveis para todos os produtos instalados:\n"
        "update\t\n"
        "Atualizar a instalação do Talvo e aplicar a versão mais recente do patch:\n"
        "update %1%\t\n"
        "Atualizar o Talvo e reinstalar a versão mais recente do patch:\n"
        "update %1% --repatch\t\n"
        "Instalar apenas as atualizações do Talvo, sem atualizar outros serviços gerenciados pelo Talvo,\n"
        "se possível (aplicável apenas ao produto '%1%'):\n"
        "update --panel-only\t\n"},
    {"usage_cmd_add", "Adicionar componentes a um produto instalado."},
    {"usage_cmd_remove", "Remover componentes de um produto instalado."},
    {"usage_cmd_add_remove_tail", "PRODUTO deve ser especificado, a menos que haja apenas um produto instalado.\n"},
    {"usage_selector",
        "Cada SELETOR é um dos seguintes:\n"
        "ID do produto, por exemplo, '%1%'\n"
        "nível de liberação, por exemplo, 'stable' ou 'all' para nenhum filtro de nível\n"
        "versão de liberação, por exemplo, '%2%'\n"
        "ID de liberação, por exemplo, '%3%'\n"
        "\n"
        "Use o comando 'list' para verificar quais seletores são válidos.\n"},
    {"usage_components",
        "As opções que aceitam COMPONENTES têm vários valores.\n"
        "Todos os seguintes são exemplos de uso válidos:\n"
        "--components postfix --components dovecot\n"
        "--components postfix dovecot\n"
        "--components postfix,dovecot\n"},
    {"usage_product",
        "PRODUTO é um seletor de ID do produto, por exemplo, '%1%'.\n"
        "Use o comando 'list' para verificar quais IDs de produto são válidos.\n"},
    {"usage_verbose", "Para ver a lista completa de opções disponíveis, adicione '--verbose' ou '-v' à linha de comando."},
    {"usage_hdr_command_opts", "Opções de comando"},
    {"usage_hdr_general_opts", "Opções gerais"},
    {"usage_hdr_download_opts", "Opções de download"},
    {"usage_hdr_proxy_opts", "Opções de proxy"},
    {"usage_hdr_patch_opts", "Opções de aplicação de patch"},
    {"usage_hdr_skip_opts", "Opções para desativar aspectos do comportamento"},
    {"usage_hdr_env_opts", "Opções para substituir o ambiente do sistema operacional detectado"},
    {"usage_opt_source",
        "Origem da instalação: a URL de um espelho ou o caminho absoluto para um diretório que contém o "
        "arquivo products.inf3 de nível superior."},
    {"usage_opt_target", "Diretório para armazenar os arquivos temporários baixados."},
    {"usage_opt_tries", "Número máximo de novas tentativas para operações de download."},
    {"usage_opt_ext", "URL do ponto de extremidade do catálogo de extensões do Talvo."},
    {"usage_opt_proxy_host", "Nome de domínio ou endereço IP do servidor proxy HTTP(S)."},
    {"usage_opt_proxy_port", "Número da porta do servidor proxy."},
    {"usage_opt_proxy_user", "Nome de usuário do servidor proxy."},
    {"usage_opt_proxy_pass", "Senha do usuário do servidor proxy."},
    {"usage_opt_repatch", "Forçar a reaplicação da versão mais recente do patch."},
    {"usage_opt_skip_patch", "Não aplicar o patch."},
    {"usage_opt_skip_examine", "Não executar os scripts de validação do ambiente e do estado do produto."},
    {"usage_opt_skip_gpg", "Não verificar as assinaturas GPG dos pacotes."},
    {"usage_opt_skip_cleanup", "Não limpar os repositórios de pacotes ao sair."},
    {"usage_opt_no_self_upgrade", "Não permitir que o Instalador Talvo faça upgrade ou downgrade de si mesmo."},
    {"usage_opt_help", "Mostrar esta mensagem de ajuda."},
    {"usage_opt_xml",
        "Formatar a saída como XML. Neste modo, o código de saída é sempre zero e todos os erros são "
        "relatados como parte do XML."},
    {"usage_opt_debug", "Maximizar o detalhamento do arquivo de registro."},
    {"usage_opt_truncate_log", "Limpar o arquivo de registro a cada inicialização do Instalador Talvo."},
    {"usage_opt_separate_log", "Usar um novo arquivo de registro a cada inicialização do Instalador Talvo."},
    {"usage_opt_email", "Endereço de e-mail para o qual enviar o relatório depois que o Instalador Talvo terminar."},
    {"usage_opt_verbose", "Tornar a mensagem de ajuda mais detalhada."},
    {"usage_opt_completion", "Gerar uma lista de opções legível por máquina em vez da mensagem de ajuda de um comando."},
    {"usage_opt_override_os_name", "Substituir o nome do sistema operacional detectado."},
    {"usage_opt_override_os_vendor", "Substituir o fornecedor do sistema operacional detectado."},
    {"usage_opt_override_os_version", "Substituir a versão do sistema operacional detectado."},
    {"usage_opt_override_os_arch", "Substituir a arquitetura do sistema operacional detectado."},
    {"usage_opt_override_env", "Substituir o ambiente detectado (valores possíveis: 'dedicated', 'kx')."},
    {"usage_opt_list_presets", "Mostrar os nomes das predefinições de instalação disponíveis."},
    {"usage_opt_list_components", "Mostrar os componentes disponíveis e o status da instalação deles."},
    {"usage_opt_list_options", "Mostrar as configurações de instalação disponíveis para cada componente."},
    {"usage_opt_dry_run",
        "Não executar de fato a operação. Em vez disso, mostrar os pacotes que serão instalados, atualizados "
        "ou removidos, marcados com [I], [U] e [R], respectivamente."},
    {"usage_opt_install_preset",
        "Instalar um conjunto predefinido de componentes. Use o comando 'list' com a opção '--presets' para "
        "verificar as predefinições disponíveis."},
    {"usage_opt_install_with", "Adicionar componentes à predefinição selecionada."},
    {"usage_opt_install_without", "Subtrair componentes da predefinição selecionada."},
    {"usage_opt_install_components", "Instalar os componentes especificados."},
    {"usage_opt_install_options",
        "Alterar as configurações dos componentes do produto. Use o comando 'list' com a opção '--options' "
        "para verificar as configurações disponíveis."},
    {"usage_opt_update_panel_only", "Atualizar apenas os pacotes do Talvo e, se possível, não atualizar serviços de terceiros."},
    {"usage_opt_addremove_components", "Adicionar ou remover os componentes especificados."},
};

// Unlike the numbered %1% marks in the help table, the %s and %.2f marks here carry no number, so
// values are matched by position: a rewording must keep their count, kind and order. For example,
// err_pkg_downgrade takes the package, the wanted version, then the installed one; swapping the
// last two marks would go unnoticed and reverse the message. Some sentences are split around a
// value instead: releases_upgrade_request1, a version, then releases_upgrade_request2 read as one
// question, so both halves must be reworded together. Keys are identifiers, odd spellings
// included; correcting one files its text under another name.
constexpr MessageEntry kTexts[] = {
    {"Wendrix", "Instalador do Talvo"},
    // Download and patch progress: the pieces are joined without blanks of
    // their own, and the two patch labels are not padded to one width.
    {"download_file", "Baixando arquivo "},
    {"download_total_progress", "(%s de %s) "},
    {"download_retry_progress", " (tentativa %s de %s)"},
    {"download_completed", "concluído."},
    {"download_done", "foi concluído."},
    {"download_retry", "%s. Uma nova tentativa será feita em %s segundo(s)..."},
    {"download_all_done", "Todos os arquivos foram baixados."},
    {"mu_patching_file", "Corrigindo arquivo "},
    {"mu_executing", "Executando "},
    {"mu_total_progress", "(%s de %s) "},
    {"mu_all_done", "Todos os patches foram aplicados."},
    // Stage titles, also copied into the status block.
    {"progress_stage_init", "O Instalador Talvo foi iniciado"},
    {"progress_stage_prep", "Preparando o sistema"},
    {"progress_stage_resolv", "Resolvendo pacote"},
    {"progress_stage_download", "Efetuando o download de pacotes"},
    {"process_update_yum", "Tentando atualizar o utilitário yum..."},
    {"process_clean_space", "Liberando espaço em disco..."},
    {"process_install_patches", "Instalando correções..."},
    {"process_patches_installed", "As correções foram instaladas com êxito."},
    {"process_done", "concluído"},
    {"process_failed", "falhou"},
    {"process_collecting_error_details", "Coletando os detalhes do erro no arquivo de registro..."},
    {"dpkg_register_new_arch", "Registrando o suporte à arquitetura %s"},
    {"process_apt_get_update", "Sincronizando os arquivos de índice de pacotes do APT do Debian..."},
    {"process_configure_zypper_sources", "Configurando as origens de pacotes do zypper..."},
    {"process_restore_zypper_sources", "Restaurando as origens de pacotes do zypper..."},
    {"question_continue", "Deseja prosseguir?"},
    // Also shown on web pages, unescaped: no markup and no quotes.
    {"examine_presetup", "Verificando Componentes Antes da Atualização"},
    {"examine_postsetup", "Verificando Componentes Depois da Atualização"},
    {"examine_perform", "Iniciando os verificadores de componentes..."},
    {"examine_unpassed", "A validação dos componentes detectou pelo menos um problema importante:"},
    {"examine_skip_yesno",
        "Prosseguir com a instalação ou o upgrade sem resolver os problemas \n"
        "encontrados pode corromper os seus dados. \n"},
    {"check_system_packages", "Verificando os pacotes instalados... "},
    {"read_system_packages", "Restaurando as informações sobre os pacotes instalados... "},
    {"hostname_check_failed",
        "O nome do seu host deve ser resolvido para o endereço IP correto do seu servidor, a menos que "
        "você esteja usando a tradução de endereços de rede (NAT). \n"
        "\n"
        "Saia do Instalador Talvo, corrija o problema de resolução do nome do host \n"
        "e tente instalar novamente. \n"
        "Você pode ignorar a verificação do nome do host e prosseguir com a instalação, porém, \n"
        "nesse caso, o instalador não pode garantir uma instalação bem-sucedida. \n"},
    {"status_not_locked", "O Instalador Talvo não está funcionando."},
    {"status_locked_by_another", "A operação de atualização foi travada por outro processo de atualização."},
    {"status_daemon_launched", "O daemon do Instalador Talvo foi iniciado."},
    {"status_busy", "Outra instância do Instalador Talvo já está funcionando."},
    {"status_daemon_launch_error",
        "Não foi possível iniciar o servidor web. Verifique o motivo no registro do Instalador Talvo."},
    // The state of the system, retry and support lines of an error report.
    {"error_sys_stable", "Nem todos os pacotes foram instalados."},
    {"error_sys_unsure",
        "Advertência! Nem todos os pacotes foram instalados. \n"
        "Verifique se os serviços do seu sistema estão operacionais."},
    {"error_sys_broken", "Atenção! O seu software pode estar inoperante."},
    {"error_rep_none", ""},
    {"error_rep_again", "Tente instalar os pacotes novamente mais tarde."},
    {"error_supp_none", "Resolva este problema e tente instalar os pacotes novamente."},
    {"error_supp_maybe",
        "Resolva este problema e tente instalar os pacotes novamente. \n"
        "Se não conseguir resolver o problema sozinho, entre em contato com o suporte técnico do produto."},
    {"error_supp_need", "Entre em contato com o suporte técnico do produto."},
    {"error_supp_contacts",
        "Você pode entrar em contato com o suporte técnico das seguintes maneiras: \n"
        "\n"},
    {"error_supp_contacts_form",
        "- Submeter uma solicitação por meio de um formulário on-line no\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- Send an email message to\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- Telefonar \n"
        "    %s\n"
        "\n"},
    // The wizard: prompts, answers and the legend. The letters are those the
    // wizard compares the answers with, whatever the language.
    {"wizard_current_settings", "As configurações atuais são:"},
    {"wizard_no_item_num", "Não há nenhum item com este número na lista."},
    {"wizard_no_such_file", "O arquivo especificado não existe. Digite o caminho para um arquivo existente."},
    {"yesno_retry", "Digite Y para sim ou N para não."},
    {"message_press_enter", "(pressione Enter para continuar)"},
    {"message_enter_url", "Digite a URL: "},
    {"releases_reporter_no_updates", "Não há atualizações. Você tem as versões mais recentes dos componentes instalados."},
    {"releases_reporter_list_empty", "Não há versões de produto adequadas."},
    {"components_allready_installed",
        "Você já tem a versão mais recente do(s) produto(s) e todos os componentes selecionados \n"
        "instalados. A instalação não continuará."},
    {"kernel_in_install_list", "A instalação do novo kernel é necessária. \n"},
    {"kernel_update_question",
        "Deseja instalar o novo sistema kernel?\n"
        "Será necessário reinicializar o seu sistema depois da instalação do novo kernel."},
    {"system_native_pkg_managers_disabled",
        "O uso de gerenciadores de pacotes nativos (como yum e zypper) não é suportado \n"
        "pelo produto que está sendo instalado. \n"},
    {"wizard_legend_header", "Ações disponíveis:"},
    {"wizard_legend_f_forward", "(F) Avançar"},
    {"wizard_legend_b_back", "(B) Desfazer"},
    {"wizard_legend_q_quit", "(Q) Cancelar instalação"},
    {"wizard_legend_s_advanced_settings", "(S) Mostrar Configurações Avançadas"},
    {"wizard_legend_a_select_all", "(A) Selecionar tudo"},
    {"wizard_legend_d_deselect_all", "(D) Desmarcar tudo"},
    {"wizard_legend_f_forward_specify_params", "(F) Avançar e especificar os parâmetros de todos os componentes"},
    {"wizard_legend_f_forward_skip_params", "(F) Avançar e ignorar a especificação de parâmetros"},
    {"wizard_legend_u_specify_undefined_params", "(U) Avançar e especificar apenas os parâmetros não definidos"},
    {"wizard_legend_r_redefine_params_all", "(R) Redefinir os parâmetros de todos os componentes"},
    {"wizard_legend_r_redefine_params_one", "(R) Redefinir os valores que acabei de digitar"},
    {"wizard_legend_s_show_packages", "(S) Mostrar lista de pacotes"},
    {"wizard_prompt_action", "Selecione uma ação"},
    {"wizard_prompt_action_retry", "Digite um dos caracteres da legenda acima."},
    {"wizard_prompt_action_or_number", "Selecione uma ação ou um número"},
    {"wizard_prompt_action_or_number_retry", "Digite um número ou um caractere da ação da legenda acima."},
    {"wizard_prompt_number", "Selecione um número"},
    {"wizard_prompt_number_retry", "Digite um número da lista acima para selecionar um item."},
    {"hello_page_hdr",
        "O Assistente de Instalação e Upgrade do Talvo o guiará pelo \n"
        "processo de instalação ou de upgrade."},
    {"hello_page_body",
        "------ IMPORTANTE ------ \n"
        "\n"
        "* A nova instalação do(s) produto(s) deve ser realizada apenas em servidores limpos. \n"
        "\n"
        "* Antes de fazer o upgrade do Talvo, faça backup dos seus dados. \n"
        "\n"
        "* Ao usar este assistente, você concorda com os termos e condições descritos em \n"
        "  https://www.talvo.example/legal/terms/ e com os do \n"
        "  Contrato de Licença de Usuário Final do Talvo. \n"},
    // The settings page: each text is followed directly by its value.
    {"source_product_source", " Instalar produtos de: "},
    {"source_target_dir", " Armazenar os arquivos baixados em: "},
    {"source_from_talvo", "Servidor de Atualizações oficial do Talvo"},
    {"source_from_network", "outro site da rede"},
    {"source_from_local", "mídia local"},
    {"proxy_no_proxy", " Não usar um servidor proxy"},
    {"proxy_proxy_host", " Usar o proxy em (host:porta) "},
    {"proxy_no_auth", " O servidor proxy não exige autenticação"},
    {"proxy_auth", " Autenticar no servidor proxy como o usuário "},
    {"settings_download_retries", " Número máximo de novas tentativas de download: "},
    {"settings_page_hdr", "Configurações Avançadas"},
    // The English cells with Portuguese summaries; only the ruler and the
    // first row keep the English widths.
    {"settings_page_body",
        "Essas configurações (o local dos pacotes de distribuição do produto, o armazenamento dos \n"
        "arquivos baixados, as configurações de proxy e de download) podem ser especificadas por meio \n"
        "dos argumentos da linha de comando ou do arquivo de configuração. \n"
        "\n"
        " Linha de comando           | Arquivo de configuração    | Resumo\n"
        " ---------------------------+----------------------------+---------------------\n"
        " --source <URL or path> | SOURCE = <URL or path> | origem da instalação\n"
        " --target <dir> | TARGET = <dir> | diretório de downloads\n"
        " --proxy-host <host> | PROXY_HOST = <host> | domínio ou IP do proxy\n"
        " --proxy-port <port> | PROXY_PORT = <port> | porta do proxy\n"
        " --proxy-user <user> | PROXY_USER = <user> | usuário do proxy\n"
        " --proxy-password <pass> | PROXY_PASSWORD = <pass> | senha do usuário do proxy\n"
        " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | máx. de novas tentativas\n"
        "\n"
        "Para alterar essas configurações, será necessário sair do instalador e iniciá-lo \n"
        "com as novas configurações. Para obter detalhes sobre as opções da linha de comando, \n"
        "execute o instalador com a opção '--help-options'. \n"},
    {"settings_page_cfg", "O local do arquivo de configuração do instalador: "},
    {"question_show_settings",
        "Isso pode ser causado por um problema com a origem da instalação, a sua conexão ou as configurações "
        "do instalador. \n"
        "O instalador será encerrado devido a um erro irrecuperável. \n"
        "Deseja ver as configurações atuais do instalador e como alterá-las?"},
    {"releases_page_hdr", "Selecionar Produtos e Suas Versões a Instalar"},
    {"releases_page_body", "As seguintes versões do produto estão disponíveis:"},
    {"releases_no_avail",
        "A instalação não continuará porque seu sistema operacional\n"
        "%s não é suportado. \n"
        "Referir-se as notas de lançamento do Talvo para a lista completa\n"
        "dos sistemas operacionais suportados.\n"},
    {"releases_no_selected", "Você não selecionou nenhuma versão do produto."},
    {"releases_upgrade_request1", "Você tem a versão do produto "},
    {"releases_upgrade_request2",
        " instalada.\n"
        "Deseja substituí-la?"},
    {"insttypes_page_hdr", "Selecionar o tipo de instalação"},
    {"insttypes_page_hdr1", "Selecionar o tipo de instalação para %s"},
    {"insttypes_page_body", "Para selecionar um produto ou um tipo de instalação, digite o número correspondente:"},
    {"freebsd_configurator_remove_packages", "Removendo os pacotes que entram em conflito com as portas a instalar..."},
    {"components_page_hdr", "Lista de componentes básicos"},
    {"components_page_hdr1", "Lista de componentes básicos para "},
    {"components_page_body1", "Para ver ou alterar os componentes de um produto, digite o número do produto:"},
    {"components_page_body2", "Selecione os componentes de %s que deseja instalar:"},
    {"components_page_body3", "Selecione os componentes do grupo que deseja instalar:"},
    {"components_page_num_selected", "%s de componentes selecionados %s"},
    {"components_page_bottom_toggle_components", "Digite um número para alternar um componente."},
    {"components_page_bottom_toggle_groups",
        "Digite um número para alternar um componente ou para ver um grupo (marcado com <+>)."},
    {"components_toggle_also", "Para alternar o estado deste componente, você também precisa"},
    {"components_install_also", "instalar ou fazer upgrade dos seguintes componentes: "},
    {"components_remove_also", "remover os seguintes componentes: "},
    {"components_unmark_also", "desmarcar os seguintes componentes: "},
    {"components_install_remove_them", "Deseja fazer isso?"},
    {"components_atleast_one", "É necessário selecionar pelo menos um componente."},
    {"components_deny_implicit_remove",
        "Para remover este componente, você precisa primeiro remover os componentes que não podem ser "
        "removidos implicitamente: "},
    {"need_also_message", "Os componentes selecionados exigirão a instalação de pacotes dos seguintes componentes: \n"},
    {"need_also_remove_message", "Os componentes selecionados exigirão a remoção de pacotes dos seguintes componentes: \n"},
    {"options_page_hdr", "Especificação de Parâmetros de Componentes"},
    // Follows the number of components.
    {"options_page_body1", " componentes selecionados para instalação exigem a especificação de determinadas definições.\n"},
    {"options_page_body2", "Os parâmetros dos componentes de %s exigem especificação. \n"},
    {"options_page_body3", "Os parâmetros destes componentes ainda não foram especificados. \n"},
    {"options_page_body4", "Todos os parâmetros exigidos destes componentes foram especificados. \n"},
    {"options_page_body5",
        "\n"
        "Componente '%s': todos os parâmetros exigidos foram definidos.\n"},
    {"options_page_body6",
        "\n"
        "\n"
        "%s) Componente: %s\n"
        "\n"},
    {"options_select_all_IPs", "Todos os endereços IP"},
    {"packages_page_hdr", "Preparar Seu Sistema para Instalação do Produto"},
    {"packages_page_body_install",
        "Há %s pacotes necessários para o funcionamento correto do produto que \n"
        "não foram encontrados no seu sistema. \n"},
    {"packages_page_body_upgrade",
        "Há %s pacotes que precisam passar por upgrade \n"
        "para instalar o produto. \n"},
    {"packages_page_body_remove", "Há %s pacotes que estão instalados, mas serão removidos. \n"},
    {"packages_install_kernel",
        "Advertência: Um novo kernel será instalado. Será necessário reiniciar o seu sistema \n"
        "depois da instalação."},
    {"packages_no_reqpackages", "Nenhum pacote adicional é necessário para a instalação dos componentes selecionados."},
    {"diskspace_page_hdr", "Determinando a quantidade de espaço livre em disco"},
    {"diskspace_page_required_in_dirs", "A seguinte quantidade de espaço em disco é necessária nos diretórios: \n"},
    {"diskspace_page_total_required", "Total necessário: %.2f Mb, disponível %.2f Mb. \n"},
    {"diskspace_page_need_free", "É necessário liberar %.2f Mb. \n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Aplicando as alterações ao sistema"},
    {"install_remove", "Removendo o pacote "},
    {"install_install_package", "Instalando o pacote "},
    {"install_install_port", "Instalando a porta "},
    {"install_upgrade_port", "Fazendo upgrade da porta "},
    {"install_ok", "As alterações foram aplicadas com êxito."},
    {"install_error", "Falha ao aplicar as alterações."},
    {"install_again",
        "Aviso: Um novo desenvolvimento do produto foi lançado enquanto o Instalador Talvo instalava os "
        "pacotes. \n"
        "Deseja instalá-lo?"},
    {"err_port_mtime", "Falha ao determinar a hora de modificação da porta "},
    {"err_stat_file", "Falha ao obter informações sobre o arquivo %s: %s"},
    {"err_get_free_space", "Aviso: Não foi possível determinar a quantidade de espaço livre em disco: "},
    {"err_send_mail", "Advertência: Falha ao enviar o relatório de instalação por e-mail."},
    {"err_rm_tmpdir", "Não foi possível remover o diretório temporário "},
    {"err_read_prodsinfo", "Falha ao ler as informações do produto do arquivo "},
    {"checking_comps_status", "Detectando os componentes do produto instalados."},
    {"err_set_proxyvar", "Advertência: Falha ao definir a variável de ambiente http_proxy."},
    {"checking_deps", "Verificando se as dependências dos pacotes foram resolvidas."},
    {"installling_pkgs", "Instalando pacotes"},
    {"searching_need_pkgs", "Determinando os pacotes que precisam ser instalados."},
    {"installing_pkglist", "Instalando os seguintes pacotes:"},
    {"err_no_librpm", "Erro: Não é possível instalar pacotes RPM sem a librpm."},
    {"err_comp_version", "Erro: Não foi possível determinar a versão do componente "},
    {"err_apt_reference",
        "Aviso: O arquivo de configuração do Instalador Talvo contém uma referência incorreta \n"
        "ao repositório de pacotes APT. Portanto, esse repositório não será espelhado."},
    {"warn_deprecated_option", "Advertência: A opção '%s' da linha de comando ou do arquivo de configuração está obsoleta."},
    {"err_chk_md5", "Falha ao calcular a soma de verificação do arquivo "},
    {"new_build_avail", "Aviso: Um novo desenvolvimento do produto está disponível no servidor."},
    {"read_dir_pkglist", "Lendo uma lista de pacotes do diretório "},
    {"read_dir_pkginfo", "Lendo as informações sobre os pacotes do diretório %s..."},
    {"err_no_pagers", "Advertência: Nem o utilitário 'less' nem o 'more' foram encontrados."},
    {"zuvidor_using", "Usando o ZUVidor para instalar os componentes nos contêineres Tamsorine."},
    {"err_zuvidor_connect_rsn", "Não foi possível conectar-se ao ZUVidor: "},
    {"err_zuvidor_connect", "Não foi possível conectar-se ao ZUVidor."},
    {"zuvidor_ready", "O ZUVidor está pronto."},
    {"no_base_lumo", "O modelo Lumo básico não foi encontrado."},
    {"std_tmpl_detected", "Um modelo Lumo padrão foi detectado."},
    {"installing_using_lumo", "Instalando o componente selecionado usando modelos Lumo."},
    {"zuvidor_succeed", "O ZUVidor concluiu a operação com êxito."},
    {"err_zuvidor_resp", "O ZUVidor retornou uma resposta inesperada."},
    {"reading_node_lumolist", "Lendo a lista de modelos Lumo instalados no nó..."},
    {"err_read_node_lumolist", "Falha ao ler a lista de modelos Lumo instalados no nó."},
    {"reading_vps_lumolist", "Lendo a lista de modelos Lumo instalados no Container..."},
    {"lumolist_to_upgrade", "Os seguintes modelos Lumo passarão por upgrade no Container:"},
    {"lumolist_to_install", "Os seguintes modelos Lumo serão instalados no Container:"},
    {"zuvidor_new_packages", "Novos pacotes a serem instalados no Container:"},
    {"ignored_hostname_chk",
        "Aviso: A verificação do nome do host falhou. \n"
        "%s\n"
        "O nome do seu host deve ser resolvido para o endereço IP correto do seu servidor, exceto \n"
        "nos casos em que você usa a tradução de endereços de rede (NAT). \n"
        "O instalador continuará a instalação ignorando a verificação do nome do host, \n"
        "porém, há chances de que o produto não seja instalado corretamente. \n"},
    {"added_comps_by_deps",
        "Os seguintes componentes serão instalados porque são exigidos pelos componentes que você selecionou:"},
    {"removed_comps_by_deps",
        "Os seguintes componentes serão removidos porque entram em conflito com os componentes que você "
        "selecionou para instalar ou exigem os componentes que você selecionou para remover:"},
    {"err_dep_from_pkg_unresolved",
        "%s: Nenhuma solução adequada foi encontrada \n"
        "para a dependência \"%s\". \n"},
    {"err_pkg_downgrade",
        "Não foi possível efetuar o downgrade do pacote '%s' para a versão %s:\n"
        "a versão %s está atualmente instalada."},
    {"err_pkg_clash", "Os pacotes \"%s\" e \"%s\" não podem ser instalados ao mesmo tempo"},
    {"err_pkg_fileconfl", "devido ao conflito com o arquivo \"%s\""},
    {"err_pkg_depconfl", "porque \"%s\" entra em conflito com \"%s\"."},
    {"pkg_select_reason", "O pacote \"%s\" foi escolhido devido às seguintes dependências:"},
    {"pkg_select_depend", "    \"%s\" de \"%s\""},
    {"deps_report_head", "O seguinte pode ter causado a falha da instalação:"},
    {"deps_long_report",
        "Outros problemas também foram encontrados. Para obter detalhes, \n"
        "consulte o arquivo de registro: %s. \n"},
    {"warn_apt_cdrom_in_source",
        "Advertência: As origens de CD/DVD foram detectadas na lista de origens do APT. \n"
        "Isso pode fazer com que o Instalador Talvo trave quando o APT tentar instalar algo do CD/DVD."},
    {"select_item_number", "Para selecionar um item, digite o número correspondente"},
    {"retype_password", "Digite a senha novamente: "},
    {"user_canceled", "Interrompido pelo usuário"},
    {"not_canceled_yet", "Não foi possível interromper o processo em segundo plano. A tarefa está em andamento."},
    {"goto_webinterface_url",
        "\n"
        "A interface web foi iniciada. \n"
        "  Acesse %s no seu navegador. \n"
        "\n"},
    {"webinterface_exit_by_timeout", " O Instalador Talvo foi fechado por causa de um longo período de inatividade."},
    {"major_updates_skipped",
        "As atualizações disponíveis não foram instaladas porque são atualizações principais, e a instalação \n"
        "de tais atualizações no modo em lote é proibida pela opção atualmente aplicada \n"
        " --disable-major-updates. \n"},
    {"mirroring_mode_is_deprecated",
        "A funcionalidade de espelhamento pode ser removida das \n"
        "versões futuras do Instalador Talvo. \n"
        "Visite https://kb.talvo.example/4101 para saber como \n"
        "configurar espelhos usando o utilitário rsync."},
    {"ask_customer_feedback",
        "Deseja ajudar o Talvo a criar produtos melhores enviando informações \n"
        "sobre os problemas ocorridos, incluindo problemas de instalação e de upgrade?"},
    {"press_enter_to_exit", "Pressione ENTER para sair ..."},
    {"confirm_uninstallation", "Tem certeza de que deseja remover %s?"},
    {"confirm_uninstallation_title", "Remoção de %s"},
    {"cancel_uninstallation", "Cancelar a remoção"},
    {"confirm_reinstallation_of_old_patch", "Deseja reinstalar um patch antigo?"},
    {"warning_old_patch_is_not_reinstalled",
        "Advertência: você instalou um patch mais recente do que o disponível na origem da instalação "
        "selecionada. Reinstalar ou não instalar o patch disponível durante a atualização dos componentes do "
        "produto pode danificar a instalação do produto. Para garantir que o produto funcione depois da "
        "atualização, especifique uma origem da instalação com os patches mais recentes (por exemplo, a "
        "oficial). Recomenda-se cancelar a instalação e mudar para uma origem da instalação com as "
        "atualizações mais recentes."},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "Você pode usar '%s' para forçar a reinstalação do patch antigo."},
    {"upgrade_from_not_supported_versions",
        "Você só pode fazer upgrade de %s para %s ou anterior. Se deseja fazer upgrade para a versão mais "
        "recente, consulte o seguinte artigo: %s"},
    {"os_win2003_not_supported",
        "O Windows Server 2003 não é mais suportado pelo Talvo. Recomendamos que você use versões mais "
        "recentes do sistema operacional de acordo com a nossa política de ciclo de vida "
        "(https://kb.talvo.example/en/4102)."},
    {"os_win2008_not_supported_product_installed",
        "O Windows Server 2008 não é mais suportado pelo Talvo. Recomendamos que você use versões mais "
        "recentes do sistema operacional de acordo com a nossa política de ciclo de vida "
        "(https://kb.talvo.example/en/4102). Consulte o Guia de Migração (https://kb.talvo.example/en/4103)."},
    {"os_win2008_not_supported_product_not_installed",
        "O Windows Server 2008 não é mais suportado pelo Talvo. Recomendamos que você use versões mais "
        "recentes do sistema operacional de acordo com a nossa política de ciclo de vida "
        "(https://kb.talvo.example/en/4102)."},
    {"download_ext_catalog_feed", "Efetuando o download do feed do Catálogo de Extensões..."},
    {"comps_no_options", "Nenhum dos componentes tem configurações de instalação."},
};

} // namespace

// Stands outside the unnamed namespace so that other source files can call it, while the tables
// stay private to this one. The tables travel as template arguments, which works because constexpr
// arrays at namespace scope have static storage duration; a local array could not be passed this
// way. The map belongs to the caller and is taken by reference. No key occurs in both tables,
// since the "usage_" prefix appears only in the first, so their order in the list does not decide
// between two texts. A further table takes effect only once it is named in this argument list.
void fillMessages_pt_BR_general(MessageMap& m) { fillFromTables<kUsageTexts, kTexts>(m); }
