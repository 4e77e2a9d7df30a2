// The installer's handling of the machine-wide configuration file, under Wine: an
// administrator's file keeps every line that no given value replaces, and files saved by the
// usual editors are read as the program reads them.
#include "check.h"
#include "machine_configuration_text.h"
#include "text_decoding.h"

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Both sides of a wide comparison go through this, so CHECK_EQ gets plain UTF-8 strings.
std::string narrow(const std::wstring& text) {
    return TextDecoding::utf8(text);
}

using Settings = std::vector<MachineConfigurationText::Setting>;

// The empty access_key counts as not given: with no file it is written as a bare "access_key=",
// while a file that already holds "access_key=k" keeps its k.
const Settings kGiven{{L"upload", L"base_url", L"https://upload.example/"},
                      {L"upload", L"access_key", L""},
                      {L"tls", L"extra_ca_file", L"C:\\Zertifikate f\u00FCr Lager\\ca.pem"}};

void mergesGivenValuesOnly() {
    struct Case {
        const char* name;
        // No value means there is no file; an empty string, as in the last case, is a file without
        // content.
        std::optional<std::wstring> existing;
        Settings settings;
        std::wstring expected;
    };
    // The whole text is compared, so line endings, comments and blank lines count too: the file
    // with bare \n endings must get its new lines with \n as well. In the last case a value with
    // outer blanks or quotes gains one more pair, so removing a single pair gives back the exact
    // value.
    const std::vector<Case> cases{
        {"no file: every key, empty where not given", std::nullopt, kGiven,
         L"[upload]\r\nbase_url=https://upload.example/\r\naccess_key=\r\n\r\n[tls]\r\n"
         L"extra_ca_file=C:\\Zertifikate f\u00FCr Lager\\ca.pem\r\n"},
        {"an edited file, nothing given",
         L"; IT: edited\r\n[upload]\r\nbase_url = https://mine/\r\naccess_key=k\r\nextra=1\r\n",
         {{L"upload", L"base_url", L""}, {L"upload", L"access_key", L""}},
         L"; IT: edited\r\n[upload]\r\nbase_url = https://mine/\r\naccess_key=k\r\nextra=1\r\n"},
        {"a given value replaces its key only",
         L"[upload]\r\n; the gateway\r\nbase_url=https://old/\r\naccess_key=k\r\n", kGiven,
         L"[upload]\r\n; the gateway\r\nbase_url=https://upload.example/\r\naccess_key=k\r\n"
         L"\r\n[tls]\r\nextra_ca_file=C:\\Zertifikate f\u00FCr Lager\\ca.pem\r\n"},
        {"a key missing from its section goes after its last line",
         L"[upload]\nbase_url=https://old/\n\n[cloud]\napp_id=a\n",
         {{L"upload", L"access_key", L"new"}, {L"cloud", L"project_id", L"p"}},
         L"[upload]\nbase_url=https://old/\naccess_key=new\n\n[cloud]\napp_id=a\nproject_id=p\n"},
        {"every line of a key given",
         L"[upload]\r\naccess_key=a\r\naccess_key=b\r\n",
         {{L"upload", L"access_key", L"c"}},
         L"[upload]\r\naccess_key=c\r\naccess_key=c\r\n"},
        {"a key of another section stays",
         L"[cloud]\r\nbase_url=x\r\n",
         {{L"upload", L"base_url", L"y"}},
         L"[cloud]\r\nbase_url=x\r\n\r\n[upload]\r\nbase_url=y\r\n"},
        {"blanks and quotes around a value are kept",
         L"",
         {{L"test", L"password", L" p "}, {L"test", L"username", L"\"u\""}},
         L"[test]\r\npassword=\" p \"\r\nusername=\"\"u\"\"\r\n"},
    };
    for (const Case& c : cases) {
        check::currentCase = c.name;
        CHECK_EQ(narrow(MachineConfigurationText::withSettings(c.existing, c.settings)),
                 narrow(c.expected));
    }
}

// Written out as it stands, this value would end the base_url line and open a second [tls]
// section.
void refusesALineBreakInAValue() {
    check::currentCase = "line break";
    try {
        MachineConfigurationText::withSettings(std::nullopt,
                                               {{L"upload", L"base_url", L"x\r\n[tls]"}});
        // Reached only when the call returns: a string literal is never null, so its negation is
        // false and the check fails.
        CHECK(!"no error");
    } catch (const std::invalid_argument& error) {
        CHECK_EQ(std::string(error.what()),
                 std::string("the value of [upload] base_url holds a line break"));
    }
}

void decodesAsTheProgramReads() {
    struct Case {
        const char* name;
        // The UTF-16 cases hold NUL bytes, so they pass their length, 2 for the mark plus 3 x 2
        // for the letters = 8; without it the little-endian text would stop after 3 bytes.
        // Literals are split before an "f" because a hex escape would take it as another digit.
        std::string bytes;
        std::wstring expected;
    };
    const std::vector<Case> cases{
        {"UTF-8", "f\xC3\xBCr", L"f\u00FCr"},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF"
         "f\xC3\xBCr",
         L"f\u00FCr"},
        {"UTF-16LE with BOM",
         std::string("\xFF\xFE"
                     "f\0\xFC\0r\0",
                     8),
         L"f\u00FCr"},
        {"UTF-16BE with BOM", std::string("\xFE\xFF\0f\0\xFC\0r", 8), L"f\u00FCr"},
        // The prefix's code page is Windows-1252, where 0xFC is "ü" and 0x80 the euro sign.
        {"ANSI", "f\xFCr \x80", L"f\u00FCr \u20AC"},
        {"empty", "", L""},
    };
    // The ANSI case depends on the process's code page, so this tells a wrong environment from a
    // wrong decoder.
    CHECK_EQ(GetACP(), 1252u);
    for (const Case& c : cases) {
        check::currentCase = c.name;
        CHECK_EQ(narrow(TextDecoding::decode(c.bytes)), narrow(c.expected));
    }
}

} // namespace

int main() {
    mergesGivenValuesOnly();
    refusesALineBreakInAValue();
    decodesAsTheProgramReads();
    // The failure count is shared by the three tests, so one failed check in any of them makes the
    // exit code 1.
    return check::failures == 0 ? 0 : 1;
}
