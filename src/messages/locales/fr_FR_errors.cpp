/*
 * Supplies the French wording of the installer's error, option and input-check messages, and puts
 * it into a message map that the caller owns. The texts sit in one compile-time table of key and
 * text pairs, which the unnamed namespace keeps private to this source, so the fill function at
 * the end is the way to reach them. Control enters there with a MessageMap reference, and the
 * whole table goes to the shared fillFromTables helper. Nothing is formatted on the way: each %s
 * stays in the text as written, and its value has to be put in after the text is fetched.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The French error texts (UTF-8, see fr_FR_general.cpp). Each keeps the
// placeholders of its English text in their order, and the blanks and line
// feeds at its ends: callers join some texts to a value or to a second text
// on the same line. Internal errors keep their source names and line numbers.

namespace {

constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "Erreur de syntaxe dans la liste d'entrées séparées par des virgules.\n"
        "Quand vous saisissez des valeurs qui contiennent des espaces,\n"
        "mettez chaque valeur entre guillemets doubles (\")."},
    {"err_bad_component", "La description du composant est incorrecte : le nom du composant est absent."},
    {"err_no_debpartver", "Une erreur interne s'est produite dans DebVersion, ligne &lt;line number&gt;"},
    {"err_exec_pipefail", "Impossible d'exécuter une commande externe : l'opération pipe() a échoué."},
    {"err_exec_forkfail", "Impossible d'exécuter une commande externe : l'opération fork() a échoué."},
    {"err_exec_systemfail", "Impossible d'exécuter une commande externe : l'opération system() a échoué."},
    {"err_exec_execfail", "Impossible d'exécuter une commande externe : l'opération exec() a échoué."},
    {"err_exec_signal",
        "Le processus exécuté a été arrêté en raison d'un signal non géré reçu du système."},
    {"err_exec_cmd_not_found", "Impossible d'exécuter la commande externe %s: commande introuvable"},
    {"err_empty_output", "Aucune donnée n'a été reçue de l'utilitaire %s."},
    {"err_lock_get", "Le verrouillage du fichier &lt;file name&gt; a échoué suite à une erreur système."},
    {"err_lock_locked", "Le Programme d'installation de Talvo est déjà en cours d'exécution."},
    {"err_lock_file", "Le verrouillage du fichier %s a échoué suite à une erreur système : %s"},
    {"err_lock_shutdown", "Impossible de déverrouiller le fichier %s"},
    {"err_bad_semnum",
        "Une erreur s'est produite lors de la tentative de verrouillage d'un fichier. Erreur dans Lock, ligne .."},
    {"err_lock_failed", "Impossible de verrouiller le fichier %s : %s"},
    {"err_unlock_failed", "Impossible de déverrouiller le fichier %s : %s"},
    {"err_lock_test", "Impossible de vérifier si le fichier %s est verrouillé : %s"},
    {"err_non_digit", "Format de nombre incorrect."},
    {"err_bad_pkgtag", "Le fichier de configuration du Programme d'installation de Talvo contient une erreur."},
    {"err_basepkg_noread", "Erreur interne : la méthode readInfo() n'est pas prise en charge par la classe Package"},
    {"err_cache_pkgvers", "Le numéro de version est absent de la description du pack."},
    {"err_cache_semicolon",
        "Entrée incorrecte dans la description du pack : le deuxième caractère n'est pas un deux-points."},
    {"err_cache_shortline",
        "Description du pack incorrecte :\n"
        "l'une des lignes est trop courte pour être une description."},
    {"err_cache_multitag", "Entrées en double dans la description du pack."},
    {"err_cache_descend", "Description du pack incorrecte."},
    {"err_cache_unexpend", "Le fichier est incomplet"},
    {"err_self_upgrade_no_md5sum",
        "Impossible de télécharger la somme MD5 du nouveau binaire du Programme d'installation de Talvo."},
    {"err_selfupg_avail_ver_too_low",
        "La version %s téléchargée ne convient pas à l'installation du produit que vous avez sélectionné."},
    {"err_unable_to_satisfy_version",
        "La version requise '%s' est introuvable sur le serveur.\n"
        "Cela peut être dû à une erreur de configuration de la source d'installation."},
    {"err_self_upgrade_failed",
        "Impossible d'obtenir la version requise du Programme d'installation de Talvo\u00A0: "},
    {"err_deps_nochance",
        "Impossible d'installer les composants sélectionnés en raison de problèmes de dépendances des packs."},
    {"err_bad_deps",
        "Impossible d'installer les composants sélectionnés en raison de problèmes de dépendances entre packs."},
    {"err_deps_badpkg", "Impossible de poursuivre l'installation tant que le pack %s n'est pas supprimé du système."},
    {"err_deps_resolve_build", "Impossible d'installer le pack \"%s\"."},
    {"err_deps_install_build",
        "La dépendance de \"%s\" requise\n"
        " par le pack \"%s\" n'a pas pu être résolue."},
    {"err_bad_regexp", "Impossible de compiler l'expression régulière '%s': %s"},
    {"err_bad_match_arg",
        "Erreur interne du programme d'installation : au lieu d'une chaîne de texte, c'est l'argument NULL qui est "
        "présent (Regexp:match(), ligne 31)."},
    {"err_regexp_nomem", "Le système a manqué de mémoire lors de la comparaison avec une expression régulière."},
    {"err_bad_subexpr",
        "Impossible d'appeler la fonction getNumSubexpr : Cette fonction n'accepte que les expressions régulières "
        "qui prennent en charge les sous-expressions."},
    {"err_bad_subexpr2",
        "Impossible d'appeler la fonction matchSub : Cette fonction n'accepte que les expressions régulières "
        "qui prennent en charge les sous-expressions."},
    {"err_regexp_nomem2", "Le système a manqué de mémoire lors d'une recherche avec une expression régulière."},
    {"err_bad_submatch",
        "Impossible d'appeler la fonction getMatch : Cette fonction n'accepte que les expressions régulières qui "
        "prennent en charge les submatches."},
    {"err_badmatch", "Impossible d'appeler la fonction getMatch : aucune recherche n'a abouti auparavant."},
    {"err_rpm_read_config", "Echec de l'initialisation de la bibliothèque RPM."},
    {"err_deb_info_brief",
        "Impossible de récupérer les informations sur les packages installés dans le système :\n"
        "Echec de la lecture de la sortie de l'utilitaire dpkg-query."},
    {"err_deb_info_apt_cache",
        "Impossible de récupérer les informations sur le package %s depuis le référentiel apt."},
    {"err_rpm_info_brief",
        "Impossible de récupérer les informations sur les packages installés dans le système :\n"
        "Echec de la lecture de la sortie de l'utilitaire rpm."},
    {"err_rpm_info_full",
        "Impossible de récupérer des informations détaillées sur les packs installés dans le système :"},
    {"err_rpm_info_full_read",
        "Impossible de récupérer des informations détaillées sur les packages installés dans le système :\n"
        "Echec de l'ouverture de la sortie de l'utilitaire rpm."},
    {"err_rpm_info_full_read_done",
        "Impossible de récupérer des informations détaillées sur les packages installés dans le système :\n"
        "Echec de la lecture de la sortie de l'utilitaire rpm."},
    {"err_spsepval",
        "Erreur de syntaxe dans la ligne '%s':\n"
        "vous devez séparer les valeurs par des espaces."},
    {"err_empty_version", "La version n'est pas indiquée. Erreur dans Version, ligne 91."},
    {"err_unkn_comp_status", "un code inconnu a été attribué au composant du produit."},
    {"err_inf3_parse",
        "Erreur de syntaxe dans le fichier %s :\n"
        "%s"},
    {"err_inf3_root", "Aucun élément racine XML n'a été trouvé dans le fichier %s"},
    {"err_inf3_nonprod",
        "Erreur de syntaxe dans le fichier %s :\n"
        "le nom de l'élément racine est incorrect."},
    {"err_inf3_noid", "L'attribut 'id' de l'élément racine est introuvable dans le fichier %s"},
    {"err_prod_keypkg", "La liste des packs clés du produit est introuvable dans le fichier %s"},
    {"err_inf3_norel", "Le fichier %s ne contient aucune liste de versions de révision du produit"},
    {"err_inf3_relid", "L'attribut de version de révision 'id' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_relname", "L'attribut de version de révision 'name' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_relver", "L'attribut de version de révision 'version' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_upgalw",
        "L'attribut de version de révision 'upgrade_allowed_from' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_vndr", "L'attribut de build 'os_vendor' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_osname", "L'attribut de build 'os_name' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_osver", "L'attribut de build 'os_version' est introuvable dans le fichier %s, à %s"},
    {"err_inf3_osarch", "L'attribut de build 'os_arch' est introuvable dans le fichier %s à %s"},
    {"err_inf3_bcfg", "L'attribut de build 'config' est introuvable dans le fichier %s, à %s"},
    {"err_missing_attr", "L'attribut %s est introuvable."},
    {"err_inf_fname", "L'attribut de build 'config' est vide."},
    {"err_config_parse",
        "Erreur de syntaxe dans le fichier %s:\n"
        "%s"},
    {"err_binf3_build", "Le nom de l'élément racine est incorrect dans le fichier %s"},
    {"err_binf3_comps", "La liste des composants du produit est introuvable dans le fichier %s"},
    {"err_binf3_compkey", "La liste des packs clés du composant %s est vide."},
    {"err_binf3_nocomps2", "La liste des composants du produit est vide."},
    {"err_comp_instalr", "Le composant %s est déjà installé."},
    {"err_comp_uninstall_not_supported", "Le composant %s ne peut pas être supprimé."},
    {"err_comp_notavail", "Le composant %s n'est pas disponible."},
    {"err_comp_required",
        "Impossible d'exclure le composant %s :\n"
        "c'est un composant obligatoire."},
    {"err_comprem_required",
        "Impossible de supprimer le composant %s :\n"
        "c'est un composant obligatoire."},
    {"err_no_inst_types",
        "Un type d'installation ne peut être appliqué qu'à un produit qui n'est pas encore installé."},
    {"err_misheaders",
        "Les fichiers de configuration %s et %s du Programme d'installation de Talvo contiennent des listes de "
        "packs qui ne correspondent pas."},
    {"err_incompatible_products", "Les produits '%s' et '%s' ne peuvent pas être installés sur le même serveur."},
    {"err_build_incomp", "La version du build que vous avez essayé d'installer ne convient pas à votre système d'exploitation."},
    {"err_curl_init", "Echec de l'initialisation de la bibliothèque 'curl'."},
    {"err_srcs_empty",
        "Impossible de récupérer les packs car vous n'avez pas indiqué d'où les télécharger."},
    {"err_curl_setup", "Echec de la configuration de la bibliothèque 'curl' pour le téléchargement du pack."},
    {"err_pkg_dwnld",
        "Échec de téléchargement du fichier %s\u00A0:\n"
        "%s"},
    {"err_exec_dpkg_arch_register", "Impossible d'exécuter la commande `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
        "Impossible d'ajouter l'architecture %s. Exécutez manuellement la commande "
        "`/usr/bin/dpkg --add-architecture %s`, puis relancez l'installation ou la mise à niveau."},
    {"err_aptget_update_exec", "La mise à jour du cache apt a échoué."},
    {"err_misfile", "Le fichier %s est introuvable."},
    {"err_mk5check",
        "La somme de contrôle MD5 du fichier %s ne correspond pas à la valeur indiquée dans le fichier de "
        "configuration."},
    {"err_no_apt", "L'utilitaire 'apt' est introuvable sur le système."},
    {"err_debinstall", "Une erreur s'est produite lors de la tentative d'installation des packages."},
    {"err_deb_inst_exec", "Impossible d'exécuter une commande d'installation de packages."},
    {"err_deb_options", "Impossible de transmettre les options d'installation par défaut aux packages."},
    {"err_debconf_exec",
        "Impossible d'exécuter debconf pour transmettre les options d'installation par défaut aux packages."},
    {"err_rmhold", "Impossible de supprimer le pack %s car vous avez demandé au système de ne pas le faire."},
    {"err_downgrade",
        "Une version plus récente du package %s est installée sur votre système.\n"
        "L'installation va s'arrêter.\n"
        " \n"
        "Il semble que vous ayez installé les derniers packages depuis le site de l'éditeur de votre système "
        "d'exploitation.\n"
        "Pour installer correctement les packages du produit, vous devez indiquer au Programme "
        "d'installation de Talvo le référentiel de packages de l'éditeur.\n"
        "Pour ce faire, créez un fichier texte nommé .wendrixrc dans le répertoire /root/ du serveur, et ajoutez-y "
        "la ligne suivante\u00A0:\n"
        "\n"
        "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
        " \n"
        "où vous remplacez <type> par la valeur \"repomd\", <priority> par un nombre de 1 à 999 (999 est la "
        "priorité la plus haute) et <url> par l'URL de la source de mises à jour de l'éditeur.\n"
        "Les valeurs <username> et <password> ne sont requises que si le site de l'éditeur requiert une "
        "authentification.\n"
        "Enregistrez le fichier et quittez l'éditeur de texte.\n"
        "Relancez ensuite le Programme d'installation de Talvo."},
    {"err_hold_replace", "Impossible de remplacer le pack %s car vous avez demandé au système de ne pas le faire."},
    {"err_kernel_depsproblem", "Impossible d'installer le pack du noyau."},
    {"err_inst_rpms_cmd", "Une erreur s'est produite lors de l'installation des packs."},
    {"err_inst_rpms_cmd_exec", "Impossible d'exécuter une commande d'installation de packs."},
    {"err_unkn_pkgtype", "Erreur interne dans Installer, ligne 251 : type de pack inconnu."},
    {"err_rpmtrans_pipe",
        "Impossible d'exécuter une transaction RPM.\n"
        "La création d'un pipe a échoué : %s"},
    {"err_rpmtrans_fork",
        "Impossible d'exécuter une transaction RPM.\n"
        "L'opération fork a échoué : %s"},
    {"err_rpmtrans_noblock",
        "Impossible d'exécuter une transaction RPM.\n"
        "Le passage d'un pipe en mode non bloquant a échoué :\n"
        "%s"},
    {"err_rpmtrans_read",
        "Une erreur s'est produite lors de l'exécution d'une transaction RPM :\n"
        "la lecture depuis un pipe a échoué."},
    {"err_rpmtrans_sig",
        "Une erreur s'est produite lors de l'exécution d'une transaction RPM :\n"
        "un signal non géré a été reçu du système."},
    {"err_rpmtrans_failed", "Une erreur s'est produite pendant l'installation des packs."},
    {"err_prep_group",
        "Impossible d'installer les packs demandés en raison de problèmes de dépendances entre packs."},
    {"err_malfrm_src", "Vous avez indiqué une source supplémentaire incorrecte."},
    {"err_undef_wmode", "Erreur interne dans main, ligne 348 : mode de fonctionnement inconnu."},
    {"err_rel_notfound",
        "La version de révision indiquée n'est pas présente sur le serveur.\n"
        "Pour voir les versions disponibles, exécutez l'utilitaire Programme d'installation de Talvo avec "
        "l'option --show-releases ou la commande 'list'."},
    {"err_rel_notsupp",
        "La version de révision que vous avez sélectionnée n'est pas disponible pour votre système d'exploitation."},
    {"err_no_prod_rel_id_advice",
        "Exécutez le Programme d'installation de Talvo avec l'option --show-releases ou la commande 'list' pour "
        "obtenir la liste des produits et de leurs dernières révisions disponibles pour l'installation. Utilisez "
        "l'option --show-all-releases ou la commande 'list-all' pour obtenir la liste de tous les produits et de "
        "leurs révisions dans la source d'installation."},
    {"err_no_product_id", "La source d'installation n'inclut pas de produit avec l'ID '%s'."},
    {"err_no_release_id", "La source d'installation n'inclut pas de révision avec l'ID '%s' du produit '%s'."},
    {"err_rel_nocurrent",
        "La version actuellement installée du produit avec l'ID '%s' n'est plus disponible dans la source "
        "d'installation.\n"
        "Mettez à niveau vers la prochaine version disponible du produit pour recevoir les mises à jour logicielles."},
    {"err_prod_nocurrent", "Le produit '%s' n'est pas encore installé."},
    {"err_no_command",
        "Aucune option de commande n'a été indiquée.\n"
        "Pour obtenir la liste des options de commande, exécutez l'utilitaire Programme d'installation de Talvo "
        "avec l'option --help-options."},
    {"err_stopped_by_user", "L'installation a été arrêtée à la demande d'un utilisateur. "},
    {"err_kern_inst",
        "L'installation de cette version du produit requiert que vous autorisiez le programme d'installation à "
        "installer le pack du noyau.\n"
        "Pour ce faire, relancez l'installation en exécutant le programme d'installation avec l'option "
        "--allow-kernel-install."},
    {"err_no_space2",
        "Impossible de télécharger le fichier, probablement en raison d'un total insuffisant d'espace disque "
        "libre.\n"},
    {"err_mirr_src", "Indiquez un serveur distant que vous voulez mettre en miroir."},
    {"err_build_notfound",
        "Le build indiqué du produit n'est pas disponible.\n"
        "Indiquez un autre build avec l'option --mirror-os."},
    {"err_mirror_distfiles", "Echec du téléchargement de l'index des distfiles."},
    {"err_rcfile_open", "Impossible de lire le fichier de configuration %s du programme d'installation."},
    {"err_mirror_order",
        "Les options ont été indiquées dans le mauvais ordre.\n"
        "Indiquez d'abord la version de révision avec l'option --select-release-id, puis indiquez les builds à "
        "télécharger avec l'option --mirror-os."},
    {"err_unkn_option",
        "Une option inconnue a été indiquée. Exécutez le Programme d'installation de Talvo avec l'option "
        "\"--help-options\" pour voir les options disponibles dans l'interface à base d'options que vous utilisez."},
    {"err_unkn_arg",
        "Erreur d'analyse de la ligne de commande\u00A0: il ne doit plus y avoir d'arguments après les options.\n"
        "Les arguments suivants ont été trouvés après la dernière option\u00A0:\n"},
    {"err_cmd_override",
        "Une combinaison d'options incorrecte a été indiquée.\n"
        "Les options %s et %s ne peuvent pas être utilisées ensemble.\n"
        "Consultez la page d'aide du programme d'installation pour en savoir plus (exécutez le Programme "
        "d'installation de Talvo avec l'option --help-options)."},
    {"err_bool_val",
        "La valeur incorrecte '%s' a été indiquée pour le paramètre '%s'.\n"
        "Vous ne pouvez utiliser que les valeurs 'yes' ou 'no' avec ce paramètre."},
    {"err_rc_syntax",
        "Erreur de syntaxe dans le fichier de configuration du Programme d'installation de Talvo\u00A0:"},
    {"err_rc_param", "Paramètre inconnu dans le fichier rc\u00A0: "},
    {"err_rc_line",
        "'%s'\n"
        "Toutes les lignes doivent être au format 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
        "'%s'.\n"
        "Le signe égal (=) est absent.\n"
        "Toutes les lignes doivent être au format 'parameter_name=parameter_value'."},
    {"err_rc_value",
        "'%s' - la valeur du paramètre est absente.\n"
        "Toutes les lignes doivent être au format 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs",
        "Une source supplémentaire incorrecte a été indiquée :\n"
        "elle doit comporter 3 ou 5 valeurs séparées par des virgules."},
    {"err_src_args", "Source supplémentaire indiquée de façon incorrecte : '%s'"},
    {"err_src_priority",
        "Une source supplémentaire incorrecte a été indiquée avec l'option --add-source\u00A0:\n"
        "indiquez un niveau de priorité allant de\u00A01 à\u00A0999."},
    {"err_src_xmlblist", "Les options --enable-xml-output et --show-os-list ne peuvent pas être utilisées ensemble."},
    {"err_md5_pre", "Impossible de calculer la somme de contrôle MD5 du fichier %s."},
    {"err_rpmdb_open", "Impossible d'ouvrir la base de données RPM."},
    {"err_pkgopen", "Impossible d'installer le pack %s car l'ouverture du fichier du pack a échoué."},
    {"err_pkgread_rpmts", "Impossible d'installer le pack %s car la lecture de l'en-tête du pack a échoué."},
    {"err_pkg_instadd",
        "Impossible d'installer le pack %s car l'ajout du pack à la transaction RPM a échoué."},
    {"err_rpmtrans_check",
        "Échec de l'installation des packs\u00A0:\n"
        "le Programme d'installation de Talvo n'a pas pu résoudre les dépendances des packs."},
    {"err_rpmtrans_err", "Une erreur s'est produite lors de l'installation des packs."},
    {"err_pkgread", "Impossible de lire le fichier du pack %s."},
    {"err_ungzip_repodata_primary", "Impossible de décompresser le fichier %s :"},
    {"err_repodata_badnumber", "Format de nombre incorrect dans le fichier %s,  %s."},
    {"err_ungzip_repodata_filelist", "Impossible de décompresser le fichier %s :"},
    {"err_repodata_sync",
        "Les fichiers de configuration repodata %s et %s contiennent des listes de packages qui ne correspondent pas."},
    {"err_repodata_sync2",
        "Les fichiers de configuration repodata %s et %s contiennent des listes de packages qui ne correspondent "
        "toujours pas."},
    {"err_repodata_depname",
        "Erreur dans le référentiel repodata '%s'.\n"
        "Un nom de dépendance est absent."},
    {"err_repodata_badcond",
        "Erreur dans le répertoire repodata '%s': condition inconnue '%s' dans la description de la dépendance."},
    {"err_syscache_open", "Le fichier %s n'a pas pu s'ouvrir."},
    {"err_syscache_read", "Impossible de lire une description des packages dans le fichier %s."},
    {"err_no_cm", "Erreur interne dans SourceSysStd, ligne 36 : l'objet ComponentManager est absent."},
    {"err_user_lost", "Vous venez de terminer votre session en appuyant sur Ctrl + D."},
    {"err_bad_keypackages",
        "La compilation de la liste des packs de clés du composant du produit '%s' a échoué."},
    {"err_holdpkgs_list",
        "Des valeurs incorrectes ont été indiquées pour le paramètre HOLD_PACKAGES dans le fichier de "
        "configuration du programme d'installation."},
    {"err_show_pkglist", "Impossible d'afficher la liste des packs."},
    {"err_mkdir", "Echec de la création du répertoire %s : %s"},
    {"err_empty_comp", "Le composant %s ne contient aucun pack."},
    {"err_rmfile2", "Impossible de supprimer le fichier %s : %s"},
    {"err_copy1", "Impossible de copier le fichier %s car ce fichier n'existe pas."},
    {"err_copy2", "Impossible de copier le fichier %s car il existe un répertoire %s, et non le fichier."},
    {"err_copy3", "Impossible de copier le fichier %s vers %s car un fichier portant ce nom existe déjà."},
    {"err_fileread1", "Echec de l'ouverture du fichier %s : %s."},
    {"err_filewrite1", "Echec de l'ouverture du fichier %s en écriture : %s."},
    {"err_fileread2", "Echec de la lecture du fichier %s : %s."},
    {"err_filewrite2", "Echec de l'écriture dans le fichier %s : %s."},
    {"err_deb_initobj", "Erreur interne : type de configurateur système incompatible."},
    {"err_pkginst_up2date", "L'utilitaire up2date n'a pas pu installer les packages requis."},
    {"err_pkginst_up2date_exec", "Impossible de lancer l'utilitaire up2date."},
    {"err_up2date_configure_failed", "La configuration de l'utilitaire up2date a échoué."},
    {"err_yum_not_found", "L'utilitaire Yum n'est pas installé sur votre système."},
    {"err_yum_version_unsupported",
        "Une version non prise en charge de Yum a été détectée (la version 3.2.22 au moins est requise).\n"
        "L'installation va s'arrêter.\n"
        "Installez les dernières mises à jour sur votre système et réessayez."},
    {"err_yum_no_repos", "Aucun référentiel Yum n'est activé. L'installation est impossible."},
    {"err_pkginst_yum", "L'utilitaire Yum n'a pas pu installer les packages requis."},
    {"err_pkginst_yum_exec", "Impossible de lancer l'utilitaire Yum."},
    {"err_installation_stopped", "L'installation va s'arrêter"},
    {"err_installation_stopped_apt_error", "apg-get échoue avec le message suivant\u00A0:"},
    {"err_noquote_closed", "Une valeur entre guillemets n'est pas fermée : le guillemet fermant est absent."},
    {"err_open_missingdir", "Le répertoire %s est introuvable."},
    {"err_prodpkg_read", "Impossible de lire les informations sur les packs du produit."},
    {"err_sysconf_init", "Erreur interne : les fonctions ont été appelées dans un ordre incorrect."},
    {"err_download_mkdir", "Impossible de créer le répertoire %s."},
    {"err_chk_exclusive",
        "Impossible de vérifier si une autre instance du Programme d'installation de Talvo est en cours d'exécution."},
    {"err_not_float_number", "Indiquez un nombre, par exemple 1.5."},
    {"err_not_email", "Veuillez indiquer une adresse mail au format user@example.com"},
    {"err_not_domain", "Veuillez indiquer un nom de domaine au format subdomain.example.com"},
    {"err_not_hostname", "Veuillez indiquer soit un nom de domaine (comme example.com) soit une adresse IP"},
    {"err_not_url", "Veuillez indiquer une URL au format protocol://path."},
    {"err_passwds_missmatch", "Les mots de passe indiqués ne correspondent pas"},
    {"err_file_create", "Impossible de créer le fichier %s"},
    {"err_ssl_strong_recomended",
        "Avertissement\u00A0: nous vous recommandons de vous connecter à l'assistant d'installation Web\n"
        "au moyen d'une connexion sécurisée afin d'éviter que votre mot de passe\n"
        "d'administrateur ne soit intercepté par un tiers. Pour ce faire, exécutez\n"
        "la commande installer_file_name --web-interface --ssl-cert\n"
        "/root/my_server_cert.pem, where /root/my_server_cert.pem dans le chemin d'accès\n"
        "au fichier de certificat SSL que vous utiliserez pour sécuriser les connexions\n"
        "à Talvo. Il doit s'agir soit d'un certificat SSL valide\n"
        "acheté auprès d'une autorité de certification, soit d'un certificat SSL auto-signé.\n"
        "Si vous comprenez les risques de sécurité et ne voulez pas utiliser de connexion\n"
        "sécurisée, exécutez la commande installer_file_name --web-interface --without-ssl.\n"},
    {"err_param_invalid", "Impossible d'appliquer le paramètre '%s' en raison d'une valeur incorrecte ('%s')"},
    {"param_path_not_valid", "Le chemin indiqué n'est pas valide."},
    {"param_path_not_full", "Le chemin indiqué n'est pas complet. Indiquez un chemin complet."},
    {"param_path_not_directory", "Le chemin indiqué n'est pas un répertoire."},
    {"param_path_contains_invalid_characters",
        "Le chemin indiqué contient des caractères non pris en charge. Seuls les caractères de l'alphabet latin "
        "sont pris en charge."},
    {"param_path_not_exists", "Le chemin indiqué n'existe pas."},
    {"param_password_too_short",
        "Le mot de passe indiqué est trop court. Le mot de passe doit comporter au moins %s caractères."},
    {"param_password_too_long",
        "Le mot de passe indiqué est trop long. Le mot de passe ne doit pas dépasser %s caractères."},
    {"param_password_contains_invalid_characters", "Le mot de passe indiqué contient des symboles non pris en charge."},
    {"param_password_validation_failed", "Le mot de passe indiqué n'a pas pu être validé pour une raison inconnue."},
    {"err_prep_actions_failed",
        "Une erreur s'est produite lors de l'exécution des actions PREP de l'installation (consultez le log pour "
        "en savoir plus). L'installation a été annulée."},
    {"err_post_actions_failed",
        "Une erreur s'est produite lors de l'exécution des actions POST de l'installation (consultez le log pour "
        "en savoir plus)."},
    {"err_examine_launch_failed", "Impossible de lancer le script de vérification '%s'."},
    {"err_examine_stopped",
        "\n"
        " Résolvez tous les problèmes détectés et relancez le Programme d'installation de Talvo."},
    {"err_custom_installation_in_non_interactive_mode",
        "--installation-type Custom n'est pas autorisé en mode non interactif. Pour effectuer une installation "
        "personnalisée, utilisez l'option --install-component."},
    {"err_not_root", "Le Programme d'installation de Talvo doit être exécuté avec les privilèges root."},
    {"err_radiogroup_multiselect",
        "Les composants %s et %s appartiennent au même groupe exclusif et ne peuvent pas être sélectionnés en même "
        "temps."},
    {"err_retry_arg", "Argument incorrect pour l'option %s\u00A0: un entier positif est attendu"},
    {"err_no_installed_product", "Aucun produit n'est installé."},
    {"err_ext_catalog_feed_dwnld",
        "Échec du téléchargement du flux du catalogue des extensions depuis l'URL %s\u00A0:\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "Échec de l'analyse du flux du catalogue des extensions\u00A0: %s."},
    {"err_ext_catalog_feed_parse_item",
        "Échec de l'analyse d'un élément du flux du catalogue des extensions\u00A0: %s."},
    {"err_ext_catalog_collect_packages", "Échec de la collecte des packs du catalogue des extensions\u00A0: %s."},
    {"err_cmd_upgrade_no_smth",
        "La commande 'upgrade' requiert une version de révision clairement indiquée. "},
    {"err_cmd_upgrade_no_product",
        "Commencez par ajouter à la ligne de commande l'ID du produit vers lequel vous souhaitez effectuer la mise "
        "à niveau, tiré du tableau ci-dessus ou de la sortie de la commande 'list'."},
    {"err_cmd_upgrade_no_release",
        "Vérifiez que la ligne de commande contient soit l'ID du produit et la version de révision, soit l'ID de "
        "révision. Consultez le tableau ci-dessus ou la sortie de la commande 'list' pour les valeurs possibles."},
    {"err_opt_conflict", "Les options '--%s' et '--%s' ne peuvent pas être indiquées ensemble"},
    {"err_opt_requires", "L'option '--%s' requiert que l'option '--%s' soit également indiquée"},
    {"err_opt_list_requires_exact_release",
        "Les options --presets, --components et --options requièrent une révision exacte, indiquée soit par l'ID "
        "de révision, soit par l'ID du produit et la version"},
    {"err_opt_version_requires_prod_id",
        "Un ID de produit doit être indiqué avec la version '%s' pour désigner une révision"},
    {"err_opt_no_rel_for_version_in_prod_id", "Impossible de trouver la révision de version '%s' du produit '%s'"},
    {"err_opt_no_rel_id", "Impossible de trouver la révision avec l'ID '%s'"},
    {"err_opt_only_prod_id_selector", "Seul le sélecteur d'ID de produit est autorisé pour la commande '%s'."},
    {"err_opt_no_installed_prods",
        "Aucun produit n'est encore installé. Utilisez d'abord la commande 'install' pour en installer un."},
    {"err_opt_panel_only_requires_talvo",
        "L'option --panel-only requiert le sélecteur d'ID de produit '%s', indiqué\u00A0: '%s'"},
    {"err_opt_need_prod_id",
        "Indiquez le produit à modifier en ajoutant un sélecteur d'ID de produit à la ligne de commande. Les "
        "produits suivants sont actuellement installés\u00A0: %s."},
    {"err_opt_unknown_command",
        "Commande inconnue\u00A0: %s\n"
        "Utilisez la commande 'help' sans arguments pour obtenir la liste des commandes disponibles."},
    {"err_opt_parse_add",
        "Exécutez le Programme d'installation de Talvo avec les options \"help %s -v\" pour obtenir des "
        "informations sur les options offertes avec cette commande."},
    {"err_opt_selector_no_match",
        "Le sélecteur '%s' ne correspond à aucun ID de produit, ID de révision, niveau de révision ou version de "
        "révision. "},
    {"err_opt_selector_ambigous", "Le sélecteur '%s' est ambigu. "},
    {"err_opt_selector_use_list",
        "Utilisez la commande 'list' ou 'list-all' pour répertorier les entités connues."},
    {"err_opt_selector_multiple_prod_ids", "Impossible de sélectionner plusieurs produits à la fois\u00A0: %s. "},
    {"err_opt_selector_multiple_rel_ids",
        "Impossible de sélectionner plusieurs ID de révision à la fois\u00A0: %s. "},
    {"err_opt_selector_multiple_versions", "Impossible de sélectionner plusieurs versions à la fois\u00A0: %s. "},
    {"err_opt_selector_rel_id_and_version",
        "Impossible de sélectionner à la fois l'ID de révision '%s' et la version '%s'. "},
    {"err_opt_selector_only_one", "Indiquez-en un seul dans la ligne de commande."},
    {"err_opt_show_options_wo_components", "L'option --show-options s'utilise uniquement avec --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
        "Les options --reinstall-patch (ou --repatch) et --skip-patch s'excluent mutuellement"},
    {"err_opt_int_uninst_wo_rm_everything",
        "L'option --interactive-uninstall s'utilise uniquement avec --remove-everything"},
    {"err_prod_ver_already_installed",
        "La version %s du produit '%s' est déjà installée. Utilisez la commande 'update' pour la mettre à jour ou "
        "la commande 'add' pour installer des composants supplémentaires."},
};

} // namespace

// Passes kTexts as a template argument, not as a call argument, which works because the table is a
// constant with static storage; a local or run-time built array could not be used this way. No
// count is passed and the table has no end marker, so a new entry belongs inside the braces of
// kTexts and needs no change here. The map comes in by non-const reference and is filled in place,
// with nothing returned to report a result. The function keeps no state of its own, so what a call
// leaves behind is found only in the map.
void fillMessages_fr_FR_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
