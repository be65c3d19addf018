#include "cli/cli.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/layout_command.h"
#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/native.h"
#include "common/paths.h"
#include "common/window_model.h"
#include "common/window_ops.h"
#include "convert/conversion.h"
#include "convert/ebcdic.h"
#include "convert/nkf.h"
#include "convert/pipeline.h"
#include "convert/run_plan.h"
#include "layout/copy_clause.h"
#include "layout/field_table.h"
#include "layout/header_rows.h"
#include "layout/layout_parse.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_location.h"

namespace mirotaba::cli {

namespace {

constexpr std::string_view kProgram = "mirotaba-cli";

// The window operations on a terminal. Every line on the error stream names the file it is
// about. Nothing asks the user: questions are answered No, file dialogs are cancelled.
class TerminalWindowOps : public WindowOps {
  public:
    TerminalWindowOps(std::ostream& err, bool showProgress) : err_(err), showProgress_(showProgress) {}

    // The file the following lines are about (a native path, shown as given).
    void SetSubject(std::string subject) {
        EndProgressLine();
        subject_ = std::move(subject);
    }
    // Leaves the last progress line standing and goes on below it.
    void EndProgressLine() {
        if (progressShown_) {
            err_ << '\n';
            err_.flush();
            progressShown_ = false;
        }
    }
    // Messages, questions and errors shown so far.
    int Reported() const { return reported_; }
    // A line of the front end's own about the current subject.
    void Report(std::string_view utf8) {
        ClearProgressLine();
        err_ << subject_ << ": " << utf8 << '\n';
        err_.flush();
        ++reported_;
    }

    void StatusChanged(std::string_view status) override {
        if (!showProgress_) return;
        err_ << '\r' << subject_ << ": " << Cp932ToUtf8(status) << "\x1b[K";
        err_.flush();
        progressShown_ = true;
    }
    void CaptionChanged(std::string_view) override {}
    void ShowMessage(std::string_view text) override { Report(Cp932ToUtf8(text)); }
    void ShowWarning(std::string_view text) override {
        ClearProgressLine();
        err_ << subject_ << ": " << Cp932ToUtf8(text) << '\n';
        err_.flush();
    }
    Answer Ask(std::string_view text) override {
        Report(Cp932ToUtf8(text));
        return Answer::No;
    }
    void ShowError(std::string_view text, std::string_view) override { Report(Cp932ToUtf8(text)); }
    std::optional<FileDialogResult> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
    void OpenDocument(const std::string&) override {}
    void CloseWindow() override {}
    void ShowSettingsDialog() override {}

    void PaneReset(const TextPane&) override {}
    void PaneLineAdded(const TextPane&, const std::string&) override {}
    void PaneStateChanged(const TextPane&) override {}
    void PaneSelected(const TextPane&, int, int) override {}

  private:
    void ClearProgressLine() {
        if (progressShown_) {
            err_ << "\r\x1b[K";
            progressShown_ = false;
        }
    }

    std::ostream& err_;
    bool showProgress_;
    bool progressShown_ = false;
    std::string subject_{kProgram};
    int reported_ = 0;
};

struct ConvertCommand {
    std::string settingsPath;  // "" for the default
    std::string layoutPath;    // a layout file, or
    std::string copybookPath;  // a COPY-clause file; with neither, each data file's own COPY clause
    RecordRange range;         // --records: the part of each data file to convert
    std::string redefines;     // "first": a COPY clause's redefined storage is read by its first definition
    std::vector<std::string> dataPaths;
    // Encoding options over the settings file's (unset when not given).
    std::optional<std::string> inputCodePage;
    bool rdw = false;
    std::optional<std::string> outputEncoding;
    bool bom = false;
    bool allowLengthMismatch = false;  // records of a text transfer may differ from the layout's total
    bool keepControls = false;
    std::optional<std::string> gaijiTable;  // a native path
    std::optional<int32_t> threads;         // over the settings' Threads
};

struct ParsedLine {
    bool help = false;
    std::string error;  // a usage error
    ConvertCommand convert;
    bool layout = false;  // the layout command, with its arguments
    std::vector<std::string> layoutArgs;
};

}  // namespace

bool OptionValue(const std::vector<std::string>& args, size_t& i, std::string_view name, std::string& value,
                 std::string& error) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            error = "option " + std::string(name) + " needs a value";
            return true;
        }
        value = args[++i];
        return true;
    }
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

