/*
 * Supplies the Spanish wording for a message map, as two constant tables that pair a lookup key
 * with its text. One table holds the command-line help, the other the texts shown while the
 * installer runs, and a single function at the end hands both to the map it is given. The help
 * texts mark values with numbers, so a sentence may reorder or repeat them: '%1%' stands for a
 * product ID, '%2%' for a version, '%3%' for a release ID. The run-time texts use printf-style
 * marks such as %s and %.2f, which carry no number, so a reworded sentence must keep their count,
 * type and order.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Spanish general texts: console, wizard, progress, reports and the
// command-line help. UTF-8, as the build's execution character set is;
// beyond ASCII only Latin-1 letters and marks.
//
// The administrator is addressed with "usted" verb forms; questions and
// exclamations open with their inverted marks. A text has the lines and the
// blanks at its ends of its English text, so that what a caller joins to it
// reads as in English; the keys that nothing looks up stay English.

namespace {

// The command-line help. The legacy help sections keep the English layout
// line for line (options at four blanks, descriptions from column 26); the
// Spanish lines are not wrapped again and run longer.
constexpr MessageEntry kUsageTexts[] = {
    {"usage_header",
        "Uso: installer [OPTIONS]\n"
        "\n"
        "Ejecute Talvo Installer sin opciones para iniciarlo como asistente interactivo.\n"
        "\n"},
    {"usage_download",
        " Opciones de descarga:\n"
        "    --source <URL o ruta absoluta>\n"
        "                         El origen de la instalación: la URL de un mirror de paquetes o\n"
        "                         una ruta absoluta a un directorio que contenga el archivo\n"
        "                         products.inf3 de nivel superior. De forma predeterminada, Talvo\n"
        "                         Installer descarga los productos desde el servidor oficial de\n"
        "                         actualizaciones de Talvo.\n"
        "\n"
        "                         Valores de ejemplo:\n"
        "                           https://updates.talvo.example/\n"
        "                           /root/orventhal/\n"
        "                           https://updates-win.talvo.example/\n"
        "                           C:\\OrventhalInstaller\\orventhal\n"
        "\n"
        "    --target <dir>       El directorio en el que se guardan los paquetes y los\n"
        "                         archivos descargados. El directorio se crea si no\n"
        "                         existe.\n"
        "\n"
        "                         Valor de ejemplo:\n"
        "                           /root/orventhal/\n"
        "\n"
        "    --download-retry-count <number>\n"
        "                         El número máximo de reintentos de una descarga fallida.\n"
        "                         El número debe ser positivo.\n"
        "\n"},
    {"usage_proxy",
        " Opciones del servidor proxy:\n"
        "    --proxy-host <host>  Nombre de dominio o dirección IP del servidor proxy HTTP(S).\n"
        "\n"
        "    --proxy-port <port>  Número de puerto del servidor proxy.\n"
        "\n"
        "    --proxy-user <user>  Establecer el nombre de usuario para la autorización en el servidor proxy.\n"
        "\n"
        "    --proxy-password <password>\n"
        "                         Establecer la contraseña para la autorización en el servidor proxy.\n"
        "\n"},
    {"usage_selectors",
        " Opciones para seleccionar un producto y su versión:\n"
        "    --select-product-id <product id>\n"
        "                         Seleccionar el producto al que se aplican las opciones que\n"
        "                         siguen. Esta opción debe especificarse antes de\n"
        "                         --select-release-id, --select-release-latest y\n"
        "                         --select-release-current.\n"
        "                         Ejemplo: --select-product-id talvo\n"
        "\n"
        "    --select-release-id <release id>\n"
        "                         Seleccionar la release con el ID especificado. Para ver la\n"
        "                         lista de los IDs de release,\n"
        "                         use la opción --show-releases o la opción\n"
        "                         --show-all-releases.\n"
        "                         Ejemplo: --select-release-id TALVO_7_4_12\n"
        "\n"
        "    --select-release-latest\n"
        "                         Seleccionar la release más reciente del producto que esté\n"
        "                         disponible para su sistema operativo. No se tienen en cuenta\n"
        "                         las releases de niveles distintos de los\n"
        "                         seleccionados.\n"
        "\n"
        "    --select-release-current\n"
        "                         Seleccionar la release del producto que está instalada\n"
        "                         actualmente.\n"
        "\n"
        "    --tier <tiers>       Mostrar y seleccionar únicamente las releases de los niveles\n"
        "                         de release especificados. Separe varios niveles con comas.\n"
        "                         Ejemplo:\n"
        "                           --tier stable,release,testing\n"
        "\n"
        "    --all-versions       Mostrar todas las versiones del producto, sin filtrarlas por\n"
        "                         nivel de release. Desde Talvo Installer 2.9, cada versión del producto\n"
        "                         pertenece a uno o varios niveles de release. De forma\n"
        "                         predeterminada, sólo se muestran las versiones más recientes de los niveles\n"
        "                         \"stable,release,current\" y la versión\n"
        "                         instalada. Use esta opción para ver también las demás\n"
        "                         versiones.\n"
        "\n"},
    {"usage_install",
        " Opciones de instalación de productos y componentes:\n"
        "    --installation-type <type name>\n"
        "                         Instalar el producto con el tipo de instalación especificado,\n"
        "                         un conjunto predefinido de componentes. Un tipo de instalación\n"
        "                         selecciona los componentes que se instalarán, de modo que no es\n"
        "                         necesario indicarlos uno a uno. Para ver los tipos de instalación,\n"
        "                         use la opción --show-installation-types.\n"
        "\n"
        "                         Ejemplos:\n"
        "                         1) instalar el conjunto Typical de componentes de la release\n"
        "                         más reciente de Talvo:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --installation-type Typical\n"
        "                         2) instalar todos los componentes de Talvo TALVO_7_4_12:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --installation-type Full\n"
        "\n"
        "    --install-component <component id>\n"
        "                         Instalar el componente especificado. Repita la opción para\n"
        "                         instalar varios componentes.\n"
        "\n"
        "                         Ejemplos:\n"
        "                         1) instalar Talvo TALVO_7_4_12 con los componentes\n"
        "                         panel, phpgroup y web-hosting:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --install-component panel \\\n"
        "                           --install-component phpgroup \\\n"
        "                           --install-component web-hosting\n"
        "                         2) añadir compatibilidad con Java a la release de Talvo instalada:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --install-component java\n"
        "\n"
        "    --set-option <setting_name>=<setting_value>\n"
        "                         Establecer el valor de una opción de instalación de los\n"
        "                         componentes que se instalan. Para ver las opciones de los\n"
        "                         componentes y sus valores, use las opciones\n"
        "                         --show-components y --show-options.\n"
        "\n"},
    {"usage_remove",
        " Opciones de eliminación de productos y componentes:\n"
        "    --remove-component <component id>\n"
        "                         Eliminar el componente especificado del producto\n"
        "                         instalado. Repita la opción para eliminar varios\n"
        "                         componentes.\n"
        "                         Ejemplos:\n"
        "                         1) eliminar Horde Webmail del Talvo instalado:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component horde\n"
        "                         2) sustituir qmail por postfix en el Talvo instalado:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --remove-component qmail --install-component postfix\n"
        "\n"
        "    --remove-everything  Eliminar el producto con todos sus componentes. Úsela\n"
        "                         junto con --select-product-id. Ejemplo:\n"
        "                           --select-product-id talvo --remove-everything\n"
        "                         Importante: los datos de los componentes eliminados pueden\n"
        "                         perderse. Cree un backup de sus datos antes de eliminar un producto.\n"
        "\n"},
    {"usage_upgrade",
        " Opciones para actualizar un producto:\n"
        "    --upgrade-installed-components\n"
        "                         Actualizar los componentes instalados del producto a la\n"
        "                         release seleccionada, también cuando la release seleccionada\n"
        "                         es más reciente que la instalada. Los componentes\n"
        "                         que no están instalados no se añaden; use\n"
        "                         --install-component para añadirlos.\n"
        "                         Ejemplos:\n"
        "                         1) actualizar la release de Talvo instalada:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components\n"
        "                         2) actualizar el Talvo instalado a TALVO_7_4_12:\n"
        "                           --select-product-id talvo \\\n"
        "                           --select-release-id TALVO_7_4_12 \\\n"
        "                           --upgrade-installed-components\n"
        "\n"
        "    --reinstall-patch    Volver a aplicar el parche más reciente del producto, también\n"
        "                         cuando ya está instalado. Úsela cuando los archivos\n"
        "                         del parche se hayan dañado o modificado manualmente.\n"
        "                         Ejemplo:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --reinstall-patch\n"
        "\n"},
    {"usage_no_warn",
        " Opciones para suprimir advertencias:\n"
        "    --no-space-check     Instalar los paquetes sin comprobar si hay\n"
        "                         suficiente espacio libre en disco.\n"
        "\n"
        "    --skip-components-check\n"
        "                         No ejecutar los scripts que comprueban los componentes y\n"
        "                         el entorno antes de la instalación o actualización. Las incidencias\n"
        "                         que detectarían los scripts pueden dañar sus datos.\n"
        "                         Use esta opción con precaución y sólo cuando sepa\n"
        "                         que las incidencias no afectan a su servidor.\n"
        "\n"},
    {"usage_list",
        " Opciones para listar las entidades disponibles en el origen de la instalación:\n"
        "    --show-releases Mostrar las releases más recientes de los productos que están\n"
        "                         disponibles para la instalación. Úsela junto con\n"
        "                         --select-product-id para mostrar únicamente las releases de un\n"
        "                         producto.\n"
        "\n"
        "    --show-all-releases  Mostrar todas las releases de todos los productos que ofrece el\n"
        "                         origen de la instalación, incluidas las releases\n"
        "                         que no están disponibles para su sistema operativo.\n"
        "\n"
        "    --show-os-list       Mostrar los sistemas operativos para los que la release\n"
        "                         seleccionada está disponible. Úsela junto con\n"
        "                         --select-product-id y --select-release-id.\n"
        "\n"
        "    --show-installation-types\n"
        "                         Mostrar los tipos de instalación (conjuntos predefinidos de\n"
        "                         componentes) de la release seleccionada. Úsela junto\n"
        "                         con --select-product-id y una de las opciones que\n"
        "                         seleccionan una release, por ejemplo:\n"
        "                           --select-product-id talvo --select-release-latest \\\n"
        "                           --show-installation-types\n"
        "\n"
        "    --show-components    Mostrar los componentes de la release seleccionada e indicar\n"
        "                         si cada uno de ellos está instalado. Úsela junto\n"
        "                         con --select-product-id y una de las opciones que\n"
        "                         seleccionan una release.\n"
        "\n"
        "    --show-options       Mostrar las opciones de instalación de los componentes.\n"
        "                         Úsela únicamente junto con --show-components. Para\n"
        "                         cambiar una opción, use la opción --set-option al\n"
        "                         instalar o actualizar el producto.\n"
        "\n"
        "    --show-packages      Mostrar los paquetes que con la operación seleccionada\n"
        "                         se instalarán, eliminarán o actualizarán. Se marcan con\n"
        "                         [I], [R] y [U] respectivamente. Úsela junto con\n"
        "                         las opciones que seleccionan una release y una operación,\n"
        "                         por ejemplo:\n"
        "                           --select-product-id talvo --select-release-current \\\n"
        "                           --upgrade-installed-components --show-packages\n"
        "\n"},
    {"usage_automation",
        " Opciones para la interacción con otro software y la automatización de actualizaciones:\n"
        "    --enable-xml-output  Escribir los resultados en XML. El código de salida es siempre cero,\n"
        "                         y los errores se notifican en la salida XML.\n"
        "\n"
        "    --query-status Comprobar si Talvo Installer se está ejecutando. Códigos de salida:\n"
        "                           0 - Talvo Installer está inactivo\n"
        "                           1 - Talvo Installer se está ejecutando y está ocupado\n"
        "                         Con --enable-xml-output, el estado se escribe\n"
        "                         en XML. La opción no cambia nada en el servidor y\n"
        "                         puede usarse mientras se ejecuta otra instalación.\n"
        "\n"
        "    --check-updates      Comprobar si hay actualizaciones disponibles para el producto\n"
        "                         seleccionado. Úsela junto con --select-product-id.\n"
        "                         La opción es adecuada para una comprobación periódica con cron.\n"
        "                         Ejemplo:\n"
        "                           --select-product-id talvo --check-updates \\\n"
        "                           --enable-xml-output\n"
        "\n"
        "    --no-daemon          No desvincularse del terminal cuando los resultados se\n"
        "                         escriben en XML. De forma predeterminada, Talvo Installer con\n"
        "                         --enable-xml-output continúa la instalación en\n"
        "                         segundo plano.\n"
        "\n"},
    {"usage_web",
        " Opciones del interfaz web:\n"
        "    --web-interface      Iniciar el interfaz web de Talvo Installer.\n"
        "\n"
        "    --ssl-cert <file.pem>\n"
        "                         Usar el certificado SSL del archivo especificado para\n"
        "                         proteger las conexiones al interfaz web.\n"
        "\n"
        "    --without-ssl        Permitir conexiones al interfaz web sin SSL.\n"
        "                         En este caso su contraseña puede ser interceptada. Le recomendamos\n"
        "                         que use una conexión segura.\n"
        "\n"},
    {"usage_override",
        " Opciones para sobrescribir el entorno del sistema operativo detectado:\n"
        "    --override-os-name <arg>\n"
        "                         Usar el nombre de sistema operativo especificado en lugar del\n"
        "                         detectado. Junto con las demás opciones de esta\n"
        "                         sección, le permite ver los productos que están\n"
        "                         disponibles para otro sistema operativo.\n"
        "\n"
        "    --override-os-vendor <arg>\n"
        "                         Usar el proveedor de sistema operativo especificado en lugar\n"
        "                         del detectado.\n"
        "\n"
        "    --override-os-version <arg>\n"
        "                         Usar la versión de sistema operativo especificada en lugar\n"
        "                         de la detectada.\n"
        "\n"
        "    --override-os-arch <arg>\n"
        "                         Usar la arquitectura especificada en lugar de la\n"
        "                         detectada.\n"
        "\n"
        "    --override-environment <arg>\n"
        "                         Usar el entorno especificado en lugar del\n"
        "                         detectado. Valores posibles: 'dedicated', 'kx'.\n"
        "                         Importante: si instala los productos para un entorno\n"
        "                         distinto del detectado, puede que\n"
        "                         no funcionen.\n"
        "\n"},
    {"usage_console",
        " Opciones del interfaz de usuario interactivo de consola:\n"
        "    --no-clear           No borrar la pantalla entre las páginas del\n"
        "                         asistente.\n"
        "\n"},
    {"usage_feedback",
        " Opciones de control del feedback:\n"
        "    --enable-feedback    Permitir que Talvo Installer envíe información sobre las\n"
        "                         incidencias que se produzcan durante las instalaciones y actualizaciones\n"
        "                         al fabricante de Talvo. La información ayuda a mejorar\n"
        "                         los productos. No se envía ningún dato personal.\n"
        "                         Puede cambiar su elección con --disable-feedback.\n"
        "\n"
        "    --disable-feedback   No enviar información sobre las incidencias de instalación y\n"
        "                         actualización. Talvo Installer recuerda su elección\n"
        "                         y no vuelve a preguntar. Puede cambiar su\n"
        "                         elección en cualquier momento con --enable-feedback.\n"
        "\n"},
    {"usage_logging",
        " Opciones de control del registro:\n"
        "    --notify-email <email>\n"
        "                         Enviar un informe a la dirección de email especificada cuando\n"
        "                         Talvo Installer finalice.\n"
        "\n"
        "    --truncate-log       Vaciar el archivo de registro cada vez que se inicie Talvo Installer.\n"
        "\n"
        "    --separate-log       Usar un nuevo archivo de registro cada vez que se inicie Talvo Installer.\n"
        "\n"
        "    --debug              Escribir información de depuración detallada en el archivo\n"
        "                         de registro.\n"
        "\n"},
    {"usage_help",
        " Opciones para obtener información sobre Talvo Installer:\n"
        "    --version            Mostrar la versión de Talvo Installer.\n"
        "\n"
        "    --usage,\n"
        "    --help,\n"
        "    --help-options       Mostrar esta página de ayuda.\n"
        "\n"},
    {"usage_obsolete",
        " Opciones obsoletas:\n"
        "    --disable-talvo-sys-updates\n"
        "                         No usar los servidores de actualizaciones de Talvo para las actualizaciones\n"
        "                         de los paquetes del sistema operativo. Use en su lugar los orígenes\n"
        "                         de actualizaciones del proveedor de su sistema operativo.\n"
        "\n"
        "    --install-everything\n"
        "                         Instalar todos los componentes del producto. Use en su lugar\n"
        "                         '--installation-type Full' cuando el producto\n"
        "                         ofrezca el tipo de instalación 'Full'.\n"
        "\n"
        "    --mirror-os <id>     Copiar la build para el sistema operativo especificado\n"
        "                         de la release seleccionada con --select-release-id en\n"
        "                         el directorio de destino, de modo que el directorio pueda servir\n"
        "                         como origen de la instalación. La opción puede\n"
        "                         repetirse. Le recomendamos usar en su lugar Talvo Mirror\n"
        "                         Setup Tool. Si desea más información, consulte\n"
        "                         https://kb.talvo.example/es/4104 .\n"
        "\n"
        "    --add-source <tipo,prioridad,url[,nombre de usuario, variable de entorno con contraseña]>\n"
        "                         Añadir un origen de paquetes del sistema operativo. El tipo\n"
        "                         es repodata o directory; la prioridad es un número\n"
        "                         del 1 al 999 (999 es la prioridad más alta). Cuando el\n"
        "                         origen requiera autenticación, indique el nombre de usuario\n"
        "                         y el nombre de una variable de entorno que contenga\n"
        "                         la contraseña. El origen se usa junto con los\n"
        "                         repositorios del producto. Ejemplo:\n"
        "                           --add-source repodata,10,http://repo.example.net/base/\n"
        "\n"
        "    --show-additional-source-types\n"
        "                         Mostrar los tipos de orígenes adicionales que\n"
        "                         acepta --add-source.\n"
        "\n"
        "    --show-additional-sources\n"
        "                         Mostrar los orígenes adicionales configurados en\n"
        "                         el archivo de configuración y en la línea de comandos, con\n"
        "                         sus tipos y prioridades.\n"
        "\n"
        "    --disable-major-updates\n"
        "                         No instalar las actualizaciones principales en\n"
        "                         modo batch. Estas actualizaciones se notifican y se omiten.\n"
        "\n"
        "    --allow-kernel-install\n"
        "                         Permitir la instalación del paquete del kernel. Una vez\n"
        "                         instalado el kernel, debe reiniciar el\n"
        "                         servidor. Algunas versiones del producto no pueden instalarse\n"
        "                         sin esta opción.\n"
        "\n"
        "    --install-system-only\n"
        "                         Instalar únicamente los paquetes del sistema operativo que\n"
        "                         requiere el producto, sin los componentes del producto.\n"
        "                         Úsela para preparar un servidor para una instalación posterior.\n"
        "\n"},
    {"usage_end",
        "Consulte 'installer help' para obtener información sobre el interfaz basado en comandos.\n"
        "Si el comando anterior produce un error, descargue la versión más reciente de Talvo Installer\n"
        "desde https://www.talvo.example/ .\n"},
    {"usage_commands",
        "Uso: installer COMMAND [OPTIONS]\n"
        "\n"
        "Instale o actualice Talvo.\n"
        "Si no se especifica ningún comando, Talvo Installer se iniciará en modo interactivo.\n"
        "\n"
        "Comandos:\n"
        "    list      Mostrar los productos, versiones, componentes o definiciones disponibles\n"
        "    list-all  Mostrar todos los productos y versiones\n"
        "    install   Instalar un producto\n"
        "    update    Actualizar un producto instalado\n"
        "    add       Añadir componentes a un producto instalado\n"
        "    remove    Eliminar componentes de un producto instalado\n"
        "    upgrade   Actualizar un producto instalado a una versión principal\n"
        "    version   Mostrar la información de versión de Talvo Installer\n"
        "    help      Mostrar la ayuda de un comando o listar todos los comandos\n"
        "\n"
        "Consulte 'installer help COMMAND' para obtener más información sobre un comando concreto.\n"
        "Consulte 'installer --help-options' para usar el interfaz ampliado basado en opciones.\n"},
    {"usage_cmd_prefix", "Uso: installer "},
    {"usage_cmd_version", "Muestre la información de versión de Talvo Installer."},
    {"usage_cmd_help", "Muestre la ayuda de un comando o una lista de todos los comandos."},
    {"usage_cmd_list_all",
        "Listar todos los productos y versiones disponibles en el origen de la instalación."},
    {"usage_cmd_list",
        "Listar las entidades disponibles para el sistema operativo actual: productos, versiones, componentes o "
        "definiciones."},
    {"usage_cmd_list_tail",
        "Ejemplos:\n"
        "  Listar los productos disponibles:\n"
        "    list\n"
        "  Listar las versiones de Talvo más recientes de los niveles predeterminados:\n"
        "    list %1%\n"
        "  Listar todas las versiones de Talvo disponibles:\n"
        "    list %1% all\n"
        "  Listar la versión preliminar de Talvo más reciente (de nivel 'testing'):\n"
        "    list %1% testing\n"
        "  Listar los componentes de Talvo %2% (seleccionado por el ID del producto y la versión):\n"
        "    list %1% %2%\n"
        "  Listar las definiciones de instalación de Talvo %2% (seleccionado por el ID de la release):\n"
        "    list %3% --presets\n"},
    {"usage_cmd_install", "Instale un producto con un conjunto concreto de componentes."},
    {"usage_cmd_install_tail",
        "Ejemplos:\n"
        "  Instalar el conjunto de componentes recomendado de la versión más reciente\n"
        "  de Talvo disponible para el público:\n"
        "    install\n"
        "  Instalar la versión preliminar de Talvo más reciente:\n"
        "    install testing\n"
        "  Instalar Talvo %2% (seleccionado por la versión):\n"
        "    install %1% %2%\n"
        "  Instalar el conjunto completo de componentes de Talvo sin Java ni Horde webmail\n"
        "  (versión seleccionada por el ID):\n"
        "    install %3% --preset Full --without java horde\n"},
    {"usage_cmd_upgrade", "Actualice un producto instalado."},
    {"usage_cmd_upgrade_tail",
        "Ejemplos:\n"
        "  Actualice a Talvo %2% (seleccionado por la versión y el ID del producto):\n"
        "    upgrade %1% %2%\n"
        "  Actualice a Talvo %2% (seleccionado por el ID de la release):\n"
        "    upgrade %3%\n"
        "  Actualice a la versión estable más reciente de Talvo:\n"
        "    upgrade %1% stable\n"},
    {"usage_cmd_update", "Actualice un producto instalado y aplique la versión de parche más reciente."},
    {"usage_cmd_update_tail",
        "Ejemplos:\n"
        "  Instalar las actualizaciones más recientes de todos los productos instalados:\n"
        "    update\n"
        "  Actualizar la instalación de Talvo y aplicar la versión de parche más reciente:\n"
        "    update %1%\n"
        "  Actualizar Talvo y reinstalar la versión de parche más reciente:\n"
        "    update %1% --repatch\n"
        "  Instalar sólo las actualizaciones de Talvo, sin actualizar otros servicios gestionados por Talvo\n"
        "  si es posible (sólo para el producto '%1%'):\n"
        "    update --panel-only\n"},
    {"usage_cmd_add", "Añada componentes a un producto instalado."},
    {"usage_cmd_remove", "Elimine componentes de un producto instalado."},
    {"usage_cmd_add_remove_tail", "Debe especificar PRODUCT a no ser que sólo haya un producto instalado.\n"},
    {"usage_selector",
        "Cada SELECTOR es uno de lo siguiente:\n"
        "  ID del producto,       como '%1%'\n"
        "  nivel de release,     como 'stable' o 'all' para no filtrar por nivel\n"
        "  versión de la release,  como '%2%'\n"
        "  ID de la release,       como '%3%'\n"
        "\n"
        "Use el comando 'list' para comprobar los selectores que son válidos.\n"},
    {"usage_components",
        "Las opciones que aceptan COMPONENTS admiten varios valores.\n"
        "Todos los ejemplos de uso siguientes son válidos:\n"
        "  --components postfix --components dovecot\n"
        "  --components postfix dovecot\n"
        "  --components postfix,dovecot\n"},
    {"usage_product",
        "PRODUCT es un selector de ID de producto, como por ejemplo '%1%'.\n"
        "Use el comando 'list' para comprobar los IDs de producto que son válidos.\n"},
    {"usage_verbose",
        "Para ver la lista completa de opciones disponibles, añada '--verbose' o '-v' a la línea de comandos."},
    {"usage_hdr_command_opts", "Opciones del comando"},
    {"usage_hdr_general_opts", "Opciones generales"},
    {"usage_hdr_download_opts", "Opciones de descarga"},
    {"usage_hdr_proxy_opts", "Opciones del proxy"},
    {"usage_hdr_patch_opts", "Opciones de parches"},
    {"usage_hdr_skip_opts", "Opciones para desactivar aspectos del comportamiento"},
    {"usage_hdr_env_opts", "Opciones para sobrescribir el entorno del sistema operativo detectado"},
    {"usage_opt_source",
        "Origen de la instalación: la URL de un mirror o una ruta absoluta a un directorio que contenga el "
        "archivo products.inf3 de nivel superior"},
    {"usage_opt_target", "Directorio para guardar los archivos temporales descargados"},
    {"usage_opt_tries", "Número máximo de reintentos de las operaciones de descarga"},
    {"usage_opt_ext", "URL del endpoint del catálogo de extensiones de Talvo"},
    {"usage_opt_proxy_host", "Nombre de dominio o dirección IP del servidor proxy HTTP(S)"},
    {"usage_opt_proxy_port", "Número de puerto del servidor proxy"},
    {"usage_opt_proxy_user", "Nombre de usuario del servidor proxy"},
    {"usage_opt_proxy_pass", "Contraseña del usuario del servidor proxy"},
    {"usage_opt_repatch", "Forzar la nueva aplicación de la versión de parche más reciente"},
    {"usage_opt_skip_patch", "No aplicar el parche"},
    {"usage_opt_skip_examine", "No ejecutar los scripts de validación del entorno y del estado del producto"},
    {"usage_opt_skip_gpg", "No verificar las firmas GPG de los paquetes"},
    {"usage_opt_skip_cleanup", "No limpiar los repositorios de paquetes al salir"},
    {"usage_opt_no_self_upgrade", "No permitir que Talvo Installer se actualice o se degrade a sí mismo"},
    {"usage_opt_help", "Mostrar este mensaje de ayuda"},
    {"usage_opt_xml",
        "Dar formato XML a la salida. En este modo el código de salida es siempre cero y todos los errores se "
        "notifican dentro del XML"},
    {"usage_opt_debug", "Maximizar el detalle del archivo de registro"},
    {"usage_opt_truncate_log", "Vaciar el archivo de registro en cada inicio de Talvo Installer"},
    {"usage_opt_separate_log", "Usar un nuevo archivo de registro en cada inicio de Talvo Installer"},
    {"usage_opt_email", "Dirección de email a la que enviar el informe cuando finalice Talvo Installer"},
    {"usage_opt_verbose", "Mostrar un mensaje de ayuda más detallado"},
    {"usage_opt_completion",
        "Mostrar una lista de opciones legible por máquina en lugar del mensaje de ayuda de un comando"},
    {"usage_opt_override_os_name", "Sobrescribir el nombre del sistema operativo detectado"},
    {"usage_opt_override_os_vendor", "Sobrescribir el proveedor del sistema operativo detectado"},
    {"usage_opt_override_os_version", "Sobrescribir la versión del sistema operativo detectado"},
    {"usage_opt_override_os_arch", "Sobrescribir la arquitectura del sistema operativo detectado"},
    {"usage_opt_override_env", "Sobrescribir el entorno detectado (valores posibles: 'dedicated', 'kx')"},
    {"usage_opt_list_presets", "Mostrar los nombres de las definiciones de instalación disponibles"},
    {"usage_opt_list_components", "Mostrar los componentes disponibles y su estado de instalación"},
    {"usage_opt_list_options", "Mostrar las opciones de instalación disponibles de cada componente"},
    {"usage_opt_dry_run",
        "No efectuar la operación. En su lugar se mostrarán los paquetes que se instalarán, actualizarán o "
        "eliminarán marcados con [I], [U] y [R] respectivamente"},
    {"usage_opt_install_preset",
        "Instalar un conjunto predefinido de componentes. Use el comando 'list' con la opción '--presets' para "
        "comprobar las definiciones disponibles"},
    {"usage_opt_install_with", "Añadir componentes a la definición seleccionada"},
    {"usage_opt_install_without", "Quitar componentes de la definición seleccionada"},
    {"usage_opt_install_components", "Instalar los componentes especificados"},
    {"usage_opt_install_options",
        "Cambiar las opciones de los componentes del producto. Use el comando 'list' con la opción '--options' "
        "para comprobar las opciones disponibles"},
    {"usage_opt_addremove_components", "Añadir o eliminar los componentes especificados"},
};

// Progress, status, wizard, report and notice texts.
constexpr MessageEntry kTexts[] = {
    {"Wendrix", "Talvo Installer"},
    {"download_file", "Descargando archivo "},
    {"download_total_progress", "(%s de %s) "},
    {"download_retry_progress", " (reintento %s de %s)"},
    {"download_completed", "completado."},
    {"download_done", "ha finalizado."},
    {"download_retry", "%s. Se reintentará en %s segundo(s)..."},
    {"download_all_done", "Se han descargado todos los archivos."},
    {"mu_patching_file", "Parcheando "},
    {"mu_executing", "Ejecutando     "},
    {"mu_total_progress", "(%s de %s) "},
    {"mu_all_done", "Se han aplicado todos los parches."},
    {"progress_stage_init", "Talvo Installer ha sido iniciado"},
    {"progress_stage_prep", "Preparando el sistema"},
    {"progress_stage_resolv", "Resolviendo paquete"},
    {"progress_stage_download", "Descargando paquetes"},
    {"process_update_yum", "Intentando actualizar la utilidad Yum..."},
    {"process_install_patches", "Instalando revisiones..."},
    {"process_patches_installed", "Los parches se han instalado correctamente."},
    {"process_collecting_error_details", "Recopilando los detalles del error en el archivo de registro..."},
    {"dpkg_register_new_arch", "Registrar compatibilidad con la arquitectura %s"},
    {"process_apt_get_update", "Sincronizando los archivos de índice de paquetes de Debian APT..."},
    {"question_continue", "¿Desea continuar?"},
    {"examine_presetup", "Comprobación de los componentes antes de la actualización"},
    {"examine_postsetup", "Comprobación de los componentes después de la actualización"},
    {"examine_perform", "Iniciando los comprobadores de componentes..."},
    {"examine_unpassed", "La validación de los componentes ha detectado al menos una incidencia importante:"},
    {"examine_skip_yesno",
        "Proceder con la instalación o actualización sin resolver las incidencias\n"
        " encontradas puede dañar sus datos.\n"},
    {"check_system_packages", "Comprobando los paquetes instalados... "},
    {"read_system_packages", "Obteniendo información sobre los paquetes instalados... "},
    {"hostname_check_failed",
        "El nombre de host debe resolverse a la dirección IP correcta de su servidor, a no ser que esté usando "
        "Network Address Translation (NAT).\n"
        "\n"
        "Salga de Talvo Installer, solucione el problema de resolución del nombre de host\n"
        "y vuelva a intentar la instalación.\n"
        "Puede omitir la comprobación del nombre de host y continuar con la instalación; no obstante,\n"
        "en ese caso, el installer no puede garantizar que la instalación se efectúe correctamente.\n"},
    {"status_not_locked", "Talvo Installer no se está ejecutando."},
    {"status_locked_by_another", "Otro proceso de actualización ha bloqueado la operación de actualización."},
    {"status_daemon_launched", "Daemon de Talvo Installer iniciado."},
    {"status_busy", "Ya se está ejecutando otra instancia de Talvo Installer."},
    {"error_sys_stable", "No se han instalado todos los paquetes."},
    {"error_sys_unsure",
        "¡Importante! No se han instalado todos los paquetes.\n"
        "Compruebe si los servicios de su sistema funcionan."},
    {"error_sys_broken", "¡Importante! Puede que su software no esté operativo."},
    {"error_rep_again", "Intente volver a instalar los paquetes más tarde."},
    {"error_supp_none", "Resuelva esta incidencia e intente volver a instalar los paquetes."},
    {"error_supp_maybe",
        "Resuelva esta incidencia e intente volver a instalar los paquetes.\n"
        "Si no puede resolver la incidencia por su cuenta, póngase en contacto con el soporte técnico del producto."},
    {"error_supp_need", "Póngase en contacto con el soporte técnico del producto."},
    {"error_supp_contacts",
        "Puede ponerse en contacto con el soporte técnico de las siguientes formas:\n"
        "\n"},
    {"error_supp_contacts_form",
        "- Envíe una solicitud mediante el formulario online en\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_email",
        "- Envíe un email a\n"
        "    %s\n"
        "\n"},
    {"error_supp_contacts_phone",
        "- Llame al\n"
        "%s\n"
        "\n"},
    {"wizard_current_settings", "La configuración actual es:"},
    {"wizard_no_item_num", "No hay ningún elemento con este número en la lista."},
    {"wizard_no_such_file", "El archivo especificado no existe. Escriba la ruta de un archivo existente."},
    {"yesno_retry", "Escriba Y para sí o N para no"},
    {"message_press_enter", "(presione Enter para continuar)"},
    {"releases_reporter_no_updates",
        "No hay actualizaciones. Tiene las versiones más recientes de los componentes instalados."},
    {"releases_reporter_list_empty", "No hay ninguna versión adecuada del producto."},
    {"components_allready_installed",
        "Ya tiene la versión más reciente del/de los producto(s) y todos los componentes seleccionados\n"
        "instalados. La instalación no continuará."},
    {"kernel_in_install_list", "Es necesario instalar el nuevo kernel.\n"},
    {"kernel_update_question",
        "¿Desea instalar el nuevo kernel del sistema?\n"
        "Deberá reiniciar el sistema después de instalar el nuevo kernel."},
    {"system_native_pkg_managers_disabled",
        "El producto que se está instalando no admite el uso de los gestores de paquetes nativos\n"
        "(como yum y zypper).\n"},
    {"wizard_legend_header", "Acciones disponibles:"},
    {"wizard_legend_f_forward", "(F) Adelante"},
    {"wizard_legend_b_back", "(B) Volver"},
    {"wizard_legend_q_quit", "(Q) Cancelar la instalación"},
    {"wizard_legend_s_advanced_settings", "(S) Mostrar la configuración avanzada"},
    {"wizard_legend_a_select_all", "(A) Seleccionar todo"},
    {"wizard_legend_d_deselect_all", "(D) Deseleccionar todo"},
    {"wizard_legend_f_forward_specify_params",
        "(F) Ir adelante y especificar los parámetros de todos los componentes"},
    {"wizard_legend_f_forward_skip_params", "(F) Ir adelante y omitir la especificación de parámetros"},
    {"wizard_legend_u_specify_undefined_params",
        "(U) Ir adelante y especificar únicamente los parámetros no definidos"},
    {"wizard_legend_r_redefine_params_all", "(R) Volver a definir los parámetros de todos los componentes"},
    {"wizard_legend_r_redefine_params_one", "(R) Redefinir los valores que acabo de introducir"},
    {"wizard_legend_s_show_packages", "(S) Mostrar la lista de paquetes"},
    {"wizard_prompt_action", "Seleccione una acción"},
    {"wizard_prompt_action_retry", "Escriba uno de los caracteres de la leyenda que puede ver arriba"},
    {"wizard_prompt_action_or_number", "Seleccione una acción o un número"},
    {"wizard_prompt_action_or_number_retry",
        "Introduzca el número o el carácter correspondiente a la opción tal y como se indica en la leyenda que "
        "puede ver arriba"},
    {"wizard_prompt_number", "Seleccione un número"},
    {"wizard_prompt_number_retry", "Escriba un número de la lista anterior para seleccionar un elemento"},
    {"hello_page_hdr",
        "El asistente de instalación y actualización de Talvo le guiará por el \n"
        "proceso de instalación o actualización."},
    {"hello_page_body",
        "------ IMPORTANTE ------\n"
        "\n"
        "* La nueva instalación de producto(s) sólo debe efectuarse en servidores limpios.\n"
        "\n"
        "* Antes de instalar o actualizar Talvo, cree un backup de sus datos.\n"
        "\n"
        "* Al usar este asistente acepta los términos y condiciones descritos en\n"
        "  https://www.talvo.example/legal/terms/ y los del\n"
        "  Acuerdo de licencia de usuario final de Talvo.\n"},
    {"source_product_source", " Instalar productos desde: "},
    {"source_target_dir", " Guardar los archivos descargados en: "},
    {"source_from_talvo", "Servidor oficial de actualizaciones de Talvo"},
    {"source_from_network", "Otro sitio de la red"},
    {"source_from_local", "Dispositivo local"},
    {"proxy_no_proxy", " No usar un servidor proxy"},
    {"proxy_proxy_host", " Usar el proxy en (host:puerto) "},
    {"proxy_no_auth", " El servidor proxy no requiere autenticación"},
    {"proxy_auth", " Autenticarse en el servidor proxy como el usuario "},
    {"settings_download_retries", " Número máximo de reintentos de descarga: "},
    {"settings_page_hdr", "Configuración avanzada"},
    {"settings_page_body",
        "Esta configuración (la ubicación de los paquetes de distribución de los productos, el almacenamiento de\n"
        "los archivos descargados, la configuración del proxy y la de las descargas) puede especificarse\n"
        "mediante argumentos de la línea de comandos o mediante el archivo de configuración.\n"
        "\n"
        " Línea de comandos               | Archivo de configuración         | Resumen\n"
        " ---------------------------+----------------------------+---------------------\n"
        " --source <URL o path>     | SOURCE = <URL o path>     | installation source\n"
        " --target <dir>             | TARGET = <dir>             | downloads directory\n"
        " --proxy-host <host>        | PROXY_HOST = <host>        | proxy domain or IP\n"
        " --proxy-port <port>        | PROXY_PORT = <port>        | proxy port number\n"
        " --proxy-user <user>        | PROXY_USER = <user>        | proxy user\n"
        " --proxy-password <pass>    | PROXY_PASSWORD = <pass>    | proxy user password\n"
        " --download-retry-count <N> | DOWNLOAD_RETRY_COUNT = <N> | max download retries\n"
        "\n"
        "Para cambiar esta configuración, deberá salir del installer e iniciarlo\n"
        "con la nueva configuración. Si desea más información sobre las opciones de la línea de comandos,\n"
        "ejecute el installer con la opción '--help-options'.\n"},
    {"settings_page_cfg", "La ubicación del archivo de configuración del installer: "},
    {"question_show_settings",
        "Esto puede deberse a un problema con el origen de la instalación, con su conexión o con la configuración "
        "del installer.\n"
        "El installer se cerrará debido a un error irrecuperable.\n"
        "¿Desea ver la configuración actual del installer y cómo cambiarla?"},
    {"releases_page_hdr", "Seleccione los productos y sus versiones para instalar"},
    {"releases_page_body", "Están disponibles las siguientes versiones del producto:"},
    {"releases_no_avail",
        "La instalación no continuará porque su sistema operativo\n"
        "\"%s\" no es compatible.\n"
        "\n"
        "Consulte las notas de la versión de Talvo para obtener la lista completa\n"
        "de los sistemas operativos compatibles.\n"},
    {"releases_no_selected", "No ha seleccionado ninguna versión del producto."},
    {"releases_upgrade_request1", "Tiene la versión del producto "},
    {"releases_upgrade_request2", " instalada. ¿Desea actualizarla?"},
    {"insttypes_page_hdr", "Seleccione el tipo de instalación"},
    {"insttypes_page_hdr1", "Seleccione el tipo de instalación para %s"},
    {"insttypes_page_body", "Para seleccionar un producto o un tipo de instalación, escriba el número correspondiente:"},
    {"components_page_hdr", "Lista de componentes principales"},
    {"components_page_hdr1", "Lista de componentes principales para "},
    {"components_page_body1", "Para ver o cambiar los componentes de un producto, escriba el número del producto:"},
    {"components_page_body2", "Seleccione los componentes de %s que desea instalar:"},
    {"components_page_body3", "Seleccione los componentes del grupo que desea instalar:"},
    {"components_page_num_selected", "%s de %s componentes seleccionados"},
    {"components_page_bottom_toggle_components", "Escriba un número para cambiar el estado de un componente."},
    {"components_page_bottom_toggle_groups",
        "Escriba un número para cambiar el estado de un componente o para ver un grupo (marcado con <+>)."},
    {"components_toggle_also", "Para cambiar el estado de este componente, también debe"},
    {"components_install_also", "instalar o actualizar los siguientes componentes: "},
    {"components_remove_also", "eliminar los siguientes componentes: "},
    {"components_unmark_also", "deseleccionar los siguientes componentes: "},
    {"components_install_remove_them", "¿Desea realizar esta acción?"},
    {"components_atleast_one", "Debe seleccionar al menos un componente."},
    {"components_deny_implicit_remove",
        "Para eliminar este componente, primero debe eliminar los componentes que no pueden eliminarse de forma "
        "implícita: "},
    {"need_also_message",
        "Los componentes seleccionados requieren la instalación de paquetes de los siguientes componentes: \n"},
    {"need_also_remove_message",
        "Los componentes seleccionados requieren la eliminación de paquetes de los siguientes componentes: \n"},
    {"options_page_hdr", "Especificación de Parámetros de los Componentes"},
    {"options_page_body1",
        " componentes seleccionados para la instalación requieren la especificación de determinadas opciones.\n"},
    {"options_page_body2", "Los parámetros para %s componentes requieren especificación."},
    {"options_page_body3", "Todavía no se han especificado los parámetros de estos componentes.\n"},
    {"options_page_body4", "Se han especificado todos los parámetros obligatorios de estos componentes.\n"},
    {"options_page_body5",
        "\n"
        "Componente '%s': se han definido todos los parámetros obligatorios.\n"},
    {"packages_page_hdr", "Preparación del sistema para la instalación del producto"},
    {"packages_page_body_install",
        "Hay %s paquetes necesarios para que el producto funcione correctamente que\n"
        "no se han encontrado en su sistema.\n"},
    {"packages_page_body_upgrade",
        "Para instalar el producto es necesario \n"
        "actualizar %s paquetes.\n"},
    {"packages_page_body_remove", "Hay %s paquetes que están instalados, pero que se eliminarán.\n"},
    {"packages_install_kernel",
        "Advertencia: Se instalará un nuevo kernel. Deberá reiniciar el sistema\n"
        "después de la instalación."},
    {"packages_no_reqpackages",
        "No se necesita ningún paquete adicional para instalar los componentes seleccionados."},
    {"diskspace_page_hdr", "Determinando la cantidad de espacio libre en disco"},
    {"diskspace_page_required_in_dirs", "Se necesita el siguiente espacio en disco en los directorios:\n"},
    {"diskspace_page_total_required", "Total requerido: %.2f Mb, disponible %.2f Mb.\n"},
    {"diskspace_page_need_free", "Necesita liberar %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"install_start", "Aplicando cambios en el sistema"},
    {"install_remove", "Eliminando el paquete "},
    {"install_install_package", "Instalando el paquete "},
    {"install_ok", "Los cambios se han aplicado correctamente."},
    {"install_again",
        "¡Importante! Se ha publicado una nueva build del producto mientras Talvo Installer estaba instalando los "
        "paquetes.\n"
        "¿Desea instalarla?"},
    {"err_get_free_space", "¡Atención! No se puede determinar la cantidad de espacio en disco libre: "},
    {"err_send_mail", "¡Atención! No se ha podido enviar el informe de instalación por email."},
    {"err_read_prodsinfo", "Error al leer la información del producto del archivo "},
    {"checking_comps_status", "Detectando los componentes del producto instalados."},
    {"err_set_proxyvar", "Advertencia: No se ha podido establecer la variable de entorno http_proxy."},
    {"checking_deps", "Comprobando si se han resuelto las dependencias de los paquetes."},
    {"installling_pkgs", "Instalando paquetes"},
    {"searching_need_pkgs", "Determinando los paquetes que deben instalarse."},
    {"installing_pkglist", "Instalando los siguientes paquetes:"},
    {"err_apt_reference",
        "¡Importante! El archivo de configuración de Talvo Installer contiene una referencia incorrecta\n"
        "al repositorio de paquetes APT. Por lo tanto, no se creará un mirror de este repositorio."},
    {"warn_deprecated_option",
        "Importante: la línea de comandos o la opción de archivo de configuración '%s' está en desuso."},
    {"err_chk_md5", "Error al calcular la suma de comprobación del archivo "},
    {"new_build_avail", "Advertencia: El servidor dispone de una build nueva para el producto."},
    {"read_dir_pkglist", "Leyendo una lista de paquetes del directorio "},
    {"read_dir_pkginfo", "Leyendo la información sobre los paquetes del directorio %s..."},
    {"err_no_pagers", "Advertencia: No se han podido encontrar las utilidades 'less' ni 'more'."},
    {"ignored_hostname_chk",
        "Advertencia: Error en la comprobación del nombre de host.\n"
        "%s\n"
        "El nombre del host debe resolverse a la dirección IP correcta de su servidor, excepto en\n"
        "los casos en los que use traducción de direcciones de red (NAT).\n"
        "El instalador continuará con la instalación sin comprobar el nombre de host;\n"
        "no obstante, es posible que el producto no se instale correctamente.\n"},
    {"added_comps_by_deps",
        "Se instalarán los siguientes componentes porque los requieren los componentes seleccionados:"},
    {"removed_comps_by_deps",
        "Se eliminarán los siguientes componentes porque entran en conflicto con los componentes seleccionados "
        "para la instalación o requieren los componentes seleccionados para la eliminación:"},
    {"err_dep_from_pkg_unresolved",
        "%s: No se ha encontrado ninguna solución adecuada\n"
        "para la dependencia \"%s\".\n"},
    {"err_pkg_downgrade",
        "No se puede degradar el paquete '%s' a la versión %s:\n"
        "  actualmente está instalada la versión %s."},
    {"err_pkg_clash", "Los paquetes \"%s\" y \"%s\" no pueden instalarse a la vez"},
    {"err_pkg_fileconfl", "debido al conflicto con el archivo \"%s\""},
    {"err_pkg_depconfl", "porque \"%s\" entra en conflicto con \"%s\"."},
    {"pkg_select_reason", "Se ha elegido el paquete \"%s\" por las siguientes dependencias:"},
    {"pkg_select_depend", " \"%s\" de \"%s\""},
    {"deps_report_head", "Lo siguiente podría provocar el fallo de la instalación:"},
    {"deps_long_report",
        "También se han encontrado otros problemas. Si desea más información,\n"
        "consulte el archivo de registro: %s.\n"},
    {"warn_apt_cdrom_in_source",
        "¡Importante! Se han detectado orígenes de CD/DVD en la lista de orígenes de APT.\n"
        "Esto puede hacer que Talvo Installer se bloquee cuando APT intente instalar algo desde el CD/DVD."},
    {"select_item_number", "Para seleccionar un elemento, escriba el número correspondiente"},
    {"retype_password", "Vuelva a escribir la contraseña: "},
    {"user_canceled", "Interrumpido por el usuario"},
    {"not_canceled_yet", "No se puede detener el proceso en segundo plano. La tarea está en curso."},
    {"goto_webinterface_url",
        "\n"
        "El interfaz web ha sido iniciado.\n"
        "Visite %s en su navegador.\n"
        "\n"},
    {"webinterface_exit_by_timeout", " Talvo Installer se ha cerrado debido a un largo periodo de inactividad."},
    {"major_updates_skipped",
        "Las actualizaciones disponibles no se instalaron porque son actualizaciones principales y la instalación "
        "en modo batch de este tipo de actualizaciones está prohibida por la opción aplicada actualmente "
        "--disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
        "Es posible que la funcionalidad de mirror se elimine de\n"
        "las futuras versiones de Talvo Installer.\n"
        "Visite https://kb.talvo.example/es/4101 para saber cómo\n"
        "configurar mirrors con la utilidad rsync."},
    {"ask_customer_feedback",
        "¿Desea ayudar a Talvo a mejorar sus productos enviando información \n"
        "sobre las incidencias producidas, incluidas las de instalación y actualización?"},
    {"press_enter_to_exit", "Presione ENTER para salir ..."},
    {"confirm_reinstallation_of_old_patch", "¿Desea reinstalar un parche antiguo?"},
    {"warning_old_patch_is_not_reinstalled",
        "¡Importante! Ha instalado un parche más reciente que el disponible en el origen de la instalación "
        "seleccionado. Reinstalar o no instalar el parche disponible al actualizar los componentes del producto "
        "puede dañar la instalación del producto. Para que el producto funcione después de la actualización, "
        "especifique un origen de la instalación con los parches más recientes (por ejemplo, el oficial). Le "
        "recomendamos cancelar la instalación y cambiar a un origen de la instalación con las actualizaciones más "
        "recientes."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
        "Puede usar '%s' para forzar la reinstalación del parche antiguo."},
    {"upgrade_from_not_supported_versions",
        "Sólo puede actualizar %s a %s o una versión anterior. Si desea actualizar a la versión más reciente, "
        "consulte el siguiente artículo: %s."},
    {"os_win2003_not_supported",
        "Windows Server 2003 ya no es compatible con Talvo. Le recomendamos usar versiones más recientes del "
        "sistema operativo de acuerdo con nuestra política de ciclo de vida (https://kb.talvo.example/es/4102)."},
    {"os_win2008_not_supported_product_installed",
        "Windows Server 2008 ya no es compatible con Talvo. Le recomendamos usar versiones más recientes del "
        "sistema operativo de acuerdo con nuestra política de ciclo de vida (https://kb.talvo.example/es/4102). "
        "Consulte la Guía de migración (https://kb.talvo.example/es/4103)."},
    {"os_win2008_not_supported_product_not_installed",
        "Windows Server 2008 ya no es compatible con Talvo. Le recomendamos usar versiones más recientes del "
        "sistema operativo de acuerdo con nuestra política de ciclo de vida (https://kb.talvo.example/es/4102)."},
    {"download_ext_catalog_feed", "Descargando el feed del catálogo de extensiones..."},
    {"comps_no_options", "Ninguno de los componentes tiene opciones de instalación."},
};

} // namespace

// The tables are template arguments, not run-time ones, so the list in the angle brackets decides
// which texts are passed on: an entry added to either table needs no change here, but a third
// table would have to be named here too. They can be named this way because they are constexpr
// arrays at namespace scope, with static storage. The unnamed namespace keeps them private to this
// source file, which leaves this function as the only way in from outside. It returns nothing; the
// result is what the call does to the caller's map, taken by reference.
void fillMessages_es_ES_general(MessageMap& m) { fillFromTables<kUsageTexts, kTexts>(m); }
