/*
 * Supplies the Italian wording of the installer's error and parameter-check messages as one
 * compile-time table and hands it to a shared helper that works on the caller's message map. Each
 * row pairs a lookup key with its text, so a change of wording touches only the table and the
 * function at the end stays as it is. The table sits in an unnamed namespace, which keeps its name
 * local to this translation unit, and the fill function is the one entry point. Nothing here
 * formats a text: the placeholders stay in it until a caller supplies the values.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Italian error texts (UTF-8, see it_IT_general.cpp). Each keeps the
// placeholders of its English text in their order, and the blanks and line
// feeds at its ends: callers join some texts to a value or to a second text
// on the same line. Internal errors keep their source names and line numbers.

namespace {

// Placeholders carry no position numbers, so values go in from left to right:
// err_opt_no_rel_for_version_in_prod_id takes the version, then the product, and swapping them in
// the sentence would print each in the other's place. A value shown twice needs two arguments, as
// the architecture in err_dpkg_arch_register. Adjacent literals are joined with nothing between
// them, so a piece that breaks inside a sentence carries its own blank, and a line break needs an
// explicit \n. A comma between two pieces would end the text early. Keys are identifiers: keep
// their spelling even when the wording changes.
constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "Elenco di valori separati da virgole non valido.\n"
        "Quando si specificano valori che contengono spazi,\n"
        "racchiudere i valori tra virgolette doppie."},
    {"err_bad_component", "La descrizione del componente non è corretta: manca il nome del componente."},
    {"err_no_debpartver", "Si è verificato un errore interno in DebVersion, linea &lt;line number&gt;"},
    {"err_exec_pipefail", "Non è stato possibile eseguire un comando esterno: operazione pipe() non riuscita."},
    {"err_exec_forkfail", "Non è stato possibile eseguire un comando esterno: operazione fork() non riuscita."},
    {"err_exec_systemfail", "Non è stato possibile eseguire un comando esterno: operazione system() non riuscita."},
    {"err_exec_execfail", "Non è stato possibile eseguire un comando esterno: operazione exec() non riuscita."},
    {"err_exec_signal",
        "Il processo eseguito è stato terminato a causa di un segnale non gestito ricevuto dal sistema."},
    {"err_exec_cmd_not_found", "Non è stato possibile eseguire il comando esterno %s: comando non trovato"},
    {"err_empty_output", "Nessun dato ricevuto dall'utility %s."},
    {"err_lock_get", "Non è stato possibile bloccare il file &lt;file name&gt; a causa di un errore di sistema."},
    {"err_lock_locked", "Talvo Installer è già in esecuzione."},
    {"err_lock_file", "Non è stato possibile bloccare il file %s a causa di un errore di sistema: %s"},
    {"err_lock_shutdown", "Impossibile sbloccare il file %s"},
    {"err_bad_semnum",
        "Si è verificato un errore durante il tentativo di bloccare un file. Errore in Lock, linea .."},
    {"err_lock_failed", "Impossibile bloccare il file %s: %s"},
    {"err_unlock_failed", "Impossibile sbloccare il file %s: %s"},
    {"err_lock_test", "Impossibile verificare se il file %s è bloccato: %s"},
    {"err_non_digit", "Formato numerico non valido."},
    {"err_bad_pkgtag", "Il file di configurazione di Talvo Installer contiene un errore."},
    {"err_basepkg_noread", "Errore interno: il metodo readInfo() non è supportato dalla classe del Pacchetto"},
    {"err_cache_pkgvers", "Il numero di versione manca nella descrizione del pacchetto."},
    {"err_cache_semicolon",
        "Voce non valida nella descrizione del pacchetto: il secondo carattere non è un due punti."},
    {"err_cache_shortline",
        "Descrizione del pacchetto non valida:\n"
        "una delle righe è troppo corta per essere una descrizione."},
    {"err_cache_multitag", "Voci duplicate nella descrizione del pacchetto."},
    {"err_cache_descend", "Descrizione del pacchetto non valida."},
    {"err_cache_unexpend", "Il file è incompleto"},
    {"err_self_upgrade_no_md5sum", "Impossibile scaricare la MD5 sum del nuovo binario di Talvo Installer."},
    {"err_selfupg_avail_ver_too_low",
        "La versione %s scaricata non è adatta all'installazione del prodotto selezionato."},
    {"err_unable_to_satisfy_version",
        "La versione richiesta '%s' non è stata trovata sul server.\n"
        "Ciò può essere dovuto a un errore di configurazione nell'origine dell'installazione."},
    {"err_self_upgrade_failed", "Impossibile ottenere la versione richiesta di Talvo Installer: "},
    {"err_deps_nochance",
        "Impossibile installare i componenti selezionati a causa di problemi di dipendenze dei pacchetti."},
    {"err_bad_deps",
        "Impossibile installare i componenti selezionati a causa di problemi con le dipendenze dei pacchetti."},
    {"err_deps_badpkg",
        "Impossibile procedere con l'installazione finché il pacchetto %s non viene rimosso dal sistema."},
    {"err_deps_resolve_build", "Impossibile installare il pacchetto \"%s\"."},
    {"err_deps_install_build",
        "Non è stato possibile risolvere la dipendenza per \"%s\" richiesta dal pacchetto \"%s\"."},
    {"err_bad_regexp", "Impossibile compilare l'espressione regolare '%s': %s"},
    {"err_bad_match_arg",
        "Errore interno dell'installer: è stato specificato l'argomento NULLO invece di una stringa di testo "
        "(Regexp:match(), line 31)."},
    {"err_regexp_nomem", "Memoria di sistema esaurita durante il confronto con un'espressione regolare."},
    {"err_bad_subexpr",
        "Impossibile chiamare la funzione getNumSubexpr: Questa funzione accetta solo espressioni regolari che "
        "supportano le sottoespressioni."},
    {"err_bad_subexpr2",
        "Impossibile chiamare la funzione matchSub: Questa funzione accetta solo espressioni regolari che "
        "supportano le sottoespressioni."},
    {"err_regexp_nomem2", "Memoria di sistema esaurita durante una ricerca con un'espressione regolare."},
    {"err_bad_submatch",
        "Impossibile chiamare la funzione getMatch: Questa funzione accetta solo espressioni regolari che "
        "supportano le corrispondenze parziali."},
    {"err_badmatch", "Impossibile chiamare la funzione getMatch: non è stata eseguita prima alcuna ricerca riuscita."},
    {"err_rpm_read_config", "Non è stato possibile inizializzare la libreria RPM."},
    {"err_deb_info_brief",
        "Impossibile ripristinare l'informazione sui pacchetti installati nel sistema:\n"
        "Non è stato possibile leggere l'output dell'utility dpkg-query."},
    {"err_deb_info_apt_cache",
        "Non è stato possibile ripristinare l'informazione sul pacchetto %s dall'archivio apt."},
    {"err_rpm_info_brief",
        "Impossibile ripristinare l'informazione sui pacchetti installati nel sistema:\n"
        "Non è stato possibile leggere l'output dell'utility rpm."},
    {"err_rpm_info_full",
        "Impossibile ripristinare l'informazione dettagliata sui pacchetti installati nel sistema:"},
    {"err_rpm_info_full_read",
        "Impossibile ripristinare l'informazione dettagliata sui pacchetti installati nel sistema:\n"
        "Non è stato possibile aprire l'output dell'utility rpm."},
    {"err_rpm_info_full_read_done",
        "Impossibile ripristinare l'informazione dettagliata sui pacchetti installati nel sistema:\n"
        "Non è stato possibile leggere l'output dell'utility rpm."},
    {"err_spsepval",
        "Errore di sintassi nella riga '%s':\n"
        "separare i valori con degli spazi."},
    {"err_empty_version", "La versione non è specificata. Errore in Version, linea 91."},
    {"err_unkn_comp_status", "al componente del prodotto è stato assegnato un codice sconosciuto."},
    {"err_inf3_parse",
        "Errore di sintassi nel file %s:\n"
        "%s"},
    {"err_inf3_root", "Non è stato trovato un elemento root XML nel file %s"},
    {"err_inf3_nonprod",
        "Errore di sintassi nel file %s:\n"
        "il nome dell'elemento root non è corretto."},
    {"err_inf3_noid", "L'attributo 'id' dell'elemento root non è stato trovato nel file %s"},
    {"err_prod_keypkg", "L'elenco dei pacchetti chiave del prodotto non è stato trovato nel file %s"},
    {"err_inf3_norel", "Nel file %s non è presente alcun elenco di versioni di release del prodotto"},
    {"err_inf3_relid", "L'attributo 'id' della versione di release non è stato trovato nel file %s, su %s"},
    {"err_inf3_relname", "L'attributo 'name' della versione di release non è stato trovato nel file %s, su %s"},
    {"err_inf3_relver", "L'attributo 'version' della versione di release non è stato trovato nel file %s, su %s"},
    {"err_inf3_upgalw",
        "L'attributo 'upgrade_allowed_from' della versione di release non è stato trovato nel file %s, su %s"},
    {"err_inf3_vndr", "L'attributo della versione 'os_vendor' non è stato trovato nel file %s, su %s"},
    {"err_inf3_osname", "L'attributo della versione 'os_name' non è stato trovato nel file %s, su %s"},
    {"err_inf3_osver", "L'attributo della versione 'os_version' non è stato trovato nel file %s, su %s"},
    {"err_inf3_osarch", "L'attributo della versione 'os_arch' non è stato trovato nel file %s su %s"},
    {"err_inf3_bcfg", "L'attributo della versione 'config' non è stato trovato nel file %s, su %s"},
    {"err_missing_attr", "L'attributo %s non è stato trovato."},
    {"err_inf_fname", "L'attributo della versione 'config' è vuoto."},
    {"err_config_parse",
        "Errore di sintassi nel file %s:\n"
        "%s"},
    {"err_binf3_build", "Il nome dell'elemento root non è corretto nel file %s"},
    {"err_binf3_comps", "L'elenco dei componenti del prodotto non è stato trovato nel file %s"},
    {"err_binf3_compkey", "L'elenco dei pacchetti chiave del componente %s è vuoto."},
    {"err_binf3_nocomps2", "L'elenco dei componenti del prodotto è vuoto."},
    {"err_comp_instalr", "Il componente %s è già installato."},
    {"err_comp_uninstall_not_supported", "Il componente %s non può essere rimosso."},
    {"err_comp_notavail", "Il componente %s non è disponibile."},
    {"err_comp_required",
        "Impossibile escludere il componente %s:\n"
        "è un componente obbligatorio."},
    {"err_comprem_required",
        "Impossibile rimuovere il componente %s:\n"
        "è un componente obbligatorio."},
    {"err_no_inst_types",
        "Un tipo di installazione può essere applicato solo a un prodotto non ancora installato."},
    {"err_misheaders",
        "I file di configurazione %s e %s di Talvo Installer contengono elenchi di pacchetti che non "
        "corrispondono."},
    {"err_incompatible_products", "I prodotti '%s' e '%s' non possono essere installati sullo stesso server."},
    {"err_build_incomp", "La versione che hai tentato di installare non è adatta al tuo sistema operativo."},
    {"err_curl_init", "Non è stato possibile inizializzare la libreria 'curl'."},
    {"err_srcs_empty",
        "Impossibile ripristinare i pacchetti perché non hai specificato da dove scaricarli."},
    {"err_curl_setup",
        "Non è stato possibile configurare la libreria 'curl' per il download del pacchetto."},
    {"err_pkg_dwnld",
        "Non è stato possibile scaricare il file %s:\n"
        "%s"},
    {"err_exec_dpkg_arch_register", "Impossibile eseguire il comando `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
        "Impossibile aggiungere l'architettura %s. Esegui manualmente il comando "
        "`/usr/bin/dpkg --add-architecture %s` e riavvia l'installazione o l'aggiornamento."},
    {"err_aptget_update_exec", "Non è stato possibile aggiornare la cache apt"},
    {"err_misfile", "Il file %s non è stato trovato."},
    {"err_mk5check",
        "La somma di controllo MD5 del file %s non corrisponde al valore specificato nel file di configurazione."},
    {"err_no_apt", "L'utility 'apt' non è stata trovata nel sistema."},
    {"err_debinstall", "Si è verificato un errore durante il tentativo di installare i pacchetti."},
    {"err_deb_inst_exec", "Non è stato possibile eseguire un comando di installazione dei pacchetti."},
    {"err_deb_options", "Impossibile passare ai pacchetti le opzioni di installazione predefinite."},
    {"err_debconf_exec",
        "Impossibile eseguire debconf per passare ai pacchetti le opzioni di installazione predefinite."},
    {"err_rmhold", "Impossibile rimuovere il pacchetto %s perché avevi detto al sistema di non farlo."},
    {"err_downgrade",
        "Nel sistema è installata una versione più recente del pacchetto %s.\n"
        "L'installazione non continuerà.\n"
        " \n"
        "Sembra che tu abbia installato gli ultimi pacchetti dal sito del fornitore del sistema operativo. Per "
        "installare correttamente i pacchetti del prodotto, è necessario indicare a Talvo Installer l'archivio di "
        "pacchetti del fornitore: crea un file di testo con il nome .wendrixrc nella directory /root/ del server, "
        "e aggiungi al file la riga seguente:\n"
        " \n"
        "ADDITIONAL_SOURCE=\"<tipo>, <priorità>, <url>, <nome utente>, <password>\"\n"
        " \n"
        "dove si deve sostituire <tipo> con il valore \"repomd\", <priorità> con un numero da\n"
        "1 a 999 (999 è la priorità più alta) e <url> con l'URL dell'origine degli aggiornamenti del fornitore. "
        "I valori <nome utente> e <password> sono necessari solo se il sito del fornitore richiede "
        "l'autenticazione. Salva il file ed esci dall'editor di testo. Quindi esegui Talvo Installer di nuovo."},
    {"err_hold_replace", "Impossibile sostituire il pacchetto %s perché avevi detto al sistema di non farlo."},
    {"err_kernel_depsproblem", "Impossibile installare il pacchetto del kernel."},
    {"err_inst_rpms_cmd", "Si è verificato un errore durante l'installazione dei pacchetti."},
    {"err_inst_rpms_cmd_exec", "Non è stato possibile eseguire un comando di installazione dei pacchetti."},
    {"err_unkn_pkgtype", "Errore interno in Installer, linea 251: tipo di pacchetto sconosciuto."},
    {"err_rpmtrans_pipe",
        "Impossibile eseguire una transazione RPM.\n"
        "Non è stato possibile creare una pipe: %s"},
    {"err_rpmtrans_fork",
        "Impossibile eseguire una transazione RPM.\n"
        "Non è stato possibile eseguire un'operazione fork: %s"},
    {"err_rpmtrans_noblock",
        "Impossibile eseguire una transazione RPM.\n"
        "Non è stato possibile passare una pipe alla modalità non bloccante:\n"
        "%s"},
    {"err_rpmtrans_read",
        "Si è verificato un errore durante l'esecuzione di una transazione RPM:\n"
        "non è stato possibile leggere da una pipe."},
    {"err_rpmtrans_sig",
        "Si è verificato un errore durante l'esecuzione di una transazione RPM:\n"
        "è stato ricevuto dal sistema un segnale non gestito."},
    {"err_rpmtrans_failed", "Si è verificato un errore durante l'installazione dei pacchetti."},
    {"err_prep_group",
        "Impossibile installare i pacchetti richiesti perché ci sono problemi di dipendenze dei pacchetti."},
    {"err_malfrm_src", "Hai specificato un'origine aggiuntiva in modo non corretto."},
    {"err_undef_wmode", "Errore interno in main, linea 348: modalità di operazione sconosciuta."},
    {"err_rel_notfound",
        "La versione di release specificata non è presente sul server.\n"
        "Per sapere quali versioni di release sono disponibili, eseguire l'utility Talvo Installer con l'opzione "
        "--show-releases o il comando 'list'."},
    {"err_rel_notsupp", "La versione di release selezionata non è disponibile per il tuo sistema operativo."},
    {"err_no_prod_rel_id_advice",
        "Eseguire Talvo Installer con l'opzione --show-releases o il comando 'list' per ottenere l'elenco dei "
        "prodotti e delle loro ultime release disponibili per l'installazione. Utilizzare l'opzione "
        "--show-all-releases o il comando 'list-all' per ottenere l'elenco di tutti i prodotti e delle loro "
        "release dall'origine dell'installazione."},
    {"err_no_product_id", "Nell'origine dell'installazione non esiste alcun prodotto con ID '%s'."},
    {"err_no_release_id", "Nell'origine dell'installazione non esiste alcuna release con ID '%s' del prodotto '%s'."},
    {"err_rel_nocurrent",
        "La versione attualmente installata del prodotto con ID '%s' non è più disponibile nell'origine "
        "dell'installazione.\n"
        "Aggiorna alla successiva versione disponibile del prodotto per ricevere gli aggiornamenti del software."},
    {"err_prod_nocurrent", "Il prodotto '%s' non è ancora installato."},
    {"err_no_command",
        "Non è stata specificata alcuna opzione di comando.\n"
        "Per l'elenco delle opzioni di comando, eseguire l'utility Talvo Installer con l'opzione --help-options."},
    {"err_stopped_by_user", "L'installazione è stata arrestata dalla richiesta di un utente. "},
    {"err_kern_inst",
        "L'installazione di questa versione del prodotto richiede che tu consenta all'utility dell'installer di "
        "installare il pacchetto del kernel.\n"
        "Per farlo, riavvia l'installazione eseguendo l'utility dell'installer con l'opzione "
        "--allow-kernel-install."},
    {"err_no_space2",
        "Impossibile scaricare il file, probabilmente perché lo spazio libero su disco è insufficiente."},
    {"err_mirr_src", "Specificare un server remoto di cui si desidera eseguire il mirroring."},
    {"err_build_notfound",
        "La versione del prodotto specificata non è disponibile.\n"
        "Specificare un'altra versione con l'opzione --mirror-os."},
    {"err_mirror_distfiles", "Non è stato possibile scaricare l'index dei distfiles."},
    {"err_rcfile_open", "Impossibile leggere il file di configurazione %s dell'installer."},
    {"err_mirror_order",
        "Le opzioni sono state specificate nell'ordine errato.\n"
        "Specificare prima la versione di release con l'opzione --select-release-id, quindi specificare quali "
        "versioni scaricare con l'opzione --mirror-os."},
    {"err_unkn_option",
        "È stata specificata un'opzione sconosciuta. Eseguire Talvo Installer con l'opzione --help-options per "
        "vedere le opzioni disponibili nell'interfaccia basata su opzioni che stai utilizzando."},
    {"err_unkn_arg",
        "Errore di analisi della riga di comando: Non è consentito aggiungere argomenti dopo le opzioni.\n"
        "I seguenti argomenti sono stati trovati dopo l'ultima opzione:\n"},
    {"err_cmd_override",
        "È stata specificata una combinazione di opzioni errata.\n"
        "Le opzioni %s e %s non possono essere utilizzate insieme.\n"
        "Consultare la pagina di guida dell'installer per i dettagli (eseguire Talvo Installer con l'opzione "
        "--help-options)."},
    {"err_bool_val",
        "È stato specificato il valore errato '%s' per il parametro '%s'.\n"
        "Con questo parametro è possibile utilizzare solo i valori 'yes' o 'no'."},
    {"err_rc_syntax", "Errore di sintassi nel file di configurazione di Talvo Installer:"},
    {"err_rc_param", "Parametro non noto nel file rc: "},
    {"err_rc_line",
        "'%s'\n"
        "Tutte le linee dovrebbero presentare il formato 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
        "'%s'.\n"
        "Il segno uguale (=) non è presente.\n"
        "Tutte le righe devono presentare il formato 'nome_parametro=valore_parametro'."},
    {"err_rc_value",
        "'%s' - manca il valore del parametro.\n"
        "Tutte le linee dovrebbero presentare il formato 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs",
        "È stata specificata un'origine aggiuntiva in modo non corretto:\n"
        "deve essere composta da 3 o 5 valori separati da virgole."},
    {"err_src_args", "Specifica non corretta di un'origine aggiuntiva: '%s'"},
    {"err_src_priority",
        "Un'origine aggiuntiva è stata specificata scorrettamente tramite l'opzione --add-source:\n"
        "è necessario specificare la priorità nell'intervallo da 1 a 999."},
    {"err_src_xmlblist", "Le opzioni --enable-xml-output e --show-os-list non possono essere utilizzate insieme."},
    {"err_md5_pre", "Impossibile calcolare la somma di controllo MD5 del file %s."},
    {"err_rpmdb_open", "Impossibile aprire il database RPM."},
    {"err_pkgopen", "Impossibile installare il pacchetto %s perché l'apertura del file del pacchetto non è riuscita."},
    {"err_pkgread_rpmts",
        "Impossibile installare il pacchetto %s perché la lettura dell'intestazione del pacchetto non è riuscita."},
    {"err_pkg_instadd",
        "Impossibile installare il pacchetto %s perché l'aggiunta del pacchetto alla transazione RPM non è "
        "riuscita."},
    {"err_rpmtrans_check",
        "Non è stato possibile installare i pacchetti:\n"
        "Talvo Installer non è riuscito a risolvere le dipendenze dei pacchetti."},
    {"err_rpmtrans_err", "Si è verificato un errore durante l'installazione dei pacchetti."},
    {"err_pkgread", "Non è stato possibile leggere il file del pacchetto %s."},
    {"err_ungzip_repodata_primary", "Impossibile estrarre il file %s:"},
    {"err_repodata_badnumber", "Formato numerico non valido nel file %s,  %s."},
    {"err_ungzip_repodata_filelist", "Impossibile estrarre il file %s:"},
    {"err_repodata_sync",
        "I file di configurazione repodata %s e %s contengono elenchi di pacchetti che non corrispondono."},
    {"err_repodata_sync2",
        "I file di configurazione repodata %s e %s contengono elenchi di pacchetti che ancora non corrispondono."},
    {"err_repodata_depname",
        "Errore nell'archivio repodata '%s'.\n"
        "Manca il nome di una dipendenza."},
    {"err_repodata_badcond",
        "Errore nell'archivio repodata '%s': Condizione sconosciuta '%s' nella descrizione della dipendenza."},
    {"err_syscache_open", "Non è stato possibile aprire il file %s."},
    {"err_syscache_read", "Non è stato possibile leggere una descrizione dei pacchetti dal file %s."},
    {"err_no_cm", "Errore interno in SourceSysStd, linea 36: manca l'oggetto ComponentManager."},
    {"err_user_lost", "Hai appena concluso la sessione premendo Ctrl + D."},
    {"err_bad_keypackages",
        "Non è stato possibile compilare un elenco dei pacchetti chiave del componente del prodotto '%s'."},
    {"err_holdpkgs_list",
        "Sono stati specificati valori errati per il parametro HOLD_PACKAGES nel file di configurazione "
        "dell'installer."},
    {"err_show_pkglist", "Impossibile mostrare l'elenco dei pacchetti."},
    {"err_mkdir", "Non è stato possibile creare la directory %s: %s"},
    {"err_empty_comp", "Non ci sono pacchetti nel componente %s."},
    {"err_rmfile2", "Impossibile eliminare il file %s:%s"},
    {"err_copy1", "Impossibile copiare il file %s perché tale file non esiste."},
    {"err_copy2", "Impossibile copiare il file %s perché esiste una directory %s, ma non il file."},
    {"err_copy3", "Impossibile copiare il file %s in %s perché esiste già un file con tale nome."},
    {"err_fileread1", "Non è stato possibile aprire il file %s: %s."},
    {"err_filewrite1", "Non è stato possibile aprire il file %s in scrittura: %s."},
    {"err_fileread2", "Non è stato possibile leggere il file %s: %s."},
    {"err_filewrite2", "Non è stato possibile scrivere nel file %s: %s."},
    {"err_deb_initobj", "Errore interno: tipo di configuratore di sistema incompatibile."},
    {"err_pkginst_up2date", "L'utility up2date non è riuscita a installare i pacchetti richiesti."},
    {"err_pkginst_up2date_exec", "Non è stato possibile eseguire l'utility up2date."},
    {"err_up2date_configure_failed", "Non è stato possibile configurare l'utility up2date."},
    {"err_yum_not_found", "L'utility Yum non è installata nel sistema."},
    {"err_yum_version_unsupported",
        "È stata rilevata una versione di Yum non supportata (è richiesta almeno la 3.2.22).\n"
        "L'installazione non continuerà.\n"
        "Installa gli ultimi aggiornamenti nel sistema e riprova."},
    {"err_yum_no_repos", "Non esistono repository Yum abilitati.Impossibile eseguire l'installazione."},
    {"err_pkginst_yum", "L'utility Yum non è riuscita a installare i pacchetti richiesti."},
    {"err_pkginst_yum_exec", "Non è stato possibile eseguire l'utility Yum."},
    {"err_installation_stopped", "L'installazione non proseguirà"},
    {"err_installation_stopped_apt_error", "apg-get non riuscito con il seguente messaggio:"},
    {"err_noquote_closed", "Un valore tra virgolette non è chiuso: manca la virgoletta di chiusura."},
    {"err_open_missingdir", "La directory %s non è stata trovata."},
    {"err_prodpkg_read", "Non è stato possibile leggere le informazioni sui pacchetti del prodotto."},
    {"err_sysconf_init", "Errore interno: sequenza errata delle funzioni chiamate."},
    {"err_download_mkdir", "Impossibile creare la directory %s."},
    {"err_chk_exclusive", "Impossibile verificare se è in esecuzione un'altra istanza di Talvo Installer."},
    {"err_not_float_number", "Specificare un numero, ad esempio 1.5."},
    {"err_not_email", "Specificare un indirizzo e-mail nel formato user@example.com"},
    {"err_not_domain", "Specificare un nome a dominio nel formato subdomain.example.com"},
    {"err_not_hostname", "Specificare un nome a dominio (come example.com) o un indirizzo IP"},
    {"err_not_url", "Specificare un URL nel formato protocol://patch"},
    {"err_passwds_missmatch", "Le password specificate non corrispondono"},
    {"err_file_create", "Impossibile creare il file %s"},
    {"err_ssl_strong_recomended",
        "Attenzione: Si consiglia di connettersi alla procedura guidata di installazione \n"
        "basata sul web tramite una connessione sicura, per evitare che la password \n"
        "di amministratore venga intercettata da terzi. Per farlo, eseguire \n"
        "il comando installer_file_name --web-interface --ssl-cert\n"
        "/root/my_server_cert.pem, dove /root/my_server_cert.pem è il percorso \n"
        "del file del certificato SSL da utilizzare per proteggere le connessioni\n"
        "a Talvo. Deve trattarsi di un certificato SSL valido\n"
        "acquistato da un'autorità di certificazione o di un certificato autofirmato.\n"
        "Se si comprendono i rischi per la sicurezza e non si desidera una connessione\n"
        "sicura, eseguire il comando installer_file_name --web-interface --without-ssl.\n"},
    {"err_param_invalid", "Impossibile applicare l'impostazione '%s' a causa di un valore errato ('%s')"},
    {"param_path_not_valid", "Il percorso specificato non è valido."},
    {"param_path_not_full", "Il percorso specificato non è completo. Specificare un percorso completo."},
    {"param_path_not_directory", "Il percorso specificato non è una directory."},
    {"param_path_contains_invalid_characters",
        "Il percorso specificato contiene caratteri non supportati. Sono supportati solo i caratteri dell'alfabeto "
        "latino."},
    {"param_path_not_exists", "Il percorso specificato non esiste."},
    {"param_password_too_short",
        "La password specificata è troppo corta. La password deve contenere almeno %s caratteri."},
    {"param_password_too_long",
        "La password specificata è troppo lunga. La password non deve superare i %s caratteri."},
    {"param_password_contains_invalid_characters", "La password specificata contiene simboli non supportati."},
    {"param_password_validation_failed", "Non è stato possibile convalidare la password specificata per un motivo sconosciuto."},
    {"err_prep_actions_failed",
        "Si è verificato un errore durante l'esecuzione delle azioni PREP dell'installazione (vedi il log per i "
        "dettagli). L'installazione è stata annullata."},
    {"err_post_actions_failed",
        "Si è verificato un errore durante l'esecuzione delle azioni POST dell'installazione (vedi il log per i "
        "dettagli)."},
    {"err_examine_launch_failed", "Non è stato possibile avviare lo script di verifica '%s'."},
    {"err_examine_stopped",
        "\n"
        " Risolvi tutti i problemi riscontrati ed esegui Talvo Installer nuovamente."},
    {"err_custom_installation_in_non_interactive_mode",
        "--installation-type Custom non è consentito in modalità non interattiva. Per una installazione "
        "personalizzata, usare l'opzione --install-component."},
    {"err_not_root", "Talvo Installer deve essere eseguito con privilegi root."},
    {"err_radiogroup_multiselect",
        "I componenti %s e %s appartengono allo stesso radiogroup e non possono essere selezionati "
        "contemporaneamente."},
    {"err_retry_arg", "Argomento non corretto per l'opzione %s: deve essere un numero intero positivo"},
    {"err_no_installed_product", "Non ci sono prodotti installati."},
    {"err_ext_catalog_feed_dwnld",
        "Non è stato possibile scaricare il feed del catalogo di estensioni dall'URL %s:\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "Analisi del feed del catalogo di estensioni non riuscita: %s."},
    {"err_ext_catalog_feed_parse_item", "Analisi di una voce del feed del catalogo di estensioni non riuscita: %s."},
    {"err_ext_catalog_collect_packages", "Raccolta dei pacchetti del catalogo di estensioni non riuscita: %s."},
    {"err_cmd_upgrade_no_smth", "Il comando 'upgrade' richiede di specificare esplicitamente la release. "},
    {"err_cmd_upgrade_no_product",
        "Iniziare aggiungendo alla riga di comando l'ID del prodotto a cui si desidera aggiornare, preso dalla "
        "tabella precedente o dall'output del comando 'list'."},
    {"err_cmd_upgrade_no_release",
        "Assicurarsi che nella riga di comando siano presenti l'ID prodotto e la versione di release, oppure l'ID "
        "release. Consultare la tabella precedente o l'output del comando 'list' per i valori possibili."},
    {"err_opt_conflict", "Le opzioni '--%s' e '--%s' non possono essere specificate insieme"},
    {"err_opt_requires", "L'opzione '--%s' richiede che venga specificata l'opzione '--%s'"},
    {"err_opt_list_requires_exact_release",
        "Le opzioni --presets, --components e --options richiedono di specificare una release esatta, come ID "
        "release o come ID prodotto e versione"},
    {"err_opt_version_requires_prod_id",
        "Per specificare una release è necessario indicare un ID prodotto insieme alla versione '%s'"},
    {"err_opt_no_rel_for_version_in_prod_id", "Impossibile trovare la release con versione '%s' nel prodotto '%s'"},
    {"err_opt_no_rel_id", "Impossibile trovare la release con ID '%s'"},
    {"err_opt_only_prod_id_selector", "Per il comando '%s' è consentito solo il selettore dell'ID prodotto."},
    {"err_opt_no_installed_prods",
        "Non ci sono ancora prodotti installati. Utilizzare prima il comando 'install' per installarne uno."},
    {"err_opt_panel_only_requires_talvo",
        "L'opzione --panel-only richiede che il selettore dell'ID prodotto sia '%s', specificato: '%s'"},
    {"err_opt_need_prod_id",
        "Specificare il prodotto da modificare aggiungendo il selettore dell'ID prodotto alla riga di comando. I "
        "seguenti prodotti sono attualmente installati: %s."},
    {"err_opt_unknown_command",
        "Comando sconosciuto: %s\n"
        "Utilizzare il comando 'help' senza argomenti per ottenere l'elenco dei comandi disponibili."},
    {"err_opt_parse_add",
        "Per informazioni dettagliate sulle opzioni disponibili con questo comando, esegui Talvo Installer con le "
        "opzioni 'help %s -v'."},
    {"err_opt_selector_no_match",
        "Il selettore '%s' non corrisponde ad alcun ID prodotto, ID release, livello release o versione release. "},
    {"err_opt_selector_ambigous", "Il selettore '%s' è ambiguo. "},
    {"err_opt_selector_use_list", "Utilizzare il comando 'list' o 'list-all' per elencare le entità note."},
    {"err_opt_selector_multiple_prod_ids", "Impossibile selezionare più prodotti simultaneamente: %s. "},
    {"err_opt_selector_multiple_rel_ids", "Impossibile selezionare più ID release simultaneamente: %s. "},
    {"err_opt_selector_multiple_versions", "Impossibile selezionare più versioni simultaneamente: %s. "},
    {"err_opt_selector_rel_id_and_version",
        "Impossibile selezionare simultaneamente l'ID release '%s' e la versione '%s'. "},
    {"err_opt_selector_only_one", "Specificare solo una voce nella riga di comando."},
    {"err_opt_show_options_wo_components", "L'opzione --show-options si utilizza solo con --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
        "Le opzioni --reinstall-patch (o --repatch) e --skip-patch si escludono a vicenda"},
    {"err_opt_int_uninst_wo_rm_everything",
        "L'opzione --interactive-uninstall si utilizza solo con --remove-everything"},
    {"err_prod_ver_already_installed",
        "La versione %s del prodotto '%s' è già installata. Utilizzare il comando 'update' per aggiornarla o il "
        "comando 'add' per installare componenti aggiuntivi."},
};

} // namespace

// The table is passed as a template argument, not as a function argument, so it has to be a
// constant with static storage duration; a table built at run time or held in a local variable
// would not compile here. The map belongs to the caller and is changed in place through the
// reference, with no result returned, so this function reports nothing about keys that were added
// or replaced. Further tables for this group would have to be named in this call as well, since
// defining an array above does not by itself bring its texts into the map.
void fillMessages_it_IT_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