namespace {

// Reads "FIRST:COUNT" (COUNT records from the FIRST-th, counted from 1) or "FIRST:" (to the end).
bool ParseRange(const std::string& text, RecordRange& range) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    auto number = [](const std::string& digits, uint64_t& value) {
        if (digits.empty() || digits.size() > 18 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::stoull(digits);
        return value > 0;
    };
    const std::string count = text.substr(colon + 1);
    range = RecordRange{};
    return number(text.substr(0, colon), range.first) && (count.empty() || number(count, range.count));
}

ParsedLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedLine parsed;
    std::string& error = parsed.error;
    std::string command;
    size_t i = 0;
    // Options before the command.
    for (; i < args.size() && error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            return parsed;
        }
        if (OptionValue(args, i, "--settings", parsed.convert.settingsPath, error)) continue;
        if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            break;
        }
        command = arg;
        ++i;
        break;
    }
    if (!error.empty()) return parsed;
    if (command.empty()) {
        error = "no command given";
        return parsed;
    }
    if (command == "layout") {
        parsed.layout = true;
        parsed.layoutArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
        for (const std::string& arg : parsed.layoutArgs) {
            if (arg == "--help" || arg == "-h") parsed.help = true;
        }
        return parsed;
    }
    if (command != "convert") {
        error = "unknown command " + command;
        return parsed;
    }
    bool optionsEnded = false;
    std::string records;
    for (; i < args.size() && error.empty(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--help" || arg == "-h") {
                parsed.help = true;
                return parsed;
            } else if (arg == "--rdw") {
                parsed.convert.rdw = true;
            } else if (arg == "--bom") {
                parsed.convert.bom = true;
            } else if (arg == "--allow-length-mismatch") {
                parsed.convert.allowLengthMismatch = true;
            } else if (arg == "--keep-controls") {
                parsed.convert.keepControls = true;
            } else if (std::string value; OptionValue(args, i, "--input", value, error)) {
                parsed.convert.inputCodePage = value;
            } else if (OptionValue(args, i, "--output-encoding", value, error)) {
                parsed.convert.outputEncoding = value;
            } else if (OptionValue(args, i, "--gaiji", value, error)) {
                parsed.convert.gaijiTable = value;
            } else if (OptionValue(args, i, "--threads", value, error)) {
                if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos ||
                    std::stoi(value) < 1) {
                    if (error.empty()) error = "--threads takes a whole number from 1, not " + value;
                } else {
                    parsed.convert.threads = std::stoi(value);
                }
            } else if (!OptionValue(args, i, "--layout", parsed.convert.layoutPath, error) &&
                       !OptionValue(args, i, "--copybook", parsed.convert.copybookPath, error) &&
                       !OptionValue(args, i, "--settings", parsed.convert.settingsPath, error) &&
                       !OptionValue(args, i, "--records", records, error) &&
                       !OptionValue(args, i, "--redefines", parsed.convert.redefines, error)) {
                error = "unknown option " + arg;
            }
            continue;
        }
        parsed.convert.dataPaths.push_back(arg);
    }
    if (!error.empty()) return parsed;
    if (!records.empty() && !ParseRange(records, parsed.convert.range)) {
        error = "--records takes FIRST:COUNT or FIRST: (whole numbers from 1), not " + records;
    } else if (!parsed.convert.layoutPath.empty() && !parsed.convert.copybookPath.empty()) {
        error = "convert takes --layout or --copybook, not both";
    } else if (!parsed.convert.redefines.empty() && parsed.convert.redefines != "first") {
        error = "--redefines takes first";
    } else if (parsed.convert.dataPaths.empty()) {
        error = "convert needs at least one data file";
    } else if (EbcdicCodePage codePage = EbcdicCodePage::None;
               parsed.convert.inputCodePage && !ParseInputCodePage(*parsed.convert.inputCodePage, codePage)) {
        error = "unknown input " + *parsed.convert.inputCodePage +
                " (text, ebcdic-930, ebcdic-939, ebcdic-1390, ebcdic-1399 or ebcdic-037)";
    } else if (parsed.convert.outputEncoding && !KnownOutputEncoding(*parsed.convert.outputEncoding)) {
        error = "unknown output encoding " + *parsed.convert.outputEncoding + " (shift_jis or utf-8)";
    } else if (parsed.convert.gaijiTable &&
               Cp932ToUtf8(Utf8ToCp932(*parsed.convert.gaijiTable)) != *parsed.convert.gaijiTable) {
        // The settings hold the table's name in Shift_JIS.
        error = "--gaiji: the file name has characters that Shift_JIS lacks: " + *parsed.convert.gaijiTable;
    }
    return parsed;
}

