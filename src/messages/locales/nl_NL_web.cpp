/*
 * Supplies the Dutch wording of the web pages as a constant table of key and text pairs, plus one
 * function that passes the table to the shared fill template together with the caller's map. The
 * data is fixed at compile time and the function keeps no state, so what a call works on is the
 * table and the map it is given. Several sentences on the pages are pieced together from
 * neighbouring entries, so a change of wording has to be read with the entries around it. The
 * place where a text ends up, HTML, script string or format string, decides which characters it
 * may hold.
 */
#include "messages/messages.h"

#include "messages/message_table.h"

// The Dutch texts of the web interface. The pages copy them unescaped: only
// the two texts whose English texts carry markup hold tags, and the texts that
// stand in single-quoted script strings hold no quote character and no line
// feed.

namespace {

// Keys are matched by spelling, so odd ones such as web_products_allready_installed must stay as
// they are. Adjacent literals join with nothing between them: "het juiste " and "wachtwoord" need
// the blank at the end of the first piece, or the words run together. In the cancel confirmations
// "\\n" yields a backslash and an n, which the script turns into a line break; a single "\n" would
// put a raw line feed inside the quoted script string and break it. The %s in
// web_releases_no_avail and the names in #{selected} and #{total} are placeholders and must
// survive any rewording.
constexpr MessageEntry kTexts[] = {
    {"web_caption", "Talvo Installer"},
    {"web_copyright", "Copyright (c) 2024 Orventhal."},
    // The heading of the login page: the first text, a blank, the second.
    {"web_intro1", "Talvo installeren en bijwerken met"},
    {"web_intro2", "Talvo Installer"},
    {"web_language", "Taal"},
    {"web_user_notice",
        "Meld u aan met de gebruikersnaam en het wachtwoord van een beheerdersaccount van deze server."},
    {"web_login", "Aanmeldingsnaam"},
    {"web_password", "Wachtwoord"},
    {"web_submit_user", "Aanmelden"},
    {"web_copyright_notice", "Alle rechten voorbehouden."},
    {"web_bad_login",
        "U kunt niet worden aangemeld. Controleer of u de juiste aanmeldingsnaam en het juiste "
        "wachtwoord hebt ingevoerd en of de gebruikersaccount in het systeem bestaat."},
    {"web_wait_note", "Even geduld..."},
    {"web_selfupgrade_prepare", "De nieuwe versie van Talvo Installer wordt gedownload…"},
    {"web_selfupgrade_ready", "De nieuwe versie van Talvo Installer wordt gestart..."},
    // One paragraph: the first text, a link with the second, the third.
    {"web_selfupgrade_autorefresh1",
        "Deze pagina zal over enige tijd automatisch worden vernieuwd.<br>Als u tegen problemen "
        "aanloopt, volg dan deze "},
    {"web_selfupgrade_autorefresh2", "link"},
    {"web_selfupgrade_autorefresh3", "."},
    {"web_short_intro", "Talvo installeren en bijwerken"},
    {"web_short_or_intro", "Talvo installeren of upgraden"},
    {"web_summary_page", "Overzicht"},
    {"web_preferences_page", "Voorkeuren"},
    {"web_ins_upg_product", "Product installeren of upgraden"},
    {"web_ins_upg_product_rem",
        "Nieuwe producten installeren of de geïnstalleerde producten upgraden naar nieuwere versies."},
    {"web_update_components", "Componenten bijwerken"},
    {"web_update_components_rem", "De nieuwste updates van de geïnstalleerde productcomponenten installeren."},
    {"web_add_components", "Componenten toevoegen"},
    {"web_add_components_rem", "Componenten toevoegen aan de geïnstalleerde producten."},
    {"web_add_remove_components", "Componenten toevoegen/verwijderen"},
    {"web_add_remove_components_rem", "Componenten toevoegen aan de geïnstalleerde producten of ze verwijderen."},
    {"web_products_summary", "Overzicht van producten:"},
    {"web_product_upgrade_avail", "Upgrade beschikbaar:"},
    {"web_product_update_avail", "Updates beschikbaar"},
    {"web_product_not_installed", "Niet geïnstalleerd"},
    {"web_prodversion_details", "Details"},
    {"web_product_details", "Productdetails"},
    {"web_product_version", "Versie"},
    {"web_releases_no_avail",
        "Er zijn geen producten voor uw besturingssysteem<br>( %s ) beschikbaar<br> vanaf de "
        "geselecteerde bron.<br><br>U kunt proberen om een <a href=\"preferences.html\">andere bron</a> "
        "te gebruiken.<br>"},
    // The footer: the first text, a blank, a link with the second.
    {"web_wendrix_using", "Met gebruik van Talvo Installer gaat u akkoord met de"},
    {"web_terms_conditions", "Regels en voorwaarden"},
    // The server warning: the first text, a line break, a link with the second,
    // a blank, the third, a blank, a link with the fourth, the fifth.
    {"web_warn_server",
        "De updateserver is op dit moment niet bereikbaar. Daarom kan er geen informatie worden getoond "
        "over beschikbare en al geïnstalleerde producten en updates, en kunnen er geen bewerkingen "
        "worden uitgevoerd."},
    {"web_try_reconnect", "Probeer opnieuw verbinding te maken"},
    {"web_warn_server_or", ", of"},
    {"web_check_settings", "controleer de instellingen van de update-server"},
    {"web_warn_server_end", "."},
    {"web_product_source", "Bron van producten en updates"},
    {"web_download_from", "Downloaden van"},
    {"web_official_server", "Officiële Talvo Updates-server"},
    {"web_mirror_server", "Mirrorserver"},
    {"web_local_media", "Lokale media"},
    {"web_storage_directory", "Map voor gedownloade bestanden"},
    {"web_mirror_url", "URL van de map met het bestand .inf3 "},
    {"web_local_path", "Absoluut zoekpad naar het bestand .inf3 "},
    {"web_proxy_using", "Een proxyserver gebruiken"},
    {"web_proxy_address", "Adres en poort van de proxy"},
    {"web_proxy_auth", "De proxyserver vereist verificatie"},
    {"web_freebsd_ports", "FreeBSD-ports"},
    {"web_ports_snapshot", "Momentopname van de portscollectie"},
    {"web_ports_product_sn", "Momentopname van de portscollectie van het product"},
    {"web_ports_tarball", "URL van de tarball van de portscollectie"},
    {"web_ports_unpack_dir", "Map waarin de portscollectie wordt uitgepakt"},
    {"web_ports_cvsup", "De portscollectie bijwerken met cvsup"},
    {"web_ports_cvsup_url", "cvsup-server"},
    {"web_mastersite_override", "Vervangende mastersite"},
    {"web_mastersite_hint", "Eén URL per regel"},
    {"web_installer_settings", "Instellingen van het installatieprogramma"},
    {"web_interface_language", "Taal van de interface"},
    {"web_save_preferences", "Opslaan"},
    {"web_discard_changes", "Wijzigingen negeren"},
    {"web_required_preferences", " - verplichte velden"},
    {"web_bad_fields_values", "Sommige velden bevatten onjuiste waarden. Corrigeer ze en probeer het opnieuw."},
    {"web_field_locked_by_vendor", "Dit veld is door de leverancier vergrendeld."},
    {"web_enable_source_edit_hint",
        "U kunt het vrijgeven door de optie SOURCE te verwijderen uit het configuratiebestand van Talvo "
        "Installer."},
    {"web_source_change_hint",
        "Wanneer u de bron wijzigt, wordt de lijst met beschikbare producten opnieuw gelezen uit de "
        "nieuwe bron."},
    {"web_select_products", "Selecteer de producten die u wilt installeren of upgraden:"},
    {"web_select_installation_types", "Selecteer de installatietypen van de producten:"},
    {"web_preview_components", "Componenten bekijken"},
    {"web_install_version", "Versie installeren:"},
    {"web_installation_type", "Installatietype:"},
    {"web_upgrade_to", "Upgraden naar:"},
    {"web_continue", "Verder"},
    {"web_back", "Terug"},
    {"web_confirm_continue_setup_ignore_issues", "Ik bevestig dat ik ondanks de gevonden problemen wil doorgaan."},
    {"web_select_checkbox_to_continue", "Schakel het selectievakje in om door te gaan."},
    {"web_cancel_installation", "Installatie annuleren"},
    {"web_cancel_upgrade", "Upgrade annuleren"},
    {"web_products_allready_installed",
        "U hebt de nieuwste productversies al geïnstalleerd.\n"
        " De installatie wordt niet voortgezet."},
    {"web_products_installed_success", "De producten zijn geïnstalleerd."},
    // The advice on better matching versions: description, " v.", version, the
    // first text, description, " v.", version, ".<br />", the second text, ...
    {"web_bestwith_intro", "Sommige van de geselecteerde productversies werken beter met andere productversies:"},
    {"web_bestwith_outtro",
        "Selecteer hierboven de aanbevolen versies om deze te installeren. Klik op Verder om uw "
        "selectie te behouden."},
    {"web_works_better", " werkt beter met "},
    {"web_instead_of", "U hebt geselecteerd: "},
    // The confirmations of the cancel links and the texts below them stand in
    // single-quoted script strings: no quote character and no line feed; "\\n"
    // is the script's line break.
    {"web_iup_cancel_confirm", "Installatie van product is niet afgerond.\\nWilt u toch annuleren?"},
    {"web_components_intro",
        "Selecteer de componenten die u wilt installeren of bijwerken. Schakel de selectievakjes uit "
        "van de componenten die u niet wilt installeren of bijwerken. Als een nieuwe productversie "
        "alternatieve componenten bevat, is de component die op dit moment wordt gebruikt gemarkeerd "
        "met een sterretje (*)."},
    {"web_components_add", "Selecteer de componenten die u wilt toevoegen of verwijderen."},
    {"web_components_update", "Selecteer de componenten die u wilt bijwerken."},
    {"web_components_all_select", "Alles selecteren"},
    {"web_components_all_deselect", "Niets selecteren"},
    {"web_show_only_installed", "Toon alleen niet-geïnstalleerde componenten"},
    {"web_add_components_intro", "Productcomponenten toevoegen en verwijderen"},
    {"web_update_components_intro", "Productcomponenten bijwerken"},
    {"web_components_deps_intro1",
        "Voor de installatie van de geselecteerde componenten moeten de volgende componenten worden "
        "geïnstalleerd:"},
    {"web_components_deps_outtro",
        "Klik op Verder om alle vereiste componenten te installeren. Als u de installatie van de "
        "componenten wilt annuleren, schakelt u de betreffende selectievakjes uit of kiest u de "
        "betreffende bewerking in de lijst met bewerkingen."},
    {"web_components_deps_remove_intro1",
        "Voor het verwijderen van de geselecteerde componenten moeten de volgende componenten worden "
        "verwijderd:"},
    {"web_components_deps_remove_outtro",
        "Klik op Verder om al deze componenten te verwijderen. Wijzig uw selectie als u ze wilt "
        "behouden."},
    {"web_components_deps_conflict_intro",
        "De verzoeken om de volgende componenten te installeren of te verwijderen, conflicteren met "
        "elkaar:"},
    {"web_components_deps_conflict_outro",
        "Wijzig uw selectie om het conflict op te lossen. Nadat u dit conflict hebt opgelost en op "
        "Verder hebt geklikt, kunnen er nog meer conflicten worden gevonden."},
    {"web_cancel_modifying", "Wijzigingen annuleren"},
    {"web_cancel_updating", "Update annuleren"},
    // The legend of the component pages, each state in a span of its own.
    {"web_install_product_legend1", "Status van componenten: "},
    {"web_install_product_legend2", "geïnstalleerd"},
    {"web_install_product_legend3", "beschikbare updates"},
    {"web_install_product_legend4", "niet geïnstalleerd"},
    {"web_ac_cancel_confirm", "Het toevoegen of verwijderen van componenten is niet voltooid.\\nToch annuleren?"},
    {"web_uc_cancel_confirm", "Het bijwerken van componenten is niet voltooid.\\nToch annuleren?"},
    {"web_components_to_be_installed", "Installeren"},
    {"web_components_to_be_removed", "Verwijderen"},
    {"web_components_dropdown_leave_installed", "Laat deze geïnstalleerd"},
    {"web_components_dropdown_delete", "Verwijderen"},
    {"web_components_dropdown_do_not_install", "Niet installeren"},
    {"web_components_dropdown_to_install", "Installeren"},
    {"web_components_uninstall_not_supported", "Kan niet worden verwijderd"},
    {"web_components_group_hint_selected", "(#{selected} van #{total} geselecteerd)"},
    {"web_components_params", "Geef de instellingen op van de componenten die u installeert."},
    {"web_global_params", "Algemene instellingen"},
    {"web_bad_param_values", "Sommige instellingen hebben onjuiste waarden. Corrigeer ze en probeer het opnieuw."},
    {"web_params_note", "Alle velden zijn verplicht"},
    {"web_install_cancel_confirm", "Installatie van product is niet afgerond.\\nWilt u toch annuleren?"},
    {"web_progress_waiting", "Wachten"},
    {"web_inprogress", "Bezig..."},
    {"web_progress_caption", "Voortgang van de installatie:"},
    {"web_operations_log", "Logboek van bewerkingen:"},
    {"web_progress_inactivity",
        "Opmerking: Talvo Installer wordt na 30 minuten inactiviteit automatisch afgesloten. Als u "
        "daarna verder wilt werken met Orventhal Installer, moet u het opnieuw starten."},
    {"web_err_pl_responce", "Onjuist antwoord van de backend."},
    {"web_err_pl_responce_no_root", "Onjuist antwoord van de backend: geen hoofdelement."},
    {"web_err_pl_responce_wrong_root", "Onjuist antwoord van de backend: verkeerd hoofdelement."},
    {"web_err_pl_responce_no_status", "Onjuist antwoord van de backend: het attribuut status ontbreekt."},
    {"web_err_pl_responce_no_products", "Onjuist antwoord van de backend: de lijst met producten ontbreekt."},
    {"web_err_pl_responce_no_prodname", "Onjuist antwoord van de backend: de productnaam ontbreekt."},
    {"web_err_pl_responce_no_prodid", "Onjuist antwoord van de backend: het productkenmerk ontbreekt."},
    {"web_downgrade_warning_for_talvo_10_line1", "Talvo 10 kan niet worden gedowngraded naar een eerdere versie."},
    {"web_downgrade_warning_for_talvo_10_line2", "Selecteer een release van Talvo 10 of een latere."},
    {"web_customer_feedback",
        "Ik wil Talvo helpen nog betere producten te maken door informatie te verzenden over problemen "
        "bij installaties en upgrades, en over andere problemen als die zich voordoen."},
    {"web_confirm_reinstallation_of_old_patch", "Ik wil de oude patch opnieuw installeren"},
};

} // namespace

// Passes the table as a template argument, which works because kTexts is a constant with static
// storage; a local array could not be used this way. The array's size is part of its type, so no
// count is written here and a new row needs no change in this function. The unnamed namespace
// gives kTexts internal linkage, so other locale files can use the same name without a clash. The
// function itself stands outside that namespace because code in other files must be able to link
// to it. The map is taken by reference and stays the caller's.
void fillMessages_nl_NL_web(MessageMap& m) { fillFromTables<kTexts>(m); }
