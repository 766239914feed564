/*
 * Supplies the Russian wording of the web pages as one constant table of key and text pairs, and
 * copies it into a message map that the caller owns. The table is private to this file, so other
 * code reaches the texts only through the fill function at the end. Nothing is computed or
 * formatted here: placeholders, escape sequences and edge blanks go into the map as written, and
 * whoever reads a text has to complete it. Several sentences are split over neighbouring keys, so
 * such texts have to be changed together, with the order in which the page joins them in mind.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Russian texts of the web interface. The pages copy them unescaped: only
// the two texts whose English texts carry markup hold tags, and the texts that
// stand in single-quoted script strings hold no quote character and no line
// feed.

namespace {

// The key ties a row to its English counterpart, so spellings such as "allready", "responce" and
// "outtro" must stay as they are. Blanks at the edges belong to the text: " лучше работает с "
// separates two product descriptions, and without its blanks the words would run together. Long
// texts are adjacent literals that the compiler joins with nothing between them, so each piece
// carries its own blank. Keep %s and #{selected} and #{total} intact; with 2 of 5 chosen the
// latter reads "(выбрано 2 из 5)". In the cancel confirmations "\\n" stores a backslash and an n,
// which the script string turns into a line break.
constexpr MessageEntry kTexts[] = {
    {"web_caption", "Установщик Talvo"},
    {"web_copyright", "Copyright (c) 2024 Orventhal."},
    // The heading of the login page: the second text continues the first.
    {"web_intro1", "Установить и обновить Talvo при помощи"},
    {"web_intro2", "Установщика Talvo"},
    {"web_language", "Язык"},
    {"web_user_notice", "Войдите с именем пользователя и паролем учетной записи администратора этого сервера."},
    {"web_login", "Имя для входа"},
    {"web_password", "Пароль"},
    {"web_submit_user", "Войти"},
    {"web_copyright_notice", "Все права защищены."},
    {"web_bad_login",
        "Не удалось выполнить вход. Проверьте, правильно ли введены имя для входа и пароль и существует "
        "ли учетная запись пользователя в системе."},
    {"web_wait_note", "Подождите..."},
    {"web_selfupgrade_prepare", "Загрузка новой версии установщика Talvo..."},
    {"web_selfupgrade_ready", "Запуск новой версии установщика Talvo..."},
    // One paragraph: the first text, a link with the second, the third.
    {"web_selfupgrade_autorefresh1",
        "Эта страница автоматически обновится через некоторое время. <br>Если у вас возникли какие-либо "
        "сложности, воспользуйтесь этой "},
    {"web_selfupgrade_autorefresh2", "ссылкой"},
    {"web_selfupgrade_autorefresh3", "."},
    {"web_short_intro", "Установка и обновление Talvo"},
    {"web_short_or_intro", "Установка Talvo или переход на новую версию"},
    {"web_summary_page", "Сводка"},
    {"web_preferences_page", "Настройки"},
    {"web_ins_upg_product", "Установить продукт или перейти на новую версию"},
    {"web_ins_upg_product_rem",
        "Установите новые продукты или переведите установленные продукты на более новые версии."},
    {"web_update_components", "Обновить компоненты"},
    {"web_update_components_rem", "Установите последние обновления установленных компонентов продуктов."},
    {"web_add_components", "Добавить компоненты"},
    {"web_add_components_rem", "Добавьте компоненты в установленные продукты."},
    {"web_add_remove_components", "Добавить или удалить компоненты"},
    {"web_add_remove_components_rem", "Добавьте компоненты в установленные продукты или удалите их."},
    {"web_products_summary", "Сводка по продуктам:"},
    {"web_product_upgrade_avail", "Доступна новая версия:"},
    {"web_product_update_avail", "Доступны обновления"},
    {"web_product_not_installed", "Не установлен"},
    {"web_prodversion_details", "Подробнее"},
    {"web_product_details", "Сведения о продукте"},
    {"web_product_version", "Версия"},
    // Four line breaks; the description of the system in parentheses.
    {"web_releases_no_avail",
        "Выбранный источник не содержит продуктов<br> для вашей операционной системы (%s).<br><br>Вы "
        "можете проверить <a href=\"preferences.html\">другой источник</a>.<br>"},
    // The footer: the first text, a blank, a link with the second.
    {"web_wendrix_using", "Используя установщик Talvo, вы соглашаетесь выполнять"},
    {"web_terms_conditions", "Условия и положения"},
    // The server warning: the first text, a line break, a link with the second,
    // a blank, the third, a blank, a link with the fourth, the fifth.
    {"web_warn_server",
        "Сервер обновлений в данный момент недоступен. Поэтому невозможно показать сведения о доступных "
        "и уже установленных продуктах и обновлениях и выполнить какие-либо операции."},
    {"web_try_reconnect", "Повторное подключение"},
    {"web_warn_server_or", "или"},
    {"web_check_settings", "проверить настройки сервера обновлений"},
    {"web_warn_server_end", "."},
    {"web_product_source", "Источник продуктов и обновлений"},
    {"web_download_from", "Загружать с"},
    {"web_official_server", "Официальный сервер обновлений Talvo"},
    {"web_mirror_server", "Сервер-зеркало"},
    {"web_local_media", "Локальный носитель"},
    {"web_storage_directory", "Папка для загруженных файлов"},
    {"web_mirror_url", "URL-адрес папки с файлом .inf3 "},
    {"web_local_path", "Абсолютный путь к файлу .inf3 "},
    {"web_proxy_using", "Использовать прокси-сервер"},
    {"web_proxy_address", "Адрес и порт прокси-сервера"},
    {"web_proxy_auth", "Прокси-сервер требует аутентификации"},
    {"web_freebsd_ports", "Порты FreeBSD"},
    {"web_ports_snapshot", "Снимок коллекции портов"},
    {"web_ports_product_sn", "Снимок коллекции портов продукта"},
    {"web_ports_tarball", "URL-адрес tarball-архива коллекции портов"},
    {"web_ports_unpack_dir", "Папка для распаковки коллекции портов"},
    {"web_ports_cvsup", "Обновлять коллекцию портов с помощью cvsup"},
    {"web_ports_cvsup_url", "Сервер cvsup"},
    {"web_mastersite_override", "Замена основного сайта"},
    {"web_mastersite_hint", "По одному URL-адресу в строке"},
    {"web_installer_settings", "Настройки установщика"},
    {"web_interface_language", "Язык интерфейса"},
    {"web_save_preferences", "Сохранить"},
    {"web_discard_changes", "Отменить изменения"},
    {"web_required_preferences", " - обязательные поля"},
    {"web_bad_fields_values", "Некоторые поля содержат неверные значения. Исправьте их и повторите попытку."},
    {"web_field_locked_by_vendor", "Это поле заблокировано поставщиком."},
    {"web_enable_source_edit_hint",
        "Чтобы разблокировать его, удалите опцию SOURCE из файла конфигурации установщика Talvo."},
    {"web_source_change_hint",
        "При смене источника список доступных продуктов заново считывается из нового источника."},
    {"web_select_products", "Выберите продукты, которые нужно установить или перевести на новую версию:"},
    {"web_select_installation_types", "Выберите типы установки продуктов:"},
    {"web_preview_components", "Просмотреть компоненты"},
    {"web_install_version", "Установить версию:"},
    {"web_installation_type", "Тип установки:"},
    {"web_upgrade_to", "Перейти на версию:"},
    {"web_continue", "Продолжить"},
    {"web_back", "Назад"},
    {"web_confirm_continue_setup_ignore_issues", "Подтверждаю, что хочу продолжить, несмотря на найденные проблемы."},
    {"web_select_checkbox_to_continue", "Чтобы продолжить, установите флажок."},
    {"web_cancel_installation", "Отменить установку"},
    {"web_cancel_upgrade", "Отменить переход на новую версию"},
    {"web_products_allready_installed",
        "У вас уже установлены последние версии\n"
        " продуктов. Установка не будет продолжена."},
    {"web_products_installed_success", "Продукты успешно установлены."},
    // The advice on better matching versions: description, " v.", version, the
    // first text, description, " v.", version, ".<br />", the second text, ...
    {"web_bestwith_intro", "Некоторые из выбранных версий продуктов лучше работают с другими версиями продуктов:"},
    {"web_bestwith_outtro",
        "Чтобы установить рекомендуемые версии, выберите их выше. Чтобы сохранить свой выбор, нажмите "
        "\"Продолжить\"."},
    {"web_works_better", " лучше работает с "},
    {"web_instead_of", "Вы выбрали: "},
    // The confirmations of the cancel links and the texts below them stand in
    // single-quoted script strings: no quote character and no line feed.
    {"web_iup_cancel_confirm", "Установка продукта не завершена.\\nОтменить операцию?"},
    {"web_components_intro",
        "Выберите компоненты, которые нужно установить или обновить. Снимите флажки у компонентов, "
        "которые не нужно устанавливать или обновлять. Если новая версия продукта содержит "
        "альтернативные компоненты, используемый сейчас компонент отмечен звездочкой (*)."},
    {"web_components_add", "Выберите компоненты, которые нужно добавить или удалить."},
    {"web_components_update", "Выберите компоненты, которые нужно обновить."},
    {"web_components_all_select", "Выбрать все"},
    {"web_components_all_deselect", "Отменить выбор всех"},
    {"web_show_only_installed", "Показывать только неустановленные компоненты"},
    {"web_add_components_intro", "Добавление и удаление компонентов продукта"},
    {"web_update_components_intro", "Обновление компонентов продукта"},
    {"web_components_deps_intro1", "Для установки выбранных компонентов требуется установить следующие компоненты:"},
    {"web_components_deps_outtro",
        "Чтобы установить все требуемые компоненты, нажмите Продолжить. Чтобы отменить установку "
        "компонентов, снимите соответствующие флажки или выберите соответствующее действие в списке "
        "действий."},
    {"web_components_deps_remove_intro1", "Для удаления выбранных компонентов требуется удалить следующие компоненты:"},
    {"web_components_deps_remove_outtro",
        "Чтобы удалить все эти компоненты, нажмите Продолжить. Чтобы сохранить их, измените свой выбор."},
    {"web_components_deps_conflict_intro",
        "Запросы на установку или удаление следующих компонентов конфликтуют друг с другом:"},
    {"web_components_deps_conflict_outro",
        "Измените свой выбор, чтобы устранить конфликт. После устранения этого конфликта и нажатия "
        "кнопки Продолжить могут быть обнаружены и другие конфликты."},
    {"web_cancel_modifying", "Отменить изменения"},
    {"web_cancel_updating", "Отменить обновление"},
    // The legend of the component pages, each state in an element of its own.
    {"web_install_product_legend1", "Статус компонентов: "},
    {"web_install_product_legend2", "установлен"},
    {"web_install_product_legend3", "можно обновить"},
    {"web_install_product_legend4", "не установлен"},
    {"web_ac_cancel_confirm", "Добавление или удаление компонента не было завершено.\\nВсе равно отменить?"},
    {"web_uc_cancel_confirm", "Обновление компонентов не завершено.\\nВсе равно отменить?"},
    {"web_components_to_be_installed", "будет установлен"},
    {"web_components_to_be_removed", "будет удален"},
    {"web_components_dropdown_leave_installed", "Оставить установленным"},
    {"web_components_dropdown_delete", "Удалить"},
    {"web_components_dropdown_do_not_install", "Не устанавливать"},
    {"web_components_dropdown_to_install", "Установить"},
    {"web_components_uninstall_not_supported", "Удаление невозможно"},
    {"web_components_group_hint_selected", "(выбрано #{selected} из #{total})"},
    {"web_components_params", "Укажите настройки устанавливаемых компонентов."},
    {"web_global_params", "Общие настройки"},
    {"web_bad_param_values", "Некоторые настройки имеют неверные значения. Исправьте их и повторите попытку."},
    {"web_params_note", "Все поля обязательны"},
    {"web_install_cancel_confirm", "Установка продукта не завершена.\\nОтменить операцию?"},
    {"web_progress_waiting", "Ожидание"},
    {"web_inprogress", "Выполняется..."},
    {"web_progress_caption", "Ход установки:"},
    {"web_operations_log", "Журнал операций:"},
    {"web_progress_inactivity",
        "Примечание: установщик Talvo автоматически закрывается после 30 минут бездействия. В этом "
        "случае, чтобы продолжить работу с установщиком, его нужно запустить снова."},
    {"web_err_pl_responce", "Неверный ответ серверной части."},
    {"web_err_pl_responce_no_root", "Неверный ответ серверной части: нет корневого элемента."},
    {"web_err_pl_responce_wrong_root", "Неверный ответ серверной части: неверный корневой элемент."},
    {"web_err_pl_responce_no_status", "Неверный ответ серверной части: отсутствует атрибут status."},
    {"web_err_pl_responce_no_products", "Неверный ответ серверной части: отсутствует список продуктов."},
    {"web_err_pl_responce_no_prodname", "Неверный ответ серверной части: отсутствует название продукта."},
    {"web_err_pl_responce_no_prodid", "Неверный ответ серверной части: отсутствует ID продукта."},
    {"web_downgrade_warning_for_talvo_10_line1", "Talvo 10 нельзя откатить на более раннюю версию."},
    {"web_downgrade_warning_for_talvo_10_line2", "Выберите выпуск Talvo 10 или более поздний."},
    {"web_customer_feedback",
        "Я хочу помочь Talvo делать продукты еще лучше, отправляя сведения о проблемах при установке и "
        "обновлении, а также о других проблемах, если они возникнут."},
    {"web_confirm_reinstallation_of_old_patch", "Я хочу переустановить старый патч"},
};

} // namespace

// The table is handed over as a template argument, not as a run-time parameter, which is why
// kTexts has to be an object with static storage whose address is known at compile time; a local
// array would not compile here. The map comes in by non-const reference and receives the entries
// directly, so there is no return value to check.
void fillMessages_ru_RU_web(MessageMap& m) { fillFromTables<kTexts>(m); }