std::string ErrorLine(const std::exception& e) {
    return Cp932ToUtf8(ErrorBoxText(ExceptionText(e)));
}

// Parses the layout pane into table; false on a layout error (its message names the line).
bool ParseLayoutPane(WindowModel& window, TerminalWindowOps& ops, const Settings& settings,
                     const HeaderRowsState& headers, FieldTable& table) {
    (void)ops;
    ParseLayout(window, table, RawEbcdicInput(settings));
    if (!RawEbcdicInput(settings)) {
        RefuseBinaryInTextTransfer(window, table, FieldNamesSource([&headers, &table] {
                                       return HeaderFieldNames(headers, table.entries.size());
                                   }));
        if (table.BinaryInTextTransfer) return false;  // its message names the field
    }
    return !table.LayoutError;
}

// Reads a COPY clause into the layout pane and the header rows as the COPY-clause command does;
// false when the load ended with a message or an error (reported under the COPY clause's name).
bool LoadCopybook(WindowModel& window, TerminalWindowOps& ops, Settings& settings, HeaderRowsState& headers,
                  const std::string& copyPath, std::vector<std::string>& nestedFiles) {
    ops.SetSubject(copyPath);
    try {
        return LoadCopyClause(window, settings, headers, copyPath, &nestedFiles);
    } catch (const AppError& e) {
        ops.Report(ErrorLine(e));
        return false;
    }
}

// The outputs of the data files of one command line so far, each with the data file it is of:
// no later data file may write one of them again, nor be one of them.
using BatchOutputs = std::vector<std::pair<std::string, std::string>>;

// The message that refuses a data file whose outputs (or the data file itself) are an earlier
// data file's outputs; "" when there is none. planned: the files the data file's run writes.
std::string BatchClash(const BatchOutputs& earlier, const std::string& dataPath,
                       const std::vector<std::string>& planned) {
    auto name = [](const std::string& path) { return PathToSjis(ExtractFileName(path)); };
    for (const auto& [output, earlierData] : earlier) {
        if (io::SameFile(dataPath, output)) {
            return name(dataPath) + Sjis(" は先に変換した ") + name(earlierData) +
                   Sjis(" の出力ファイルのため変換しません");
        }
        for (const std::string& path : planned) {
            if (io::SameFile(path, output)) {
                return name(path) + Sjis(" は先に変換した ") + name(earlierData) +
                       Sjis(" の出力ファイルと同じため変換しません");
            }
        }
    }
    return std::string();
}

// Converts one data file with the parsed layout and the header rows; names the files written
// on out when the conversion went through without a message. inputs: the files the layout and
// the settings came from; batchData: every data file of the command line, which no output of
// any of them may replace, whether it is converted before or after.
void ConvertOne(WindowModel& window, TerminalWindowOps& ops, const FieldTable& layout,
                const Settings& settings, const HeaderRowsState& headers, const std::string& dataPath,
                const ConvertCommand& command, const std::vector<std::string>& inputs,
                const std::vector<std::string>& batchData, BatchOutputs& batch, std::ostream& out) {
    ops.SetSubject(dataPath);
    window.Memo2.Clear();
    const RecordRange& range = command.range;
    // Every conversion starts from the table as the layout parse made it.
    FieldTable table = layout;
    ConversionContext context{window, table, settings, headers, inputs, range};
    context.allowLengthMismatch = command.allowLengthMismatch;
    // The run's plan, made as the window makes it; a fault in the making is reported where the
    // run's would be.
    RunPlan plan;
    std::string planFault;
    try {
        plan = PlanRun(table, settings, dataPath, range, context.headerRows);
    } catch (const std::exception& e) {
        planFault = ErrorLine(e);
    }
    // A range's outputs carry the range in their names.
    const std::string namedPath = RangedPath(dataPath, range);
    OutputNames names;
    if (MakeOutputNames(namedPath, settings, names, false)) {
        std::vector<std::string> planned = {names.text, names.csv};
        if (!names.eq.empty()) planned.push_back(names.eq);
        if (plan.route == RecordRoute::Merge) planned.push_back(ChangeFileExt(namedPath, ".tmp"));
        std::string clash;
        for (const std::string& path : planned) {
            if (clash.empty()) clash = OutputClashMessage({path}, batchData);
        }
        if (clash.empty()) clash = BatchClash(batch, dataPath, planned);
        if (!clash.empty()) {
            window.ShowMessage(clash);
            return;
        }
        for (const std::string& path : planned) batch.emplace_back(path, dataPath);
    }
    if (!planFault.empty()) {
        ops.Report(planFault);
        return;
    }
    try {
        RunConversion(context, plan);
    } catch (const std::exception& e) {
        ops.Report(ErrorLine(e));
    }
    if (!context.outcome.committed) return;
    ops.EndProgressLine();
    out << names.text << '\n' << names.csv << '\n';
    if (!names.eq.empty()) out << names.eq << '\n';
    out.flush();
}

