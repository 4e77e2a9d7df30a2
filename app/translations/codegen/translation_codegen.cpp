// Turns per-locale JSON translation files into one constant C++ table, so nothing is read at
// run time. Usage: translation_codegen OUTPUT.cpp NAME LOCALE.json...; the tables are NAMEs[],
// NAMECount of them (the catalogue is kTranslationTable, the texts beyond it
// kSupplementaryTextTable).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Octal escapes never swallow a following character, unlike hexadecimal ones.
std::string cLiteral(const std::string& text) {
    std::ostringstream out;
    out << '"';
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c >= 0x20 && c < 0x7f)
            out << c;
        else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            out << escaped;
        }
    }
    out << '"';
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: translation_codegen OUTPUT.cpp NAME LOCALE.json...\n";
        return 2;
    }
    const std::string name = argv[2];
    std::ostringstream out;
    out << "// Generated from the JSON files of app/translations. Do not edit.\n"
        << "#include \"translations/translation_table.h\"\n\n"
        << "namespace {\n\n";
    std::vector<std::string> locales;
    for (int i = 3; i < argc; ++i) {
        const std::filesystem::path source(argv[i]);
        std::ifstream in(source);
        nlohmann::ordered_json table;
        try {
            table = nlohmann::ordered_json::parse(in);
        } catch (const nlohmann::json::exception& error) {
            std::cerr << source << ": " << error.what() << '\n';
            return 1;
        }
        if (!table.is_object()) {
            std::cerr << source << ": not a JSON object\n";
            return 1;
        }
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& [key, value] : table.items()) {
            if (!value.is_string()) {
                std::cerr << source << ": the text of \"" << key << "\" is not a string\n";
                return 1;
            }
            entries.emplace_back(key, value.get<std::string>());
        }
        const std::string locale = source.stem().string();
        locales.push_back(locale);
        out << "constexpr TranslationEntry k_" << locale << "[] = {\n";
        for (const auto& [key, text] : entries)
            out << "    {" << cLiteral(key) << ", " << cLiteral(text) << "},\n";
        out << "};\n\n";
        // Positions sorted by key, for binary search.
        std::vector<std::size_t> order(entries.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return entries[a].first < entries[b].first;
        });
        out << "constexpr unsigned short k_" << locale << "_byKey[] = {";
        for (std::size_t i = 0; i < order.size(); ++i)
            out << (i % 16 == 0 ? "\n    " : " ") << order[i] << ',';
        out << "\n};\n\n";
    }
    out << "} // namespace\n\n"
        << "const TranslationTable " << name << "s[] = {\n";
    for (const auto& locale : locales)
        out << "    {\"" << locale << "\", k_" << locale << ", k_" << locale << "_byKey, "
            << "std::size(k_" << locale << ")},\n";
    out << "};\n\n"
        << "const std::size_t " << name << "Count = std::size(" << name << "s);\n";

    std::ofstream file(argv[1], std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
