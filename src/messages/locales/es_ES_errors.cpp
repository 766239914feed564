/*
 * Supplies the Spanish wording of the installer's error messages and puts it into a message map
 * that the caller owns. The texts sit in one constant table of key and text pairs, and the
 * function at the end passes that table to fillFromTables together with the map. Nothing is
 * formatted here: each %s stays in the text as a placeholder for a value that is known only when
 * the error is reported. The keys tie an entry to the code that looks it up, so a text can be
 * reworded freely while its key has to stay as it is.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Spanish error texts (UTF-8, see es_ES_general.cpp). A text keeps the
// blanks and line feeds at the ends of its English text, where callers join
// it to the next text or to a value.

namespace {

// Plain %s placeholders take arguments by position, so a rewording must keep their number and
// order: err_bool_val has the value first and the parameter second, err_no_release_id the release
// ID before the product ID, and err_dpkg_arch_register names the architecture twice. Adjacent
// literals join with nothing between them, so a text split for width needs its blank inside the
// quotes, as in "de texto " before "(Regexp:match()"; only \n breaks the shown line. Option names,
// commands, file names and words such as 'yes' and 'no' stay untranslated because users type them
// exactly so.
constexpr MessageEntry kTexts[] = {
    {"err_csv_no_quote",
        "Lista separada por comas mal formada.\n"
        "Si especifica valores que contienen espacios,\n"
        "escriba los valores entre comillas dobles."},
    {"err_bad_component", "La descripción del componente es incorrecta: falta el nombre del componente."},
    {"err_no_debpartver", "Se ha producido un error interno en DebVersion, línea &lt;line number&gt;"},
    {"err_exec_pipefail", "No se ha podido ejecutar el comando externo: error en la operación pipe()."},
    {"err_exec_forkfail", "No se ha podido ejecutar el comando externo: error en la operación fork()."},
    {"err_exec_systemfail", "No se ha podido ejecutar el comando externo: system() operation failed."},
    {"err_exec_execfail", "No se ha podido ejecutar el comando externo: error en la operación exec()."},
    {"err_exec_signal",
        "El proceso ejecutado ha finalizado debido a una señal no controlada recibida del sistema."},
    {"err_exec_cmd_not_found", "Error al ejecutar el comando externo %s: no se ha encontrado el comando"},
    {"err_empty_output", "No se han recibido datos de la utilidad %s."},
    {"err_lock_get", "Error al bloquear el archivo &lt;file name&gt; debido a un error de sistema."},
    {"err_lock_locked", "Talvo Installer ya está en ejecución."},
    {"err_lock_file", "Error al bloquear el archivo %s debido a un error de sistema: %s"},
    {"err_lock_shutdown", "No se puede desbloquear el archivo %s"},
    {"err_bad_semnum", "Se ha producido un error al intentar bloquear un archivo. Error en Lock, línea .."},
    {"err_lock_failed", "No se puede bloquear el archivo %s: %s"},
    {"err_unlock_failed", "No se puede desbloquear el archivo %s: %s"},
    {"err_lock_test", "No se puede comprobar si el archivo %s está bloqueado: %s"},
    {"err_non_digit", "Formato de número no válido."},
    {"err_bad_pkgtag", "Hay un error en el archivo de configuración de Talvo Installer."},
    {"err_basepkg_noread", "Error interno: la clase Package no admite el método readInfo()"},
    {"err_cache_pkgvers", "Falta el número de versión en la descripción del paquete."},
    {"err_cache_semicolon",
        "Entrada mal formada en la descripción del paquete: el segundo carácter no es un signo de dos puntos."},
    {"err_cache_shortline",
        "Descripción del paquete mal formada.\n"
        "Una de las líneas es demasiado corta para ser una descripción."},
    {"err_cache_multitag", "Entradas duplicadas en la descripción del paquete."},
    {"err_cache_descend", "Descripción del paquete mal formada."},
    {"err_cache_unexpend", "Archivo incompleto"},
    {"err_self_upgrade_no_md5sum", "No se pudo descargar MD5 Sum para el ejecutable de Talvo Installer."},
    {"err_selfupg_avail_ver_too_low",
        "La versión %s descargada no es adecuada para la instalación del producto seleccionado."},
    {"err_unable_to_satisfy_version",
        "No se ha encontrado la versión requerida '%s' en el servidor.\n"
        "Esto puede deberse a un error de configuración en el origen de la instalación."},
    {"err_self_upgrade_failed", "No se pudo obtener la versión requerida de Talvo Installer: "},
    {"err_deps_nochance",
        "No se pueden instalar los componentes seleccionados debido a problemas de dependencias de los paquetes."},
    {"err_bad_deps",
        "No se pueden instalar los componentes seleccionados debido a problemas de dependencias de los paquetes."},
    {"err_deps_badpkg", "No se puede continuar con la instalación hasta que se elimine el paquete %s del sistema."},
    {"err_deps_resolve_build", "No se puede instalar el paquete \"%s\"."},
    {"err_deps_install_build",
        "No se ha podido resolver la dependencia para \"%s\" \n"
        "requirida por el paquete \"%s\"."},
    {"err_bad_regexp", "No se puede compilar la expresión regular '%s': %s"},
    {"err_bad_match_arg",
        "Error interno del instalador. Se ha indicado el argumento NULL en lugar de la cadena de texto "
        "(Regexp:match(), line 31)."},
    {"err_regexp_nomem", "El sistema se ha quedado sin memoria al comparar una expresión regular."},
    {"err_bad_subexpr",
        "No se puede llamar a la función getNumSubexpr: esta función sólo acepta expresiones regulares que "
        "admitan subexpresiones."},
    {"err_bad_subexpr2",
        "No se puede llamar a la función matchSub: esta función sólo acepta expresiones regulares que admitan "
        "subexpresiones."},
    {"err_regexp_nomem2", "El sistema se ha quedado sin memoria al buscar con una expresión regular."},
    {"err_bad_submatch",
        "No se puede llamar a la función getMatch: esta función sólo acepta expresiones regulares que admitan "
        "subcoincidencias."},
    {"err_badmatch", "No se puede llamar a la función getMatch: no se ha efectuado antes ninguna búsqueda correcta."},
    {"err_rpm_read_config", "Error al inicializar la librería RPM."},
    {"err_deb_info_brief",
        "No se puede obtener la información sobre los paquetes instalados en el sistema:\n"
        "Error al leer la salida de la utilidad dpkg-query."},
    {"err_deb_info_apt_cache", "Error al obtener la información sobre el paquete %s del repositorio apt."},
    {"err_rpm_info_brief",
        "No se puede obtener la información sobre los paquetes instalados en el sistema:\n"
        "Error al leer la salida de la utilidad rpm."},
    {"err_rpm_info_full", "No se puede obtener la información detallada sobre los paquetes instalados en el sistema:"},
    {"err_rpm_info_full_read",
        "No se puede obtener la información detallada sobre los paquetes instalados en el sistema:\n"
        "Error al abrir la salida de la utilidad rpm."},
    {"err_rpm_info_full_read_done",
        "No se puede obtener la información detallada sobre los paquetes instalados en el sistema:\n"
        "Error al leer la salida de la utilidad rpm."},
    {"err_spsepval",
        "Hay un error de sintaxis en la línea '%s':\n"
        "debe separar los valores con espacios en blanco."},
    {"err_empty_version", "No se ha indicado la versión. Error en Version, línea 91."},
    {"err_unkn_comp_status", "se ha asignado un código desconocido al componente del producto."},
    {"err_inf3_parse",
        "Error de sintaxis en el archivo %s:\n"
        "%s"},
    {"err_inf3_root", "No se ha encontrado un elemento root XML en el archivo %s"},
    {"err_inf3_nonprod",
        "Error de sintaxis en el archivo %s:\n"
        "el nombre del elemento root es incorrecto."},
    {"err_inf3_noid", "No se ha encontrado el atributo 'id' del elemento root en el archivo %s"},
    {"err_prod_keypkg", "No se ha encontrado la lista de paquetes clave del producto en el archivo %s"},
    {"err_inf3_norel", "No hay ninguna lista de versiones de release del producto en el archivo %s"},
    {"err_inf3_relid", "No se ha encontrado el atributo 'id' de la versión de release en el archivo %s, en %s"},
    {"err_inf3_relname", "No se ha encontrado el atributo 'name' de la versión de release en el archivo %s, en %s"},
    {"err_inf3_relver",
        "No se ha encontrado el atributo 'version' de la versión de release en el archivo %s, en %s"},
    {"err_inf3_upgalw",
        "No se ha encontrado el atributo 'upgrade_allowed_from' de la versión de release en el archivo %s, en %s"},
    {"err_inf3_vndr", "No se ha encontrado el atributo de build 'os_vendor' en el archivo %s, en %s"},
    {"err_inf3_osname", "No se ha encontrado el atributo de build 'os_name' en el archivo %s, en %s"},
    {"err_inf3_osver", "No se ha encontrado el atributo de build 'os_version' en el archivo %s, en %s"},
    {"err_inf3_osarch", "No se ha encontrado el atributo de build 'os_arch' en el archivo %s en %s"},
    {"err_inf3_bcfg", "No se ha encontrado el atributo de build 'config' en el archivo %s, en %s"},
    {"err_missing_attr", "No se ha encontrado el atributo %s."},
    {"err_inf_fname", "El atributo de build 'config' está vacío."},
    {"err_config_parse",
        "Error de sintaxis en el archivo %s:\n"
        "%s"},
    {"err_binf3_build", "El nombre del elemento root es incorrecto en el archivo %s"},
    {"err_binf3_comps", "No se ha encontrado la lista de componentes del producto en el archivo %s"},
    {"err_binf3_compkey", "La lista de paquetes clave del componente %s está vacía."},
    {"err_binf3_nocomps2", "La lista de componentes del producto está vacía."},
    {"err_comp_instalr", "El componente %s ya está instalado."},
    {"err_comp_uninstall_not_supported", "No se puede eliminar el componente %s."},
    {"err_comp_notavail", "El componente %s no está disponible."},
    {"err_comp_required",
        "No se pudo excluir el componente %s:\n"
        "este es un componente obligatorio."},
    {"err_comprem_required",
        "No se pudo eliminar el componente %s: \n"
        "este es un componente obligatorio."},
    {"err_no_inst_types",
        "Sólo puede aplicarse un tipo de instalación a un producto que todavía no esté instalado."},
    {"err_misheaders",
        "Los archivos de configuración %s y %s de Talvo Installer contienen listas de paquetes que no coinciden."},
    {"err_incompatible_products", "Los productos '%s' y '%s' no pueden instalarse en el mismo servidor."},
    {"err_build_incomp", "La build que ha intentado instalar no es adecuada para su sistema operativo."},
    {"err_curl_init", "Error al inicializar la librería 'curl'."},
    {"err_srcs_empty",
        "No se pueden obtener los paquetes porque no ha especificado desde dónde deben descargarse."},
    {"err_curl_setup", "Error al configurar la librería 'curl' para descargar el paquete."},
    {"err_pkg_dwnld",
        "Error al descargar el archivo %s:\n"
        "%s"},
    {"err_exec_dpkg_arch_register", "No se ha podido ejecutar el comando `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
        "No se ha podido añadir la arquitectura %s. Por favor, ejecute el comando "
        "`/usr/bin/dpkg --add-architecture %s` manualmente y reinicie la instalación o el procedimiento de "
        "actualización."},
    {"err_aptget_update_exec", "Error al actualizar la caché de apt."},
    {"err_misfile", "No se ha encontrado el archivo %s."},
    {"err_mk5check",
        "La suma de comprobación MD5 del archivo %s no coincide con el valor especificado en el archivo de "
        "configuración."},
    {"err_no_apt", "No se ha encontrado la utilidad 'apt' en el sistema."},
    {"err_debinstall", "Se ha producido un error al intentar instalar los paquetes."},
    {"err_deb_inst_exec", "Error al ejecutar un comando de instalación de paquetes."},
    {"err_deb_options", "No se pueden pasar las opciones de instalación predeterminadas a los paquetes."},
    {"err_debconf_exec",
        "No se puede ejecutar debconf para pasar las opciones de instalación predeterminadas a los paquetes."},
    {"err_rmhold", "No se puede eliminar el paquete %s porque usted ha indicado al sistema que no lo haga."},
    {"err_downgrade",
        "En su sistema hay instalada una versión más reciente de %s.\n"
        "La instalación no continuará.\n"
        " \n"
        "Parece que ha instalado los paquetes más recientes del sitio del proveedor de su sistema operativo. \n"
        "Para instalar correctamente los paquetes del producto, debe indicar a Talvo Installer el repositorio de "
        "paquetes del proveedor. Para ello, cree un archivo de texto con el nombre \".wendrixrc\" en el directorio "
        "\"/root/\" del servidor y añada la siguiente línea al archivo:\n"
        " \n"
        "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
        " \n"
        "donde debe sustituir <type> por el valor \"repomd\", <priority> por un número del\n"
        "1 al 999 (999 es la prioridad más alta) y <url> por la URL del origen de\n"
        "actualizaciones del proveedor. Los valores <username> y <password> solo son necesarios\n"
        "si el sitio del proveedor requiere autenticación. Guarde el archivo, salga del editor de texto y vuelva a "
        "ejecutar Talvo Installer."},
    {"err_hold_replace", "No se puede sustituir el paquete %s porque ha indicado al sistema que no lo haga."},
    {"err_kernel_depsproblem", "No se puede instalar el paquete del kernel."},
    {"err_inst_rpms_cmd", "Se ha producido un error durante la instalación de los paquetes."},
    {"err_inst_rpms_cmd_exec", "Error al ejecutar un comando de instalación de paquetes."},
    {"err_unkn_pkgtype", "Error interno en Installer, línea 251: tipo de paquete desconocido."},
    {"err_rpmtrans_pipe",
        "No se puede ejecutar una transacción RPM.\n"
        "Error al crear un conducto: %s"},
    {"err_rpmtrans_fork",
        "No se puede ejecutar una transacción RPM.\n"
        "Error al efectuar una operación de bifurcación: %s"},
    {"err_rpmtrans_noblock",
        "No se puede ejecutar una transacción RPM.\n"
        "Error al cambiar un conducto al modo sin bloqueo:\n"
        "%s"},
    {"err_rpmtrans_read",
        "Se ha producido un error durante la ejecución de una transacción RPM:\n"
        "error al leer de un conducto."},
    {"err_rpmtrans_sig",
        "Se ha producido un error durante la ejecución de una transacción RPM:\n"
        "se ha recibido una señal no controlada del sistema."},
    {"err_rpmtrans_failed", "Se ha producido un error durante la instalación de los paquetes."},
    {"err_prep_group",
        "No se pueden instalar los paquetes solicitados porque hay problemas de dependencias de los paquetes."},
    {"err_malfrm_src", "Ha especificado un origen adicional de forma incorrecta."},
    {"err_undef_wmode", "Error interno en main, línea 348: modo de operación desconocido."},
    {"err_rel_notfound",
        "La versión de lanzamiento especificada no existe en el servidor.\n"
        "Para saber qué versiones están disponibles, ejecute la utilidad Talvo Installer con la opción "
        "--show-releases o el comando 'list'."},
    {"err_rel_notsupp", "La versión seleccionada no está disponible para su sistema operativo."},
    {"err_no_prod_rel_id_advice",
        "Ejecute Talvo Installer con la opción --show-releases o el comando 'list' para obtener la lista de los "
        "productos y sus releases más recientes disponibles para la instalación. Use la opción --show-all-releases "
        "o el comando 'list-all' para obtener la lista de todos los productos y sus releases del origen de la "
        "instalación."},
    {"err_no_product_id", "No hay ningún producto con el ID '%s' en el origen de la instalación."},
    {"err_no_release_id", "No hay ninguna release con el ID '%s' del producto '%s' en el origen de la instalación."},
    {"err_rel_nocurrent",
        "La versión instalada actualmente del producto con el ID '%s' ya no está disponible en el origen de la "
        "instalación.\n"
        "Por favor, actualice a la siguiente versión disponible del producto para recibir actualizaciones de "
        "software."},
    {"err_prod_nocurrent", "El producto '%s' todavía no está instalado."},
    {"err_no_command",
        "No se ha especificado ninguna opción para el comando.\n"
        "Para ver la lista de opciones del comando, ejecute la utilidad Talvo Installer con la opción "
        "--help-options."},
    {"err_stopped_by_user", "La instalación fue detenida por petición de un usuario. "},
    {"err_kern_inst",
        "Para poder instalar esta versión del producto, debe permitir al instalador instalar el paquete del "
        "kernel.\n"
        "Para ello, reinicie la instalación ejecutando el instalador con la opción --allow-kernel-install."},
    {"err_no_space2",
        "No se ha podido descargar el archivo, probablemente porque no dispone de suficiente espacio en disco.\n"},
    {"err_mirr_src", "Especifique el servidor remoto del que desea crear un mirror."},
    {"err_build_notfound",
        "La build del producto especificada no está disponible.\n"
        "Especifique otra build con la opción --mirror-os."},
    {"err_mirror_distfiles", "Error al descargar el índice de distfiles."},
    {"err_rcfile_open", "No se puede leer el archivo de configuración %s del instalador."},
    {"err_mirror_order",
        "Las opciones se han especificado en un orden incorrecto.\n"
        "Primero especifique la versión de la release con la opción --select-release-id y después especifique "
        "las builds que desea descargar con la opción --mirror-os."},
    {"err_unkn_option",
        "Se ha especificado una opción desconocida. Ejecute Talvo Installer con la opción --help-options para ver "
        "las opciones disponibles en el interfaz basado en opciones que está usando."},
    {"err_unkn_arg",
        "Error de análisis de la línea de comandos: No deben haber más argumentos después de las opciones.\n"
        "Tras la última opción, se han encontrado los siguientes argumentos:\n"},
    {"err_cmd_override",
        "Se ha especificado una combinación de opciones incorrecta.\n"
        "Las opciones %s y %s no pueden usarse juntas.\n"
        "Si desea más información, consulte la página de ayuda del instalador (ejecute Talvo Installer con la "
        "opción --help-options)."},
    {"err_bool_val",
        "Se ha especificado un valor incorrecto '%s' para el parámetro '%s'.\n"
        "Con este parámetro sólo puede usar los valores 'yes' o 'no'."},
    {"err_rc_syntax", "Error de sintaxis en el archivo de configuración de Talvo Installer:"},
    {"err_rc_param", "Parámetro desconocido en el archivo rc: "},
    {"err_rc_line",
        "'%s'\n"
        "Todas las líneas deben tener el formato 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
        "'%s'.\n"
        "Falta el signo igual (=).\n"
        "Todas las líneas deben tener el formato 'parameter_name=parameter_value'."},
    {"err_rc_value",
        "'%s' - falta el valor del parámetro.\n"
        "Todas las líneas deben tener el formato 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs",
        "Se ha especificado un origen adicional de forma incorrecta:\n"
        "debe constar de 3 o 5 valores separados por comas."},
    {"err_src_args", "Especificación incorrecta de un origen adicional: '%s'"},
    {"err_src_priority",
        "Se ha especificado un origen adicional de forma incorrecta con la opción --add-source:\n"
        "debe especificar una prioridad en el intervalo del 1 al 999."},
    {"err_src_xmlblist", "Las opciones --enable-xml-output y --show-os-list no pueden usarse a la vez."},
    {"err_md5_pre", "No se puede calcular la suma de comprobación MD5 del archivo %s."},
    {"err_rpmdb_open", "No se puede abrir la base de datos RPM."},
    {"err_pkgopen", "No se puede instalar el paquete %s porque no se ha podido abrir el archivo del paquete."},
    {"err_pkgread_rpmts",
        "No se puede instalar el paquete %s porque no se ha podido leer la cabecera del paquete."},
    {"err_pkg_instadd",
        "No se puede instalar el paquete %s porque no se ha podido añadir el paquete a la transacción RPM."},
    {"err_rpmtrans_check",
        "Error al instalar los paquetes:\n"
        "Talvo Installer no ha podido resolver las dependencias de los paquetes."},
    {"err_rpmtrans_err", "Se ha producido un error durante la instalación de los paquetes."},
    {"err_pkgread", "Error al leer el archivo del paquete %s."},
    {"err_ungzip_repodata_primary", "No se puede extraer el archivo %s:"},
    {"err_repodata_badnumber", "Formato de número no válido en el archivo %s,  %s."},
    {"err_ungzip_repodata_filelist", "No se puede extraer el archivo %s:"},
    {"err_repodata_sync",
        "Los archivos de configuración de repodata %s y %s contienen listas de paquetes que no coinciden."},
    {"err_repodata_sync2",
        "Los archivos de configuración de repodata %s y %s contienen listas de paquetes que no coinciden."},
    {"err_repodata_depname",
        "Error en el repositorio repodata '%s'.\n"
        "Falta el nombre de una dependencia."},
    {"err_repodata_badcond",
        "Error en el repositorio repodata '%s': condición desconocida '%s' en la descripción de la dependencia."},
    {"err_syscache_open", "Error al abrir el archivo %s."},
    {"err_syscache_read", "Error al leer una descripción de paquetes del archivo %s."},
    {"err_no_cm", "Error interno en SourceSysStd, línea 36: falta el objeto ComponentManager."},
    {"err_user_lost", "Ha cerrado su sesión presionando Ctrl + D."},
    {"err_bad_keypackages", "Error al compilar una lista de paquetes clave del componente del producto '%s'."},
    {"err_holdpkgs_list",
        "Se han especificado valores incorrectos para el parámetro HOLD_PACKAGES en el archivo de configuración del "
        "instalador."},
    {"err_show_pkglist", "No se puede mostrar la lista de paquetes."},
    {"err_mkdir", "Error al crear el directorio %s: %s"},
    {"err_empty_comp", "No hay paquetes en el componente %s."},
    {"err_rmfile2", "No se puede eliminar el archivo %s: %s"},
    {"err_copy1", "No se puede copiar el archivo %s porque no existe tal archivo."},
    {"err_copy2", "No se puede copiar el archivo %s porque existe un directorio %s, pero no el archivo."},
    {"err_copy3", "No se puede copiar el archivo %s a %s porque ya existe un archivo con ese nombre."},
    {"err_fileread1", "Error al abrir el archivo %s: %s."},
    {"err_filewrite1", "Error al abrir el archivo %s para escritura: %s."},
    {"err_fileread2", "Error al leer el archivo %s: %s."},
    {"err_filewrite2", "Error al escribir en el archivo %s: %s."},
    {"err_deb_initobj", "Error interno: tipo de configurador del sistema incompatible."},
    {"err_pkginst_up2date", "La utilidad up2date no ha podido instalar los paquetes requeridos."},
    {"err_pkginst_up2date_exec", "Error al ejecutar la utilidad up2date."},
    {"err_up2date_configure_failed", "Error al configurar la utilidad up2date."},
    {"err_yum_not_found", "La utilidad Yum no está instalada en su sistema."},
    {"err_yum_version_unsupported",
        "Se ha detectado una versión no soportada de Yum (al menos se requiere la 3.2.22).\n"
        "La instalación no continuará.Instale las actualizaciones más recientes en su sistema e inténtelo de "
        "nuevo."},
    {"err_yum_no_repos", "No hay ningún repositorio de Yum activado. No es posible efectuar la instalación."},
    {"err_pkginst_yum", "La utilidad Yum no ha podido instalar los paquetes requeridos."},
    {"err_pkginst_yum_exec", "Error al ejecutar la utilidad Yum."},
    {"err_installation_stopped", "La instalación no continuará"},
    {"err_installation_stopped_apt_error", "Error de apg-get debido al siguiente mensaje:"},
    {"err_noquote_closed", "Un valor entre comillas no está cerrado: falta la comilla de cierre."},
    {"err_open_missingdir", "No se ha encontrado el directorio %s."},
    {"err_prodpkg_read", "Error al leer la información sobre los paquetes del producto."},
    {"err_sysconf_init", "Error interno: secuencia incorrecta de funciones llamadas."},
    {"err_download_mkdir", "No se puede crear el directorio %s."},
    {"err_chk_exclusive", "No se puede comprobar si se está ejecutando otra instancia de Talvo Installer."},
    {"err_not_float_number", "Indique un número, por ejemplo 1.5."},
    {"err_not_email", "Indique una dirección de email en formato nombre@ejemplo.com"},
    {"err_not_domain", "Indique un nombre de dominio en formato subdominio.ejemplo.com"},
    {"err_not_hostname", "Indique un nombre de dominio (como ejemplo.com) o una dirección IP"},
    {"err_not_url", "Indique la URL en formato protocolo://ruta"},
    {"err_passwds_missmatch", "Las contraseñas especificadas no coinciden"},
    {"err_file_create", "No se puede crear el archivo %s"},
    {"err_ssl_strong_recomended",
        "¡Importante! Le recomendamos que se conecte al asistente de instalación basado en web\n"
        "mediante una conexión segura para impedir que terceros intercepten su contraseña de administrador. \n"
        "Para ello, ejecute el comando installer_file_name --web-interface --ssl-cert\n"
        "/root/my_server_cert.pem, donde /root/my_server_cert.pem es la ruta al archivo del certificado SSL\n"
        "que usará para proteger las conexiones a Talvo.\n"
        "Debe ser un certificado SSL válido adquirido a una autoridad de certificación o un certificado SSL "
        "autofirmado.\n"
        "Si entiende los riesgos de seguridad y no desea usar una conexión segura,\n"
        "ejecute el comando installer_file_name --web-interface --without-ssl.\n"},
    {"err_param_invalid", "No se puede aplicar la opción '%s' debido a un valor incorrecto ('%s')"},
    {"param_path_not_valid", "La ruta especificada no es válida."},
    {"param_path_not_full", "La ruta especificada no es completa. Especifique una ruta completa."},
    {"param_path_not_directory", "La ruta especificada no es un directorio."},
    {"param_path_contains_invalid_characters",
        "La ruta especificada contiene caracteres no admitidos. Sólo se admiten caracteres del alfabeto latino."},
    {"param_path_not_exists", "La ruta especificada no existe."},
    {"param_password_too_short",
        "La contraseña especificada es demasiado corta. La contraseña debe tener al menos %s caracteres."},
    {"param_password_too_long",
        "La contraseña especificada es demasiado larga.La contraseña debe tener un máximo de %s caracteres."},
    {"param_password_contains_invalid_characters", "La contraseña especificada contiene símbolos no admitidos."},
    {"param_password_validation_failed", "No se ha podido validar la contraseña especificada por un motivo desconocido."},
    {"err_prep_actions_failed",
        "Se ha producido un error al efectuar las acciones PREP de la instalación (consulte el registro para "
        "obtener más información).Se ha revertido la instalación."},
    {"err_post_actions_failed",
        "Se ha producido un error al efectuar las acciones POST de la instalación (consulte el registro para "
        "obtener más información)."},
    {"err_examine_launch_failed", "Error al iniciar el script de comprobación '%s'."},
    {"err_examine_stopped",
        "\n"
        " Resuelva todas las incidencias encontradas y vuelva a ejecutar Talvo Installer."},
    {"err_custom_installation_in_non_interactive_mode",
        "--installation-type Custom no está permitida en modo no interactivo. Para efectuar una instalación "
        "personalizada, utilice la opción --install-component."},
    {"err_not_root", "Talvo Installer debe ejecutarse con privilegios de root."},
    {"err_radiogroup_multiselect",
        "Los componentes %s y %s pertenecen al mismo radiogrupo y no pueden seleccionarse a la vez."},
    {"err_retry_arg", "Argumento incorrecto para la opción %s: debe ser un número entero positivo"},
    {"err_no_installed_product", "No hay productos instalados."},
    {"err_ext_catalog_feed_dwnld",
        "Error al descargar el feed del catálogo de extensiones desde la URL %s:\n"
        "%s"},
    {"err_ext_catalog_feed_parse", "Error al analizar el feed del catálogo de extensiones: %s."},
    {"err_ext_catalog_feed_parse_item", "Error al analizar un elemento del feed del catálogo de extensiones: %s."},
    {"err_ext_catalog_collect_packages", "Error al recopilar los paquetes del catálogo de extensiones: %s."},
    {"err_cmd_upgrade_no_smth",
        "El comando 'upgrade' requiere que se especifique la release de forma explícita. "},
    {"err_cmd_upgrade_no_product",
        "Empiece por añadir a la línea de comandos el ID del producto al que desea actualizar, de la tabla anterior "
        "o de la salida del comando 'list'."},
    {"err_cmd_upgrade_no_release",
        "Compruebe que en la línea de comandos figuren el ID del producto y la versión de la release, o bien el ID "
        "de la release. Consulte la tabla anterior o la salida del comando 'list' para ver los valores posibles."},
    {"err_opt_conflict", "Las opciones '--%s' y '--%s' no pueden especificarse juntas"},
    {"err_opt_requires", "La opción '--%s' requiere que se especifique la opción '--%s'"},
    {"err_opt_list_requires_exact_release",
        "Las opciones --presets, --components y --options requieren que se especifique la release exacta, ya sea "
        "como ID de release o como ID de producto y versión"},
    {"err_opt_version_requires_prod_id",
        "Debe especificarse un ID de producto junto con la versión '%s' para especificar una release"},
    {"err_opt_no_rel_for_version_in_prod_id",
        "No se encuentra la release con la versión '%s' en el producto '%s'"},
    {"err_opt_no_rel_id", "No se encuentra ninguna release con el ID '%s'"},
    {"err_opt_only_prod_id_selector",
        "Para el comando '%s' únicamente se permite el selector de ID del producto."},
    {"err_opt_no_installed_prods",
        "Todavía no hay productos instalados. Use primero el comando 'install' para instalar uno."},
    {"err_opt_panel_only_requires_talvo",
        "La opción --panel-only requiere que el selector de ID del producto sea '%s'; se ha especificado: '%s'"},
    {"err_opt_need_prod_id",
        "Especifique el producto que desea cambiar añadiendo a la línea de comandos un selector de ID de producto. "
        "Actualmente están instalados los siguientes productos: %s."},
    {"err_opt_unknown_command",
        "Comando desconocido: %s\n"
        "Use el comando 'help' sin argumentos para obtener la lista de los comandos disponibles."},
    {"err_opt_parse_add",
        "Si desea más información sobre las opciones disponibles con este comando, ejecute Talvo Installer con las "
        "opciones 'help %s -v'."},
    {"err_opt_selector_no_match",
        "El selector '%s' no coincide con ningún ID de producto, ID de release, nivel de versión o versión de "
        "release. "},
    {"err_opt_selector_ambigous", "El selector '%s' es ambiguo. "},
    {"err_opt_selector_use_list",
        "Use el comando 'list' o el comando 'list-all' para obtener una lista de las entidades conocidas."},
    {"err_opt_selector_multiple_prod_ids", "No es posible seleccionar varios productos a la vez: %s. "},
    {"err_opt_selector_multiple_rel_ids", "No es posible seleccionar varios IDs de release a la vez: %s. "},
    {"err_opt_selector_multiple_versions", "No es posible seleccionar varias versiones a la vez: %s. "},
    {"err_opt_selector_rel_id_and_version",
        "No es posible seleccionar el ID de release '%s' y la versión '%s' a la vez. "},
    {"err_opt_selector_only_one", "Especifique únicamente uno de ellos en la línea de comandos."},
    {"err_opt_show_options_wo_components", "La opción --show-options sólo se usa con --show-components"},
    {"err_opt_repatch_skip_patch_conflict",
        "Las opciones --reinstall-patch (o --repatch) y --skip-patch son mutuamente excluyentes"},
    {"err_opt_int_uninst_wo_rm_everything",
        "La opción --interactive-uninstall sólo se usa con --remove-everything"},
    {"err_prod_ver_already_installed",
        "La versión %s del producto '%s' ya está instalada. Use el comando 'update' para actualizarla o el "
        "comando 'add' para instalar componentes adicionales."},
};

} // namespace

// The table travels as a template argument, not as a function argument, so it has to be a
// compile-time constant with static storage; that is why kTexts is a constexpr array at namespace
// scope and can't become a local or be built at run time. The unnamed namespace gives it internal
// linkage, so a kTexts in another source file is a separate array and doesn't clash. The map is
// taken by non-const reference and is changed in place, with no return value to check. A new entry
// needs only a row in the table, with no change here.
void fillMessages_es_ES_errors(MessageMap& m) { fillFromTables<kTexts>(m); }