int RunConvert(const ConvertCommand& command, const CliEnvironment& env, std::ostream& out,
               std::ostream& err) {
    TerminalWindowOps ops(err, env.showProgress);
    WindowModel window(ops);

    // The settings: an explicit settings file must exist; a missing default one gives the
    // defaults, as it does for the window. One that is there but cannot be read whole stops
    // the run: its defaults would put the outputs elsewhere.
    const std::string settingsPath =
        command.settingsPath.empty() ? env.defaultSettingsPath : command.settingsPath;
    const IniFile ini(settingsPath);
    if (!ini.ReadErrorText().empty()) {
        ops.SetSubject(settingsPath);
        ops.Report(Cp932ToUtf8(ErrorBoxText(ini.ReadErrorText())));
        return kExitFailed;
    }
    if (!command.settingsPath.empty() && !io::FileExists(settingsPath)) {
        ops.SetSubject(settingsPath);
        ops.Report(Cp932ToUtf8(ErrorBoxText(io::ErrorText(io::Op::Open, settingsPath, ENOENT))));
        return kExitFailed;
    }
    Settings settings;
    LoadSettings(ini, settings);
    if (command.inputCodePage) settings.InputCodePage = *command.inputCodePage;
    if (command.rdw) settings.VariableRecords = true;
    if (command.outputEncoding) settings.OutputEncoding = *command.outputEncoding;
    if (command.bom) settings.Utf8Bom = true;
    if (command.keepControls) settings.KeepControlChars = true;
    if (command.gaijiTable) settings.GaijiTable = Utf8ToCp932(*command.gaijiTable);
    if (command.redefines == "first") settings.RedefinesFirst = true;
    if (command.threads) settings.Threads = *command.threads;
    HeaderRowsState headers;
    BatchOutputs batch;

    if (command.layoutPath.empty() && command.copybookPath.empty()) {
        // Each data file with its own COPY clause, as a file dropped on the window.
        if (!nkf::NkfLoaded) {
            window.ShowMessage(nkf::MissingText());
            return kExitFailed;
        }
        for (const std::string& dataPath : command.dataPaths) {
            const std::string copyPath = CopyClauseFileName(dataPath, settings.CopyExt);
            if (!io::FileExists(copyPath)) {
                ops.SetSubject(copyPath);
                window.ShowMessage(NoCopyClauseText());
                continue;
            }
            FieldTable layout;
            std::vector<std::string> inputs = {settingsPath, copyPath};
            std::vector<std::string> nested;
            if (!LoadCopybook(window, ops, settings, headers, copyPath, nested)) continue;
            if (!ParseLayoutPane(window, ops, settings, headers, layout)) continue;
            inputs.insert(inputs.end(), nested.begin(), nested.end());
            ConvertOne(window, ops, layout, settings, headers, dataPath, command, inputs, command.dataPaths, batch,
                       out);
        }
        ops.EndProgressLine();
        return ops.Reported() == 0 ? kExitOk : kExitFailed;
    }

    // One layout for every data file: a layout file loaded as the layout pane loads it, or a
    // COPY clause read as the COPY-clause command reads it (its header rows head the CSV files).
    FieldTable layout;
    std::vector<std::string> nested;  // the files the COPY clause's COPY statements read
    if (!command.copybookPath.empty()) {
        if (!LoadCopybook(window, ops, settings, headers, command.copybookPath, nested)) return kExitFailed;
    } else {
        ops.SetSubject(command.layoutPath);
        try {
            window.Memo1.SetText(io::ReadWholeFile(command.layoutPath));
        } catch (const AppError& e) {
            ops.Report(ErrorLine(e));
            return kExitFailed;
        }
    }
    if (!ParseLayoutPane(window, ops, settings, headers, layout)) return kExitFailed;
    if (!nkf::NkfLoaded) {
        window.ShowMessage(nkf::MissingText());
        return kExitFailed;
    }

    std::vector<std::string> inputs = {settingsPath,
                                       command.copybookPath.empty() ? command.layoutPath : command.copybookPath};
    inputs.insert(inputs.end(), nested.begin(), nested.end());
    for (const std::string& dataPath : command.dataPaths) {
        ConvertOne(window, ops, layout, settings, headers, dataPath, command, inputs, command.dataPaths, batch,
                   out);
    }
    ops.EndProgressLine();
    return ops.Reported() == 0 ? kExitOk : kExitFailed;
}

