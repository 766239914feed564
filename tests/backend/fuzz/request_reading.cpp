/*
 * Feeds one text to the request frame and, if that accepts it, to the parsers in turn over the
 * same parsed document. The parsers that mark bad values write into one shared answer, which is
 * printed both ways at the end. Exceptions other than the two expected types pass through to the
 * caller.
 */
#include "request_reading.h"

#include <vector>

#include "backend/backend_protocol.h"
#include "backend/component_messages.h"
#include "backend/examine_messages.h"
#include "backend/preferences_messages.h"
#include "backend/protocol_log.h"
#include "backend/releases_messages.h"
#include "backend/settings_messages.h"
#include "core/error.h"

namespace {

template <typename F>
void guarded(F&& parse) {
    // One guard per parser, so that an error in one does not keep the later ones from running.
    try {
        parse();
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
}

} // namespace

void readEveryWay(const std::string& text) {
    guarded([&] { requestForLog(text); });
    BackendRequest request;
    try {
        readRequest(text, request);
    } catch (const error&) {
        return;
    } catch (const tinybind::err&) {
        return;
    }
    BackendProtocol answer;
    answer.startAnswer();
    guarded([&] {
        Preferences preferences;
        // A copy, because findChild moves the element it is given to the child; request.root must
        // stay at the root for the parsers below.
        tinybind::Element element = request.root;
        if (tinybind::findChild(element, "preferences")) parsePreferences(answer, preferences, element);
    });
    guarded([&] { parseSetLocale(request.root); });
    guarded([&] {
        std::vector<ReleaseSelection> selections;
        parseProductSelection(selections, request.root);
    });
    guarded([&] { parseComponentSelection(request.root); });
    guarded([&] { parseComponentParams(request.root); });
    guarded([&] { parseExamineIgnore(answer, request.root, {{"check", "output", "error"}}); });
    guarded([&] {
        bool confirm = false;
        parseConfirmReinstallOldPatch(request.root, confirm);
    });
    guarded([&] { parseGetProductIcon(request.root); });
    guarded([&] { parseGetLog(request.root); });
    printCompact(answer.getAnswer());
    printedForLog(answer.getAnswer());
}
