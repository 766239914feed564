#pragma once

#include <string>
#include <vector>

#include "backend/backend_protocol.h"
#include "catalogue/releases_compatibility_checker.h"
#include "components/components_examine.h"
#include "core/tinybind.h"

// The small answers and requests around an installation: the examination
// warnings and the decision to ignore them, the best-with report, the
// question before an old patch is installed again, product icons and the log.

// Sets "ok" and appends "examine" with one "warning" per result, in order.
void sendExamineWarnings(BackendProtocol& answer, const ComponentsExamine::results_t& warnings);

// The request's "ignore" of "examine" (internal error without "examine").
// True when the user ignores the warnings; false after writing them into the
// answer again with the status "warning".
bool parseExamineIgnore(BackendProtocol& answer, const tinybind::Element& root,
                        const ComponentsExamine::results_t& warnings);

// Sets "warning" and appends "bestwith_info" with the records.
void sendBestWithInfo(BackendProtocol& answer, const std::vector<CompatibilityRecord>& records);

// Whether the request answers the re-install question; its "confirm" read
// as a boolean word goes into `confirm` (untouched without an answer).
bool parseConfirmReinstallOldPatch(const tinybind::Element& root, bool& confirm);
void sendConfirmReinstallOldPatch(BackendProtocol& answer, bool needsConfirm);

struct ProductIconRequest {
    std::string productId;
    bool enabled = false;
};
// "prod_id" and the required boolean "enabled" of the request's "command".
ProductIconRequest parseGetProductIcon(const tinybind::Element& root);
// Appends "data" with the icon's bytes in Base64, lines of 76 characters
// each ended by CR LF; an empty icon is an internal error.
void sendProductIcon(BackendProtocol& answer, const std::string& bytes);
// RFC 4648 Base64 with "=" padding and CR LF after every 76 characters.
std::string base64Lines(const std::string& bytes);

// The "size" of the request's "command" as a number; internal error when
// it is empty or absent, a user error (err_request_number) when it is no
// whole number from 0 on.
int parseGetLog(const tinybind::Element& root);
void sendLog(BackendProtocol& answer, const std::string& text);
