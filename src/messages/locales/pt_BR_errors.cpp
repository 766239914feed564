/*
 * Supplies the Brazilian Portuguese wording of the error and parameter-check messages as one
 * compile-time table of key and text pairs, and passes that table to the shared fill helper
 * together with the caller's map. The table is private to this translation unit, so the fill
 * function at the end is the only way its texts get out. Nothing is formatted here: the texts
 * still hold their %s placeholders, and the values have to be put in after a text has been looked
 * up by its key.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Brazilian Portuguese error texts (UTF-8, see pt_BR_general.cpp). A
// text that a caller joins to the next text or to a value keeps the blank or
// the colon of its English text at that end.

namespace {

// Each key is an identifier and stays untranslated; only the second string is wording. The %s
// marks carry no index, so their number and order are part of the contract with the caller:
// err_no_release_id takes the release ID first and the product second, while err_rename takes the
// old name, the new name, then the reason. A translation that swaps two of them shows the values
// in the wrong places. Adjacent literals join with nothing between them, so a sentence split
// across source lines needs its blank inside the quotes, and a comma between the pieces would
// break the entry.
constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "Lista separada por vírgulas malformada.\n"
        "Ao especificar valores que contêm espaços,\n"
        "coloque os valores entre aspas duplas."},
    {"err_bad_component", "A descrição do componente está incorreta: o nome do componente está faltando."},
    {"err_no_debpartver", "Ocorreu um erro interno em DebVersion, linha &lt;line number&gt;"},
    {"err_exec_pipefail", "Falha em executar um comando externo: a operação pipe() falhou."},
    {"err_exec_forkfail", "Falha em executar um comando externo: a operação fork() falhou."},
    {"err_exec_systemfail", "Falha em executar um comando externo: a operação system() falhou."},
    {"err_exec_execfail", "Falha em executar um comando externo: a operação exec() falhou."},
    {"err_exec_pipenoblock", "Falha em alternar um canal do processo executado para o modo sem bloqueio."},
    {"err_exec_pipenoread", "Falha em ler o produto do processo executado:"},
    {"err_exec_signal", "O processo executado foi encerrado por causa de um sinal não tratado recebido do sistema."},
    {"err_exec_cmd_not_found", "Falha em executar um comando externo %s: comando não encontrado"},
    {"err_empty_output", "Nenhum dado recebido do utilitário %s."},
    {"err_lock_get", "Falha em travar o arquivo &lt;file name&gt; devido a um erro do sistema."},
    {"err_lock_locked", "O Instalador Talvo já está funcionando."},
    {"err_lock_file", "Falha em travar o arquivo %s devido a um erro do sistema: %s"},
    {"err_lock_shutdown", "Não é possível destravar o arquivo %s:"},
    {"err_bad_semnum", "Ocorreu um erro durante a tentativa de travar um arquivo. Erro em Lock, linha .."},
    {"err_lock_failed", "Não é possível travar o arquivo %s: %s"},
    {"err_unlock_failed", "Não é possível destravar o arquivo %s: %s"},
    {"err_lock_test", "Não é possível verificar se o arquivo %s está travado: %s"},
    {"err_non_digit", "Formato de número inválido."},
    {"err_vendor_define", "Não é possível detectar o fornecedor do sistema operacional."},
    {"err_opsys_define",
        "Não é possível detectar o sistema operacional.\n"
        "O Instalador Talvo pode não suportá-lo."},
    {"err_define_osversion", "Não é possível detectar a versão do sistema operacional."},
    {"err_define_os_unameversion", "Não é possível detectar a versão do sistema operacional a partir do produto do utilitário uname."},
    {"err_define_osarch", "Falha em detectar o tipo de arquitetura do sistema:"},
    {"err_bad_pkgtag", "Há um erro no arquivo de configuração do Instalador Talvo."},
    {"err_basepkg_noread", "Erro interno: O método readInfo() não é suportado pela classe do Pacote"},
    {"err_cache_pkgvers", "O número da versão está faltando na descrição do pacote."},
    {"err_cache_semicolon", "Entrada malformada na descrição do pacote: o segundo caractere não é dois-pontos."},
    {"err_cache_shortline",
        "Descrição do pacote malformada:\n"
        "uma das linhas é curta demais para ser uma descrição."},
    {"err_cache_multitag", "Entradas duplicadas na descrição do pacote."},
    {"err_cache_descend", "Descrição do pacote malformada."},
    {"err_cache_unexpend", "O arquivo está incompleto"},
    {"err_self_upgrade_no_md5sum", "Não é possível efetuar o download da soma MD5 do novo binário do Instalador Talvo."},
    {"err_selfupg_avail_ver_too_low",
        "A versão %s que foi baixada não é adequada para a instalação do produto que você selecionou."},
    {"err_unable_to_satisfy_version",
        "A versão exigida '%s' não foi encontrada no servidor. \n"
        "Isso pode ter acontecido por causa de um erro de configuração na origem da instalação."},
    // A line of its own above the lines of the failure, or in the web
    // interface followed by its reason.
    {"err_self_upgrade_failed", "Incapaz de obter a versão exigida do Instalador Talvo: "},
    {"err_deps_nochance",
        "Não foi possível instalar os componentes selecionados devido a problemas de dependência do pacote."},
    {"err_bad_deps", "Não foi possível instalar os componentes selecionados devido a problemas de dependência do pacote."},
    {"err_deps_badpkg", "Não é possível prosseguir com a instalação até que o pacote %s seja removido do sistema."},
    {"err_deps_resolve_build", "Não foi possível instalar o pacote \"%s\"."},
    // The dependency first, the package that requires it second.
    {"err_deps_install_build",
        "A dependência de \"%s\" exigida\n"
        " pelo pacote \"%s\" não pôde ser resolvida."},
    {"err_get_port_version", "Falha em determinar a versão da porta %s."},
    {"err_port_makefile", "Não é possível ler a versão da porta a partir do Makefile da porta %s"},
    {"err_pkg_readinfo", "Falha em ler as informações do pacote: fim inesperado dos dados."},
    {"err_open_port_makefile", "Não é possível abrir o arquivo %s/Makefile."},
    {"err_port_mk_options", "Falha em ler as opções da porta %s."},
    {"err_port_mk_options_file", "Falha em ler o arquivo de opções da porta %s."},
    {"err_port_bad_option", "A opção '%s' não é uma opção da porta %s."},
    {"err_options_write", "Falha em digitar as opções da porta no arquivo %s."},
    {"err_bad_regexp", "Não é possível compilar a expressão regular '%s': %s"},
    {"err_bad_match_arg",
        "Erro interno do instalador. O argumento NULL foi especificado em vez de uma cadeia de texto "
        "(Regexp:match(), linha 31)."},
    {"err_regexp_nomem", "O sistema ficou sem memória ao comparar uma expressão regular."},
    {"err_bad_subexpr",
        "Não é possível chamar a função getNumSubexpr: Esta função aceita apenas expressões regulares que "
        "suportam subexpressões."},
    {"err_bad_subexpr2",
        "Não é possível chamar a função matchSub: Esta função aceita apenas expressões regulares que "
        "suportam subexpressões."},
    {"err_regexp_nomem2", "O sistema ficou sem memória ao pesquisar com uma expressão regular."},
    {"err_bad_submatch",
        "Não é possível chamar a função getMatch: Esta função aceita apenas expressões regulares que "
        "suportam subcorrespondências."},
    {"err_badmatch", "Não é possível chamar a função getMatch: nenhuma pesquisa bem-sucedida foi realizada antes."},
    {"err_rpm_read_config", "Falha em inicializar a biblioteca RPM."},
    {"err_deb_info_brief",
        "Não foi possível restaurar as informações sobre os pacotes instalados no sistema:\n"
        "Falha em ler o produto do utilitário dpkg-query."},
    {"err_deb_info_apt_cache", "Falha em restaurar as informações sobre o pacote %s do repositório apt."},
    {"err_pkg_info_brief",
        "Não foi possível restaurar as informações sobre os pacotes instalados no sistema:\n"
        "Falha em ler o produto do utilitário pkg_info."},
    {"err_rpm_info_brief",
        "Não foi possível restaurar as informações sobre os pacotes instalados no sistema:\n"
        "Falha em ler o produto do utilitário rpm."},
    // A line of its own above the lines of the failure.
    {"err_rpm_info_full",
        "Não foi possível restaurar as informações detalhadas sobre os pacotes instalados no sistema:"},
    {"err_rpm_info_full_read",
        "Não foi possível restaurar as informações detalhadas sobre os pacotes instalados no sistema:\n"
        "Falha em abrir o produto do utilitário rpm."},
    {"err_rpm_info_full_read_done",
        "Não foi possível restaurar as informações sobre os pacotes instalados no sistema:\n"
        "Falha em ler o produto do utilitário rpm."},
    {"err_msi_info_brief",
        "Não foi possível restaurar as informações sobre os pacotes instalados no sistema:\n"
        "Falha em ler a lista de pacotes MSI instalados."},
    {"err_spsepval",
        "Há um erro de sintaxe na linha '%s':\n"
        "você deve separar os valores com espaços em branco."},
    {"err_empty_version", "A versão não está especificada. Erro na Version, linha 91."},
    {"err_unkn_comp_status", "um código desconhecido foi atribuído ao componente do produto."},
    {"err_pupgr_no_port", "A porta %s não está instalada, portanto, o utilitário portupgrade não pode fazer o upgrade dela."},
    {"err_no_portbal", "O arquivo de portas %s não foi encontrado:"},
    {"err_empty_portbal", "O arquivo de portas %s está vazio."},
    {"err_bad_ports_url",
        "A URL do arquivo de portas está incorreta.\n"
        "A URL deve ter o formato \"ftp://ftp.example.org/pub/FreeBSD/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "Falha em criar um diretório temporário para a coleção de portas: %s"},
    {"err_unpack_ports", "Falha em descompactar o arquivo de portas %s."},
    {"err_unpack_noports", "O arquivo de portas %s não contém o diretório 'ports'."},
    {"err_ports_makefile", "O Makefile da coleção de portas não foi encontrado no diretório %s."},
    {"err_cvsup_create", "Falha em criar o arquivo de configuração do CVSup %s."},
    {"err_backup_mkconf", "Falha em efetuar o backup do arquivo /etc/make.conf:"},
    {"err_mkconf_tune", "Falha em adicionar as configurações do produto ao arquivo /etc/make.conf."},
    {"err_mkconf_tmpl_inst", "Falha em instalar o modelo do arquivo make.conf."},
    {"err_sysrelease", "Falha em detectar o número de liberação do sistema:"},
    {"err_sysrelease2", "Falha em detectar o número de liberação do sistema:"},
    {"err_sysarch", "Falha em detectar o tipo de arquitetura do sistema:"},
    {"err_pktools_tmpl",
        "Falha em criar o arquivo de configuração pkgtools:\n"
        "Não foi possível abrir o modelo %s."},
    {"err_pkgtools_wrt",
        "Falha em criar o arquivo de configuração pkgtools:\n"
        "Não foi possível digitar no arquivo %s."},
    {"err_pkg_tools_mlt",
        "Falha em criar o arquivo de configuração pkgtools:\n"
        "O modelo contém várias entradas para a mesma porta."},
    {"err_pktools_nosubst",
        "Falha em criar o arquivo de configuração pkgtools:\n"
        "O modelo não contém lugar para a lista de portas."},
    {"err_pim_install", "Falha em instalar o arquivo talvo.install.mk."},
    {"err_cvsuping", "Falha em atualizar a coleção de portas com o CVSup:"},
    {"err_make_idx", "Falha em criar o índice da coleção de portas no diretório %s."},
    {"err_portopt_get", "Falha em obter as opções da porta %s."},
    {"err_port_idx", "A porta %s não foi encontrada no índice da coleção de portas."},
    {"err_inf3_parse",
        "Erro de sintaxe no arquivo %s:\n"
        "%s"},
    {"err_inf3_root", "Um elemento raiz XML não foi encontrado no arquivo %s"},
    {"err_inf3_nonprod",
        "Erro de sintaxe no arquivo %s:\n"
        "o elemento raíz está nomeado incorretamente."},
    {"err_inf3_noid", "O atributo 'id' do elemento raiz não foi encontrado no arquivo %s"},
    {"err_prod_keypkg", "A lista dos pacotes principais do produto não foi encontrada no arquivo %s"},
    {"err_inf3_norel", "Não há uma lista de versões de liberação do produto no arquivo %s"},
    {"err_inf3_relid", "O atributo de versão de liberação 'id' não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_relname", "O atributo de versão de liberação 'name' não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_relver", "O atributo de versão de liberação 'version' não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_upgalw", "O atributo de versão de liberação 'upgrade_allowed_from' não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_vndr", "O atributo de construção 'os_vendor' não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_osname", "O atributo de construção 'os_name' não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_osver", "O atributo de construção 'os_version' não foi encontrado no arquivo %s, em %s"},
    {"err_inf3_osarch", "O atributo de construção 'os_arch' não foi encontrado no arquivo %s em %s"},
    {"err_inf3_bcfg", "O atributo de construção 'config' não foi encontrado no arquivo %s, em %s"},
    {"err_missing_attr", "O atributo %s não foi encontrado."},
    {"err_inf_fname", "O atributo de construção 'config' está vazio."},
    {"err_config_parse",
        "Erro de sintaxe no arquivo %s:\n"
        "%s"},
    {"err_binf3_build", "O elemento raiz está nomeado incorretamente no arquivo %s"},
    {"err_ports_file", "A lista de portas não foi encontrada no arquivo %s"},
    {"err_binf3_comps", "A lista de componentes do produto não foi encontrada no arquivo %s"},
    {"err_binf3_compkey", "A lista de pacotes principais do componente %s está vazia."},
    {"err_binf3_nocomps2", "A lista de componentes do produto está vazia."},
    {"err_comp_instalr", "O componente %s já está instalado."},
    {"err_comp_uninstall_not_supported", "A %s do componente não pode ser removida."},
    {"err_comp_notavail", "O componente %s não está disponível."},
    {"err_comp_required",
        "Não é possível excluir o componente %s:\n"
        "ele é um componente exigido."},
    {"err_comprem_required",
        "Não é possível remover o componente %s:\n"
        "ele é um componente exigido."},
    {"err_no_comps_selected", "Nenhum componente foi selecionado para a instalação."},
    {"err_no_inst_types", "Um tipo de instalação pode ser aplicado apenas a um produto que ainda não está instalado."},
    {"err_no_diskspace",
        "Não há espaço em disco suficiente no diretório %s. É necessário liberar até %s megabytes."},
    {"err_misheaders",
        "Os arquivos de configuração do Instalador Talvo %s e %s contêm listas de pacotes que não "
        "correspondem."},
    {"err_mispkg",
        "O pacote %s não pode ser encontrado em nenhum dos repositórios de pacotes, portanto, ele não pode ser "
        "instalado."},
    {"err_incompatible_products", "Os produtos '%s' e '%s' não podem ser instalados no mesmo servidor."},
    {"err_build_incomp", "A versão de compilação que você tentou instalar não é adequada ao seu sistema operacional."},
    {"err_curl_init", "Falha em inicializar a biblioteca 'curl'."},
    {"err_srcs_empty",
        "Não é possível restaurar os pacotes porque você não especificou de onde efetuar o download dos pacotes."},
    {"err_curl_setup", "Falha em configurar a biblioteca 'curl' para efetuar o download do pacote."},
    // The reason on the line of the file name.
    {"err_pkg_dwnld", "Falha ao baixar o arquivo %s: %s"},
    {"err_srclist_restore", "Falha em restaurar o arquivo %s a partir da sua cópia de backup."},
    {"err_srclist_backup", "Falha em efetuar o backup do arquivo %s:"},
    {"err_exec_dpkg_arch_register", "Não foi possível executar o comando `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
        "Não é possível adicionar a arquitetura %s. Execute o comando `/usr/bin/dpkg --add-architecture %s` "
        "manualmente e reinicie a instalação ou o upgrade."},
    {"err_aptget_update_exec", "Falha em atualizar o apt cache."},
    {"err_misfile", "O arquivo %s não foi encontrado."},
    {"err_mk5check",
        "A soma de verificação MD5 do arquivo %s não corresponde ao valor especificado no arquivo de "
        "configuração."},
    {"err_no_apt", "O utilitário 'apt' não foi encontrado no sistema."},
    {"err_debinstall", "Ocorreu um erro na tentativa de instalar pacotes."},
    {"err_deb_inst_exec", "Falha em executar um comando de instalação de pacotes."},
    {"err_deb_options", "Não é possível passar as opções de instalação padrão para os pacotes."},
    {"err_debconf_exec", "Não é possível executar o debconf para passar as opções de instalação padrão para os pacotes."},
    {"err_rmhold", "Não é possível remover o pacote %s porque você instruiu o sistema a não fazer isso."},
    // Sixteen lines, as the English text, broken at other words.
    {"err_downgrade",
        "Você tem uma versão mais recente do pacote %s instalada no seu sistema.\n"
        "A instalação não irá continuar.\n"
        " \n"
        "Parece que você instalou os pacotes mais recentes do site do fornecedor do seu\n"
        "sistema operacional. Para instalar os pacotes do produto com êxito, é necessário\n"
        "apontar o Instalador Talvo para o repositório de pacotes do fornecedor. Para isso, crie um arquivo de texto\n"
        "com o nome .wendrixrc no diretório /root/ do servidor, e adicionar\n"
        "a seguinte linha ao arquivo:\n"
        " \n"
        "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
        " \n"
        "onde você deve substituir <type> pelo valor \"repomd\", <priority> por um número de 1 a 999\n"
        "(999 é a prioridade mais alta) e <url> pela URL da origem de atualizações do fornecedor. Os\n"
        "valores <username> e <password> são exigidos apenas se o site do fornecedor exigir\n"
        "autenticação. Salvar o arquivo e\n"
        "sair do editor de texto. Depois executar novamente o Instalador Talvo."},
    {"err_hold_replace", "Não é possível substituir o pacote %s porque você instruiu o sistema a não fazer isso."},
    {"err_kernel_depsproblem", "Não é possível instalar o pacote kernel."},
    {"err_inst_rpms_cmd", "Ocorreu um erro durante a instalação dos pacotes."},
    {"err_inst_rpms_cmd_exec", "Falha em executar um comando de instalação de pacotes."},
    {"err_inst_msh", "Não é possível instalar vários pacotes baseados em shell de uma só vez."},
    {"err_inst_shpkg", "Não é possível instalar o pacote baseado em shell %s."},
    {"err_exec_shpkg", "Falha em executar um comando de instalação de pacotes."},
    {"err_unkn_pkgtype", "Erro interno no Installer, linha 251: tipo de pacote desconhecido."},
    {"err_rpmtrans_pipe",
        "Não é possível executar uma transação RPM.\n"
        "Falha em criar um canal: %s"},
    {"err_rpmtrans_fork",
        "Não é possível executar uma transação RPM.\n"
        "Falha em realizar uma operação de ramificação: %s"},
    {"err_rpmtrans_noblock",
        "Não é possível executar uma transação RPM.\n"
        "Falha em alternar um canal para o modo sem bloqueio:\n"
        "%s"},
    {"err_rpmtrans_read",
        "Ocorreu um erro durante a execução de uma transação RPM:\n"
        "falha em ler de um canal."},
    {"err_rpmtrans_sig",
        "Ocorreu um erro durante a execução de uma transação RPM:\n"
        "um sinal não tratado foi recebido do sistema."},
    {"err_rpmtrans_failed", "Ocorreu um erro durante a instalação dos pacotes."},
    {"err_prep_group",
        "Não é possível instalar os pacotes solicitados porque existem problemas de dependência do pacote."},
    {"err_port_inst", "Falha em instalar a porta %s."},
    {"err_port_inst_exec", "Falha em executar o comando de instalação da porta %s."},
    {"err_unkn_pkgsys", "Erro interno: sistema de pacotes desconhecido '%s'."},
    {"err_malfrm_src", "Você especificou incorretamente uma fonte adicional."},
    {"err_date_get", "Falha em restaurar a data e a hora do sistema atual."},
    {"err_undef_wmode", "Erro interno no main, linha 348: modo de operação desconhecido."},
    {"err_rel_notfound",
        "A versão de liberação especificada não está presente no servidor. \n"
        "Para encontrar quais versões de liberação estão disponíveis, execute o assistente Instalador Talvo com a "
        "opção --show-releases ou o comando 'list'."},
    {"err_rel_notsuit",
        "A versão de liberação que você selecionou não pode ser instalada sobre a versão do produto instalada."},
    {"err_rel_notsupp", "A versão de lançamento selecionada não está disponível para o seu sistema operacional."},
    {"err_no_prod_rel_id_advice",
        "Execute Instalador Talvo com a opção --show-releases ou o comando 'list' para obter a lista de produtos "
        "e suas versões mais recentes disponíveis para instalação. Utilize a opção --show-all-releases ou o "
        "comando 'list-all' para obter a lista de todos os produtos e suas versões a partir da origem da "
        "instalação."},
    {"err_no_product_id", "Não há nenhum produto com o ID '%s' na origem da instalação."},
    {"err_no_release_id", "Não há nenhuma liberação com o ID '%s' do produto '%s' na origem da instalação."},
    {"err_rel_nocurrent",
        "A versão atualmente instalada do produto com o ID '%s' não está mais disponível na origem da "
        "instalação. \n"
        "Faça o upgrade para a próxima versão disponível do produto para receber atualizações de software."},
    {"err_prod_nocurrent", "O produto '%s' ainda não foi instalado."},
    {"err_no_command",
        "Nenhuma opção de comando foi especificada. Para a lista de opções de comando, execute o utilitário "
        "Talvo Installer com a opção --help-options."},
    // Alone, or followed directly by err_examine_stopped.
    {"err_stopped_by_user", "A instalação foi interrompida por uma solicitação do usuário. "},
    {"err_kern_inst",
        "A instalação dessa versão do produto exige que você habilite o utilitário do instalador para instalar "
        "o pacote kernel.\n"
        "Para fazer isso, é necessário reiniciar a instalação executando o utilitário do instalador com a opção "
        "--allow-kernel-install."},
    {"err_no_space", "Não há espaço livre em disco suficiente no diretório %s."},
    {"err_no_space2",
        "Não foi possível efetuar o download do arquivo, provavelmente devido à quantidade insuficiente de "
        "espaço livre em disco.\n"},
    {"err_mirr_src", "Especifique um servidor remoto que você deseja espelhar."},
    {"err_build_notfound",
        "A compilação do produto especificado não está disponível.\n"
        "Especifique outra compilação usando a opção --mirror-os."},
    {"err_mirror_distfiles", "Falha em efetuar o download do índice distfiles."},
    {"err_rcfile_open", "Não é possível ler o arquivo de configuração %s do instalador."},
    {"err_mirror_order",
        "As opções foram especificadas na ordem errada.\n"
        "Primeiro, especifique a versão de liberação usando a opção --select-release-id e, depois, especifique "
        "quais compilações baixar usando a opção --mirror-os."},
    {"err_unkn_option",
        "Uma opção desconhecida foi especificada. Execute o Instalador Talvo com a opção --help-options para ver "
        "as opções disponíveis na interface baseada na opção que você está usando."},
    // Each surplus argument follows on a line of its own.
    {"err_unkn_arg",
        "Erro de análise da linha de comando: Não deve haver mais argumentos depois das opções.\n"
        "Os seguintes argumentos foram encontrados após a última opção: \n"},
    {"err_cmd_override",
        "Uma combinação errada de opções foi especificada.\n"
        "As opções %s e %s não podem ser usadas juntas.\n"
        "Consulte a página de ajuda do instalador para obter detalhes (execute o Instalador Talvo com a opção "
        "--help-options)."},
    {"err_bool_val",
        "O valor errado '%s' foi especificado para o parâmetro '%s'. \n"
        "Você pode usar apenas os valores \"yes\" ou \"no\" com este parâmetro."},
    {"err_rc_syntax", "Erro de sintaxe no arquivo de configuração do Instalador Talvo:"},
    // The parameter's name and value follow after the blank.
    {"err_rc_param", "Parâmetro desconhecido no arquivo rc: "},
    {"err_rc_line",
        "'%s'\n"
        "Todas as linhas devem estar no formato 'parâmetro_nome=parâmetro_valor'."},
    {"err_rc_eqsign",
        "'%s'. O sinal de igual (=) está ausente. \n"
        "Todas a linhas devem estar no formato 'parameter_name=parameter_value'."},
    {"err_rc_value",
        "'%s' - o valor do parâmetro está faltando.\n"
        "Todas as linhas devem estar no formato 'parâmetro_nome=parâmetro_valor'."},
    {"err_bad_src_nargs",
        "Uma fonte adicional foi especificada incorretamente:\n"
        "ela deve consistir em 3 ou 5 valores separados por vírgulas."},
    {"err_src_args", "Especificação incorreta de uma fonte adicional: '%s'"},
    {"err_src_priority",
        "Uma origem adicional foi incorretamente especificada usando a opção \n"
        "--add-source: você precisa especificar a prioridade no intervalo de 1 a 999."},
    {"err_src_xmlblist", "As opções --enable-xml-output e --show-os-list não podem ser usadas ao mesmo tempo."},
    {"err_md5_pre", "Não é possível calcular a soma de verificação MD5 do arquivo %s."},
    {"err_rpmdb_open", "Não é possível abrir o banco de dados RPM."},
    {"err_pkgopen", "Não foi possível instalar o pacote %s porque houve falha na abertura do arquivo do pacote."},
    {"err_pkgread_rpmts", "Não foi possível instalar o pacote %s porque houve falha na leitura do cabeçalho do pacote."},
    {"err_pkg_instadd",
        "Não foi possível instalar o pacote %s porque houve falha ao adicionar o pacote à transação RPM."},
    {"err_rpmtrans_check",
        "Falha em instalar os pacotes:\n"
        "O Instalador Talvo não pôde resolver as dependências dos pacotes."},
    {"err_rpmtrans_err", "Ocorreu um erro durante a instalação dos pacotes."},
    {"err_pkgread", "Falha em ler o arquivo do pacote %s:"},
    // A line of its own above the lines of the failure.
    {"err_ungzip_repodata_primary", "Não é possível extrair o arquivo %s:"},
    {"err_repodata_badnumber", "Formato de número inválido no arquivo %s,  %s."},
    {"err_ungzip_repodata_filelist", "Não é possível extrair o arquivo %s:"},
    {"err_repodata_sync",
        "Os arquivos de configuração repodata %s e %s contêm listas de pacotes que não correspondem."},
    {"err_repodata_sync2",
        "Os arquivos de configuração repodata %s e %s contêm listas de pacotes que não correspondem."},
    {"err_repodata_depname",
        "Erro no repositório repodata '%s'. \n"
        "O nome de uma dependência está faltando."},
    {"err_repodata_badcond",
        "Erro no repositório repodata '%s': Condição desconhecida '%s' na descrição da dependência."},
    {"err_syscache_open", "Falha em abrir o arquivo %s:"},
    {"err_syscache_read", "Falha em ler uma descrição dos pacotes do arquivo %s."},
    {"err_no_cm", "Erro interno em SourceSysStd, linha 36: O objeto ComponentManager está faltando."},
    {"err_bad_prodverfile", "O arquivo de versão do produto %s está malformado."},
    // Reports how the session ended.
    {"err_user_lost", "Você acabou de concluir a sua sessão pressionando Ctrl + D."},
    {"err_bad_keypackages", "Falha em compilar uma lista de pacotes principais do componente do produto '%s'."},
    {"err_holdpkgs_list",
        "Foram especificados valores incorretos para o parâmetro HOLD_PACKAGES no arquivo de configuração do "
        "instalador."},
    {"err_pupgr_port_old", "A porta instalada %s é mais antiga que a versão %s que o produto exige."},
    {"err_sysports_install", "Falha em instalar a coleção de portas do sistema:"},
    {"err_prodports_install", "Falha em instalar a coleção de portas do produto:"},
    {"err_show_pkglist", "Não é possível mostrar a lista de pacotes."},
    {"err_mkdir", "Falha em criar o diretório %s: %s"},
    {"err_empty_comp", "Não há pacotes no componente %s."},
    {"err_rmfile1", "Não é possível excluir %s: não é um arquivo."},
    {"err_rmfile2", "Não é possível excluir o arquivo %s: %s"},
    {"err_rmdir", "Não é possível excluir o diretório %s: %s"},
    {"err_rename", "Não é possível renomear o arquivo %s para %s: %s"},
    {"err_copy1", "Não é possível copiar o arquivo %s porque esse arquivo não existe."},
    {"err_copy2", "Não é possível copiar o arquivo %s porque existe um diretório %s, mas não o arquivo."},
    {"err_copy3", "Não é possível copiar o arquivo %s para %s porque o arquivo com esse nome já existe."},
    {"err_opendir", "Falha em abrir o diretório %s: %s"},
    {"err_fileread1", "Não foi possível abrir o arquivo %s: %s."},
    {"err_filewrite1", "Não foi possível abrir o arquivo %s para digitar: %s."},
    {"err_fileread2", "Não foi possível ler o arquivo %s: %s."},
    {"err_filewrite2", "Não foi possível digitar no arquivo %s: %s."},
    {"err_deb_initobj", "Erro interno: tipo de configurador de sistema incompatível."},
    {"err_pkginst_up2date", "O utilitário up2date falhou em instalar os pacotes exigidos."},
    {"err_pkginst_up2date_exec", "Falha em executar o utilitário up2date."},
    {"err_up2date_configure_failed", "Falha em configurar o utilitário up2date."},
    {"err_yum_not_found", "O utilitário Yum não está instalado no seu sistema."},
    {"err_yum_version_unsupported",
        "Uma versão do Yum não suportada foi detectada (pelo menos 3.2.22 é exigida).\n"
        "A instalação não irá continuar.\n"
        "Instalar as últimas atualizações no seu sistema e tentar novamente."},
    {"err_yum_no_repos", "Não há repositórios Yum habilitados. A instalação não é possível."},
    {"err_pkginst_yum", "O utilitário Yum falhou em instalar os pacotes exigidos."},
    {"err_pkginst_yum_exec", "Falha em executar o utilitário Yum."},
    {"err_zypper_not_found", "O utilitário Zypper não está instalado no seu sistema."},
    {"err_zypper_version_unsupported",
        "Uma versão do Zypper não suportada foi detectada (pelo menos 0.11.6 é exigida). \n"
        "A instalação não irá continuar. \n"
        "Instalar as últimas atualizações no seu sistema e tentar novamente."},
    {"err_addrepo_zypper", "Não é possível adicionar o repositório ao zypper"},
    {"err_pkginst_zypper", "O utilitário Zypper falhou em instalar os pacotes exigidos."},
    {"err_pkginst_zypper_exec", "Falha em executar o utilitário Zypper."},
    // An empty line and err_installation_stopped_apt_error follow.
    {"err_installation_stopped", "A instalação não irá continuar"},
    {"err_installation_stopped_apt_error", "O apt-get falhou com a seguinte mensagem:"},
    {"err_noquote_closed", "Um valor entre aspas não está fechado: as aspas de fechamento estão faltando."},
    {"err_open_missingdir", "O diretório %s não foi encontrado."},
    {"err_prodpkg_read", "Falha em ler as informações sobre os pacotes do produto."},
    {"err_sysconf_init", "Erro interno: sequência inadequada de funções chamadas."},
    {"err_kxag_emptydta", "Resposta incorreta do ZUVidor."},
    {"err_kxag_error", "ZUVidor falhou em processar uma solicitação."},
    {"err_kxag_emptysys", "Resposta incorreta do ZUVidor."},
    {"err_kxag_sendrq", "Falha em enviar uma solicitação ao ZUVidor: %s"},
    {"err_kxag_recvans", "Falha em receber uma resposta do ZUVidor: %s"},
    {"err_kxag_parseans", "Resposta incorreta do ZUVidor."},
    {"err_kxag_badans", "Resposta incorreta do ZUVidor."},
    {"err_kxag_unknans", "Resposta incorreta do ZUVidor."},
    {"err_ports_no_template", "O modelo do arquivo de configuração %s não foi encontrado."},
    {"err_download_mkdir", "Não é possível criar o diretório %s:"},
    {"err_chk_exclusive", "Não é possível verificar se outra instância do Instalador Talvo está funcionando."},
    {"err_std_fn_not_match_re", "O nome do arquivo %s não corresponde à expressão regular %s."},
    {"err_no_pkg_local_src", "O pacote %s não foi encontrado na origem local."},
    {"err_timezone_not_configured",
        "O fuso horário do sistema não está configurado. Configure-o com o utilitário tzsetup"},
    {"err_util_exec", "Falha em executar o utilitário %s."},
    {"err_component_not_resolved", "Ocorreu um erro interno no Instalador Talvo, Component, linha 47."},
    {"err_not_float_number", "Especifique um número, por exemplo 1.5."},
    {"err_not_email", "Especifique um endereço de e-mail no formato user@example.com"},
    {"err_not_domain", "Especifique um nome de domínio no formato subdomain.example.com"},
    {"err_not_hostname", "Especifique um nome de domínio (como example.com) ou um endereço IP"},
    {"err_not_url", "Especificar uma URL no formato protocol://path"},
    {"err_passwds_missmatch", "As senhas especificadas não correspondem"},
    {"err_file_create", "Não é possível criar o arquivo %s"},
    // Eleven lines, the last one empty; the command lines and the path as
    // in English.
    {"err_ssl_strong_recomended",
        "Advertência: Recomendamos conectar-se com o assistente de instalação baseada na Web\n"
        "por meio de uma conexão segura para evitar que a sua senha administrativa\n"
        "seja interceptada por terceiros. Para isso, emita o comando\n"
        "installer_file_name --web-interface --ssl-cert /root/my_server_cert.pem, onde\n"
        "/root/my_server_cert.pem é o caminho para o arquivo do certificado SSL\n"
        "que você usará para proteger as conexões seguras\n"
        "ao Talvo. Deve ser um certificado SSL válido\n"
        "adquirido de uma autoridade de certificação ou um certificado SSL autoassinado.\n"
        "Se você entende os riscos de segurança e não deseja usar uma conexão\n"
        "segura, emita o comando installer_file_name --web-interface --without-ssl.\n"},
    {"err_param_invalid", "Não foi possível aplicar a configuração '%s' devido ao valor incorreto ('%s')"},
    {"param_path_not_valid", "O caminho especificado não é válido."},
    {"param_path_not_full", "O caminho especificado não está completo. Especifique um caminho completo."},
    {"param_path_not_directory", "O caminho especificado não é um diretório."},
    {"param_path_contains_invalid_characters",
        "O caminho especificado contém caracteres não suportados. Apenas os caracteres do alfabeto latino são "
        "suportados."},
    {"param_path_not_exists", "O caminho especificado não existe."},
    {"param_password_too_short",
        "A senha especificada é muito curta. A senha deve ter no mínimo %s caracteres"},
    {"param_password_too_long", "A senha especificada é muito longa. A senha deve ter no máximo %s caracteres."},
    {"param_password_contains_invalid_characters", "A senha especificada contém símbolos não suportados."},
    {"param_password_policy_not_valid", "A política de senhas especificada não é válida."},
    {"param_password_policy_too_short", "A senha especificada é muito curta para a política de senhas do sistema."},
    {"param_password_policy_too_long", "A senha especificada é muito longa para a política de senhas do sistema."},
    {"param_password_policy_too_simple",
        "A senha especificada é muito simples para a política de senhas do sistema.\n"
        "Use letras maiúsculas e minúsculas, dígitos e outros caracteres."},
    {"param_password_validation_failed", "A senha especificada não pôde ser validada por um motivo desconhecido."},
    {"err_prep_actions_failed",
        "Ocorreu um erro durante a execução das ações PREP da instalação (consulte o registro para obter "
        "detalhes). A instalação foi revertida."},
    {"err_post_actions_failed",
        "Ocorreu um erro durante a execução das ações POST da instalação (consulte o registro para obter "
        "detalhes)."},
    {"err_examine_launch_failed", "Falha ao iniciar o script de verificação '%s'."},
    // Follows err_stopped_by_user on the same message line.
    {"err_examine_stopped",
        "\n"
        " Resolver todos os problemas encontrados e executar novamente o Instalador Talvo."},
    {"err_custom_installation_in_non_interactive_mode",
        "--installation-type Custom não é permitida no modo não interativo. Para realizar o uso de instalação "
        "personalizada utilize a opção --install-component."},
    {"err_not_root", "O Instalador Talvo deve ser realizado com os privilégios de administrador."},
    {"err_radiogroup_multiselect",
        "Os componentes %s e %s pertencem ao mesmo radiogroup e não podem ser selecionados simultaneamente."},
    {"err_retry_arg", "Argumento incorreto para a opção %s: deve ser um número inteiro positivo"},
    {"err_no_installed_product", "Não há produtos instalados."},
    {"err_ext_catalog_feed_dwnld",
        "Falha ao efetuar o download do feed do catálogo de extensões pela URL %s:\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "Falha ao analisar o feed do Catálogo de Extensões: %s."},
    {"err_ext_catalog_feed_parse_item", "Falha ao analisar o item do feed do Catálogo de Extensões: %s."},
    {"err_ext_catalog_collect_packages", "Falha em coletar os pacotes do Catálogo de Extensões: %s."},
    // The next text follows after the blank on the same line.
    {"err_cmd_upgrade_no_smth",
        "O comando 'upgrade' necessita da liberação para ser especificado explicitamente. "},
    {"err_cmd_upgrade_no_product",
        "Comece adicionando à linha de comando o ID do produto que você deseja atualizar a partir da tabela "
        "acima ou da saída de comando \"list\"."},
    {"err_cmd_upgrade_no_release",
        "Certifique-se de que tanto o ID do produto quanto a versão de liberação, ou o ID de liberação, estão "
        "presentes na linha de comando. Consulte a tabela acima ou a saída do comando \"list\" para possíveis "
        "valores."},
    {"err_opt_conflict", "As opções '--%s'  e '--%s' não podem ser usadas em conjunto."},
    {"err_opt_requires", "A opção '--%s' requer que a opção '--%s' seja especificada"},
    {"err_opt_list_requires_exact_release",
        "As opções --presets, --components e --options exigem que a liberação exata seja especificada como ID "
        "de liberação ou como ID do produto e versão"},
    {"err_opt_version_requires_prod_id",
        "Um ID do produto deve ser especificado junto com a versão '%s' para especificar uma liberação"},
    {"err_opt_no_rel_for_version_in_prod_id", "Não é possível encontrar a liberação com a versão '%s' no produto '%s'"},
    {"err_opt_no_rel_id", "Não é possível encontrar a liberação com o ID '%s'."},
    {"err_opt_only_prod_id_selector", "Apenas o seletor de ID do produto é permitido para o comando '%s'."},
    {"err_opt_no_installed_prods", "Nenhum produto está instalado ainda. Utilize o comando 'install' para instalar um primeiro."},
    {"err_opt_panel_only_requires_talvo",
        "A opção --panel-only necessita que o seletor de ID do produto seja '%s', especificado: %s"},
    {"err_opt_need_prod_id",
        "Especifique um produto a alterar adicionando o seletor de ID do produto à linha de comando. Os "
        "seguintes produtos estão instalados no momento: %s."},
    {"err_opt_unknown_command",
        "Comando desconhecido: %s \n"
        "Use o comando 'help' sem argumentos para obter a lista de comandos disponíveis."},
    {"err_opt_parse_add",
        "Execute o Instalador do Talvo com as opções 'help %s -v' para detalhes sobre as opções disponíveis "
        "com este comando."},
    // The selector texts end with a full stop and a blank: the next text follows.
    {"err_opt_selector_no_match",
        "O seletor '%s' não corresponde a nenhum ID do produto, ID de liberação, nível de liberação ou versão "
        "de liberação. "},
    {"err_opt_selector_ambigous", "O seletor '%s' é ambíguo. "},
    {"err_opt_selector_use_list", "Utilize o comando 'list' ou 'list-all' para listar entidades conhecidas."},
    {"err_opt_selector_multiple_prod_ids", "Não é possível selecionar vários produtos de uma vez: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Não é possível selecionar vários IDs de liberação de uma vez: %s. "},
    {"err_opt_selector_multiple_versions", "Não é possível selecionar várias versões de uma vez: %s. "},
    {"err_opt_selector_rel_id_and_version",
        "Não é possível selecionar o ID de liberação '%s' e a versão '%s' de uma vez. "},
    {"err_opt_selector_only_one", "Especifique apenas um deles na linha de comando."},
    {"err_opt_show_options_wo_components", "A opção --show-options é usada apenas com --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
        "As opções --reinstall-patch (ou --repatch) e --skip-patch são mutuamente exclusivas"},
    {"err_opt_int_uninst_wo_rm_everything", "A opção --interactive-uninstall é usada apenas com --remove-everything"},
    {"err_prod_ver_already_installed",
        "A versão %s do produto '%s' já está instalada. Use o comando 'update' para atualizar, ou o comando "
        "'add' para instalar componentes adicionais."},
};

} // namespace

// The table goes in as a template argument, not as a function argument, which works because kTexts
// is a constexpr array with static storage; a local array without it could not be used this way.
// The array's length is part of its type, so an entry added to or removed from kTexts needs no
// change here. The map belongs to the caller and is passed by reference, so the texts land in that
// same object and there is no result to check. A key that kTexts lacks gets no Portuguese text
// from this call.
void fillMessages_pt_BR_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
