/*
 * Lists the fields of a COPY clause or a layout file with their offsets and widths. The arguments
 * are checked first, then the settings file is read and overridden by the options, and then the
 * layout text goes into the window's memo, from which it is parsed into a field table. Printing
 * walks the table, the memo lines and the header names in step by field index. Messages go through
 * the reporter, whose count decides the exit status once the rows are out.
 */
#include "cli/layout_command.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/cli.h"
#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "convert/ebcdic.h"
#include "layout/copy_clause.h"
#include "layout/field_table.h"
#include "layout/header_rows.h"
#include "layout/layout_parse.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace mirotaba::cli {

namespace {

// An empty path or an empty redefines stands for an option not given; the checks after the parsing
// loop rely on that.
struct LayoutOptions {
    std::string copybookPath;
    std::string layoutPath;
    std::string format = "text";
    std::string redefines;
    // The input options of convert over the settings file's (unset when not given).
    std::optional<std::string> inputCodePage;
    // Can only switch variable records on; without the flag the value from the settings file
    // stays.
    bool rdw = false;
};

// Returns the error text, or an empty string when the options are usable. The loop stops at the
// first error, and options may then be partly filled.
std::string ParseLayoutOptions(const std::vector<std::string>& args, LayoutOptions& options) {
    std::string error;
    for (size_t i = 0; i < args.size() && error.empty(); ++i) {
        if (args[i] == "--rdw") {
            options.rdw = true;
            continue;
        }
        // Read into a local first, so that inputCodePage stays unset unless the option was really
        // there.
        if (std::string value; OptionValue(args, i, "--input", value, error)) {
            options.inputCodePage = value;
            continue;
        }
        if (OptionValue(args, i, "--copybook", options.copybookPath, error) ||
            OptionValue(args, i, "--layout", options.layoutPath, error) ||
            OptionValue(args, i, "--format", options.format, error) ||
            OptionValue(args, i, "--redefines", options.redefines, error)) {
            continue;
        }
        // Only a leading "-" makes it an option: "-x" is reported as unknown, "data.bin" as a file
        // that layout does not take.
        error = args[i].rfind('-', 0) == 0 ? "unknown option " + args[i] : "layout takes no file " + args[i];
    }
    if (!error.empty()) return error;
    // Equal when both paths are missing and also when both are given, so exactly one must be
    // present.
    if (options.copybookPath.empty() == options.layoutPath.empty())
        return "layout takes --copybook or --layout";
    if (options.format != "text" && options.format != "csv") return "--format is text or csv";
    if (!options.redefines.empty() && options.redefines != "first") return "--redefines takes first";
    // The parsed code page is dropped: this only checks the spelling, and the text itself goes
    // into the settings later.
    if (EbcdicCodePage codePage = EbcdicCodePage::None;
        options.inputCodePage && !ParseInputCodePage(*options.inputCodePage, codePage)) {
        return "unknown input " + *options.inputCodePage +
               " (text, ebcdic-930, ebcdic-939, ebcdic-1390, ebcdic-1399 or ebcdic-037)";
    }
    return {};
}

// Bytes of a field in a record: a COMP-3 field packed, a binary one in 2, 4 or 8 bytes.
int64_t FieldBytes(const FieldEntry& e) {
    if (e.FieldComp == 3) return PackedBytes(e.FieldLength);
    // A negative FieldComp falls through to the plain length. For a binary field, length 4 gives 2
    // bytes, 5 to 9 give 4, and 10 gives 8.
    if (e.FieldComp >= 0) return e.FieldLength <= 4 ? 2 : e.FieldLength <= 9 ? 4 : 8;
    return e.FieldLength;
}

// Quotes a cell only when it holds a comma or a quote, doubling inner quotes: a"b becomes "a""b".
std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Width counts bytes. A longer text comes back whole, so it pushes its row to the right and loses
// nothing.
std::string Padded(std::string text, size_t width, bool right) {
    if (text.size() >= width) return text;
    std::string pad(width - text.size(), ' ');
    return right ? pad + text : text + pad;
}

}  // namespace

const std::string& LayoutUsageText() {
    static const std::string text =
        "       mirotaba-cli [--settings FILE] layout (--copybook FILE | --layout FILE)\n"
        "                    [--format text|csv] [--redefines first] [--input CODEPAGE [--rdw]]\n";
    return text;
}

