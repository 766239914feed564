/*
 * Supplies a message map with French texts, held as constant key and text pairs and handed over by
 * the one function with external linkage. The tables are only data: what varies at run time stands
 * in a text as a placeholder, in numbered form such as %1% in the command help, and as %s or %.2f
 * in the progress, wizard and report texts. The plain %s carries no number, so its order in the
 * sentence matters: err_pkg_downgrade names the package, then the target version, then the
 * installed one. Keys and placeholders are the contract with callers, while the wording around
 * them is free to change.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The French general texts: console, wizard, progress, reports and the
// command-line help. UTF-8; beyond ASCII only the no-break space U+00A0 and
// Latin-1 letters.
//
// The administrator is addressed as "vous". French typography puts a space
// before ":", "?" and "!": a no-break space (written \u00A0 here) in the help
// and in the texts that the wizard shows as prompts and notices, a plain space
// elsewhere. A text has the lines and the blanks at its ends of its English
// text, so that what a caller joins to it reads as in English.

namespace {

constexpr MessageEntry kDisplayName[] = {
    {"Wendrix", "Programme d'installation de Talvo"},
};

// The command-line help. The option sections keep the English layout line for
// line (options at four blanks, descriptions from column 26); the French lines
// are not wrapped again and run longer.
constexpr MessageEntry kUsageTexts[] = {
    {"usage_header",
        "Utilisation\u00A0: [OPTIONS] du Programme d'installation\n"
        "\n"
        "Exécutez le Programme d'installation de Talvo sans options pour le démarrer comme un assistant interactif.\n"
        "\n"},
    {"usage_download",
        " Options de téléchargement\u00A0:\n"
        "    --source <URL ou chemin absolu/>\n"
        "                         La source d'installation\u00A0: l'URL d'un miroir de packs ou le\n"
        "                         chemin absolu d'un répertoire qui contient le fichier\n"
        "                         products.inf3 de premier niveau. Par défaut, le Programme\n"
        "                         d'installation de Talvo télécharge les produits depuis le serveur\n"
        "                         officiel de mises à jour de Talvo.\n"
        "\n"
        "                         Valeurs d'exemple\u00A0:\n"
        "                           https://updates.talvo.example/\n"
        "                           /root/orventhal/\n"
        "                           https://updates-win.talvo.example/\n"
        "                           C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <dir>       Le répertoire où sont stockés les packs et les fichiers\n"
        "                         téléchargés. Le répertoire est créé s'il n'existe\n"
        "                         pas encore.\n"
        "\n"
        "                         Valeur d'exemple\u00A0:\n"
        "                           /root/orventhal/\n"
        "\n"
        "    --download-retry-count <nombre>\n"
        "                         Le nombre maximal de nouvelles tentatives d'un téléchargement échoué.\n"
        "                         Le nombre doit être positif.\n"
        "\n"},
    {"usage_proxy",
        " Options du serveur proxy\u00A0:\n"
        "    --proxy-host <host>  Nom de domaine ou adresse IP du serveur proxy HTTP(S).\n"
        "\n"
        "    --proxy-port <port>  Numéro de port du serveur proxy.\n"
        "\n"
        "    --proxy-user <utilisateur/> Définir le nom d'utilisateur pour l'authentification auprès du proxy.\n"
        "\n"
        "    --proxy-password <mot de passe>\n"
        "                         Définir le mot de passe pour l'authentification auprès du proxy.\n"
        "\n"},
    {"usage_selectors",
        " Options de sélection d'un produit et de sa version\u00A0:\n"
        "    --select-product-id <product id>\n"
        "                         Sélectionner le produit auquel s'appliquent les options qui\n"
        "                         suivent. Cette option doit être indiquée avant\n"
        "                         --select-release-id, --select-release-latest et\n"
        "                         --select-release-current.\n"
        "                         Exemple\u00A0: --select-product-id talvo\n"
        "\n"
        "    --select-release-id <ID de révision>\n"
        "                         Sélectionner la révision qui porte l'ID indiqué. Pour voir les\n"
        "                         ID des révisions, utilisez l'option --show-releases ou\n"
        "                         --show-all-releases.\n"
        "                         Exemple\u00A0: --select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest\n"
        "                         Sélectionner la dernière révision du produit qui est\n"
        "                         disponible pour votre système d'exploitation. Les révisions\n"
        "                         d'autres niveaux que ceux sélectionnés ne sont pas prises\n"
        "                         en compte.\n"
        "\n"
        "    --select-release-current\n"
        "                         Sélectionner la révision du produit qui est actuellement\n"
        "                         installée.\n"
        "\n"
        "    --tier <niveaux>     Afficher et sélectionner uniquement les révisions des niveaux\n"
        "                         de révision indiqués. Séparez plusieurs niveaux par des virgules.\n"
        "                         Exemple\u00A0:\n"
        "                           --tier stable,release,testing\n"
        "\n"
        "    --all-versions       Afficher toutes les versions du produit, sans les filtrer par\n"
        "                         niveau de révision. À partir de la version\u00A02.9 du Programme d'installation de Talvo, chaque\n"
        "                         version de produit appartient à un ou plusieurs niveaux. Par\n"
        "                         défaut, seules les dernières versions des niveaux\n"
        "                         \"stable,release,current\" et la version installée\n"
        "                         sont affichées. Utilisez cette option pour voir aussi les autres\n"
        "                         versions.\n"
        "\n"},
    {"usage_install",
        " Options d'installation du produit et des composants\u00A0:\n"
        "    --installation-type <nom du type/>\n"
        "                         Installer le produit avec le type d'installation indiqué, un\n"
        "                         ensemble prédéfini de composants. Un type d'installation\n"
        "                         sélectionne les composants à installer, vous n'avez donc pas\n"
        "                         à les nommer un par un. Pour voir les types d'installation,\n"
        "                         utilisez l'option --show-installation-types.\n"
        "\n"
        "                         Exemples\u00A0:\n"
        "                         1) Installer l'ensemble Typical de composants de la dernière\n"
        "                         révision de Talvo\u00A0:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --installation-type Typical\n"
        "                         2) Installer tous les composants de Talvo\u00A07.4.12\u00A0:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --installation-type Full\n"
        "\n"
        "    --install-component <component id>\n"
        "                         Installer le composant indiqué. Répétez l'option pour\n"
        "                         installer plusieurs composants.\n"
        "\n"
        "                         Exemples\u00A0:\n"
        "                         1) Installer Talvo TALVO_7_4_12 avec les composants\n"
        "                         panel, phpgroup et web-hosting\u00A0:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --install-component panel \\\n"
        "                           --install-component phpgroup \\\n"
        "                           --install-component web-hosting\n"
        "                         2) Ajouter la prise en charge de Java à la révision installée de Talvo\u00A0:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --install-component java\n"
        "\n"
        "    --set-option <setting_name>=<valeur_paramètre/>\n"
        "                         Définir la valeur d'un paramètre d'installation des\n"
        "                         composants installés. Pour voir les paramètres des\n"
        "                         composants et leurs valeurs, utilisez les options\n"
        "                         --show-components et --show-options.\n"
        "\n"},
    {"usage_remove",
        " Options de suppression du produit et des composants\u00A0:\n"
        "    --remove-component <component id>\n"
        "                         Supprimer le composant indiqué du produit installé.\n"
        "                         Répétez l'option pour supprimer plusieurs composants.\n"
        "                         Exemples\u00A0:\n"
        "                         1) Supprimer Horde webmail du Talvo installé\u00A0:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component horde\n"
        "                         2) Remplacer qmail par postfix dans le Talvo installé\u00A0:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  Supprimer le produit avec tous ses composants. Utilisez-la\n"
        "                         avec --select-product-id. Exemple\u00A0:\n"
        "                           --select-product-id talvo --remove-everything\n"
        "                         Important\u00A0: les données des composants supprimés peuvent être\n"
        "                         perdues. Sauvegardez vos données avant de supprimer un produit.\n"
        "\n"},
    {"usage_upgrade",
        " Options de mise à jour et de mise à niveau d'un produit\u00A0:\n"
        "    --upgrade-installed-components\n"
        "                         Mettre à jour les composants installés du produit vers la\n"
        "                         révision sélectionnée, ou les mettre à niveau si la révision\n"
        "                         sélectionnée est plus récente que celle installée. Les composants\n"
        "                         qui ne sont pas installés ne sont pas ajoutés. Utilisez\n"
        "                         --install-component pour les ajouter.\n"
        "                         Exemples\u00A0:\n"
        "                         1) Mettre à jour la révision installée de Talvo\u00A0:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components\n"
        "                         2) Mettre à niveau le Talvo installé vers Talvo\u00A07.4.12 (TALVO_7_4_12)\u00A0:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch    Appliquer de nouveau le dernier correctif du produit, même\n"
        "                         s'il est déjà installé. Utilisez-la lorsque les fichiers\n"
        "                         du correctif ont été endommagés ou modifiés à la main.\n"
        "                         Exemple\u00A0:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_no_warn",
        " Options de suppression des avertissements\u00A0:\n"
        "    --no-space-check     Installer les packs sans vérifier s'il y a\n"
        "                         suffisamment d'espace disque libre.\n"
        "\n"
        "    --skip-components-check\n"
        "                         Ne pas exécuter les scripts qui vérifient les composants et\n"
        "                         l'environnement avant l'installation ou la mise à niveau. Les problèmes\n"
        "                         que les scripts détecteraient peuvent corrompre vos données.\n"
        "                         Utilisez cette option avec prudence, et uniquement si vous savez\n"
        "                         que ces problèmes ne concernent pas votre serveur.\n"
        "\n"},
    {"usage_list",
        " Options de liste des entités disponibles dans la source d'installation\u00A0:\n"
        "    --show-releases      Afficher les dernières révisions des produits qui sont\n"
        "                         disponibles pour l'installation. Utilisez-la avec\n"
        "                         --select-product-id pour n'afficher que les révisions d'un\n"
        "                         seul produit.\n"
        "\n"
        "    --show-all-releases  Afficher toutes les révisions de tous les produits que\n"
        "                         fournit la source d'installation, y compris les révisions\n"
        "                         qui ne sont pas disponibles pour votre système d'exploitation.\n"
        "\n"
        "    --show-os-list       Afficher les systèmes d'exploitation pour lesquels la révision\n"
        "                         sélectionnée est disponible. Utilisez-la avec\n"
        "                         --select-product-id et --select-release-id.\n"
        "\n"
        "    --show-installation-types\n"
        "                         Afficher les types d'installation (ensembles prédéfinis de\n"
        "                         composants) de la révision sélectionnée. Utilisez-la avec\n"
        "                         --select-product-id et l'une des options qui\n"
        "                         sélectionnent une révision, par exemple\u00A0:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --show-installation-types\n"
        "\n"
        "    --show-components    Afficher les composants de la révision sélectionnée et\n"
        "                         indiquer si chacun d'eux est installé. Utilisez-la avec\n"
        "                         --select-product-id et l'une des options qui\n"
        "                         sélectionnent une révision.\n"
        "\n"
        "    --show-options       Afficher les paramètres d'installation des composants.\n"
        "                         Utilisez-la uniquement avec --show-components. Pour modifier un\n"
        "                         paramètre, utilisez l'option --set-option lors de l'installation ou de la mise à jour du produit.\n"
        "\n"
        "    --show-packages      Afficher les packs que l'opération sélectionnée va\n"
        "                         installer, mettre à jour ou supprimer. Ils sont signalés par\n"
        "                         [I], [U] et [R] respectivement. Utilisez-la avec\n"
        "                         les options qui sélectionnent une révision et une opération,\n"
        "                         par exemple\u00A0:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_automation",
        " Options d'interaction avec d'autres logiciels et d'automatisation des mises à jour\u00A0:\n"
        "    --enable-xml-output  Écrire les résultats en XML. Le code de sortie est toujours zéro,\n"
        "                         et les erreurs sont signalées dans la sortie XML.\n"
        "\n"
        "    --query-status       Vérifier si le Programme d'installation de Talvo est en cours d'exécution. Codes de sortie\u00A0:\n"
        "                           0 - le Programme d'installation de Talvo est inactif\n"
        "                           1 - le Programme d'installation de Talvo est en cours d'exécution et occupé\n"
        "                         Avec --enable-xml-output, l'état est écrit\n"
        "                         en XML. L'option ne modifie rien sur le serveur et\n"
        "                         peut être utilisée pendant qu'une autre installation s'exécute.\n"
        "\n"
        "    --check-updates      Vérifier si des mises à jour sont disponibles pour le produit\n"
        "                         sélectionné. Utilisez-la avec --select-product-id.\n"
        "                         L'option convient à une vérification régulière lancée par cron.\n"
        "                         Exemple\u00A0:\n"
        "                           --select-product-id talvo --check-updates \\\n"
        "                           --enable-xml-output\n"
        "\n"
        "    --no-daemon          Ne pas se détacher du terminal quand les résultats sont\n"
        "                         écrits en XML. Par défaut, le Programme d'installation de Talvo avec\n"
        "                         --enable-xml-output poursuit l'installation en\n"
        "                         arrière-plan.\n"
        "\n"},
    {"usage_web",
        " Options de l'interface Web\u00A0:\n"
        "    --web-interface      Démarrer l'interface Web du Programme d'installation de Talvo.\n"
        "\n"
        "    --ssl-cert <file.pem>\n"
        "                         Utiliser le certificat SSL du fichier indiqué pour\n"
        "                         sécuriser les connexions à l'interface Web.\n"
        "\n"
        "    --without-ssl        Autoriser les connexions à l'interface Web sans SSL.\n"
        "                         Votre mot de passe peut alors être intercepté. Nous vous recommandons\n"
        "                         d'utiliser une connexion sécurisée.\n"
        "\n"},
    {"usage_override",
        " Options de remplacement de l'environnement détecté du système d'exploitation\u00A0:\n"
        "    --override-os-name <arg>\n"
        "                         Utiliser le nom de système d'exploitation indiqué au lieu du\n"
        "                         nom détecté. Avec les autres options de cette\n"
        "                         section, elle vous permet de voir les produits qui sont\n"
        "                         disponibles pour un autre système d'exploitation.\n"
        "\n"
        "    --override-os-vendor <arg>\n"
        "                         Utiliser l'éditeur de système d'exploitation indiqué au lieu de\n"
        "                         celui détecté.\n"
        "\n"
        "    --override-os-version <arg>\n"
        "                         Utiliser la version de système d'exploitation indiquée au lieu de\n"
        "                         celle détectée.\n"
        "\n"
        "    --override-os-arch <arg>\n"
        "                         Utiliser l'architecture indiquée au lieu de celle\n"
        "                         détectée.\n"
        "\n"
        "    --override-environment <arg>\n"
        "                         Utiliser l'environnement indiqué au lieu de celui\n"
        "                         détecté. Valeurs possibles\u00A0: 'dedicated', 'kx'.\n"
        "                         Important\u00A0: installer les produits pour un autre\n"
        "                         environnement que celui détecté peut les rendre\n"
        "                         inutilisables.\n"
        "\n"},
    {"usage_console",
        " Options de l'interface console interactive\u00A0:\n"
        "    --no-clear           Ne pas effacer l'écran entre les pages de\n"
        "                         l'assistant.\n"
        "\n"},
    {"usage_feedback",
        " Options de contrôle du feedback\u00A0:\n"
        "    --enable-feedback    Autoriser le Programme d'installation de Talvo à envoyer des informations sur les\n"
        "                         problèmes survenus lors des installations et des mises à niveau\n"
        "                         à l'éditeur de Talvo. Ces informations aident à améliorer\n"
        "                         les produits. Aucune donnée personnelle n'est envoyée. Vous\n"
        "                         pouvez changer votre choix avec --disable-feedback.\n"
        "\n"
        "    --disable-feedback   Ne pas envoyer d'informations sur les problèmes d'installation et\n"
        "                         de mise à niveau. Le Programme d'installation de Talvo retient votre choix\n"
        "                         et ne le redemande pas. Vous pouvez changer votre\n"
        "                         choix à tout moment avec --enable-feedback.\n"
        "\n"},
    {"usage_logging",
        " Options de contrôle du log\u00A0:\n"
        "    --notify-email <email>\n"
        "                         Envoyer un rapport à l'adresse e-mail indiquée quand le\n"
        "                         Programme d'installation de Talvo a terminé.\n"
        "\n"
        "    --truncate-log       Vider le fichier de log à chaque démarrage du Programme d'installation de Talvo.\n"
        "\n"
        "    --separate-log       Utiliser un nouveau fichier de log à chaque démarrage du Programme d'installation.\n"
        "\n"
        "    --debug              Écrire des informations de débogage détaillées dans le fichier\n"
        "                         de log.\n"
        "\n"},
    {"usage_help",
        " Options d'information sur le Programme d'installation de Talvo\u00A0:\n"
        "    --version            Afficher la version du Programme d'installation de Talvo.\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       Afficher cette page d'aide.\n"
        "\n"},
    {"usage_obsolete",
        " Options obsolètes\u00A0:\n"
        "    --disable-talvo-sys-updates\n"
        "                         Ne pas utiliser les serveurs de mises à jour de Talvo pour les mises à jour\n"
        "                         des packs du système d'exploitation. Utiliser à la place les sources\n"
        "                         de mises à jour de l'éditeur de votre système d'exploitation.\n"
        "\n"
        "    --install-everything\n"
        "                         Installer tous les composants du produit. Utilisez plutôt\n"
        "                         '--installation-type Full' lorsque le produit\n"
        "                         fournit le type d'installation 'Full' (Complète).\n"
        "\n"
        "    --mirror-os <id>     Copier le build pour le système d'exploitation indiqué\n"
        "                         de la révision sélectionnée avec --select-release-id dans\n"
        "                         le répertoire cible, afin que ce répertoire puisse servir\n"
        "                         de source d'installation. L'option peut être\n"
        "                         répétée. Nous vous recommandons d'utiliser plutôt l'outil Talvo Mirror\n"
        "                         Setup Tool. Pour en savoir plus, consultez\n"
        "                         https://kb.talvo.example/4104 .\n"
        "\n"
        "    --add-source <type,priority,url[,username,environment variable with password]>\n"
        "                         Ajouter une source de packs du système d'exploitation. Le type\n"
        "                         est repodata (répertoire de données) ou directory (répertoire), et la priorité est un nombre\n"
        "                         de 1 à 999 (999 est la priorité la plus haute). Si la\n"
        "                         source requiert une authentification, indiquez le nom d'utilisateur\n"
        "                         et le nom d'une variable d'environnement qui contient\n"
        "                         le mot de passe. La source est utilisée avec les\n"
        "                         référentiels du produit. Exemple\u00A0:\n"
        "                           --add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "    --show-additional-source-types\n"
        "                         Afficher les types de sources supplémentaires que\n"
        "                         --add-source accepte.\n"
        "\n"
        "    --show-additional-sources\n"
        "                         Afficher les sources supplémentaires configurées dans\n"
        "                         le fichier de configuration et sur la ligne de commande, avec\n"
        "                         leurs types et leurs priorités.\n"
        "\n"
        "    --disable-major-updates\n"
        "                         Ne pas installer les mises à jour majeures en\n"
        "                         mode batch. Ces mises à jour sont signalées et ignorées.\n"
        "\n"
        "    --allow-kernel-install\n"
        "                         Autoriser l'installation du pack du noyau. Une fois\n"
        "                         le noyau installé, vous devez redémarrer le\n"
        "                         serveur. Certaines versions du produit ne peuvent pas être installées\n"
        "                         sans cette option.\n"
        "\n"
        "    --install-system-only\n"
        "                         Installer uniquement les packs du système d'exploitation que\n"
        "                         requiert le produit, sans les composants du produit.\n"
        "                         Utilisez-la pour préparer un serveur à une installation ultérieure.\n"
        "\n"},
    {"usage_end",
        "Consultez 'installer help' pour en savoir plus sur l'interface à base de commandes.\n"
        "Si la commande ci-dessus provoque une erreur, téléchargez la dernière version du Programme\n"
        "d'installation de Talvo depuis https://www.talvo.example/ .\n"},
    {"usage_commands",
        "Utilisation\u00A0: COMMAND [OPTIONS] du Programme d'installation\n"
        "\n"
        "Installe, met à jour ou met à niveau Talvo.\n"
        "Si aucune commande n'est indiquée, le Programme d'installation de Talvo démarre en mode interactif.\n"
        "\n"
        "Commandes\u00A0:\n"
        "    list      Affiche les produits, révisions, composants ou paramètres prédéfinis disponibles.\n"
        "    list-all  Affiche tous les produits et toutes les révisions.\n"
        "    install   Installe un produit.\n"
        "    update    Met à jour un produit installé.\n"
        "    add       Ajoute des composants à un produit installé.\n"
        "    remove    Supprime des composants d'un produit installé.\n"
        "    upgrade   Met à niveau un produit installé.\n"
        "    version   Affiche les informations de version du Programme d'installation de Talvo.\n"
        "    help      Affiche l'aide d'une commande ou la liste de toutes les commandes.\n"
        "\n"
        "Consultez 'installer help COMMAND' pour en savoir plus sur une commande.\n"
        "Consultez 'installer --help-options' pour l'interface étendue à base d'options.\n"},
    {"usage_cmd_prefix", "Utilisation\u00A0: Programme d'installation "},
    {"usage_cmd_version", "Affichez les informations de version du Programme d'installation de Talvo."},
    {"usage_cmd_help", "Affichez l'aide d'une commande ou la liste de toutes les commandes."},
    {"usage_cmd_list_all", "Répertoriez tous les produits et toutes les révisions disponibles dans la source d'installation."},
    {"usage_cmd_list",
        "Répertoriez les entités disponibles pour l'OS actuel\u00A0: produits, révisions, composants ou paramètres "
        "prédéfinis."},
    {"usage_cmd_list_tail",
        "Exemples\u00A0:\n"
        "  Répertorier les produits disponibles\u00A0:\n"
        "    list\n"
        " Répertorier les dernières révisions disponibles de Talvo avec les niveaux par défaut\u00A0:\n"
        "    list %1%\n"
        " Répertorier toutes les révisions disponibles de Talvo\u00A0:\n"
        "    list %1% all\n"
        " Répertorier la dernière révision d'aperçu disponible de Talvo (de niveau 'testing')\u00A0:\n"
        "    list %1% testing\n"
        " Répertorier les composants de Talvo %2% (sélectionné par ID de produit et version)\u00A0:\n"
        "    list %1% %2%\n"
        " Répertorier les paramètres prédéfinis d'installation de Talvo %2% (sélectionné par ID de révision)\u00A0:\n"
        "    list %3% --presets\n"},
    {"usage_cmd_install", "Installez un produit avec un ensemble précis de composants."},
    {"usage_cmd_install_tail",
        "Exemples\u00A0:\n"
        "  Installer l'ensemble recommandé de composants de la dernière révision\n"
        " de Talvo disponible pour tous\u00A0:\n"
        "    install\n"
        " Installer la dernière révision d'aperçu disponible de Talvo\u00A0:\n"
        "    install testing\n"
        " Installer Talvo\u00A0%2% (sélectionné par version)\u00A0:\n"
        "    install %1% %2%\n"
        " Installer l'ensemble complet des composants de Talvo sans la prise en charge de Java ni Horde webmail\n"
        " (la révision est sélectionnée par ID)\u00A0:\n"
        "    install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Mettez à niveau un produit installé."},
    {"usage_cmd_upgrade_tail",
        "Exemples\u00A0:\n"
        "  Mettre à niveau vers Talvo\u00A0%2% (sélectionné par ID de produit et version)\u00A0:\n"
        "    upgrade %1% %2%\n"
        " Mettre à niveau vers Talvo\u00A0%2% (sélectionné par ID de révision)\u00A0:\n"
        "    upgrade %3%\n"
        " Mettre à niveau vers la dernière révision stable disponible de Talvo\u00A0:\n"
        "    upgrade %1% stable\n"},
    {"usage_cmd_update", "Mettez à jour un produit installé et appliquez la dernière version du correctif."},
    {"usage_cmd_update_tail",
        "Exemples\u00A0:\n"
        "  Installer les dernières mises à jour disponibles de tous les produits installés\u00A0:\n"
        "    update\n"
        " Mettre à jour l'installation de Talvo et appliquer la dernière version du correctif\u00A0:\n"
        "    update %1%\n"
        " Mettre à jour Talvo et réinstaller la dernière version du correctif\u00A0:\n"
        "    update %1% --repatch\n"
        " Installer uniquement les mises à jour de Talvo, sans mettre à jour les autres services gérés par Talvo\n"
        " si possible (uniquement pour le produit '%1%')\u00A0:\n"
        "    update --panel-only\n"},
    {"usage_cmd_add", "Ajoutez des composants à un produit installé."},
    {"usage_cmd_remove", "Supprimez les composants d'un produit installé."},
    {"usage_cmd_add_remove_tail", "PRODUCT (PRODUIT) doit être indiqué sauf si un seul est installé.\n"},
    {"usage_selector",
        "Chaque SELECTOR est l'un des éléments suivants\u00A0:\n"
        "  ID produit,       e.g. '%1%'\n"
        "  niveau de révision,     par ex. 'stable' ou 'all' (tout) pour aucun filtre de niveau\n"
        "  version de révision,  par ex. '%2%'\n"
        "  ID de révision,       par ex. '%3%'\n"
        "\n"
        "Utilisez la commande 'list' pour identifier les sélecteurs valides.\n"},
    {"usage_components",
        "Les options qui acceptent COMPONENTS prennent plusieurs valeurs.\n"
        "Tous les exemples suivants sont valides\u00A0:\n"
        "  --components postfix --components dovecot\n"
        "  --components postfix dovecot\n"
        "  --components postfix,dovecot\n"},
    {"usage_product",
        "PRODUCT est un sélecteur d'ID de produit, par ex. '%1%'.\n"
        "Utilisez la commande 'list' pour identifier les ID produit valides.\n"},
    {"usage_verbose",
        "Pour voir la liste complète des options disponibles, ajoutez '--verbose' ou '-v' à la ligne de commande."},
    {"usage_hdr_command_opts", "Options de la commande"},
    {"usage_hdr_general_opts", "Options générales"},
    {"usage_hdr_download_opts", "Options de téléchargement"},
    {"usage_hdr_proxy_opts", "Options du proxy"},
    {"usage_hdr_patch_opts", "Options des correctifs"},
    {"usage_hdr_skip_opts", "Options de désactivation de certains comportements"},
    {"usage_hdr_env_opts", "Options de remplacement de l'environnement détecté du système d'exploitation"},
    {"usage_opt_source",
        "Source d'installation : l'URL d'un miroir ou le chemin absolu d'un répertoire contenant le fichier "
        "products.inf3 de premier niveau"},
    {"usage_opt_target", "Répertoire de stockage des fichiers téléchargés temporaires"},
    {"usage_opt_tries", "Nombre maximal de nouvelles tentatives des téléchargements"},
    {"usage_opt_ext", "URL du point d'accès du catalogue des extensions de Talvo"},
    {"usage_opt_proxy_host", "Nom de domaine ou adresse IP du serveur proxy HTTP(S)"},
    {"usage_opt_proxy_port", "Numéro de port du serveur proxy"},
    {"usage_opt_proxy_user", "Nom d'utilisateur du serveur proxy"},
    {"usage_opt_proxy_pass", "Mot de passe de l'utilisateur du serveur proxy"},
    {"usage_opt_repatch", "Forcer une nouvelle application de la dernière version du correctif"},
    {"usage_opt_skip_patch", "Ne pas appliquer le correctif"},
    {"usage_opt_skip_examine", "Ne pas exécuter les scripts de validation de l'environnement et de l'état du produit"},
    {"usage_opt_skip_gpg", "Ne pas vérifier les signatures GPG des packs"},
    {"usage_opt_skip_cleanup", "Ne pas nettoyer les référentiels de packs à la sortie"},
    {"usage_opt_no_self_upgrade",
        "Ne pas autoriser le Programme d'installation de Talvo à se mettre à niveau ou à revenir à une version "
        "antérieure"},
    {"usage_opt_help", "Afficher ce message d'aide"},
    {"usage_opt_xml",
        "Formater la sortie en XML. Dans ce mode, le code de sortie est toujours zéro et toutes les erreurs sont "
        "signalées dans le XML"},
    {"usage_opt_debug", "Rendre le fichier de log le plus détaillé possible"},
    {"usage_opt_truncate_log", "Vider le fichier de log à chaque démarrage du Programme d'installation de Talvo"},
    {"usage_opt_separate_log", "Utiliser un nouveau fichier de log à chaque démarrage du Programme d'installation de Talvo"},
    {"usage_opt_email",
        "Adresse e-mail à laquelle envoyer un rapport quand le Programme d'installation de Talvo a terminé"},
    {"usage_opt_verbose", "Rendre le message d'aide plus détaillé"},
    {"usage_opt_completion",
        "Produire la liste des options lisible par une machine au lieu du message d'aide d'une commande"},
    {"usage_opt_override_os_name", "Remplacer le nom détecté du système d'exploitation"},
    {"usage_opt_override_os_vendor", "Remplacer l'éditeur détecté du système d'exploitation"},
    {"usage_opt_override_os_version", "Remplacer la version détectée du système d'exploitation"},
    {"usage_opt_override_os_arch", "Remplacer l'architecture détectée du système d'exploitation"},
    {"usage_opt_override_env", "Remplacer l'environnement détecté (valeurs possibles\u00A0: 'dedicated', 'kx')."},
    {"usage_opt_list_presets", "Afficher les noms des paramètres prédéfinis d'installation disponibles"},
    {"usage_opt_list_components", "Afficher les composants disponibles et leur état d'installation"},
    {"usage_opt_list_options", "Afficher les paramètres d'installation disponibles de chaque composant"},
    {"usage_opt_dry_run",
        "Cela n'effectue pas réellement l'opération. Au lieu de cela, cela affiche les packs qui seront installés, "
        "mis à jour ou supprimés, signalés respectivement par les lettres [I], [U] et [R]."},
    {"usage_opt_install_preset",
        "Installer un ensemble prédéfini de composants. Utilisez la commande 'list' avec l'option '--presets' pour "
        "voir les paramètres prédéfinis disponibles"},
    {"usage_opt_install_with", "Ajouter des composants aux paramètres prédéfinis sélectionnés"},
    {"usage_opt_install_without", "Retirer des composants des paramètres prédéfinis sélectionnés"},
    {"usage_opt_install_components", "Installer les composants indiqués."},
    {"usage_opt_install_options",
        "Modifier les paramètres des composants du produit. Utilisez la commande 'list' avec l'option '--options' "
        "pour voir les paramètres disponibles"},
    {"usage_opt_addremove_components", "Ajouter ou supprimer les composants indiqués"},
};

// Progress, status, wizard, report and notice texts.
constexpr MessageEntry kTexts[] = {
    {"download_file", "Téléchargement du fichier "},
    {"download_total_progress", "(%s sur %s) "},
    {"download_retry_progress", " (nouvel essai %s sur %s)"},
    {"download_completed", "terminé."},
    {"download_done", "est terminé."},
    {"download_retry", "%s. Nouvel essai dans %s\u00A0seconde(s)..."},
    {"download_all_done", "Tous les fichiers ont été téléchargés."},
    {"mu_patching_file", "Application du correctif au fichier "},
    {"mu_executing", "Exécution     "},
    {"mu_total_progress", "(%s sur %s) "},
    {"mu_all_done", "Tous les correctifs ont été appliqués."},
    {"progress_stage_init", "Le Programme d'installation de Talvo a démarré."},
    {"progress_stage_prep", "Préparation du système"},
    {"progress_stage_resolv", "Résolution du pack"},
    {"progress_stage_download", "Téléchargement des packs"},
    {"process_update_yum", "Tentative de mise à jour de l'utilitaire Yum..."},
    {"process_install_patches", "Installation des correctifs..."},
    {"process_patches_installed", "Les patchs ont été installés."},
    {"process_collecting_error_details", "Collecte des détails de l'erreur dans le fichier de log..."},
    {"dpkg_register_new_arch", "Enregistrement de la prise en charge de l'architecture %s"},
    {"process_apt_get_update", "Synchronisation des fichiers d'index des packages APT de Debian..."},
    {"question_continue", "Voulez-vous continuer ?"},
    {"examine_presetup", "Vérification des composants avant la mise à jour"},
    {"examine_postsetup", "Vérification des composants après la mise à jour"},
    {"examine_perform", "Lancement des vérificateurs de composants..."},
    {"examine_unpassed", "La validation des composants a détecté au moins un problème important :"},
    {"examine_skip_yesno",
        "Poursuivre l'installation ou la mise à niveau sans résoudre les problèmes\n"
        "détectés peut corrompre vos données.\n"},
    {"check_system_packages", "Recherche des packages installés... "},
    {"read_system_packages", "Récupération des informations sur les packages installés... "},
    {"hostname_check_failed",
        "Votre nom d'hôte doit se résoudre en l'adresse IP correcte de votre serveur, sauf si vous utilisez "
        "la traduction d'adresses réseau (NAT).\n"
        "\n"
        "Quittez le Programme d'installation de Talvo, corrigez le problème de résolution du nom d'hôte,\n"
        "puis relancez l'installation.\n"
        "Vous pouvez ignorer la vérification du nom d'hôte et poursuivre l'installation, mais\n"
        "dans ce cas, le Programme d'installation ne peut pas garantir la réussite de l'installation.\n"},
    {"status_not_locked", "Le Programme d'installation de Talvo n'est pas en cours d'exécution."},
    {"status_locked_by_another", "L'opération de mise à jour a été verrouillée par un autre processus de mise à jour."},
    {"status_daemon_launched", "Le daemon du Programme d'installation de Talvo a été lancé."},
    {"status_busy", "Une autre instance du Programme d'installation de Talvo est déjà en cours d'exécution."},
    {"error_sys_stable", "Tous les packs n'ont pas été installés."},
    {"error_sys_unsure",
        "Attention ! Tous les packs n'ont pas été installés.\n"
        "Vérifiez que les services de votre système fonctionnent."},
    {"error_sys_broken", "Attention ! Votre logiciel risque de ne plus fonctionner."},
    {"error_rep_again", "Essayez d'installer de nouveau les packs plus tard."},
    {"error_supp_none", "Résolvez ce problème et essayez d'installer de nouveau les packs."},
    {"error_supp_maybe",
        "Résolvez ce problème et essayez d'installer de nouveau les packs.\n"
        "Si vous ne pouvez pas résoudre le problème vous-même, contactez le support technique du produit."},
    {"error_supp_need", "Contactez le support technique du produit."},
    {"error_supp_contacts",
        "Vous pouvez contacter le support technique des manières suivantes :\n"
        "\n"},
    {"error_supp_contacts_form",
        "- Envoyez une demande au moyen du formulaire en ligne à l'adresse\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- Envoyez un e-mail à\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- Appelez le \n"
        "    %s\n"
        "\n"},
    {"wizard_current_settings", "Les paramètres actuels sont :"},
    {"wizard_no_item_num", "Il n'y a aucun élément avec ce numéro dans la liste."},
    {"wizard_no_such_file", "Le fichier indiqué n'existe pas. Tapez le chemin d'un fichier existant."},
    {"yesno_retry", "Taper Y pour oui ou N pour Non"},
    {"message_press_enter", "(appuyez sur Entrée pour continuer)"},
    {"releases_reporter_no_updates",
        "Il n'y a aucune mise à jour. Vous avez les dernières versions des composants installés."},
    {"releases_reporter_list_empty", "Il n'y a aucune version de produit adaptée."},
    {"components_allready_installed",
        "Vous avez déjà la dernière version du ou des produits et tous les composants sélectionnés\n"
        "installés. L'installation va s'arrêter."},
    {"kernel_in_install_list", "L'installation du nouveau noyau est requise.\n"},
    {"kernel_update_question",
        "Voulez-vous installer le nouveau noyau du système ?\n"
        "Vous devrez redémarrer votre système après l'installation du nouveau noyau."},
    {"system_native_pkg_managers_disabled",
        "L'utilisation des gestionnaires de packages natifs (comme yum et zypper) n'est pas prise en charge\n"
        "par le produit en cours d'installation.\n"},
    {"wizard_legend_header", "Actions disponibles\u00A0:"},
    {"wizard_legend_f_forward", "(F) Avancer"},
    {"wizard_legend_b_back", "(B) Précédent"},
    {"wizard_legend_q_quit", "(Q) Annuler l'installation"},
    {"wizard_legend_s_advanced_settings", "(S) Voir les paramètres avancés"},
    {"wizard_legend_a_select_all", "(A) Sélectionner tout"},
    {"wizard_legend_d_deselect_all", "(D) Désélectionner tout"},
    {"wizard_legend_f_forward_specify_params", "(F) Avancer et définir les paramètres de tous les composants"},
    {"wizard_legend_f_forward_skip_params", "(F) Avancer sans définir les paramètres"},
    {"wizard_legend_u_specify_undefined_params", "(U) Avancer et définir uniquement les paramètres non définis"},
    {"wizard_legend_r_redefine_params_all", "(R) Redéfinir les paramètres de tous les composants"},
    {"wizard_legend_r_redefine_params_one", "(R) Redéfinir les valeurs que je viens de saisir"},
    {"wizard_legend_s_show_packages", "(S) Afficher la liste des packs"},
    {"wizard_prompt_action", "Sélectionner une action"},
    {"wizard_prompt_action_retry", "Tapez l'un des caractères de la légende ci-dessus"},
    {"wizard_prompt_action_or_number", "Sélectionner une action ou un nombre"},
    {"wizard_prompt_action_or_number_retry", "Tapez un nombre ou le caractère d'une action de la légende ci-dessus"},
    {"wizard_prompt_number", "Sélectionner un nombre"},
    {"wizard_prompt_number_retry", "Tapez un nombre de la liste ci-dessus pour sélectionner un élément"},
    {"hello_page_hdr",
        "L'assistant d'installation et de mise à niveau de Talvo vous guidera tout au long\n"
        "du processus d'installation ou de mise à niveau."},
    {"hello_page_body",
        "------ IMPORTANT ------\n"
        "\n"
        "* Les nouvelles installations du ou des produits doivent être effectuées uniquement sur des serveurs vierges.\n"
        "\n"
        "* Avant de mettre Talvo à niveau, veillez à sauvegarder vos données.\n"
        "\n"
        "* En utilisant cet assistant, vous acceptez les conditions décrites à l'adresse\n"
        "  https://www.talvo.example/legal/terms/ ainsi que celles du\n"
        "  contrat de licence utilisateur final de Talvo.\n"},
    {"source_product_source", " Installer les produits depuis\u00A0: "},
    {"source_target_dir", " Stocker les fichiers téléchargés dans\u00A0: "},
    {"source_from_talvo", "Serveur officiel de mises à jour de Talvo"},
    {"source_from_network", "autre site du réseau"},
    {"source_from_local", "support local"},
    {"proxy_no_proxy", " Ne pas utiliser de serveur proxy"},
    {"proxy_proxy_host", " Utiliser le proxy à l'adresse (host:port) "},
    {"proxy_no_auth", " Le serveur proxy ne requiert pas d'authentification"},
    {"proxy_auth", " S'authentifier auprès du serveur proxy en tant qu'utilisateur "},
    {"settings_download_retries", " Nombre maximal de nouvelles tentatives de téléchargement : "},
    {"settings_page_hdr", "Paramètres avancés"},
    {"settings_page_body",
        "Ces paramètres (emplacement des packs de distribution du produit, stockage des fichiers\n"
        "téléchargés, paramètres du proxy, paramètres de téléchargement) peuvent être indiqués\n"
        "par les arguments de la ligne de commande ou par le fichier de configuration.\n"
        "\n"
        " Ligne de commande               | Fichier de configuration         | Résumé\n"
        " ---------------------------+----------------------------+---------------------\n"
        " --source <URL ou chemin/>     | SOURCE = <URL ou chemin/>     | source d'installation\n"
        " --target <dir>             | TARGET = <dir>             | répertoire des téléchargements\n"
        " --proxy-host <host>        | PROXY_HOST = <host>        | domaine ou IP du proxy\n"
        " --proxy-port <port>        | PROXY_PORT = <port>        | numéro de port du proxy\n"
        " --proxy-user <utilisateur/>        | PROXY_USER = <utilisateur/>        | utilisateur du proxy\n"
        " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | mot de passe de l'utilisateur du proxy\n"
        " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | nouvelles tentatives max.\n"
        "\n"
        "Pour modifier ces paramètres, vous devez quitter le Programme d'installation et le relancer\n"
        "avec les nouveaux paramètres. Pour en savoir plus sur les options de la ligne de commande,\n"
        "exécutez le Programme d'installation avec l'option '--help-options'.\n"},
    {"settings_page_cfg", "Emplacement du fichier de configuration du Programme d'installation\u00A0: "},
    {"question_show_settings",
        "Ceci peut être dû à un problème de la source d'installation, de votre connexion ou des paramètres "
        "du Programme d'installation.\n"
        "Le Programme d'installation va quitter en raison d'une erreur irrécupérable.\n"
        "Voulez-vous voir les paramètres actuels du Programme d'installation et comment les modifier\u00A0?"},
    {"releases_page_hdr", "Sélectionner les produits et leurs versions à installer"},
    {"releases_page_body", "Les versions de produit suivantes sont disponibles :"},
    {"releases_no_avail",
        "L'installation va s'arrêter car votre système d'exploitation\n"
        "\"%s\" n'est pas pris en charge.\n"
        "\n"
        "Consultez les notes de version de Talvo pour la liste complète\n"
        "des systèmes d'exploitation pris en charge.\n"},
    {"releases_no_selected", "Vous n'avez sélectionné aucune version de produit."},
    {"releases_upgrade_request1", "La version du produit est "},
    {"releases_upgrade_request2", " déjà installée. Voulez-vous la mettre à jour ?"},
    {"insttypes_page_hdr", "Sélectionner le type d'installation"},
    {"insttypes_page_hdr1", "Sélectionner le type d'installation de %s"},
    {"insttypes_page_body", "Pour sélectionner un produit ou un type d'installation, tapez le numéro correspondant :"},
    {"components_page_hdr", "Type d'installation"},
    {"components_page_hdr1", "Liste des composants principaux pour "},
    {"components_page_body1", "Pour voir ou modifier les composants d'un produit, tapez le numéro du produit :"},
    {"components_page_body2", "Sélectionnez les composants de %s que vous voulez installer :"},
    {"components_page_body3", "Sélectionnez les composants du groupe que vous voulez installer :"},
    {"components_page_num_selected", "%s sur %s composants sélectionnés"},
    {"components_page_bottom_toggle_components", "Entrez un nombre pour basculer l'état d'un composant."},
    {"components_page_bottom_toggle_groups",
        "Entrez un nombre pour basculer sur le composant voulu ou voir le groupe (marqué par <+>)."},
    {"components_toggle_also", "Pour changer l'état de ce composant, vous devez aussi"},
    {"components_install_also", "installer ou mettre à niveau les composants suivants\u00A0: "},
    {"components_remove_also", "supprimer les composants suivants\u00A0: "},
    {"components_unmark_also", "désélectionner les composants suivants\u00A0: "},
    {"components_install_remove_them", "Voulez-vous le faire ?"},
    {"components_atleast_one", "Vous devez sélectionner au moins un composant."},
    {"components_deny_implicit_remove",
        "Pour supprimer ce composant, vous devez d'abord supprimer les composants qui ne peuvent pas être "
        "supprimés implicitement\u00A0: "},
    {"need_also_message",
        "Les composants que vous avez sélectionnés nécessitent l'installation de packs des composants suivants : \n"},
    {"need_also_remove_message",
        "Les composants que vous avez sélectionnés nécessitent la suppression de packs des composants "
        "suivants\u00A0: \n"},
    {"options_page_hdr", "Définition des paramètres des composants"},
    {"options_page_body1",
        " composants sélectionnés pour l'installation requièrent la définition de certains paramètres.\n"},
    {"options_page_body2", "Les paramètres de %s composants doivent être définis.\n"},
    {"options_page_body3", "Les paramètres de ces composants ne sont pas encore définis.\n"},
    {"options_page_body4", "Tous les paramètres requis de ces composants sont définis.\n"},
    {"options_page_body5",
        "\n"
        "Composant '%s'\u00A0: tous les paramètres requis ont été définis.\n"},
    {"packages_page_hdr", "Préparation du système pour l'installation du produit"},
    {"packages_page_body_install",
        "%s\u00A0packs sont requis pour le bon fonctionnement du produit\n"
        "et sont introuvables sur votre système.\n"},
    {"packages_page_body_upgrade",
        "%s\u00A0packs doivent être mis à niveau\n"
        "pour installer le produit.\n"},
    {"packages_page_body_remove", "%s\u00A0ont été installés mais seront supprimés.\n"},
    {"packages_install_kernel",
        "Attention ! Un nouveau noyau va être installé. Vous devrez redémarrer votre système\n"
        "après l'installation."},
    {"packages_no_reqpackages",
        "Aucun pack supplémentaire n'est requis pour l'installation des composants sélectionnés."},
    {"diskspace_page_hdr", "Détermination de l'espace disque libre"},
    {"diskspace_page_required_in_dirs", "L'espace disque suivant est requis dans les répertoires :\n"},
    {"diskspace_page_total_required", "Total requis : %.2f Mo, disponible : %.2f Mo.\n"},
    {"diskspace_page_need_free", "Vous devez libérer %.2f Mo.\n"},
    {"diskspace_page_dir_required", "%s : %.2f Mo.\n"},
    {"install_start", "Application des changements dans le système"},
    {"install_remove", "Suppression du pack "},
    {"install_install_package", "Installation du pack "},
    {"install_ok", "Les changements ont été appliqués."},
    {"install_again",
        "Remarque\u00A0: un nouveau build du produit a été publié pendant que le Programme d'installation de Talvo "
        "installait les packs.\n"
        "Souhaitez-vous l'installer ?"},
    {"err_get_free_space", "ATTENTION : impossible de déterminer l'espace disque libre : "},
    {"err_send_mail", "Attention\u00A0! Échec de l'envoi du rapport d'installation par e-mail."},
    {"err_read_prodsinfo", "Erreur ! Impossible de lire les informations sur le produit dans le fichier "},
    {"checking_comps_status", "Détection des composants installés du produit."},
    {"err_set_proxyvar", "Attention ! Impossible de définir la variable d'environnement http_proxy."},
    {"checking_deps", "Vérification de la résolution des dépendances des packs."},
    {"installling_pkgs", "Installation des packs"},
    {"searching_need_pkgs", "Détermination des packs à installer."},
    {"installing_pkglist", "Installation des packs suivants :"},
    {"err_apt_reference",
        "Avertissement\u00A0: le fichier de configuration du Programme d'installation de Talvo contient une référence\n"
        "incorrecte au référentiel de packages APT. Ce référentiel ne sera donc pas mis en miroir."},
    {"warn_deprecated_option",
        "Avertissement\u00A0: l'option de ligne de commande ou du fichier de configuration '%s' est obsolète."},
    {"err_chk_md5", "Impossible de calculer la somme de contrôle du fichier "},
    {"new_build_avail", "Attention ! Un nouveau build du produit est disponible sur le serveur."},
    {"read_dir_pkglist", "Lecture de la liste des packages du répertoire "},
    {"read_dir_pkginfo", "Lecture des informations sur les packages du répertoire %s..."},
    {"err_no_pagers", "Attention ! Ni l'utilitaire 'less' ni l'utilitaire 'more' n'ont été trouvés."},
    {"ignored_hostname_chk",
        "Attention ! La recherche du nom d'hôte a échoué :\n"
        "%s\n"
        "Votre nom d'hôte doit se résoudre en l'adresse IP correcte de votre serveur, sauf si vous utilisez la traduction d'adresses réseau (NAT).\n"
        "Le programme d'installation va poursuivre l'installation sans vérifier le nom d'hôte,\n"
        "mais il est possible que le produit ne soit pas installé correctement.\n"},
    {"added_comps_by_deps",
        "Les composants suivants vont être installés car ils sont requis par les composants que vous avez "
        "sélectionnés :"},
    {"removed_comps_by_deps",
        "Les composants suivants vont être supprimés car ils sont en conflit avec les composants que vous avez "
        "sélectionnés pour l'installation ou requièrent les composants que vous avez sélectionnés pour la "
        "suppression\u00A0:"},
    {"err_dep_from_pkg_unresolved",
        "%s : aucune solution adaptée n'a été trouvée\n"
        "pour la dépendance \"%s\".\n"},
    {"err_pkg_downgrade",
        "Impossible de rétrograder le package '%s' vers la version %s :\n"
        "  la version %s est actuellement installée."},
    {"err_pkg_clash", "Les packages \"%s\" et \"%s\" ne peuvent pas être installés en même temps"},
    {"err_pkg_fileconfl", "en raison du conflit avec le fichier \"%s\""},
    {"err_pkg_depconfl", "car \"%s\" est en conflit avec \"%s\"."},
    {"pkg_select_reason", "Le package \"%s\" a été choisi en raison des dépendances suivantes :"},
    {"pkg_select_depend", "    \"%s\" de \"%s\""},
    {"deps_report_head", "Les éléments suivants ont pu provoquer l'échec de l'installation :"},
    {"deps_long_report",
        "D'autres problèmes ont également été rencontrés. Pour en savoir plus,\n"
        "consultez le fichier de log : %s.\n"},
    {"warn_apt_cdrom_in_source",
        "Avertissement\u00A0: des sources CD/DVD ont été détectées dans la liste des sources APT.\n"
        "Le Programme d'installation de Talvo risque de se bloquer quand APT essaiera d'installer quelque chose "
        "depuis le CD/DVD."},
    {"select_item_number", "Pour sélectionner un élément, tapez le numéro correspondant"},
    {"retype_password", "Retapez le mot de passe : "},
    {"user_canceled", "Interrompu par l'utilisateur"},
    {"not_canceled_yet", "Impossible d'arrêter le processus en arrière-plan. La tâche est en cours."},
    {"goto_webinterface_url",
        "\n"
        "L'interface Web est maintenant démarrée.\n"
        "  Ouvrez %s dans votre navigateur Web.\n"
        "\n"},
    {"webinterface_exit_by_timeout",
        " Le Programme d'installation de Talvo a été fermé après une longue période d'inactivité."},
    {"major_updates_skipped",
        "Les mises à jour disponibles n'ont pas été installées car ce sont des mises à jour majeures, et\n"
        "l'installation de ces mises à jour en mode batch est interdite par l'option actuellement appliquée\n"
        " --disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
        "La fonction de mise en miroir pourrait être supprimée des futures versions du Programme d'installation de Talvo.\n"
        "Consultez https://kb.talvo.example/fr/4101 pour savoir comment\n"
        "configurer des miroirs à l'aide de l'utilitaire rsync."},
    {"ask_customer_feedback",
        "Voulez-vous aider Talvo à améliorer ses produits en envoyant des informations \n"
        "sur les problèmes survenus, y compris lors de l'installation et de la mise à niveau\u00A0?"},
    {"press_enter_to_exit", "Appuyez sur ENTRÉE pour quitter ..."},
    {"confirm_reinstallation_of_old_patch", "Voulez-vous réinstaller un ancien correctif\u00A0?"},
    {"warning_old_patch_is_not_reinstalled",
        "Attention\u00A0: vous avez installé un correctif plus récent que celui disponible dans la source "
        "d'installation sélectionnée. Réinstaller ou ne pas installer le correctif disponible lors de la mise à jour "
        "des composants du produit peut endommager l'installation du produit. Pour que le produit fonctionne après "
        "la mise à jour, indiquez une source d'installation avec les derniers correctifs (par exemple, la source "
        "officielle). Il est recommandé d'annuler l'installation et de passer à une source d'installation avec les "
        "dernières mises à jour."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
        "Vous pouvez utiliser '%s' pour forcer la réinstallation de l'ancien correctif."},
    {"upgrade_from_not_supported_versions",
        "Vous pouvez mettre à niveau %s uniquement vers %s ou une version antérieure. Pour mettre à niveau vers la "
        "dernière version, consultez l'article suivant\u00A0: %s"},
    {"os_win2003_not_supported",
        "Windows Server\u00A02003 n'est plus pris en charge par Talvo. Nous vous recommandons d'utiliser des versions "
        "plus récentes du système d'exploitation conformément à notre politique de cycle de vie "
        "(https://kb.talvo.example/fr/4102)."},
    {"os_win2008_not_supported_product_installed",
        "Windows Server\u00A02008 n'est plus pris en charge par Talvo. Nous vous recommandons d'utiliser des versions "
        "plus récentes du système d'exploitation conformément à notre politique de cycle de vie "
        "(https://kb.talvo.example/fr/4102). Consultez le guide de migration (https://kb.talvo.example/fr/4103)."},
    {"os_win2008_not_supported_product_not_installed",
        "Windows Server\u00A02008 n'est plus pris en charge par Talvo. Nous vous recommandons d'utiliser des versions "
        "plus récentes du système d'exploitation conformément à notre politique de cycle de vie "
        "(https://kb.talvo.example/fr/4102)."},
    {"download_ext_catalog_feed", "Téléchargement du flux du catalogue des extensions..."},
    {"comps_no_options", "Aucun des composants n'a de paramètres d'installation."},
};

} // namespace

// The tables go in as template arguments, not as run-time arguments, which works because they are
// constants at namespace scope with static storage; a local array could not be named here. A
// further table has to be added to this list as well, since defining it above does not put its
// texts into the map. The map belongs to the caller and is changed through the reference, with
// nothing returned. This function stays outside the unnamed namespace so that other translation
// units can link to it, while the table names remain private and can be reused elsewhere without a
// clash.
void fillMessages_fr_FR_general(MessageMap& m) { fillFromTables<kDisplayName, kUsageTexts, kTexts>(m); }
