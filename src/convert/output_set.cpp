// The output set of a run: the names of its files, the checks that none of them replaces an
// input or another output, and its commit.

#include <cerrno>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "convert/conversion.h"

namespace mirotaba {

namespace {

const std::string& NoSubdirText() {
    static const std::string text = Sjis("結果を保存するサブディレクトリが作成できません");
    return text;
}
const std::string& NotRegularSuffix() {
    static const std::string text = Sjis(" は通常のファイルではありません");
    return text;
}
const std::string& ReplacesInputText() {
    static const std::string text = Sjis(" は入力ファイル ");
    return text;
}
const std::string& ReplacesInputSuffix() {
    static const std::string text = Sjis(" を置き換えるため作成できません");
    return text;
}
const std::string& SameOutputSuffix() {
    static const std::string text = Sjis(" が同じファイルになるため作成できません");
    return text;
}
const std::string& ChangedSuffix() {
    static const std::string text = Sjis(" は変換中に変更されました");
    return text;
}

// A subfolder's name is one level: not empty, no path separator ("/" or "\\").
bool ValidSubdirName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

// A folder name from the settings (Shift_JIS) as a native name.
std::string SettingAsFolderName(const std::string& setting) {
    return Cp932ToUtf8(setting);
}

// What the system said, after a message: " (folder: reason)".
std::string SystemCause(const std::string& folder, int code) {
    return " (" + PathToSjis(folder) + ": " + io::ErrorReason(code) + ")";
}

}  // namespace

std::string CannotOpenText(const std::string& path, int code) {
    static const std::string suffix = Sjis(" を開けません");
    return PathToSjis(ExtractFileName(path)) + suffix + SystemCause(FolderName(path), code);
}

std::string NoSuchRecordText(const std::string& dataPath, uint64_t first) {
    return PathToSjis(ExtractFileName(dataPath)) + Sjis(" に ") + IntToStr(static_cast<long long>(first)) +
           Sjis(" 番目のレコードがありません");
}

std::string RangedPath(const std::string& dataPath, const RecordRange& range) {
    if (range.Whole()) return dataPath;
    std::string tag = "-" + std::to_string(range.first) + "-";
    if (range.count > 0) tag += std::to_string(range.first + range.count - 1);
    const std::string ext = ExtractFileExt(dataPath);
    return ChangeFileExt(dataPath, "") + tag + ext;
}

bool MakeOutputNames(const std::string& dataPath, const Settings& settings, OutputNames& names,
                     bool createFolders, std::string* refusal) {
    const std::string base = ChangeFileExt(ExtractFileName(dataPath), "");
    std::string textDir;
    std::string csvDir;
    std::string eqDir;
    if (settings.SameDirectory) {
        textDir = csvDir = eqDir = ExtractFilePath(dataPath);
    } else {
        auto subdir = [&](const std::string& setting) {
            const std::string name = SettingAsFolderName(setting);
            if (!ValidSubdirName(name)) {
                if (refusal && refusal->empty()) *refusal = NoSubdirText();
                return std::string();
            }
            if (!createFolders) return ExtractFilePath(dataPath) + name;
            int code = 0;
            std::string folder = MakeSaveSubdir(dataPath, name, &code);
            if (folder.empty() && refusal && refusal->empty())
                *refusal = NoSubdirText() + SystemCause(FolderName(dataPath) + name, code);
            return folder;
        };
        if (refusal) refusal->clear();
        textDir = subdir(settings.KanjiTextPath);
        csvDir = subdir(settings.CSVPath);
        if (settings.NeedEqFile) eqDir = subdir(settings.CSVWithEqualPath);
        if (textDir.empty() || csvDir.empty() || (settings.NeedEqFile && eqDir.empty())) return false;
        textDir += kPathSeparator;
        csvDir += kPathSeparator;
        eqDir += kPathSeparator;
    }
    // Beside the data file the names tell the kinds apart; in subfolders only when asked to.
    const bool tagged = settings.SameDirectory || settings.DifferentNameByFileType;
    const std::string code = OutputIsUtf8(settings) ? "UTF8" : "SJIS";
    names.text = textDir + (tagged ? code + "-" + base : base) + ".txt";
    names.csv = csvDir + base + (tagged ? "-" + code + ".csv" : ".csv");
    if (settings.NeedEqFile) {
        names.eq = eqDir + (tagged ? "EQ-" + base + "-" + code + ".csv" : base + ".csv");
        // One subfolder for both CSV files: the EQ file takes the tagged name there.
        if (names.eq == names.csv) names.eq = csvDir + "EQ-" + base + ".csv";
    }
    return true;
}

std::string MakeSaveSubdir(const std::string& dataPath, const std::string& name, int* error) {
    if (!ValidSubdirName(name)) return std::string();
    std::string folder = ExtractFilePath(dataPath) + name;
    if (io::DirectoryExists(folder)) return folder;
    if (io::CreateDirectory(folder)) return folder;
    const int code = errno;
    // Made meanwhile by another run.
    if (io::DirectoryExists(folder)) return folder;
    if (error) *error = code;
    return std::string();
}

std::string NotRegularFileText(const std::string& path) {
    return PathToSjis(ExtractFileName(path)) + NotRegularSuffix();
}

std::string ChangedDuringRunText(const std::string& path) {
    return PathToSjis(ExtractFileName(path)) + ChangedSuffix();
}

std::string OutputClashMessage(const std::vector<std::string>& outputs,
                               const std::vector<std::string>& inputs) {
    auto name = [](const std::string& path) { return PathToSjis(ExtractFileName(path)); };
    // A device or a pipe at an output name is refused before anything is written.
    for (const std::string& output : outputs) {
        if (io::NotRegularFile(output)) return NotRegularFileText(output);
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (const std::string& input : inputs) {
            if (io::SameFile(outputs[i], input)) {
                return name(outputs[i]) + ReplacesInputText() + name(input) + ReplacesInputSuffix();
            }
        }
        for (size_t j = 0; j < i; ++j) {
            if (io::SameFile(outputs[i], outputs[j])) {
                return name(outputs[j]) + Sjis(" と ") + name(outputs[i]) + SameOutputSuffix();
            }
        }
    }
    return std::string();
}

void CommitOutputs(WindowModel& window, io::OutputSet& outputs) {
    // While another run commits into one of the folders, the status says what the run waits for;
    // the status of the run comes back once it has gone on.
    const std::string before = window.Status();
    bool waited = false;
    try {
        outputs.Commit([&](const std::string& folder) {
            waited = true;
            window.SetStatus(LockWaitText(folder));
        });
    } catch (...) {
        if (waited) window.SetStatus(before);
        throw;
    }
    if (waited) window.SetStatus(before);
}

std::string LockWaitText(const std::string& folder) {
    // The lock's folder ("dir/", "." for the current one) as messages name folders.
    return PathToSjis(FolderName(folder == "." ? std::string() : folder)) + Sjis(" の書き込みを待っています");
}

}  // namespace mirotaba