int RunLayoutCommand(const std::vector<std::string>& args, const std::string& settingsPath,
                     bool settingsGiven, WindowModel& window, const LayoutReporter& reporter,
                     std::ostream& out, std::ostream& err) {
    LayoutOptions options;
    if (std::string error = ParseLayoutOptions(args, options); !error.empty()) {
        err << "mirotaba-cli: " << error << "\n\n" << UsageText();
        return kExitUsage;
    }
    const IniFile ini(settingsPath);
    if (!ini.ReadErrorText().empty()) {
        reporter.setSubject(settingsPath);
        reporter.report(Cp932ToUtf8(ErrorBoxText(ini.ReadErrorText())));
        return kExitFailed;
    }
    // The default settings file may be missing, but one named by the user may not. Nothing was
    // opened here, so ENOENT is passed in to get the "File not found" text; a folder of that name
    // ends here too.
    if (settingsGiven && !io::FileExists(settingsPath)) {
        reporter.setSubject(settingsPath);
        reporter.report(Cp932ToUtf8(ErrorBoxText(io::ErrorText(io::Op::Open, settingsPath, ENOENT))));
        return kExitFailed;
    }
    Settings settings;
    LoadSettings(ini, settings);
    // These come after LoadSettings, so that a given option wins over the file.
    if (options.redefines == "first") settings.RedefinesFirst = true;
    if (options.inputCodePage) settings.InputCodePage = *options.inputCodePage;
    if (options.rdw) settings.VariableRecords = true;

    HeaderRowsState headers;
    const std::string& path = options.copybookPath.empty() ? options.layoutPath : options.copybookPath;
    reporter.setSubject(path);
    try {
        if (!options.copybookPath.empty()) {
            if (!LoadCopyClause(window, settings, headers, path)) return kExitFailed;
        } else {
            // Throws FileError, an AppError, when the file cannot be read or is too large; the
            // handler below reports it under the subject set above.
            window.Memo1.SetText(io::ReadWholeFile(path));
        }
    } catch (const AppError& e) {
        reporter.report(Cp932ToUtf8(ErrorBoxText(e.what())));
        return kExitFailed;
    }
    FieldTable table;
    // Raw input reads binary COMP fields: they are no reason for a message there.
    ParseLayout(window, table, RawEbcdicInput(settings));
    if (!RawEbcdicInput(settings)) {
        // The names are looked up when the source is called. It refers to the local headers and
        // table, so it must not outlive this function.
        RefuseBinaryInTextTransfer(window, table, FieldNamesSource([&headers, &table] {
                                       return HeaderFieldNames(headers, table.entries.size());
                                   }));
    }
    // A binary field that a text transfer cannot hold is refused with its message, and the
    // whole layout is still shown; any other layout error's message names its line.
    if (table.LayoutError && !table.BinaryInTextTransfer) return kExitFailed;

    // Entry i of the table, line i of the memo and name i must describe the same field; a change
    // that shifts one of them mislabels the rows.
    const size_t fields = table.FieldCount();
    const std::vector<std::string> names = HeaderFieldNames(headers, fields);
    const bool csv = options.format == "csv";
    if (csv)
        out << "offset,width,entry,name\n";
    else
        out << "offset  width  entry       name\n";
    // Running sum of the widths: a text field of 5, a binary one of length 4 and a binary one of
    // length 10 start at 0, 5 and 7, and the record length is 15.
    int64_t offset = 0;
    for (size_t i = 0; i < fields; ++i) {
        const int64_t width = FieldBytes(table.entries[i]);
        const std::string entry(window.Memo1.Line(static_cast<int>(i)));
        const std::string name = Cp932ToUtf8(names[i]);
        if (csv) {
            out << offset << ',' << width << ',' << CsvCell(entry) << ',' << CsvCell(name) << '\n';
        } else {
            // The name stands last and unpadded, because Padded counts bytes and UTF-8 names would
            // throw off any column behind them.
            out << Padded(std::to_string(offset), 6, true) << "  " << Padded(std::to_string(width), 5, true)
                << "  " << Padded(entry, 10, false) << "  " << name << '\n';
        }
        offset += width;
    }
    // The CSV holds one row per field and nothing else (the record length is the last row's
    // offset plus its width); the text ends with the total.
    if (!csv) out << "record length: " << offset << '\n';
    // A reported message makes the status a failure even though every row was printed.
    return reporter.reported() == 0 ? kExitOk : kExitFailed;
}

}  // namespace mirotaba::cli