int RunLayout(const ParsedLine& parsed, const CliEnvironment& env, std::ostream& out, std::ostream& err) {
    TerminalWindowOps ops(err, false);
    WindowModel window(ops);
    const bool given = !parsed.convert.settingsPath.empty();
    LayoutReporter reporter{[&](const std::string& subject) { ops.SetSubject(subject); },
                            [&](const std::string& utf8) { ops.Report(utf8); },
                            [&] { return ops.Reported(); }};
    return RunLayoutCommand(parsed.layoutArgs, given ? parsed.convert.settingsPath : env.defaultSettingsPath,
                            given, window, reporter, out, err);
}

}  // namespace

const std::string& UsageText() {
    static const std::string text =
        "Usage: mirotaba-cli [--settings FILE] convert [--layout LAYOUT | --copybook COPYFILE]\n"
        "                    [--input CODEPAGE [--rdw] [--keep-controls]] [--gaiji FILE]\n"
        "                    [--output-encoding ENCODING [--bom]]\n"
        "                    [--records FIRST:COUNT] [--allow-length-mismatch] [--threads N]\n"
        "                    DATAFILE...\n" +
        LayoutUsageText() +
        "\n"
        "Converts each data file with the layout into the SJIS text file, the CSV file and\n"
        "(when the settings ask for it) the EQ file, named and placed as the settings say.\n"
        "With a COMP field or an L line in the layout, each data file is first merged with\n"
        "its binary transfer (the same name with the extension .bin) into a .tmp file.\n"
        "\n"
        "The layout comes from a layout file (--layout), or from a COBOL COPY-clause file\n"
        "(--copybook), whose header rows then head the CSV files. With neither, each data\n"
        "file is read with its own COPY-clause file: its name with the extension replaced by\n"
        "the COPY-clause extension of the settings (CopyExt, .txt unless changed).\n"
        "\n"
        "Options:\n"
        "  --settings FILE    the settings file (default: mirotaba.ini beside this program; when\n"
        "                     its folder cannot be written, the window's copy in the user's folder)\n"
        "  --layout FILE      the layout file, one field a line (X10, N5, S7.2, 5C3 ...)\n"
        "  --copybook FILE    the COPY-clause file of the record\n"
        "  --records FIRST:COUNT\n"
        "                     converts COUNT records from the FIRST-th (counted from 1; FIRST:\n"
        "                     to the end) into outputs named with the range (SJIS-D-1-1000.txt);\n"
        "                     the header rows go only into the part that starts at record 1,\n"
        "                     so the parts, joined in order, are the outputs of the whole file\n"
        "  --input CODEPAGE   what the data file is: text (a text transfer, the default) or a\n"
        "                     raw binary copy of the data set in EBCDIC: ebcdic-930, ebcdic-939,\n"
        "                     ebcdic-1390, ebcdic-1399 (Japanese, mixed text with shift-out and\n"
        "                     shift-in bytes) or ebcdic-037; fixed records of the layout's length\n"
        "                     without line ends. No .bin file is read: COMP-3 and binary COMP\n"
        "                     fields (5C3, S9C, S9C4, 9C5) are read from the data file itself\n"
        "  --rdw              with --input: variable records, each led by a 4-byte record\n"
        "                     descriptor word (RECFM V/VB)\n"
        "  --keep-controls    with --input: control characters (C0, DEL, C1) of text fields\n"
        "                     stay as decoded; by default each becomes a blank and they are\n"
        "                     counted in one warning. Kept, a CSV value holding CR, LF, a quote\n"
        "                     or a comma is quoted (RFC 4180); the text file shows CR and LF\n"
        "                     as blanks, so no record splits a line\n"
        "  --gaiji FILE       the table of user-defined characters (gaiji), UTF-8, one code a\n"
        "                     line: the EBCDIC code (4 hex digits), then the Shift_JIS code\n"
        "                     (4 hex digits) and/or the Unicode character(s) (or U+XXXX); lines\n"
        "                     starting with # are comments. A text transfer's user-defined JIS\n"
        "                     rows take the lines of the EBCDIC codes at the same places.\n"
        "                     Without it the user-defined area X'6941'.. is code page 932's\n"
        "                     X'F040'..X'F9FC' (U+E000..U+E757), in order\n"
        "  --output-encoding ENCODING\n"
        "                     shift_jis (the default) or utf-8 for the three files written; with\n"
        "                     utf-8 their names carry UTF8 in place of SJIS\n"
        "  --bom              with utf-8: a byte-order mark at the start of the CSV files\n"
        "  --allow-length-mismatch\n"
        "                     convert the records of a text transfer also when their length is\n"
        "                     not the layout's total (default: refused with a message)\n"
        "  --redefines first  read redefined storage by its first definition, a longer\n"
        "                     redefinition adding its extra bytes as one unnamed field\n"
        "                     (default: refused)\n"
        "  --threads N        1: each data file is converted on one thread; 2 (the default, also\n"
        "                     for more): its outputs are written on a second thread while its\n"
        "                     records are read (the settings' Threads in [General]); the same\n"
        "                     bytes either way\n"
        "  --format csv       layout: print the fields as CSV, one row each and nothing\n"
        "                     more (default: text, which ends with the record length)\n"
        "  -h, --help         show this text\n"
        "\n"
        "These options override the Encoding section of the settings file (InputCodePage,\n"
        "VariableRecords, KeepControlChars, GaijiTable, OutputEncoding, Utf8Bom).\n"
        "\n"
        "The outputs are written under temporary names and replace the earlier ones only\n"
        "when the whole file has been converted. No output may replace an input (data file,\n"
        "binary transfer, layout, COPY-clause or settings file, a file a COPY statement of the\n"
        "COPY clause read, any data file of the command line), another output, or an output\n"
        "of an earlier data file of the same command line. A data file or binary transfer\n"
        "that changes while it is converted leaves the earlier outputs. A data file must be a\n"
        "regular file with lines of at most 16 MiB (16777216 bytes); layout, COPY-clause and\n"
        "settings files are read whole, up to 64 MiB; a settings file that is there but cannot\n"
        "be read whole stops the run.\n"
        "\n"
        "The files written for each data file are named on standard output, one a line.\n"
        "Messages go to standard error, each after the name of the file it is about.\n"
        "The layout command prints what is made of a COPY clause or a layout file, without\n"
        "converting: one line per field with its offset, width in bytes, layout entry and\n"
        "header name, then (as text) the record length.\n"
        "\n"
        "Warnings (control characters made blanks, user-defined codes without a character)\n"
        "are written to standard error too, but leave the exit status 0.\n"
        "\n"
        "Exit status: 0 every file converted without a message; 1 a message or an error was\n"
        "shown, a file was not converted or standard output could not be written; 2 the\n"
        "command line was wrong; 130, 143 or 129 interrupted (SIGINT, SIGTERM, SIGHUP), the\n"
        "outputs of the file in hand left as they were.\n";
    return text;
}

