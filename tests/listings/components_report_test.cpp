// The components listing over the sample source's newer "talvo" build as
// the build loader makes its tree, with the older release's core and classic
// web server installed by dpkg into a private database.

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "config/options.h"
#include "settings/sub_params.h"
#include "core/fileops.h"
#include "loaded_tree.h"
#include "reports/components_report.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "updates/mu_installed_db.h"

namespace {

using listingstest::LoadedTree;

class ComponentsListing : public listingstest::ListingTest {};

// The lines of the edited build's tree, the older core and classic web
// server installed: before and after the panel's settings.
const std::string kFirstLines =
    "  base              [upgrade] - Talvo core services\n"
    "  panel             [install] - Control panel\n";
// Names are padded to 18 characters with no separator after them: "base" gets 14 spaces, the
// 18-character "legacy-mail-server" none, and the 21-character "sitebuilder-templates" is not cut
// but pushes its bracket to the right.
const std::string kLastLines =
    "  sitebuilder       [install] - Site builder\n"
    "  sitebuilder-templates[install] - Site builder templates\n"
    "  mailserver        [install] - Mail server\n"
    "  legacy-mail-server[install] - Legacy mail server\n"
    "  mailguard         [install] - Mail Guard\n"
    "  websrv-classic    [upgrade] - Classic web server\n"
    "  websrv-light      [install] - Light web server\n";

std::string listed(LoadedTree& run) {
    std::ostringstream out;
    // The reporter is built anew for each call over the members of run, so a test can change the
    // tree, the selection or the static flags between two calls and list again. An error raised by
    // put() passes through to the caller.
    ComponentsReporter(&run.repository, &run.catalogue, &run.components, &run.settings).put(out);
    return out.str();
}

// Checks the plain form for the same edited build against two dpkg databases: with the older
// packages installed the base line reads [upgrade], with an empty database it reads [install].
TEST_F(ComponentsListing, OneLinePerComponentInTreeOrder) {
    wxtest::SampleSourceCopy copy;
    listingstest::editBuild(copy, false);
    LoadedTree run(copy.path(), installed.adminDirectory(), {"TALVO_18_0_2"});
    EXPECT_EQ(listed(run), kFirstLines + kLastLines);

    // The base line as the administrator reads it for a fresh system.
    const listingstest::EmptyDpkg nothing;
    LoadedTree fresh(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string freshLines = listed(fresh);
    // Takes the first line with its newline. Without a newline find() gives npos, npos + 1 wraps
    // to 0 and the empty text fails the comparison.
    EXPECT_EQ(freshLines.substr(0, freshLines.find('\n') + 1), "  base              [install] - Talvo core services\n");
}

// Covers the kinds of setting: db has no value set and shows its choices and default, ssl and
// admin_pw show a current value, and notify has neither and shows its title alone. The hidden
// token must not appear, which the exact comparison ensures.
TEST_F(ComponentsListing, SettingsUnderTheirComponent) {
    wxtest::SampleSourceCopy copy;
    listingstest::editBuild(copy, true);
    Options::instance().showOptions = true;
    LoadedTree run(copy.path(), installed.adminDirectory(), {"TALVO_18_0_2"});
    // setting() returns an empty pointer for an unknown id, so this ends the test before the
    // dereferences below.
    ASSERT_TRUE(run.setting("ssl") && run.setting("admin_pw"));
    ASSERT_TRUE(run.setting("ssl")->setValue("true"));
    // The sub-settings belong to the branch for the value "true". The size check guards the [0]
    // that follows, and the cast to a reference throws std::bad_cast if the setting is not a
    // SubParams.
    ASSERT_EQ(dynamic_cast<SubParams&>(*run.setting("ssl")).getBranch("true").size(), 1u);
    ASSERT_TRUE(dynamic_cast<SubParams&>(*run.setting("ssl")).getBranch("true")[0]->setValue("/etc/ssl/panel.pem"));
    ASSERT_TRUE(run.setting("admin_pw")->setValue("s3cr3t"));
    testing::internal::CaptureStderr();
    const std::string listing = listed(run);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Settings stand right after the line of their component, so the panel's come between the two
    // constants and the light web server's at the very end. The value "true" prints as "yes", and
    // the certificate's set value is shown instead of its default /etc/talvo/cert.pem.
    EXPECT_EQ(listing, kFirstLines +
              "    Option: db - Database server\n"
              "      mysql - MySQL\n"
              "      pgsql - PostgreSQL\n"
              "      Default: mysql\n"
              "    Option: ssl - Serve the panel over SSL\n"
              "      Current: yes\n"
              "    For variant 'yes' following sub-options available:\n"
              "      Option: cert - Certificate\n"
              "        Current: /etc/ssl/panel.pem\n"
              "    Option: admin_pw - Administrator password\n"
              "      Current: ******\n"
              "    === Notifications ===\n"
              "      Option: notify - Address\n" +
                  kLastLines +
                  // The sample's own settings, on the light web server.
                  "    Option: server_name - The host name that the light web server answers to.\n"
                  "      Default: www.example.com\n"
                  "    Option: document_root - Directory of the default site\n"
                  "      Default: /var/www/light\n"
                  "    Option: status_password - The password of the server's status page.\n"
                  "    Option: workers - The number of processes that serve requests.\n"
                  "      auto - One per processor\n"
                  "      2 - Two\n"
                  "      8 - Eight\n"
                  "      Default: auto\n");
    // The comparison above implies this already, but here the rule stands on its own: a password's
    // text must not reach the listing, however its layout changes.
    EXPECT_EQ(listing.find("s3cr3t"), std::string::npos);
}

// The notice must go to both standard error and the log, while the listing itself stays free of
// it.
TEST_F(ComponentsListing, NoPrintableSettingIsANoticeOutsideTheListing) {
    wxtest::SampleSourceCopy copy;
    listingstest::editBuild(copy, false);
    // Without the sample's own settings either.
    const std::string build = copy / "talvo/18.0.2/debian-12-x86_64.xml";
    // [^] matches newlines too, unlike a dot, and *? stops at the first closing tag, so text
    // between two settings blocks would be kept. This has to be done before LoadedTree reads the
    // file.
    wxtest::writeFile(build, std::regex_replace(wxtest::readFile(build), std::regex("<settings>[^]*?</settings>"), ""));
    Options::instance().showOptions = true;
    LoadedTree run(copy.path(), installed.adminDirectory(), {"TALVO_18_0_2"});
    wxtest::LogCapture log(0);
    testing::internal::CaptureStderr();
    const std::string listing = listed(run);
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(listing.find("None of the components"), std::string::npos) << listing;
    EXPECT_NE(console.find("None of the components have installation settings."), std::string::npos) << console;
    EXPECT_TRUE(log.contains("None of the components have installation settings."));
}

// "release(attributes)" and per component "name(attributes)[dependencies]".
std::string xmlReleases(const std::string& answer) {
    // Flattens the answer to text so that one comparison covers names, order, attributes and
    // nesting. An answer without the list comes back whole after a marker, so that a failed test
    // shows it.
    TiXmlDocument document;
    document.Parse(answer.c_str());
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* list = root != nullptr ? root->FirstChildElement("releases") : nullptr;
    if (list == nullptr) return "<no releases> " + answer;
    // Attributes keep their document order and each has a leading space, which is why the results
    // read "release( id=".
    auto attributes = [](const TiXmlElement& e) {
        std::string text;
        for (const TiXmlAttribute* a = e.FirstAttribute(); a != nullptr; a = a->Next())
            text += " " + a->NameTStr() + "=" + a->ValueStr();
        return text;
    };
    std::string text;
    for (const TiXmlElement* r = list->FirstChildElement(); r != nullptr; r = r->NextSiblingElement()) {
        text += r->ValueStr() + "(" + attributes(*r) + ")";
        // GetText() is null unless the element's first child is text, so a description prints with
        // a colon and its text, and the components element with its name alone.
        for (const TiXmlElement* c = r->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
            text += " <" + c->ValueStr() + (c->GetText() != nullptr ? ":" + std::string(c->GetText()) : "") + ">";
        text += "\n";
        const TiXmlElement* components = r->FirstChildElement("components");
        // Takes children of whatever name and prints the name as found, so component_1 can be told
        // from component. A release without a components element gives a null start and no lines.
        for (const TiXmlElement* c = components ? components->FirstChildElement() : nullptr; c != nullptr;
             c = c->NextSiblingElement()) {
            text += "  " + c->ValueStr() + "(" + attributes(*c) + ")";
            for (const TiXmlElement* d = c->FirstChildElement(); d != nullptr; d = d->NextSiblingElement()) {
                text += " <" + d->ValueStr();
                if (d->GetText() != nullptr) text += ":" + std::string(d->GetText());
                // Each child adds its attributes and a semicolon, so a dependency on base gives "
                // id=base type=required;" and a component without dependencies shows the bare
                // element name.
                for (const TiXmlElement* e = d->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
                    text += attributes(*e) + ";";
                text += ">";
            }
            text += "\n";
        }
    }
    return text;
}

// Two releases are selected and both have a component called base. Each must be listed under its
// own release with its own version, 18.0.2-1 and 4.2.1-1.
TEST_F(ComponentsListing, XmlReleasesHoldTheirOwnComponents) {
    wxtest::SampleSourceCopy copy;
    listingstest::editBuild(copy, false);
    fileops::create_directory(fileops::dirname(MUInstalledDB::dbPath()));
    // The record belongs to talvo 18.0.2, so only that release gets the installed_patch attribute.
    // The record's version 3-1 shows there as 3.
    wxtest::writeFile(MUInstalledDB::dbPath(),
                      "<patches><product id='talvo' version='18.0.2' installed-at='20240101T000000'>"
                      "<patch version='3-1' timestamp='t' installed-at='20240301T101112'/></product></patches>",
                      0600);
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2", "OVQ_4_2_1"});
    // Only this component is marked, so required=true must appear once, on talvo's base and not on
    // the base of OVQ.
    run.components.getBaseComponent("talvo")->markRequired();
    Reporter::xmlOutput = true;
    const std::string answer = listed(run);
    // The first newline is also the last character, as the XML is written on a single line.
    EXPECT_EQ(answer.find('\n'), answer.size() - 1) << answer;
    // The part that all the components share; the local build time is 0 because nothing is
    // installed.
    const std::string times = "serverbuildtime=1767225600 localbuildtime=0";
    // Two things come out in another order than in the build file: the classes "b,a" as a,b, and
    // sitebuilder's dependencies as hardwired, required, conflict although its conflict was put
    // first.
    EXPECT_EQ(xmlReleases(answer),
              "release( id=TALVO_18_0_2 version=18.0.2 installed_patch=3) <description:Talvo 18.0.2> <components>\n"
              "  component( id=base classes= action=install " + times +
                  " serverversion=18.0.2-1 localversion= kernelupdate=false required=true)"
                  " <description:Talvo core services> <dependencies>\n"
              "  component( id=panel classes=a,b action=install " + times +
                  " serverversion=18.0.2-1 localversion= kernelupdate=false)"
                  " <description:Control panel> <dependencies id=base type=required;>\n"
              "  component( id=sitebuilder classes= action=install " + times +
                  " serverversion=18.0.2-1 localversion= kernelupdate=false) <description:Site builder>"
                  " <dependencies id=sitebuilder-templates type=hardwired; id=panel type=required;"
                  " id=webserver type=required; id=legacy-mail-server type=conflict;>\n"
              "  component( id=sitebuilder-templates classes= action=install " + times +
                  " serverversion=18.0.2-1 localversion= kernelupdate=false) <description:Site builder templates>"
                  " <dependencies id=base type=required;>\n"
              "  component_1( id=mailserver classes= action=install " + times +
                  " serverversion=18.0.2-1 localversion= kernelupdate=false) <description:Mail server>"
                  " <dependencies id=base type=required; id=legacy-mail-server type=conflict;>\n"
              "  component( id=legacy-mail-server classes= action=install " + times +
                  " serverversion=18.0.2-1 localversion= kernelupdate=false) <description:Legacy mail server>"
                  " <dependencies id=base type=required; id=mailserver type=conflict;>\n"
              "  component( id=mailguard classes= action=install " + times +
                  " serverversion=1.3.0-1 localversion= kernelupdate=false) <description:Mail Guard> <dependencies>\n"
              "  component( id=websrv-classic classes= action=install " + times +
                  " serverversion=18.0.2-1 localversion= kernelupdate=false) <description:Classic web server>"
                  " <dependencies id=base type=required;>\n"
              "  component( id=websrv-light classes= action=install " + times +
                  " serverversion=18.0.2-1 localversion= kernelupdate=false) <description:Light web server>"
                  " <dependencies id=base type=required;>\n"
              "release( id=OVQ_4_2_1 version=4.2.1) <description:OVQ 4.2.1> <components>\n"
              "  component( id=base classes= action=install " + times +
                  " serverversion=4.2.1-1 localversion= kernelupdate=false) <description:OVQ core> <dependencies>\n"
              "  component( id=dashboard classes= action=install " + times +
                  " serverversion=4.2.1-1 localversion= kernelupdate=false) <description:OVQ dashboard>"
                  " <dependencies id=base type=required;>\n");

    // No selected release: an empty list.
    for (const auto& release : run.catalogue.releases) release->selected = false;
    // With nothing selected the answer is still a complete document, status ok with an empty list.
    // The same tree serves again, since the selection is looked at on each call.
    EXPECT_EQ(listed(run), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><wendrix status=\"ok\">"
                         "<releases /></wendrix>\n");
}

TEST_F(ComponentsListing, XmlWithSettingsIsNotImplemented) {
    wxtest::SampleSourceCopy copy;
    listingstest::editBuild(copy, true);
    LoadedTree run(copy.path(), installed.adminDirectory(), {"TALVO_18_0_2"});
    Reporter::xmlOutput = true;
    Options::instance().showOptions = true;
    std::ostringstream out;
    EXPECT_EQ(wxtest::failureOf([&] {
                  ComponentsReporter(&run.repository, &run.catalogue, &run.components, &run.settings).put(out);
              }),
              "3,1,1,3|ComponentsReporter: --show-options with --enable-xml-output is not implemented.\n");
    // The combination is refused before anything is written, so no half document reaches the
    // reader.
    EXPECT_EQ(out.str(), "");
}

TEST_F(ComponentsListing, MissingPartsAreInternalErrors) {
    wxtest::SampleSourceCopy copy;
    listingstest::editBuild(copy, false);
    LoadedTree run(copy.path(), installed.adminDirectory(), {"TALVO_18_0_2"});
    // The text includes the place of the check, so moving that line in checked_pointer.h changes
    // this constant. It does not tell which pointer was null.
    const std::string nullPointer = "3,1,0,3|Try of use NULL pointer: ../common/checked_pointer.h:20\n";
    std::ostringstream out;
    EXPECT_EQ(wxtest::failureOf([&] { ComponentsReporter(nullptr, &run.catalogue, nullptr, &run.settings).put(out); }),
              nullPointer);
    EXPECT_EQ(wxtest::failureOf([&] { ComponentsReporter(nullptr, &run.catalogue, &run.components, nullptr).put(out); }),
              nullPointer);
    Reporter::xmlOutput = true;
    EXPECT_EQ(wxtest::failureOf([&] { ComponentsReporter(nullptr, nullptr, &run.components, &run.settings).put(out); }),
              nullPointer);

    // A component whose state was never checked ends the listing in both
    // forms with the internal error of its mode.
    run.component("panel")->setInstallMode(WxComponent::NOT_CHECKED);
    for (bool xml : {false, true}) {
        SCOPED_TRACE(xml);
        Reporter::xmlOutput = xml;
        out.str("");
        const std::string failure = wxtest::failureOf([&] { listed(run); });
        // Only the eight characters of the codes are compared, since the message goes on with a
        // revision and a line number of the source.
        EXPECT_EQ(failure.substr(0, 8), "3,1,1,3|") << failure;
        EXPECT_NE(failure.find("wx_component.cpp"), std::string::npos) << failure;
    }
}

} // namespace
