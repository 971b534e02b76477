/*
 * Turns dotted symbol names into Material Icons ligature names by looking them up in one constant
 * hash table. find() is the single lookup and reports a missing name as an empty optional;
 * glyph(), the call open to QML, replaces that with the fallback ligature, so a view gets
 * something to draw for any string. names() reads the same table to list what find() can answer.
 * The table does not change once it is built on first use, so the calls can come in any order.
 */
#include "KorvelSymbol.h"

#include <QHash>

namespace korvel {

namespace {

// The symbols are line-drawn. The font has one style, filled, with outlined
// glyphs for some symbols ("mail_outline", "star_border", "folder_open"): an
// outline is taken wherever the font has one, and a ".fill" symbol takes the
// filled glyph.
const QHash<QString, QString>& table() {
    // Built on the first call and shared by later ones; C++ lets one thread run this
    // initialisation while others wait. The key is the whole dotted name: no suffix is stripped or
    // added during a lookup, so a variant exists only if it has its own row. "bell" is listed but
    // "bell.fill" is not, so the latter ends at the fallback. Row order does not affect lookups,
    // but keys must stay unique, since a later row with the same key would silently replace the
    // earlier one.
    static const QHash<QString, QString> symbols{
        {"app", "crop_square"},
        {"app.badge", "apps"},
        {"app.badge.checkmark", "apps"},
        {"app.fill", "stop"},
        {"appletv", "tv"},
        {"applewatch", "watch"},
        {"archivebox", "archive"},
        {"archivebox.fill", "archive"},
        {"arrow.clockwise", "refresh"},
        {"arrow.counterclockwise", "replay"},
        {"arrow.down.circle", "arrow_circle_down"},
        {"arrow.down.circle.fill", "arrow_circle_down"},
        {"arrow.down.right", "south_east"},
        {"arrow.left", "arrow_back"},
        {"arrow.right", "arrow_forward"},
        {"arrow.triangle.2.circlepath", "sync"},
        {"arrow.triangle.branch", "account_tree"},
        {"arrow.up.arrow.down", "swap_vert"},
        {"arrow.up.left.and.arrow.down.right", "open_in_full"},
        {"arrow.up.right", "north_east"},
        {"arrow.uturn.backward", "undo"},
        {"arrow.uturn.backward.circle", "settings_backup_restore"},
        {"arrow.uturn.right", "redo"},
        {"bell", "notifications_none"},
        {"bolt", "flash_on"},
        {"brain", "psychology"},
        {"broom", "cleaning_services"},
        {"calendar", "calendar_today"},
        {"candybarphone", "phone_android"},
        {"chart.line.uptrend.xyaxis", "trending_up"},
        {"chart.pie", "pie_chart_outline"},
        {"checkmark", "check"},
        {"checkmark.circle", "check_circle_outline"},
        {"checkmark.circle.fill", "check_circle"},
        {"checkmark.seal.fill", "verified"},
        {"chevron.compact.right", "navigate_next"},
        {"chevron.down", "expand_more"},
        {"chevron.left", "chevron_left"},
        {"chevron.left.forwardslash.chevron.right", "code"},
        {"chevron.right", "chevron_right"},
        {"chevron.up", "expand_less"},
        {"circle", "radio_button_unchecked"},
        {"circle.circle", "adjust"},
        {"clock", "schedule"},
        {"clock.arrow.circlepath", "history"},
        {"cpu", "memory"},
        {"cube", "view_in_ar"},
        {"cube.box", "inventory_2"},
        {"desktopcomputer", "computer"},
        {"display", "desktop_windows"},
        {"doc", "description"},
        {"doc.fill", "insert_drive_file"},
        {"doc.on.clipboard", "content_paste"},
        {"doc.on.doc", "content_copy"},
        {"doc.text", "description"},
        {"doc.text.fill", "description"},
        {"doc.text.magnifyingglass", "find_in_page"},
        {"ellipsis", "more_horiz"},
        {"ellipsis.circle", "more_horiz"},
        {"envelope", "mail_outline"},
        {"exclamationmark.circle.fill", "error"},
        {"exclamationmark.triangle", "warning_amber"},
        {"exclamationmark.triangle.fill", "warning"},
        {"externaldrive", "sd_storage"},
        {"externaldrive.badge.minus", "usb"},
        {"externaldrive.badge.timemachine", "history"},
        {"eye", "visibility"},
        {"eye.fill", "visibility"},
        {"eye.slash", "visibility_off"},
        {"film", "movie"},
        {"film.fill", "movie"},
        {"flame", "local_fire_department"},
        {"folder", "folder_open"},
        {"folder.badge.minus", "folder_off"},
        {"folder.badge.plus", "create_new_folder"},
        {"folder.fill", "folder"},
        {"gauge", "speed"},
        {"gearshape", "settings"},
        {"gearshape.2", "settings_suggest"},
        {"gearshape.2.fill", "settings_applications"},
        {"gearshape.fill", "settings"},
        {"globe", "public"},
        {"hammer", "build"},
        {"hammer.circle", "build_circle"},
        {"hammer.fill", "build"},
        {"hand.point.up.left", "touch_app"},
        {"hand.raised.fill", "back_hand"},
        {"house", "home"},
        {"icloud", "cloud_queue"},
        {"info.circle", "info_outline"},
        {"internaldrive", "storage"},
        {"iphone", "smartphone"},
        {"iphone.gen3", "smartphone"},
        {"iphone.slash", "mobile_off"},
        {"laptopcomputer", "laptop"},
        {"leaf", "eco"},
        {"line.3.horizontal.decrease.circle", "filter_list"},
        {"list.bullet", "list"},
        {"lock", "lock_outline"},
        {"lock.fill", "lock"},
        {"lock.shield", "admin_panel_settings"},
        {"macwindow", "web_asset"},
        {"magnifyingglass", "search"},
        {"minus.circle", "remove_circle_outline"},
        {"moon", "brightness_2"},
        {"mug", "local_cafe"},
        {"music.note", "music_note"},
        {"nosign", "block"},
        {"opticaldiscdrive.fill", "album"},
        {"paintpalette", "palette"},
        {"pause.circle", "pause_circle_outline"},
        {"pause.fill", "pause"},
        {"person.crop.circle.badge.xmark", "person_remove"},
        {"photo", "crop_original"},
        {"photo.fill", "image"},
        {"photo.on.rectangle", "filter"},
        {"photo.on.rectangle.angled", "photo_library"},
        {"photo.stack", "collections"},
        {"play.fill", "play_arrow"},
        {"plus", "add"},
        {"plus.circle", "add_circle_outline"},
        {"power", "power_settings_new"},
        {"questionmark.circle", "help_outline"},
        {"questionmark.folder", "folder_open"},
        {"record.circle", "radio_button_checked"},
        {"rectangle.dashed", "crop_free"},
        {"safari", "explore"},
        {"shippingbox", "all_inbox"},
        {"shippingbox.circle", "all_inbox"},
        {"shippingbox.fill", "all_inbox"},
        {"sidebar.left", "view_sidebar"},
        {"sidebar.right", "view_sidebar"},
        {"sparkles", "auto_awesome"},
        {"square.and.arrow.up", "ios_share"},
        {"square.grid.2x2", "grid_view"},
        {"square.on.square", "filter_none"},
        {"square.stack.3d.up", "layers"},
        {"star", "star_border"},
        {"star.fill", "star"},
        {"stop.fill", "stop"},
        {"sun.max", "light_mode"},
        {"swift", "code"},
        {"terminal", "code"},
        {"trash", "delete_outline"},
        {"trash.fill", "delete"},
        {"trash.slash", "delete_forever"},
        {"tray", "inbox"},
        {"tray.and.arrow.down", "move_to_inbox"},
        {"tray.and.arrow.down.fill", "move_to_inbox"},
        {"tray.full", "all_inbox"},
        {"tray.full.fill", "all_inbox"},
        {"video", "videocam"},
        {"visionpro", "view_in_ar"},
        {"wand.and.stars", "auto_fix_high"},
        {"wind", "air"},
        {"waveform", "graphic_eq"},
        {"xmark", "close"},
        {"xmark.circle.fill", "cancel"},
    };
    // Several names may share a glyph, so the mapping cannot be turned round: "eye" and "eye.fill"
    // both give "visibility", while "star" and "star.fill" give "star_border" and "star".
    return symbols;
}

} // namespace

// Matches the whole name, case included: "tray.full" gives "all_inbox", while "Tray.Full" and an
// empty string give nullopt. Use this rather than glyph() where the caller has to know that a name
// is missing.
std::optional<QString> KorvelSymbol::find(const QString& name) {
    const auto it = table().constFind(name);
    // Both table() calls return the same object, which is what makes comparing these two iterators
    // valid.
    if (it == table().cend()) {
        return std::nullopt;
    }
    // Dereferencing a QHash iterator yields the value, not a key and value pair, so this is the
    // ligature name.
    return *it;
}

QStringList KorvelSymbol::names() {
    QStringList result = table().keys();
    // QHash hands out its keys in no fixed order, so the sort is what makes the list repeatable.
    // It compares character codes: "app.fill" comes before "appletv" because the dot sorts below
    // the letter l.
    result.sort();
    return result;
}

// A miss is neither logged nor reported; the drawn glyph is the only sign of it. No table row maps
// to plain "help" ("questionmark.circle" gives "help_outline"), so that result always means a
// missing name. A new row with the value "help" would end this.
QString KorvelSymbol::glyph(const QString& name) const {
    return find(name).value_or(fallbackGlyph());
}

} // namespace korvel