CliEnvironment DefaultEnvironment() {
    CliEnvironment env;
    // The window's settings: beside the program, or the user's copy of them when the program's
    // folder cannot be written.
    env.defaultSettingsPath = ExistingSettingsFile(ExtractFilePath(ExecutablePath()) + "mirotaba.ini");
    env.showProgress = IsTerminal(2);
    return env;
}

namespace {

int RunParsed(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const CliEnvironment& env) {
    ParsedLine parsed = ParseCommandLine(args);
    if (parsed.help) {
        out << UsageText();
        return kExitOk;
    }
    if (!parsed.error.empty()) {
        err << kProgram << ": " << parsed.error << "\n\n" << UsageText();
        return kExitUsage;
    }
    try {
        if (parsed.layout) return RunLayout(parsed, env, out, err);
        return RunConvert(parsed.convert, env, out, err);
    } catch (const std::exception& e) {
        err << kProgram << ": " << ErrorLine(e) << '\n';
        return kExitFailed;
    }
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& env) {
    int status = RunParsed(args, out, err, env);
    // The names of the files written are part of the result: a caller that cannot have them
    // (a full disk, a closed pipe) is told so.
    out.flush();
    if (!out) {
        err << kProgram << ": cannot write to standard output\n";
        status = std::max(status, kExitFailed);
    }
    return status;
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunCli(args, out, err, DefaultEnvironment());
}

}  // namespace mirotaba::cli
